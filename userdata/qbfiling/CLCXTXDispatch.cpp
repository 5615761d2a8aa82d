// IDispatch of the filing data document object: names and DISPIDs of CLIXTX, and calls
// through the vtable with the arguments converted as the interface declares them.
#include <windows.h>

#include <vector>

#include "CLCXTX.h"
#include "XtxText.h"

namespace qbfiling {

namespace {

// Positional arguments of one call, in declaration order, converted on demand. Converted
// values are owned here until the call ends.
class Args {
 public:
  explicit Args(const DISPPARAMS* p) : p_(p) {}
  ~Args() {
    for (BSTR b : bstrs_) SysFreeString(b);
    for (VARIANT& v : vars_) VariantClear(&v);
  }
  UINT Count() const { return p_ ? p_->cArgs : 0; }
  // The i-th argument; a missing optional one reads as "parameter not found".
  const VARIANT& At(UINT i) const {
    static VARIANT missing = [] {
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_ERROR;
      v.scode = DISP_E_PARAMNOTFOUND;
      return v;
    }();
    if (i >= Count()) return missing;
    const VARIANT& v = p_->rgvarg[Count() - 1 - i];
    return (v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal) ? *v.pvarVal : v;
  }
  HRESULT Bstr(UINT i, BSTR& out) {
    if (i >= Count()) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = VariantChangeType(&v, &At(i), 0, VT_BSTR);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    bstrs_.push_back(v.bstrVal);
    out = v.bstrVal;
    return S_OK;
  }
  HRESULT Long(UINT i, LONG& out) {
    if (i >= Count()) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantChangeType(&v, &At(i), 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    out = v.lVal;
    return S_OK;
  }
  HRESULT Var(UINT i, VARIANT& out) {
    vars_.emplace_back();
    VARIANT& v = vars_.back();
    VariantInit(&v);
    HRESULT hr = VariantCopyInd(&v, &At(i));
    out = v;
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
  }
  // Byte-string arguments cross as text and reach the member as UTF-8.
  HRESULT Bytes(UINT i, LPSTR& out) {
    BSTR b = nullptr;
    HRESULT hr = Bstr(i, b);
    if (FAILED(hr)) return hr;
    strings_.push_back(ToUtf8(std::u16string_view(b, SysStringLen(b))));
    out = strings_.back().data();
    return S_OK;
  }

 private:
  const DISPPARAMS* p_;
  std::vector<BSTR> bstrs_;
  std::vector<VARIANT> vars_;
  std::vector<std::string> strings_;
};

void ResultBstr(VARIANT* r, BSTR b) {
  if (r) {
    VariantInit(r);
    r->vt = VT_BSTR;
    r->bstrVal = b;
  } else {
    SysFreeString(b);
  }
}

void ResultLong(VARIANT* r, LONG n) {
  if (r) {
    VariantInit(r);
    r->vt = VT_I4;
    r->lVal = n;
  }
}

enum Kind : WORD { M = DISPATCH_METHOD, G = DISPATCH_PROPERTYGET, P = DISPATCH_PROPERTYPUT };

using Call = HRESULT (*)(CLIXTX*, Args&, VARIANT*);

struct Entry {
  DISPID id;
  const char16_t* name;
  WORD kind;
  Call call;
};

#define TRY(x)                   \
  do {                           \
    HRESULT hr_ = (x);           \
    if (FAILED(hr_)) return hr_; \
  } while (0)

HRESULT NotImplemented(CLIXTX*, Args&, VARIANT*) { return E_NOTIMPL; }

// Call first, then OutBstr: the out value is read after the member has filled it.
HRESULT OutBstr(HRESULT hr, BSTR b, VARIANT* r) {
  if (SUCCEEDED(hr)) {
    ResultBstr(r, b);
  } else {
    SysFreeString(b);
  }
  return hr;
}

// BSTR-only members with no result.
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(BSTR)>
HRESULT B1(CLIXTX* x, Args& a, VARIANT*) {
  BSTR s0;
  TRY(a.Bstr(0, s0));
  return (x->*F)(s0);
}
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(BSTR, BSTR)>
HRESULT B2(CLIXTX* x, Args& a, VARIANT*) {
  BSTR s0, s1;
  TRY(a.Bstr(0, s0));
  TRY(a.Bstr(1, s1));
  return (x->*F)(s0, s1);
}
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)()>
HRESULT B0(CLIXTX* x, Args&, VARIANT*) {
  return (x->*F)();
}
// One BSTR in, a BSTR out.
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(BSTR, BSTR*)>
HRESULT B1S(CLIXTX* x, Args& a, VARIANT* r) {
  BSTR s0, out = nullptr;
  TRY(a.Bstr(0, s0));
  HRESULT hr = (x->*F)(s0, &out);
  return OutBstr(hr, out, r);
}
// A BSTR out.
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(BSTR*)>
HRESULT GetS(CLIXTX* x, Args&, VARIANT* r) {
  BSTR out = nullptr;
  HRESULT hr = (x->*F)(&out);
  return OutBstr(hr, out, r);
}
// An optional VARIANT in, a BSTR out.
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(VARIANT, BSTR*)>
HRESULT V1S(CLIXTX* x, Args& a, VARIANT* r) {
  VARIANT v0;
  TRY(a.Var(0, v0));
  BSTR out = nullptr;
  HRESULT hr = (x->*F)(v0, &out);
  return OutBstr(hr, out, r);
}
// A BSTR and a VARIANT in.
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(BSTR, VARIANT)>
HRESULT BV(CLIXTX* x, Args& a, VARIANT*) {
  BSTR s0;
  VARIANT v1;
  TRY(a.Bstr(0, s0));
  TRY(a.Var(1, v1));
  return (x->*F)(s0, v1);
}
// A BSTR in, a VARIANT out.
template <HRESULT (STDMETHODCALLTYPE CLIXTX::*F)(BSTR, VARIANT*)>
HRESULT B1V(CLIXTX* x, Args& a, VARIANT* r) {
  BSTR s0;
  TRY(a.Bstr(0, s0));
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = (x->*F)(s0, &out);
  if (r) {
    *r = out;
  } else {
    VariantClear(&out);
  }
  return hr;
}

HRESULT CreateXtxCall(CLIXTX* x, Args& a, VARIANT*) {
  BSTR ns, loc, proc, ver;
  VARIANT it, pid;
  TRY(a.Bstr(0, ns));
  TRY(a.Bstr(1, loc));
  TRY(a.Bstr(2, proc));
  TRY(a.Bstr(3, ver));
  TRY(a.Var(4, it));
  TRY(a.Var(5, pid));
  return x->CreateXtx(ns, loc, proc, ver, it, pid);
}

HRESULT NodeWalkCall(CLIXTX* x, Args& a, VARIANT* r) {
  LONG type;
  TRY(a.Long(0, type));
  VARIANT_BOOL moved = 0;
  HRESULT hr = x->NodeWalk(static_cast<CLCXTX_NODEWALK_TYPE>(type), &moved);
  if (SUCCEEDED(hr) && r) {
    VariantInit(r);
    r->vt = VT_BOOL;
    r->boolVal = moved ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return hr;
}

HRESULT GetNodeCountCall(CLIXTX* x, Args& a, VARIANT* r) {
  BSTR e;
  TRY(a.Bstr(0, e));
  LONG n = 0;
  HRESULT hr = x->GetNodeCount(e, &n);
  if (SUCCEEDED(hr)) ResultLong(r, n);
  return hr;
}

HRESULT ValidateXmlCall(CLIXTX* x, Args& a, VARIANT* r) {
  BSTR f, ns, loc;
  TRY(a.Bstr(0, f));
  TRY(a.Bstr(1, ns));
  TRY(a.Bstr(2, loc));
  LONG status = 0;
  HRESULT hr = x->ValidateXml(f, ns, loc, &status);
  if (SUCCEEDED(hr)) ResultLong(r, status);
  return hr;
}

HRESULT ValidateXmlDataCall(CLIXTX* x, Args& a, VARIANT* r) {
  LPSTR data;
  BSTR ns, loc;
  TRY(a.Bytes(0, data));
  TRY(a.Bstr(1, ns));
  TRY(a.Bstr(2, loc));
  LONG status = 0;
  HRESULT hr = x->ValidateXmlData(data, ns, loc, &status);
  if (SUCCEEDED(hr)) ResultLong(r, status);
  return hr;
}

HRESULT LoadXml2Call(CLIXTX* x, Args& a, VARIANT*) {
  LPSTR data;
  TRY(a.Bytes(0, data));
  return x->LoadXml2(data);
}

HRESULT OutputDOMCall(CLIXTX* x, Args& a, VARIANT*) {
  LONG state;
  TRY(a.Long(0, state));
  return x->OutputDOM(state);
}

HRESULT GetSaveFileSizeCall(CLIXTX* x, Args&, VARIANT* r) {
  LONG n = 0;
  HRESULT hr = x->GetSaveFileSize(&n);
  if (SUCCEEDED(hr)) ResultLong(r, n);
  return hr;
}

HRESULT PutITCall(CLIXTX* x, Args& a, VARIANT*) {
  BSTR name;
  VARIANT v;
  TRY(a.Bstr(0, name));
  TRY(a.Var(1, v));
  return x->put_IT(name, v);
}

const Entry kEntries[] = {
    {1, u"Initialize", M, B0<&CLIXTX::Initialize>},
    {2, u"CreateXtx", M, CreateXtxCall},
    {3, u"XTX", G, GetS<&CLIXTX::get_XTX>},
    {4, u"Load", M, B1<&CLIXTX::Load>},
    {5, u"Save", M, B1<&CLIXTX::Save>},
    {6, u"LoadXml", M, B1<&CLIXTX::LoadXml>},
    {7, u"IT", G, B1V<&CLIXTX::get_IT>},
    {7, u"IT", P, PutITCall},
    {8, u"SchemaPath", G, GetS<&CLIXTX::get_SchemaPath>},
    {8, u"SchemaPath", P, B1<&CLIXTX::put_SchemaPath>},
    {9, u"GetXmlValue", M, B1V<&CLIXTX::GetXmlValue>},
    {10, u"SetXmlValue", M, BV<&CLIXTX::SetXmlValue>},
    {11, u"CreateDoucmnet", M, B2<&CLIXTX::CreateDoucmnet>},
    {12, u"SelectNode", M, B1<&CLIXTX::SelectNode>},
    {13, u"SetAttribute", M, B2<&CLIXTX::SetAttribute>},
    {14, u"CreateElement", M, B1<&CLIXTX::CreateElement>},
    {15, u"ImportNodeByXml", M, NotImplemented},
    {16, u"GetXml", M, B1S<&CLIXTX::GetXml>},
    {17, u"GetAttribute", M, B1S<&CLIXTX::GetAttribute>},
    {18, u"AddReport", M, NotImplemented},
    {19, u"BaseExpression", G, GetS<&CLIXTX::get_BaseExpression>},
    {21, u"Namespace", G, GetS<&CLIXTX::get_Namespace>},
    {22, u"RemoveChildren", M, B1<&CLIXTX::RemoveChildren>},
    {27, u"DeleteSignature", M, NotImplemented},
    {28, u"AddGeneralReport", M, NotImplemented},
    {29, u"AddSendReport", M, NotImplemented},
    {30, u"AddXbrlReport", M, NotImplemented},
    {31, u"DeleteReport", M, NotImplemented},
    {32, u"DeleteGeneralReport", M, NotImplemented},
    {33, u"DeleteSendReport", M, NotImplemented},
    {34, u"NodeWalk", M, NodeWalkCall},
    {35, u"GetNodeName", M, V1S<&CLIXTX::GetNodeName>},
    {36, u"RemoveNode", M, B1<&CLIXTX::RemoveNode>},
    {38, u"GetNodeCount", M, GetNodeCountCall},
    {40, u"SortXTX", M, NotImplemented},
    {41, u"ValidateXml", M, ValidateXmlCall},
    {42, u"PartialImportNodeByXml", M, NotImplemented},
    {43, u"DeleteEmptyNodes", M, NotImplemented},
    {44, u"DeleteAttachmentSignature", M, NotImplemented},
    {45, u"SelectNodeAddPrifix", M, B1<&CLIXTX::SelectNodeAddPrifix>},
    {46, u"SetXmlValueForXbrl", M, NotImplemented},
    {47, u"GetXmlValueForXbrl", M, NotImplemented},
    {48, u"SetXbrlNamespace", M, NotImplemented},
    {49, u"ImportXbrlExt", M, NotImplemented},
    {50, u"RemoveXbrlExt", M, NotImplemented},
    {51, u"EraseXbrlDom", M, NotImplemented},
    {52, u"SortTenpuNode", M, NotImplemented},
    {53, u"ExchangeTenpuIdAttr", M, NotImplemented},
    {54, u"ReleaseXbrl", M, NotImplemented},
    {55, u"DeleteEmptyNodesInDirect", M, NotImplemented},
    {56, u"ForceRemoveNode", M, B1<&CLIXTX::ForceRemoveNode>},
    {57, u"DeleteXbrlNamespace", M, NotImplemented},
    {58, u"IsXbrlNamespaceSetting", M, NotImplemented},
    {59, u"SetXbrlNamespaceSetting", M, NotImplemented},
    {60, u"MoveRootNode", M, B0<&CLIXTX::MoveRootNode>},
    {61, u"GetITDataPKG", M, B0<&CLIXTX::GetITDataPKG>},
    {62, u"GetReportIdCount", M, NotImplemented},
    {63, u"ImportReportByXml", M, NotImplemented},
    {64, u"ImportAttachedByXml", M, NotImplemented},
    {65, u"StructRdf", M, NotImplemented},
    {66, u"NextReportPos", M, NotImplemented},
    {67, u"NextLeafPos", M, NotImplemented},
    {68, u"ResetReportPos", M, NotImplemented},
    {69, u"SelectReportNode", M, NotImplemented},
    {70, u"OutputDOM", M, OutputDOMCall},
    {73, u"GetNodeNamespaceUri", M, V1S<&CLIXTX::GetNodeNamespaceUri>},
    {74, u"GetNodeLocalName", M, V1S<&CLIXTX::GetNodeLocalName>},
    {75, u"GetSignatureCount", M, NotImplemented},
    {76, u"GetSaveFileSize", M, GetSaveFileSizeCall},
    {77, u"ValidateXmlData", M, ValidateXmlDataCall},
    {78, u"ClearRootPrefix", M, B0<&CLIXTX::ClearRootPrefix>},
    {79, u"LoadXml2", M, LoadXml2Call},
    {80, u"ConvertSaveFormatXml", M, GetS<&CLIXTX::ConvertSaveFormatXml>},
    // A byte buffer of the process heap cannot cross as a VARIANT: vtable callers only.
    {81, u"GetConvertXml", M, NotImplemented},
    {82, u"ImportCsvByXml", M, NotImplemented},
    {83, u"DeleteReportEmptyNodes", M, NotImplemented},
    {84, u"GetPid", M, NotImplemented},
};

}  // namespace

STDMETHODIMP CLCXTX::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

STDMETHODIMP CLCXTX::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CLCXTX::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  rgDispId[0] = DISPID_UNKNOWN;
  for (const Entry& e : kEntries) {
    if (rgszNames[0] && lstrcmpiW(rgszNames[0], e.name) == 0) {
      rgDispId[0] = e.id;
      break;
    }
  }
  if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Parameter names are not published.
  for (UINT i = 1; i < cNames; ++i) {
    rgDispId[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

STDMETHODIMP CLCXTX::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                            VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (puArgErr) *puArgErr = 0;
  if (pExcepInfo) std::memset(pExcepInfo, 0, sizeof *pExcepInfo);
  const bool put = wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  for (const Entry& e : kEntries) {
    if (e.id != dispIdMember) continue;
    bool match =
        put ? e.kind == P : (e.kind == M ? (wFlags & DISPATCH_METHOD) : (wFlags & DISPATCH_PROPERTYGET));
    // Scripts read properties and call methods alike.
    if (!match && !put && e.kind != P) match = true;
    if (!match) continue;
    if (pDispParams && pDispParams->cNamedArgs > (put ? 1u : 0u)) return DISP_E_NONAMEDARGS;
    Args args(pDispParams);
    HRESULT hr = e.call(this, args, put ? nullptr : pVarResult);
    if (FAILED(hr) && hr != DISP_E_TYPEMISMATCH && hr != DISP_E_BADPARAMCOUNT && pExcepInfo) {
      IErrorInfo* info = nullptr;
      if (GetErrorInfo(0, &info) == S_OK && info) {
        info->GetSource(&pExcepInfo->bstrSource);
        info->GetDescription(&pExcepInfo->bstrDescription);
        info->Release();
      }
      pExcepInfo->scode = hr;
      return DISP_E_EXCEPTION;
    }
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace qbfiling
