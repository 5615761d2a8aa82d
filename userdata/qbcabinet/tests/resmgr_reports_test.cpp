// Restoring trash-box items by their location, and the report items of a statement.
#include "ResmgrTestSupport.h"

using namespace resmgrtest;

namespace {

CComPtr<IDispatch> Disp(CLIItem* i) { return CComQIPtr<IDispatch>(i); }

}  // namespace

TEST(ResourceManagerRestore, LocationsAndModes) {
  fs::path dir = Folder("restore");
  fs::copy_file(Fixture("several.xml"), dir / "user.xml");
  auto rm = NewManager();
  LONG status = -1;
  ASSERT_EQ(Open(rm, dir / "user.xml", &status), S_OK);
  CComPtr<IDispatch> statements;
  ASSERT_EQ(rm->get_ActiveStatements(&statements), S_OK);
  CComQIPtr<CLIContainer> stmts(statements);
  CComPtr<IDispatch> income;
  ASSERT_EQ(stmts->GetItem(CComBSTR(u"所得税申告"), &income), S_OK);
  CComBSTR location, xml;
  ASSERT_EQ(rm->GetLocation(income, &location), S_OK);
  ASSERT_EQ(CComQIPtr<CLIItem>(income)->ToXmlString(&xml), S_OK);
  ASSERT_EQ(stmts->DeleteItem(CComBSTR(u"所得税申告")), S_OK);

  auto count = [&] {
    LONG n = -1;
    stmts->get_Count(&n);
    return n;
  };
  VARIANT zero, two;
  VariantInit(&zero), VariantInit(&two);
  zero.vt = VT_I4, zero.lVal = 0;
  two.vt = VT_I4, two.lVal = 2;
  // Mode 0 only walks the path.
  EXPECT_EQ(rm->RestoreItem(location, xml, zero), S_OK);
  EXPECT_EQ(count(), 1);
  // The deleted statement comes back, once.
  EXPECT_EQ(rm->RestoreItem(location, xml, Missing()), S_OK);
  EXPECT_EQ(count(), 2);
  CComPtr<IDispatch> back;
  ASSERT_EQ(stmts->GetItem(CComBSTR(u"所得税申告"), &back), S_OK);
  EXPECT_EQ(GetText(CComQIPtr<CLIItem>(back), u"申告等名"), u"所得税及び復興特別所得税 & 青色申告");
  EXPECT_EQ(rm->RestoreItem(location, xml, Missing()), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(rm->RestoreItem(location, xml, two), S_OK);
  EXPECT_EQ(count(), 2);

  struct {
    const char16_t* location;
    HRESULT hr;
  } refused[] = {
      {u"Container:'申告等管理'/Item:'所得税申告'", E_INVALIDARG},
      {u"Item:'キャビネット'", E_INVALIDARG},
      {u"Item:'キャビネット'/Container:'無い管理'/Item:'x'", E_INVALIDARG},
      {u"Item:'キャビネット'/Container:'申告等管理'/Item:'無い申告'/Container:'帳票等管理'", E_INVALIDARG},
      {u"Item:'キャビネット'/Item:'所得税申告'", E_POINTER},
      {u"Item:'キャビネット'/Thing:'x'", E_INVALIDARG},
      {u"Item:'キャビネット'/Container:'申告等管理'", HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)},
  };
  for (auto& r : refused)
    EXPECT_EQ(rm->RestoreItem(CComBSTR(r.location), xml, Missing()), r.hr) << Utf8(r.location);
  EXPECT_EQ(count(), 2);
  // A last step without its closing quote loses the last character of the name.
  EXPECT_EQ(rm->RestoreItem(CComBSTR(u"Item:'キャビネット'/Container:'申告等管理'/Item:'新しい申告X"), xml,
                            Missing()),
            S_OK);
  CComPtr<IDispatch> cut;
  EXPECT_EQ(stmts->GetItem(CComBSTR(u"新しい申告"), &cut), S_OK);
  rm->CabinetCloseWithoutSave();
}

TEST(ResourceManagerReports, LookupAndStatus) {
  auto rm = NewManager();
  auto st = NewItem(u"pfj.CLCStatement.1");
  auto reports = Child<CLIContainer>(st, u"帳票等管理");
  struct {
    const char16_t* name;
    const char16_t* form;
    const char16_t* next;
    const char16_t* ids;
  } rows[] = {
      {u"付表A", u"ABA900", u"ABA010", u"ABA010-1 ABA010-2"},
      {u"第一表", u"ABA010", u"", u"ABA010-3"},
      {u"第一表の2", u"ABA010", u"", u"ABA010-4"},
  };
  for (auto& r : rows) {
    auto rep = AddItem(reports, r.name);
    SetText(rep, u"様式ID", r.form);
    SetText(rep, u"次葉ID", r.next);
    SetText(rep, u"順序数", r.ids);
  }
  struct {
    const char16_t* form;
    const char16_t* ids;
    LONG status;
    const char16_t* name;
  } lookups[] = {
      {u"ABA010", u"", 0, u"第一表"},
      {u"ABA010", u"ABA010-4", 0, u"第一表の2"},
      {u"ABA010", u"ABA010-2", 1, u"付表A"},
      {u"ABA020", u"", -1, u""},
  };
  for (auto& l : lookups) {
    LONG status = 9;
    CComBSTR name;
    EXPECT_EQ(rm->SearchReportName(Disp(st), CComBSTR(l.form), CComBSTR(l.ids), &status, &name), S_OK);
    EXPECT_EQ(status, l.status) << Utf8(l.form) << " " << Utf8(l.ids);
    EXPECT_EQ(BstrView(name), l.name);
  }
  LONG status = 0;
  CComBSTR name;
  EXPECT_EQ(rm->SearchReportName(nullptr, CComBSTR(u"A"), CComBSTR(u""), &status, &name), E_POINTER);

  struct {
    LONG current;
    const char16_t* form;
    const char16_t* csv;
    LONG requested;
    LONG stored;
  } statuses[] = {
      {0, u"ABA010", u"a,b", 1, 10}, {0, u"ABA010", u"a,b", 2, 11}, {0, u"ABA010", u"a,b", 3, 12},
      {0, u"ABA010", u"a,b", 8, 13}, {0, u"ABA010", u"a,b", 5, 5},  {0, u"ABA010", u"", 2, 2},
      {13, u"ABA010", u"", 1, 13},   {11, u"HOT010", u"", 1, 11},   {11, u"HOI141", u"", 1, 11},
      {11, u"HOI140", u"", 1, 1},
  };
  for (auto& s : statuses) {
    auto rep = NewItem(u"pfj.CLCReport.1");
    Set(rep, u"ステータス", CComVariant(s.current));
    SetText(rep, u"様式ID", s.form);
    SetText(rep, u"CSVデータ", s.csv);
    EXPECT_EQ(rm->SetActiveReportStatus(Disp(rep), s.requested), S_OK);
    EXPECT_EQ(GetText(rep, u"ステータス"), qebo::utf8ToWide(std::to_string(s.stored)))
        << s.current << " " << Utf8(s.form) << " " << s.requested;
  }
  EXPECT_EQ(rm->SetActiveReportStatus(nullptr, 1), E_INVALIDARG);
}

TEST(ResourceManagerReports, ImportQueries) {
  auto rm = NewManager();
  for (auto [id, yes] : {std::pair{u"HOI010", 1},
                         {u"HOI130", 1},
                         {u"HOI141", 1},
                         {u"HOI160", 1},
                         {u"HOI140", 0},
                         {u"hoi010", 0},
                         {u"HOI170", 0}}) {
    LONG res = -1;
    EXPECT_EQ(rm->IsDetailedStatement(CComBSTR(id), &res), S_OK);
    EXPECT_EQ(res, yes) << Utf8(id);
  }
  EXPECT_EQ(rm->IsDetailedStatement(CComBSTR(u"HOI010"), nullptr), E_INVALIDARG);

  auto manager = NewContainer(u"pfj.CLCReportManager.1");
  CComPtr<IDispatch> m = CComQIPtr<IDispatch>(manager);
  LONG res = -1;
  EXPECT_EQ(rm->IsExistingReportId(m, CComBSTR(u"ABA010"), &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(rm->IsExistingReportId(m, CComBSTR(u""), &res), E_INVALIDARG);
  auto form = AddItem(manager, u"第一表");
  SetText(form, u"様式ID", u"ABA010");
  auto csv = AddItem(manager, u"CSV");
  EXPECT_EQ(rm->IsExistingCsvReport(m, &res), S_OK);
  EXPECT_EQ(res, 0);
  Set(csv, u"帳票種別ノード作成用", CComVariant(8));
  for (auto [id, yes] : {std::pair{u"ABA010", 1}, {u"aba010", 0}}) {
    EXPECT_EQ(rm->IsExistingReportId(m, CComBSTR(id), &res), S_OK);
    EXPECT_EQ(res, yes);
  }
  EXPECT_EQ(rm->IsExistingCsvReport(m, &res), S_OK);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(rm->IsExistingCsvReport(nullptr, &res), E_INVALIDARG);
}
