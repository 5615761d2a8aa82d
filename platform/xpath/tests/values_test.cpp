// Functions, operators, conversions, variables and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "xml_fixture.h"

using namespace xpathtest;
using namespace qebo::xpath;

namespace {

const char kDoc[] =
    "<r xmlns:x='urn:x' xml:lang='en-GB'>"
    "<n>1</n><n>2.5</n><n> -3 </n><n>abc</n>"
    "<s a=' padded  text '>  a\tb \n c  </s>"
    "<m>x<i>y</i><![CDATA[z]]></m>"
    "<x:e x:at='v'/>"
    "<j xml:lang='ja'><k/></j>"
    "<?pi data?><!--com-->"
    "</r>";

struct Case {
  const char* expr;
  const char* want;
};

class Values : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = parse(kDoc);
    ASSERT_TRUE(doc_);
    ns_ = NamespaceResolver::fromElement(doc_->getDocumentElement());
  }
  void check(const Case* cases, size_t n, const DOMNode* context = nullptr) {
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(run(cases[i].expr, context ? context : doc_.get(), ns_, &vars_), cases[i].want)
          << cases[i].expr;
  }
  DocPtr doc_;
  NamespaceResolver ns_;
  Variables vars_;
};

TEST_F(Values, NumberToString) {
  const Case cases[] = {
      {"1", "1"},
      {"-1", "-1"},
      {"1.0", "1"},
      {"0.5", "0.5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"-0", "0"},
      {"0 div 0", "NaN"},
      {"1 div 0", "Infinity"},
      {"-1 div 0", "-Infinity"},
      {"1 div -0", "-Infinity"},  // negative zero survives arithmetic
      {"1 div (0 * -1)", "-Infinity"},
      {"string(-0)", "'0'"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {"1000000 * 1000000 * 1000000 * 1000000", "1000000000000000000000000"},
      {"1 div 1000000000", "0.000000001"},
      {"123456789012345678", "123456789012345680"},
      {"2.5e", "error:Syntax"},
      {"string(1 div 3)", "'0.3333333333333333'"},
      {"string(12345.678)", "'12345.678'"},
      {"string(true())", "'true'"},
      {"string(1 = 2)", "'false'"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, StringToNumber) {
  const Case cases[] = {
      {"number('12')", "12"},       {"number('  -4.25\t')", "-4.25"},
      {"number('.5')", "0.5"},      {"number('5.')", "5"},
      {"number('+5')", "NaN"},      {"number('1e3')", "NaN"},
      {"number('0x10')", "NaN"},    {"number('')", "NaN"},
      {"number('-')", "NaN"},       {"number('.')", "NaN"},
      {"number('1 2')", "NaN"},     {"number('Infinity')", "NaN"},
      {"number('-0')", "0"},        {"1 div number('-0')", "-Infinity"},
      {"number(true())", "1"},      {"number(false())", "0"},
      {"number(/r/n[2])", "2.5"},   {"number(/r/n)", "1"},  // first node in document order
      {"number(/r/none)", "NaN"},   {"number(/r/n[3])", "-3"},
      {"/r/n[1] + /r/n[2]", "3.5"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, BooleanConversionsAndComparisons) {
  const Case cases[] = {
      {"boolean(0)", "false"},
      {"boolean(-0)", "false"},
      {"boolean(0 div 0)", "false"},
      {"boolean(0.1)", "true"},
      {"boolean('')", "false"},
      {"boolean('false')", "true"},
      {"boolean(/r/none)", "false"},
      {"boolean(/r/n)", "true"},
      {"0 div 0 = 0 div 0", "false"},
      {"0 div 0 != 0 div 0", "true"},
      {"-0 = 0", "true"},
      {"'1' = 1", "true"},
      {"'1.0' = '1'", "false"},
      {"'1.0' = 1", "true"},
      {"true() = 'x'", "true"},
      {"false() = ''", "true"},
      {"1 < 2", "true"},
      {"'10' < '9'", "false"},  // relational operators compare numbers
      {"'a' < 'b'", "false"},
      {"true() > false()", "true"},
      {"1 < 2 < 3", "true"},
      {"3 > 2 > 1", "false"},
      // node-set comparisons: existential
      {"/r/n = 1", "true"},
      {"/r/n = 2", "false"},
      {"/r/n != 1", "true"},
      {"/r/n = 'abc'", "true"},
      {"/r/n != 'abc'", "true"},
      {"/r/n > 2", "true"},
      {"/r/n < -2", "true"},
      {"/r/n >= 2.5", "true"},
      {"/r/n > 2.5", "false"},
      {"/r/none = /r/none", "false"},
      {"/r/none != /r/none", "false"},
      {"/r/none = ''", "false"},
      {"/r/none = false()", "true"},
      {"/r/n = true()", "true"},
      {"/r/n = /r/n[4]", "true"},
      {"/r/n[1] != /r/n[1]", "false"},
      {"/r/n != /r/n", "true"},
      {"/r/n < /r/n", "true"},
      {"/r/n[1] < /r/n[1]", "false"},
      {"/r/n[2] > /r/n", "true"},
      {"/r/n[4] > /r/n", "false"},  // NaN never compares
      {"2 > /r/n", "true"},
      {"'2' < /r/n", "true"},
      {"/r/n/@a = /r/n/@a", "false"},
      {"(1 = 1) and (2 = 2)", "true"},
      {"1 = 2 or 2 = 2", "true"},
      {"1 = 2 and 2 = 2 or 1 = 1", "true"},
      {"not(/r/none)", "true"},
      {"true() and false()", "false"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, Arithmetic) {
  const Case cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 mod 3", "1"},
      {"-7 mod 3", "-1"},
      {"7 mod -3", "1"},
      {"5.5 mod 2", "1.5"},
      {"1 mod 0", "NaN"},
      {"7 div 2", "3.5"},
      {"- - 2", "2"},
      {"-(2 - 5)", "3"},
      {"2-1", "1"},
      {"10 - -2", "12"},
      {"'3' * '4'", "12"},
      {"'a' + 1", "NaN"},
      {"count(/r/n) div 2", "2"},
      {"/r/n[2]*2", "5"},
      {"5 div 2 mod 2", "0.5"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, StringFunctions) {
  const Case cases[] = {
      {"string(/r/m)", "'xyz'"},
      {"string(/r)", "'12.5 -3 abc  a\tb \n c  xyz'"},
      {"string()", "'12.5 -3 abc  a\tb \n c  xyz'"},
      {"concat('a', 1, true(), /r/n[2])", "'a1true2.5'"},
      {"starts-with('abc', 'ab')", "true"},
      {"starts-with('abc', '')", "true"},
      {"starts-with('abc', 'b')", "false"},
      {"contains('abc', 'bc')", "true"},
      {"contains('abc', '')", "true"},
      {"contains('', 'a')", "false"},
      {"substring-before('1999/04/01', '/')", "'1999'"},
      {"substring-before('abc', 'x')", "''"},
      {"substring-after('1999/04/01', '/')", "'04/01'"},
      {"substring-after('abc', '')", "'abc'"},
      {"substring-after('abc', 'x')", "''"},
      {"substring('12345', 2, 3)", "'234'"},
      {"substring('12345', 2)", "'2345'"},
      {"substring('12345', 1.5, 2.6)", "'234'"},
      {"substring('12345', 0, 3)", "'12'"},
      {"substring('12345', 0 div 0, 3)", "''"},
      {"substring('12345', 1, 0 div 0)", "''"},
      {"substring('12345', -42, 1 div 0)", "'12345'"},
      {"substring('12345', -1 div 0, 1 div 0)", "''"},
      {"substring('12345', -1)", "'12345'"},
      {"substring('12345', 5, -3)", "''"},
      {"substring('𠀋bc', 1, 1)", "'𠀋'"},  // characters, not UTF-16 units
      {"substring('a𠀋c', 2)", "'𠀋c'"},
      {"string-length('𠀋bc')", "3"},
      {"string-length('')", "0"},
      {"string-length(/r/n[2])", "3"},
      {"normalize-space(/r/s)", "'a b c'"},
      {"normalize-space(/r/s/@a)", "'padded text'"},
      {"normalize-space('   ')", "''"},
      {"translate('bar', 'abc', 'ABC')", "'BAr'"},
      {"translate('--aaa--', 'abc-', 'ABC')", "'AAA'"},
      {"translate('abc', 'aa', 'xy')", "'xbc'"},
      {"translate('𠀋x', '𠀋', 'y')", "'yx'"},
      {"string(/r/none)", "''"},
      {"string(/r/x:e/@x:at)", "'v'"},
      {"string(/r/processing-instruction())", "'data'"},
      {"string(/r/comment())", "'com'"},
      {"'日本語'", "'日本語'"},
      {"\"it's\"", "'it's'"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, NumberFunctions) {
  const Case cases[] = {
      {"sum(/r/n[position() < 4])", "0.5"},
      {"sum(/r/n)", "NaN"},
      {"sum(/r/none)", "0"},
      {"floor(2.7)", "2"},
      {"floor(-2.5)", "-3"},
      {"1 div floor(-0)", "-Infinity"},
      {"ceiling(2.1)", "3"},
      {"ceiling(-2.5)", "-2"},
      {"1 div ceiling(-0.5)", "-Infinity"},
      {"round(2.5)", "3"},
      {"round(2.4999)", "2"},
      {"round(-2.5)", "-2"},
      {"round(-2.6)", "-3"},
      {"1 div round(-0.5)", "-Infinity"},
      {"1 div round(-0.2)", "-Infinity"},
      {"1 div round(0.2)", "Infinity"},
      {"round(0.49999999999999994)", "0"},
      {"round(0 div 0)", "NaN"},
      {"round(1 div 0)", "Infinity"},
      {"round(4503599627370497)", "4503599627370497"},
      {"floor('x')", "NaN"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, NodeSetAndNameFunctions) {
  const Case cases[] = {
      {"count(/r/*)", "8"},
      {"count(/r/n[. > 1])", "1"},
      {"last()", "1"},
      {"position()", "1"},
      {"local-name(/r/x:e)", "'e'"},
      {"name(/r/x:e)", "'x:e'"},
      {"namespace-uri(/r/x:e)", "'urn:x'"},
      {"namespace-uri(/r/x:e/@x:at)", "'urn:x'"},
      {"local-name(/r/x:e/@x:at)", "'at'"},
      {"namespace-uri(/r)", "''"},
      {"name(/r/processing-instruction())", "'pi'"},
      {"local-name(/r/processing-instruction())", "'pi'"},
      {"name(/r/comment())", "''"},
      {"name(/)", "''"},
      {"name(/r/none)", "''"},
      {"local-name()", "''"},
      {"name(/r/*)", "'n'"},  // first in document order
      {"name(/r/*[last()])", "'j'"},
      {"local-name(/r/@xml:lang)", "'lang'"},
      {"name(/r/@*)", "'xml:lang'"},
      {"/r/j/k[lang('ja')]", "/r/j/k"},
      {"/r/j/k[lang('JA')]", "/r/j/k"},
      {"/r/n[1][lang('en')]", "/r/n[1]"},
      {"/r/n[1][lang('en-gb')]", "/r/n[1]"},
      {"/r/n[1][lang('en-US')]", ""},
      {"/r/n[1][lang('e')]", ""},
      {"/r/*[last()]/preceding-sibling::*[position() = last()]", "/r/n[1]"},
      {"/r/*[position() = 2 or position() = last()]", "/r/n[2]; /r/j"},
      {"/r/n[position() mod 2 = 0]", "/r/n[2]; /r/n[4]"},
      {"/r/n[last() - 1]", "/r/n[3]"},
      {"/r/n[count(/r/n) - 3]", "/r/n[1]"},
      {"/r/n['x']", "/r/n[1]; /r/n[2]; /r/n[3]; /r/n[4]"},
      {"/r/n[/r/none]", ""},
      {"/r/n[true()][2]", "/r/n[2]"},
      {"/r/n[2][1]", "/r/n[2]"},
      {"/r/n[2][2]", ""},
      {"/r/n[. = 'abc' or . = 1][2]", "/r/n[4]"},
  };
  check(cases, std::size(cases));
}

TEST(ValuesId, IdUsesDeclaredIdAttributes) {
  DocPtr doc =
      parse("<!DOCTYPE r [<!ATTLIST e k ID #IMPLIED>]><r><e k='a'/><e k='b'/><e k='c'/><l>c a</l></r>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  EXPECT_EQ(run("id('b')", doc.get(), ns), "/r/e[2]");
  EXPECT_EQ(run("id('c  a zz')", doc.get(), ns), "/r/e[1]; /r/e[3]");
  EXPECT_EQ(run("id(/r/l)", doc.get(), ns), "/r/e[1]; /r/e[3]");
  EXPECT_EQ(run("id('zz')", doc.get(), ns), "");
  // Counted without ordering: each element once however often it is named.
  EXPECT_EQ(run("count(id('c a c b a'))", doc.get(), ns), "3");
  EXPECT_EQ(run("count(id(/r/l | /r/l))", doc.get(), ns), "2");
  EXPECT_EQ(run("count(id('zz'))", doc.get(), ns), "0");
}

// The document's ID table after edits: values renamed, attributes removed or made IDs, elements
// taken out, put back and added.
TEST(ValuesId, AfterEdits) {
  DocPtr doc = parse(
      "<!DOCTYPE r [<!ATTLIST e k ID #IMPLIED>]><r><e k='a' alt='x'/><e k='b'/><e k='c'/><e k='d'/></r>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  DOMElement* r = doc->getDocumentElement();
  auto e = [&](int i) { return static_cast<DOMElement*>(r->getChildNodes()->item(i)); };
  DOMElement* e1 = e(0);
  DOMElement* e2 = e(1);
  DOMElement* e3 = e(2);
  DOMElement* e4 = e(3);
  DOMElement* added = nullptr;
  struct Step {
    const char* what;
    std::function<void()> edit;
    const char* want;  // id('a b c d x z n')
  } steps[] = {
      {"as parsed", [] {}, "/r/e[1]; /r/e[2]; /r/e[3]; /r/e[4]"},
      {"renamed by setAttribute", [&] { e1->setAttribute(u"k", u"z"); },
       "/r/e[1]; /r/e[2]; /r/e[3]; /r/e[4]"},
      {"renamed through the attribute's text",
       [&] { e2->getAttributeNode(u"k")->getFirstChild()->setNodeValue(u"n"); }, "/r/e[1]; /r/e[3]; /r/e[4]"},
      {"attribute removed", [&] { e3->removeAttribute(u"k"); }, "/r/e[1]; /r/e[4]"},
      {"another attribute made an ID", [&] { e1->setIdAttribute(u"alt", true); }, "/r/e[1]; /r/e[4]"},
      {"ID no more", [&] { e1->setIdAttribute(u"k", false); }, "/r/e[1]; /r/e[4]"},
      {"element taken out", [&] { r->removeChild(e1); }, "/r/e[3]"},
      {"element put back first", [&] { r->insertBefore(e1, e2); }, "/r/e[1]; /r/e[4]"},
      {"element added",
       [&] {
         added = doc->createElement(u"e");
         added->setAttribute(u"k", u"n");
         added->setIdAttribute(u"k", true);
         r->appendChild(added);
       },
       "/r/e[1]; /r/e[4]; /r/e[5]"},
      {"value set on the attribute", [&] { e4->getAttributeNode(u"k")->setValue(u"c"); },
       "/r/e[1]; /r/e[4]; /r/e[5]"},
      {"added element's ID renamed", [&] { added->setAttribute(u"k", u"b"); }, "/r/e[1]; /r/e[4]; /r/e[5]"},
  };
  for (const Step& s : steps) {
    s.edit();
    EXPECT_EQ(run("id('a b c d x z n')", doc.get(), ns), s.want) << s.what;
    // The same through count(), which takes the elements unordered.
    std::string count = run("count(id('a b c d x z n'))", doc.get(), ns);
    EXPECT_EQ(count, std::to_string(std::count(s.want, s.want + std::strlen(s.want), '/') / 2)) << s.what;
  }
}

// Random edits of many ID attributes: id() agrees with the document's getElementById for every
// value, except that elements out of the document are not selected.
TEST(ValuesId, AgreesWithTheDocumentsTable) {
  std::string xml = "<!DOCTYPE r [<!ATTLIST e k ID #IMPLIED>]><r>";
  for (int i = 0; i < 400; ++i) xml += "<e k='v" + std::to_string(i) + "' alt='w" + std::to_string(i) + "'/>";
  xml += "</r>";
  DocPtr doc = parse(xml);
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  DOMElement* r = doc->getDocumentElement();
  std::vector<DOMElement*> all;
  for (DOMNode* n = r->getFirstChild(); n; n = n->getNextSibling())
    all.push_back(static_cast<DOMElement*>(n));
  std::vector<std::u16string> names;
  for (int i = 0; i < 500; ++i) {
    names.push_back(u"v" + u16(std::to_string(i)));
    names.push_back(u"w" + u16(std::to_string(i)));
  }
  std::vector<std::unique_ptr<Expression>> queries;
  for (const std::u16string& name : names) {
    Error err;
    auto e = Expression::compile(u"id('" + name + u"')", ns, &err);
    ASSERT_TRUE(e);
    queries.push_back(std::make_unique<Expression>(std::move(*e)));
  }
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int mismatches = 0;
  for (int round = 0; round < 60; ++round) {
    for (int k = 0; k < 25; ++k) {
      DOMElement* el = all[next(static_cast<uint32_t>(all.size()))];
      std::u16string value = names[next(static_cast<uint32_t>(names.size()))];
      switch (next(7)) {
        case 0:
          el->setAttribute(u"k", value.c_str());
          break;
        case 1:
          el->removeAttribute(u"k");
          break;
        case 2:
          el->setAttribute(u"alt", value.c_str());
          break;
        case 3:
          if (el->hasAttribute(u"alt")) el->setIdAttribute(u"alt", next(2) == 0);
          break;
        case 4:
          if (el->getParentNode()) r->removeChild(el);
          break;
        case 5:
          if (!el->getParentNode()) r->appendChild(el);
          break;
        case 6:
          if (xercesc::DOMAttr* a = el->getAttributeNode(u"k"); a && a->getFirstChild())
            a->getFirstChild()->setNodeValue(value.c_str());
          break;
      }
    }
    for (size_t q = 0; q < names.size(); ++q) {
      DOMElement* want = doc->getElementById(names[q].c_str());
      if (want && !want->getParentNode()) want = nullptr;
      Value v;
      Error err;
      ASSERT_TRUE(queries[q]->evaluate(doc.get(), nullptr, &v, &err));
      DOMNode* got = v.nodeSet().empty() ? nullptr : v.nodeSet()[0];
      if (got != want && ++mismatches < 5) ADD_FAILURE() << "round " << round << " " << u8(names[q]);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(Values, Variables) {
  vars_.set(u"s", Value::string(u"2.5"));
  vars_.set(u"n", Value::number(2));
  vars_.set(u"b", Value::boolean(false));
  vars_.set(u"q", Value::string(u"it's \"quoted\""));
  std::vector<DOMNode*> ns;
  auto* r = doc_->getDocumentElement();
  // Given out of order and with a duplicate: the value holds them in document order.
  ns.push_back(r->getChildNodes()->item(2));
  ns.push_back(r->getChildNodes()->item(0));
  ns.push_back(r->getChildNodes()->item(2));
  vars_.set(u"set", Value::nodes(ns));
  const Case cases[] = {
      {"/r/n[. = $s]", "/r/n[2]"},
      {"/r/n[$n]", "/r/n[2]"},  // a number variable is a position
      {"/r/n[$b]", ""},
      {"$set", "/r/n[1]; /r/n[3]"},
      {"$set[2]", "/r/n[3]"},
      {"$set/text()", "/r/n[1]/text(); /r/n[3]/text()"},
      {"count($set | /r/n)", "4"},
      {"$q", "'it's \"quoted\"'"},
      {"concat($s, $n, $b)", "'2.52false'"},
      {"$missing", "error:UnboundVariable"},
      {"/r/n[$missing]", "error:UnboundVariable"},
      {"$s/x", "error:WrongType"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, Errors) {
  const Case cases[] = {
      {"", "error:Syntax"},
      {"/p:/X", "error:Syntax"},
      {"/p:DATA", "error:UndeclaredPrefix"},
      {"//undeclared:X", "error:UndeclaredPrefix"},
      {"//*[@u:a='1']", "error:UndeclaredPrefix"},
      {"/r/", "error:Syntax"},
      {"//", "error:Syntax"},
      {"/r[", "error:Syntax"},
      {"/r[1", "error:Syntax"},
      {"/r]", "error:Syntax"},
      {"'abc", "error:Syntax"},
      {"1 +", "error:Syntax"},
      {"r/@", "error:Syntax"},
      {"foo::r", "error:Syntax"},
      {"r x", "error:Syntax"},
      {"./[1]", "error:Syntax"},
      {".[1]", "error:Syntax"},
      {"a!b", "error:Syntax"},
      {"#", "error:Syntax"},
      {"f()", "error:UnknownFunction"},
      {"x:f()", "error:UnknownFunction"},
      {"count()", "error:BadArgument"},
      {"count(1, 2)", "error:BadArgument"},
      {"concat('a')", "error:BadArgument"},
      {"substring('a')", "error:BadArgument"},
      {"true(1)", "error:BadArgument"},
      {"count('a')", "error:WrongType"},
      {"sum(1)", "error:WrongType"},
      {"name('a')", "error:WrongType"},
      {"1 | /r", "error:WrongType"},
      {"'a'/r", "error:WrongType"},
      {"(1)[1]", "error:WrongType"},
      {"processing-instruction(1)", "error:Syntax"},
      {"text(1)", "error:Syntax"},
  };
  check(cases, std::size(cases));
}

TEST_F(Values, LexicalRules) {
  const Case cases[] = {
      {"/r/n[1]*2", "2"},  // '*' after an operand multiplies
      {"count(/r/*)*1", "8"},
      {"count(/r/*[*])", "2"},  // '*' after '[' is a name test
      {"count(/r/child::*)", "8"},
      {"count(/r / n)", "4"},  // spaces between steps
      {"count( / r /n [ 2 ] )", "1"},
      {"count(//child :: n)", "4"},  // whitespace may separate any tokens
      {"count(//child: :n)", "error:Syntax"},
      {"count(/r/ div)", "0"},  // an element named div
      {"count(/r/n[. mod 2 = 1])", "1"},
      {"count(/r/n[text ()])", "4"},
      {"1-1", "0"},
      {"count(/r/n-1)", "0"},  // n-1 is a name
      {"count(/r/n -1)", "error:WrongType"},
  };
  check(cases, std::size(cases));
}

TEST(ValuesApi, CompiledExpressionIsReusedAcrossContexts) {
  DocPtr doc = parse("<r><a><b>1</b><b>2</b></a><a><b>3</b></a></r>");
  ASSERT_TRUE(doc);
  Error err;
  auto e = Expression::compile(u"count(b) + number(b[last()])", NamespaceResolver(), &err);
  ASSERT_TRUE(e) << u8(err.message);
  auto* as = doc->getElementsByTagName(u"a");
  Value v;
  ASSERT_TRUE(e->evaluate(as->item(0), nullptr, &v, &err));
  EXPECT_EQ(v.asNumber(), 4);
  ASSERT_TRUE(e->evaluate(as->item(1), nullptr, &v, &err));
  EXPECT_EQ(v.asNumber(), 4);
  EXPECT_EQ(err.code, ErrorCode::None);

  std::vector<DOMNode*> out{nullptr};
  EXPECT_FALSE(e->selectNodes(as->item(0), nullptr, &out, &err));
  EXPECT_EQ(err.code, ErrorCode::WrongType);
  EXPECT_FALSE(err.message.empty());

  EXPECT_FALSE(e->evaluate(nullptr, nullptr, &v, &err));
  EXPECT_EQ(err.code, ErrorCode::NoContext);
  auto constant = Expression::compile(u"1 + 1", NamespaceResolver(), &err);
  ASSERT_TRUE(constant);
  ASSERT_TRUE(constant->evaluate(nullptr, nullptr, &v, &err));
  EXPECT_EQ(v.asNumber(), 2);

  EXPECT_FALSE(Expression::compile(u"count(", NamespaceResolver(), &err));
  EXPECT_EQ(err.code, ErrorCode::Syntax);
  EXPECT_NE(u8(err.message).find("end of expression"), std::string::npos) << u8(err.message);
}

TEST(ValuesApi, ValueConversions) {
  EXPECT_EQ(Value::number(-0.0).asString(), u"0");
  EXPECT_EQ(Value::number(1e21).asString(), u"1000000000000000000000");
  EXPECT_EQ(Value::number(1.5e-7).asString(), u"0.00000015");
  EXPECT_TRUE(std::isnan(Value::string(u"x").asNumber()));
  EXPECT_EQ(Value::boolean(true).asNumber(), 1);
  EXPECT_FALSE(Value::string(u"").asBoolean());
  EXPECT_FALSE(Value().asBoolean());
  EXPECT_EQ(Value().asString(), u"");
}

TEST(ValuesApi, QuoteLiteral) {
  EXPECT_EQ(quoteLiteral(u"abc").value_or(u"-"), u"'abc'");
  EXPECT_EQ(quoteLiteral(u"it's").value_or(u"-"), u"\"it's\"");
  EXPECT_FALSE(quoteLiteral(u"it's \"x\""));
  DocPtr doc = parse("<r><e v=\"it's\"/></r>");
  ASSERT_TRUE(doc);
  std::u16string expr = u"count(//e[@v=" + *quoteLiteral(u"it's") + u"])";
  EXPECT_EQ(run(u8(expr), doc.get(), NamespaceResolver()), "1");
}

}  // namespace

namespace {

TEST(ValuesApi, DeepExpressionsAreRefusedNotCrashed) {
  DocPtr doc = parse("<r/>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  std::string sum = "1";
  for (int i = 0; i < 100; ++i) sum += "+1";
  EXPECT_EQ(run(sum, doc.get(), ns), "101");
  std::string longSum = "1";
  for (int i = 0; i < 20000; ++i) longSum += "+1";
  EXPECT_EQ(run(longSum, doc.get(), ns), "error:Syntax");
  EXPECT_EQ(run(std::string(20000, '(') + "1" + std::string(20000, ')'), doc.get(), ns), "error:Syntax");
  EXPECT_EQ(run(std::string(20000, '-') + "1", doc.get(), ns), "error:Syntax");
  std::string preds = "/r";
  for (int i = 0; i < 20000; ++i) preds += "[r";
  EXPECT_EQ(run(preds, doc.get(), ns), "error:Syntax");
}

}  // namespace

namespace {

TEST(ValuesApi, CompiledExpressionSeesLaterDomEdits) {
  DocPtr doc = parse("<r><a n='1'/><a n='2'/></r>");
  ASSERT_TRUE(doc);
  Error err;
  auto e = Expression::compile(u"/r/a[@n='3'] | /r/b", NamespaceResolver(), &err);
  ASSERT_TRUE(e);
  std::vector<DOMNode*> out;
  ASSERT_TRUE(e->selectNodes(doc.get(), nullptr, &out, &err));
  EXPECT_TRUE(out.empty());
  auto* r = doc->getDocumentElement();
  static_cast<xercesc::DOMElement*>(r->getFirstChild())->setAttribute(u"n", u"3");
  r->insertBefore(doc->createElement(u"b"), r->getFirstChild());
  ASSERT_TRUE(e->selectNodes(doc.get(), nullptr, &out, &err));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(describe(out[0]), "/r/b");
  EXPECT_EQ(describe(out[1]), "/r/a[1]");
}

}  // namespace
