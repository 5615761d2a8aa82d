#pragma once
// What the script tests share: a Script Control made through the registry, and a host object
// with properties, methods, optional arguments, failures, a collection, a safe array and a
// call back into script.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <atlcom.h>
#include <com/refcounted.h>

#include "script/activscp.h"
#include "script/engines.h"
#include "script/scriptcontrol.h"

namespace scripttest {

inline std::u16string Str(const VARIANT& v) {
  CComVariant t;
  if (FAILED(t.ChangeType(VT_BSTR, &v))) return u"<" + std::u16string(u"no text") + u">";
  return std::u16string(t.bstrVal, SysStringLen(t.bstrVal));
}

inline std::u16string Str(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

struct ITestHost : IDispatch {
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR newVal) PURE;
  STDMETHOD(Add)(LONG a, LONG b, LONG* result) PURE;
  STDMETHOD(Describe)(BSTR text, VARIANT count, BSTR* result) PURE;
  STDMETHOD(Fail)(LONG code) PURE;
  STDMETHOD(get_Items)(IDispatch** pVal) PURE;
  STDMETHOD(get_Grid)(VARIANT* pVal) PURE;
  STDMETHOD(Call)(IDispatch* fn, VARIANT arg, VARIANT* result) PURE;
  STDMETHOD(Keep)(IDispatch* obj) PURE;
  STDMETHOD(get_Kept)(IDispatch** pVal) PURE;
  STDMETHOD(get_When)(DATE* pVal) PURE;
  STDMETHOD(Count)(LONG* pVal) PURE;
};
QEBO_DEFINE_IID(ITestHost, "8A1F0C52-31B4-4E8A-9C71-5D2E6B3A9F10");

}  // namespace scripttest

BEGIN_DISPATCH_TABLE(scripttest::ITestHost)
DISP_PROPGET(1, u"Name", &scripttest::ITestHost::get_Name)
DISP_PROPPUT(1, u"Name", &scripttest::ITestHost::put_Name)
DISP_METHOD(2, u"Add", &scripttest::ITestHost::Add)
DISP_METHOD(3, u"Describe", &scripttest::ITestHost::Describe)
DISP_METHOD(4, u"Fail", &scripttest::ITestHost::Fail)
DISP_PROPGET(5, u"Items", &scripttest::ITestHost::get_Items)
DISP_PROPGET(6, u"Grid", &scripttest::ITestHost::get_Grid)
DISP_METHOD(7, u"Call", &scripttest::ITestHost::Call)
DISP_METHOD(8, u"Keep", &scripttest::ITestHost::Keep)
DISP_PROPGET(9, u"Kept", &scripttest::ITestHost::get_Kept)
DISP_PROPGET(10, u"When", &scripttest::ITestHost::get_When, VT_DATE)
DISP_METHOD(11, u"Count", &scripttest::ITestHost::Count)
END_DISPATCH_TABLE()

namespace scripttest {

class ATL_NO_VTABLE TestHost : public CComObjectRootEx<CComSingleThreadModel>,
                               public IDispatchImpl<ITestHost>,
                               public ISupportErrorInfoImpl<&IID_ITestHost> {
 public:
  BEGIN_COM_MAP(TestHost)
  COM_INTERFACE_ENTRY(ITestHost)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  static CComPtr<ITestHost> Make() {
    CComObject<TestHost>* p = nullptr;
    CComObject<TestHost>::CreateInstance(&p);
    return CComPtr<ITestHost>(p);
  }

  STDMETHODIMP get_Name(BSTR* pVal) override { return name.CopyTo(pVal); }
  STDMETHODIMP put_Name(BSTR newVal) override {
    name = newVal;
    return S_OK;
  }
  STDMETHODIMP Add(LONG a, LONG b, LONG* result) override {
    *result = a + b;
    return S_OK;
  }
  // The text `count` times, once when count is left out.
  STDMETHODIMP Describe(BSTR text, VARIANT count, BSTR* result) override {
    LONG n = 1;
    if (!(count.vt == VT_ERROR && count.scode == DISP_E_PARAMNOTFOUND)) {
      CComVariant c;
      if (FAILED(c.ChangeType(VT_I4, &count))) return E_INVALIDARG;
      n = c.lVal;
    }
    std::u16string out;
    for (LONG k = 0; k < n; ++k) out += Str(text);
    *result = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
    return S_OK;
  }
  STDMETHODIMP Fail(LONG code) override {
    qebo::com::SetErrorInfoText(IID_ITestHost, u"TestHost", u"ホストの処理に失敗しました。");
    return static_cast<HRESULT>(code);
  }
  STDMETHODIMP get_Items(IDispatch** pVal) override;
  // A 2 x 3 array: element (i, j) is "i:j"; first dimension 1..2, second 0..2.
  STDMETHODIMP get_Grid(VARIANT* pVal) override {
    SAFEARRAYBOUND b[2] = {{2, 1}, {3, 0}};
    SAFEARRAY* sa = SafeArrayCreate(VT_VARIANT, 2, b);
    for (LONG i = 1; i <= 2; ++i)
      for (LONG j = 0; j <= 2; ++j) {
        LONG idx[2] = {i, j};
        std::u16string s = std::u16string(1, static_cast<char16_t>(u'0' + i)) + u":" +
                           std::u16string(1, static_cast<char16_t>(u'0' + j));
        CComVariant v(s.c_str());
        SafeArrayPutElement(sa, idx, &v);
      }
    VariantInit(pVal);
    pVal->vt = VT_ARRAY | VT_VARIANT;
    pVal->parray = sa;
    return S_OK;
  }
  STDMETHODIMP Call(IDispatch* fn, VARIANT arg, VARIANT* result) override {
    if (!fn) return E_POINTER;
    DISPPARAMS dp{&arg, nullptr, 1, 0};
    EXCEPINFO ei{};
    HRESULT hr = fn->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &dp, result, &ei, nullptr);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    if (hr == DISP_E_EXCEPTION) {
      qebo::com::SetErrorInfoText(IID_ITestHost, u"TestHost", ei.bstrDescription ? ei.bstrDescription : u"");
      SysFreeString(ei.bstrDescription);
      return ei.scode;
    }
    SysFreeString(ei.bstrDescription);
    return hr;
  }
  STDMETHODIMP Keep(IDispatch* obj) override {
    kept = obj;
    return S_OK;
  }
  STDMETHODIMP get_Kept(IDispatch** pVal) override { return kept.CopyTo(pVal); }
  STDMETHODIMP get_When(DATE* pVal) override {
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 2;
    st.wDay = 29;
    st.wHour = 13;
    st.wMinute = 45;
    st.wSecond = 10;
    SystemTimeToVariantTime(&st, pVal);
    return S_OK;
  }
  STDMETHODIMP Count(LONG* pVal) override {
    *pVal = ++calls;
    return S_OK;
  }

  CComBSTR name{u"初期値"};
  CComPtr<IDispatch> kept;
  LONG calls = 0;
};

// A collection of three texts: enumerable (_NewEnum), indexed by its default member.
class Collection final : public qebo::com::RefCounted<Collection, IDispatch> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    std::u16string n(names[0]);
    if (n == u"Count") {
      *ids = 1;
      return S_OK;
    }
    if (n == u"Item") {
      *ids = DISPID_VALUE;
      return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    static const char16_t* const items[] = {u"一", u"二", u"三"};
    if (id == DISPID_NEWENUM) {
      std::vector<CComVariant> v = {CComVariant(items[0]), CComVariant(items[1]), CComVariant(items[2])};
      IEnumVARIANT* e = nullptr;
      HRESULT hr = qebo::com::CreateVariantEnum(v, &e);
      if (FAILED(hr)) return hr;
      VariantInit(result);
      result->vt = VT_UNKNOWN;
      result->punkVal = e;
      return S_OK;
    }
    if (id == 1) {
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = 3;
      return S_OK;
    }
    if (id == DISPID_VALUE) {
      if (!dp || dp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      CComVariant i;
      if (FAILED(i.ChangeType(VT_I4, &dp->rgvarg[0])) || i.lVal < 0 || i.lVal > 2) return DISP_E_BADINDEX;
      CComVariant(items[i.lVal]).Detach(result);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

inline STDMETHODIMP TestHost::get_Items(IDispatch** pVal) {
  *pVal = new Collection;
  return S_OK;
}

// A Script Control created by its ProgID, with JScript.
// A one-dimensional array of the values, for Run.
inline SAFEARRAY* Params(std::initializer_list<CComVariant> values) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
  LONG k = 0;
  for (const CComVariant& v : values) {
    SafeArrayPutElement(sa, &k, const_cast<CComVariant*>(&v));
    ++k;
  }
  return sa;
}

inline CComPtr<IScriptControl> NewControl(const char16_t* language = u"JScript") {
  CComPtr<IScriptControl> sc;
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(QEBO_PROGID_SCRIPTCONTROL_VI, &clsid), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IScriptControl,
                             reinterpret_cast<void**>(&sc)),
            S_OK);
  if (sc && language) {
    EXPECT_EQ(sc->put_Language(CComBSTR(language)), S_OK);
  }
  return sc;
}

struct ErrorSeen {
  LONG number = 0;
  std::u16string source, description, text;
  LONG line = 0;
};

inline ErrorSeen LastError(IScriptControl* sc) {
  ErrorSeen e;
  CComPtr<IScriptError> err;
  sc->get_Error(&err);
  CComBSTR s, d, t;
  err->get_Number(&e.number);
  err->get_Source(&s);
  err->get_Description(&d);
  err->get_Text(&t);
  err->get_Line(&e.line);
  e.source = Str(s);
  e.description = Str(d);
  e.text = Str(t);
  return e;
}

// A site that hands out `host` (and `others`) as items and records states and errors.
class ATL_NO_VTABLE TestSite : public CComObjectRootEx<CComSingleThreadModel>,
                               public IActiveScriptSite,
                               public IActiveScriptHostPolicy {
 public:
  BEGIN_COM_MAP(TestSite)
  COM_INTERFACE_ENTRY(IActiveScriptSite)
  COM_INTERFACE_ENTRY(IActiveScriptHostPolicy)
  END_COM_MAP()

  STDMETHODIMP GetLCID(LCID* l) override {
    *l = 1041;
    return S_OK;
  }
  STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unk, ITypeInfo** ti) override {
    if (ti) *ti = nullptr;
    if (unk) *unk = nullptr;
    if (mask & SCRIPTINFO_ITYPEINFO) {
      auto it = typeInfos.find(name);
      if (it == typeInfos.end() || !ti) return TYPE_E_ELEMENTNOTFOUND;
      return it->second.CopyTo(ti);
    }
    itemsAsked.push_back(name);
    if (!(mask & SCRIPTINFO_IUNKNOWN)) return TYPE_E_ELEMENTNOTFOUND;
    if (auto it = others.find(name); it != others.end()) return it->second.CopyTo(unk);
    if (std::u16string(name) != u"host") return TYPE_E_ELEMENTNOTFOUND;
    return host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unk));
  }
  STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  STDMETHODIMP OnStateChange(SCRIPTSTATE ss) override {
    states.push_back(ss);
    return S_OK;
  }
  STDMETHODIMP OnScriptError(IActiveScriptError* err) override {
    EXCEPINFO ei{};
    err->GetExceptionInfo(&ei);
    errors.push_back({ei.scode, Str(ei.bstrDescription)});
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    DWORD ctx;
    err->GetSourcePosition(&ctx, &lastLine, nullptr);
    lastContext = ctx;
    return S_OK;
  }
  STDMETHODIMP OnEnterScript() override {
    ++entered;
    return S_OK;
  }
  STDMETHODIMP OnLeaveScript() override {
    ++left;
    return S_OK;
  }
  STDMETHODIMP AllowCreate(REFCLSID clsid, LPCOLESTR) override { return clsid == allowed ? S_OK : S_FALSE; }

  CComPtr<ITestHost> host = TestHost::Make();
  std::map<std::u16string, CComPtr<IUnknown>> others;
  std::map<std::u16string, CComPtr<ITypeInfo>> typeInfos;
  std::vector<std::u16string> itemsAsked;
  std::vector<SCRIPTSTATE> states;
  std::vector<std::pair<HRESULT, std::u16string>> errors;
  ULONG lastLine = 0;
  DWORD lastContext = 0;
  int entered = 0, left = 0;
  CLSID allowed = GUID_NULL;
};

// An engine made by its ProgID with a TestSite, initialised.
class EngineTest : public ::testing::Test {
 protected:
  void open(const char16_t* progId) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                               reinterpret_cast<void**>(&engine)),
              S_OK);
    ASSERT_EQ(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse)), S_OK);
    CComObject<TestSite>::CreateInstance(&site);
    siteHold = site->GetUnknown();
    ASSERT_EQ(engine->SetScriptSite(site), S_OK);
    ASSERT_EQ(parse->InitNew(), S_OK);
  }
  void TearDown() override {
    if (engine) engine->Close();
  }
  HRESULT Parse(const char16_t* code, DWORD flags = 0, VARIANT* result = nullptr, DWORD_PTR context = 0) {
    return parse->ParseScriptText(code, nullptr, nullptr, nullptr, context, 0, flags, result, nullptr);
  }
  std::u16string Eval(const char16_t* expr) {
    CComVariant r;
    HRESULT hr = Parse(expr, SCRIPTTEXT_ISEXPRESSION, &r);
    return SUCCEEDED(hr) ? Str(r) : u"failed";
  }
  CComPtr<IActiveScript> engine;
  CComPtr<IActiveScriptParse> parse;
  CComObject<TestSite>* site = nullptr;
  CComPtr<IUnknown> siteHold;
};

}  // namespace scripttest
