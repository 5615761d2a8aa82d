// Selection, path creation, values, moves and removal of the filing document layer.
#include "CLCXTXDOM.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

using test::LogCapture;

constexpr char16_t kDoc[] =
    u"<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" "
    u"xmlns:gen=\"http://xml.example.invalid/XSD/general\">"
    u"<P1><CONTENTS><IT><NAME>a</NAME></IT><F1><F1-1><V>1</V></F1-1><F1-2/></F1></CONTENTS></P1></DATA>";

class DomEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dom.InitDOM());
    std::string bytes = utf8(kDoc);
    ASSERT_TRUE(dom.LoadXml2(bytes.c_str()));
    dom.AddNamespace(u"http://xml.example.invalid/XSD/abc", u"abc");
    dom.AddNamespace(u"http://xml.example.invalid/XSD/general", u"gen");
  }
  std::u16string Xml(std::u16string_view xpath) {
    std::u16string out;
    EXPECT_TRUE(dom.GetXml(xpath, out)) << utf8(xpath);
    return out;
  }
  CLCXTXDOM dom;
};

TEST_F(DomEdit, Selection) {
  EXPECT_NE(dom.SelectSingleNode(u"/abc:DATA/P1/CONTENTS/IT/NAME"), nullptr);
  EXPECT_EQ(dom.SelectSingleNode(u"/undeclared:DATA"), nullptr);
  EXPECT_EQ(dom.SelectSingleNode(u"/abc:DATA/[["), nullptr);
  EXPECT_EQ(dom.GetNodeCount(u"//F1/*"), 2);
  EXPECT_EQ(dom.GetNodeCount(u"/abc:DATA/none"), 0);
  LogCapture log;
  EXPECT_EQ(dom.GetNodeCount(u"/abc:DATA/[["), -1);
  EXPECT_EQ(log.Functions(), std::vector<std::string>{"CLCXTXDOM::GetNodeCount"});
  std::vector<DOMNode*> nodes;
  EXPECT_TRUE(dom.SelectNodes(u"//F1/*", nodes));
  EXPECT_EQ(nodes.size(), 2u);
  EXPECT_FALSE(dom.SelectNodes(u"//none", nodes));
}

TEST_F(DomEdit, SelectNodeCreatesMissingPath) {
  ASSERT_TRUE(dom.SelectNode(u"/abc:DATA/P1/CONTENTS/IT/X", true));
  DOMNode* x = dom.CurrentNode();
  EXPECT_EQ(dom.GetNodeName(), u"X");
  EXPECT_EQ(dom.GetNodeNamespaceUri(), u"");
  ASSERT_TRUE(dom.SelectNode(u"/abc:DATA/P1/CONTENTS/IT/X", true));
  EXPECT_EQ(dom.CurrentNode(), x);
  EXPECT_EQ(dom.GetNodeCount(u"/abc:DATA/P1/CONTENTS/IT/X"), 1);
  EXPECT_FALSE(dom.SelectNode(u"/abc:DATA/P1/none", false));
}

struct PathCase {
  const char16_t* path;
  const char16_t* node;  // XPath of the node the path must end on
  const char16_t* form;  // XML of F1 afterwards
};

TEST_F(DomEdit, CreatePathCases) {
  const PathCase cases[] = {
      // index 3 with one existing X: two are appended, the third is the result
      {u"/abc:DATA/P1/CONTENTS/F1/F1-2/X[3]", u"/abc:DATA/P1/CONTENTS/F1/F1-2/X[3]",
       u"<F1><F1-1><V>1</V></F1-1><F1-2><X/><X/><X/></F1-2></F1>"},
      // an index counts children only, not deeper elements of the same name
      {u"/abc:DATA/P1/CONTENTS/F1/V[1]", u"/abc:DATA/P1/CONTENTS/F1/V",
       u"<F1><F1-1><V>1</V></F1-1><F1-2/><V/></F1>"},
      // attribute predicate: a new element with the attribute
      {u"/abc:DATA/P1/CONTENTS/F1/Y[@kind='a']", u"/abc:DATA/P1/CONTENTS/F1/Y[@kind='a']",
       u"<F1><F1-1><V>1</V></F1-1><F1-2/><Y kind=\"a\"/></F1>"},
      // a value holding "/" and "]" stays one step
      {u"/abc:DATA/P1/CONTENTS/F1/Y[@kind='a/b]c']", u"/abc:DATA/P1/CONTENTS/F1/Y",
       u"<F1><F1-1><V>1</V></F1-1><F1-2/><Y kind=\"a/b]c\"/></F1>"},
      // a quote of the other kind is part of the value, not of the expression
      {u"/abc:DATA/P1/CONTENTS/F1/Y[@kind=\"x' or '1'='1\"]", u"/abc:DATA/P1/CONTENTS/F1/Y",
       u"<F1><F1-1><V>1</V></F1-1><F1-2/><Y kind=\"x' or '1'='1\"/></F1>"},
      // attribute step: created empty
      {u"/abc:DATA/P1/CONTENTS/F1/F1-2/@page", u"/abc:DATA/P1/CONTENTS/F1/F1-2/@page",
       u"<F1><F1-1><V>1</V></F1-1><F1-2 page=\"\"/></F1>"},
      // a later step named like the root is an element of its own
      {u"/abc:DATA/P1/CONTENTS/F1/DATA", u"/abc:DATA/P1/CONTENTS/F1/DATA",
       u"<F1><F1-1><V>1</V></F1-1><F1-2/><DATA/></F1>"},
      // prefixed steps are created in their namespace
      {u"/abc:DATA/P1/CONTENTS/F1/gen:Z", u"/abc:DATA/P1/CONTENTS/F1/gen:Z",
       u"<F1><F1-1><V>1</V></F1-1><F1-2/><gen:Z/></F1>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.path));
    SetUp();
    DOMNode* made = dom.CreatePath(c.path);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, dom.SelectSingleNode(c.node));
    EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), c.form);
  }
}

TEST_F(DomEdit, CreatePathExistingAttributePredicateMatch) {
  ASSERT_TRUE(dom.LoadXml2("<DATA><Y kind=\"b\"/><Y kind=\"a\"><v/></Y></DATA>"));
  DOMNode* y = dom.CreatePath(u"/DATA/Y[@kind='a']");
  EXPECT_EQ(y, dom.SelectSingleNode(u"/DATA/Y[2]"));
  EXPECT_EQ(dom.GetNodeCount(u"/DATA/Y"), 2);
}

TEST_F(DomEdit, CreatePathRefusesPathsItWouldMisread) {
  const char16_t* bad[] = {
      u"abc:DATA/P1/X",       u"//X", u"/abc:DATA//X", u"/OTHER/X", u"/abc:DATA/X[0]", u"/abc:DATA/X[@a='1]",
      u"/abc:DATA/X[last()]", u""};
  for (const char16_t* p : bad) {
    SCOPED_TRACE(utf8(p));
    EXPECT_EQ(dom.CreatePath(p), nullptr);
  }
  EXPECT_EQ(dom.GetNodeCount(u"//X"), 0);
}

TEST_F(DomEdit, Attributes) {
  ASSERT_TRUE(dom.SelectNode(u"/abc:DATA/P1/CONTENTS/F1", false));
  EXPECT_TRUE(dom.SetAttribute(u"page", u"1"));
  EXPECT_TRUE(dom.SetAttribute(u"page", u"<2>&\""));
  EXPECT_EQ(dom.GetAttribute(u"page"), u"<2>&\"");
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1/@page/.."),
            u"<F1 page=\"&lt;2>&amp;&quot;\"><F1-1><V>1</V></F1-1><F1-2/></F1>");
  EXPECT_TRUE(dom.RemoveAttribute(u"page"));
  EXPECT_TRUE(dom.RemoveAttribute(u"page"));
  EXPECT_EQ(dom.GetAttribute(u"page"), u"");
  EXPECT_TRUE(dom.CreateAttribute(u"empty"));
  EXPECT_EQ(dom.GetNodeCount(u"/abc:DATA/P1/CONTENTS/F1/@empty"), 1);
  LogCapture log;
  EXPECT_FALSE(dom.SetAttribute(u"a b", u"1"));
  EXPECT_FALSE(dom.CreateElement(u"a b", u"", u""));
  // An element of the root's namespace is created in no namespace.
  ASSERT_TRUE(dom.CreateElement(u"N", u"", u"http://xml.example.invalid/XSD/abc"));
  EXPECT_EQ(dom.GetNodeNamespaceUri(), u"");
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1/N"), u"<N/>");
  dom.SetCurrentNode(nullptr);
  EXPECT_FALSE(dom.SetAttribute(u"a", u"1"));
  EXPECT_EQ(log.Functions(), (std::vector<std::string>{"CLCXTXDOM::SetAttribute", "CLCXTXDOM::CreateElement",
                                                       "CLCXTXDOM::SetAttribute"}));
}

TEST_F(DomEdit, TextValues) {
  ASSERT_TRUE(dom.SelectNode(u"/abc:DATA/P1/CONTENTS/IT/NAME", false));
  // CDATA sections stay sections; all other markup in a value stays text.
  ASSERT_TRUE(dom.SetText(u"a<![CDATA[<t>]]>b<!--c--><?pi d?>x<b>y</b>", false));
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/IT/NAME"),
            u"<NAME>a<![CDATA[<t>]]>b&lt;!--c--&gt;&lt;?pi d?&gt;x&lt;b&gt;y&lt;/b&gt;</NAME>");
  EXPECT_EQ(dom.GetText(), u"a<![CDATA[<t>]]>b<!--c--><?pi d?>x<b>y</b>");
  EXPECT_EQ(dom.GetNodeCount(u"//NAME/comment()"), 0);
  EXPECT_EQ(dom.GetNodeCount(u"//NAME/processing-instruction()"), 0);
  ASSERT_TRUE(dom.SetText(u"x<b>y</b>", true));
  EXPECT_EQ(dom.GetText(), u"x<b>y</b>");
  // Comments and instructions of a loaded document read back in the value convention.
  ASSERT_TRUE(dom.LoadXml(u"<DATA><V>a<!--c--><?pi  d?><E>skip</E><![CDATA[<x>]]></V></DATA>"));
  EXPECT_EQ(dom.GetText(u"/DATA/V"), u"a<!--c--><?pi d?><![CDATA[<x>]]>");
  EXPECT_EQ(dom.GetText(u"/DATA/V/E"), u"skip");
  EXPECT_EQ(dom.GetText(u"/DATA/none"), u"");
  // An attribute takes the text literally.
  ASSERT_TRUE(dom.SelectNode(u"/DATA/V", false));
  ASSERT_TRUE(dom.CreateAttribute(u"a"));
  ASSERT_TRUE(dom.SelectNode(u"/DATA/V/@a", false));
  ASSERT_TRUE(dom.SetText(u"<![CDATA[x]]>", false));
  EXPECT_EQ(dom.GetText(u"/DATA/V/@a"), u"<![CDATA[x]]>");
}

TEST_F(DomEdit, NextMarkupSegment) {
  struct Case {
    const char16_t* text;
    CLCXTXDOM::Segment kind;
    size_t length;
  };
  using S = CLCXTXDOM::Segment;
  const Case cases[] = {
      {u"abc", S::Text, 3},          {u"<![CDATA[x]]>y", S::CData, 13},
      {u"<!--c-->y", S::Comment, 8}, {u"<?p d?>y", S::PI, 7},
      {u"<b>y", S::Tag, 3},          {u"x<b>y", S::Text, 1},
      {u"x<!--c-->", S::Text, 1},    {u"<b><!--c-->", S::Tag, 3},
      {u"a>b<c>", S::Text, 6},       {u"<![CDATA[x", S::Text, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    size_t len = 0;
    EXPECT_EQ(CLCXTXDOM::NextMarkupSegment(c.text, len), c.kind);
    EXPECT_EQ(len, c.length);
  }
}

TEST_F(DomEdit, Moves) {
  ASSERT_TRUE(dom.MoveRoot());
  EXPECT_EQ(dom.GetNodeName(), u"abc:DATA");
  EXPECT_TRUE(dom.MoveFirstChild());
  EXPECT_TRUE(dom.MoveChild(u"CONTENTS"));
  EXPECT_TRUE(dom.MoveLastChild());
  EXPECT_EQ(dom.GetNodeName(), u"F1");
  EXPECT_TRUE(dom.MovePreviousSibling());
  EXPECT_EQ(dom.GetNodeName(), u"IT");
  EXPECT_FALSE(dom.MovePreviousSibling());
  EXPECT_TRUE(dom.MoveNextSibling());
  EXPECT_FALSE(dom.MoveNextSibling());
  EXPECT_FALSE(dom.MoveChild(u"none"));
  ASSERT_TRUE(dom.MoveRoot());
  EXPECT_TRUE(dom.MoveParent());
  EXPECT_EQ(dom.CurrentNode(), dom.Document());
  LogCapture log;
  EXPECT_FALSE(dom.MoveParent());
  dom.SetCurrentNode(nullptr);
  EXPECT_FALSE(dom.MoveFirstChild());
  EXPECT_EQ(log.Functions(),
            (std::vector<std::string>{"CLCXTXDOM::MoveParent", "CLCXTXDOM::MoveFirstChild"}));
}

TEST_F(DomEdit, RemoveNodeStopsBelowContents) {
  // A report element directly under CONTENTS is never removed.
  EXPECT_TRUE(dom.RemoveNode(u"/abc:DATA/P1/CONTENTS/F1"));
  EXPECT_EQ(dom.GetNodeCount(u"/abc:DATA/P1/CONTENTS/F1"), 1);
  // The only value of a side goes with the side; the form element stays.
  EXPECT_TRUE(dom.RemoveNode(u"/abc:DATA/P1/CONTENTS/F1/F1-1/V"));
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), u"<F1><F1-2/></F1>");
  EXPECT_EQ(dom.CurrentNode(), nullptr);
  EXPECT_TRUE(dom.RemoveNode(u"/abc:DATA/P1/CONTENTS/F1/F1-2"));
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), u"<F1/>");
  LogCapture log;
  EXPECT_FALSE(dom.RemoveNode(u"/abc:DATA/none"));
}

TEST_F(DomEdit, ForceRemoveNodePrunesUpwards) {
  ASSERT_TRUE(dom.LoadXml(u"<DATA><P><CONTENTS><F/></CONTENTS></P><S/></DATA>"));
  ASSERT_TRUE(dom.SelectNode(u"/DATA/P/CONTENTS", false));
  ASSERT_TRUE(dom.MoveRoot());  // fills the root cache
  EXPECT_TRUE(dom.ForceRemoveNode(u"/DATA/P/CONTENTS/F"));
  EXPECT_EQ(Xml(u"/DATA"), u"<DATA><S/></DATA>");
  LogCapture log;
  EXPECT_FALSE(dom.ForceRemoveNode(u"/DATA"));  // ends at the document node
  EXPECT_FALSE(dom.MoveRoot());                 // the cached root went with it
}

TEST_F(DomEdit, RemoveChildren) {
  EXPECT_TRUE(dom.RemoveChildren(u"/abc:DATA/P1/CONTENTS/F1"));
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1"), u"<F1/>");
  EXPECT_FALSE(dom.RemoveChildren(u"/abc:DATA/none"));
}

TEST_F(DomEdit, AppendChildCopiesFromAnotherDocument) {
  CLCXTXDOM src;
  ASSERT_TRUE(src.InitDOM());
  ASSERT_TRUE(src.LoadXml(
      u"<R><pageData><A x=\"1\">t<!--c--><?p d?><![CDATA[<z>]]><B/></A><C/></pageData><D/><E/><F/></R>"));
  ASSERT_TRUE(dom.SelectNode(u"/abc:DATA/P1/CONTENTS/F1/F1-2", false));
  ASSERT_TRUE(dom.AppendChild(src, u"/R/pageData"));
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1/F1-2"),
            u"<F1-2><A x=\"1\">t<!--c--><?p d?><![CDATA[<z>]]><B/></A><C/></F1-2>");
  ASSERT_TRUE(dom.SelectNode(u"/abc:DATA/P1/CONTENTS/F1/F1-1", false));
  ASSERT_TRUE(dom.AppendChild(src, u"/R/D"));
  EXPECT_EQ(Xml(u"/abc:DATA/P1/CONTENTS/F1/F1-1"), u"<F1-1><V>1</V><D/><E/><F/></F1-1>");
  LogCapture log;
  EXPECT_FALSE(dom.AppendChild(src, u"/R/none"));
}

// Pruning follows a long chain of single references without recursion: an empty element whose
// IDREF leads through 50,000 kept (TENPU) elements to one that refers nowhere is empty itself.
TEST_F(DomEdit, PruningFollowsLongReferenceChains) {
  constexpr int kChain = 50000;
  for (bool endsInTwoReferences : {false, true}) {
    SCOPED_TRACE(endsInTwoReferences);
    std::u16string text = u"<R><TENPU>";
    for (int i = 1; i <= kChain; ++i) {
      text += u"<e ID=\"" + fromUtf8(std::to_string(i)) + u"\" IDREF=\"" + fromUtf8(std::to_string(i + 1)) +
              u"\"/>";
    }
    // The last one refers nowhere, or to an ID that a second element refers to as well.
    if (endsInTwoReferences)
      text += u"<k ID=\"" + fromUtf8(std::to_string(kChain + 1)) + u"\"/><m IDREF=\"" +
              fromUtf8(std::to_string(kChain + 1)) + u"\"/>";
    text += u"</TENPU><x IDREF=\"1\"/></R>";
    ASSERT_TRUE(dom.LoadXml(text));
    ASSERT_TRUE(dom.MakeIDREFMap(u"/R"));
    ASSERT_TRUE(dom.DeleteEmptyNodes(u"/R", false));
    EXPECT_EQ(dom.GetNodeCount(u"/R/x"), endsInTwoReferences ? 1 : 0);
    EXPECT_EQ(dom.GetNodeCount(u"/R/TENPU/e"), kChain);
  }
}

}  // namespace
}  // namespace qebo::qbfiling
