// Canonical XML of documents and of referenced elements, inclusive and exclusive.
#include "crypto/c14n.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/xmlsig.h"

namespace {

namespace c14n = qebo::crypto::c14n;
using namespace xercesc;
using M = c14n::Method;

// The element named `name` (qualified name), the first in document order.
const DOMNode* find(const DOMNode* node, const std::u16string& name) {
  for (const DOMNode* n = node->getFirstChild(); n; n = n->getNextSibling()) {
    if (n->getNodeType() == DOMNode::ELEMENT_NODE &&
        std::u16string(reinterpret_cast<const char16_t*>(n->getNodeName())) == name)
      return n;
    if (const DOMNode* found = find(n, name)) return found;
  }
  return nullptr;
}

struct Case {
  const char* what;
  const char* input;
  const char16_t* select;  // the element canonicalised; empty: the whole document
  M method;
  const char* expected;
};

const Case kCases[] = {
    // Outside the document element: comments and processing instructions on lines of their
    // own; the declaration, the DOCTYPE and whitespace go.
    {"document without comments",
     "<?xml version=\"1.0\"?>\n\n<?first  one?>\n<!-- before -->\n<!DOCTYPE doc [<!ELEMENT doc ANY>]>\n"
     "<doc>Hi<!-- inside --></doc>\n<!-- after -->\n<?last?>\n",
     u"", M::Inclusive, "<?first one?>\n<doc>Hi</doc>\n<?last?>"},
    {"document with comments",
     "<?xml version=\"1.0\"?>\n\n<?first  one?>\n<!-- before -->\n<!DOCTYPE doc [<!ELEMENT doc ANY>]>\n"
     "<doc>Hi<!-- inside --></doc>\n<!-- after -->\n<?last?>\n",
     u"", M::InclusiveWithComments,
     "<?first one?>\n<!-- before -->\n<doc>Hi<!-- inside --></doc>\n<!-- after -->\n<?last?>"},
    {"exclusive document with comments", "<!--c--><doc><?pi  data ?><!--d--></doc>", u"",
     M::ExclusiveWithComments, "<!--c-->\n<doc><?pi data ?><!--d--></doc>"},
    {"processing instructions kept, comments dropped", "<d><?p  data ?><!--c--><?q?></d>", u"", M::Exclusive,
     "<d><?p data ?><?q?></d>"},
    // Start tags: empty elements as pairs, attributes normalised, declarations sorted by
    // prefix before the attributes sorted by namespace URI then local name.
    {"empty elements and attribute order",
     "<doc><e1   /><e2   ></e2><e3   name = \"three\"   id=\"e3\"   />"
     "<e5 z:attr=\"out\" y:attr=\"sorted\" attr2=\"all\" attr=\"I'm\" xmlns:y=\"http://b.example\" "
     "xmlns:z=\"http://c.example\" xmlns=\"http://a.example\"/></doc>",
     u"", M::Inclusive,
     "<doc><e1></e1><e2></e2><e3 id=\"e3\" name=\"three\"></e3>"
     "<e5 xmlns=\"http://a.example\" xmlns:y=\"http://b.example\" xmlns:z=\"http://c.example\" attr=\"I'm\" "
     "attr2=\"all\" y:attr=\"sorted\" z:attr=\"out\"></e5></doc>"},
    {"order by namespace URI, not prefix",
     "<e xmlns:b=\"http://b\" xmlns:a=\"http://z\" a:x=\"1\" b:x=\"2\" b:a=\"3\" c=\"4\" b=\"5\"/>", u"",
     M::Inclusive,
     "<e xmlns:a=\"http://z\" xmlns:b=\"http://b\" b=\"5\" c=\"4\" b:a=\"3\" b:x=\"2\" a:x=\"1\"></e>"},
    {"a namespace URI that begins with another sorts first",
     "<e xmlns:a=\"http://w\" xmlns:b=\"http://www\" b:y=\"2\" a:z=\"1\" xml:space=\"x\"/>", u"",
     M::Inclusive, "<e xmlns:a=\"http://w\" xmlns:b=\"http://www\" a:z=\"1\" b:y=\"2\" xml:space=\"x\"></e>"},
    // Characters.
    {"text escaping and line ends", "<d>&amp; &lt; &gt; \" ' &#13; \t x\r\ny\rz</d>", u"", M::Inclusive,
     "<d>&amp; &lt; &gt; \" ' &#xD; \t x\ny\nz</d>"},
    {"attribute escaping", "<d a=\"&amp;&lt;&gt;&quot;'&#9;&#10;&#13; x\" b=\"t\tn\nr\r.\" c='\"'/>", u"",
     M::Inclusive, "<d a=\"&amp;&lt;>&quot;'&#x9;&#xA;&#xD; x\" b=\"t n r .\" c=\"&quot;\"></d>"},
    {"CDATA as text", "<d><![CDATA[<a> & b]]]]>></d>", u"", M::Inclusive, "<d>&lt;a&gt; &amp; b]]&gt;</d>"},
    {"entities expanded, default attributes added",
     "<!DOCTYPE d [<!ENTITY e \"<i>in</i>\"><!ATTLIST d def CDATA \"v\">]><d>a&e;b</d>", u"", M::Inclusive,
     "<d def=\"v\">a<i>in</i>b</d>"},
    {"UTF-8 out", "<d a=\"\xE5\xB1\xB1\">\xF0\x9D\x84\x9E\xC3\xA9&#x10000;</d>", u"", M::Inclusive,
     "<d a=\"\xE5\xB1\xB1\">\xF0\x9D\x84\x9E\xC3\xA9\xF0\x90\x80\x80</d>"},
    {"whitespace inside kept", "<d>\n  <e> x </e>\n</d>", u"", M::Inclusive, "<d>\n  <e> x </e>\n</d>"},
    // Namespaces of a referenced element: inclusive carries all in scope and the ancestors'
    // xml:* attributes; exclusive declares only what each element uses.
    {"inclusive subset",
     "<r xmlns=\"http://a\" xmlns:p=\"http://p\" xmlns:q=\"http://q\" xml:lang=\"ja\">"
     "<m xml:space=\"preserve\" xml:lang=\"en\"><p:s id=\"x\" a=\"1\"><t/></p:s></m></r>",
     u"p:s", M::Inclusive,
     "<p:s xmlns=\"http://a\" xmlns:p=\"http://p\" xmlns:q=\"http://q\" a=\"1\" id=\"x\" xml:lang=\"en\" "
     "xml:space=\"preserve\"><t></t></p:s>"},
    {"exclusive subset",
     "<r xmlns=\"http://a\" xmlns:p=\"http://p\" xmlns:q=\"http://q\" xml:lang=\"ja\">"
     "<m xml:space=\"preserve\"><p:s id=\"x\" a=\"1\" q:b=\"2\"><t/></p:s></m></r>",
     u"p:s", M::Exclusive,
     "<p:s xmlns:p=\"http://p\" xmlns:q=\"http://q\" a=\"1\" id=\"x\" q:b=\"2\"><t "
     "xmlns=\"http://a\"></t></p:s>"},
    {"apex keeps its own xml attributes",
     "<r xml:lang=\"en\" xml:space=\"preserve\"><s xml:lang=\"ja\" id=\"s\"/></r>", u"s", M::Inclusive,
     "<s id=\"s\" xml:lang=\"ja\" xml:space=\"preserve\"></s>"},
    {"no xml attributes inherited in exclusive mode", "<r xml:lang=\"en\"><s id=\"s\"/></r>", u"s",
     M::Exclusive, "<s id=\"s\"></s>"},
    {"empty default not declared at the apex", "<r xmlns=\"http://a\"><s xmlns=\"\"><t/></s></r>", u"s",
     M::Inclusive, "<s><t></t></s>"},
    {"superfluous declarations dropped, default undeclared",
     "<r xmlns=\"http://a\" xmlns:p=\"http://p\"><p:e xmlns:p=\"http://p\"><x xmlns=\"\"><y xmlns=\"\"/></x>"
     "<z xmlns=\"http://a\"/></p:e></r>",
     u"", M::Inclusive,
     "<r xmlns=\"http://a\" xmlns:p=\"http://p\"><p:e><x xmlns=\"\"><y></y></x><z></z></p:e></r>"},
    {"exclusive: declared where first used, undeclared once",
     "<r xmlns=\"http://a\" xmlns:p=\"http://p\"><p:e><x xmlns=\"\"><y/></x><z/><p:w/></p:e></r>", u"",
     M::Exclusive,
     "<r xmlns=\"http://a\"><p:e xmlns:p=\"http://p\"><x xmlns=\"\"><y></y></x><z></z><p:w></p:w></p:e></r>"},
    {"exclusive: a prefix bound again to the same URI",
     "<r xmlns:p=\"http://1\"><p:a><q xmlns:p=\"http://2\">"
     "<p:b xmlns:p=\"http://1\"/></q><p:c/></p:a></r>",
     u"", M::Exclusive, "<r><p:a xmlns:p=\"http://1\"><q><p:b></p:b></q><p:c></p:c></p:a></r>"},
    {"exclusive: siblings each declare", "<r xmlns:p=\"http://p\"><a p:x=\"1\"/><b p:y=\"2\"/></r>", u"",
     M::Exclusive, "<r><a xmlns:p=\"http://p\" p:x=\"1\"></a><b xmlns:p=\"http://p\" p:y=\"2\"></b></r>"},
    {"xml namespace never declared",
     "<r xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" xml:lang=\"ja\"/>", u"", M::Inclusive,
     "<r xml:lang=\"ja\"></r>"},
};

TEST(Canonicalisation, Cases) {
  qebo::crypto::xmlsig::initialise();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto doc = qebo::crypto::xmlsig::parse(c.input, std::strlen(c.input));
    ASSERT_NE(doc, nullptr);
    const DOMNode* node = *c.select ? find(doc.get(), c.select) : doc.get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(c14n::canonicalString(node, c.method), c.expected);
  }
}

TEST(Canonicalisation, LongTextsArriveWhole) {
  // Texts longer than the writer's buffer, with escapes and a character pair on every boundary.
  std::string text;
  for (int k = 0; k < 40000; ++k) text += k % 7 ? "a&amp;" : "\xF0\x9D\x84\x9E";
  std::string doc = "<d>" + text + "</d>";
  auto parsed = qebo::crypto::xmlsig::parse(doc.data(), doc.size());
  ASSERT_NE(parsed, nullptr);
  std::string expected = "<d>";
  for (int k = 0; k < 40000; ++k) expected += k % 7 ? "a&amp;" : "\xF0\x9D\x84\x9E";
  expected += "</d>";
  size_t pieces = 0;
  std::string out;
  c14n::canonicalise(parsed.get(), M::Inclusive, [&](const char* data, size_t size) {
    ++pieces;
    out.append(data, size);
  });
  EXPECT_EQ(out, expected);
  EXPECT_GT(pieces, 1u);
}

TEST(Canonicalisation, MethodNames) {
  struct Name {
    const char16_t* uri;
    std::optional<M> method;
  } names[] = {
      {u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315", M::Inclusive},
      {u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments", M::InclusiveWithComments},
      {u"http://www.w3.org/2001/10/xml-exc-c14n#", M::Exclusive},
      {u"http://www.w3.org/2001/10/xml-exc-c14n#WithComments", M::ExclusiveWithComments},
      {u"http://www.w3.org/2006/12/xml-c14n11", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& n : names) {
    EXPECT_EQ(c14n::methodOf(n.uri), n.method);
    if (n.method) {
      EXPECT_EQ(std::u16string(c14n::uriOf(*n.method)), n.uri);
    }
  }
}

}  // namespace
