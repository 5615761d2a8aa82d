// Pages to and from the filing data document: saving, loading, importing and exporting for each
// kind, and the report elements of each writer form.
#include "../src/PageText.h"
#include "pagetest.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

constexpr char16_t kMulti[] =
    u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"R-2\" page=\"1\">"
    u"<page reportId=\"R-1\" reportName=\"\" status=\"0\"> &lt;A&gt;1&lt;/A&gt;</page>"
    u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> &lt;B&gt;2&lt;/B&gt;</page>"
    u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> &lt;B&gt;3&lt;/B&gt;</page></reportValue>";

Obj Multi() {
  Obj c = Control(1, 1, u"R", u"R-2", 2);
  c.call(u"FromString", {kMulti});
  c.put(u"Applicant", u"山田 & 子");
  c.put(u"SoftNM", u"S1");
  c.put(u"SakuseiDay", u"2024-01-02 03:04:05");
  return c;
}

TEST(Filing, MultiSideSavedAndLoadedBack) {
  Obj x = NewFiling();
  Obj c = Multi();
  c.call(u"SaveToXtx", {x.v()});
  EXPECT_EQ(Contents(x),
            u"<R VR=\"1.0\" id=\"R-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"山田 &amp; 子\" "
            u"softNM=\"S1\"><R-1 page=\"1\"> <A>1</A></R-1><R-2 page=\"1\"> <B>2</B></R-2>"
            u"<R-2 page=\"2\"> <B>3</B></R-2></R>");
  EXPECT_EQ(c.str(u"XtxId"), u"R-1");
  // Saving again replaces the sides.
  c.call(u"SetPage", {3L});
  c.call(u"DeletePage", {3L});
  c.call(u"SaveToXtx", {x.v()});
  EXPECT_EQ(Count(Contents(x), u"<R-2 "), 1u);

  Obj d = Control(1, 1, u"R", u"R-2", 2);
  d.call(u"AddPage", {u"R-2"});
  d.call(u"SetXtxId", {u"R-1"});
  Obj full = NewFiling();
  Multi().call(u"SaveToXtx", {full.v()});
  d.call(u"LoadFromXtx", {full.v()});
  EXPECT_EQ(d.str(u"ToString"),
            u"<reportValue reportId=\"R\" reportName=\"帳票\" leafId=\"R-2\" page=\"1\">"
            u"<page reportId=\"R-1\" reportName=\"\" status=\"0\"> &lt;A&gt;1&lt;/A&gt;</page>"
            u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> &lt;B&gt;2&lt;/B&gt;</page>"
            u"<page reportId=\"R-2\" reportName=\"帳票\" status=\"0\"> &lt;B&gt;3&lt;/B&gt;</page>"
            u"</reportValue>");
  EXPECT_EQ(d.str(u"Applicant"), u"山田 & 子");
  EXPECT_EQ(d.str(u"SakuseiDay"), u"2024-01-02 00:00:00");
  EXPECT_EQ(d.num(u"CurrentPage"), 3);

  // No report element: false, and every page is blank.
  Obj e = Control(1, 1, u"R", u"R-2", 2);
  EXPECT_EQ(e.hr(u"LoadFromXtx", {NewFiling().v()}), E_FAIL);
  EXPECT_EQ(Count(e.str(u"ToString"), u"status=\"0\"> </page>"), 2u);
}

TEST(Filing, MultiSideCurrentReportLoadAndImport) {
  const std::u16string report =
      u"<R VR=\"1.0\" id=\"R-1\" page=\"1\" sakuseiDay=\"2024-02-03+09:00\" sakuseiNM=\"a\" softNM=\"b\">"
      u"<R-1 page=\"1\"><A>1</A></R-1>"
      u"<dsig:Signature xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\"><dsig:X/></dsig:Signature>"
      u"<R-2 page=\"1\"><B>2</B></R-2><R-2 page=\"2\"><B>3</B></R-2></R>";
  Obj x = NewFiling(report);
  Obj c = Control(1, 1, u"R", u"R-2", 2);
  NextReport(x);
  c.call(u"LoadFromCurrentReport", {x.v()});
  // The second R-2 overwrites the first; the signature is passed over.
  EXPECT_EQ(c.str(u"ToString"),
            u"<reportValue reportId=\"R\" reportName=\"帳票\" leafId=\"R-2\" page=\"1\">"
            u"<page reportId=\"R-1\" reportName=\"\" status=\"0\"> &lt;A&gt;1&lt;/A&gt;</page>"
            u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> &lt;B&gt;3&lt;/B&gt;</page>"
            u"</reportValue>");
  EXPECT_EQ(c.str(u"Applicant"), u"a");
  EXPECT_EQ(c.str(u"SoftNM"), u"b");

  Obj plain = NewFiling(
      u"<R VR=\"1.0\" id=\"R-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\">"
      u"<R-1 page=\"1\"><A>1</A></R-1><R-2 page=\"1\"><B>2</B></R-2><R-2 page=\"2\"><B>3</B></R-2>"
      u"</R>");
  Obj i = Control(1, 1, u"R", u"R-2", 2);
  NextReport(plain);
  i.call(u"ImportFromCurrentReport", {plain.v()});
  EXPECT_EQ(Count(i.str(u"ToString"), u"<page "), 3u);
  EXPECT_NE(i.str(u"ToString").find(u"> &lt;B&gt;3&lt;/B&gt;</page>"), std::u16string::npos);

  // The report at which the document stands must be this form.
  Obj other = Control(1, 1, u"Q", u"", 2);
  NextReport(plain);
  LogCapture log;
  EXPECT_EQ(other.hr(u"LoadFromCurrentReport", {plain.v()}), E_FAIL);
  EXPECT_EQ(log.Lines().at(0), "CLCMultiSideReport::LoadFromCurrentReport|カレントノードが違います|0");
  // No current report.
  Obj none = NewFiling();
  LogCapture log2;
  EXPECT_EQ(other.hr(u"LoadFromCurrentReport", {none.v()}), E_FAIL);
  EXPECT_EQ(log2.Lines().at(1), "CLCMultiSideReport::LoadFromCurrentReport|カレントの帳票を選択できません|0");
}

TEST(Filing, MultiSideExport) {
  ASSERT_EQ(CLCRegistryKey::SetValueSZ(nullptr, "ApplicationName", u"Qebo", 1), 0);
  Obj x = NewFiling();
  Obj c = Multi();
  c.call(u"ExportToXtx", {x.v()});
  c.call(u"ExportToXtx", {x.v()});
  EXPECT_EQ(c.str(u"XtxId"), u"R-2");
  const std::u16string one =
      u"<R-1 page=\"1\"> <A>1</A></R-1><R-2 page=\"1\"> <B>2</B></R-2><R-2 page=\"2\"> <B>3</B></R-2>";
  EXPECT_EQ(Contents(x),
            u"<R VR=\"1.0\" id=\"R-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"山田 &amp; 子\" "
            u"softNM=\"S1\">" +
                one +
                u"</R>"
                u"<R VR=\"1.0\" id=\"R-2\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"山田 &amp; 子\" "
                u"softNM=\"S1\">" +
                one + u"</R>");
  // Blank pages are left out with the flag; their ordinals still count. Empty names take defaults.
  Obj blank = Control(1, 1, u"R", u"R-2", 2);
  blank.call(u"FromString",
             {u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"R-2\" page=\"1\">"
              u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> </page>"
              u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> &lt;B/&gt;</page></reportValue>"});
  blank.put(u"DetarCrtBlankPage", true);
  Obj y = NewFiling();
  blank.call(u"ExportToXtx", {y.v()});
  const std::u16string exported = Contents(y);
  EXPECT_EQ(exported.substr(exported.find(u"sakuseiNM")),
            u"sakuseiNM=\"\" softNM=\"Qebo\"><R-2 page=\"2\"> <B/></R-2></R>");
  CLCRegistryKey::DeleteValue(nullptr, "ApplicationName");
}

TEST(Filing, SingleSideForms) {
  Obj c = Control(1, 1, u"S", u"L", 1);
  c.call(u"FromString",
         {u"<reportValue reportId=\"S\" reportName=\"n\" leafId=\"L\">"
          u"<page reportId=\"S\" reportName=\"n\" status=\"0\" csvFileName=\"s.csv\">&lt;a/&gt;</page>"
          u"<page reportId=\"L\" reportName=\"n\" status=\"0\">&lt;b/&gt;</page>"
          u"<page reportId=\"L\" reportName=\"n\" status=\"0\">&lt;c/&gt;</page></reportValue>"});
  c.put(u"SakuseiDay", u"2024-01-02 03:04:05");
  Obj x = NewFiling();
  c.call(u"ExportToXtx", {x.v()});
  // (the document keeps attributes in name order)
  EXPECT_EQ(
      Contents(x),
      u"<S VR=\"1.0\" csvFileNM=\"s.csv\" id=\"S-1\" page=\"1\" sakuseiDay=\"2024-01-02\" "
      u"sakuseiNM=\"\" softNM=\"\"><a/></S>"
      u"<L VR=\"1.0\" id=\"L-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"><b/></L>"
      u"<L VR=\"1.0\" id=\"L-2\" page=\"2\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"><c/></L>");
  EXPECT_EQ(c.str(u"XtxId"), u"S-1 L-1 L-2");

  // Saving writes into the elements the ids name, making the missing ones.
  Obj y =
      NewFiling(u"<S VR=\"1.0\" id=\"S-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\"><old/></S>");
  c.call(u"SetXtxId", {u"S-1"});
  c.call(u"SaveToXtx", {y.v()});
  EXPECT_EQ(
      Contents(y),
      u"<S VR=\"1.0\" id=\"S-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\"><a/></S>"
      u"<L VR=\"1.0\" id=\"L-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"><b/></L>"
      u"<L VR=\"1.0\" id=\"L-2\" page=\"2\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"><c/></L>");

  // Loading back reads every page; a missing leaf element stops the load after the pages before it.
  Obj d = Control(1, 1, u"S", u"L", 1);
  d.call(u"AddPage");
  d.call(u"AddPage");
  d.call(u"SetXtxId", {u"S-1 L-1 L-2"});
  d.call(u"LoadFromXtx", {x.v()});
  EXPECT_EQ(d.str(u"ToString"),
            u"<reportValue reportId=\"S\" reportName=\"帳票\" leafId=\"L\">"
            u"<page reportId=\"S\" reportName=\"帳票\" status=\"0\" csvFileName=\"s.csv\">&lt;a/&gt;</page>"
            u"<page reportId=\"L\" reportName=\"帳票\" status=\"0\">&lt;b/&gt;</page>"
            u"<page reportId=\"L\" reportName=\"帳票\" status=\"0\">&lt;c/&gt;</page></reportValue>");
  Obj e = Control(1, 1, u"S", u"L", 1);
  e.call(u"AddPage");
  e.call(u"AddPage");
  e.call(u"SetXtxId", {u"S-1 L-1 L-7"});
  EXPECT_EQ(e.hr(u"LoadFromXtx", {x.v()}), E_FAIL);
  EXPECT_EQ(Count(e.str(u"ToString"), u"&lt;b/&gt;"), 1u);

  // Import reads consecutive report elements, adding pages.
  Obj f = Control(1, 1, u"S", u"L", 1);
  f.call(u"ImportFromXtx", {x.v(), u"//S[@id='S-1']"});
  EXPECT_EQ(f.num(u"PageCount"), 3);
  EXPECT_EQ(f.str(u"XtxId"), u"  ");
  EXPECT_EQ(f.hr(u"ImportFromXtx", {x.v()}), E_FAIL);
}

TEST(Filing, ReportFormsOfTheWriter) {
  struct Case {
    long node;
    bool imageSend;
    const char16_t* id;
    std::u16string content;
    std::u16string xml;
  } cases[] = {
      {2, false, u"T", u"<t/>",
       u"<TEK000 VR=\"1.0\" fid=\"T\" id=\"T-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" "
       u"softNM=\"s\"><t/>"
       u"</TEK000>"},
      {4, false, u"G", u"<g/>",
       u"<G VR=\"1.0\" id=\"G-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"s\"><g/></G>"},
  };
  for (const Case& k : cases) {
    Obj c = Create(u"pfj.CLCReportControl");
    c.call(k.imageSend ? u"InitializeImageSendProc" : u"Initialize",
           {k.node, 1L, 1L, k.id, u"", 1L, u"n", Missing()});
    c.call(u"FromString",
           {(u"<reportValue reportId=\"" + std::u16string(k.id) +
             u"\" reportName=\"n\" leafId=\"\"><page reportId=\"" + k.id +
             u"\" reportName=\"n\" status=\"0\">" + EscapeAll(k.content) + u"</page></reportValue>")
                .c_str()});
    c.put(u"SoftNM", u"s");
    c.put(u"SakuseiDay", u"2024-01-02");
    Obj x = NewFiling();
    c.call(u"ExportToXtx", {x.v()});
    EXPECT_EQ(Contents(x), k.xml) << k.node;
  }
}

TEST(Filing, XbrlReports) {
  Obj c = Control(3, 1, u"X", u"", 1);
  c.call(u"FromString", {u"<XBRLValue id=\"X\" form=\"f\"><page reportId=\"X\" reportName=\"\" status=\"0\">"
                         u"&lt;fs:A xmlns:fs=&quot;urn:fs&quot;&gt;7&lt;/fs:A&gt;</page></XBRLValue>"});
  c.put(u"XBRLExtends", u"&lt;EXT&gt;a&amp;amp;b&lt;/EXT&gt;");
  c.put(u"SakuseiDay", u"2024-01-02");
  c.put(u"SoftNM", u"s");
  Obj x = NewFiling();
  c.call(u"ExportToXtx", {x.v()});
  EXPECT_EQ(Contents(x),
            u"<XBRL><XBRL_INSTANCE FORM=\"X\" VR=\"1.0\" id=\"X-1\" page=\"1\" sakuseiDay=\"2024-01-02\" "
            u"sakuseiNM=\"\" softNM=\"s\"><fs:A xmlns:fs=\"urn:fs\">7</fs:A></XBRL_INSTANCE>"
            u"<EXT>a&amp;b</EXT></XBRL>");

  // XBRL 2.1: the instance once; a second export into the same document is refused.
  Obj v = Control(6, 1, u"HOT010", u"", 1);
  v.call(u"FromString",
         {u"<XBRL2_1><xbrli:xbrl xmlns:xbrli=\"http://www.xbrl.org/2003/instance\"><a/></xbrli:xbrl>"
          u"</XBRL2_1>"});
  Obj y = NewFiling();
  v.call(u"ExportToXtx", {y.v()});
  const std::u16string once = Contents(y);
  EXPECT_EQ(once,
            u"<XBRL2_1><xbrli:xbrl xmlns:xbrli=\"http://www.xbrl.org/2003/instance\"><a/></xbrli:xbrl>"
            u"</XBRL2_1>");
  LogCapture log;
  EXPECT_EQ(v.hr(u"ExportToXtx", {y.v()}), E_FAIL);
  EXPECT_EQ(log.Lines().at(0), "CLCXBRL2_1Report::ExportToXtx|XBRL2_1の順序数が正しくありません|0");
  EXPECT_EQ(Contents(y), once);
  // Nothing to export is no failure.
  EXPECT_EQ(Control(6, 1, u"HOT010", u"", 1).hr(u"ExportToXtx", {y.v()}), S_OK);
}

TEST(Filing, TheLocalTaxExportFormOnlyForPlainReports) {
  Obj c = Control(5, 1, u"F", u"", 1);
  c.call(u"SetWriteMode", {1L});
  Obj x = NewFiling();
  LogCapture log;
  EXPECT_EQ(c.hr(u"ExportToXtx", {x.v()}), E_FAIL);
  EXPECT_EQ(log.Lines().at(0), "CLCReportWriter::WriteReportToExportEltax|エクスポート対象外帳票|0x80004005");
  EXPECT_EQ(Contents(x), u"");

  Obj p = Control(1, 1, u"P", u"", 1);
  p.call(u"SetWriteMode", {1L});
  p.call(u"ExportToXtx", {x.v()});
  EXPECT_EQ(Contents(x), u"<P VR=\"1.0\" id=\"P-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\"/>");
}

}  // namespace
