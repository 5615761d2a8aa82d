// The kinds whose pages are whole report elements, and the attached-PDF kinds, against filing data.
#include "../src/PageText.h"
#include "pagetest.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

constexpr char16_t kAttach[] =
    u"<ATTACH id=\"ATTACH\"><TEF010 xmlns=\"http://xml.example.invalid/XSD/kyotsu\" VR=\"1.0\" "
    u"id=\"TEF010-9\" "
    u"page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"a\">pdf</TEF010></ATTACH>";

Obj ImageSend(long sides) {
  Obj c = Create(u"pfj.CLCReportControl");
  c.call(u"InitializeImageSendProc", {1L, 3L, 1L, u"P", u"", sides, u"n", Missing()});
  return c;
}

TEST(Kinds, AttachedPdfLoadsItsRecordsWithTheReport) {
  Obj x =
      NewFiling(u"<P VR=\"1.0\" id=\"P-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\"><p/></P>" +
                std::u16string(kAttach));
  Obj c = ImageSend(1);
  NextReport(x);
  c.call(u"LoadFromCurrentReport", {x.v()});
  EXPECT_EQ(c.str(u"ToString"),
            u"<reportValue reportId=\"P\" reportName=\"n\" leafId=\"\">"
            u"<page reportId=\"P\" reportName=\"n\" status=\"0\">&lt;p/&gt;</page></reportValue>");
  // A record without a software history gets "****".
  EXPECT_EQ(
      UnescapeContent(c.str(u"ToStringAttachXml")),
      u"<attachValue><TEF010 VR=\"1.0\" id=\"TEF010-9\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"a\" "
      u"softNM=\"****\" xmlns=\"http://xml.example.invalid/XSD/kyotsu\">pdf</TEF010></attachValue>");

  // Without an ATTACH element the load fails and the page keeps its content.
  Obj bare =
      NewFiling(u"<P VR=\"1.0\" id=\"P-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\"><p/></P>");
  Obj d = ImageSend(1);
  NextReport(bare);
  EXPECT_EQ(d.hr(u"LoadFromCurrentReport", {bare.v()}), E_FAIL);
  EXPECT_EQ(Count(d.str(u"ToString"), u"&lt;p/&gt;"), 0u);

  // The multi-side form loads its sides, then the records.
  Obj m = NewFiling(
      u"<P VR=\"1.0\" id=\"P-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\">"
      u"<P-1 page=\"1\"><q/></P-1></P>" +
      std::u16string(kAttach));
  Obj e = ImageSend(2);
  NextReport(m);
  e.call(u"LoadFromCurrentReport", {m.v()});
  EXPECT_EQ(Count(e.str(u"ToString"), u"> &lt;q/&gt;</page>"), 1u);
  EXPECT_EQ(Count(e.str(u"ToStringAttachXml"), u"TEF010-9"), 1u);
}

TEST(Kinds, AttachedPdfExportWritesTheAttachBlock) {
  Obj c = ImageSend(1);
  c.call(u"FromStringAttachXml", {u"<attachValue>&lt;TEF010 id=&quot;TEF010-1&quot; "
                                  u"VR=&quot;1.0&quot;&gt;t&lt;/TEF010&gt;</attachValue>"});
  c.put(u"SakuseiDay", u"2024-01-02");
  Obj x = NewFiling();
  c.call(u"ExportToXtx", {x.v()});
  EXPECT_EQ(Contents(x),
            u"<P VR=\"1.0\" id=\"P-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"/>"
            u"<ATTACH id=\"ATTACH\"><TEF010 VR=\"1.0\" id=\"TEF010-1\" page=\"\" sakuseiDay=\"\" "
            u"sakuseiNM=\"\" softNM=\"\" xmlns=\"http://xml.example.invalid/XSD/kyotsu\">t</TEF010>"
            u"</ATTACH>");
}

TEST(Kinds, EntriesWithTheirOwnIdsInTheFilingData) {
  Obj c = Control(1, 4, u"N", u"N", 2);
  c.call(u"SetPage", {1L});
  c.call(u"AddPage");
  c.call(u"FromString",
         {u"<reportValue reportId=\"N\" reportName=\"n\" leafId=\"N\">"
          u"<page reportId=\"N\" reportName=\"\" status=\"0\">&lt;a/&gt;</page>"
          u"<page reportId=\"N\" reportName=\"\" status=\"0\">&lt;b/&gt;</page></reportValue>"});
  c.put(u"SakuseiDay", u"2024-01-02");
  c.call(u"SetPage", {1L});
  Obj x = NewFiling();
  c.call(u"SaveToXtx", {x.v()});
  EXPECT_EQ(c.str(u"XtxId"), u"N-1 N-2");
  EXPECT_EQ(
      Contents(x),
      u"<N VR=\"1.0\" id=\"N-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"><a/></N>"
      u"<N VR=\"1.0\" id=\"N-2\" page=\"2\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\"><b/></N>");
  Obj d = Control(1, 4, u"N", u"N", 2);
  d.call(u"SetPage", {1L});
  d.call(u"AddPage");
  d.call(u"SetXtxId", {u"N-1 N-2"});
  d.call(u"LoadFromXtx", {x.v()});
  EXPECT_EQ(d.str(u"ToString"),
            u"<reportValue reportId=\"N\" reportName=\"帳票\" leafId=\"N\">"
            u"<page reportId=\"N\" reportName=\"\" status=\"0\">&lt;a/&gt;</page>"
            u"<page reportId=\"N\" reportName=\"帳票\" status=\"0\">&lt;b/&gt;</page></reportValue>");
  Obj e = Control(1, 4, u"N", u"N", 2);
  e.call(u"ImportFromXtx", {x.v(), u"//N[@id='N-1']"});
  EXPECT_EQ(e.num(u"PageCount"), 4);
  EXPECT_EQ(Count(e.str(u"ToString"), u"&lt;b/&gt;"), 1u);
}

TEST(Kinds, XbrlEntriesSaveTheirExtension) {
  Obj c = Control(3, 4, u"X", u"X", 1);
  c.call(u"FromString", {u"<XBRLValue id=\"X\" form=\"f\"><page reportId=\"X\" reportName=\"\" status=\"0\">"
                         u"&lt;fs:A xmlns:fs=&quot;urn:fs&quot;&gt;7&lt;/fs:A&gt;</page></XBRLValue>"});
  c.put(u"XBRLExtends", u"&lt;EXT/&gt;");
  c.put(u"SakuseiDay", u"2024-01-02");
  c.call(u"SetPage", {1L});
  Obj x = NewFiling();
  c.call(u"SaveToXtx", {x.v()});
  EXPECT_EQ(c.str(u"XtxId"), u"X-1");
  EXPECT_EQ(Contents(x),
            u"<XBRL><XBRL_INSTANCE FORM=\"X\" VR=\"1.0\" id=\"X-1\" page=\"1\" sakuseiDay=\"2024-01-02\" "
            u"sakuseiNM=\"\" softNM=\"\"><fs:A xmlns:fs=\"urn:fs\">7</fs:A></XBRL_INSTANCE><EXT/></XBRL>");
  Obj d = Control(3, 4, u"X", u"X", 1);
  NextReport(x);
  d.call(u"LoadFromCurrentReport", {x.v()});
  EXPECT_EQ(d.str(u"ToString"),
            u"<XBRLValue id=\"X\" form=\"帳票\"><page reportId=\"X\" reportName=\"帳票\" status=\"0\">"
            u"&lt;fs:A xmlns:fs=&quot;urn:fs&quot;&gt;7&lt;/fs:A&gt;</page></XBRLValue>");
  EXPECT_EQ(d.str(u"SakuseiDay"), u"2024-01-02 00:00:00");
}

}  // namespace
