// The catalogue's XML document: loading, the default-namespace rewrite, XPath selection with
// bound variables, the cursor and attribute reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CLCCatalogDom.h"

using qebo::qbcatalog::CLCCatalogDom;

namespace {

namespace fs = std::filesystem;

std::string Fixture(const char* name) {
  return (qebo::test::sourceDir() / "testdata/qbcatalog/dom" / name).string();
}

class CatalogDom : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dom_.InitDOM()); }
  CLCCatalogDom dom_;
};

TEST_F(CatalogDom, NothingLoadedSelectsNothing) {
  EXPECT_EQ(dom_.GetNodeCount("/*"), -1);
  EXPECT_FALSE(dom_.SelectNode("/*"));
  EXPECT_FALSE(dom_.MoveRoot());
  EXPECT_EQ(dom_.GetAttribute("name"), u"");
}

TEST_F(CatalogDom, SelectionAndAttributes) {
  ASSERT_TRUE(dom_.Load(Fixture("plain.xml")));
  EXPECT_EQ(dom_.GetNodeCount("/procs/prockind/tax/taxInfo"), 2);
  EXPECT_EQ(dom_.GetNodeCount("procs/prockind/tax/taxInfo"), 2);  // relative to the document node
  ASSERT_TRUE(dom_.SelectNode("/procs/prockind[@kind='001']/tax"));
  EXPECT_EQ(dom_.GetAttribute("name"), u"所得税");
  EXPECT_EQ(dom_.GetAttribute("empty"), u"");
  EXPECT_EQ(dom_.GetAttribute("missing"), u"");
  EXPECT_TRUE(dom_.HasAttribute("empty"));
  EXPECT_FALSE(dom_.HasAttribute("missing"));

  ASSERT_TRUE(dom_.SelectNodeByIndex("//taxInfo", 1));
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");
  EXPECT_FALSE(dom_.SelectNodeByIndex("//taxInfo", 2));  // index equal to the count
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");       // cursor stays

  // A malformed expression or an undeclared prefix fails and leaves the cursor.
  EXPECT_FALSE(dom_.SelectNode("//taxInfo["));
  EXPECT_EQ(dom_.GetNodeCount("//x:taxInfo"), -1);
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");
}

TEST_F(CatalogDom, OutsideValuesAreBoundNotPasted) {
  ASSERT_TRUE(dom_.Load(Fixture("plain.xml")));
  qebo::xpath::Variables vars;
  vars.set(u"v", qebo::xpath::Value::string(u"4.0"));
  ASSERT_TRUE(dom_.SelectNode("//taxInfo[@version=$v]", &vars));
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");
  // A crafted id matches nothing instead of widening the query.
  vars.set(u"v", qebo::xpath::Value::string(u"x' or '1'='1"));
  EXPECT_EQ(dom_.GetNodeCount("//taxInfo[@version=$v]", &vars), 0);
}

TEST_F(CatalogDom, CursorSkipsNonElements) {
  ASSERT_TRUE(dom_.Load(Fixture("plain.xml")));
  ASSERT_TRUE(dom_.SelectNode("//tax"));
  ASSERT_TRUE(dom_.MoveFirstChild());  // the comment is skipped
  EXPECT_EQ(dom_.GetAttribute("version"), u"3.0");
  ASSERT_TRUE(dom_.MoveNextSibling());  // the text is skipped
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");
  EXPECT_FALSE(dom_.MoveNextSibling());
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");
  ASSERT_TRUE(dom_.MovePreviousSibling());
  EXPECT_EQ(dom_.GetAttribute("version"), u"3.0");
  EXPECT_FALSE(dom_.MovePreviousSibling());
  EXPECT_FALSE(dom_.MoveFirstChild());
  ASSERT_TRUE(dom_.MoveParent());
  ASSERT_TRUE(dom_.MoveLastChild());
  EXPECT_EQ(dom_.GetAttribute("version"), u"4.0");

  ASSERT_TRUE(dom_.MoveRoot());
  ASSERT_TRUE(dom_.MoveParent());  // to the document node
  EXPECT_EQ(dom_.CurrentNode()->getNodeType(), xercesc::DOMNode::DOCUMENT_NODE);
  EXPECT_FALSE(dom_.MoveParent());
  ASSERT_TRUE(dom_.MoveRoot());
  EXPECT_EQ(dom_.CurrentNode(), dom_.Document()->getDocumentElement());
}

TEST_F(CatalogDom, DefaultNamespaceBecomesAPrefix) {
  ASSERT_TRUE(dom_.Load(Fixture("default-ns.xml")));
  EXPECT_EQ(dom_.GetNodeCount("/DATA"), 0);
  ASSERT_TRUE(dom_.SelectNode("/general:DATA"));
  EXPECT_EQ(dom_.GetAttribute("id"), u"r");
  ASSERT_TRUE(dom_.SelectNode("/general:DATA/PROC"));
  EXPECT_EQ(dom_.GetAttribute("name"), u"所得税");  // read as Shift_JIS and kept through the rewrite
  EXPECT_EQ(dom_.GetAttribute("note"), u"&<\"");
}

TEST_F(CatalogDom, GetXmlWritesTheNode) {
  ASSERT_TRUE(dom_.LoadXml(u"<a x=\"1&amp;&quot;\"><b>t&lt;&gt;</b><![CDATA[c<]]><?pi d?><!--n--><e/></a>"));
  std::u16string out = u"[";
  ASSERT_TRUE(dom_.GetXml("/a", out));
  EXPECT_EQ(out, u"[<a x=\"1&amp;&quot;\"><b>t&lt;&gt;</b><![CDATA[c<]]><?pi d?><!--n--><e/></a>\n");
  out.clear();
  ASSERT_TRUE(dom_.GetXml("/none", out));
  EXPECT_EQ(out, u"\n");
  // Characters Shift_JIS cannot hold are replaced, not lost with the rest of the text.
  ASSERT_TRUE(dom_.LoadXml(u"<a v=\"\u00e9x\"/>"));
  ASSERT_TRUE(dom_.SelectNode("/a"));
  EXPECT_EQ(dom_.GetAttribute("v").back(), u'x');
}

TEST_F(CatalogDom, FailedLoadsKeepThePreviousDocument) {
  ASSERT_TRUE(dom_.Load(Fixture("plain.xml")));
  EXPECT_FALSE(dom_.Load(Fixture("broken.xml")));
  EXPECT_FALSE(dom_.Load(Fixture("missing.xml")));
  EXPECT_FALSE(dom_.Load(Fixture("external.xml")));  // an external entity is never read
  EXPECT_EQ(dom_.GetNodeCount("//taxInfo"), 2);
  EXPECT_FALSE(dom_.Load(Fixture("external-dtd.xml")));  // no management file has a DOCTYPE
  EXPECT_EQ(dom_.GetNodeCount("//taxInfo"), 2);
}

// Management files never carry a DOCTYPE: any one fails the load before its subsets are read,
// so internal entities cannot blow a small file up (215 KB standing for a billion characters).
TEST_F(CatalogDom, DoctypeRefused) {
  const std::string amplified = "<!DOCTYPE procs [<!ENTITY a \"" + std::string(200000, 'x') + "\">]><procs>" +
                                [] {
                                  std::string refs;
                                  for (int i = 0; i < 5000; ++i) refs += "&a;";
                                  return refs;
                                }() +
                                "</procs>";
  ASSERT_EQ(amplified.size(), 215048u);
  const std::string cases[] = {
      "<!DOCTYPE procs><procs><tax/></procs>",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE procs [<!ELEMENT procs ANY>]><procs/>",
      "<!DOCTYPE procs [<!ENTITY n \"1\">]><procs><tax name=\"&n;\"/></procs>",
      amplified,
  };
  const fs::path file =
      fs::temp_directory_path() / ("qbcatalog_doctype_" + std::to_string(getpid()) + ".xml");
  ASSERT_TRUE(dom_.Load(Fixture("plain.xml")));
  for (const std::string& text : cases) {
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_FALSE(dom_.Load(file.string())) << text.substr(0, 60);
    EXPECT_EQ(dom_.GetNodeCount("//taxInfo"), 2);  // the previous document stays
  }
  std::ofstream(file, std::ios::binary) << "<procs><tax/></procs>";
  EXPECT_TRUE(dom_.Load(file.string()));
  EXPECT_EQ(dom_.GetNodeCount("/procs/tax"), 1);
  fs::remove(file);
}

}  // namespace
