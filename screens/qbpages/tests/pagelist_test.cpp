// The page list text, its escaping and the string forms of the kinds.
#include "../src/CLCMultiSideReportNoId.h"
#include "../src/PageText.h"
#include "pagetest.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

TEST(PageText, ContentEscaping) {
  struct Case {
    std::u16string raw, escaped;
  } cases[] = {
      {u"<a>x&y</a>", u"&lt;a&gt;x&amp;y&lt;/a&gt;"},
      {u"\"'", u"&quot;&apos;"},
      {u"<b><![CDATA[<&>]]></b>", u"&lt;b&gt;<![CDATA[<&>]]>&lt;/b&gt;"},
      {u"<!--<c>--><?pi <d>?>&", u"<!--<c>--><?pi <d>?>&amp;"},
      {u"<![CDATA[open", u"&lt;![CDATA[open"},  // an opener without its closer is text
      {u"\U0001F600<", u"\U0001F600&lt;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeContent(c.raw), c.escaped) << U8(c.raw);
    EXPECT_EQ(UnescapeContent(c.escaped), c.raw) << U8(c.raw);
  }
  // An ampersand that begins no entity is kept as it is.
  EXPECT_EQ(UnescapeContent(u"a&b&amp;c&lt"), u"a&b&c&lt");
}

// The string form of the multi-side kind carries every page.
TEST(PageText, MultiSideStringForm) {
  Obj c = Control(1, 1, u"R", u"R-2", 3, u"様式R");
  EXPECT_EQ(c.str(u"ToString"),
            u"<reportValue reportId=\"R\" reportName=\"様式R\" leafId=\"R-2\" page=\"1\">"
            u"<page reportId=\"R-1\" reportName=\"\" status=\"0\"> </page>"
            u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"> </page>"
            u"<page reportId=\"R-3\" reportName=\"\" status=\"0\"> </page></reportValue>");
  const std::u16string stored =
      u"<reportValue reportId=\"R\" reportName=\"名&quot;前\" leafId=\"R-2\" page=\"7\">"
      u"<page reportId=\"R-1\" reportName=\"a\" status=\"-3\"> &lt;A&gt;x&amp;y&lt;/A&gt;</page>"
      u"<page reportId=\"R-2\" reportName=\"b\" status=\"2\"><![CDATA[<&>]]></page>"
      u"<page reportId=\"R-2\" reportName=\"c\" status=\"x\"></page></reportValue>";
  Obj d = Control(1, 1, u"Q", u"", 2);
  d.call(u"FromString", {stored.c_str()});
  EXPECT_EQ(d.num(u"PageCount"), 3);
  // Contents get their leading space; a status that is no number reads as 0.
  EXPECT_EQ(d.str(u"ToString"),
            u"<reportValue reportId=\"R\" reportName=\"名&quot;前\" leafId=\"R-2\" page=\"7\">"
            u"<page reportId=\"R-1\" reportName=\"a\" status=\"-3\"> &lt;A&gt;x&amp;y&lt;/A&gt;</page>"
            u"<page reportId=\"R-2\" reportName=\"b\" status=\"2\"> <![CDATA[<&>]]></page>"
            u"<page reportId=\"R-2\" reportName=\"c\" status=\"0\"> </page></reportValue>");
  EXPECT_EQ(d.str(u"XftFileName"), u"XFT\\CMR-001.XFT");

  // With the blank-page flag an empty page stays empty.
  Obj blank = Control(1, 1, u"Q", u"", 2);
  blank.put(u"DetarCrtBlankPage", true);
  blank.call(u"FromString", {u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"\" page=\"1\">"
                             u"<page reportId=\"R-1\" reportName=\"\" status=\"0\">  x </page>"
                             u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"></page></reportValue>"});
  EXPECT_EQ(blank.str(u"ToString"),
            u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"\" page=\"1\">"
            u"<page reportId=\"R-1\" reportName=\"\" status=\"0\">x</page>"
            u"<page reportId=\"R-2\" reportName=\"\" status=\"0\"></page></reportValue>");
}

TEST(PageText, RefusedStringForms) {
  struct Case {
    long node, manage, sides;
    std::u16string text;
    long pagesAfter;
  } cases[] = {
      {1, 1, 2, u"", 0},
      {1, 1, 2, u"<reportValues reportId=\"R\"", 0},
      {1, 1, 2, u"<reportValue reportName=\"n\" reportId=\"R\" leafId=\"\" page=\"1\"></reportValue>", 0},
      {1, 1, 2, u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"\" page=\"1\">", 0},
      {1, 1, 2, u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"\" page=\"1\"></reportValue>", 0},
      {1, 1, 2,
       u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"\" page=\"1\">"
       u"<page reportId=\"R-1\" reportName=\"\" status=\"0\"> </page><other/></reportValue>",
       1},
      {1, 1, 1, u"<reportValue reportId=\"R\"  reportName=\"n\" leafId=\"\"></reportValue>", 0},
      {1, 1, 1, u"<reportValue reportId=\"R\" leafId=\"\" reportName=\"n\"></reportValue>", 0},
      {3, 1, 1, u"<XBRLValue form=\"f\" id=\"R\"></XBRLValue>", 0},
      {3, 1, 1, u"<XBRLValue id=\"R\" form=\"f\"><page reportId=\"R\"", 0},
  };
  for (const Case& c : cases) {
    Obj o = Control(c.node, c.manage, u"R", u"", c.sides);
    EXPECT_EQ(o.hr(u"FromString", {c.text.c_str()}), E_FAIL) << U8(c.text);
    EXPECT_EQ(o.num(u"PageCount"), c.pagesAfter) << U8(c.text);
  }
}

// The base page list: the CSV name, the status sign and the option with the loaded-page limit.
class Probe : public CLCMultiSideReportNoId {
 public:
  void Limit(long n) { loadedLimit_ = n; }
};

TEST(PageText, BasePageListAndOption) {
  Probe p;
  p.Initialize(u"R", u"R", u"n", u"", 1, u"");
  ASSERT_TRUE(
      p.FromString(u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"R\">"
                   u"<page reportId=\"R\" reportName=\"\" status=\"-3\"></page>"
                   u"<page reportId=\"R\" reportName=\"\" status=\"1\" csvFileName=\"a&amp;b.csv\">A</page>"
                   u"<page reportId=\"R\" reportName=\"\" status=\"1\">B</page>"
                   u"<page reportId=\"R\" reportName=\"\" status=\"1\">C</page></reportValue>"));
  ASSERT_EQ(p.Pages().size(), 4u);
  EXPECT_EQ(p.Pages()[0].status, -3);
  EXPECT_EQ(p.Pages()[1].csvFileName, u"a&b.csv");
  p.Limit(2);
  p.SetOption(true);
  EXPECT_EQ(p.ToString(),
            u"<reportValue reportId=\"R\" reportName=\"n\" leafId=\"R\">"
            u"<page reportId=\"R\" reportName=\"\" status=\"1\" csvFileName=\"a&amp;b.csv\">A</page>"
            u"<page reportId=\"R\" reportName=\"\" status=\"1\">B</page></reportValue>");
  p.SetOption(false);
  EXPECT_EQ(Count(p.ToString(), u"<page "), 4u);  // every page again
}

TEST(PageText, QuotesInNamesSurviveTheRoundTrip) {
  Obj c = Control(1, 1, u"R", u"R", 2, u"名称 \"A&B\"");
  const std::u16string text = c.str(u"ToString");
  EXPECT_NE(text.find(u"reportName=\"名称 &quot;A&amp;B&quot;\""), std::u16string::npos);
  Obj d = Control(1, 1, u"X", u"", 2);
  d.call(u"FromString", {text.c_str()});
  EXPECT_EQ(d.str(u"ToString"), text);
}

TEST(PageText, SingleSideStringFormAndOption) {
  Obj c = Control(1, 1, u"S", u"L", 1, u"単票");
  c.call(u"AddPage");
  c.call(u"AddPage");
  EXPECT_EQ(c.str(u"ToString"),
            u"<reportValue reportId=\"S\" reportName=\"単票\" leafId=\"L\">"
            u"<page reportId=\"S\" reportName=\"単票\" status=\"0\"></page>"
            u"<page reportId=\"L\" reportName=\"単票\" status=\"0\"></page>"
            u"<page reportId=\"L\" reportName=\"単票\" status=\"0\"></page></reportValue>");
  // With the option after a load of the current report only the first page is written.
  Obj x = NewFiling(
      u"<S VR=\"1.0\" id=\"S-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"\" softNM=\"\" "
      u"csvFileNM=\"d.csv\"><V>1</V></S>");
  NextReport(x);
  c.call(u"LoadFromCurrentReport", {x.v()});
  EXPECT_EQ(c.str(u"ToString", {true}),
            u"<reportValue reportId=\"S\" reportName=\"単票\" leafId=\"L\">"
            u"<page reportId=\"S\" reportName=\"単票\" status=\"0\" "
            u"csvFileName=\"d.csv\">&lt;V&gt;1&lt;/V&gt;</page></reportValue>");
  // Any other option type counts as no option.
  EXPECT_EQ(c.str(u"ToString", {u"yes"}).size(), c.str(u"ToString").size());
  EXPECT_EQ(c.num(u"IsBuiltInReport"), -1);
  EXPECT_EQ(c.str(u"SakuseiDay"), u"2024-01-02 00:00:00");
}

}  // namespace
