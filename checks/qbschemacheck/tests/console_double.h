#pragma once
// A console double for the validator's tests: console, resource manager, statement container and
// statement at once (report names are "<report>/<ids>"), a save dialog answering a set path, and
// a record of the messages and help it was asked to show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <com/kit.h>

struct ITestConsole : IDispatch {
  STDMETHOD(get_ResourceManager)(IDispatch** p) PURE;
  STDMETHOD(get_ActiveStatements)(IDispatch** p) PURE;
  STDMETHOD(GetSelectionItem)(IDispatch** p) PURE;
  STDMETHOD(SearchReportName)(IDispatch* statement, BSTR reportId, BSTR ids, LONG* status, BSTR* name) PURE;
  STDMETHOD(GetSaveFileName)(BSTR title, LONG type, VARIANT name, VARIANT owner, BSTR* path) PURE;
  STDMETHOD(MessageBox)(VARIANT message, VARIANT title, VARIANT type, VARIANT owner, LONG* ret) PURE;
  STDMETHOD(ShowHelp)(BSTR file, VARIANT topic) PURE;
};
QEBO_DEFINE_IID(ITestConsole, "0E6B1C57-3C0D-4F44-8E0B-7B2B4C1D9A21");
QEBO_DEFINE_CLSID(CLSID_TestConsole, "0E6B1C57-3C0D-4F44-8E0B-7B2B4C1D9A22");
inline constexpr GUID LIBID_TestConsole = qebo_guid("0E6B1C57-3C0D-4F44-8E0B-7B2B4C1D9A23");

BEGIN_DISPATCH_TABLE(ITestConsole)
DISP_PROPGET(1, u"ResourceManager", &ITestConsole::get_ResourceManager)
DISP_PROPGET(2, u"ActiveStatements", &ITestConsole::get_ActiveStatements)
DISP_METHOD(3, u"GetSelectionItem", &ITestConsole::GetSelectionItem)
DISP_METHOD(4, u"SearchReportName", &ITestConsole::SearchReportName)
DISP_METHOD(5, u"GetSaveFileName", &ITestConsole::GetSaveFileName)
DISP_METHOD(6, u"MessageBox", &ITestConsole::MessageBox)
DISP_METHOD_NORETVAL(7, u"ShowHelp", &ITestConsole::ShowHelp)
END_DISPATCH_TABLE()

namespace qebo::qbschemacheck::test {

inline std::string Utf8(const std::u16string& s) { return qebo::wideToUtf8(s); }

class ATL_NO_VTABLE TestConsole
    : public qebo::com::DualClass<TestConsole, ITestConsole, &CLSID_TestConsole, &LIBID_TestConsole> {
 public:
  STDMETHODIMP get_ResourceManager(IDispatch** p) override { return Self(p); }
  STDMETHODIMP get_ActiveStatements(IDispatch** p) override { return Self(p); }
  STDMETHODIMP GetSelectionItem(IDispatch** p) override { return selected ? Self(p) : E_FAIL; }
  // "<report>/<ids>"; status 1 for the continuation sheets listed, -1 and empty for "none".
  STDMETHODIMP SearchReportName(IDispatch* statement, BSTR reportId, BSTR ids, LONG* status,
                                BSTR* name) override {
    EXPECT_EQ(statement, static_cast<IDispatch*>(this));
    std::u16string id(qebo::com::BstrView(reportId));
    if (id == u"none") {
      *status = -1;
      return qebo::com::Out(name, u"");
    }
    *status = continuation.count(id) ? 1 : 0;
    return qebo::com::Out(name, id + u"/" + std::u16string(qebo::com::BstrView(ids)));
  }
  STDMETHODIMP GetSaveFileName(BSTR title, LONG type, VARIANT name, VARIANT, BSTR* path) override {
    calls.push_back("save " + Utf8(std::u16string(qebo::com::BstrView(title))) + " " + std::to_string(type) +
                    " " + Utf8(std::u16string(qebo::com::BstrView(name.bstrVal))));
    return qebo::com::Out(path, savePath);
  }
  STDMETHODIMP MessageBox(VARIANT message, VARIANT, VARIANT, VARIANT, LONG* ret) override {
    std::string text = "message";
    if (message.vt == VT_BSTR) text += " " + Utf8(std::u16string(qebo::com::BstrView(message.bstrVal)));
    if (message.vt == (VT_ARRAY | VT_VARIANT)) {
      LONG hi = -1;
      SafeArrayGetUBound(message.parray, 1, &hi);
      for (LONG i = 0; i <= hi; ++i) {
        CComVariant v;
        SafeArrayGetElement(message.parray, &i, &v);
        text += " " + Utf8(std::u16string(qebo::com::BstrView(v.bstrVal)));
      }
    }
    calls.push_back(text);
    *ret = 1;
    return S_OK;
  }
  STDMETHODIMP ShowHelp(BSTR file, VARIANT topic) override {
    calls.push_back("help '" + Utf8(std::u16string(qebo::com::BstrView(file))) + "' " +
                    std::to_string(topic.lVal));
    return S_OK;
  }

  bool selected = true;
  std::set<std::u16string> continuation;
  std::vector<std::string> calls;
  std::u16string savePath;

 private:
  HRESULT Self(IDispatch** p) {
    *p = this;
    AddRef();
    return S_OK;
  }
};

}  // namespace qebo::qbschemacheck::test
