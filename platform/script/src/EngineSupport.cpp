// Errors to the site and the events of named items, for every engine of this library.
#include "EngineSupport.h"

#include <atlcom.h>
#include <com/text.h>

namespace qebo::script {

namespace {

// The error object handed to the site.
class ATL_NO_VTABLE ActiveScriptError : public CComObjectRootEx<CComSingleThreadModel>,
                                        public IActiveScriptError {
 public:
  BEGIN_COM_MAP(ActiveScriptError)
  COM_INTERFACE_ENTRY(IActiveScriptError)
  END_COM_MAP()
  ScriptErrorRecord rec;

  STDMETHODIMP GetExceptionInfo(EXCEPINFO* ei) override {
    if (!ei) return E_POINTER;
    FillExcepInfo(rec, ei);
    return S_OK;
  }
  STDMETHODIMP GetSourcePosition(DWORD* ctx, ULONG* line, LONG* pos) override {
    if (ctx) *ctx = static_cast<DWORD>(rec.context);
    if (line) *line = rec.line;
    if (pos) *pos = rec.column;
    return S_OK;
  }
  STDMETHODIMP GetSourceLineText(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = qebo::com::MakeBstr(rec.lineText);
    return S_OK;
  }
};

}  // namespace

void FillExcepInfo(const ScriptErrorRecord& rec, EXCEPINFO* excep) {
  if (!excep) return;
  *excep = EXCEPINFO{};
  excep->scode = rec.scode;
  excep->bstrSource = SysAllocStringLen(rec.source.data(), static_cast<UINT>(rec.source.size()));
  excep->bstrDescription =
      SysAllocStringLen(rec.description.data(), static_cast<UINT>(rec.description.size()));
}

HRESULT ReportScriptError(IActiveScriptSite* site, const ScriptErrorRecord& rec, EXCEPINFO* excep) {
  if (site) {
    CComObject<ActiveScriptError>* err = nullptr;
    if (SUCCEEDED(CComObject<ActiveScriptError>::CreateInstance(&err))) {
      err->rec = rec;
      CComPtr<IActiveScriptError> hold(err);
      // The site took the error: the caller learns only that it was reported.
      if (site->OnScriptError(hold) == S_OK) return SCRIPT_E_REPORTED;
    }
  }
  FillExcepInfo(rec, excep);
  return DISP_E_EXCEPTION;
}

bool SourceInterface(IDispatch* obj, IID& iid, std::unordered_map<DISPID, std::u16string>& names) {
  CComPtr<IProvideClassInfo> info;
  CComPtr<ITypeInfo> cls, src;
  if (FAILED(obj->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&info))) ||
      FAILED(info->GetClassInfo(&cls)) || !cls)
    return false;
  TYPEATTR* ta = nullptr;
  if (FAILED(cls->GetTypeAttr(&ta)) || !ta) return false;
  for (UINT k = 0; k < ta->cImplTypes && !src; ++k) {
    INT flags = 0;
    HREFTYPE ref = 0;
    if (SUCCEEDED(cls->GetImplTypeFlags(k, &flags)) && (flags & IMPLTYPEFLAG_FSOURCE) &&
        (flags & IMPLTYPEFLAG_FDEFAULT) && SUCCEEDED(cls->GetRefTypeOfImplType(k, &ref)))
      cls->GetRefTypeInfo(ref, &src);
  }
  cls->ReleaseTypeAttr(ta);
  if (!src || FAILED(src->GetTypeAttr(&ta)) || !ta) return false;
  iid = ta->guid;
  for (UINT k = 0; k < ta->cFuncs; ++k) {
    FUNCDESC* fd = nullptr;
    if (FAILED(src->GetFuncDesc(k, &fd)) || !fd) continue;
    BSTR name = nullptr;
    UINT got = 0;
    if (SUCCEEDED(src->GetNames(fd->memid, &name, 1, &got)) && got == 1 && name)
      names[fd->memid] = qebo::com::BstrText(name);
    SysFreeString(name);
    src->ReleaseFuncDesc(fd);
  }
  src->ReleaseTypeAttr(ta);
  return true;
}

bool SourceConnectionPoint(IDispatch* obj, IID& iid, std::unordered_map<DISPID, std::u16string>& names,
                           CComPtr<IConnectionPoint>& point) {
  CComPtr<IConnectionPointContainer> container;
  return SourceInterface(obj, iid, names) &&
         SUCCEEDED(
             obj->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
         SUCCEEDED(container->FindConnectionPoint(iid, &point));
}

}  // namespace qebo::script
