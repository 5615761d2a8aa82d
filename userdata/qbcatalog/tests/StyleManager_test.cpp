// The catalogue server over the authored fixture tree: taxes of a kind, version entries, the
// form-set tree of a tax, version queries, repealed years and late-bound calls.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <algorithm>

#include <winapi/qeboroot.h>

#include "qbcatalog.h"

namespace {

namespace fs = std::filesystem;

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

fs::path ProgFolder() { return qebo::test::sourceDir() / "testdata/qbcatalog/prog"; }

class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QEBO_PROGRAM_DIR", ProgFolder().string().c_str(), 1);
    CoInitialize(nullptr);
    mgr_ = Create();
    ASSERT_TRUE(mgr_);
  }
  void TearDown() override {
    mgr_.Release();
    CoUninitialize();
    unsetenv("QEBO_PROGRAM_DIR");
  }
  static CComPtr<CLIStyleManager> Create() {
    CComPtr<CLIStyleManager> m;
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"pfj.CLCStyleManager", &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLIStyleManager, reinterpret_cast<void**>(&m)),
              S_OK);
    return m;
  }
  void Load(LONG proc = 1, LONG type = 1) {
    mgr_->put_ProcKind(proc);
    mgr_->put_StyleType(type);
    const std::u16string path = qebo::utf8ToWide((ProgFolder() / "pfj/CLYOUSHIKISHU.pjs").string());
    ASSERT_EQ(mgr_->Load(CComBSTR(path.c_str())), S_OK);
  }
  CComPtr<CLIStyleTax> Tax(const char16_t* code, const char16_t* version, HRESULT expect = S_OK) {
    CComPtr<CLIStyleTax> tax;
    EXPECT_EQ(mgr_->GetTaxByCode(CComBSTR(code), CComBSTR(version), &tax), expect) << qebo::wideToUtf8(code);
    return tax;
  }
  static std::u16string Href(CLIStyleTax* tax) {
    CComBSTR b;
    tax->get_Href(&b);
    return Text(b);
  }
  CComPtr<CLIStyleManager> mgr_;
};

TEST_F(Catalog, TaxesOfEachKind) {
  LONG count = 0;
  ASSERT_EQ(mgr_->get_TaxCount(&count), S_OK);
  EXPECT_EQ(count, -1);  // nothing loaded yet
  struct Case {
    LONG proc, type, count;
  } cases[] = {{1, 1, 3}, {1, 2, 1}, {2, 1, 1}, {2, 2, 0}, {0, 1, 0}, {1, 3, 0}};
  Load();
  for (const Case& c : cases) {
    mgr_->put_ProcKind(c.proc);
    mgr_->put_StyleType(c.type);
    ASSERT_EQ(mgr_->get_TaxCount(&count), S_OK);
    EXPECT_EQ(count, c.count) << c.proc << "/" << c.type;
  }
  // A missing list file fails and leaves the loaded one in place.
  EXPECT_EQ(mgr_->Load(CComBSTR(u"/nonexistent/CLYOUSHIKISHU.pjs")), E_FAIL);
  mgr_->put_ProcKind(1);
  mgr_->put_StyleType(1);
  ASSERT_EQ(mgr_->get_TaxCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(mgr_->Save(CComBSTR(u"x")), S_OK);
  CComPtr<CLIStyleExport> ex;
  EXPECT_EQ(mgr_->get_Export(&ex), S_OK);
  EXPECT_EQ(ex.p, nullptr);
  CComPtr<CLIStyleProcedure> proc;
  EXPECT_EQ(mgr_->GetProcedure(nullptr, nullptr, nullptr, &proc), E_NOTIMPL);
}

TEST_F(Catalog, TaxEntryPicksItsVersion) {
  Load();
  struct Case {
    const char16_t* code;
    const char16_t* version;
    const char16_t* href;
  } cases[] = {
      {u"020", u"", u"SHOTOKU_3.xml"},     // the first entry whose order is not -1
      {u"020", u"4.9", u"SHOTOKU_4.xml"},  // the first entry of the same major number
      {u"020", u"2.0", u"SHOTOKU_2.xml"},  // a version finds even an entry never taken by default
      {u"020", u"7.0", u""},               // no such version: an empty entry, still S_OK
      {u"999", u"", u"SONOTA_2.xml"},      // "999" takes its last entry
      {u"030", u"", u""},                  // every entry is -1
  };
  for (const Case& c : cases) {
    CComPtr<CLIStyleTax> tax = Tax(c.code, c.version);
    ASSERT_TRUE(tax);
    EXPECT_EQ(Href(tax), c.href) << qebo::wideToUtf8(c.code) << " " << qebo::wideToUtf8(c.version);
  }
  CComPtr<CLIStyleTax> tax = Tax(u"020", u"4.0");
  CComBSTR text;
  tax->get_Name(&text);
  EXPECT_EQ(Text(text), u"所得税");
  text.Empty();
  tax->get_Term(&text);
  EXPECT_EQ(Text(text), u"T4");
  text.Empty();
  tax->get_BusinessYearKanji(&text);
  EXPECT_EQ(Text(text), u"令和4年分");
  text.Empty();
  tax->get_BasePath(&text);
  EXPECT_EQ(Text(text).back(), u'\\');
  text.Empty();
  Tax(u"030", u"")->get_VisibleFlg(&text);
  EXPECT_EQ(Text(text), u"0");  // empty reads as "0"

  // Unknown codes, and a code crafted to widen the query, find nothing.
  EXPECT_FALSE(Tax(u"777", u"", E_INVALIDARG));
  EXPECT_FALSE(Tax(u"x' or '1'='1", u"", E_INVALIDARG));

  // By index: an entry without a version file is no result.
  CComPtr<CLIStyleTax> byIndex;
  EXPECT_EQ(mgr_->GetTaxByIndex(2, CComBSTR(u""), &byIndex), S_FALSE);
  EXPECT_EQ(byIndex.p, nullptr);
  ASSERT_EQ(mgr_->GetTaxByIndex(1, CComBSTR(u""), &byIndex), S_OK);
  EXPECT_EQ(Href(byIndex), u"SONOTA_2.xml");
  byIndex.Release();
  EXPECT_EQ(mgr_->GetTaxByIndex(3, CComBSTR(u""), &byIndex), E_INVALIDARG);

  CComPtr<CLIStyleTax> byFile;
  ASSERT_EQ(mgr_->GetTaxByFileName(CComBSTR(u"020"), CComBSTR(u"SHOTOKU_4.xml"), &byFile), S_OK);
  text.Empty();
  byFile->get_TermDefault(&text);
  EXPECT_EQ(Text(text), u"D4");
  byFile.Release();
  EXPECT_EQ(mgr_->GetTaxByFileName(CComBSTR(u"020"), CComBSTR(u"none.xml"), &byFile), E_INVALIDARG);
}

TEST_F(Catalog, VersionQueries) {
  struct Cmp {
    const char16_t* a;
    const char16_t* b;
    LONG result;
  } cmps[] = {{u"", u"1.0", -1},     {u"1.0", u"", 1},     {u"", u"", 0},         {u"3.0", u"31.0", -10},
              {u"4.1", u"4.0", 100}, {u"4.01", u"4.1", 0}, {u"4.0.7", u"4.0", 0}, {u"10.0", u"9.9", 10}};
  for (const Cmp& c : cmps) {  // needs no catalogue
    LONG r = 99;
    ASSERT_EQ(mgr_->CompareVerString(CComBSTR(c.a), CComBSTR(c.b), &r), S_OK);
    EXPECT_EQ(r, c.result) << qebo::wideToUtf8(c.a) << " vs " << qebo::wideToUtf8(c.b);
  }
  EXPECT_EQ(mgr_->CompareVerString(CComBSTR(u"1"), CComBSTR(u"2"), nullptr), E_POINTER);

  Load();
  // Calls a member with a text result and returns the text.
  auto text = [](auto call) {
    BSTR b = nullptr;
    EXPECT_EQ(call(&b), S_OK);
    std::u16string t = Text(b);
    SysFreeString(b);
    return t;
  };
  BSTR b = nullptr;
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetCurrentVersion(CComBSTR(u"020"), o); }), u"4.2");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetBeforeVersion(CComBSTR(u"020"), CComBSTR(u"4.0"), o); }),
            u"3.0");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetBeforeVersion(CComBSTR(u"020"), CComBSTR(u"2.0"), o); }),
            u"");
  EXPECT_EQ(mgr_->GetBeforeVersion(CComBSTR(u""), CComBSTR(u"2.0"), &b), E_INVALIDARG);
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetTaxFileName(CComBSTR(u"020"), CComBSTR(u"4.5"), o); }),
            u"SHOTOKU_4.xml");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetTaxFileName(CComBSTR(u"020"), CComBSTR(u""), o); }),
            u"SHOTOKU_4b.xml");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetVersionByIndex(CComBSTR(u"020"), 1, o); }), u"3.0");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetTaxNameByIndex(CComBSTR(u"020"), 2, o); }), u"v4");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetTaxOrderByIndex(CComBSTR(u"020"), 0, o); }), u"-1");
  EXPECT_EQ(mgr_->GetVersionByIndex(CComBSTR(u"020"), 4, &b), E_INVALIDARG);
  LONG n = 0;
  ASSERT_EQ(mgr_->GetTaxCountByCode(CComBSTR(u"020"), &n), S_OK);
  EXPECT_EQ(n, 4);
  ASSERT_EQ(mgr_->GetTaxCountByCode(CComBSTR(u"777"), &n), S_OK);
  EXPECT_EQ(n, 0);

  // The procedure-pattern file loads on first use.
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetYearFromVersion(CComBSTR(u"4.1"), o); }),
            u"2022");  // 4.1 is read as 4.0
  EXPECT_EQ(mgr_->GetYearFromVersion(CComBSTR(u"5.0"), &b), E_FAIL);
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetBusinessDate(CComBSTR(u"01"), CComBSTR(u"01"), o); }),
            u"2022");
  EXPECT_EQ(text([&](BSTR* o) { return mgr_->GetProcTypeName(CComBSTR(u"01"), CComBSTR(u"01"), o); }),
            u"確定申告");
  EXPECT_EQ(text([&](BSTR* o) {
              return mgr_->GetProcTypeNameChiho(CComBSTR(u"01"), CComBSTR(u"01"), CComBSTR(u"chihoName"), o);
            }),
            u"地方の名称");
  EXPECT_EQ(mgr_->GetProcTypeName(CComBSTR(u"01"), CComBSTR(u"02"), &b), E_FAIL);
}

TEST_F(Catalog, FormSetTree) {
  Load();
  CComPtr<CLIStyleTax> tax = Tax(u"020", u"4.0");
  CComPtr<CLIStyleGroup> item;
  EXPECT_EQ(tax->GetItemByIndex(0, &item), E_INVALIDARG);  // reading by index does not load
  LONG count = 0;
  ASSERT_EQ(tax->get_Count(&count), S_OK);  // Count does
  EXPECT_EQ(count, 2);
  EXPECT_EQ(tax->GetItemByIndex(2, &item), E_INVALIDARG);

  CComPtr<CLIStyleGroup> group, proc, report;
  ASSERT_EQ(tax->GetItemByIndex(0, &group), S_OK);
  VARIANT_BOOL isGroup = 0;
  group->IsGroup(&isGroup);
  EXPECT_EQ(isGroup, 1);
  CComBSTR location;
  group->get_Location(&location);
  EXPECT_EQ(Text(location), u"/tax/item[1]");
  ASSERT_EQ(group->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(group->get_ReportCount(&count), S_OK);
  EXPECT_EQ(count, 1);

  ASSERT_EQ(group->GetItemByIndex(0, &proc), S_OK);
  CComBSTR procId;
  proc->get_ProcId(&procId);
  EXPECT_EQ(Text(procId), u"RSH0010");
  ASSERT_EQ(proc->GetItemByIndex(0, &report), S_OK);
  LONG v = 0;
  struct Field {
    HRESULT (STDMETHODCALLTYPE CLIStyleGroup::*get)(LONG*);
    LONG expected;
  } fields[] = {{&CLIStyleGroup::get_KindNode, 1},    {&CLIStyleGroup::get_KindView, 2},
                {&CLIStyleGroup::get_KindManage, -1}, {&CLIStyleGroup::get_LeafType, 3},
                {&CLIStyleGroup::get_Occurs, 1},      {&CLIStyleGroup::get_Required, 1},
                {&CLIStyleGroup::get_CanRoot, 0},     {&CLIStyleGroup::get_Order, 0}};
  for (const Field& f : fields) {
    ASSERT_EQ((report.p->*f.get)(&v), S_OK);
    EXPECT_EQ(v, f.expected);
  }
  // Read by location the report kinds stay -1.
  CComPtr<CLIStyleGroup> byLocation;
  ASSERT_EQ(tax->GetItemByLocation(CComBSTR(u"/tax/item[1]/item[1]/item[1]"), &byLocation), S_OK);
  byLocation->get_KindView(&v);
  EXPECT_EQ(v, -1);
  CComBSTR exclusion;
  byLocation->get_ExclusionId(&exclusion);
  EXPECT_EQ(Text(exclusion), u"X1");

  // Parents up to the form-set root, which has none.
  CComPtr<CLIStyleGroup> parent, root, none;
  ASSERT_EQ(report->GetParent(&parent), S_OK);
  procId.Empty();
  parent->get_ProcId(&procId);
  EXPECT_EQ(Text(procId), u"RSH0010");
  ASSERT_EQ(group->GetParent(&root), S_OK);
  location.Empty();
  root->get_Location(&location);
  EXPECT_EQ(Text(location), u"/tax");
  EXPECT_EQ(root->GetParent(&none), E_INVALIDARG);

  CComPtr<CLIStyleGroup> found;
  ASSERT_EQ(tax->FindProcGroup(CComBSTR(u"RSH0020"), &found), S_OK);
  location.Empty();
  found->get_Location(&location);
  EXPECT_EQ(Text(location), u"/tax/item[2]/item[2]");
  CComPtr<CLIStyleGroup> hidden;
  EXPECT_EQ(tax->FindProcGroup(CComBSTR(u"HIDDEN01"), &hidden), S_FALSE);  // only under a report
  EXPECT_EQ(hidden.p, nullptr);
  EXPECT_EQ(tax->FindProcGroup(CComBSTR(u"RSH0020"), nullptr), E_POINTER);

  // A group nobody tied to a tax entry.
  CComPtr<CLIStyleGroup> bare;
  ASSERT_EQ(CoCreateInstance(CLSID_CLCStyleGroup, nullptr, CLSCTX_ALL, IID_CLIStyleGroup,
                             reinterpret_cast<void**>(&bare)),
            S_OK);
  EXPECT_EQ(bare->get_Count(&count), E_FAIL);
  EXPECT_EQ(bare->GetParent(&none), E_FAIL);
  bare->put_Required(2);
  bare->get_Required(&v);
  EXPECT_EQ(v, 1);
  CComPtr<CLIStyleTax> noTax;
  ASSERT_EQ(bare->GetTaxPtr(&noTax), S_OK);
  EXPECT_EQ(noTax.p, nullptr);
}

// A catalogue file with a DOCTYPE is refused as a file that does not load.
TEST_F(Catalog, DoctypeRefused) {
  const fs::path file =
      fs::temp_directory_path() / ("qbcatalog_doctype_" + std::to_string(getpid()) + ".pjs");
  std::ofstream(file, std::ios::binary)
      << "<!DOCTYPE procs [<!ENTITY k \"001\">]><procs><prockind kind=\"&k;\"/></procs>";
  const std::u16string path = qebo::utf8ToWide(file.string());
  EXPECT_EQ(mgr_->Load(CComBSTR(path.c_str())), E_FAIL);
  LONG count = 0;
  ASSERT_EQ(mgr_->get_TaxCount(&count), S_OK);
  EXPECT_EQ(count, -1);  // nothing loaded
  fs::remove(file);
}

// A procedure id met twice: the first item of a depth-first walk that does not enter report
// items wins, and its location counts every element child; a list whose names are in a
// namespace has no tax an unprefixed name selects.
TEST_F(Catalog, FirstItemOfAProcedureIdAndNamespacedList) {
  const fs::path dir = fs::temp_directory_path() / ("qbcatalog_walk_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "CLYOUSHIKISHU.pjs")
      << "<procs><prockind kind=\"001\"><tax kind=\"001\" code=\"040\" name=\"t\">"
         "<taxInfo version=\"1.0\" href=\"W.xml\" order=\"1\"/><taxInfo version=\"2.5\" href=\"W.xml\" "
         "order=\"2\"/>"
         "</tax></prockind></procs>";
  std::ofstream(dir / "W.xml")
      << "<tax><item id=\"REPORT\" procId=\"P1\" name=\"in report\"/>"
         "<note/><item id=\"GROUP\"><nextLeaf/><item id=\"PROC\" procId=\"P1\" name=\"first\"/></item>"
         "<item id=\"PROC\" procId=\"P1\" name=\"second\"/></tax>";
  std::ofstream(dir / "NS.pjs") << "<procs xmlns=\"http://example.invalid/procs\"><prockind kind=\"001\">"
                                   "<tax kind=\"001\" code=\"040\"/></prockind></procs>";
  mgr_->put_ProcKind(1);
  mgr_->put_StyleType(1);
  ASSERT_EQ(mgr_->Load(CComBSTR(qebo::utf8ToWide((dir / "CLYOUSHIKISHU.pjs").string()).c_str())), S_OK);
  CComBSTR current;
  ASSERT_EQ(mgr_->GetCurrentVersion(CComBSTR(u"040"), &current), S_OK);
  EXPECT_EQ(Text(current), u"2.5");
  CComPtr<CLIStyleTax> tax = Tax(u"040", u"");
  ASSERT_TRUE(tax);
  CComPtr<CLIStyleGroup> group;
  ASSERT_EQ(tax->FindProcGroup(CComBSTR(u"P1"), &group), S_OK);
  CComBSTR location, name;
  group->get_Location(&location);
  group->get_Name(&name);
  EXPECT_EQ(Text(location), u"/tax/item[3]/item[2]");
  EXPECT_EQ(Text(name), u"first");

  ASSERT_EQ(mgr_->Load(CComBSTR(qebo::utf8ToWide((dir / "NS.pjs").string()).c_str())), S_OK);
  Tax(u"040", u"", E_INVALIDARG);
  current.Empty();
  ASSERT_EQ(mgr_->GetCurrentVersion(CComBSTR(u"040"), &current), S_OK);
  EXPECT_EQ(Text(current), u"");
  fs::remove_all(dir);
}

TEST_F(Catalog, MissingOrBrokenFormSets) {
  Load();
  for (const char16_t* file : {u"SHOTOKU_2.xml", u"SHOTOKU_4b.xml"}) {  // missing, not well-formed
    CComPtr<CLIStyleTax> tax;
    ASSERT_EQ(mgr_->GetTaxByFileName(CComBSTR(u"020"), CComBSTR(file), &tax), S_OK);
    LONG count = 0;
    EXPECT_EQ(tax->get_Count(&count), E_FAIL) << qebo::wideToUtf8(file);
    CComPtr<CLIStyleGroup> g;
    EXPECT_EQ(tax->FindProcGroup(CComBSTR(u"RSH0010"), &g), E_FAIL);
  }
}

TEST_F(Catalog, RepealedYears) {
  Load();
  struct Case {
    const char16_t* code;
    const char16_t* version;
    LONG result;
  } cases[] = {{u"020", u"31.1", 1}, {u"020", u"3.0", 0}, {u"020", u"2.5", 1}, {u"100", u"31.0", 0}};
  for (const Case& c : cases) {
    LONG r = -1;
    ASSERT_EQ(mgr_->IsRepealProc(CComBSTR(c.code), CComBSTR(c.version), &r), S_OK);
    EXPECT_EQ(r, c.result) << qebo::wideToUtf8(c.version);
  }
  mgr_->put_StyleType(0);
  LONG r = -1;
  EXPECT_EQ(mgr_->IsRepealProc(CComBSTR(u"020"), CComBSTR(u"31.0"), &r), E_FAIL);
  EXPECT_EQ(r, 0);

  // Without the file nothing is repealed, whatever the kinds.
  const fs::path empty = qebo::test::dataRoot() / "emptyprog";
  fs::create_directories(empty / "pfj");
  setenv("QEBO_PROGRAM_DIR", empty.string().c_str(), 1);
  CComPtr<CLIStyleManager> other = Create();
  r = -1;
  EXPECT_EQ(other->IsRepealProc(CComBSTR(u"020"), CComBSTR(u"31.0"), &r), S_OK);
  EXPECT_EQ(r, 0);
}

TEST_F(Catalog, LateBoundCalls) {
  Load();
  CComQIPtr<IDispatch> disp(mgr_);
  ASSERT_TRUE(disp);
  auto id = [](IDispatch* d, const char16_t* name) {
    DISPID r = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    d->GetIDsOfNames(IID_NULL, &n, 1, 0, &r);
    return r;
  };
  EXPECT_EQ(id(disp, u"GetTaxByCode"), 7);
  EXPECT_EQ(id(disp, u"CompareVerString"), 41);
  EXPECT_EQ(id(disp, u"GetFinanceCsv"), 64);
  // Arguments go right to left.
  CComVariant args[2] = {CComVariant(u"4.0"), CComVariant(u"020")};
  DISPPARAMS dp{args, nullptr, 2, 0};
  CComVariant r;
  ASSERT_EQ(disp->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
  ASSERT_EQ(r.vt, VT_DISPATCH);
  CComVariant count;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(r.pdispVal->Invoke(id(r.pdispVal, u"Count"), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &count,
                               nullptr, nullptr),
            S_OK);
  EXPECT_EQ(count.lVal, 2);
  CComVariant cmp[2] = {CComVariant(u"4.0"), CComVariant(u"3.9")};
  DISPPARAMS cp{cmp, nullptr, 2, 0};
  r.Clear();
  ASSERT_EQ(disp->Invoke(41, IID_NULL, 0, DISPATCH_METHOD, &cp, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.lVal, -10);  // 3.9 against 4.0
  CComVariant kind(2);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS pp{&kind, &put, 1, 1};
  ASSERT_EQ(disp->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &pp, nullptr, nullptr, nullptr), S_OK);
  LONG type = 0;
  mgr_->get_StyleType(&type);
  EXPECT_EQ(type, 2);
}

TEST_F(Catalog, StyleDumpOnlyWhenSwitchedOn) {
  Load();
  const fs::path log = qebo::tempFolder();
  auto dumpSize = [&] {
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(log))
      if (e.path().filename().string().rfind("_PFJ_CLSTYLE_", 0) == 0) total += fs::file_size(e.path());
    return total;
  };
  const auto before = dumpSize();
  CComPtr<CLIStyleGroup> g;
  ASSERT_EQ(Tax(u"020", u"4.0")->FindProcGroup(CComBSTR(u"RSH0010"), &g), S_OK);
  EXPECT_EQ(dumpSize(), before);
  setenv("QEBO_CLSTYLE_OUTPUT", "", 1);
  g.Release();
  ASSERT_EQ(Tax(u"020", u"4.0")->FindProcGroup(CComBSTR(u"RSH0010"), &g), S_OK);
  unsetenv("QEBO_CLSTYLE_OUTPUT");
  for (const auto& e : fs::directory_iterator(log)) {
    if (e.path().filename().string().rfind("_PFJ_CLSTYLE_", 0) != 0) continue;
    EXPECT_EQ(fs::status(e.path()).permissions() & fs::perms::group_all, fs::perms::none);
    std::ifstream in(e.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::u16string wide = qebo::acpToWide(text);
    const size_t title = wide.find(u"OUTPUT_STYLE[FindProcGroup関数]");
    ASSERT_NE(title, std::u16string::npos);
    size_t group = wide.find(u"[CLCStyleGroup]", title), tax = wide.find(u"[CLCStyleTax]", title);
    ASSERT_NE(group, std::u16string::npos);
    ASSERT_NE(tax, std::u16string::npos);
    EXPECT_LT(group, tax);  // the group first, then its tax entry
    EXPECT_NE(wide.find(u" 手続きＩＤ（m_bstrProcId）：RSH0010\n"), std::u16string::npos);
  }
  EXPECT_GT(dumpSize(), before);
}

}  // namespace

namespace {

TEST_F(Catalog, ExportRules) {
  Load();
  CComPtr<CLIStyleExport> ex;
  ASSERT_EQ(mgr_->GetExport(CComBSTR(u"020"), CComBSTR(u"4.0"), &ex), S_OK);
  ASSERT_TRUE(ex);
  auto text = [](auto call) {
    CComBSTR b;
    EXPECT_EQ(call(&b), S_OK);
    return Text(b);
  };
  EXPECT_EQ(text([&](BSTR* o) { return ex->get_NameSpace(o); }), u"http://xml.example.invalid/new");
  EXPECT_EQ(text([&](BSTR* o) { return ex->get_XsdFileName(o); }), u"new.xsd");
  EXPECT_EQ(text([&](BSTR* o) { return ex->get_OutputVersion(o); }), u"2.0");
  EXPECT_EQ(text([&](BSTR* o) { return ex->get_ProcVersion(o); }), u"4");
  LONG n = 0;
  ex->get_ReportCnt(&n);
  EXPECT_EQ(n, 3);  // every child of the rule, not only reports
  EXPECT_EQ(text([&](BSTR* o) { return ex->GetReportByIndex(1, o); }), u"MEMO");
  EXPECT_EQ(text([&](BSTR* o) { return ex->get_ReportId(o); }), u"MEMO");
  EXPECT_EQ(text([&](BSTR* o) { return ex->GetReportOutputVersion(CComBSTR(u"ABA010"), o); }), u"2.1");
  struct Exportable {
    const char16_t* id;
    LONG result;
  } ids[] = {{u"ABA020", 1}, {u"MEMO", 0}, {u"ABA010' or '1'='1", 0}, {u"ZZZ", 0}};
  for (const Exportable& c : ids) {
    LONG r = -1;
    ASSERT_EQ(ex->IsExpotableReport(CComBSTR(c.id), &r), S_OK);
    EXPECT_EQ(r, c.result) << qebo::wideToUtf8(c.id);
  }
  BSTR none = nullptr;
  EXPECT_EQ(ex->GetReportOutputVersion(CComBSTR(u"ZZZ"), &none), E_FAIL);
  CComPtr<CLIStyleExport> held;
  ASSERT_EQ(mgr_->get_Export(&held), S_OK);
  EXPECT_EQ(held.p, ex.p);

  // The rule tried first that applies; version ranges with and without an upper bound.
  struct Range {
    const char16_t* version;
    LONG found;
    const char16_t* ns;
  } ranges[] = {{u"129", 1, u"ns-a"}, {u"130.5", 1, u"ns-b"}, {u"999", 1, u"ns-b"}, {u"99", 0, nullptr}};
  for (const Range& r : ranges) {
    LONG found = -1;
    HRESULT hr = ex->GetExport(1, CComBSTR(u"020"), CComBSTR(r.version), &found);
    EXPECT_EQ(hr, r.found ? S_OK : S_FALSE) << qebo::wideToUtf8(r.version);
    EXPECT_EQ(found, r.found);
    if (r.ns) {
      EXPECT_EQ(text([&](BSTR* o) { return ex->get_NameSpace(o); }), r.ns);
    }
  }
  LONG found = -1;
  EXPECT_EQ(ex->GetExport(1, CComBSTR(u"020"), CComBSTR(u"140"), &found),
            E_FAIL);  // a rule without its start
  // Missing files, and tax codes that are not plain codes, find nothing.
  for (const char16_t* code : {u"777", u"../pfj/x", u""}) {
    EXPECT_EQ(ex->GetExport(1, CComBSTR(code), CComBSTR(u"4.0"), &found), S_FALSE);
    EXPECT_EQ(found, 0);
  }
  EXPECT_EQ(ex->GetReportByIndex(0, &none), E_FAIL);  // no rule found by the last search
  CComPtr<CLIStyleExport> missing;
  ASSERT_EQ(mgr_->GetExport(CComBSTR(u"777"), CComBSTR(u"4.0"), &missing), S_OK);
  EXPECT_EQ(missing.p, nullptr);
}

}  // namespace

namespace {

TEST_F(Catalog, FinanceCsvRules) {
  CComPtr<CLIStyleFinanceCSV> fin, again;
  ASSERT_EQ(mgr_->GetFinanceCsv(&fin), S_OK);
  ASSERT_EQ(mgr_->GetFinanceCsv(&again), S_OK);
  EXPECT_EQ(fin.p, again.p);  // one held object

  struct Check {
    const char16_t *proc, *procVR, *report, *reportVR;
    LONG status;
  } checks[] = {
      {u"RSH0010", u"4.0", u"ABA010", u"1.10", 1},  // 1.10 is at least 1.9
      {u"RSH0010", u"4.0", u"ABA010", u"1.8", 0},   // report too old
      {u"RSH0010", u"3.9", u"ABA010", u"2.0", 0},   // procedure too old
      {u"RSH0010", u"3.9", u"ABA020", u"0.1", 2},   // listed, not displayed
      {u"RSH0010", u"4.0", u"ZZZ", u"1.0", 0},      // not listed
      {u"UNKNOWN", u"4.0", u"ABA010", u"1.0", 0},   // procedure not listed
      {u"EMPTY01", u"4.0", u"ABA010", u"1.0", 0},   // listed without entries
      {u"RSH0010' or '1'='1", u"4.0", u"ABA010", u"9.0", 0},
  };
  for (const Check& c : checks) {
    LONG status = 99;
    ASSERT_EQ(fin->CheckFinanceProc(CComBSTR(c.proc), CComBSTR(c.procVR), CComBSTR(c.report),
                                    CComBSTR(c.reportVR), &status),
              S_OK);
    EXPECT_EQ(status, c.status) << qebo::wideToUtf8(c.proc) << " " << qebo::wideToUtf8(c.report);
  }
  LONG status = 99;
  EXPECT_EQ(fin->CheckFinanceProc(CComBSTR(u"RSH0010"), CComBSTR(u"4.0"), CComBSTR(u"ABA030"),
                                  CComBSTR(u"1.0"), &status),
            E_FAIL);  // an unexpected display flag
  EXPECT_EQ(fin->CheckFinanceProc(CComBSTR(u"RSH0010"), CComBSTR(u""), CComBSTR(u"ABA010"), CComBSTR(u"1.0"),
                                  &status),
            E_INVALIDARG);
  ASSERT_EQ(fin->CheckFinanceProcNonVersionCheck(CComBSTR(u"RSH0010"), CComBSTR(u"ABA010"), &status), S_OK);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(fin->CheckFinanceProc(CComBSTR(u"NOMIN01"), CComBSTR(u"1.0"), CComBSTR(u"A"), CComBSTR(u"1.0"),
                                  &status),
            S_OK);
  EXPECT_EQ(status, -1);  // a procedure without its minimum version cannot be read

  struct Is {
    const char16_t* proc;
    LONG isProc, noDisp;
  } ids[] = {{u"RSH0010", 1, 0}, {u"HIDE01", 1, 1}, {u"EMPTY01", 0, 0}, {u"UNKNOWN", 0, 0}};
  for (const Is& c : ids) {
    LONG v = 99;
    ASSERT_EQ(fin->IsFinanceProcId(CComBSTR(c.proc), &v), S_OK);
    EXPECT_EQ(v, c.isProc) << qebo::wideToUtf8(c.proc);
    ASSERT_EQ(fin->CheckFinanceProcWithNoDispCheck(CComBSTR(c.proc), &v), S_OK);
    EXPECT_EQ(v, c.noDisp) << qebo::wideToUtf8(c.proc);
  }
  LONG v = 0;
  EXPECT_EQ(fin->IsFinanceProcId(CComBSTR(u""), &v), E_INVALIDARG);

  // Without the file every check reads as "cannot be read".
  const fs::path empty = qebo::test::dataRoot() / "nofinance";
  fs::create_directories(empty / "pfj");
  setenv("QEBO_PROGRAM_DIR", empty.string().c_str(), 1);
  CComPtr<CLIStyleFinanceCSV> none;
  ASSERT_EQ(Create()->GetFinanceCsv(&none), S_OK);
  ASSERT_EQ(none->CheckFinanceProcNonVersionCheck(CComBSTR(u"RSH0010"), CComBSTR(u"ABA010"), &status), S_OK);
  EXPECT_EQ(status, -1);
  ASSERT_EQ(none->IsFinanceProcId(CComBSTR(u"RSH0010"), &v), S_OK);
  EXPECT_EQ(v, 0);
}

}  // namespace

namespace {

TEST_F(Catalog, StatutoryRecordsCsvRules) {
  CComPtr<CLIStyleHoteichoshoCsv> csv;
  // The rule of the newest minimum version the procedure reaches.
  ASSERT_EQ(mgr_->GetHoteichoshoCsv(CComBSTR(u"TEA100"), CComBSTR(u"4.5"), &csv), S_OK);
  ASSERT_TRUE(csv);
  LONG flag = 0, v = 0;
  ASSERT_EQ(csv->GetHontenFlg(&flag), S_OK);
  EXPECT_EQ(flag, 0);  // absent
  ASSERT_EQ(csv->IsImpotableReport(CComBSTR(u"TEA110"), CComBSTR(u"1.0"), &v), S_OK);
  EXPECT_EQ(v, 1);
  CComBSTR code, year;
  csv->get_SikibetsuCode(&code);
  csv->get_Nenbuntou(&year);
  EXPECT_EQ(Text(code), u"S4");
  EXPECT_EQ(Text(year), u"R4");
  EXPECT_EQ(csv->IsImpotableReport(CComBSTR(u"TEA120"), CComBSTR(u"1.0"), &v), E_FAIL);  // no minver
  ASSERT_EQ(csv->IsImpotableReport(CComBSTR(u"TEA999"), CComBSTR(u"1.0"), &v), S_OK);
  EXPECT_EQ(v, 0);

  LONG found = 0;
  ASSERT_EQ(csv->GetHoteichoshoCsv(CComBSTR(u"TEA100"), CComBSTR(u"5.10"), &found), S_OK);
  EXPECT_EQ(found, 1);
  ASSERT_EQ(csv->GetHontenFlg(&flag), S_OK);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(csv->IsImpotableReport(CComBSTR(u"TEA110"), CComBSTR(u"1.9"), &v), S_OK);
  EXPECT_EQ(v, 0);  // the report is too old for this rule
  ASSERT_EQ(csv->IsImpotableReport(CComBSTR(u"TEA110"), CComBSTR(u"2.0"), &v), S_OK);
  EXPECT_EQ(v, 1);
  csv->get_Jogen(&v);
  EXPECT_EQ(v, 30);

  ASSERT_EQ(csv->GetHoteichoshoCsv(CComBSTR(u"TEA100"), CComBSTR(u"3.9"), &found), S_OK);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(csv->GetHontenFlg(&flag), E_FAIL);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(csv->GetHoteichoshoCsv(CComBSTR(u"UNKNOWN"), CComBSTR(u"1.0"), &found), S_FALSE);
  EXPECT_EQ(csv->GetHoteichoshoCsv(CComBSTR(u"BAD01"), CComBSTR(u"1.0"), &found), E_FAIL);
  CComPtr<CLIStyleHoteichoshoCsv> none;
  ASSERT_EQ(mgr_->GetHoteichoshoCsv(CComBSTR(u"TEA100"), CComBSTR(u"3.0"), &none), S_OK);
  EXPECT_EQ(none.p, nullptr);

  // Without the file the lookup is refused.
  const fs::path empty = qebo::test::dataRoot() / "nohoteichosho";
  fs::create_directories(empty / "pfj");
  setenv("QEBO_PROGRAM_DIR", empty.string().c_str(), 1);
  EXPECT_EQ(Create()->GetHoteichoshoCsv(CComBSTR(u"TEA100"), CComBSTR(u"4.5"), &none), E_ACCESSDENIED);
}

}  // namespace

namespace {

TEST_F(Catalog, BrowseOnlyProcedures) {
  VARIANT omitted;
  VariantInit(&omitted);
  omitted.vt = VT_ERROR;
  omitted.scode = DISP_E_PARAMNOTFOUND;
  struct Case {
    const char16_t* id;
    LONG result;
  } cases[] = {{u"RSH0090", 1}, {u"RSH0091", 1}, {u"rsh0090", 0}, {u"RSH0010", 0}, {u"x' or '1'='1", 0}};
  for (const Case& c : cases) {
    LONG r = -1;
    ASSERT_EQ(mgr_->IsBrowseOnlyProc(CComBSTR(c.id), omitted, &r), S_OK);
    EXPECT_EQ(r, c.result) << qebo::wideToUtf8(c.id);
  }
  LONG r = 7;
  EXPECT_EQ(mgr_->IsBrowseOnlyProc(CComBSTR(u""), omitted, &r), E_INVALIDARG);
  EXPECT_EQ(r, 7);

  CComPtr<CLIStyleBrowseOnlyProcInfo> info;
  ASSERT_EQ(CoCreateInstance(CLSID_CLCStyleBrowseOnlyProcInfo, nullptr, CLSCTX_ALL,
                             IID_CLIStyleBrowseOnlyProcInfo, reinterpret_cast<void**>(&info)),
            S_OK);
  LONG count = -1;
  info->get_ProcCount(&count);
  EXPECT_EQ(count, 0);  // nothing read yet
  ASSERT_EQ(info->IsBrowseOnlyProc(CComBSTR(u"RSH0091"), omitted, &r), S_OK);
  info->get_ProcCount(&count);
  EXPECT_EQ(count, 3);  // duplicates count

  const fs::path empty = qebo::test::dataRoot() / "nobrowse";
  fs::create_directories(empty / "pfj");
  setenv("QEBO_PROGRAM_DIR", empty.string().c_str(), 1);
  CComPtr<CLIStyleManager> other = Create();
  for (int k = 0; k < 2; ++k) {
    r = 7;
    EXPECT_EQ(other->IsBrowseOnlyProc(CComBSTR(u"RSH0090"), omitted, &r), E_FAIL);
    EXPECT_EQ(r, 7);
  }
}

}  // namespace

namespace {

TEST_F(Catalog, PrePrintInformation) {
  CComPtr<CLIStylePrePrint> pp;
  // Absent version and foreign flag read as "1.0" and "0".
  ASSERT_EQ(mgr_->GetPrePrintInfo(CComBSTR(u"PP01"), CComBSTR(u"1.0"), CComBSTR(u"0"), &pp), S_OK);
  ASSERT_TRUE(pp);
  CComBSTR b;
  pp->get_ReportId(&b);
  EXPECT_EQ(Text(b), u"ABA010");
  b.Empty();
  pp->get_NumVR(&b);
  EXPECT_EQ(Text(b), u"N1");
  pp.Release();
  ASSERT_EQ(mgr_->GetPrePrintInfo(CComBSTR(u"PP01"), CComBSTR(u"2.0"), CComBSTR(u"1"), &pp), S_OK);
  b.Empty();
  pp->get_ProcId(&b);
  EXPECT_EQ(Text(b), u"RSH0011");
  // No match: no object, and the held one keeps the last entry found.
  CComPtr<CLIStylePrePrint> none;
  ASSERT_EQ(mgr_->GetPrePrintInfo(CComBSTR(u"PP01"), CComBSTR(u"2.0"), CComBSTR(u"0"), &none), S_OK);
  EXPECT_EQ(none.p, nullptr);
  LONG states = 0;
  ASSERT_EQ(pp->LoadPrePrintInfo(CComBSTR(u"pp01"), CComBSTR(u"1.0"), CComBSTR(u"0"), &states), S_OK);
  EXPECT_EQ(states, -1);
  b.Empty();
  pp->get_TaxCode(&b);
  EXPECT_EQ(Text(b), u"021");
  EXPECT_EQ(mgr_->GetPrePrintInfo(CComBSTR(u"PP01"), CComBSTR(u""), CComBSTR(u"0"), &none), E_INVALIDARG);
}

}  // namespace

namespace {

std::u16string Str(CLIStyleProcedure* p, HRESULT (STDMETHODCALLTYPE CLIStyleProcedure::*get)(BSTR*)) {
  CComBSTR b;
  EXPECT_EQ((p->*get)(&b), S_OK);
  return Text(b);
}
LONG Num(CLIStyleProcedure* p, HRESULT (STDMETHODCALLTYPE CLIStyleProcedure::*get)(LONG*)) {
  LONG v = -99;
  EXPECT_EQ((p->*get)(&v), S_OK);
  return v;
}

}  // namespace

TEST_F(Catalog, ProcedureLookupsOfATax) {
  Load();
  CComPtr<CLIStyleTax> tax = Tax(u"020", u"4.0");
  ASSERT_TRUE(tax);
  CComPtr<CLIStyleProcedure> p;
  // The version asked for plays no part.
  ASSERT_EQ(tax->GetProcedure(CComBSTR(u"RSH0010"), CComBSTR(u"9.9"), &p), S_OK);
  using P = CLIStyleProcedure;
  EXPECT_EQ(Str(p, &P::get_Id), u"PROC");
  EXPECT_EQ(Str(p, &P::get_Name), u"所得税申告");
  EXPECT_EQ(Str(p, &P::get_ProcName), u"所得税申告");
  EXPECT_EQ(Str(p, &P::get_ProcId), u"RSH0010");
  EXPECT_EQ(Str(p, &P::get_ProcType), u"01");
  EXPECT_EQ(Str(p, &P::get_NameSpace), u"http://example.invalid/rsh");
  EXPECT_EQ(Str(p, &P::get_Href), u"RSH0010.xml");
  EXPECT_EQ(Str(p, &P::get_TaxCode), u"020");
  EXPECT_EQ(Str(p, &P::get_XsdFileName), u"RSH0010.xsd");
  EXPECT_EQ(Str(p, &P::get_Version), u"4.0");
  EXPECT_EQ(Str(p, &P::get_Verify), u"RSH0010.js");
  EXPECT_EQ(Str(p, &P::get_ProcPattern), u"P1");
  EXPECT_EQ(Str(p, &P::get_OyaSend), u"1");
  EXPECT_EQ(Num(p, &P::get_Order), 2);
  EXPECT_EQ(Num(p, &P::get_Multi), 1);
  EXPECT_EQ(Num(p, &P::get_SubmitType), 2);
  EXPECT_EQ(Num(p, &P::get_MultiUser), 3);
  EXPECT_EQ(Num(p, &P::get_NoSign), 1);
  // The location names the item again.
  CComPtr<CLIStyleGroup> g;
  ASSERT_EQ(tax->GetItemByLocation(CComBSTR(Str(p, &P::GetLocation).c_str()), &g), S_OK);
  CComBSTR procId;
  g->get_ProcId(&procId);
  EXPECT_EQ(Text(procId), u"RSH0010");
  CComPtr<CLIStyleReport> none;
  EXPECT_EQ(p->GetReport(CComBSTR(u"ABA010"), nullptr, &none), S_OK);
  EXPECT_EQ(none.p, nullptr);

  // Two items share an id: the first in document order (the one below a report), whatever the
  // version; absent numbers read as 0 and only "true" means no signature.
  p.Release();
  ASSERT_EQ(tax->GetProcedure(CComBSTR(u"RSH0020"), CComBSTR(u"4.0"), &p), S_OK);
  EXPECT_EQ(Str(p, &P::get_Version), u"3.0");
  EXPECT_EQ(Num(p, &P::get_MultiUser), 0);
  EXPECT_EQ(Num(p, &P::get_Order), 0);
  EXPECT_EQ(Num(p, &P::get_NoSign), 0);
  // Below a base only the items under it count.
  p.Release();
  EXPECT_EQ(tax->_InternalGetProcedure(CComBSTR(u"/tax/item[1]"), CComBSTR(u"RSH0020"), nullptr, &p),
            E_INVALIDARG);
  ASSERT_EQ(tax->_InternalGetProcedure(CComBSTR(u"/tax/item[1]"), CComBSTR(u"RSH0010"), nullptr, &p), S_OK);
  EXPECT_EQ(Str(p, &P::GetLocation), u"/tax/item[1]/descendant::item[(@id='PROC') and (@procId='RSH0010')]");

  // By location: empty means the whole file; a report item fills the entry all the same.
  p.Release();
  ASSERT_EQ(tax->GetProcedureByLocation(CComBSTR(u"RSH0010"), nullptr, CComBSTR(u""), &p), S_OK);
  EXPECT_EQ(Str(p, &P::get_Href), u"RSH0010.xml");
  p.Release();
  ASSERT_EQ(
      tax->GetProcedureByLocation(CComBSTR(u"ANY"), nullptr, CComBSTR(u"/tax/item[1]/item[1]/item[1]"), &p),
      S_OK);
  EXPECT_EQ(Str(p, &P::get_Id), u"REPORT");
  EXPECT_EQ(Str(p, &P::get_ProcId), u"ANY");
  EXPECT_EQ(Str(p, &P::GetLocation), u"/tax/item[1]/item[1]/item[1]");

  // Unknown ids and locations, ids that would break out of the query, missing out pointers.
  for (const char16_t* id : {u"NOPE", u"", u"x' or '1'='1", u"RSH0010']|//item[@id='PROC"}) {
    CComPtr<CLIStyleProcedure> q;
    EXPECT_EQ(tax->GetProcedure(CComBSTR(id), nullptr, &q), E_INVALIDARG) << qebo::wideToUtf8(id);
    EXPECT_EQ(q.p, nullptr);
  }
  CComPtr<CLIStyleProcedure> q;
  EXPECT_EQ(tax->GetProcedureByLocation(CComBSTR(u"RSH0010"), nullptr, CComBSTR(u"/tax/item[9]"), &q),
            E_INVALIDARG);
  EXPECT_EQ(tax->GetProcedure(CComBSTR(u"RSH0010"), nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(tax->GetProcedureByLocation(CComBSTR(u"RSH0010"), nullptr, CComBSTR(u"/tax"), nullptr),
            E_INVALIDARG);

  // A form-set file that cannot be read.
  CComPtr<CLIStyleTax> broken;
  ASSERT_EQ(mgr_->GetTaxByFileName(CComBSTR(u"020"), CComBSTR(u"SHOTOKU_2.xml"), &broken), S_OK);
  EXPECT_EQ(broken->GetProcedure(CComBSTR(u"RSH0010"), nullptr, &q), E_FAIL);
  EXPECT_EQ(broken->GetProcedureByLocation(CComBSTR(u"RSH0010"), nullptr, CComBSTR(u"/tax/item[1]"), &q),
            E_FAIL);
}

TEST_F(Catalog, FreshProcedureEntry) {
  CComPtr<CLIStyleProcedure> p;
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"pfj.CLCStyleProcedure", &clsid), S_OK);
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLIStyleProcedure, reinterpret_cast<void**>(&p)),
            S_OK);
  using P = CLIStyleProcedure;
  EXPECT_EQ(Num(p, &P::get_MultiUser), 1);
  EXPECT_EQ(Num(p, &P::get_Order), -1);
  EXPECT_EQ(p->Load(CComBSTR(u"whatever.xml")), S_OK);
  EXPECT_EQ(Num(p, &P::get_MultiUser), 1);
  CComPtr<CLIStyleReport> r;
  EXPECT_EQ(p->GetReport(nullptr, nullptr, &r), E_INVALIDARG);  // no tax entry
  EXPECT_EQ(p->get_Name(nullptr), E_INVALIDARG);
  EXPECT_EQ(p->get_NoSign(nullptr), E_INVALIDARG);

  // Late-bound: put and get through dispatch ids.
  CComPtr<IDispatch> d;
  ASSERT_EQ(p->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  OLECHAR* name = const_cast<OLECHAR*>(u"OyaSend");
  DISPID id = 0;
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 23);
  CComVariant v(u"1");
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS pp{&v, &put, 1, 1};
  ASSERT_EQ(d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &pp, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Str(p, &P::get_OyaSend), u"1");
  CComVariant multiUser;
  DISPPARAMS none{};
  ASSERT_EQ(d->Invoke(17, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &multiUser, nullptr, nullptr), S_OK);
  EXPECT_EQ(multiUser.vt, VT_I4);
  EXPECT_EQ(multiUser.lVal, 1);
}

namespace {

std::u16string Str(CLIStyleReport* r, HRESULT (STDMETHODCALLTYPE CLIStyleReport::*get)(BSTR*)) {
  CComBSTR b;
  EXPECT_EQ((r->*get)(&b), S_OK);
  return Text(b);
}
LONG Num(CLIStyleReport* r, HRESULT (STDMETHODCALLTYPE CLIStyleReport::*get)(LONG*)) {
  LONG v = -99;
  EXPECT_EQ((r->*get)(&v), S_OK);
  return v;
}

}  // namespace

TEST_F(Catalog, ReportLookupsOfATax) {
  Load();
  CComPtr<CLIStyleTax> tax = Tax(u"020", u"4.0");
  ASSERT_TRUE(tax);
  using R = CLIStyleReport;
  CComPtr<CLIStyleReport> r;
  ASSERT_EQ(tax->GetReport(CComBSTR(u"ABA010"), CComBSTR(u"9.9"), &r), S_OK);
  EXPECT_EQ(Str(r, &R::GetLocation), u"/tax/descendant::item[(@id='REPORT') and (@reportId='ABA010')]");
  EXPECT_EQ(Str(r, &R::get_Id), u"REPORT");
  EXPECT_EQ(Str(r, &R::get_Name), u"第一表");
  EXPECT_EQ(Str(r, &R::get_ReportId), u"ABA010");
  EXPECT_EQ(Str(r, &R::get_ReportName), u"申告書第一表");
  EXPECT_EQ(Str(r, &R::get_ExclusionId), u"X1");
  EXPECT_EQ(Str(r, &R::get_Version), u"1.0");  // the item's, not the one asked for
  EXPECT_EQ(Str(r, &R::get_XftFileName), u"ABA010.xft");
  EXPECT_EQ(Str(r, &R::get_NameSpace), u"urn:aba010");
  EXPECT_EQ(Str(r, &R::get_HelpFile), u"aba010.htm");
  EXPECT_EQ(Str(r, &R::get_Verify), u"aba010.js");
  EXPECT_EQ(Str(r, &R::get_LimitedPage), u"1-2");
  EXPECT_EQ(Str(r, &R::get_LeafId), u"ABA011");
  EXPECT_EQ(Str(r, &R::get_LeafXftFileName), u"ABA011.xft");
  EXPECT_EQ(Str(r, &R::get_Xsd), u"ABA010.xsd");
  EXPECT_EQ(Str(r, &R::get_SubstituteXpath), u"//dairi");
  EXPECT_EQ(Str(r, &R::get_ClientXpath), u"//irai");
  EXPECT_EQ(Str(r, &R::get_ViewOnly), u"0");  // never read from the item
  EXPECT_EQ(Num(r, &R::get_Order), 0);        // absent
  EXPECT_EQ(Num(r, &R::get_ReportKind_Node), 1);
  EXPECT_EQ(Num(r, &R::get_ReportKind_View), 2);
  EXPECT_EQ(Num(r, &R::get_ReportKind_Manage), 0);
  EXPECT_EQ(Num(r, &R::get_Occurs), 1);
  EXPECT_EQ(Num(r, &R::get_Required), 1);
  EXPECT_EQ(Num(r, &R::get_SideCount), 2);
  EXPECT_EQ(Num(r, &R::get_LeafType), 3);
  EXPECT_EQ(Num(r, &R::get_LeafOccurs), 0);
  EXPECT_EQ(Num(r, &R::get_CanDelete), 0);  // "false"
  EXPECT_EQ(Num(r, &R::get_CsvSubmit), 0);  // only "1" counts
  EXPECT_EQ(Num(r, &R::get_Count), 0);

  // The second item of the id: no version, no canDelete, "TRUE" is not "true", a leaf child
  // under another name.
  struct Pick {
    const char* what;
    std::function<HRESULT(CLIStyleReport**)> call;
  } seconds[] = {
      {"index 2",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocationWithIndex(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), 2, o);
       }},
      {"below the second group",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocation(CComBSTR(u"ABA010"), CComBSTR(u"1.0"), CComBSTR(u"/tax/item[2]"), o);
       }},
      {"kind 02",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocationKind(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), CComBSTR(u"02"),
                                             o);
       }},
  };
  for (const Pick& p : seconds) {
    CComPtr<CLIStyleReport> s;
    ASSERT_EQ(p.call(&s), S_OK) << p.what;
    EXPECT_EQ(Str(s, &R::get_Name), u"第一表（別）") << p.what;
    EXPECT_EQ(Str(s, &R::get_Version), u"") << p.what;
    EXPECT_EQ(Num(s, &R::get_CanDelete), 1) << p.what;
    EXPECT_EQ(Num(s, &R::get_Required), 0) << p.what;
    EXPECT_EQ(Num(s, &R::get_CsvSubmit), 1) << p.what;
    EXPECT_EQ(Num(s, &R::get_LeafType), 7) << p.what;
    EXPECT_EQ(Num(s, &R::get_LeafOccurs), 4) << p.what;
  }
  CComPtr<CLIStyleReport> first;
  ASSERT_EQ(tax->GetReportByLocationWithIndex(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), 1, &first),
            S_OK);
  EXPECT_EQ(Str(first, &R::get_Name), u"第一表");
  EXPECT_EQ(Str(first, &R::GetLocation),
            u"/tax/descendant::item[(@id='REPORT') and (@reportId='ABA010')][1]");
  // A report without children has no continuation sheet.
  CComPtr<CLIStyleReport> plain;
  ASSERT_EQ(tax->GetReport(CComBSTR(u"ABA020"), nullptr, &plain), S_OK);
  EXPECT_EQ(Num(plain, &R::get_LeafType), 0);
  EXPECT_EQ(Num(plain, &R::get_LeafOccurs), 0);
  EXPECT_EQ(Str(plain, &R::get_LeafId), u"");
  EXPECT_EQ(Num(plain, &R::get_Required), 0);

  // Failures: unknown ids, kinds compared as text, positions out of range, ids that would
  // change the query, missing out pointers, an unreadable form-set file.
  struct Fail {
    const char* what;
    std::function<HRESULT(CLIStyleReport**)> call;
    HRESULT expect;
  } fails[] = {
      {"unknown", [&](CLIStyleReport** o) { return tax->GetReport(CComBSTR(u"ZZZ999"), nullptr, o); },
       E_INVALIDARG},
      {"quote",
       [&](CLIStyleReport** o) { return tax->GetReport(CComBSTR(u"x' or @id='REPORT"), nullptr, o); },
       E_INVALIDARG},
      {"kind 2",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocationKind(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), CComBSTR(u"2"),
                                             o);
       },
       E_INVALIDARG},
      {"index 0",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocationWithIndex(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), 0, o);
       },
       E_INVALIDARG},
      {"index 3",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocationWithIndex(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), 3, o);
       },
       E_INVALIDARG},
      {"outside the base",
       [&](CLIStyleReport** o) {
         return tax->GetReportByLocation(CComBSTR(u"ABA020"), nullptr, CComBSTR(u"/tax/item[2]"), o);
       },
       E_INVALIDARG},
  };
  for (const Fail& f : fails) {
    CComPtr<CLIStyleReport> o;
    EXPECT_EQ(f.call(&o), f.expect) << f.what;
    EXPECT_EQ(o.p, nullptr) << f.what;
  }
  EXPECT_EQ(tax->GetReport(CComBSTR(u"ABA010"), nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(tax->_InternalGetReport(CComBSTR(u"/tax"), CComBSTR(u"ABA010"), nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(
      tax->GetReportByLocationKind(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), CComBSTR(u"1"), nullptr),
      E_INVALIDARG);
  EXPECT_EQ(tax->GetReportByLocationWithIndex(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), 1, nullptr),
            E_INVALIDARG);
  CComPtr<CLIStyleTax> broken;
  ASSERT_EQ(mgr_->GetTaxByFileName(CComBSTR(u"020"), CComBSTR(u"SHOTOKU_2.xml"), &broken), S_OK);
  CComPtr<CLIStyleReport> o;
  EXPECT_EQ(broken->GetReport(CComBSTR(u"ABA010"), nullptr, &o), E_FAIL);
  EXPECT_EQ(
      broken->GetReportByLocationKind(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), CComBSTR(u"1"), &o),
      E_FAIL);
  EXPECT_EQ(broken->GetReportByLocationWithIndex(CComBSTR(u"ABA010"), nullptr, CComBSTR(u"/tax"), 1, &o),
            E_FAIL);
}

TEST_F(Catalog, FreshReportEntry) {
  CComPtr<CLIStyleReport> r;
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"pfj.CLCStyleReport", &clsid), S_OK);
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLIStyleReport, reinterpret_cast<void**>(&r)),
            S_OK);
  using R = CLIStyleReport;
  EXPECT_EQ(Num(r, &R::get_Order), -1);
  EXPECT_EQ(Num(r, &R::get_Required), 1);
  EXPECT_EQ(Num(r, &R::get_CanDelete), 1);
  EXPECT_EQ(Str(r, &R::get_ViewOnly), u"0");
  EXPECT_EQ(Num(r, &R::get_Occurs), 0);
  r->put_ReportType(5);
  EXPECT_EQ(Num(r, &R::get_ReportType), 0);
  r->put_Required(7);
  EXPECT_EQ(Num(r, &R::get_Required), 1);
  EXPECT_EQ(r->get_Name(nullptr), E_INVALIDARG);
  // Outside list mode the index readers leave the caller's value alone.
  CComBSTR mine(u"mine");
  EXPECT_EQ(r->GetReportIdByIndex(0, &mine), S_OK);
  EXPECT_EQ(Text(mine), u"mine");
  // Loading: a missing file and a broken one.
  const std::u16string pfj = qebo::utf8ToWide((ProgFolder() / "pfj").string()) + u"/";
  EXPECT_EQ(r->Load(CComBSTR((pfj + u"nothing.xml").c_str())), E_INVALIDARG);
  EXPECT_EQ(r->Load(CComBSTR((pfj + u"SHOTOKU_4b.xml").c_str())), E_FAIL);
  EXPECT_EQ(r->GetReportIdByIndex(0, &mine), S_OK);  // still not in list mode
  EXPECT_EQ(Text(mine), u"mine");

  // Late-bound.
  CComPtr<IDispatch> d;
  ASSERT_EQ(r->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  OLECHAR* name = const_cast<OLECHAR*>(u"CanDelete");
  DISPID id = 0;
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  CComVariant v;
  DISPPARAMS none{};
  ASSERT_EQ(d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 1);
}

TEST_F(Catalog, AttachmentsList) {
  CComPtr<CLIStyleReport> r;
  CComVariant reserved;
  EXPECT_EQ(mgr_->GetAttachments(reserved, &r), E_FAIL);  // nothing loaded: no list beside it
  Load();
  EXPECT_EQ(mgr_->GetAttachments(reserved, nullptr), E_POINTER);
  ASSERT_EQ(mgr_->GetAttachments(reserved, &r), S_OK);
  CComPtr<CLIStyleReport> other;
  ASSERT_EQ(mgr_->GetAttachments(reserved, &other), S_OK);
  EXPECT_NE(r.p, other.p);
  using R = CLIStyleReport;
  EXPECT_EQ(Num(r, &R::get_Count), 4);

  // The entry whose version has the same whole number; else the id's last entry.
  struct Case {
    const char16_t* version;
    const char16_t* name;
  } cases[] = {
      {u"2.5", u"添付二"}, {u"2", u"添付二"}, {u"1.9", u"添付一"}, {u"3.0", u"添付三"}, {u"", u"添付三"}};
  r->put_ReportId(CComBSTR(u"A"));
  for (const Case& c : cases) {
    r->put_Version(CComBSTR(c.version));
    EXPECT_EQ(Str(r, &R::get_Name), c.name) << qebo::wideToUtf8(c.version);
  }
  r->put_Version(CComBSTR(u"2.0"));
  EXPECT_EQ(Num(r, &R::get_Order), 4);
  EXPECT_EQ(Num(r, &R::get_ReportKind_Node), 2);
  EXPECT_EQ(Num(r, &R::get_ReportKind_View), 0);
  EXPECT_EQ(Num(r, &R::get_SideCount), 2);
  EXPECT_EQ(Num(r, &R::get_Occurs), 5);
  EXPECT_EQ(Str(r, &R::get_NameSpace), u"urn:a2");
  EXPECT_EQ(Str(r, &R::get_HelpFile), u"a2.htm");
  EXPECT_EQ(Str(r, &R::get_Xsd), u"A2.xsd");
  EXPECT_EQ(Str(r, &R::get_SubstituteXpath), u"//dairi");
  EXPECT_EQ(Str(r, &R::get_ClientXpath), u"//irai");
  EXPECT_EQ(Str(r, &R::get_ViewOnly), u"1");
  EXPECT_EQ(Str(r, &R::get_Xsl), u"A2.xsl");
  EXPECT_EQ(Num(r, &R::get_CsvSubmit), 0);  // "true" is not "1"
  EXPECT_EQ(Num(r, &R::get_LeafType), 2);
  EXPECT_EQ(Str(r, &R::get_LeafId), u"A2L");
  EXPECT_EQ(Str(r, &R::get_LeafXftFileName), u"A2L.xft");
  EXPECT_EQ(Num(r, &R::get_LeafOccurs), 9);
  // The form template is read once, while none is stored.
  EXPECT_EQ(Str(r, &R::get_XftFileName), u"A2.xft");
  r->put_Version(CComBSTR(u"1.0"));
  EXPECT_EQ(Str(r, &R::get_XftFileName), u"A2.xft");
  EXPECT_EQ(Num(r, &R::get_CsvSubmit), 1);
  // An entry without a continuation sheet, an id the list does not hold.
  LONG n = -1;
  EXPECT_EQ(r->get_LeafType(&n), E_FAIL);
  r->put_ReportId(CComBSTR(u"C"));
  CComBSTR b;
  EXPECT_EQ(r->get_Name(&b), E_FAIL);
  EXPECT_EQ(r->get_Order(&n), E_FAIL);
  EXPECT_EQ(r->get_CsvSubmit(&n), E_FAIL);
  r->put_ReportId(CComBSTR(u"A' or @id='B"));
  EXPECT_EQ(r->get_Name(&b), E_FAIL);
  EXPECT_EQ(r->get_Name(nullptr), E_INVALIDARG);

  // By position.
  struct Index {
    LONG index;
    HRESULT (STDMETHODCALLTYPE CLIStyleReport::*get)(LONG, BSTR*);
    HRESULT expect;
    const char16_t* text;
  } indexes[] = {{0, &R::GetReportIdByIndex, S_OK, u"A"},   {3, &R::GetReportIdByIndex, S_OK, u"B"},
                 {2, &R::GetVersionByIndex, S_OK, u"2.1"},  {3, &R::GetOrderByIndex, S_OK, u"01"},
                 {4, &R::GetReportIdByIndex, S_FALSE, u""}, {-1, &R::GetVersionByIndex, S_FALSE, u""}};
  for (const Index& i : indexes) {
    CComBSTR out;
    EXPECT_EQ((r.p->*i.get)(i.index, &out), i.expect) << i.index;
    EXPECT_EQ(Text(out), i.text) << i.index;
  }
  EXPECT_EQ(r->GetOrderByIndex(0, nullptr), E_INVALIDARG);
}

TEST_F(Catalog, GroupLookups) {
  Load();
  struct Case {
    const char* what;
    std::function<HRESULT(CLIStyleGroup**)> call;
    HRESULT expect;
    const char16_t* version;  // of the group found
  } cases[] = {
      {"by id 4.0",
       [&](CLIStyleGroup** g) { return mgr_->GetGroupByProcID(CComBSTR(u"RSH0010"), CComBSTR(u"4.0"), g); },
       S_OK, u"4.0"},
      {"by id 3.1",
       [&](CLIStyleGroup** g) { return mgr_->GetGroupByProcID(CComBSTR(u"RSH0010"), CComBSTR(u"3.1"), g); },
       S_OK, u"3.0"},
      // 020 has no 1.x entry and is skipped; the next tax's file is missing.
      {"by id 1.0",
       [&](CLIStyleGroup** g) { return mgr_->GetGroupByProcID(CComBSTR(u"RSH0010"), CComBSTR(u"1.0"), g); },
       E_INVALIDARG, nullptr},
      {"by id unknown",
       [&](CLIStyleGroup** g) { return mgr_->GetGroupByProcID(CComBSTR(u"NOPE"), CComBSTR(u"4.0"), g); },
       E_INVALIDARG, nullptr},
      {"exact 3.0",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByProcIDVR(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"3.0"), g);
       },
       S_OK, u"3.0"},
      {"exact 3.00",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByProcIDVR(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"3.00"), g);
       },
       E_FAIL, nullptr},
      {"exact, quote in version",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByProcIDVR(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"x' or '1'='1"),
                                         g);
       },
       E_FAIL, nullptr},
      {"exact, empty",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByProcIDVR(CComBSTR(u"020"), CComBSTR(u""), CComBSTR(u"3.0"), g);
       },
       E_INVALIDARG, nullptr},
      // The newest entry (4.2) has a broken file: it is chosen and fails.
      {"last",
       [&](CLIStyleGroup** g) { return mgr_->GetGroupByLastVR(CComBSTR(u"020"), CComBSTR(u"RSH0010"), g); },
       E_FAIL, nullptr},
      {"last, unknown tax",
       [&](CLIStyleGroup** g) { return mgr_->GetGroupByLastVR(CComBSTR(u"777"), CComBSTR(u"RSH0010"), g); },
       E_FAIL, nullptr},
      {"file 4.2",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByFileName(CComBSTR(u"SHOTOKU_4.xml"), CComBSTR(u"020"), CComBSTR(u"RSH0010"),
                                         CComBSTR(u"4.2"), g);
       },
       S_OK, u"4.0"},
      {"file 5.0",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByFileName(CComBSTR(u"SHOTOKU_4.xml"), CComBSTR(u"020"), CComBSTR(u"RSH0010"),
                                         CComBSTR(u"5.0"), g);
       },
       E_INVALIDARG, nullptr},
      {"file unknown",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByFileName(CComBSTR(u"SHOTOKU_9.xml"), CComBSTR(u"020"), CComBSTR(u"RSH0010"),
                                         CComBSTR(u"4.0"), g);
       },
       E_INVALIDARG, nullptr},
      {"tax code 3.5",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByTaxCode(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"3.5"), g);
       },
       S_OK, u"3.0"},
      {"tax code 4.0",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByTaxCode(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"4.0"), g);
       },
       S_OK, u"4.0"},
      {"tax code 5.0",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByTaxCode(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"5.0"), g);
       },
       E_FAIL, nullptr},
      {"tax code unknown",
       [&](CLIStyleGroup** g) {
         return mgr_->GetGroupByTaxCode(CComBSTR(u"777"), CComBSTR(u"RSH0010"), CComBSTR(u"4.0"), g);
       },
       E_INVALIDARG, nullptr},
  };
  for (const Case& c : cases) {
    CComPtr<CLIStyleGroup> g;
    EXPECT_EQ(c.call(&g), c.expect) << c.what;
    if (!c.version) {
      EXPECT_EQ(g.p, nullptr) << c.what;
      continue;
    }
    ASSERT_TRUE(g) << c.what;
    CComBSTR v, procId;
    g->get_Version(&v);
    g->get_ProcId(&procId);
    EXPECT_EQ(Text(v), c.version) << c.what;
    EXPECT_EQ(Text(procId), u"RSH0010") << c.what;
  }
  EXPECT_EQ(mgr_->GetGroupByProcID(CComBSTR(u"RSH0010"), CComBSTR(u"4.0"), nullptr), E_INVALIDARG);
  EXPECT_EQ(mgr_->GetGroupByProcIDVR(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"3.0"), nullptr),
            E_POINTER);
  EXPECT_EQ(mgr_->GetGroupByLastVR(CComBSTR(u"020"), CComBSTR(u"RSH0010"), nullptr), E_POINTER);
  EXPECT_EQ(mgr_->GetGroupByFileName(CComBSTR(u"SHOTOKU_4.xml"), CComBSTR(u"020"), CComBSTR(u"RSH0010"),
                                     CComBSTR(u"4.0"), nullptr),
            E_POINTER);
  EXPECT_EQ(mgr_->GetGroupByTaxCode(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"4.0"), nullptr),
            E_POINTER);
}

TEST_F(Catalog, LatestGroupOfAProcedureVersion) {
  Load();
  struct Case {
    const char16_t* file;
    const char16_t* procVer;
    HRESULT expect;
    const char16_t* version;  // of the group found
    const char16_t* usedFile;
  } cases[] = {
      {u"SHOTOKU_4.xml", u"4.0", S_OK, u"4.0", u"untouched"},       // the file's own group
      {u"SHOTOKU_4.xml", u"3.0", S_OK, u"3.0", u"SHOTOKU_3.xml"},   // an older file (2.0's is missing)
      {u"SHOTOKU_4b.xml", u"3.5", S_OK, u"3.0", u"SHOTOKU_3.xml"},  // the file itself cannot be read
      {u"SHOTOKU_4b.xml", u"4.0", E_FAIL, nullptr, u"untouched"},   // only older files are searched
      {u"SHOTOKU_4.xml", u"2.0", E_FAIL, nullptr, u"untouched"},
      {u"SHOTOKU_9.xml", u"4.0", E_INVALIDARG, nullptr, u"untouched"},
      {u"x' or '1'='1", u"4.0", E_INVALIDARG, nullptr, u"untouched"},
  };
  for (const Case& c : cases) {
    CComPtr<CLIStyleGroup> g;
    CComBSTR keep(u"untouched");
    BSTR used = keep;  // an out value: the callee writes a new text without freeing this one
    EXPECT_EQ(mgr_->GetLatestGroupByProcVer(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(c.procVer),
                                            CComBSTR(c.file), &used, &g),
              c.expect)
        << qebo::wideToUtf8(c.file) << " " << qebo::wideToUtf8(c.procVer);
    EXPECT_EQ(Text(used), c.usedFile) << qebo::wideToUtf8(c.file);
    if (used != keep.m_str) SysFreeString(used);
    if (!c.version) {
      EXPECT_EQ(g.p, nullptr);
      continue;
    }
    ASSERT_TRUE(g);
    CComBSTR v;
    g->get_Version(&v);
    EXPECT_EQ(Text(v), c.version) << qebo::wideToUtf8(c.file) << " " << qebo::wideToUtf8(c.procVer);
  }
  CComPtr<CLIStyleGroup> g;
  EXPECT_EQ(mgr_->GetLatestGroupByProcVer(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"4.0"),
                                          CComBSTR(u"SHOTOKU_4.xml"), nullptr, &g),
            E_INVALIDARG);
}

TEST_F(Catalog, NewestVersionByNumberUse) {
  Load();
  struct Case {
    const char16_t* procId;
    const char16_t* procVer;
    LONG needNumber;
    const char16_t* expect;
  } cases[] = {
      {u"RSH0010", u"3.0", 1, u"4.0"},  // 4.0's list sets the number flag (4.2's form set is broken)
      {u"RSH0010", u"3.0", 0, u"3.0"},  // 3.0's does not
      {u"RSH0010", u"4.1", 0, u""},     // nothing older than the procedure's own version
      {u"RSH0020", u"4.0", 0, u""},     // its report-list file cannot be read: the search ends
      {u"NOPE", u"1.0", 1, u""},
  };
  for (const Case& c : cases) {
    CComBSTR v;
    ASSERT_EQ(
        mgr_->GetNewestVersion(CComBSTR(u"020"), CComBSTR(c.procId), CComBSTR(c.procVer), c.needNumber, &v),
        S_OK);
    EXPECT_EQ(Text(v), c.expect) << qebo::wideToUtf8(c.procId) << " " << qebo::wideToUtf8(c.procVer) << " "
                                 << c.needNumber;
  }
  CComBSTR v;
  EXPECT_EQ(mgr_->GetNewestVersion(CComBSTR(u"020"), CComBSTR(u""), CComBSTR(u"3.0"), 1, &v), E_INVALIDARG);
  EXPECT_EQ(mgr_->GetNewestVersion(CComBSTR(u"020"), CComBSTR(u"RSH0010"), CComBSTR(u"3.0"), 1, nullptr),
            E_POINTER);
}

// Image-attachment procedures: descriptions, ties from a main procedure matched by the major part
// of its version, ties back to the main procedures.
TEST_F(Catalog, ImageSendProcedures) {
  struct Inf {
    const char16_t *id, *ver;
    LONG res, msg, rows, p1, p2;
  } infs[] = {{u"IMG0010", u"1.0", 0, 1, 12, 10, 14},
              {u"IMG0011", u"2.0", 0, 0, 12, 0, 0},
              {u"IMG0012", u"1.0", 0, 0, 0, 0, 0},
              {u"IMG0010", u"2.0", 1, 0, 0, 0, 0}};
  for (const Inf& c : infs) {
    LONG msg = -1, rows = -1, p1 = -1, p2 = -1, res = -1;
    ASSERT_EQ(mgr_->GetImageAttachInf(CComBSTR(c.id), CComBSTR(c.ver), &msg, &rows, &p1, &p2, &res), S_OK);
    EXPECT_EQ(res, c.res) << qebo::wideToUtf8(c.id);
    EXPECT_EQ(msg, c.msg);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(p1, c.p1);
    EXPECT_EQ(p2, c.p2);
  }

  CComBSTR tax;
  LONG res = -1;
  ASSERT_EQ(mgr_->IsImageSendProc(CComBSTR(u"IMG0011"), CComBSTR(u"2.0"), &tax, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(Text(tax), u"030");
  EXPECT_EQ(mgr_->IsImageSendProc(CComBSTR(u"IMG0011"), CComBSTR(u"2.0"), nullptr, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(mgr_->IsImageSendProc(CComBSTR(u"IMG0099"), CComBSTR(u"2.0"), nullptr, &res), S_OK);
  EXPECT_EQ(res, 1);

  // Mode: empty is not found, not a number reads 0.
  struct Mode {
    const char16_t* id;
    LONG res, mode;
  } modes[] = {{u"IMG0010", 0, 3}, {u"IMG0011", 1, 0}, {u"IMG0099", 1, 0}};
  for (const Mode& c : modes) {
    LONG mode = -1;
    const char16_t* ver = c.id == std::u16string(u"IMG0011") ? u"2.0" : u"1.0";
    ASSERT_EQ(mgr_->GetImageAttachMode(CComBSTR(c.id), CComBSTR(ver), &mode, &res), S_OK);
    EXPECT_EQ(res, c.res) << qebo::wideToUtf8(c.id);
    EXPECT_EQ(mode, c.mode);
  }
  LONG mode = -1;
  ASSERT_EQ(mgr_->GetImageAttachMode(CComBSTR(u"IMG0012"), CComBSTR(u"1.0"), &mode, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(mode, 0);

  BSTR url = nullptr;
  ASSERT_EQ(mgr_->GetImageAttachUrl(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), &url, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(Text(url), u"https://example.invalid/img10.html");
  SysFreeString(url);
  ASSERT_EQ(mgr_->GetImageAttachUrl(CComBSTR(u"IMG0012"), CComBSTR(u"1.0"), &url, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(Text(url), u"");
  SysFreeString(url);
  ASSERT_EQ(mgr_->GetImageAttachUrl(CComBSTR(u"IMG0012"), CComBSTR(u"9.0"), &url, &res), S_OK);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(url, nullptr);

  // Ties of a main procedure, by the major part of its version followed by a point: 1.5 also
  // takes 11.0, and 12 takes 112.0.
  struct Ties {
    const char16_t *id, *ver;
    LONG count;
    const char16_t* first;
  } ties[] = {{u"RSH0010", u"1.5", 2, u"IMG0010"}, {u"RSH0010", u"2", 1, u"IMG0012"},
              {u"RSH0020", u"12", 1, u"IMG0010"},  {u"RSH0020", u"1.0", 0, nullptr},
              {u"RSH0010", u"", 0, nullptr},       {u"RSH0099", u"1.0", 0, nullptr}};
  for (const Ties& c : ties) {
    const std::string what = qebo::wideToUtf8(c.id) + "/" + qebo::wideToUtf8(c.ver);
    LONG count = -1;
    ASSERT_EQ(mgr_->GetImageProcCount(CComBSTR(c.id), CComBSTR(c.ver), &count, &res), S_OK);
    EXPECT_EQ(res, 0) << what;
    EXPECT_EQ(count, c.count) << what;
    BSTR id = nullptr, ver = nullptr;
    ASSERT_EQ(mgr_->FindFirstImageProc(CComBSTR(c.id), CComBSTR(c.ver), &id, &ver, &res), S_OK);
    EXPECT_EQ(res, c.first ? 0 : 1) << what;
    EXPECT_EQ(Text(id), c.first ? c.first : u"") << what;
    if (!c.first) {
      EXPECT_EQ(id, nullptr);
    }
    SysFreeString(id);
    SysFreeString(ver);
    for (LONG i : {count, LONG{-1}}) {
      ASSERT_EQ(mgr_->GetImageProcByIndex(CComBSTR(c.id), CComBSTR(c.ver), i, &id, &ver, &res), S_OK);
      EXPECT_EQ(res, 1) << what << " at " << i;
    }
  }
  BSTR id = nullptr, ver = nullptr;
  ASSERT_EQ(mgr_->GetImageProcByIndex(CComBSTR(u"RSH0010"), CComBSTR(u"1.5"), 1, &id, &ver, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(Text(id), u"IMG0011");
  EXPECT_EQ(Text(ver), u"2.0");
  SysFreeString(id);
  SysFreeString(ver);

  // Back from an image procedure to its main procedures, in document order.
  LONG count = -1;
  ASSERT_EQ(mgr_->GetMotoProcCount(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), &count, &res), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(res, 0);
  ASSERT_EQ(mgr_->GetMotoProcByIndex(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), 1, &id, &ver, &res), S_OK);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(Text(id), u"RSH0020");
  EXPECT_EQ(Text(ver), u"112.0");
  SysFreeString(id);
  SysFreeString(ver);
  ASSERT_EQ(mgr_->GetMotoProcByIndex(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), 2, &id, &ver, &res), S_OK);
  EXPECT_EQ(res, 1);
  ASSERT_EQ(mgr_->GetMotoProcCount(CComBSTR(u"IMG0010"), CComBSTR(u"2.0"), &count, &res), S_OK);
  EXPECT_EQ(count, 0);

  // Late bound: the image procedure count of a main procedure.
  CComQIPtr<IDispatch> disp(mgr_);
  ASSERT_TRUE(disp);
  LONG n = -1, r = -1;
  CComVariant args[3] = {CComVariant(), CComVariant(u"1.5"), CComVariant(u"RSH0010")};
  args[0].vt = VT_BYREF | VT_I4;
  args[0].plVal = &n;
  DISPPARAMS dp{args, nullptr, 3, 0};
  CComVariant out;
  ASSERT_EQ(disp->Invoke(32, IID_NULL, 0, DISPATCH_METHOD, &dp, &out, nullptr, nullptr), S_OK);
  EXPECT_EQ(n, 2);
  out.ChangeType(VT_I4);
  r = out.lVal;
  EXPECT_EQ(r, 0);
}

// Without the image-send file every lookup reports 2 until the file appears; a broken file 30.
TEST_F(Catalog, ImageSendFileMissingOrBroken) {
  const fs::path dir = qebo::test::dataRoot() / "imageprog";
  fs::remove_all(dir);
  fs::create_directories(dir / "pfj");
  setenv("QEBO_PROGRAM_DIR", dir.string().c_str(), 1);
  CComPtr<CLIStyleManager> m = Create();
  auto check = [&](LONG expect) {
    LONG res = -1, a = 0, b = 0, c = 0, d = 0;
    BSTR s1 = nullptr, s2 = nullptr;
    EXPECT_EQ(m->GetImageAttachInf(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), &a, &b, &c, &d, &res), S_OK);
    EXPECT_EQ(res, expect);
    EXPECT_EQ(m->IsImageSendProc(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), nullptr, &res), S_OK);
    EXPECT_EQ(res, expect);
    EXPECT_EQ(m->GetImageProcCount(CComBSTR(u"RSH0010"), CComBSTR(u"1.0"), &a, &res), S_OK);
    EXPECT_EQ(res, expect);
    EXPECT_EQ(m->GetMotoProcByIndex(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), 0, &s1, &s2, &res), S_OK);
    EXPECT_EQ(res, expect);
    SysFreeString(s1);
    SysFreeString(s2);
    EXPECT_EQ(m->GetImageAttachUrl(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), &s1, &res), S_OK);
    EXPECT_EQ(res, expect);
    SysFreeString(s1);
    EXPECT_EQ(m->GetImageAttachMode(CComBSTR(u"IMG0010"), CComBSTR(u"1.0"), &a, &res), S_OK);
    EXPECT_EQ(res, expect);
  };
  check(2);
  { std::ofstream(dir / "pfj/ImageSend.xml") << "<DATA><ImageSend"; }
  check(30);
  check(30);
  fs::copy_file(ProgFolder() / "pfj/ImageSend.xml", dir / "pfj/ImageSend.xml",
                fs::copy_options::overwrite_existing);
  check(0);
  fs::remove_all(dir);
}

// Inheritance tax parameters under the procedure, referred report and screen set beforehand.
TEST_F(Catalog, InheritanceTaxParameters) {
  LONG count = -1, res = -1;
  // Nothing set: no procedure matches.
  ASSERT_EQ(mgr_->GetSouzokuShinkokuDelReportCount(&count, &res), S_OK);
  EXPECT_EQ(count, 0);
  CComBSTR a, b, c;
  EXPECT_EQ(mgr_->GetSouzokuShinkokuListItem1(0, &a, &b, &c, &res), E_INVALIDARG);

  EXPECT_EQ(mgr_->SetSouzokuShinkokuProcParam(CComBSTR(u"SOZ0010"), CComBSTR(u"1.0"), &res), S_OK);
  EXPECT_EQ(mgr_->SetSouzokuShinkokuRefReportParam(CComBSTR(u"SOZ210"), CComBSTR(u"3.0"), &res), S_OK);
  EXPECT_EQ(mgr_->SetSouzokuShinkokuScreenIdParam(CComBSTR(u"S01"), &res), S_OK);
  struct Count {
    std::function<HRESULT(LONG*, LONG*)> call;
    LONG count;
  } counts[] = {
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuDelReportCount(n, r); }, 2},
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuRefReportCount(n, r); }, 2},
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuRefReportTagCount(n, r); }, 2},
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuListItemCount1(n, r); }, 2},
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuListItemCount2(0, n, r); }, 2},
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuListItemCount3(0, 1, n, r); }, 1},
      {[&](LONG* n, LONG* r) { return mgr_->GetSouzokuShinkokuListItemCount2(1, n, r); }, 0},
  };
  for (size_t i = 0; i < std::size(counts); ++i) {
    count = res = -1;
    ASSERT_EQ(counts[i].call(&count, &res), S_OK) << i;
    EXPECT_EQ(count, counts[i].count) << i;
    EXPECT_EQ(res, 0) << i;
  }

  ASSERT_EQ(mgr_->GetSouzokuShinkokuDelReport(1, &a, &b, &res), S_OK);
  EXPECT_EQ(Text(a) + u"/" + Text(b), u"SOZ120/2.0");
  a.Empty();
  b.Empty();
  EXPECT_EQ(mgr_->GetSouzokuShinkokuDelReport(2, &a, &b, &res), E_INVALIDARG);
  ASSERT_EQ(mgr_->GetSouzokuShinkokuRefReport(0, &a, &b, &res), S_OK);
  EXPECT_EQ(Text(a) + u"/" + Text(b), u"SOZ200/1.0");
  a.Empty();
  b.Empty();
  ASSERT_EQ(mgr_->GetSouzokuShinkokuRefReportTag(1, &a, &b, &res), S_OK);
  EXPECT_EQ(Text(a) + u"/" + Text(b), u"y//Y");
  a.Empty();
  b.Empty();
  EXPECT_EQ(mgr_->GetSouzokuShinkokuRefReportTag(-1, &a, &b, &res), E_INVALIDARG);

  ASSERT_EQ(mgr_->GetSouzokuShinkokuListItem2(0, 1, &a, &b, &c, &res), S_OK);
  EXPECT_EQ(Text(a) + Text(b) + Text(c), u"2畑A2");
  a.Empty();
  b.Empty();
  c.Empty();
  ASSERT_EQ(mgr_->GetSouzokuShinkokuListItem3(0, 1, 0, &a, &b, &c, &res), S_OK);
  EXPECT_EQ(Text(c), u"A21");
  a.Empty();
  b.Empty();
  c.Empty();
  EXPECT_EQ(mgr_->GetSouzokuShinkokuListItem1(2, &a, &b, &c, &res), E_INVALIDARG);

  // Start date range: both ends; then only the start, the end outputs left alone.
  LONG target = -1;
  EXPECT_EQ(mgr_->IsSouzokuStartDateCheckTargetReport(&target), S_OK);
  EXPECT_EQ(target, 1);
  INT d[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(mgr_->GetSouzokuStartReferenceDate(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &res),
            S_OK);
  EXPECT_EQ(std::vector<INT>(d, d + 8), (std::vector<INT>{4, 30, 1, 1, 5, 6, 12, 31}));
  mgr_->SetSouzokuShinkokuProcParam(CComBSTR(u"SOZ0010"), CComBSTR(u"2.0"), &res);
  std::fill(d, d + 8, -1);
  ASSERT_EQ(mgr_->GetSouzokuStartReferenceDate(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &res),
            S_OK);
  EXPECT_EQ(std::vector<INT>(d, d + 8), (std::vector<INT>{5, 1, 5, 0, -1, -1, -1, -1}));
  mgr_->SetSouzokuShinkokuProcParam(CComBSTR(u"SOZ0099"), CComBSTR(u"1.0"), &res);
  EXPECT_EQ(mgr_->IsSouzokuStartDateCheckTargetReport(&target), S_FALSE);
  EXPECT_EQ(target, 0);
  EXPECT_EQ(mgr_->GetSouzokuStartReferenceDate(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &res),
            E_INVALIDARG);

  // Late bound: the deleted-report count of the first procedure.
  mgr_->SetSouzokuShinkokuProcParam(CComBSTR(u"SOZ0010"), CComBSTR(u"1.0"), &res);
  CComQIPtr<IDispatch> disp(mgr_);
  ASSERT_TRUE(disp);
  LONG n = -1;
  CComVariant args[1];
  args[0].vt = VT_BYREF | VT_I4;
  args[0].plVal = &n;
  DISPPARAMS dp{args, nullptr, 1, 0};
  CComVariant out;
  ASSERT_EQ(disp->Invoke(46, IID_NULL, 0, DISPATCH_METHOD, &dp, &out, nullptr, nullptr), S_OK);
  EXPECT_EQ(n, 2);

  // Without the file every reading member answers 2, as result and as code.
  const fs::path empty = qebo::test::dataRoot() / "souzokuprog";
  fs::create_directories(empty / "pfj");
  setenv("QEBO_PROGRAM_DIR", empty.string().c_str(), 1);
  CComPtr<CLIStyleManager> other = Create();
  res = -1;
  EXPECT_EQ(other->GetSouzokuShinkokuListItemCount1(&count, &res), 2);
  EXPECT_EQ(res, 2);
  res = -1;
  EXPECT_EQ(other->GetSouzokuShinkokuRefReport(0, &a, &b, &res), 2);
  EXPECT_EQ(res, 2);
  target = -1;
  EXPECT_EQ(other->IsSouzokuStartDateCheckTargetReport(&target), 2);
  EXPECT_EQ(target, 0);
  { std::ofstream(empty / "pfj/SouzokuShinkokuInfo.xml") << "<DATA><PROC"; }
  EXPECT_EQ(other->GetSouzokuShinkokuDelReportCount(&count, &res), 30);
  EXPECT_EQ(res, 30);
  fs::remove_all(empty);
}
