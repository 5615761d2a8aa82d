#pragma once
// Helpers of the page control tests: the control and the filing document driven by member name
// through IDispatch, a recording report-data double, and the error log entries written meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <atlbase.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <com/text.h>
#include <qbcommon.h>
#include <qbfiling.h>
#include <winapi/winnls.h>

namespace qebo::qbpages::test {

inline std::string U8(const std::u16string& s) { return wideToUtf8(s); }

inline CComVariant Missing() {
  CComVariant v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

// An object reached by member name, as scripts and callers in other libraries reach it.
class Obj {
 public:
  Obj() = default;
  explicit Obj(IDispatch* d) : p(d) {}

  // The member's HRESULT goes to *hr when asked for, else it must be S_OK.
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
  HRESULT hr(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    HRESULT r = S_OK;
    call(name, args, &r);
    return r;
  }
  void put(const char16_t* name, CComVariant value) const {
    call(name, {value}, nullptr, DISPATCH_PROPERTYPUT);
  }
  std::u16string str(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = call(name, args);
    EXPECT_EQ(v.vt, VT_BSTR) << U8(name);
    return v.vt == VT_BSTR ? std::u16string(com::BstrView(v.bstrVal)) : u"<not text>";
  }
  long num(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = call(name, args);
    if (v.vt == VT_BOOL) return v.boolVal;
    EXPECT_EQ(v.vt, VT_I4) << U8(name);
    return v.lVal;
  }
  CComVariant v() const { return CComVariant(static_cast<IDispatch*>(p)); }

  CComPtr<IDispatch> p;
};

inline Obj Create(const char16_t* progId) {
  CoInitialize(nullptr);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << U8(progId);
  IDispatch* d = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK)
      << U8(progId);
  Obj o;
  o.p.Attach(d);
  return o;
}

// A control initialised for one form (the missing limited page is left out).
inline Obj Control(long node, long manage, const char16_t* reportId, const char16_t* leafId, long sides,
                   const char16_t* name = u"帳票", CComVariant limited = Missing()) {
  Obj c = Create(u"pfj.CLCReportControl");
  c.call(u"Initialize", {node, 1L, manage, reportId, leafId, sides, name, limited});
  return c;
}

inline constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";

// A new filing document of the procedure P1 (root "abc:DATA", its children unqualified), with
// `contents` (the children of CONTENTS) when given.
inline Obj NewFiling(const std::u16string& contents = u"") {
  Obj x = Create(u"pfj.CLCXTX");
  x.call(u"Initialize");
  x.call(u"CreateXtx", {kNs, u"", u"P1", u"1.0", Missing(), Missing()});
  if (!contents.empty())
    x.call(u"ImportNodeByXml", {u"//CONTENTS", (u"<pageData>" + contents + u"</pageData>").c_str()});
  return x;
}

// Moves the document's report iteration to its next report (its first after a reset).
inline void NextReport(const Obj& x, bool reset = true) {
  CComQIPtr<CLIXTX> typed(x.p);
  ASSERT_TRUE(typed);
  if (reset) {
    ASSERT_EQ(typed->ResetReportPos(), S_OK);
  }
  BSTR id = nullptr, version = nullptr;
  LONG kind = 0, pos = 0;
  ASSERT_EQ(typed->NextReportPos(&id, &version, &kind, &pos), S_OK);
  SysFreeString(id);
  SysFreeString(version);
}

// The number of times `part` occurs in `text`.
inline size_t Count(const std::u16string& text, const std::u16string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::u16string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// The XML of the filing document's CONTENTS children.
inline std::u16string Contents(const Obj& x) {
  x.call(u"SelectNode", {u"//CONTENTS"});
  std::u16string all = x.str(u"GetXml", {u""});
  size_t b = all.find(u'>') + 1, e = all.rfind(u"</");
  std::u16string inner = b == 0 || e == std::u16string::npos || e < b ? all : all.substr(b, e - b);
  // The taxpayer block every new filing carries is left out.
  size_t it = inner.find(u"<IT "), itEnd = inner.find(u"</IT>");
  if (it != std::u16string::npos && itEnd != std::u16string::npos) inner.erase(it, itEnd + 5 - it);
  return inner;
}

// An object reached by name that stands in for another library's class: each member is a
// function of its arguments (in written order); every call is recorded as its name and its
// arguments as text.
class Double : public IDispatch {
 public:
  using Member = std::function<HRESULT(const std::vector<CComVariant>& args, VARIANT* result)>;
  std::vector<std::vector<std::u16string>> calls;

  Double& on(const char16_t* name, Member m) {
    members_.push_back({name, std::move(m)});
    return *this;
  }
  // A member that only records and answers `hr`.
  Double& recordOnly(const char16_t* name, HRESULT hr = S_OK) {
    return on(name, [hr](const std::vector<CComVariant>&, VARIANT*) { return hr; });
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    for (size_t i = 0; i < members_.size(); ++i)
      if (members_[i].first == std::u16string(names[0])) {
        *ids = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    std::vector<CComVariant> args;
    std::vector<std::u16string> record{members_[id - 1].first};
    for (UINT i = dp->cArgs; i-- > 0;) {
      args.emplace_back(dp->rgvarg[i]);
      const VARIANT& a = dp->rgvarg[i];
      if (a.vt == VT_BSTR)
        record.push_back(std::u16string(com::BstrView(a.bstrVal)));
      else if (a.vt == VT_BOOL)
        record.push_back(a.boolVal ? u"<true>" : u"<false>");
      else if (a.vt == VT_I4)
        record.push_back(u"<" + std::u16string(1, u'0' + static_cast<char16_t>(a.lVal % 10)) + u">");
      else
        record.push_back(u"<other>");
    }
    calls.push_back(std::move(record));
    return members_[id - 1].second(args, result);
  }
  CComVariant v() { return CComVariant(static_cast<IDispatch*>(this)); }

 private:
  ULONG refs_ = 1;
  std::vector<std::pair<std::u16string, Member>> members_;
};

// The error log entries written while alive: "Class::Method|message|code" each.
class LogCapture {
 public:
  LogCapture() : start_(Size()) { CLCLOG::ResetErrorInfo(); }
  std::vector<std::string> Lines() const {
    std::ifstream in(U8(CLCLOG::LogFilePath()), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
      // stamp,file,line,function,message,code
      size_t f = line.find(',') + 1, l = line.find(',', f) + 1, m = line.find(',', l) + 1,
             msg = line.find(',', m) + 1, code = line.rfind(',');
      out.push_back(line.substr(m, msg - 1 - m) + "|" + line.substr(msg, code - msg) + "|" +
                    line.substr(code + 1));
    }
    return out;
  }

 private:
  static uintmax_t Size() {
    std::ifstream in(U8(CLCLOG::LogFilePath()), std::ios::binary | std::ios::ate);
    return in ? static_cast<uintmax_t>(in.tellg()) : 0;
  }
  uintmax_t start_;
};

}  // namespace qebo::qbpages::test
