// Location paths over small documents: axes, node tests, predicates, document order.
#include <gtest/gtest.h>

#include "xml_fixture.h"

using namespace xpathtest;
using qebo::xpath::NamespaceResolver;

namespace {

// A filing-like document: a prefixed root, unprefixed forms, a default-namespace subtree,
// mixed text/CDATA, a comment and processing instructions inside and outside the root.
const char kFiling[] =
    "<?xml version='1.0'?><?top t?><!--c0-->"
    "<p:DATA xmlns:p='urn:p' xmlns:g='urn:g' VR='1.0'>"
    "<P1 id='a' page='1'><CONTENTS>"
    "<IT><NAME>Taro</NAME><g:zei g:kind='k'>42</g:zei></IT>"
    "<F1 fid='x' VR='2'>one</F1>"
    "<F1 fid='y'>two<![CDATA[three]]></F1>"
    "<!--note--><?proc target?>"
    "<F2 xmlns='urn:d' a='1'><X/></F2>"
    "</CONTENTS></P1>"
    "<P1 id='b' xmlns:q='urn:q' q:z='9'/>"
    "</p:DATA><!--tail-->";

struct Case {
  const char* expr;
  const char* want;
};

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = parse(kFiling);
    ASSERT_TRUE(doc_);
    ns_ = NamespaceResolver::fromElement(doc_->getDocumentElement());
  }
  void check(const Case* cases, size_t n, const DOMNode* context = nullptr) {
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(run(cases[i].expr, context ? context : doc_.get(), ns_), cases[i].want) << cases[i].expr;
  }
  DOMNode* one(const char* expr) {
    std::vector<DOMNode*> v;
    qebo::xpath::Error err;
    EXPECT_TRUE(qebo::xpath::selectNodes(u16(expr), doc_.get(), ns_, nullptr, &v, &err)) << expr;
    EXPECT_EQ(v.size(), 1u) << expr;
    return v.empty() ? nullptr : v[0];
  }
  DocPtr doc_;
  NamespaceResolver ns_;
};

TEST_F(Paths, AbbreviatedPathsAndNameTests) {
  const Case cases[] = {
      {"/", "/"},
      {"/p:DATA", "/p:DATA"},
      {"/*", "/p:DATA"},
      {"/DATA", ""},  // strict: the root is in a namespace
      {"/p:DATA/P1", "/p:DATA/P1[1]; /p:DATA/P1[2]"},
      {"/p:DATA/P1/CONTENTS/IT/NAME", "/p:DATA/P1[1]/CONTENTS/IT/NAME"},
      {"/p:DATA/P1/CONTENTS/IT/g:zei", "/p:DATA/P1[1]/CONTENTS/IT/g:zei"},
      {"/p:DATA/P1/CONTENTS/IT/zei", ""},
      {"/p:DATA/P1/CONTENTS/IT/g:*", "/p:DATA/P1[1]/CONTENTS/IT/g:zei"},
      {"/p:DATA/P1/CONTENTS/F2", ""},  // default namespace: unprefixed tests do not match
      {"/p:DATA/P1/CONTENTS/*[local-name()='F2']/X", ""},
      {"/*[1]/*[1]/CONTENTS/*",
       "/p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/F1[1]; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]; /p:DATA/P1[1]/CONTENTS/F2"},
      {"/*[1]/*[2]", "/p:DATA/P1[2]"},
      {"/*[1]/*[3]", ""},
      {"//F1", "/p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//F1[@fid='y']", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//F1[2]", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//*[@VR]", "/p:DATA; /p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"//CONTENTS/*[2]", "/p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"//P1[(@id='a') and (@page='1')]/CONTENTS", "/p:DATA/P1[1]/CONTENTS"},
      {"//P1[@id='a' or @id='b']", "/p:DATA/P1[1]; /p:DATA/P1[2]"},
      {"//P1[@id!='a']", "/p:DATA/P1[2]"},
      {"/p:DATA/@VR", "/p:DATA/@VR"},
      {"/p:DATA/@*", "/p:DATA/@VR"},  // xmlns:p / xmlns:g are no attributes
      {"//P1[2]/@*", "/p:DATA/P1[2]/@id; /p:DATA/P1[2]/@q:z"},
      {"//*[local-name()='F2']/@*", "/p:DATA/P1[1]/CONTENTS/F2/@a"},
      {"//CONTENTS/XBRL/XBRL_TAXONOMY/@id", ""},
      {"//F1/text()",
       "/p:DATA/P1[1]/CONTENTS/F1[1]/text(); /p:DATA/P1[1]/CONTENTS/F1[2]/text()[1]; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]/text()[2]"},
      {"//F1[2]/node()", "/p:DATA/P1[1]/CONTENTS/F1[2]/text()[1]; /p:DATA/P1[1]/CONTENTS/F1[2]/text()[2]"},
      {"//IT/NAME/..", "/p:DATA/P1[1]/CONTENTS/IT"},
      {"//NAME/../../..", "/p:DATA/P1[1]"},
      {"//IT/.", "/p:DATA/P1[1]/CONTENTS/IT"},
      {"/p:DATA/P1[1]/CONTENTS/comment()", "/p:DATA/P1[1]/CONTENTS/comment()"},
      {"/comment()", "/comment()[1]; /comment()[2]"},
      {"/processing-instruction()", "/?top"},
      {"//processing-instruction('proc')", "/p:DATA/P1[1]/CONTENTS/?proc"},
      {"//processing-instruction('none')", ""},
      {"/node()", "/?top; /comment()[1]; /p:DATA; /comment()[2]"},
      {"//g:zei/@g:kind", "/p:DATA/P1[1]/CONTENTS/IT/g:zei/@g:kind"},
      {"//g:zei/@kind", ""},
      {"//P1[@q:z]", "error:UndeclaredPrefix"},  // q is declared below the document element only
      {"/p:DATA/P1[1]/CONTENTS/F1[1] | /p:DATA/P1[1]/CONTENTS/IT",
       "/p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"//F1 | //F1/@fid | //IT",
       "/p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[1]/@fid; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]; /p:DATA/P1[1]/CONTENTS/F1[2]/@fid"},
      {"(//F1)[2]", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"(//F1)[last()]/@fid", "/p:DATA/P1[1]/CONTENTS/F1[2]/@fid"},
      {"//F1[last()]", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//CONTENTS/*[position() > 1 and position() < last()]",
       "/p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//CONTENTS/*[contains(@fid,'y')]", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//F1[.='twothree']", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//*[@fid][2]", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//*[@fid][@VR]", "/p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"//F1[0]", ""},
      {"//F1[1.5]", ""},
      {"//P1[CONTENTS]", "/p:DATA/P1[1]"},
      {"//P1[not(CONTENTS)]", "/p:DATA/P1[2]"},
  };
  check(cases, std::size(cases));
}

TEST_F(Paths, EveryAxis) {
  // Context: the second F1 (children: text, CDATA).
  const Case cases[] = {
      {"child::node()", "/p:DATA/P1[1]/CONTENTS/F1[2]/text()[1]; /p:DATA/P1[1]/CONTENTS/F1[2]/text()[2]"},
      {"self::F1", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"self::IT", ""},
      {"parent::*", "/p:DATA/P1[1]/CONTENTS"},
      {"parent::node()", "/p:DATA/P1[1]/CONTENTS"},
      {"ancestor::*", "/p:DATA; /p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS"},
      {"ancestor::node()", "/; /p:DATA; /p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS"},
      {"ancestor-or-self::*", "/p:DATA; /p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS; /p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"ancestor::*[1]", "/p:DATA/P1[1]/CONTENTS"},
      {"ancestor::*[last()]", "/p:DATA"},
      {"ancestor-or-self::*[2]", "/p:DATA/P1[1]/CONTENTS"},
      {"preceding-sibling::*", "/p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"preceding-sibling::*[1]", "/p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"preceding-sibling::*[2]", "/p:DATA/P1[1]/CONTENTS/IT"},
      {"preceding-sibling::*[last()]", "/p:DATA/P1[1]/CONTENTS/IT"},
      {"preceding-sibling::*[position()=1]", "/p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"following-sibling::node()",
       "/p:DATA/P1[1]/CONTENTS/comment(); /p:DATA/P1[1]/CONTENTS/?proc; "
       "/p:DATA/P1[1]/CONTENTS/F2"},
      {"following-sibling::node()[2]", "/p:DATA/P1[1]/CONTENTS/?proc"},
      {"following::*", "/p:DATA/P1[1]/CONTENTS/F2; /p:DATA/P1[1]/CONTENTS/F2/X; /p:DATA/P1[2]"},
      {"following::node()[last()]", "/comment()[2]"},
      {"following::comment()", "/p:DATA/P1[1]/CONTENTS/comment(); /comment()[2]"},
      {"preceding::*",
       "/p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/IT/NAME; "
       "/p:DATA/P1[1]/CONTENTS/IT/g:zei; /p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"preceding::*[1]", "/p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"preceding::*[2]", "/p:DATA/P1[1]/CONTENTS/IT/g:zei"},
      {"preceding::node()[last()]", "/?top"},
      {"preceding::comment()", "/comment()[1]"},
      {"descendant::node()",
       "/p:DATA/P1[1]/CONTENTS/F1[2]/text()[1]; /p:DATA/P1[1]/CONTENTS/F1[2]/text()[2]"},
      {"descendant-or-self::node()[1]", "/p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"attribute::fid", "/p:DATA/P1[1]/CONTENTS/F1[2]/@fid"},
      {"namespace::*",
       "/p:DATA/P1[1]/CONTENTS/F1[2]/namespace::g; /p:DATA/P1[1]/CONTENTS/F1[2]/namespace::p; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]/namespace::xml"},
      {"../descendant::text()[3]", "/p:DATA/P1[1]/CONTENTS/F1[1]/text()"},
      {"../*[last()]/descendant-or-self::*", "/p:DATA/P1[1]/CONTENTS/F2; /p:DATA/P1[1]/CONTENTS/F2/X"},
  };
  check(cases, std::size(cases), one("//F1[2]"));
}

TEST_F(Paths, AxesFromAnAttribute) {
  const Case cases[] = {
      {"parent::*", "/p:DATA/P1[1]"},
      {"..", "/p:DATA/P1[1]"},
      {"ancestor::*", "/p:DATA; /p:DATA/P1[1]"},
      {"self::node()", "/p:DATA/P1[1]/@page"},
      {"following-sibling::node()", ""},
      {"preceding-sibling::node()", ""},
      {"child::node()", ""},
      {"descendant-or-self::node()", "/p:DATA/P1[1]/@page"},
      {"following::*[1]", "/p:DATA/P1[1]/CONTENTS"},
      {"following::*[last()]", "/p:DATA/P1[2]"},
      {"preceding::node()", "/?top; /comment()[1]"},
      {"string(.)", "'1'"},
  };
  check(cases, std::size(cases), one("//P1[1]/@page"));
}

TEST_F(Paths, DocumentOrderAcrossSteps) {
  const Case cases[] = {
      // Nested context nodes: results in document order without duplicates.
      {"//*/descendant::F1", "/p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[2]"},
      {"//node()/..",
       "/; /p:DATA; /p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS; /p:DATA/P1[1]/CONTENTS/IT; "
       "/p:DATA/P1[1]/CONTENTS/IT/NAME; /p:DATA/P1[1]/CONTENTS/IT/g:zei; "
       "/p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[2]; /p:DATA/P1[1]/CONTENTS/F2"},
      {"//F1/preceding-sibling::*", "/p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/F1[1]"},
      {"//F1/following-sibling::*[1]", "/p:DATA/P1[1]/CONTENTS/F1[2]; /p:DATA/P1[1]/CONTENTS/F2"},
      {"//F1/ancestor::*", "/p:DATA; /p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS"},
      {"//*/*[1]",
       "/p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS; /p:DATA/P1[1]/CONTENTS/IT; "
       "/p:DATA/P1[1]/CONTENTS/IT/NAME; /p:DATA/P1[1]/CONTENTS/F2/X"},
      {"/p:DATA//@*",
       "/p:DATA/@VR; /p:DATA/P1[1]/@id; /p:DATA/P1[1]/@page; "
       "/p:DATA/P1[1]/CONTENTS/IT/g:zei/@g:kind; /p:DATA/P1[1]/CONTENTS/F1[1]/@VR; "
       "/p:DATA/P1[1]/CONTENTS/F1[1]/@fid; /p:DATA/P1[1]/CONTENTS/F1[2]/@fid; "
       "/p:DATA/P1[1]/CONTENTS/F2/@a; /p:DATA/P1[2]/@id; /p:DATA/P1[2]/@q:z"},
      {"//P1[1]/@* | //P1[1] | //P1[1]/CONTENTS",
       "/p:DATA/P1[1]; /p:DATA/P1[1]/@id; /p:DATA/P1[1]/@page; /p:DATA/P1[1]/CONTENTS"},
      {"(//@fid | //F1)/self::node()",
       "/p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[1]/@fid; /p:DATA/P1[1]/CONTENTS/F1[2]; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]/@fid"},
      {"(//F1 | //F1/@fid)/descendant-or-self::node()",
       "/p:DATA/P1[1]/CONTENTS/F1[1]; /p:DATA/P1[1]/CONTENTS/F1[1]/@fid; "
       "/p:DATA/P1[1]/CONTENTS/F1[1]/text(); "
       "/p:DATA/P1[1]/CONTENTS/F1[2]; /p:DATA/P1[1]/CONTENTS/F1[2]/@fid; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]/text()[1]; "
       "/p:DATA/P1[1]/CONTENTS/F1[2]/text()[2]"},
      // Positions count per context node even when the context nodes nest.
      {"//*/descendant::*[last()]",
       "/p:DATA/P1[1]/CONTENTS/IT/g:zei; /p:DATA/P1[1]/CONTENTS/F2/X; /p:DATA/P1[2]"},
      {"//IT/ancestor-or-self::*/descendant-or-self::*[2]",
       "/p:DATA/P1[1]; /p:DATA/P1[1]/CONTENTS; /p:DATA/P1[1]/CONTENTS/IT; /p:DATA/P1[1]/CONTENTS/IT/NAME"},
      {"count(//node())", "21"},
      {"count(//@*)", "10"},
  };
  check(cases, std::size(cases));
}

TEST(PathsNoNamespaces, LevelOneNodesMatchByNodeName) {
  // Parsed without namespace processing: names are plain node names, xmlns are still no attributes.
  DocPtr doc = parse("<p:DATA xmlns:p='urn:p' a='1'><X/><p:Y/></p:DATA>", false);
  ASSERT_TRUE(doc);
  NamespaceResolver ns = NamespaceResolver::fromElement(doc->getDocumentElement());
  EXPECT_EQ(run("/*/X", doc.get(), ns), "/p:DATA/X");
  EXPECT_EQ(run("/*/@*", doc.get(), ns), "/p:DATA/@a");
  EXPECT_EQ(run("/p:DATA", doc.get(), ns), "");
  EXPECT_EQ(run("name(/*/*[2])", doc.get(), ns), "'p:Y'");
  EXPECT_EQ(run("local-name(/*)", doc.get(), ns), "'p:DATA'");
}

TEST(PathsEntities, EntityReferenceNodesAreTransparent) {
  DocPtr doc = parse("<!DOCTYPE r [<!ENTITY e '<b>x</b>y'>]><r><a/>&e;<c/></r>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  EXPECT_EQ(run("/r/*", doc.get(), ns), "/r/a; /r/#/b; /r/c");
  EXPECT_EQ(run("string(/r)", doc.get(), ns), "'xy'");
  EXPECT_EQ(run("name(//b/..)", doc.get(), ns), "'r'");
  EXPECT_EQ(run("name(//b/following-sibling::*)", doc.get(), ns), "'c'");
  EXPECT_EQ(run("name(/r/c/preceding-sibling::*[1])", doc.get(), ns), "'b'");
  EXPECT_EQ(run("count(/node())", doc.get(), ns), "1");  // the doctype is not a node
}

TEST(PathsDom, PlainXmlnsAttributeSetByCodeIsNoAttribute) {
  DocPtr doc = parse("<r><F/></r>");
  ASSERT_TRUE(doc);
  auto* f = static_cast<xercesc::DOMElement*>(doc->getDocumentElement()->getFirstChild());
  f->setAttribute(u"xmlns", u"urn:x");
  f->setAttribute(u"id", u"1");
  NamespaceResolver ns;
  EXPECT_EQ(run("/r/F/@*", doc.get(), ns), "/r/F/@id");
  EXPECT_EQ(run("count(//@xmlns)", doc.get(), ns), "0");
}

// One compiled expression evaluated again after each kind of edit, including renames in place
// and nodes of the DOM's other classes (elements made without namespace, CDATA) among parsed ones.
TEST(PathsDom, CompiledExpressionSeesEditsBetweenEvaluations) {
  DocPtr doc = parse("<r xmlns:p='urn:p'><a>1</a><b>2</b><a>3</a></r>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns = NamespaceResolver::fromElement(doc->getDocumentElement());
  auto children = qebo::xpath::Expression::compile(u"/r/a", ns, nullptr);
  auto deep = qebo::xpath::Expression::compile(u"count(//a) * 100 + sum(//a)", ns, nullptr);
  auto second = qebo::xpath::Expression::compile(u"string(/r/*[2])", ns, nullptr);
  ASSERT_TRUE(children && deep && second);
  auto render = [&] {
    qebo::xpath::Value v, d, s;
    EXPECT_TRUE(children->evaluate(doc.get(), nullptr, &v, nullptr));
    EXPECT_TRUE(deep->evaluate(doc.get(), nullptr, &d, nullptr));
    EXPECT_TRUE(second->evaluate(doc.get(), nullptr, &s, nullptr));
    std::string out;
    for (DOMNode* n : v.nodeSet()) out += describe(n) + " ";
    return out + "| " + u8(d.asString()) + " | " + u8(s.asString());
  };
  xercesc::DOMElement* r = doc->getDocumentElement();
  auto* b = r->getFirstChild()->getNextSibling();
  EXPECT_EQ(render(), "/r/a[1] /r/a[2] | 204 | 2");

  doc->renameNode(b, nullptr, u"a");  // in place: the node keeps its identity
  EXPECT_EQ(render(), "/r/a[1] /r/a[2] /r/a[3] | 306 | 2");

  doc->renameNode(b, u"urn:p", u"p:a");
  EXPECT_EQ(render(), "/r/a[1] /r/a[2] | 204 | 2");

  r->removeChild(r->getFirstChild())->release();
  EXPECT_EQ(render(), "/r/a | 103 | 3");

  xercesc::DOMElement* plain = doc->createElement(u"a");  // no namespace information
  plain->appendChild(doc->createCDATASection(u"40"));
  r->insertBefore(plain, r->getFirstChild());
  EXPECT_EQ(render(), "/r/a[1] /r/a[2] | 243 | 2");

  static_cast<xercesc::DOMText*>(plain->getFirstChild())->setData(u"50");
  plain->appendChild(doc->createTextNode(u"0"));
  EXPECT_EQ(render(), "/r/a[1] /r/a[2] | 703 | 2");

  r->replaceChild(doc->createElementNS(nullptr, u"c"), plain)->release();
  EXPECT_EQ(render(), "/r/a | 103 | 2");
}

TEST(PathsDom, ResolverTakesInScopeDeclarations) {
  DocPtr doc = parse("<a xmlns:x='urn:1'><b xmlns:x='urn:2' xmlns:y='urn:3'><c/></b></a>");
  ASSERT_TRUE(doc);
  auto* c = doc->getElementsByTagName(u"c")->item(0);
  NamespaceResolver ns = NamespaceResolver::fromElement(static_cast<xercesc::DOMElement*>(c));
  EXPECT_EQ(ns.lookup(u"x").value_or(u"-"), u"urn:2");
  EXPECT_EQ(ns.lookup(u"y").value_or(u"-"), u"urn:3");
  EXPECT_EQ(ns.lookup(u"xml").value_or(u"-"), u"http://www.w3.org/XML/1998/namespace");
  EXPECT_FALSE(ns.lookup(u"z"));
  EXPECT_FALSE(ns.lookup(u""));
}

}  // namespace
