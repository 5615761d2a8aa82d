// The XBRL worker: settings, the import into a return (names, values, embedded texts, refusals
// and limits), the catalogue lookups and the schema-location services.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <com/kit.h>
#include <com/latebound.h>
#include "CLCXBRLWorker.h"
#include "fakes.h"
#include "qbstatements.h"

namespace {

using qebo::qbstatements::CLCXBRLWorker;
using namespace qebo::qbstatements::test;

std::u16string Fixture(const char* name) {
  return qebo::utf8ToWide((qebo::test::sourceDir() / "testdata/xbrl" / name).string());
}
std::string U8(const std::u16string& s) { return qebo::wideToUtf8(s); }

// The instance as the filing document gives it back, escaped inside its wrapper: the references
// to the taxonomy point into the return, the schema-location hint is gone.
constexpr char kForm[] =
    R"(<XBRLValue id="HOF010" form="貸借対照表"><page reportId="HOF010" reportName="貸借対照表" status="0">&lt;group xmlns=&quot;http://www.xbrl.org/2001/instance&quot; xmlns:link=&quot;http://www.xbrl.org/2001/XLink/xbrllinkbase&quot; xmlns:t=&quot;http://example.invalid/tx/2024&quot; xmlns:xlink=&quot;http://www.w3.org/1999/xlink&quot; xmlns:xsi=&quot;http://www.w3.org/2001/XMLSchema-instance&quot;&gt;
  &lt;t:Assets numericContext=&quot;c1&quot;&gt;1000&lt;/t:Assets&gt;
  &lt;t:CompanyName nonNumericContext=&quot;c1&quot;&gt;株式会社見本 &amp;amp; Co.&lt;/t:CompanyName&gt;
  &lt;link:footnoteLink xlink:type=&quot;extended&quot;&gt;
    &lt;link:loc xlink:href=&quot;#t_Assets&quot; xlink:label=&quot;a&quot; xlink:type=&quot;locator&quot;/&gt;
    &lt;link:loc xlink:href=&quot;other.xsd#t_Other&quot; xlink:label=&quot;b&quot; xlink:type=&quot;locator&quot;/&gt;
    &lt;link:loc xlink:href=&quot;#RHO0012-HOF010-1-taxonomy-1&quot; xlink:label=&quot;c&quot; xlink:type=&quot;locator&quot;/&gt;
  &lt;/link:footnoteLink&gt;
&lt;/group&gt;
</page></XBRLValue>)";
// The two taxonomies and the linkbase, escaped once as a whole: the linkbase reference, the
// registered schema import and the locator are rewritten; the import whose hint only contains a
// registered name, and the href outside the XLink namespace, stay.
constexpr char kExtension[] =
    R"(&lt;XBRL_TAXONOMY id = &quot;RHO0012-HOF010-1-taxonomy-1&quot;&gt;&lt;xs:schema xmlns:xs=&quot;http://www.w3.org/2001/XMLSchema&quot; targetNamespace=&quot;http://example.invalid/tx/2024&quot; xmlns:link=&quot;http://www.xbrl.org/2001/XLink/xbrllinkbase&quot; xmlns:xlink=&quot;http://www.w3.org/1999/xlink&quot;&gt;
  &lt;xs:annotation&gt;
    &lt;xs:appinfo&gt;
      &lt;link:linkbaseRef xlink:href=&quot;#RHO0012-HOF010-1-linkbase-1&quot; xlink:type=&quot;simple&quot;/&gt;
    &lt;/xs:appinfo&gt;
  &lt;/xs:annotation&gt;
  &lt;xs:import namespace=&quot;http://example.invalid/base&quot; schemaLocation=&quot;#RHO0012-HOF010-1-taxonomy-2&quot;/&gt;
  &lt;xs:import namespace=&quot;http://example.invalid/far&quot; schemaLocation=&quot;dir/base.xsd&quot;/&gt;
  &lt;xs:element id=&quot;t_Assets&quot; name=&quot;Assets&quot;/&gt;
&lt;/xs:schema&gt;&lt;/XBRL_TAXONOMY&gt;&lt;XBRL_TAXONOMY id = &quot;RHO0012-HOF010-1-taxonomy-2&quot;&gt;&lt;xs:schema xmlns:xs=&quot;http://www.w3.org/2001/XMLSchema&quot; targetNamespace=&quot;http://example.invalid/base&quot;&gt;
  &lt;xs:element id=&quot;b_Base&quot; name=&quot;Base&quot;/&gt;
&lt;/xs:schema&gt;&lt;/XBRL_TAXONOMY&gt;&lt;XBRL_LINKBASE id = &quot;RHO0012-HOF010-1-linkbase-1&quot;&gt;&lt;link:linkbase xmlns:link=&quot;http://www.xbrl.org/2001/XLink/xbrllinkbase&quot; xmlns:xlink=&quot;http://www.w3.org/1999/xlink&quot; xmlns:xsi=&quot;http://www.w3.org/2001/XMLSchema-instance&quot;&gt;
  &lt;link:labelLink xlink:type=&quot;extended&quot;&gt;
    &lt;link:loc xlink:href=&quot;#t_Assets&quot; xlink:label=&quot;a&quot; xlink:type=&quot;locator&quot;/&gt;
    &lt;link:label href=&quot;tx.xsd&quot; xlink:label=&quot;l&quot; xlink:type=&quot;resource&quot;&gt;資産&lt;/link:label&gt;
  &lt;/link:labelLink&gt;
&lt;/link:linkbase&gt;&lt;/XBRL_LINKBASE&gt;)";

// The file's last-write time in local time.
std::string WriteTime(const std::u16string& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME t{}, local{};
  GetFileTime(h, nullptr, nullptr, &t);
  CloseHandle(h);
  FileTimeToLocalFileTime(&t, &local);
  SYSTEMTIME s{};
  FileTimeToSystemTime(&local, &s);
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", s.wYear, s.wMonth, s.wDay, s.wHour,
                s.wMinute, s.wSecond);
  return out;
}

CComPtr<CLCXBRLWorker> NewWorker() {
  CComObject<CLCXBRLWorker>* w = nullptr;
  CComObject<CLCXBRLWorker>::CreateInstance(&w);
  return CComPtr<CLCXBRLWorker>(w);
}

TEST(XbrlWorker, SettingsAreCheckedAndCleared) {
  auto w = NewWorker();
  EXPECT_EQ(w->SetInstanceFile(nullptr, CComBSTR(u"a.xml")), E_INVALIDARG);
  EXPECT_EQ(w->SetInstanceFile(CComBSTR(u"HOF010"), nullptr), E_INVALIDARG);
  EXPECT_EQ(w->SetInstanceFile(CComBSTR(u""), CComBSTR(u"a.xml")), S_OK);
  EXPECT_EQ(w->SetTaxonomyFile(CComBSTR(u"t.xsd"), nullptr), S_OK);
  EXPECT_EQ(w->SetLinkBaseFile(nullptr, CComBSTR(u"l.xml")), S_OK);
  EXPECT_TRUE(w->Taxonomies().empty());
  EXPECT_TRUE(w->Linkbases().empty());
  EXPECT_EQ(w->SetTaxonomyFile(CComBSTR(u"t.xsd"), CComBSTR(u"")), S_OK);
  EXPECT_EQ(w->Taxonomies().size(), 1u);
  EXPECT_EQ(w->ClearSetting(), S_OK);
  EXPECT_TRUE(w->Taxonomies().empty());
  EXPECT_EQ(NewWorker()->ClearSetting(), S_OK);
  Return r;
  EXPECT_EQ(w->ImportXBRL(nullptr, r.rm), E_INVALIDARG);
  EXPECT_EQ(w->ImportXBRL(r.statement.object, nullptr), E_INVALIDARG);
}

TEST(XbrlWorker, ImportsAnInstanceWithTaxonomiesAndLinkbase) {
  Return r;
  auto w = NewWorker();
  ASSERT_EQ(w->SetInstanceFile(CComBSTR(u"HOF010"), CComBSTR(Fixture("instance20.xml").c_str())), S_OK);
  w->SetTaxonomyFile(CComBSTR(Fixture("tx.xsd").c_str()), CComBSTR(u"tx.xsd"));
  w->SetTaxonomyFile(CComBSTR(Fixture("base.xsd").c_str()), CComBSTR(u"base.xsd"));
  w->SetLinkBaseFile(CComBSTR(Fixture("lb.xml").c_str()), CComBSTR(u"lb.xml"));
  ASSERT_EQ(r.Import(w), S_OK);

  EXPECT_EQ(r.styles->Prop(u"ProcKind"), CComVariant(1L));
  EXPECT_EQ(r.styles->Prop(u"StyleType"), CComVariant(2L));
  ASSERT_EQ(*r.expressions,
            std::vector<std::u16string>{
                u"/catalog/proc[@id='RHO0012']/descendant::item[(@id='REPORT') and (@reportId='HOF010')]"});
  ASSERT_EQ(r.forms.items->size(), 1u);
  EXPECT_EQ(U8(r.forms.items->at(0).first), "貸借対照表");
  const FakeItem& item = r.forms.items->at(0).second;
  const std::vector<std::u16string> order = {u"順序数",
                                             u"様式名称",
                                             u"様式名称略称",
                                             u"様式ID",
                                             u"ステータス",
                                             u"バージョン",
                                             u"XFTファイル名",
                                             u"XSDファイル名",
                                             u"CHMファイル名",
                                             u"種別",
                                             u"必須",
                                             u"複数帳票",
                                             u"面数",
                                             u"次葉ID",
                                             u"帳票数",
                                             u"帳票種別ノード作成用",
                                             u"帳票種別一覧表示用",
                                             u"帳票種別管理単位",
                                             u"排他対象様式ID",
                                             u"ネームスペース",
                                             u"検査スクリプトファイル名",
                                             u"多面面限定様式識別ID",
                                             u"合計表の削除可否",
                                             u"次葉種別",
                                             u"次葉XFTファイル名",
                                             u"次葉追加可能枚数",
                                             u"CSVデータ追加種別",
                                             u"帳票データ",
                                             u"XBRL拡張",
                                             u"更新日時",
                                             u"作成ソフト名",
                                             u"作成者名"};
  EXPECT_EQ(*item.order, order);
  struct Expect {
    const char16_t* name;
    VARTYPE vt;
    const char* text;
  } expected[] = {
      {u"順序数", VT_BSTR, "HOF010-1"},
      {u"様式名称", VT_BSTR, "貸借対照表"},
      {u"様式ID", VT_BSTR, "HOF010"},
      {u"ステータス", VT_I4, "8"},
      {u"バージョン", VT_BSTR, "1.0"},
      {u"XSDファイル名", VT_BSTR, "HOF010.xsd"},
      {u"種別", VT_I4, "4"},
      {u"複数帳票", VT_I4, "-1"},
      {u"帳票数", VT_I4, "1"},
      {u"帳票種別管理単位", VT_I4, "6"},
      {u"ネームスペース", VT_BSTR, "http://example.invalid/HOF010"},
      {u"CSVデータ追加種別", VT_I4, "2"},
      {u"作成者名", VT_BSTR, "株式会社見本"},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(item.values->at(e.name).vt, e.vt) << U8(e.name);
    EXPECT_EQ(U8(item.Text(e.name)), e.text) << U8(e.name);
  }
  EXPECT_EQ(U8(item.Text(u"帳票データ")), kForm);
  EXPECT_EQ(U8(item.Text(u"XBRL拡張")), kExtension);
  EXPECT_EQ(U8(item.Text(u"更新日時")), WriteTime(Fixture("instance20.xml")));
  // The tables now name the embedded copies.
  EXPECT_EQ(U8(w->Taxonomies()[0].uri), "RHO0012-HOF010-1-taxonomy-1");
  EXPECT_EQ(U8(w->Taxonomies()[1].uri), "RHO0012-HOF010-1-taxonomy-2");
  EXPECT_EQ(U8(w->Linkbases()[0].uri), "RHO0012-HOF010-1-linkbase-1");
}

TEST(XbrlWorker, RefusedFilesLeaveTheReturnUntouched) {
  struct Case {
    const char* file;
    HRESULT hr;
  } cases[] = {
      {"instance21.xml", E_NOINTERFACE},  // an XBRL 2.1 instance (prefixed root)
      {"notinstance.xml", E_NOTIMPL},     // "group" without the 2001 instance namespace
      {"sjis.xml", E_INVALIDARG},         // read as UTF-8
      {"doctype.xml", E_INVALIDARG},      // a document type declaration
      {"crlf.xml", E_INVALIDARG},         // a line break before the declaration
      {"none.xml", E_INVALIDARG},         // no such file
  };
  for (const Case& c : cases) {
    Return r;
    auto w = NewWorker();
    w->SetInstanceFile(CComBSTR(u"HOF010"), CComBSTR(Fixture(c.file).c_str()));
    EXPECT_EQ(r.Import(w), c.hr) << c.file;
    EXPECT_TRUE(r.forms.items->empty()) << c.file;
  }
  // A taxonomy that is not well-formed ends the import before anything is written.
  Return r;
  auto w = NewWorker();
  w->SetInstanceFile(CComBSTR(u"HOF010"), CComBSTR(Fixture("instance20.xml").c_str()));
  w->SetTaxonomyFile(CComBSTR(Fixture("doctype.xml").c_str()), CComBSTR(u"tx.xsd"));
  EXPECT_EQ(r.Import(w), E_INVALIDARG);
  EXPECT_TRUE(r.forms.items->empty());
}

TEST(XbrlWorker, FormLimitNumberingAndCatalogue) {
  auto importInto = [](Return& r) {
    auto w = NewWorker();
    w->SetInstanceFile(CComBSTR(u"HOF010"), CComBSTR(Fixture("minimal20.xml").c_str()));
    return r.Import(w);
  };
  {
    // No form of the ID: imported even with a limit of 0; no extension without taxonomies.
    Return r;
    r.reports->at(0) = Report(u"1.0", 3, 0);
    r.forms.Add(u"other").Value(u"様式ID", CComVariant(u"HOG010"));
    r.taxpayer.Value(u"利用者識別番号", CComVariant(u"1111"));
    r.statement.Value(u"申告等種類コード", CComVariant(2L));
    ASSERT_EQ(importInto(r), S_OK);
    ASSERT_EQ(r.forms.items->size(), 2u);
    const FakeItem& item = r.forms.items->at(1).second;
    EXPECT_EQ(U8(item.Text(u"順序数")), "HOF010-1");
    EXPECT_EQ(U8(item.Text(u"XBRL拡張")), "<none>");
    EXPECT_EQ(
        U8(item.Text(u"帳票データ")),
        "<XBRLValue id=\"HOF010\" form=\"貸借対照表\"><page reportId=\"HOF010\" reportName=\"貸借対照表\" "
        "status=\"0\">&lt;group "
        "xmlns=&quot;http://www.xbrl.org/2001/instance&quot;/&gt;\n</page></XBRLValue>");
    EXPECT_EQ(r.styles->Prop(u"ProcKind"), CComVariant(2L));
    EXPECT_EQ(r.styles->Prop(u"StyleType"), CComVariant(1L));
  }
  {
    // One copy allowed and present.
    Return r;
    r.reports->at(0) = Report(u"1.0", 3, 1);
    r.forms.Add(u"bs").Value(u"様式ID", CComVariant(u"HOF010"));
    r.statement.Value(u"申告等種類コード", CComVariant(7L));
    r.taxpayer.Value(u"利用者識別番号", CComVariant(u""));
    EXPECT_EQ(importInto(r), E_INVALIDARG);
    EXPECT_EQ(r.forms.items->size(), 1u);
    EXPECT_EQ(r.styles->Prop(u"ProcKind"), CComVariant(0L));
    EXPECT_EQ(r.styles->Prop(u"StyleType"), CComVariant(0L));
  }
  {
    // The form-name count decides the number, not the forms present.
    Return r;
    r.forms.Add(u"bs").Value(u"様式ID", CComVariant(u"HOF010"));
    r.names.Add(u"貸借対照表").Value(u"個数", CComVariant(u"3"));
    ASSERT_EQ(importInto(r), S_OK);
    EXPECT_EQ(U8(r.forms.items->at(1).second.Text(u"順序数")), "HOF010-4");
  }
  {
    // Without a name item: the forms of the ID present, plus one.
    Return r;
    r.forms.Add(u"bs").Value(u"様式ID", CComVariant(u"HOF010"));
    r.forms.Add(u"bs2").Value(u"様式ID", CComVariant(u"HOF010"));
    ASSERT_EQ(importInto(r), S_OK);
    EXPECT_EQ(U8(r.forms.items->at(2).second.Text(u"順序数")), "HOF010-3");
  }
  {
    // The forms collection named by file, and none found.
    Return r;
    r.statement.Value(u"様式集ファイル名", CComVariant(u"forms.xml"));
    r.noTax = true;
    EXPECT_EQ(importInto(r), E_INVALIDARG);
    EXPECT_EQ(r.styles->calls.back(), u"GetTaxByFileName");
  }
  {
    // No form of another node kind counts; a missing value of the return is a COM error.
    Return r;
    r.reports->at(0) = Report(u"1.0", 1);
    EXPECT_EQ(importInto(r), E_INVALIDARG);
    Return s;
    s.statement.values->erase(u"帳票名称管理");
    EXPECT_EQ(importInto(s), E_FAIL);
    EXPECT_TRUE(s.forms.items->empty());
  }
}

TEST(XbrlWorker, ReportLookupByVersion) {
  struct Case {
    std::vector<const char16_t*> versions;  // null: no candidate at that index; "k:" another node kind
    const char16_t* wanted;
    bool exact;
    HRESULT hr;
    int chosen;  // index from 0
  } cases[] = {
      {{u"1.9", u"2.0", u"1.10"}, u"", false, S_OK, 1},
      {{u"1.9", u"2.0", u"1.10"}, u"1.0", false, S_OK, 2},
      {{u"1.9", u"2.0", u"1.10"}, u"01.5", false, S_OK, 2},
      {{u"1.9", u"2.0", u"1.10"}, u".5", false, S_OK, 1},
      {{u"1.9", u"2.0", u"1.10"}, u"3.0", false, E_INVALIDARG, -1},
      {{u"2.1", u"2.1"}, u"", false, S_OK, 0},
      {{u"k:9.0", u"1.0"}, u"", false, S_OK, 1},
      {{u"k:9.0"}, u"", false, E_INVALIDARG, -1},
      {{nullptr, u"", u"0.0"}, u"", false, S_OK, 2},
      {{u"2.10", u"2.1"}, u"2.1", true, S_OK, 1},
      {{u"2.10"}, u"2.1", true, E_INVALIDARG, -1},
      {{u"2.1"}, u"", true, E_INVALIDARG, -1},
  };
  for (const Case& c : cases) {
    Return r;
    r.reports->clear();
    for (const char16_t* v : c.versions) {
      if (!v) {
        r.reports->push_back(nullptr);
        continue;
      }
      const std::u16string text(v);
      const bool other = text.starts_with(u"k:");
      r.reports->push_back(Report(other ? text.substr(2) : text, other ? 1 : 3));
    }
    auto w = NewWorker();
    CComPtr<IDispatch> found;
    CComBSTR id(u"HOF010"), version(c.wanted), base(u"/p");
    const HRESULT hr = c.exact ? w->GetReportByLocationAndVersion(r.tax, id, version, base, 3, &found)
                               : w->GetReportByLocation(r.tax, id, version, base, 3, &found);
    EXPECT_EQ(hr, c.hr) << U8(c.wanted);
    if (c.chosen >= 0)
      EXPECT_EQ(found.p, static_cast<IDispatch*>(r.reports->at(c.chosen).p)) << U8(c.wanted);
    else
      EXPECT_EQ(found.p, nullptr);
  }
  auto w = NewWorker();
  CComPtr<IDispatch> found;
  EXPECT_EQ(w->GetReportByLocation(nullptr, CComBSTR(u"A"), CComBSTR(u""), CComBSTR(u"/p"), 3, &found),
            E_POINTER);
}

TEST(XbrlWorker, SchemaLocationServices) {
  auto w = NewWorker();
  CComBSTR text;
  LONG removed = -1;
  ASSERT_EQ(w->CreateDataDeletedSchemaLocation(CComBSTR(Fixture("filing.xtx").c_str()), &text, &removed),
            S_OK);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(
      qebo::wideToUtf8(qebo::com::BstrView(text)),
      R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?><DATA xmlns="http://example.invalid/xtx" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://example.invalid/xtx top.xsd">
  <TST100 VR="1.0">
    <CONTENTS>
      <XBRL><group xmlns="http://www.xbrl.org/2001/instance" schemaLocation="plain"/></XBRL>
      <XBRL2_1><xbrl xmlns="http://www.xbrl.org/2003/instance" xmlns:i="http://www.w3.org/1999/XMLSchema-instance"/></XBRL2_1>
    </CONTENTS>
  </TST100>
</DATA>)");
  const std::string filing = qebo::wideToUtf8(qebo::com::BstrView(text));
  text.Empty();
  ASSERT_EQ(w->CreateDataDeletedSchemaLocation(CComBSTR(Fixture("base.xsd").c_str()), &text, &removed), S_OK);
  EXPECT_EQ(removed, 0);
  EXPECT_NE(qebo::wideToUtf8(qebo::com::BstrView(text)).find("<xs:element id=\"b_Base\" name=\"Base\"/>"),
            std::string::npos);
  EXPECT_EQ(w->CreateDataDeletedSchemaLocation(CComBSTR(Fixture("crlf.xml").c_str()), &text, &removed),
            E_FAIL);
  EXPECT_EQ(w->CreateDataDeletedSchemaLocation(CComBSTR(u""), &text, &removed), E_INVALIDARG);
  EXPECT_EQ(w->CreateDataDeletedSchemaLocation(CComBSTR(u"x"), nullptr, &removed), E_POINTER);
  EXPECT_EQ(w->CreateDataDeletedSchemaLocation(CComBSTR(u"x"), &text, nullptr), E_POINTER);

  // The file form: a file without a declaration gives an empty file.
  const auto out = qebo::test::dataRoot() / "out.xml";
  const CComBSTR outName(qebo::utf8ToWide(out.string()).c_str());
  ASSERT_EQ(w->CreateFileDeletedSchemaLocation(CComBSTR(Fixture("crlf.xml").c_str()), outName, &removed),
            S_OK);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(std::filesystem::file_size(out), 0u);
  ASSERT_EQ(w->CreateFileDeletedSchemaLocation(CComBSTR(Fixture("filing.xtx").c_str()), outName, &removed),
            S_OK);
  EXPECT_EQ(removed, 1);
  std::ifstream in(out, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), filing);
  EXPECT_EQ(w->CreateFileDeletedSchemaLocation(CComBSTR(u"x"), outName, nullptr), E_POINTER);
}

TEST(XbrlWorker, CreatedByProgId) {
  CComPtr<IDispatch> d;
  ASSERT_EQ(d.CoCreateInstance(kProgIdXBRLWorker), S_OK);
  CComVariant r;
  EXPECT_EQ(qebo::com::CallByName(d, u"ClearSetting", r), S_OK);
  EXPECT_EQ(qebo::com::CallByName(d, u"SetInstanceFile", r, {CComVariant(u"HOF010"), CComVariant(u"a.xml")}),
            S_OK);
}

}  // namespace
