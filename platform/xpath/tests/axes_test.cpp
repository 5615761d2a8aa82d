// Axis steps from many context nodes at once, and the shapes that take their own walks
// (positions under '//', attribute scans): the results, exactly.
#include <gtest/gtest.h>

#include "xml_fixture.h"

using namespace xpathtest;
using qebo::xpath::NamespaceResolver;

namespace {

struct Case {
  const char* expr;
  const char* want;
};

void check(const DOMNode* context, const NamespaceResolver& ns, std::initializer_list<Case> cases,
           const qebo::xpath::Variables* vars = nullptr) {
  for (const Case& c : cases) EXPECT_EQ(run(c.expr, context, ns, vars), c.want) << c.expr;
}

std::string siblings(int n) {
  std::string s = "<r>";
  for (int i = 0; i < n; ++i) s += "<c n='" + std::to_string(i) + "'/>";
  return s + "</r>";
}

// Every context node's axis overlaps the others': duplicates must go as the step goes, or the
// step holds n * n nodes before it ends.
TEST(ManyContexts, OverlappingAxesGiveEachNodeOnce) {
  auto doc = parse(siblings(20000));
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  check(doc.get(), ns,
        {
            {"count(/r/c/following-sibling::c)", "19999"},
            {"count(/r/c/preceding-sibling::c)", "19999"},
            {"count(/r/c/following-sibling::*[@n mod 2 = 0])", "9999"},
            {"count(/r/c/following::c)", "19999"},
            {"count(/r/c/preceding::c)", "19999"},
            {"count(/r/c/following::node() | /r/c/preceding::node())", "20000"},
            {"count(/r/c/parent::*)", "1"},
            {"count(/r/c/ancestor::*)", "1"},
            {"count(/r/c/ancestor::node())", "2"},
            {"count(/r/c/ancestor-or-self::*)", "20001"},
            {"count(/r/c/following-sibling::c[1])", "19999"},
            {"count(/r/c/preceding-sibling::c[1])", "19999"},
            {"count(/r/c/@n/following::c)", "19999"},
            {"count(/r/c/@n/preceding::c)", "19999"},
            {"count(/r/c/@n/ancestor::*)", "20001"},
            {"string(/r/c[@n > 19990]/preceding-sibling::c[1]/@n)", "'19990'"},
            {"string((/r/c/following-sibling::c)[last()]/@n)", "'19999'"},
        });
}

// Predicates that look at positions count per context node: every context node walks its own
// axis, and what they share is still given once.
TEST(ManyContexts, PositionsCountPerContextNode) {
  auto doc = parse(siblings(1000));
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  check(doc.get(), ns,
        {
            {"count(/r/c/following-sibling::c[last()])", "1"},
            {"count(/r/c/following-sibling::c[position() < 3])", "999"},
            {"count(/r/c/preceding-sibling::c[position() = last()])", "1"},
            {"string(/r/c/preceding-sibling::c[position() = last()]/@n)", "'0'"},
            {"count(/r/c/following::c[position() <= 2])", "999"},
            {"count(/r/c/ancestor-or-self::node()[last()])", "1"},
        });
}

}  // namespace

namespace {

// Namespace nodes: one per prefix in scope (nearest declaration, an empty URI undeclares the
// default), "xml" always; after their element, before its attributes.
const char kNamespaces[] =
    "<r xmlns='urn:d' xmlns:a='urn:a' b='1'>"
    "<s xmlns:a='urn:a2' xmlns:c='urn:c' a:x='2'><t xmlns=''/></s>"
    "</r>";

TEST(NamespaceAxis, NodesOfTheDeclarationsInScope) {
  auto doc = parse(kNamespaces);
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  ns.bind(u"d", u"urn:d");
  ns.bind(u"a", u"urn:a2");
  check(doc.get(), ns,
        {
            {"/d:r/namespace::*", "/r/namespace::; /r/namespace::a; /r/namespace::xml"},
            {"/d:r/d:s/namespace::*",
             "/r/s/namespace::; /r/s/namespace::a; /r/s/namespace::c; /r/s/namespace::xml"},
            {"/d:r/d:s/t/namespace::*", "/r/s/t/namespace::a; /r/s/t/namespace::c; /r/s/t/namespace::xml"},
            {"/d:r/d:s/namespace::a", "/r/s/namespace::a"},
            {"/d:r/d:s/namespace::node()[2]", "/r/s/namespace::a"},
            {"/d:r/d:s/namespace::a:*", ""},
            {"/d:r/d:s/namespace::text()", ""},
            {"/d:r/@b/namespace::*", ""},
            {"/namespace::*", ""},
            {"string(/d:r/d:s/namespace::a)", "'urn:a2'"},
            {"string(/d:r/namespace::xml)", "'http://www.w3.org/XML/1998/namespace'"},
            {"name(/d:r/d:s/namespace::c)", "'c'"},
            {"local-name(/d:r/d:s/namespace::c)", "'c'"},
            {"namespace-uri(/d:r/d:s/namespace::c)", "''"},
            {"name(/d:r/namespace::*[1])", "''"},
            {"string(/d:r/namespace::*[1])", "'urn:d'"},
            {"count(//namespace::*)", "10"},
            {"count(//namespace::xml)", "3"},
            {"count(/d:r/d:s/namespace::* | /d:r/d:s/namespace::c)", "4"},
            // Document order: element, namespace nodes, attributes, children.
            {"/d:r/d:s/namespace::c | /d:r/d:s/@a:x | /d:r/d:s | /d:r/d:s/t | /d:r/@b | /d:r/namespace::a",
             "/r/namespace::a; /r/@b; /r/s; /r/s/namespace::c; /r/s/@a:x; /r/s/t"},
            {"/d:r/d:s/namespace::c/parent::*", "/r/s"},
            {"/d:r/d:s/namespace::c/ancestor::*", "/r; /r/s"},
            {"/d:r/d:s/namespace::c/following::*", "/r/s/t"},
            {"/d:r/d:s/namespace::c/preceding::*", ""},
            {"/d:r/d:s/namespace::c/following-sibling::node()", ""},
            {"/d:r/d:s/namespace::c/self::node()", "/r/s/namespace::c"},
            {"count(/d:r/d:s/namespace::c/child::node())", "0"},
        });
}

TEST(NamespaceAxis, SameNodeEachTimeAndReadOnly) {
  auto doc = parse(kNamespaces);
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  std::vector<DOMNode*> first, second;
  qebo::xpath::Error err;
  ASSERT_TRUE(qebo::xpath::selectNodes(u"/*/namespace::a", doc.get(), ns, nullptr, &first, &err));
  ASSERT_TRUE(qebo::xpath::selectNodes(u"//namespace::a", doc.get(), ns, nullptr, &second, &err));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(first[0], second[0]);
  DOMNode* n = first[0];
  EXPECT_EQ(n->getNodeType(), 13);
  EXPECT_EQ(std::u16string(n->getNodeName()), u"a");
  EXPECT_EQ(std::u16string(n->getNodeValue()), u"urn:a");
  EXPECT_EQ(n->getParentNode(), nullptr);
  EXPECT_EQ(static_cast<xercesc::DOMXPathNamespace*>(n)->getOwnerElement(), doc->getDocumentElement());
  EXPECT_EQ(n->getOwnerDocument(), doc.get());
  EXPECT_THROW(n->setNodeValue(u"x"), xercesc::DOMException);
  // A changed declaration gives another node; the one handed out before stays as it was.
  doc->getDocumentElement()->setAttributeNS(u"http://www.w3.org/2000/xmlns/", u"xmlns:a", u"urn:other");
  ASSERT_TRUE(qebo::xpath::selectNodes(u"/*/namespace::a", doc.get(), ns, nullptr, &second, &err));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], n);
  EXPECT_EQ(std::u16string(second[0]->getNodeValue()), u"urn:other");
  EXPECT_EQ(std::u16string(n->getNodeValue()), u"urn:a");
}

// The shapes with walks of their own give what the general steps give.
TEST(OwnWalks, PositionsUnderDescendantsAndAttributeScans) {
  auto doc = parse(
      "<r><a n='1'><x i='1'/><x i='2'><x i='3'/><x i='4'/></x><y/><x i='5'/></a>"
      "<a n='2'/><a><x i='6' j='0'/></a></r>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  check(doc.get(), ns,
        {
            {"//x[1]/@i", "/r/a[1]/x[1]/@i; /r/a[1]/x[2]/x[1]/@i; /r/a[3]/x/@i"},
            {"//x[2]/@i", "/r/a[1]/x[2]/@i; /r/a[1]/x[2]/x[2]/@i"},
            {"//x[3]/@i", "/r/a[1]/x[3]/@i"},
            {"//x[4]", ""},
            {"//x[0]", ""},
            {"//x[1.5]", ""},
            {"//x[last()]/@i", "/r/a[1]/x[2]/x[2]/@i; /r/a[1]/x[3]/@i; /r/a[3]/x/@i"},
            {"//x[position() > 1][@i > 2]/@i", "/r/a[1]/x[2]/x[2]/@i; /r/a[1]/x[3]/@i"},
            {"//x[1][@i > 1]/@i", "/r/a[1]/x[2]/x[1]/@i; /r/a[3]/x/@i"},
            {"//*[2]", "/r/a[1]/x[2]; /r/a[1]/x[2]/x[2]; /r/a[2]"},
            {"/r/a[1]//x[1]/@i", "/r/a[1]/x[1]/@i; /r/a[1]/x[2]/x[1]/@i"},
            {"/r/a//x[2]/@i", "/r/a[1]/x[2]/@i; /r/a[1]/x[2]/x[2]/@i"},
            {"/r/a/x//x[1]/@i", "/r/a[1]/x[2]/x[1]/@i"},
            {"count(//@i)", "6"},
            {"//@n", "/r/a[1]/@n; /r/a[2]/@n"},
            {"//a//@*",
             "/r/a[1]/@n; /r/a[1]/x[1]/@i; /r/a[1]/x[2]/@i; /r/a[1]/x[2]/x[1]/@i; /r/a[1]/x[2]/x[2]/@i; "
             "/r/a[1]/x[3]/@i; /r/a[2]/@n; /r/a[3]/x/@i; /r/a[3]/x/@j"},
            {"//@*[1]",
             "/r/a[1]/@n; /r/a[1]/x[1]/@i; /r/a[1]/x[2]/@i; /r/a[1]/x[2]/x[1]/@i; /r/a[1]/x[2]/x[2]/@i; "
             "/r/a[1]/x[3]/@i; /r/a[2]/@n; /r/a[3]/x/@i"},
            {"//@*[last()]",
             "/r/a[1]/@n; /r/a[1]/x[1]/@i; /r/a[1]/x[2]/@i; /r/a[1]/x[2]/x[1]/@i; "
             "/r/a[1]/x[2]/x[2]/@i; /r/a[1]/x[3]/@i; /r/a[2]/@n; /r/a[3]/x/@j"},
            {"(//x/@i | //a/@n)[3]", "/r/a[1]/x[2]/@i"},
            // Chains of unions: one order, each node once, counted or listed.
            {"/r/a[3] | //y | /r/a[1]/x[1] | /r/a[3] | //a[@n]",
             "/r/a[1]; /r/a[1]/x[1]; /r/a[1]/y; /r/a[2]; /r/a[3]"},
            {"count(//x | //x[@i > 2] | //x/@i | //x)", "12"},
            {"count(//nothing | //y | //nothing)", "1"},
            {"sum(//x/@i | //x[@i = 6]/@i)", "21"},
            // The preceding axis, in full (walked forwards) and by position (walked backwards).
            {"/r/a[3]/x/preceding::x/@i",
             "/r/a[1]/x[1]/@i; /r/a[1]/x[2]/@i; /r/a[1]/x[2]/x[1]/@i; "
             "/r/a[1]/x[2]/x[2]/@i; /r/a[1]/x[3]/@i"},
            {"/r/a[1]/x[2]/x[2]/preceding::*", "/r/a[1]/x[1]; /r/a[1]/x[2]/x[1]"},
            {"/r/a[3]/x/preceding::x[1]/@i", "/r/a[1]/x[3]/@i"},
            {"/r/a[3]/x/preceding::x[4]/@i", "/r/a[1]/x[2]/@i"},
            {"string(/r/a[3]/x/@j/preceding::*[last()])", "''"},
            {"name(/r/a[3]/x/@j/preceding::*[last()])", "'a'"},
        });
}

// A predicate comparing with a path that does not depend on the context node, over many
// context nodes: computed once, the same answers as per node.
TEST(OwnWalks, PredicateWithAFixedPath) {
  std::string xml = "<r><cfg>";
  for (int z = 0; z < 100; ++z) xml += "<z>" + std::to_string(z * 70) + "</z>";
  xml += "</cfg><list>";
  for (int e = 0; e < 1000; ++e)
    xml += "<e n='" + std::to_string(e) + "'><v>" + std::to_string(e * 10) + "</v></e>";
  xml += "</list></r>";
  auto doc = parse(xml);
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  qebo::xpath::Variables vars;
  std::vector<DOMNode*> cfg;
  qebo::xpath::Error err;
  ASSERT_TRUE(qebo::xpath::selectNodes(u"/r/cfg/z", doc.get(), ns, nullptr, &cfg, &err));
  vars.set(u"z", qebo::xpath::Value::nodes(cfg));
  check(doc.get(), ns,
        {
            {"count(/r/list/e[v = /r/cfg/z])", "100"},
            {"count(/r/list/e[v = ../../cfg/z])", "100"},
            {"count(/r/list/e[/r/cfg/z = v])", "100"},
            {"count(/r/list/e[v = $z])", "100"},
            {"count(/r/list/e[@n = /r/cfg/z])", "15"},
            {"count(/r/list/e[v != /r/cfg/z])", "1000"},
            {"count(/r/list/e[v > /r/cfg/z[last()]])", "306"},
            {"count(/r/list/e[v = /r/cfg/z[position() < 3]])", "2"},
            {"count(/r/list/e[count(/r/cfg/z) = 100][v = 700])", "1"},
            {"count(/r/list/e[v = /r/cfg/nothing])", "0"},
            {"string(/r/list/e[v = /r/cfg/z][last()]/@n)", "'693'"},
        },
        &vars);
}

}  // namespace
