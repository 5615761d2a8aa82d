#pragma once
// Late-bound calls as a script makes them: members by name through IDispatch.
#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <atlbase.h>
#include <winapi/winnls.h>

namespace qebo::msxml::test {

inline std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
inline std::string U8(const std::u16string& s) { return wideToUtf8(s); }

class Obj {
 public:
  Obj() = default;
  explicit Obj(IDispatch* d) : p(d) {}
  explicit operator bool() const { return p != nullptr; }

  // Calls `name` (method or property get); the HRESULT goes to *hr when asked, else must be S_OK.
  CComVariant call(const char16_t* name, std::initializer_list<CComVariant> args = {}, HRESULT* hr = nullptr,
                   WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) const {
    CComVariant result;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    HRESULT r = p ? p->GetIDsOfNames(IID_NULL, &n, 1, 0, &id) : E_POINTER;
    if (SUCCEEDED(r)) {
      std::vector<CComVariant> rev;
      for (auto it = args.end(); it != args.begin();) rev.push_back(*--it);
      DISPPARAMS dp{rev.empty() ? nullptr : reinterpret_cast<VARIANT*>(rev.data()), nullptr,
                    static_cast<UINT>(rev.size()), 0};
      DISPID put = DISPID_PROPERTYPUT;
      if (flags & DISPATCH_PROPERTYPUT) {
        dp.rgdispidNamedArgs = &put;
        dp.cNamedArgs = 1;
      }
      EXCEPINFO ei{};
      r = p->Invoke(id, IID_NULL, 0, flags, &dp, &result, &ei, nullptr);
      if (r == DISP_E_EXCEPTION) r = ei.scode;
      SysFreeString(ei.bstrDescription);
      SysFreeString(ei.bstrSource);
      SysFreeString(ei.bstrHelpFile);
    }
    if (hr)
      *hr = r;
    else
      EXPECT_EQ(r, S_OK) << U8(name);
    return result;
  }
  void put(const char16_t* name, CComVariant value, HRESULT* hr = nullptr) const {
    call(name, {value}, hr, DISPATCH_PROPERTYPUT);
  }
  Obj node(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = call(name, args);
    if (v.vt != VT_DISPATCH) return Obj();
    return Obj(v.pdispVal);
  }
  std::u16string str(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = call(name, args);
    if (v.vt == VT_NULL) return u"<null>";
    EXPECT_EQ(v.vt, VT_BSTR) << U8(name);
    return v.vt == VT_BSTR ? Text(v.bstrVal) : u"";
  }
  long num(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = call(name, args);
    EXPECT_EQ(v.vt, VT_I4) << U8(name);
    return v.lVal;
  }
  bool flag(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = call(name, args);
    EXPECT_EQ(v.vt, VT_BOOL) << U8(name);
    return v.boolVal != VARIANT_FALSE;
  }
  CComVariant v() const { return CComVariant(static_cast<IDispatch*>(p)); }

  CComPtr<IDispatch> p;
};

inline Obj NewDocument(const char16_t* progId = u"Msxml2.DOMDocument") {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << U8(progId);
  IDispatch* d = nullptr;
  EXPECT_EQ(
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d)),
      S_OK);
  Obj o;
  o.p.Attach(d);
  return o;
}

inline Obj Loaded(const std::u16string& xml, bool preserve = false) {
  Obj d = NewDocument();
  d.put(u"async", false);
  d.put(u"preserveWhiteSpace", preserve);
  EXPECT_TRUE(d.flag(u"loadXML", {xml})) << U8(xml) << " " << U8(d.node(u"parseError").str(u"reason"));
  return d;
}

// The node names of a list, joined by ",".
inline std::u16string Names(const Obj& list, const char16_t* member = u"nodeName") {
  std::u16string out;
  long n = list.num(u"length");
  for (long i = 0; i < n; ++i) {
    if (i) out += u",";
    out += list.node(u"item", {i}).str(member);
  }
  return out;
}

}  // namespace qebo::msxml::test
