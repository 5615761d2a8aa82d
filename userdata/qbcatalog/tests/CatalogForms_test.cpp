// How the catalogue's entries read their attributes through their interfaces' tables: the
// numbers as the catalogue has always read them (never an overflow), the flags and their empty
// forms, and writing them back.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "CLCStyleGroup.h"
#include "CLCStyleReport.h"

namespace {

using qebo::qbcatalog::CLCStyleGroup;
using qebo::qbcatalog::CLCStyleReport;

template <class C>
CComPtr<C> Make() {
  CComObject<C>* raw = nullptr;
  EXPECT_EQ(CComObject<C>::CreateInstance(&raw), S_OK);
  return CComPtr<C>(raw);
}

TEST(CatalogForms, GroupNumbersFlagsAndKinds) {
  struct Case {
    std::u16string order, required, kind;
    LONG wantOrder, wantRequired, wantKind;
  } cases[] = {
      {u"12", u"true", u"3", 12, 1, 3},
      {u" -7px", u"TRUE", u"", -7, 0, -1},            // lenient number; only "true" is on; empty kind is none
      {u"123456789012", u"", u"x", 123456789, 0, 0},  // digits past the ninth ignored, no overflow
      {u"", u"false", u"+4", 0, 0, 4},
  };
  for (const Case& c : cases) {
    CComPtr<CLCStyleGroup> group = Make<CLCStyleGroup>();
    const std::map<std::u16string, std::u16string, std::less<>> attrs = {
        {u"order", c.order}, {u"required", c.required}, {u"reportKind_Node", c.kind}};
    ASSERT_EQ(qebo::com::ReadXmlAttributes<CLIStyleGroup>(group,
                                                          [&](std::u16string_view name, std::u16string& v) {
                                                            auto it = attrs.find(name);
                                                            if (it == attrs.end()) return false;
                                                            v = it->second;
                                                            return true;
                                                          }),
              S_OK);
    LONG order = 0, required = 0, kind = 0, view = 0;
    group->get_Order(&order);
    group->get_Required(&required);
    group->get_KindNode(&kind);
    group->get_KindView(&view);
    EXPECT_EQ(order, c.wantOrder) << qebo::wideToUtf8(c.order);
    EXPECT_EQ(required, c.wantRequired) << qebo::wideToUtf8(c.required);
    EXPECT_EQ(kind, c.wantKind) << qebo::wideToUtf8(c.kind);
    EXPECT_EQ(view, -1);  // absent: the new entry's value stays
  }
}

TEST(CatalogForms, ReportFlagsReadAndWrite) {
  struct Case {
    std::u16string canDelete, csv;
    LONG wantDelete, wantCsv;
  } cases[] = {{u"", u"1", 1, 1}, {u"true", u"true", 1, 0}, {u"false", u"0", 0, 0}, {u"1", u"", 0, 0}};
  for (const Case& c : cases) {
    CComPtr<CLCStyleReport> report = Make<CLCStyleReport>();
    ASSERT_EQ(qebo::com::ReadXmlAttributes<CLIStyleReport>(report,
                                                           [&](std::u16string_view name, std::u16string& v) {
                                                             if (name == u"canDelete")
                                                               return v = c.canDelete, true;
                                                             if (name == u"csvSubmit") return v = c.csv, true;
                                                             return false;
                                                           }),
              S_OK);
    LONG canDelete = -1, csv = -1;
    report->get_CanDelete(&canDelete);
    report->get_CsvSubmit(&csv);
    EXPECT_EQ(canDelete, c.wantDelete) << qebo::wideToUtf8(c.canDelete);
    EXPECT_EQ(csv, c.wantCsv) << qebo::wideToUtf8(c.csv);
  }
  // Written back in table order, as the flags' and numbers' texts.
  CComPtr<CLCStyleReport> report = Make<CLCStyleReport>();
  report->put_CsvSubmit(7);
  report->put_CanDelete(0);
  report->put_Occurs(-3);
  std::map<std::u16string, std::u16string> written;
  ASSERT_EQ(
      qebo::com::WriteXmlAttributes<CLIStyleReport>(report,
                                                    [&](std::u16string_view name, std::u16string_view v) {
                                                      written[std::u16string(name)] = v;
                                                      return S_OK;
                                                    }),
      S_OK);
  EXPECT_EQ(written[u"csvSubmit"], u"1");
  EXPECT_EQ(written[u"canDelete"], u"false");
  EXPECT_EQ(written[u"occurs"], u"-3");
  EXPECT_EQ(written[u"required"], u"true");
  EXPECT_EQ(written[u"order"], u"-1");
  EXPECT_EQ(written.count(u"reportId"), 0u);  // set from the lookup, not from an attribute
}

}  // namespace
