// The tax-office table through its registered server: loading, the number lookups, the list
// lookups and their collections, the built-in prefecture table, and late-bound calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <qbcommon.h>
#include <winapi/qeboroot.h>
#include "qboffices.h"

namespace {

std::u16string Fixture(const char* name) {
  return qebo::utf8ToWide((qebo::test::sourceDir() / "testdata/qboffices" / name).string());
}

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

struct Row {
  LONG type;
  std::u16string prefCode, prefName, name, code;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.type << "/" << qebo::wideToUtf8(r.prefCode) << "/" << qebo::wideToUtf8(r.code);
}

// Walks the collection's enumerator from where it stands.
std::vector<Row> Walk(CLITaxOffices* offices) {
  std::vector<Row> rows;
  CComPtr<IUnknown> unk;
  EXPECT_EQ(offices->get__NewEnum(&unk), S_OK);
  CComQIPtr<IEnumVARIANT> en(unk);
  if (!en) return rows;
  CComVariant v;
  while (en->Next(1, &v, nullptr) == S_OK) {
    CComQIPtr<CLITaxOffice> o(v.pdispVal);
    Row r;
    CComBSTR pc, pn, n, c;
    o->get_TaxOfficeType(&r.type);
    o->get_PrefectureCode(&pc);
    o->get_PrefectureName(&pn);
    o->get_TaxOfficeName(&n);
    o->get_TaxOfficeCode(&c);
    r.prefCode = Text(pc), r.prefName = Text(pn), r.name = Text(n), r.code = Text(c);
    rows.push_back(r);
    v.Clear();
  }
  return rows;
}

std::vector<std::u16string> Codes(const std::vector<Row>& rows) {
  std::vector<std::u16string> out;
  for (const Row& r : rows) out.push_back(r.code);
  return out;
}

VARIANT Omitted() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

class TaxOffices : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"pfj.CLCTaxOfficeManager", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CLCTaxOfficeManager);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLITaxOfficeManager,
                               reinterpret_cast<void**>(&mgr_)),
              S_OK);
  }
  void TearDown() override {
    mgr_.Release();
    CoUninitialize();
  }
  void LoadFixture(const char* name = "TaxOffices.xml") {
    ASSERT_EQ(mgr_->Load(CComBSTR(Fixture(name).c_str())), S_OK);
  }
  std::u16string ByNumber(const char16_t* code, HRESULT expect = S_OK) {
    CComBSTR out;
    EXPECT_EQ(mgr_->FindByOfficeNumber(CComBSTR(code), &out), expect);
    return Text(out);
  }
  std::u16string TypeOf(const char16_t* code) {
    CComBSTR out;
    EXPECT_EQ(mgr_->FindOfficeType(CComBSTR(code), &out), S_OK);
    EXPECT_NE(out.m_str, nullptr);
    return Text(out);
  }
  CComPtr<CLITaxOfficeManager> mgr_;
};

TEST_F(TaxOffices, NumberLookups) {
  LoadFixture();
  EXPECT_EQ(ByNumber(u"01101"), u"試験第一税務署");  // the first of two with that number
  EXPECT_EQ(ByNumber(u"01102"), u"試験第三事務所");  // nested anywhere in the document
  EXPECT_EQ(TypeOf(u"01302"), u"01");
  // Comparisons are exact: unknown, blank-led and zero-dropped numbers find nothing.
  for (const char16_t* miss : {u"99999", u" 01101", u"1101", u""}) {
    EXPECT_EQ(ByNumber(miss), u"");
    EXPECT_EQ(TypeOf(miss), u"");
  }
}

TEST_F(TaxOffices, ListLookups) {
  LoadFixture();
  CComPtr<CLITaxOffices> offices;
  ASSERT_EQ(mgr_->Find(1, Omitted(), &offices), S_OK);
  std::vector<Row> rows = Walk(offices);
  // Type 1 as text: "01" is not "1".
  EXPECT_EQ(Codes(rows), (std::vector<std::u16string>{u"01101", u"01301", u"01101", u"02101"}));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (Row{1, u"011", u"東京都", u"試験第一税務署", u"01101"}));

  // With a prefecture, every type of that prefecture; a number is not the text "011".
  offices.Release();
  ASSERT_EQ(mgr_->Find(5, CComVariant(u"011"), &offices), S_OK);
  EXPECT_EQ(Codes(Walk(offices)), (std::vector<std::u16string>{u"01101", u"01102", u"01101"}));
  offices.Release();
  ASSERT_EQ(mgr_->Find(5, CComVariant(11), &offices), S_OK);
  EXPECT_TRUE(Walk(offices).empty());

  offices.Release();
  ASSERT_EQ(mgr_->FindPrefectures(1, &offices), S_OK);
  rows = Walk(offices);
  ASSERT_EQ(rows.size(), 3u);  // in order of first appearance, each from its first office
  EXPECT_EQ(rows[0].prefCode, u"011");
  EXPECT_EQ(rows[1].prefCode, u"013");
  EXPECT_EQ(rows[1].code, u"01301");
  EXPECT_EQ(rows[2].prefCode, u"021");

  offices.Release();
  ASSERT_EQ(mgr_->FindTaxOfficeTypes(&offices), S_OK);
  rows = Walk(offices);
  ASSERT_EQ(rows.size(), 2u);  // "01" and "1" are one type
  EXPECT_EQ(rows[0].type, 1);
  EXPECT_EQ(rows[0].code, u"01101");
  EXPECT_EQ(rows[1].type, 2);
}

TEST_F(TaxOffices, CollectionHandsOutOneEnumerator) {
  LoadFixture();
  CComPtr<CLITaxOffices> offices;
  ASSERT_EQ(mgr_->FindPrefectures(2, &offices), S_OK);
  CComPtr<IUnknown> a, b;
  ASSERT_EQ(offices->get__NewEnum(&a), S_OK);
  ASSERT_EQ(offices->get__NewEnum(&b), S_OK);
  EXPECT_EQ(a.p, b.p);
  EXPECT_EQ(Walk(offices).size(), 1u);
  EXPECT_TRUE(Walk(offices).empty());  // walked to the end
  CComQIPtr<IEnumVARIANT>(a)->Reset();
  EXPECT_EQ(Walk(offices).size(), 1u);
  LONG count = 7;
  EXPECT_EQ(offices->get_Count(&count), E_NOTIMPL);
  EXPECT_EQ(count, 7);

  // A collection nobody initialised.
  CComPtr<CLITaxOffices> bare;
  ASSERT_EQ(CoCreateInstance(CLSID_CLCTaxOffices, nullptr, CLSCTX_ALL, IID_CLITaxOffices,
                             reinterpret_cast<void**>(&bare)),
            S_OK);
  CComPtr<IUnknown> none;
  EXPECT_EQ(bare->get__NewEnum(&none), E_FAIL);
  CComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  CComBSTR desc;
  info->GetDescription(&desc);
  EXPECT_EQ(Text(desc), u"初期処理が完了してません。");
  EXPECT_EQ(bare->get__NewEnum(nullptr), E_POINTER);
}

TEST_F(TaxOffices, PrefectureTable) {
  LONG count = 0;
  ASSERT_EQ(mgr_->get_PerfectureCount(&count), S_OK);  // before any load
  EXPECT_EQ(count, 47);
  struct Case {
    LONG index;
    const char16_t* name;
    const char16_t* code;
  } cases[] = {
      {0, u"北海道", u"041"}, {12, u"東京都", u"011"}, {22, u"愛知県", u"061"}, {46, u"沖縄県", u"121"}};
  for (const Case& c : cases) {
    CComBSTR name, code;
    ASSERT_EQ(mgr_->get_PrefectureName(c.index, &name), S_OK);
    ASSERT_EQ(mgr_->get_PrefectureCode(c.index, &code), S_OK);
    EXPECT_EQ(Text(name), c.name);
    EXPECT_EQ(Text(code), c.code);
  }
  for (LONG bad : {-1, 47}) {
    CComBSTR out;
    EXPECT_EQ(mgr_->get_PrefectureName(bad, &out), E_INVALIDARG);
    EXPECT_EQ(mgr_->get_PrefectureCode(bad, &out), E_INVALIDARG);
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    CComBSTR desc;
    info->GetDescription(&desc);
    EXPECT_EQ(Text(desc), u"インデックスが不正です。");
  }
  EXPECT_EQ(mgr_->get_PrefectureName(0, nullptr), E_POINTER);
  EXPECT_EQ(mgr_->get_PerfectureCount(nullptr), E_POINTER);
}

TEST_F(TaxOffices, LoadFailuresLeaveNoTable) {
  LoadFixture();
  for (const char* bad : {"Missing.xml", "Broken.xml", "External.xml"}) {
    EXPECT_EQ(mgr_->Load(CComBSTR(Fixture(bad).c_str())), E_FAIL) << bad;
  }
  // Each failure is logged with the parser's reason; the table never carries a DOCTYPE, so one
  // is refused before anything it declares is looked at.
  std::ifstream log(qebo::nativePath(CLCLOG::LogFilePath()));
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  size_t at = text.rfind("CLCTaxOfficeManager::load,XMLの読み込みに失敗しました。：");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text.find("a DOCTYPE is not allowed in this document", at), std::string::npos);
  // The earlier table is gone too.
  CComBSTR out;
  EXPECT_EQ(mgr_->FindByOfficeNumber(CComBSTR(u"01101"), &out), E_FAIL);
  EXPECT_EQ(Text(out), u"");
  CComPtr<CLITaxOffices> offices;
  EXPECT_EQ(mgr_->FindTaxOfficeTypes(&offices), E_FAIL);
  EXPECT_EQ(offices.p, nullptr);
}

// Inputs that once ran the reader out of memory fail at once, and the earlier table goes.
TEST_F(TaxOffices, DoctypesAreRefused) {
  const auto file = qebo::test::dataRoot() / "Hostile.xml";
  std::string refs;
  for (int i = 0; i < 5000; ++i) refs += "&e;";
  const std::string cases[] = {
      "<!DOCTYPE TaxOffices [<!ENTITY e \"" + std::string(200000, 'x') +
          "\">]><TaxOffices><TaxOffice OfficeCode=\"" + refs + "\"/>" + refs + "</TaxOffices>",
      "<!DOCTYPE TaxOffices><TaxOffices><TaxOffice OfficeType=\"1\" OfficeCode=\"01101\" "
      "OfficeName=\"a\"/></TaxOffices>",
  };
  for (const std::string& xml : cases) {
    LoadFixture();
    std::ofstream(file, std::ios::binary) << xml;
    EXPECT_EQ(mgr_->Load(CComBSTR(qebo::utf8ToWide(file.string()).c_str())), E_FAIL);
    CComBSTR out;
    EXPECT_EQ(mgr_->FindByOfficeNumber(CComBSTR(u"01101"), &out), E_FAIL);
  }
}

// Each failure is logged under the member's name as the log has always named it, at the
// place in the member's own file.
TEST_F(TaxOffices, LogEntriesNameTheMember) {
  // The last entry as "file|member,message,code" (time and line left out).
  auto lastEntry = [] {
    std::ifstream log(qebo::nativePath(CLCLOG::LogFilePath()));
    std::string line, last;
    while (std::getline(log, line)) last = line;
    const size_t file = last.find(',') + 1, lineNo = last.find(',', file) + 1,
                 member = last.find(',', lineNo) + 1;
    return last.substr(file, lineNo - 1 - file) + "|" + last.substr(member);
  };
  CComPtr<CLITaxOffices> offices;
  CComBSTR text;
  LONG n = 0;
  struct Case {
    std::function<HRESULT()> call;
    HRESULT hr;
    std::string entry;
  } cases[] = {
      {[&] { return mgr_->get_PrefectureName(0, nullptr); }, E_POINTER,
       "CLCTaxOfficeManager.cpp|CLCTaxOfficeManager::get_PrefectureName,,0x80004003"},
      {[&] { return mgr_->get_PrefectureCode(47, &text); }, E_INVALIDARG,
       "CLCTaxOfficeManager.cpp|CLCTaxOfficeManager::get_PrefectureCode,,0x80070057"},
      {[&] { return mgr_->Find(1, Omitted(), &offices); }, E_FAIL,
       "CLCTaxOfficeManager.cpp|CLCTaxOfficeManager::Find,データファイルが読み込まれていません。,0x80004005"},
      {[&] { return mgr_->FindTaxOfficeTypes(nullptr); }, E_POINTER,
       "CLCTaxOfficeManager.cpp|CLCTaxOfficeManager::FindTaxOfficeTypes,,0x80004003"},
      {[&] {
         LoadFixture();
         return mgr_->FindPrefectures(1, &offices) == S_OK ? offices->get_Count(&n) : E_UNEXPECTED;
       },
       E_NOTIMPL, "CLCTaxOffices.cpp|CLCTaxOffices::get_Count,,0x80004001"},
      {[&] { return offices->get__NewEnum(nullptr); }, E_POINTER,
       "CLCTaxOffices.cpp|CLCTaxOffices::get___NewEnum,,0x80004003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(c.call(), c.hr);
    EXPECT_EQ(lastEntry(), c.entry);
  }
}

TEST_F(TaxOffices, NonNumericTypeFailsTheListLookups) {
  LoadFixture("BadType.xml");
  CComPtr<CLITaxOffices> offices;
  EXPECT_EQ(mgr_->Find(1, Omitted(), &offices), S_OK);  // the bad office does not match
  offices.Release();
  EXPECT_EQ(mgr_->Find(0, CComVariant(u"099"), &offices), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(offices.p, nullptr);
  EXPECT_EQ(mgr_->FindTaxOfficeTypes(&offices), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(TypeOf(u"09999"), u"x");
}

TEST_F(TaxOffices, LateBoundCalls) {
  LoadFixture();
  CComQIPtr<IDispatch> disp(mgr_);
  ASSERT_TRUE(disp);
  auto id = [&](const char16_t* name) {
    DISPID d = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    disp->GetIDsOfNames(IID_NULL, &n, 1, 0, &d);
    return d;
  };
  CComVariant r;
  CComVariant arg(u"01102");
  DISPPARAMS one{&arg, nullptr, 1, 0};
  ASSERT_EQ(disp->Invoke(id(u"FindByOfficeNumber"), IID_NULL, 0, DISPATCH_METHOD, &one, &r, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Text(r.bstrVal), u"試験第三事務所");

  // Find with the prefecture left out, then walk the collection by _NewEnum.
  CComVariant type(1);
  DISPPARAMS findArgs{&type, nullptr, 1, 0};
  r.Clear();
  ASSERT_EQ(disp->Invoke(id(u"Find"), IID_NULL, 0, DISPATCH_METHOD, &findArgs, &r, nullptr, nullptr), S_OK);
  ASSERT_EQ(r.vt, VT_DISPATCH);
  CComVariant en;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(
      r.pdispVal->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &en, nullptr, nullptr),
      S_OK);
  CComQIPtr<IEnumVARIANT> walk(en.punkVal);
  ASSERT_TRUE(walk);
  CComVariant office;
  ASSERT_EQ(walk->Next(1, &office, nullptr), S_OK);
  CComVariant name;
  CComPtr<IDispatch> od(office.pdispVal);
  DISPID nameId = DISPID_UNKNOWN;
  LPOLESTR n = const_cast<LPOLESTR>(u"TaxOfficeName");
  od->GetIDsOfNames(IID_NULL, &n, 1, 0, &nameId);
  ASSERT_EQ(od->Invoke(nameId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &name, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name.bstrVal), u"試験第一税務署");

  CComVariant idx(47);
  DISPPARAMS bad{&idx, nullptr, 1, 0};
  r.Clear();
  EXCEPINFO ei{};
  EXPECT_EQ(disp->Invoke(id(u"PrefectureName"), IID_NULL, 0, DISPATCH_PROPERTYGET, &bad, &r, &ei, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, E_INVALIDARG);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrHelpFile);
}

}  // namespace
