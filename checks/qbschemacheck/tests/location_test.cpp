// The error location line: each kind of section, form names with pages and continuation sheets,
// and the lookups through the console double.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <com/kit.h>
#include "ErrorLocation.h"
#include "console_double.h"

namespace {

using qebo::qbschemacheck::CLCElementInfo;
using qebo::qbschemacheck::ErrorLocation;
using TestHost = qebo::qbschemacheck::test::TestConsole;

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
  CComPtr<ITestConsole> hold(host);
  host->continuation.insert(u"ABC020");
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
