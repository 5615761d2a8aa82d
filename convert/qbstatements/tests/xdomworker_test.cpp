// The DOM worker and its helpers: loading, the XBRL generation of a root, reference rewriting by
// rule, the escape that keeps markup sections, and the well-formedness check.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CLCXercesSAXUtility.h"
#include "XDomWorker.h"
#include "XmlTextEscape.h"

namespace {

using qebo::qbstatements::CLCXercesSAXUtility;
using qebo::qbstatements::pfj::XDomWorker;

std::u16string Write(const std::string& name, const std::string& bytes) {
  const auto path = qebo::test::dataRoot() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return qebo::utf8ToWide(path.string());
}
std::u16string Fixture(const char* name) {
  return qebo::utf8ToWide((qebo::test::sourceDir() / "testdata/xbrl" / name).string());
}
std::u16string NoRules() { return qebo::utf8ToWide((qebo::test::dataRoot() / "none.INI").string()); }

TEST(XDomWorker, LoadNeedsALeadingDeclaration) {
  struct Case {
    std::string bytes;
    bool loaded;
  } cases[] = {
      {"<?xml version=\"1.0\"?><a/>", true},
      {"\xEF\xBB\xBF\n\t <?xml version=\"1.0\"?><a/>", true},
      {"\r\n<?xml version=\"1.0\"?><a/>", false},
      {"<a/>", false},
      {"<?xml-stylesheet href=\"x\"?><a/>", false},
      {"", false},
      {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>", false},
  };
  XDomWorker w(NoRules());
  for (const Case& c : cases)
    EXPECT_EQ(w.LoadXmlFile(Write("l.xml", c.bytes), u"instance") != nullptr, c.loaded) << c.bytes;
  // A parse error keeps what was built and says why.
  EXPECT_NE(w.LoadXmlFile(Write("l.xml", "<?xml version=\"1.0\"?><a><b></a>"), u"instance"), nullptr);
  EXPECT_FALSE(w.LastError().empty());
  EXPECT_EQ(w.LoadXmlFile(u"/nonexistent/x.xml", u""), nullptr);
}

TEST(XDomWorker, XbrlVersionOfTheRoot) {
  struct Case {
    std::string root;
    int version;
  } cases[] = {
      {"<xbrli:xbrl xmlns:xbrli=\"http://www.xbrl.org/2003/instance\"/>", 1},
      {"<XBRL xmlns=\"http://www.xbrl.org/2003/instance\"/>", 1},
      {"<xbrl a=\"http://www.xbrl.org/2003/instance\"/>", 1},
      {"<xbrl xmlns=\"http://www.xbrl.org/2001/instance\"/>", 2},
      {"<group xmlns=\"http://www.xbrl.org/2001/instance\"/>", 0},
      {"<g:group xmlns:g=\"http://www.xbrl.org/2001/instance\"/>", 0},
      {"<group/>", 2},
      {"<Group xmlns=\"http://www.xbrl.org/2001/instance\"/>", 2},
  };
  XDomWorker w(NoRules());
  EXPECT_EQ(w.GetXbrlVersion(), 0);  // no document
  for (const Case& c : cases) {
    ASSERT_NE(w.LoadXmlFile(Write("v.xml", "<?xml version=\"1.0\"?>" + c.root), u"instance"), nullptr)
        << c.root;
    EXPECT_EQ(w.GetXbrlVersion(), c.version) << c.root;
  }
}

TEST(XDomWorker, ReferencesRewrittenByRule) {
  const std::u16string rules = Write(
      "rules.INI",
      "[plain href]\r\nELEMENT_NAMESPACE=*\r\nELEMENT_LOCALNAME=*\r\nATTRIBUTE_NAMESPACE=\r\n"
      "ATTRIBUTE_LOCALNAME=href\r\n[only src of ref]\r\nELEMENT_NAMESPACE=urn:r\r\nELEMENT_LOCALNAME=ref\r\n"
      "ATTRIBUTE_LOCALNAME=src\r\n");
  XDomWorker w(rules);
  ASSERT_EQ(w.Rules().size(), 3u);
  EXPECT_EQ(w.Rules()[0].attributeNamespace, u"http://www.w3.org/1999/xlink");
  EXPECT_EQ(w.Rules()[2].attributeNamespace, u"");
  w.SetReplaceName(u"tx.xsd", u"N-taxonomy-1");
  w.SetReplaceName(u"lb.xml", u"N-linkbase-1");
  const std::string doc =
      "<?xml version=\"1.0\"?><r xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:q=\"urn:q\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:x tx.xsd\">"
      "<a href=\"tx.xsd#id\"/><b q:href=\"tx.xsd\"/><ref xmlns=\"urn:r\" src=\"lb.xml\" alt=\"lb.xml\"/>"
      "<ref src=\"lb.xml\"/><c xlink:href=\"lb.xml#\"/><d schemaLocation=\"keep\"/></r>";
  ASSERT_NE(w.LoadXmlFile(Write("r.xml", doc), u"instance"), nullptr);
  w.ReplaceReferences();  // no kind: nothing happens
  EXPECT_NE(w.GetXml().find("href=\"tx.xsd#id\""), std::string::npos);
  w.SetKind(qebo::qbstatements::pfj::XDOM_INSTANCE);
  w.ReplaceReferences();
  EXPECT_EQ(w.GetXmlShiftJis(),
            "<r xmlns:q=\"urn:q\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><a href=\"#id\"/><b q:href=\"tx.xsd\"/>"
            "<ref xmlns=\"urn:r\" alt=\"lb.xml\" src=\"#N-linkbase-1\"/><ref src=\"lb.xml\"/>"
            "<c xlink:href=\"#\"/><d schemaLocation=\"keep\"/></r>");
}

TEST(XDomWorker, ShiftJisOutputKeepsEveryCharacter) {
  XDomWorker w(NoRules());
  ASSERT_NE(
      w.LoadXmlFile(
          Write("s.xml",
                "<?xml version=\"1.0\"?><a t=\"\xE8\xB3\x87\">\xE8\xB3\x87\xE7\x94\xA3\xF0\x9F\x98\x80</a>"),
          u"instance"),
      nullptr);
  EXPECT_EQ(w.GetXmlShiftJis(), "<a t=\"\x8E\x91\">\x8E\x91\x8EY&#x1F600;</a>");
  std::u16string text = qebo::acpToWide(w.GetXmlShiftJis());
  qebo::qbstatements::EscapeXmlText(text);
  EXPECT_EQ(qebo::wideToUtf8(text),
            "&lt;a t=&quot;\xE8\xB3\x87&quot;&gt;\xE8\xB3\x87\xE7\x94\xA3&amp;#x1F600;&lt;/a&gt;");
}

TEST(EscapeXmlText, MarkupSectionsStay) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"a<b", u"a&lt;b"},
      {u"\"&'<>", u"&quot;&amp;&apos;&lt;&gt;"},
      {u"<?xml version=\"1.0\"?><a x='1'/>", u"<?xml version=\"1.0\"?>&lt;a x=&apos;1&apos;/&gt;"},
      {u"<a><!-- x < y --><![CDATA[<&>]]></a>", u"&lt;a&gt;<!-- x < y --><![CDATA[<&>]]>&lt;/a&gt;"},
      {u"<!-- open <a>", u"&lt;!-- open &lt;a&gt;"},
      {u"<![CDATA[ <!-- ]]> -->", u"<![CDATA[ <!-- ]]> --&gt;"},
      {u"<?pi?>x<?", u"<?pi?>x&lt;?"},
      {u"資産&負債", u"資産&amp;負債"},
      {u"\U0001F600<", u"\U0001F600&lt;"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string t = c.in;
    qebo::qbstatements::EscapeXmlText(t);
    EXPECT_EQ(qebo::wideToUtf8(t), qebo::wideToUtf8(c.out)) << qebo::wideToUtf8(c.in);
  }
}

TEST(CLCXercesSAXUtility, ParseFileChecksWellFormedUtf8) {
  struct Case {
    std::u16string path;
    bool ok;
    std::string error;
  } cases[] = {
      {Fixture("instance20.xml"), true, ""},
      {Fixture("tx.xsd"), true, ""},
      {Fixture("sjis.xml"), false, "invalid"},
      {Fixture("doctype.xml"), false, "DOCTYPE"},
      {Fixture("crlf.xml"), false, "XML"},
      {Write("empty.xml", ""), false, "ファイル読み込み失敗"},
      {u"/nonexistent/x.xml", false, "ファイル読み込み失敗"},
      {Write("broken.xml", "<a><b></a>"), false, "end"},
  };
  for (const Case& c : cases) {
    CLCXercesSAXUtility sax;
    EXPECT_EQ(sax.ParseFile(c.path), c.ok) << qebo::wideToUtf8(c.path);
    const std::string error = qebo::wideToUtf8(sax.LastError());
    if (c.ok)
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
