// The pre-print document, the export run with its common items and the export text, and the
// debug dump.
#include <filesystem>

#include "../src/CLCMSXML.h"
#include "../src/TaxpayerBlock.h"
#include "reportdom_test.h"

namespace qebo::qbreportdom::test {
namespace {

using PrePrint = DomTest;
using Export = DomTest;
using Dump = DomTest;
using TextPieces = DomTest;

constexpr char16_t kPrePrintEmpty[] =
    u"<?xml version=\"1.0\"?>\r\n<DATA xmlns=\"http://xml.example.invalid/XSD/kyotsu\" "
    u"xmlns:gen=\"http://xml.example.invalid/XSD/general\" id=\"DATA\"><CONTENTS "
    u"id=\"CONTENTS\"/></DATA>\r\n";

std::u16string Notice(std::u16string_view content) {
  return u"<XU00S240><XRC000><XRC010><CONTENT>" + std::u16string(content) +
         u"</CONTENT></XRC010></XRC000></XU00S240>";
}

TEST_F(PrePrint, CopiesTheNoticeContent) {
  Auto m = NewManager();
  Check(m, {u"GetPrePrintDOM", {}, E_POINTER, {{"CLCMSXML::GetPrePrintDOM", u""}}, {8}, 0}, log);
  ASSERT_EQ(m.Call(u"SetPrePrintData", {Str(u"")}), S_OK);
  CComVariant first;
  ASSERT_EQ(m.Call(u"GetPrePrintDOM", {}, &first), S_OK);
  EXPECT_EQ(Xml(first), kPrePrintEmpty);

  ASSERT_EQ(
      m.Call(u"SetPrePrintDataMem", {Str(Notice(u"<A>1</A>text<!--c--><gen:B xmlns:gen=\"g\">2</gen:B>"))}),
      S_OK);
  CComVariant second;
  ASSERT_EQ(m.Call(u"GetPrePrintDOM", {}, &second), S_OK);
  EXPECT_EQ(Auto{second.pdispVal}
                .Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")})
                .Node(u"childNodes")
                .Get(u"length")
                .lVal,
            4);
  EXPECT_EQ(Auto{second.pdispVal}.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")}).Text(u"text"),
            u"1text2");
  EXPECT_EQ(Xml(first), kPrePrintEmpty);  // the document handed out before keeps its data

  // From a file.
  const auto file = std::filesystem::temp_directory_path() / "qbreportdom-notice.xml";
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << U8(Notice(u"<A>ファイル</A>"));
  ASSERT_EQ(m.Call(u"SetPrePrintData", {Str(utf8ToWide(file.string()))}), S_OK);
  ASSERT_EQ(m.Call(u"GetPrePrintDOM", {}, &second), S_OK);
  EXPECT_EQ(Auto{second.pdispVal}.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/A")}).Text(u"text"),
            u"ファイル");
  std::filesystem::remove(file);
}

TEST_F(PrePrint, FailureTable) {
  Auto m = NewManager();
  struct Case {
    const char16_t* member;
    std::u16string source;
    const char16_t* detail;
  } cases[] = {
      {u"SetPrePrintDataMem", u"<XU00S999><CONTENT/></XU00S999>",
       u"お知らせXMLにCONTENTノードが見つかりません"},
      {u"SetPrePrintDataMem", u"not xml", u"お知らせダウンロードXMLの読み込みに失敗しました"},
      {u"SetPrePrintData", u"/nonexistent/notice.xml", u"お知らせダウンロードXMLの読み込みに失敗しました"},
  };
  for (const Case& c : cases) {
    log.Mark();
    EXPECT_EQ(m.Call(c.member, {Str(c.source)}), E_FAIL);
    const std::string fn = "CLCMSXML::" + U8(c.member);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (LogWatch::Entry{fn, c.detail}));
    EXPECT_EQ(entries[1].function, fn);
    EXPECT_EQ(log.Shown(), std::vector<int>{8});
    CComVariant d;  // an empty pre-print document remains
    ASSERT_EQ(m.Call(u"GetPrePrintDOM", {}, &d), S_OK);
    EXPECT_EQ(Xml(d), kPrePrintEmpty);
  }
}

constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";

// A statement for the export: every value the common items read, all empty.
struct ExportStatement {
  CComPtr<FakeItem> s, t;
  ExportStatement() {
    s.Attach(new FakeItem);
    t.Attach(new FakeItem);
    for (const ItRow& row : TaxpayerBlock::ExportRows()) {
      s->Set(row.value, u"");
      t->Set(row.value, u"");
      s->Set(u"連結法人情報連結" + std::u16string(row.value), u"");
    }
    s->Set(u"税目コード", u"");
    s->values[u"納税者等情報内容部"] = CComVariant(static_cast<IDispatch*>(static_cast<CLIItem*>(t.p)));
  }
  CComVariant Disp() const { return CComVariant(static_cast<IDispatch*>(static_cast<CLIItem*>(s.p))); }
};

Auto ExportManager() {
  Auto m = NewManager();
  EXPECT_EQ(m.Call(u"InitializeForExport"), S_OK);
  EXPECT_EQ(m.Put(u"ExportNameSpace", Str(kNs)), S_OK);
  EXPECT_EQ(m.Put(u"ExportVersion", Str(u"1.0")), S_OK);
  return m;
}

std::u16string ItText(const Auto& m) {
  CComVariant text;
  EXPECT_EQ(m.Call(u"GetExportData", {}, &text), S_OK);
  const std::u16string all = com::BstrText(text.bstrVal);
  const size_t from = all.find(u"<IT"), to = all.find(u"</IT>");
  return from == std::u16string::npos ? all : all.substr(from, to + 5 - from);
}

TEST_F(Export, CommonItemsByCorporationClass) {
  const std::u16string codes[] = {u"3312", u"1312", u"2312", u"3112", u"3212", u"3321", u"3322"};
  for (int k = 0; k < 7; ++k) {
    Auto m = ExportManager();
    ExportStatement st;
    ASSERT_EQ(m.Call(u"ExportITData", {st.Disp(), CComVariant(static_cast<LONG>(k))}), S_OK);
    const std::u16string& c = codes[k];
    EXPECT_EQ(ItText(m), u"<IT id=\"IT\"><RENKETSU_KBN ID=\"RENKETSU_KBN\"><kubun_CD>" + c.substr(0, 1) +
                             u"</kubun_CD></RENKETSU_KBN><TSUSAN_KBN ID=\"TSUSAN_KBN\"><kubun_CD>" +
                             c.substr(1, 1) +
                             u"</kubun_CD></TSUSAN_KBN><GAIKOKU_KBN ID=\"GAIKOKU_KBN\"><kubun_CD>" +
                             c.substr(2, 1) + u"</kubun_CD></GAIKOKU_KBN><PE_KBN ID=\"PE_KBN\"><kubun_CD>" +
                             c.substr(3, 1) + u"</kubun_CD></PE_KBN></IT>")
        << k;
  }
}

TEST_F(Export, TheWholeRunGivesTheExportText) {
  Auto m = ExportManager();
  ExportStatement st;
  st.s->Set(u"氏名名称", u"");
  st.t->Set(u"氏名名称", u"試験&商事");
  st.t->Set(u"氏名名称読み", u"\u3000シケン ");
  st.t->Set(u"納税者所在地郵便番号上3桁", u"100");
  st.t->Set(u"代表者住所", u"  ");
  st.s->Set(u"税目コード", u"03C");
  st.s->Set(u"事業年度自年号", u"5");
  st.s->Set(u"連結法人情報連結事業年度自年号", u"4");
  ASSERT_EQ(m.Call(u"ExportITData", {st.Disp(), CComVariant(0L)}), S_OK);

  // One form: its work document, filled by the script, kept as a report document and merged.
  ASSERT_EQ(m.Call(u"MakeExportDOM", {Str(u"F1"), Str(u"2.0")}), S_OK);
  CComVariant work;
  ASSERT_EQ(m.Call(u"GetExportDOM", {}, &work), S_OK);
  EXPECT_EQ(Xml(work),
            u"<?xml version=\"1.0\"?>\r\n<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" "
            u"xmlns:gen=\"http://xml.example.invalid/XSD/general\" "
            u"xmlns:kyo=\"http://xml.example.invalid/XSD/kyotsu\" "
            u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" id=\"DATA\"><CONTENTS id=\"CONTENTS\">"
            u"<F1 VR=\"2.0\" id=\"F1-1\"/></CONTENTS></DATA>\r\n");
  CComVariant reportText;
  ASSERT_EQ(m.Call(u"GetExportReportData", {}, &reportText), S_OK);
  EXPECT_EQ(Text(reportText), Xml(work));
  ASSERT_EQ(
      m.Call(u"AddExportReportDOM", {Str(u"F1"), Str(u"<CONTENTS><F1 id=\"F1-1\"><v>1</v></F1></CONTENTS>")}),
      S_OK);
  ASSERT_EQ(m.Call(u"MergeExportData", {Str(u"F1")}), S_OK);
  EXPECT_EQ(m.Call(u"MergeExportData", {Str(u"F9")}), S_FALSE);
  ASSERT_EQ(m.Call(u"ResetExportWorkDOM"), S_OK);
  EXPECT_EQ(m.Call(u"GetExportDOM", {}, &work), E_FAIL);

  CComVariant text;
  ASSERT_EQ(m.Call(u"GetExportData", {}, &text), S_OK);
  // The merged element may carry a repeated declaration of the export namespace (see Canon).
  std::u16string exported = com::BstrText(text.bstrVal);
  const std::u16string repeated = u" xmlns=\"http://xml.example.invalid/XSD/abc\"";
  if (const size_t at = exported.find(u"<F1" + repeated); at != std::u16string::npos)
    exported.erase(at + 3, repeated.size());
  EXPECT_EQ(exported,
            u"<abc:DATA id=\"DATA\" xmlns:abc=\"http://xml.example.invalid/XSD/abc\" "
            u"xmlns:gen=\"http://xml.example.invalid/XSD/general\" "
            u"xmlns:kyo=\"http://xml.example.invalid/XSD/kyotsu\" "
            u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" >\n"
            u"<RHO0999 VR=\"1.0\" id=\"RHO0999\"><CONTENTS id=\"CONTENTS\"><IT id=\"IT\">"
            u"<NOZEISHA_NM_KN ID=\"NOZEISHA_NM_KN\">シケン</NOZEISHA_NM_KN>"
            u"<NOZEISHA_NM ID=\"NOZEISHA_NM\">試験&amp;商事</NOZEISHA_NM>"
            u"<NOZEISHA_ZIP ID=\"NOZEISHA_ZIP\"><gen:zip1>100</gen:zip1></NOZEISHA_ZIP>"
            u"<DAIHYO_ADR ID=\"DAIHYO_ADR\"/>"
            u"<JIGYO_NENDO_FROM ID=\"JIGYO_NENDO_FROM\"><gen:era>5</gen:era></JIGYO_NENDO_FROM>"
            u"<RENKETSU_KBN ID=\"RENKETSU_KBN\"><kubun_CD>3</kubun_CD></RENKETSU_KBN>"
            u"<TSUSAN_KBN ID=\"TSUSAN_KBN\"><kubun_CD>3</kubun_CD></TSUSAN_KBN>"
            u"<GAIKOKU_KBN ID=\"GAIKOKU_KBN\"><kubun_CD>1</kubun_CD></GAIKOKU_KBN>"
            u"<PE_KBN ID=\"PE_KBN\"><kubun_CD>2</kubun_CD></PE_KBN></IT>"
            u"<F1 id=\"F1-1\"><v>1</v></F1></CONTENTS></RHO0999></abc:DATA>");

  // Another tax item takes the group's business year; a second run starts afresh.
  st.s->Set(u"税目コード", u"03c");
  ASSERT_EQ(m.Call(u"ExportITData", {st.Disp(), CComVariant(0L)}), S_OK);
  const std::u16string it = ItText(m);
  EXPECT_NE(it.find(u"<JIGYO_NENDO_FROM ID=\"JIGYO_NENDO_FROM\"><gen:era>4</gen:era></JIGYO_NENDO_FROM>"),
            std::u16string::npos);
  CComVariant again;
  ASSERT_EQ(m.Call(u"GetExportData", {}, &again), S_OK);
  EXPECT_EQ(com::BstrText(again.bstrVal).find(u"<F1"), std::u16string::npos);
}

TEST_F(Export, FailureTable) {
  ExportStatement st;
  Auto m = ExportManager();
  Check(m, {u"MergeExportData", {Str(u"F1")}, E_POINTER, {{"CLCMSXML::MergeExportData", u""}}, {}, 5}, log);
  Check(m, {u"GetExportData", {}, E_POINTER, {{"CLCMSXML::GetExportData", u""}}, {}, 3}, log);
  Check(m, {u"GetExportReportData", {}, E_POINTER, {{"CLCMSXML::GetExportReportData", u""}}, {}, 3}, log);
  Check(m, {u"GetExportDOM", {}, E_FAIL, {{"CLCMSXML::GetExportDOM", u""}}, {}, 0}, log);
  Check(m,
        {u"ExportITData",
         {st.Disp(), CComVariant(7L)},
         E_FAIL,
         {{"CLCMSXML::ToCommonCorporateInfo", u"想定外パラメータ"}, {"CLCMSXML::ExportITData", u""}},
         {},
         8},
        log);
  Check(m, {u"MergeExportData", {Str(u"F1")}, E_POINTER, {{"CLCMSXML::MergeExportData", u""}}, {}, 5}, log);
  Check(m,
        {u"ExportITData",
         {CComVariant(static_cast<IDispatch*>(nullptr)), CComVariant(0L)},
         E_FAIL,
         {{"CLCMSXML::ExportITData", u""}},
         {},
         8},
        log);
  Check(m,
        {u"MakeExportDOM",
         {Str(u"1bad"), Str(u"1")},
         E_FAIL,
         {{"CLCMSXML::MakeExportDOM", u"XMLの読み込みに失敗しました"}, {"CLCMSXML::MakeExportDOM", u""}},
         {},
         8},
        log);
  Check(m,
        {u"AddExportReportDOM",
         {Str(u"F1"), Str(u"<CONTENTS>")},
         E_FAIL,
         {{"CLCMSXML::AddExportReportDOM", u"XMLの読み込みに失敗しました"},
          {"CLCMSXML::AddExportReportDOM", u""}},
         {},
         8},
        log);
  // A version that is no attribute value: the export data document is left empty.
  ASSERT_EQ(m.Put(u"ExportVersion", Str(u"1\"0")), S_OK);
  Check(m,
        {u"ExportITData",
         {st.Disp(), CComVariant(0L)},
         E_FAIL,
         {{"CLCMSXML::ExportITData", u"XMLの読み込みに失敗しました"}, {"CLCMSXML::ExportITData", u""}},
         {},
         8},
        log);
  Check(m,
        {u"GetExportData",
         {},
         E_FAIL,
         {{"CLCMSXML::GetNodeData", u"開始タグなし"},
          {"CLCMSXML::GetNodeData", u""},
          {"CLCMSXML::GetExportData", u""}},
         {},
         8},
        log);
  // A namespace without "/" gives no prefix.
  ASSERT_EQ(m.Put(u"ExportVersion", Str(u"1.0")), S_OK);
  ASSERT_EQ(m.Put(u"ExportNameSpace", Str(u"plain")), S_OK);
  ASSERT_EQ(m.Call(u"ExportITData", {st.Disp(), CComVariant(0L)}), S_OK);
  Check(m,
        {u"GetExportData",
         {},
         E_FAIL,
         {{"CLCMSXML::GetExportData", u""}, {"CLCMSXML::GetExportData", u""}},
         {},
         8},
        log);
  EXPECT_EQ(m.Text(u"ExportNameSpace"), u"plain");
}

TEST_F(TextPieces, NodeDataAndExportElements) {
  EXPECT_EQ(CLCMSXML::GetNodeData(u"a<R x>1</R>\nrest", u"R"), u"<R x>1</R>\n");
  EXPECT_EQ(CLCMSXML::GetNodeData(u"a<R>1</R>", u"R"), u"<R>1</R>");
  EXPECT_EQ(CLCMSXML::GetNodeData(u"a<R>1</R><S/>", u"R"), u"<R>1</R>");  // the next tag is not cut
  EXPECT_EQ(CLCMSXML::GetNodeData(u"</R>x<R>1", u"R"), u"<R>1");          // the end tag lies before the start
  EXPECT_EQ(CLCMSXML::GetNodeData(u"</R>\n<R>1", u"R"), u"");
  EXPECT_EQ(CLCMSXML::GetNodeData(u"<RHO>1</R>", u"R"), u"<RHO>1</R>");  // the start tag matches as a prefix
  EXPECT_EQ(CLCMSXML::MakeExportElement(u"A", u""), u"");
  EXPECT_EQ(CLCMSXML::MakeExportElement(u"A", u"\u3000\u3000"), u"<A></A>\n");
  EXPECT_EQ(CLCMSXML::MakeExportElement(u"A", u" \u3000x\ty \u3000"), u"<A>x\ty</A>\n");
  EXPECT_EQ(CLCMSXML::MakeExportElementWithID(u"A", u"B", u"v"), u"<A ID=\"B\">v</A>\n");
  EXPECT_EQ(CLCMSXML::ExportTrim(std::u16string_view(u"ab\0cd", 5)), u"ab");
}

TEST_F(Dump, WritesTheChosenDocumentsAsUtf8) {
  Filled f;
  f.Report(u"HOA110-2");  // the first HOA110 under another identifier
  f.Report(u"HOA110-1");
  char folder[260] = {};
  GetTempPathA(sizeof folder, folder);
  const std::filesystem::path dir = nativePath(utf8ToWide(folder));
  auto read = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ASSERT_EQ(f.m.Call(u"OutputDOM", {CComVariant(0L), Str(u"_PFJ_dump0.txt"), Str(u"HOA110-1")}), S_OK);
  CComVariant report = f.Report(u"HOA110-1");
  EXPECT_EQ(read("_PFJ_dump0.txt"), "帳票保存のWritePage実行前 [更新用DOM-HOA110-1]\n\n" +
                                        U8(Auto{report.pdispVal}.Text(u"xml")) + "\n\n");
  ASSERT_EQ(f.m.Call(u"OutputDOM", {CComVariant(3L), Str(u"_PFJ_dump3.txt"), Str(u"")}), S_OK);
  const std::string all = read("_PFJ_dump3.txt");
  EXPECT_EQ(all.find("帳票間転記のForwardPage実行後 [更新用DOMすべて]\n\n[HOA110-1]\n"), 0u);
  EXPECT_LT(all.find("[HOA110-1]"), all.find("[HOA110-2]"));
  EXPECT_NE(all.find("\n\n\n\n\n\n帳票間転記のForwardPage実行後 [ロールバック用]\n\n"), std::string::npos);
  ASSERT_EQ(f.m.Call(u"OutputDOM", {CComVariant(9L), Str(u"_PFJ_dump9.txt"), Str(u"")}), S_OK);
  EXPECT_EQ(read("_PFJ_dump9.txt"), "お知らせ参照作成用のDOM [PrePrintObj]\n\n\n\n");

  for (LONG none : {15L, -1L}) {
    ASSERT_EQ(f.m.Call(u"OutputDOM", {CComVariant(none), Str(u"_PFJ_none.txt"), Str(u"")}), S_OK);
    EXPECT_FALSE(std::filesystem::exists(dir / "_PFJ_none.txt"));
  }
  EXPECT_EQ(f.m.Call(u"OutputDOM", {CComVariant(0L), Str(u""), Str(u"HOA110-1")}), S_OK);
  EXPECT_EQ(f.m.Call(u"OutputDOM", {CComVariant(0L), Str(u"_PFJ_x.txt"), Str(u"NONE-1")}), E_POINTER);
  EXPECT_EQ(f.m.Call(u"OutputDOM", {CComVariant(7L), Str(u"_PFJ_x.txt"), Str(u"NONE-1")}), E_POINTER);
  EXPECT_FALSE(std::filesystem::exists(dir / "_PFJ_x.txt"));
  // A dump goes into the temporary folder only.
  EXPECT_EQ(f.m.Call(u"OutputDOM", {CComVariant(9L), Str(u"..\\escape.txt"), Str(u"")}), E_INVALIDARG);
  EXPECT_EQ(f.m.Call(u"OutputDOM", {CComVariant(9L), Str(u"sub/escape.txt"), Str(u"")}), E_INVALIDARG);
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.txt"));
}

}  // namespace
}  // namespace qebo::qbreportdom::test
