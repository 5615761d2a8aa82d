// The error location line: each kind of section, form names with pages and continuation sheets,
// and the lookups through a console double that plays console, resource manager, statement
// container and statement at once.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <com/kit.h>
#include "ErrorLocation.h"

struct ITestHost : IDispatch {
  STDMETHOD(get_ResourceManager)(IDispatch** p) PURE;
  STDMETHOD(get_ActiveStatements)(IDispatch** p) PURE;
  STDMETHOD(GetSelectionItem)(IDispatch** p) PURE;
  STDMETHOD(SearchReportName)(IDispatch* statement, BSTR reportId, BSTR ids, LONG* status, BSTR* name) PURE;
};
QEBO_DEFINE_IID(ITestHost, "5C0F3F1E-6A43-4D0B-9C55-2D3B1E0A7C11");
QEBO_DEFINE_CLSID(CLSID_TestHost, "5C0F3F1E-6A43-4D0B-9C55-2D3B1E0A7C12");
inline constexpr GUID LIBID_TestHost = qebo_guid("5C0F3F1E-6A43-4D0B-9C55-2D3B1E0A7C13");

BEGIN_DISPATCH_TABLE(ITestHost)
DISP_PROPGET(1, u"ResourceManager", &ITestHost::get_ResourceManager)
DISP_PROPGET(2, u"ActiveStatements", &ITestHost::get_ActiveStatements)
DISP_METHOD(3, u"GetSelectionItem", &ITestHost::GetSelectionItem)
DISP_METHOD(4, u"SearchReportName", &ITestHost::SearchReportName)
END_DISPATCH_TABLE()

namespace {

using qebo::qbschemacheck::CLCElementInfo;
using qebo::qbschemacheck::ErrorLocation;

class ATL_NO_VTABLE TestHost
    : public qebo::com::DualClass<TestHost, ITestHost, &CLSID_TestHost, &LIBID_TestHost> {
 public:
  STDMETHODIMP get_ResourceManager(IDispatch** p) override { return Self(p); }
  STDMETHODIMP get_ActiveStatements(IDispatch** p) override { return Self(p); }
  STDMETHODIMP GetSelectionItem(IDispatch** p) override { return selected ? Self(p) : E_FAIL; }
  // "<report>/<ids>", status 1 for the continuation sheets listed, -1 and empty for "none".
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
  bool selected = true;
  std::map<std::u16string, int> continuation;

 private:
  HRESULT Self(IDispatch** p) {
    *p = this;
    AddRef();
    return S_OK;
  }
};

CLCElementInfo Only(const char16_t* element) { return CLCElementInfo{element, u"", u"", u"", u""}; }

std::vector<CLCElementInfo> Context(std::initializer_list<CLCElementInfo> rest) {
  std::vector<CLCElementInfo> c{{u"DATA", u"", u"DATA", u"", u""},
                                {u"PROC001", u"", u"PROC001", u"", u""},
                                {u"CONTENTS", u"", u"", u"", u""}};
  c.insert(c.end(), rest);
  return c;
}

TEST(ErrorLocation, NamesTheSectionOrFormAndPage) {
  CComObject<TestHost>* host = nullptr;
  ASSERT_EQ(CComObject<TestHost>::CreateInstance(&host), S_OK);
  CComPtr<ITestHost> hold(host);
  host->continuation[u"ABC020"] = 1;
  struct {
    std::vector<CLCElementInfo> context;
    const char16_t* expected;
  } cases[] = {
      {Context({{u"IT", u"", u"IT", u"", u""}}), u"申告・申請等基本情報"},
      {Context({{u"TENPU", u"", u"", u"", u""}}), u"添付書類"},
      {Context({{u"ATTACH", u"", u"", u"", u""}}), u"添付書類（PDF等）"},
      {Context({{u"CSV", u"", u"", u"", u""}}), u"CSVデータ"},
      {Context({{u"TEK000", u"TEA010", u"TEK000-1", u"", u"2"}}), u"TEA010/TEK000-1　　2ページ"},
      {Context({{u"TEK000", u"TEA010", u"TEK000-1", u"", u""}}), u"TEA010/TEK000-1"},
      {Context({{u"SOFUSHO", u"SOA010", u"SOFUSHO-1", u"", u"1"}}), u"SOA010/SOFUSHO-1"},
      {Context({{u"XBRL", u"", u"", u"", u""}, {u"XBRL_INSTANCE", u"", u"X-1", u"HOF010", u""}}),
       u"HOF010/X-1"},
      {Context({{u"XBRL", u"", u"", u"", u""}, {u"OTHER", u"", u"X-1", u"HOF010", u""}}), u""},
      {Context({{u"XBRL2_1", u"", u"", u"", u""}, {u"XBRL2_1_INSTANCE", u"", u"HOF-010-3", u"", u""}}),
       u"HOF-010/HOF-010-3"},
      {Context({{u"ABC010", u"", u"ABC010-1", u"", u"3"}}), u"ABC010/ABC010-1　　3ページ"},
      {Context({{u"ABC020", u"", u"ABC020-1", u"", u"3"}}), u"ABC020/ABC020-1　　4ページ"},
      {Context({{u"ABC010", u"", u"ABC010-1", u"", u"0"}}), u"ABC010/ABC010-1"},
      {Context({{u"ABC010", u"", u"ABC010-1", u"", u"x2"}}), u"ABC010/ABC010-1"},
      {Context({{u"ABC010", u"", u"ABC010-1", u"", u"12a"}}), u"ABC010/ABC010-1　　12ページ"},
      {Context({{u"ABC010", u"", u"ABC010-1", u"", u"3"}, {u"ABC010-X", u"", u"", u"", u""}}),
       u"ABC010/ABC010-1"},
      {Context({{u"none", u"", u"n-1", u"", u"3"}}), u""},
      {Context({}), u""},
      {{Only(u"DATA"), Only(u"P"), Only(u"OTHER"), Only(u"IT")}, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qebo::wideToUtf8(ErrorLocation(c.context, host)), qebo::wideToUtf8(c.expected))
        << qebo::wideToUtf8(c.context.back().element);
  EXPECT_EQ(ErrorLocation(Context({Only(u"IT")}), nullptr), u"");
  host->selected = false;
  EXPECT_EQ(ErrorLocation(Context({Only(u"IT")}), host), u"");
}

}  // namespace
