// The XML utility and the reply classifier: forced UTF-16 parsing, the recorded parse error,
// written documents, node texts, path selection and the kinds of reply.
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xmlkit/text.h>

#include <string>
#include <vector>

#include "CLCXercesUtility.h"
#include "GetXMLBase.h"

using qebo::qbwire::CLCXercesUtility;
using qebo::qbwire::DocumentGuard;
using qebo::qbwire::GetXMLBase;

namespace {

class Xml : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(CLCXercesUtility::InitializeXMLPlatform()); }
  static void TearDownTestSuite() { CLCXercesUtility::TerminateXMLPlatform(); }
};

std::vector<std::u16string> Names(const std::vector<xercesc::DOMNode*>& nodes) {
  std::vector<std::u16string> names;
  for (auto* n : nodes)
    names.push_back(qebo::xml::text(n->getNodeName()) + u"=" + CLCXercesUtility::GetNodeText(n));
  return names;
}

}  // namespace

TEST_F(Xml, TextIsReadAsUtf16WhateverItsDeclarationSays) {
  xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><XU00S090><a>日本</a></XU00S090>");
  ASSERT_NE(doc, nullptr);
  DocumentGuard guard{doc};
  EXPECT_EQ(CLCXercesUtility::GetNodeText(doc->getDocumentElement()), u"日本");
  EXPECT_EQ(
      CLCXercesUtility::SerializeNode(doc),
      u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<XU00S090><a>日本</a></XU00S090>");
}

TEST_F(Xml, DocumentTextPiecesInOrder) {
  xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(
      u"<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE r PUBLIC \"-//P\" \"\" [<!ELEMENT r ANY>]>"
      u"<!--c--><?pi?><r>x</r>");
  ASSERT_NE(doc, nullptr);
  DocumentGuard guard{doc};
  EXPECT_EQ(
      CLCXercesUtility::SerializeNode(doc),
      u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE r PUBLIC \"-//P\" \"\" [<!ELEMENT r ANY>]>\n"
      u"<!--c-->\n<?pi ?>\n<r>x</r>");
  EXPECT_EQ(CLCXercesUtility::SerializeNode(nullptr), u"");
  EXPECT_EQ(CLCXercesUtility::GetLastErrorText(), u"引数不正 pNode==NULL");
}

TEST_F(Xml, AFailedParseRecordsWhereAndWhy) {
  struct Case {
    std::u16string text;
    long line;
  } cases[] = {{u"", 1},
               {u"<a>\n<b></a>", 2},
               {u"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CLCXercesUtility::LoadXML(c.text), nullptr);
    auto error = CLCXercesUtility::GetParseError();
    EXPECT_EQ(error.line, c.line) << qebo::xml::utf8(c.text);
    EXPECT_FALSE(error.message.empty());
    EXPECT_FALSE(CLCXercesUtility::GetLastErrorText().empty());
  }
}

TEST_F(Xml, NodeTexts) {
  xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(
      u"<r><m>a<!--c-->b</m><e/><f>a&lt;b<BR/>c&amp;d<br>x</br><![CDATA[<y>]]></f>"
      u"<g><p>  a </p><p>\u3000b&#13;</p></g></r>");
  ASSERT_NE(doc, nullptr);
  DocumentGuard guard{doc};
  auto* r = doc->getDocumentElement();
  EXPECT_EQ(CLCXercesUtility::GetNodeText(CLCXercesUtility::SelectSingleNode(r, u"m")), u"acb");
  EXPECT_EQ(CLCXercesUtility::GetNodeText(CLCXercesUtility::SelectSingleNode(r, u"e")), u"");
  auto* f = CLCXercesUtility::SelectSingleNode(r, u"f");
  EXPECT_EQ(CLCXercesUtility::GetNodeTextBR(f, false), u"a<b\nc&d\nx<y>");
  EXPECT_EQ(CLCXercesUtility::GetNodeTextBR(f, true), u"a<b<BR/>c&d<BR/>x<y>");
  auto* g = CLCXercesUtility::SelectSingleNode(r, u"g");
  EXPECT_EQ(CLCXercesUtility::GetNodeListText(g->getChildNodes()), u"ab\r");
  EXPECT_EQ(CLCXercesUtility::Trim(u" \u3000\t\n"), u"");
  CLCXercesUtility::SetNodeText(f, u"new");
  EXPECT_EQ(f->getChildNodes()->getLength(), 1u);
  EXPECT_EQ(CLCXercesUtility::GetNodeText(f), u"new");
  EXPECT_EQ(CLCXercesUtility::FindChildNode(r, u"F"), f);
}

TEST_F(Xml, PathSelection) {
  xercesc::DOMDocument* doc =
      CLCXercesUtility::LoadXML(u"<R><A><B>1</B><C><B>2</B></C></A><A><D><B>3</B></D><B>4</B></A></R>");
  ASSERT_NE(doc, nullptr);
  DocumentGuard guard{doc};
  auto* root = doc->getDocumentElement();
  struct Case {
    std::u16string path;
    std::vector<std::u16string> found;
  } cases[] = {
      {u"/", {u"#document=1234"}},
      {u"/R", {u"R=1234"}},
      {u" / R / A / B ", {u"B=1", u"B=4"}},
      {u"A//B", {u"B=2", u"B=3"}},
      {u"A/B/", {}},
      {u"a/b", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<xercesc::DOMNode*> nodes;
    CLCXercesUtility::SelectNodes(
        nodes, (c.path.rfind(u"/", 0) == 0 || c.path[0] == u' ') ? static_cast<xercesc::DOMNode*>(doc) : root,
        c.path);
    EXPECT_EQ(Names(nodes), c.found) << qebo::xml::utf8(c.path);
  }
  EXPECT_EQ(CLCXercesUtility::SelectSingleNode(root, u"A/B"), root->getFirstChild()->getFirstChild());
}

TEST_F(Xml, KindsOfReply) {
  struct Case {
    std::u16string text;
    std::string bytes;
    std::u16string root;
  } cases[] = {
      {u"<?xml version=\"1.0\"?><XU00S090/>", "", u"XU00S090"},
      {u"{\"Result\":\"ok\"}", "{\"Result\":\"ok\"}", u"JSON"},
      {u"<html>SE00S200 then SE00S171</html", "", u"SE00S171"},
      {u"<html>SE00S190</html", "", u"SE00S190"},
      {u"this is not XML", "this is not XML", u""},
      {u"", "", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetXMLBase(c.text, c.bytes), c.root) << qebo::xml::utf8(c.text);
}
