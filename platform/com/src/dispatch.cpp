// IDispatch and type information over member tables.
#include <com/dispatch.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <comdef.h>
#include <com/refcounted.h>
#include <winapi/diag.h>

using namespace qebo::com;

namespace {

char16_t fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - u'a' + u'A';
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0xFF41 + 0xFF21;
  return c;
}

bool sameName(const OLECHAR* a, const OLECHAR* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  return *a == *b;
}

template <class F>
void forEachMember(const DispTable& t, F f) {
  for (const DispTable* p = &t; p; p = p->base)
    for (size_t k = 0; k < p->count; ++k)
      if (!f(p->members[k])) return;
}

const DispMember* findMember(const DispTable& t, DISPID id, WORD wFlags, bool& idKnown) {
  const DispMember* method = nullptr;
  const DispMember* get = nullptr;
  const DispMember* put = nullptr;
  const DispMember* putref = nullptr;
  idKnown = false;
  forEachMember(t, [&](const DispMember& m) {
    if (m.id != id) return true;
    idKnown = true;
    const DispMember** slot = m.kind == DISPATCH_METHOD        ? &method
                              : m.kind == DISPATCH_PROPERTYGET ? &get
                              : m.kind == DISPATCH_PROPERTYPUT ? &put
                                                               : &putref;
    if (!*slot) *slot = &m;
    return true;
  });
  if (wFlags & DISPATCH_PROPERTYPUTREF) return putref ? putref : put;
  if (wFlags & DISPATCH_PROPERTYPUT) return put ? put : putref;
  if ((wFlags & DISPATCH_METHOD) && method) return method;
  if ((wFlags & DISPATCH_PROPERTYGET) && get) return get;
  return nullptr;
}

BSTR dup(const OLECHAR* s) { return s ? SysAllocString(s) : nullptr; }

// ---- type information objects -------------------------------------------------------------

class TypeLib;

class TypeInfoBase : public qebo::com::RefCounted<TypeInfoBase, ITypeInfo> {
 public:
  STDMETHODIMP GetTypeComp(ITypeComp** pp) override {
    if (pp) *pp = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP GetVarDesc(UINT, VARDESC** pp) override {
    if (pp) *pp = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override {
    return TYPE_E_BADMODULEKIND;
  }
  STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, PVOID*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID, PVOID* ppv) override {
    if (ppv) *ppv = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP GetMops(MEMBERID, BSTR* p) override {
    if (p) *p = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* p) override { std::free(p); }
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* p) override { std::free(p); }
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC* p) override { std::free(p); }

  virtual GUID guid() const = 0;
  virtual const OLECHAR* name() const = 0;

  GUID libid_ = GUID_NULL;
  WORD major_ = 1, minor_ = 0;

 protected:
  virtual ~TypeInfoBase() = default;
  TYPEATTR* newAttr(TYPEKIND kind) {
    auto* a = static_cast<TYPEATTR*>(std::calloc(1, sizeof(TYPEATTR)));
    if (!a) return nullptr;
    a->guid = guid();
    a->lcid = LOCALE_NEUTRAL;
    a->memidConstructor = a->memidDestructor = MEMBERID_NIL;
    a->typekind = kind;
    a->cbAlignment = 8;
    a->wMajorVerNum = major_;
    a->wMinorVerNum = minor_;
    return a;
  }
};

// A library holding one type description (the one it was reached from).
class TypeLib final : public qebo::com::RefCounted<TypeLib, ITypeLib> {
 public:
  explicit TypeLib(TypeInfoBase* info) : info_(info) { info_->AddRef(); }
  STDMETHODIMP_(UINT) GetTypeInfoCount() override { return 1; }
  STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    info_->AddRef();
    *pp = info_;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* kind) override {
    if (!kind) return E_INVALIDARG;
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    TYPEATTR* a;
    HRESULT hr = info_->GetTypeAttr(&a);
    if (FAILED(hr)) return hr;
    *kind = a->typekind;
    info_->ReleaseTypeAttr(a);
    return S_OK;
  }
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    if (guid != info_->guid()) return TYPE_E_ELEMENTNOTFOUND;
    return GetTypeInfo(0, pp);
  }
  STDMETHODIMP GetLibAttr(TLIBATTR** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = static_cast<TLIBATTR*>(std::calloc(1, sizeof(TLIBATTR)));
    if (!*pp) return E_OUTOFMEMORY;
    (*pp)->guid = info_->libid_;
    (*pp)->syskind = SYS_WIN64;
    (*pp)->wMajorVerNum = info_->major_;
    (*pp)->wMinorVerNum = info_->minor_;
    return S_OK;
  }
  STDMETHODIMP GetTypeComp(ITypeComp** pp) override {
    if (pp) *pp = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (index == 0) return info_->GetDocumentation(MEMBERID_NIL, name, doc, ctx, file);
    if (name) *name = nullptr;
    if (doc) *doc = nullptr;
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    return index == -1 ? S_OK : TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP IsName(LPOLESTR name, ULONG, BOOL* found) override {
    if (!found) return E_INVALIDARG;
    *found = sameName(name, info_->name());
    return S_OK;
  }
  STDMETHODIMP FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT* pcFound) override {
    if (pcFound) *pcFound = 0;
    return S_OK;
  }
  STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR* p) override { std::free(p); }

 private:
  ~TypeLib() { info_->Release(); }
  TypeInfoBase* info_;
};

STDMETHODIMP TypeInfoBase::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
  if (!ppTLib) return E_INVALIDARG;
  *ppTLib = new (std::nothrow) TypeLib(this);
  if (!*ppTLib) return E_OUTOFMEMORY;
  if (pIndex) *pIndex = 0;
  return S_OK;
}

// A dispatch interface described by its table.
class DispTypeInfo final : public TypeInfoBase {
 public:
  explicit DispTypeInfo(const DispTable& t) : table_(t) {
    forEachMember(t, [&](const DispMember& m) {
      members_.push_back(&m);
      return true;
    });
  }
  GUID guid() const override { return *table_.iid; }
  const OLECHAR* name() const override { return table_.name; }

  STDMETHODIMP GetTypeAttr(TYPEATTR** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = newAttr(TKIND_DISPATCH);
    if (!*pp) return E_OUTOFMEMORY;
    (*pp)->cFuncs = static_cast<WORD>(members_.size());
    (*pp)->cbSizeVft = 7 * sizeof(void*);
    (*pp)->wTypeFlags = TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FDUAL;
    return S_OK;
  }
  STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    if (index >= members_.size()) return TYPE_E_ELEMENTNOTFOUND;
    const DispMember& m = *members_[index];
    bool isPut = m.kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    bool retval = !isPut && m.paramCount > 0 && m.params[m.paramCount - 1].out && !(m.flags & DISPF_NORETVAL);
    USHORT shown = m.paramCount - (retval ? 1 : 0);
    auto* f = static_cast<FUNCDESC*>(std::calloc(1, sizeof(FUNCDESC) + shown * sizeof(ELEMDESC)));
    if (!f) return E_OUTOFMEMORY;
    f->memid = m.id;
    f->funckind = FUNC_DISPATCH;
    f->invkind = m.kind;
    f->callconv = CC_STDCALL;
    f->cParams = static_cast<SHORT>(shown);
    f->lprgelemdescParam = shown ? reinterpret_cast<ELEMDESC*>(f + 1) : nullptr;
    SHORT optional = 0;
    for (USHORT k = 0; k < shown; ++k) {
      const ParamSig& p = m.params[k];
      ELEMDESC& e = f->lprgelemdescParam[k];
      e.tdesc.vt = p.out ? static_cast<VARTYPE>(VT_BYREF | p.vt) : p.vt;
      e.paramdesc.wParamFlags = p.out ? (PARAMFLAG_FIN | PARAMFLAG_FOUT) : PARAMFLAG_FIN;
      optional = p.optional ? optional + 1 : 0;
      if (p.optional) e.paramdesc.wParamFlags |= PARAMFLAG_FOPT;
    }
    f->cParamsOpt = optional;
    f->elemdescFunc.tdesc.vt = retval ? m.params[m.paramCount - 1].vt : static_cast<VARTYPE>(VT_VOID);
    if (m.flags & DISPF_HIDDEN) f->wFuncFlags |= FUNCFLAG_FHIDDEN;
    *pp = f;
    return S_OK;
  }
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* names, UINT cMax, UINT* pcNames) override {
    if (!names || !pcNames) return E_INVALIDARG;
    *pcNames = 0;
    for (const DispMember* m : members_) {
      if (m->id != memid) continue;
      if (cMax > 0) {
        names[0] = dup(m->name);
        *pcNames = 1;
      }
      return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetRefTypeOfImplType(UINT, HREFTYPE*) override { return TYPE_E_ELEMENTNOTFOUND; }
  STDMETHODIMP GetImplTypeFlags(UINT, INT*) override { return TYPE_E_ELEMENTNOTFOUND; }
  STDMETHODIMP GetRefTypeInfo(HREFTYPE, ITypeInfo** pp) override {
    if (pp) *pp = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT cNames, MEMBERID* ids) override {
    return DispTableGetIDsOfNames(table_, names, cNames, ids);
  }
  STDMETHODIMP Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* dp, VARIANT* result,
                      EXCEPINFO* ei, UINT* argErr) override {
    if (!pvInstance) return E_INVALIDARG;
    return DispTableInvoke(static_cast<IDispatch*>(pvInstance), table_, memid, LOCALE_USER_DEFAULT, wFlags,
                           dp, result, ei, argErr);
  }
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    const OLECHAR* found = nullptr;
    if (memid == MEMBERID_NIL) {
      found = table_.name;
    } else {
      for (const DispMember* m : members_)
        if (m->id == memid) {
          found = m->name;
          break;
        }
      if (!found) return TYPE_E_ELEMENTNOTFOUND;
    }
    if (name) *name = dup(found);
    if (doc) *doc = nullptr;
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    return S_OK;
  }

 private:
  const DispTable& table_;
  std::vector<const DispMember*> members_;
};

// A class: the interfaces it implements, with their flags.
class CoClassTypeInfoImpl final : public TypeInfoBase {
 public:
  CoClassTypeInfoImpl(const CLSID& clsid, const OLECHAR* name, const CoClassItem* items, size_t n)
      : clsid_(clsid), name_(name ? name : u""), items_(items, items + n) {}
  GUID guid() const override { return clsid_; }
  const OLECHAR* name() const override { return name_.c_str(); }

  STDMETHODIMP GetTypeAttr(TYPEATTR** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = newAttr(TKIND_COCLASS);
    if (!*pp) return E_OUTOFMEMORY;
    (*pp)->cImplTypes = static_cast<WORD>(items_.size());
    (*pp)->wTypeFlags = TYPEFLAG_FCANCREATE;
    return S_OK;
  }
  STDMETHODIMP GetFuncDesc(UINT, FUNCDESC** pp) override {
    if (pp) *pp = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetNames(MEMBERID, BSTR*, UINT, UINT* pcNames) override {
    if (pcNames) *pcNames = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
    if (!ref) return E_INVALIDARG;
    if (index >= items_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ref = index;
    return S_OK;
  }
  STDMETHODIMP GetImplTypeFlags(UINT index, INT* flags) override {
    if (!flags) return E_INVALIDARG;
    if (index >= items_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = items_[index].implFlags;
    return S_OK;
  }
  STDMETHODIMP GetRefTypeInfo(HREFTYPE ref, ITypeInfo** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    if (ref >= items_.size() || !items_[ref].table) return TYPE_E_ELEMENTNOTFOUND;
    return DispTableTypeInfo(*items_[ref].table, &libid_, major_, minor_, pp);
  }
  STDMETHODIMP GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (memid != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    if (name) *name = dup(name_.c_str());
    if (doc) *doc = nullptr;
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    return S_OK;
  }

 private:
  CLSID clsid_;
  std::u16string name_;
  std::vector<CoClassItem> items_;
};

}  // namespace

HRESULT qebo::com::DispTableGetIDsOfNames(const DispTable& table, LPOLESTR* rgszNames, UINT cNames,
                                          DISPID* rgDispId) {
  if (!rgszNames || !rgDispId) return E_INVALIDARG;
  if (cNames == 0) return S_OK;
  HRESULT hr = S_OK;
  rgDispId[0] = DISPID_UNKNOWN;
  forEachMember(table, [&](const DispMember& m) {
    if (!sameName(m.name, rgszNames[0])) return true;
    rgDispId[0] = m.id;
    return false;
  });
  if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Parameter names are not known.
  for (UINT k = 1; k < cNames; ++k) {
    rgDispId[k] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT qebo::com::DispTableInvoke(IDispatch* self, const DispTable& table, DISPID dispIdMember, LCID lcid,
                                   WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                   EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  bool idKnown;
  const DispMember* m = findMember(table, dispIdMember, wFlags, idKnown);
  if (!m || !m->invoke) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!pDispParams) pDispParams = &none;
  if (pDispParams->cNamedArgs > pDispParams->cArgs || (pDispParams->cArgs && !pDispParams->rgvarg) ||
      (pDispParams->cNamedArgs && !pDispParams->rgdispidNamedArgs))
    return E_INVALIDARG;
  if (pVarResult) VariantInit(pVarResult);
  DispCall call{pDispParams, pVarResult, puArgErr, lcid, m->kind, m->flags, nullptr, 0};
  HRESULT hr;
  try {
    hr = m->invoke(static_cast<void*>(self), call);
  } catch (const _com_error& e) {
    hr = e.Error();
    call.invoked = true;
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (SUCCEEDED(hr) || !call.invoked) return hr;
  // The member failed: its error information goes to the caller's EXCEPINFO.
  if (!pExcepInfo) return hr;
  *pExcepInfo = EXCEPINFO{};
  pExcepInfo->scode = hr;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    info->GetSource(&pExcepInfo->bstrSource);
    info->GetDescription(&pExcepInfo->bstrDescription);
    info->GetHelpFile(&pExcepInfo->bstrHelpFile);
    info->GetHelpContext(&pExcepInfo->dwHelpContext);
    info->Release();
  }
  return DISP_E_EXCEPTION;
}

HRESULT qebo::com::DispTableTypeInfo(const DispTable& table, const GUID* libid, WORD major, WORD minor,
                                     ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  auto* info = new (std::nothrow) DispTypeInfo(table);
  if (!info) return E_OUTOFMEMORY;
  if (libid) info->libid_ = *libid;
  info->major_ = major;
  info->minor_ = minor;
  *ppTInfo = info;
  return S_OK;
}

HRESULT qebo::com::CoClassTypeInfo(const CLSID& clsid, const OLECHAR* name, const CoClassItem* items,
                                   size_t count, const GUID* libid, WORD major, WORD minor,
                                   ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  auto* info = new (std::nothrow) CoClassTypeInfoImpl(clsid, name, items, count);
  if (!info) return E_OUTOFMEMORY;
  if (libid) info->libid_ = *libid;
  info->major_ = major;
  info->minor_ = minor;
  *ppTInfo = info;
  return S_OK;
}
