// The XML helpers: the well-formedness check, loads and the DOM utilities.
#include <gtest/gtest.h>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <fstream>
#include <string>

#include <winapi/qeboroot.h>
#include <xmlkit/text.h>

#include "screenkit/CLCXercesUtility.h"

namespace {

std::u16string writeTemp(const char* name, const std::string& bytes) {
  auto path = qebo::tempFolder() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return qebo::windowsPath(path.string());
}

TEST(XercesSAX, WellFormedUtf8WithoutDoctype) {
  struct {
    const char* name;
    std::string bytes;
    bool ok;
    const char16_t* error;  // null: any text
  } cases[] = {
      {"good.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"1\">申告</a>", true, u""},
      {"doctype.xml", "<?xml version=\"1.0\"?><!DOCTYPE a><a/>", false, u"DTD DeclError"},
      {"sjis.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x90\x5c\x8d\x90</a>", false, nullptr},
      {"broken.xml", "<a><b></a>", false, nullptr},
      {"empty.xml", "", false, u"ファイル読み込み失敗"},
  };
  for (const auto& c : cases) {
    CLCXercesSAXUtility check;
    EXPECT_EQ(check.ParseFile(writeTemp(c.name, c.bytes)), c.ok) << c.name;
    if (c.error)
      EXPECT_EQ(check.LastError(), c.error) << c.name;
    else
      EXPECT_FALSE(check.LastError().empty()) << c.name;
  }
  CLCXercesSAXUtility check;
  EXPECT_FALSE(check.ParseFile(u"/nonexistent/none.xml"));
  EXPECT_EQ(check.LastError(), u"ファイル読み込み失敗");
}

class XercesDom : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CLCXercesUtility::Initialize()); }
  void TearDown() override {
    if (doc) doc->release();
  }
  void load(const char16_t* xml) {
    doc = CLCXercesUtility::LoadXML(xml);
    ASSERT_NE(doc, nullptr) << qebo::xml::utf8(CLCXercesUtility::LastError());
  }
  std::vector<std::u16string> names(const std::vector<xercesc::DOMNode*>& nodes) {
    std::vector<std::u16string> out;
    for (auto* n : nodes) {
      auto* e =
          n->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ? static_cast<xercesc::DOMElement*>(n) : nullptr;
      out.push_back(qebo::xml::text(n->getNodeName()) +
                    (e ? u":" + qebo::xml::text(e->getAttribute(u"id")) : u""));
    }
    return out;
  }
  xercesc::DOMDocument* doc = nullptr;
};

TEST_F(XercesDom, LoadKeepsTheParseError) {
  EXPECT_EQ(CLCXercesUtility::LoadXML(u"<a>\n  &x;</a>"), nullptr);
  CLCParseErrorInfo info = CLCXercesUtility::GetParseError();
  EXPECT_EQ(info.line, 2);
  EXPECT_GT(info.column, 0);
  EXPECT_FALSE(info.message.empty());
  EXPECT_FALSE(CLCXercesUtility::LastError().empty());
  // Declared Shift_JIS, read as the UTF-16 it is.
  load(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>申告</a>");
  EXPECT_EQ(CLCXercesUtility::GetParseError().line, 0);
  EXPECT_EQ(CLCXercesUtility::GetNodeText(doc), u"申告");
}

TEST_F(XercesDom, SelectNodesByItsPaths) {
  load(
      u"<DATA><PROC id=\"1\"><report id=\"a\"/><report id=\"b\"/></PROC><PROC id=\"2\"><report "
      u"id=\"c\"/></PROC>"
      u"<X/></DATA>");
  std::vector<xercesc::DOMNode*> reports;
  CLCXercesUtility::SelectNodes(reports, doc, u"DATA/PROC/report");
  ASSERT_EQ(reports.size(), 3u);
  struct {
    xercesc::DOMNode* context;
    const char16_t* path;
    std::vector<std::u16string> found;
  } cases[] = {
      {reports[2], u"/DATA/PROC", {u"PROC:1", u"PROC:2"}},
      {doc, u" DATA//report ", {u"report:a", u"report:b", u"report:c"}},
      {doc, u"DATA/PROC/report", {u"report:a", u"report:b", u"report:c"}},
      {doc, u"DATA/", {}},
      {doc, u"DATA///report", {}},
      {doc, u"", {}},
      {doc, u"/", {u"#document"}},
      {doc->getDocumentElement(), u"PROC", {u"PROC:1", u"PROC:2"}},
      {doc->getDocumentElement(), u"@id", {}},
  };
  for (const auto& c : cases) {
    std::vector<xercesc::DOMNode*> out;
    CLCXercesUtility::SelectNodes(out, c.context, c.path);
    EXPECT_EQ(names(out), c.found) << qebo::xml::utf8(c.path);
  }
  EXPECT_EQ(CLCXercesUtility::FindChildByName(doc->getDocumentElement(), u"proc"),
            doc->getDocumentElement()->getFirstChild());
  EXPECT_EQ(CLCXercesUtility::FindChildByName(doc->getDocumentElement(), u"Y"), nullptr);
}

TEST_F(XercesDom, NodeTextReadAndWritten) {
  load(u"<e a=\"v\">a<!--b-->c<f><![CDATA[d]]></f><?p q?></e>");
  auto* e = doc->getDocumentElement();
  EXPECT_EQ(CLCXercesUtility::GetNodeText(e), u"abcdq");
  EXPECT_EQ(CLCXercesUtility::GetNodeText(nullptr), u"");
  CLCXercesUtility::SetNodeText(e->getAttributeNode(u"a"), u"w");
  EXPECT_EQ(qebo::xml::text(e->getAttribute(u"a")), u"w");
  CLCXercesUtility::SetNodeText(e, u"新しい");
  EXPECT_EQ(CLCXercesUtility::SerializeNode(e), u"<e a=\"w\">新しい</e>");
  EXPECT_EQ(CLCXercesUtility::TrimWhitespace(u"\t\x3000 a b\n "), u"a b");
  EXPECT_EQ(CLCXercesUtility::SerializeNode(nullptr), u"");
  EXPECT_EQ(CLCXercesUtility::LastError(), u"引数不正 pNode==NULL");
}

TEST_F(XercesDom, DocumentsWrittenWithTheirProlog) {
  load(
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--c--><?xml-stylesheet href=\"x.xsl\"?><a "
      u"x=\"1\"><b>t</b></a>");
  EXPECT_EQ(CLCXercesUtility::SerializeNode(doc),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!--c-->\n"
            u"<?xml-stylesheet href=\"x.xsl\"?>\n<a x=\"1\"><b>t</b></a>");
}

TEST_F(XercesDom, TextWithLineBreaks) {
  load(u"<m> line1<br/>line2<p>in<BR/>x</p></m>");
  auto* m = doc->getDocumentElement();
  EXPECT_EQ(CLCXercesUtility::GetNodeTextBR(m, true), u" line1<BR/>line2in<BR/>x");
  EXPECT_EQ(CLCXercesUtility::GetNodeTextBR(m, false), u" line1\nline2in\nx");
  EXPECT_EQ(CLCXercesUtility::GetNodeListText(m->getChildNodes()), u"line1\nline2in\nx");
  EXPECT_EQ(CLCXercesUtility::GetNodeTextBR(nullptr, true), u"");
}

}  // namespace
