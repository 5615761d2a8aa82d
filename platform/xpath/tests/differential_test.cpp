// Differential test: generated documents and expressions, evaluated by this engine and by
// libxml2's XPath over the same document text; the results must agree.
//
// Left out on purpose:
// - the namespace axis (the order of namespace nodes is left to each engine; the tables in
//   axes_test.cpp hold ours);
// - id() and lang() (no DTD in the generated documents; lang needs xml:lang);
// - the last bits of numbers read from strings: libxml2 accumulates digits and can be one unit
//   in the last place off the correctly rounded value, so numbers agree within 1e-15 relative;
// - converting non-integer numbers to strings: libxml2 writes at most 15 significant digits
//   where XPath asks for the shortest text that reads back as the same number;
// - attribute order: Xerces keeps attributes sorted by qualified name, libxml2 in source order,
//   so the generator writes them sorted;
// - adjacent text and CDATA sections: libxml2's parser merges some of them, Xerces keeps each
//   one, so the generator never writes two in a row;
// - the following axis from an attribute: libxml2 leaves out the owner element's descendants,
//   which do follow the attribute, so the generator never takes it where the context may be an
//   attribute;
// - the preceding axis from a node after the document element: libxml2 leaves out the document
//   element when no node comes before it, so every generated document starts with a comment or
//   a processing instruction;
// - a relative path from the document node that starts with '.': libxml2 drops the document
//   node from './/.', so such paths start with a child step.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <iostream>
#include <random>
#include <sstream>

#include "xml_fixture.h"

using namespace xpathtest;
using namespace qebo::xpath;

namespace {

class Gen {
 public:
  explicit Gen(uint32_t seed) : rng_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int pct) { return pick(100) < pct; }
  template <size_t N>
  const char* any(const char* const (&a)[N]) {
    return a[pick(static_cast<int>(N))];
  }

  // ---- documents ----
  std::string documentText() {
    std::ostringstream o;
    o << "<?xml version='1.0'?>";
    bool pi = chance(50);
    if (pi) o << "<?t top?>";
    if (!pi || chance(30)) o << "<!--head-->";
    const char* root = chance(50) ? "p:root" : "root";
    o << "<" << root << " xmlns:p='urn:p' xmlns:q='urn:q'" << attributes() << ">";
    int n = 2 + pick(4);
    bool text = false;
    for (int i = 0; i < n; ++i) text = content(o, 1, text);
    o << "</" << root << ">";
    if (chance(30)) o << "<!--tail-->";
    return o.str();
  }

  // ---- expressions ----
  std::string topExpression() {
    switch (pick(28)) {
      case 20:
        return "count(" + path(0) + ") * 2 - sum(" + path(0) + ") div 3";
      case 21:
        return "number(" + path(0) + ") mod 3";
      case 22:
        return "-number(" + path(0) + ") + ceiling(number(" + path(0) + "))";
      case 23:
        return "round(number(" + path(0) + ") * 10) div 10";
      case 24:
        return "string(count(" + path(0) + "))";
      case 25:
        return "substring-after(string(" + path(0) + "), 'b')";
      case 26:
        return "starts-with(normalize-space(" + path(0) + "), '" + any(kText) + "')";
      case 27:
        return "not(" + path(0) + ") or contains(string(" + path(0) + "), '1')";
      case 0:
        return "count(" + path(0) + ")";
      case 1:
        return "string(" + path(0) + ")";
      case 2:
        return "name(" + path(0) + ")";
      case 3:
        return "local-name(" + path(0) + ")";
      case 4:
        return "namespace-uri(" + path(0) + ")";
      case 5:
        return "sum(" + path(0) + ")";
      case 6:
        return "normalize-space(" + path(0) + ")";
      case 7:
        return "concat(string(" + path(0) + "), '|', name(" + path(0) + "))";
      case 8:
        return "substring(string(" + path(0) + "), " + std::to_string(pick(4)) + ", " +
               std::to_string(pick(4)) + ")";
      case 9:
        return "translate(string(" + path(0) + "), 'xyz1', 'XY')";
      case 10:
        return path(0) + " " + any(kCompare) + " " + operand(0);
      case 11:
        return path(0) + " | " + path(0);
      case 12:
        return "boolean(" + path(0) + ")";
      case 13:
        return "number(" + path(0) + ")";
      case 14:
        return "string-length(" + path(0) + ")";
      case 15:
        return "substring-before(string(" + path(0) + "), ' ') ";
      case 16:
        return "floor(sum(" + path(0) + ")) + round(number(" + path(0) + "))";
      default:
        return path(0);
    }
  }

  std::string path(int depth) {
    std::string s;
    int kind = pick(10);
    if (kind < 3)
      s = "/*/";
    else if (kind < 8)
      s = "//";
    else
      s = std::string(any(kTests)) + "/";  // relative to the document node
    int steps = 1 + pick(depth > 0 ? 2 : 3);
    bool attr = false;
    for (int i = 0; i < steps; ++i) {
      if (i > 0) s += chance(80) ? "/" : "//";
      s += step(depth, attr);
    }
    if (chance(10)) s = "(" + s + ")[" + std::to_string(1 + pick(3)) + "]";
    return s;
  }

  // In a predicate the context may be an attribute.
  std::string relativePath(int depth) {
    bool attr = true;
    std::string s = step(depth + 1, attr);
    if (chance(30)) s += (chance(70) ? "/" : "//") + step(depth + 1, attr);
    return s;
  }

 private:
  // Writes one child; returns whether it was text or CDATA.
  bool content(std::ostringstream& o, int depth, bool afterText) {
    int k = pick(10);
    if (depth >= 5 || k >= 7) {
      int kind = afterText ? pick(2) : pick(6);
      switch (kind) {
        case 0:
          o << "<!--" << any(kText) << "-->";
          return false;
        case 1:
          o << "<?t " << any(kText) << "?>";
          return false;
        case 2:
          o << "<![CDATA[" << any(kText) << "]]>";
          return true;
        default:
          o << any(kText);
          return true;
      }
    }
    const char* name = any(kElements);
    o << "<" << name;
    if (chance(8)) o << " xmlns='urn:d'";
    o << attributes();
    int n = pick(4);
    if (n == 0) {
      o << "/>";
      return false;
    }
    o << ">";
    bool text = false;
    for (int i = 0; i < n; ++i) text = content(o, depth + 1, text);
    o << "</" << name << ">";
    return false;
  }

  std::string attributes() {
    // Sorted by qualified name (see above).
    static const char* const names[] = {"id", "n", "p:k", "q:m"};
    std::string s;
    for (const char* a : names)
      if (chance(35)) s += std::string(" ") + a + "='" + any(kText) + "'";
    return s;
  }

  // mayBeAttribute: whether the context of this step may be an attribute; updated for the next.
  std::string step(int depth, bool& mayBeAttribute) {
    std::string s;
    int a = pick(100);
    if (a < 55)
      s = "";
    else if (a < 63)
      s = "@";
    else if (a < 66)
      s = "..";
    else if (a < 68)
      s = ".";
    else
      s = std::string(any(kAxes)) + "::";
    if (s == "following::" && mayBeAttribute) s = "preceding::";
    bool attr = s == "@" || s == "attribute::";
    bool keeps = s == "." || s == "self::" || s == "descendant-or-self::" || s == "ancestor-or-self::";
    mayBeAttribute = attr || (keeps && mayBeAttribute);
    if (s == ".." || s == ".") return s;
    s += attr ? any(kAttrTests) : any(kTests);
    if (depth < 2) {
      int preds = chance(35) ? 1 + pick(2) / 2 + pick(2) / 2 : 0;
      for (int i = 0; i < preds; ++i) s += "[" + predicate(depth + 1) + "]";
    }
    return s;
  }

  std::string operand(int depth) {
    switch (pick(5)) {
      case 0:
        return std::to_string(pick(12) - 2);
      case 1:
        return std::string("'") + any(kText) + "'";
      case 2:
        return chance(50) ? "true()" : "false()";
      default:
        return relativePath(depth);
    }
  }

  std::string predicate(int depth) {
    switch (pick(16)) {
      case 0:
        return std::to_string(1 + pick(4));
      case 1:
        return "last()";
      case 2:
        return "last() - 1";
      case 3:
        return "position() " + std::string(any(kCompare)) + " " + std::to_string(1 + pick(3));
      case 4:
        return std::string("@") + any(kAttrNames);
      case 5:
        return std::string("@") + any(kAttrNames) + " = '" + any(kText) + "'";
      case 6:
        return relativePath(depth);
      case 7:
        return "not(" + relativePath(depth) + ")";
      case 8:
        return "count(" + relativePath(depth) + ") > " + std::to_string(pick(3));
      case 9:
        return ". " + std::string(any(kCompare)) + " " + operand(depth);
      case 10:
        return "string-length(.) > " + std::to_string(pick(4));
      case 11:
        return "(" + predicate(depth + 1) + ") and (" + predicate(depth + 1) + ")";
      case 12:
        return predicate(depth + 1) + " or " + predicate(depth + 1);
      case 13:
        return "starts-with(name(), 'p')";
      case 14:
        return "contains(., '" + std::string(any(kText)).substr(0, 1) + "')";
      default:
        return relativePath(depth) + " " + any(kCompare) + " " + operand(depth);
    }
  }

  static constexpr const char* kElements[] = {"a", "b", "c", "p:a", "q:b", "p:c", "a", "b"};
  static constexpr const char* kText[] = {"1", "2", "3.5", "-1", "x", "y z", " 7 ", "abc", "10", "p"};
  static constexpr const char* kTests[] = {"a",
                                           "b",
                                           "c",
                                           "a",
                                           "b",
                                           "p:a",
                                           "q:b",
                                           "p:c",
                                           "p:root",
                                           "root",
                                           "*",
                                           "*",
                                           "*",
                                           "*",
                                           "p:*",
                                           "node()",
                                           "node()",
                                           "text()",
                                           "comment()",
                                           "processing-instruction()",
                                           "processing-instruction('t')"};
  static constexpr const char* kAttrTests[] = {"id", "n", "p:k", "q:m", "*", "p:*", "node()"};
  static constexpr const char* kAttrNames[] = {"id", "n", "p:k", "q:m"};
  static constexpr const char* kAxes[] = {"child",
                                          "descendant",
                                          "descendant-or-self",
                                          "parent",
                                          "ancestor",
                                          "ancestor-or-self",
                                          "following-sibling",
                                          "preceding-sibling",
                                          "following",
                                          "preceding",
                                          "self",
                                          "attribute"};
  static constexpr const char* kCompare[] = {"=", "!=", "<", "<=", ">", ">="};

  std::mt19937 rng_;
};

std::string qname(xmlNodePtr n) {
  std::string s;
  if (n->ns && n->ns->prefix) s = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":";
  return s + reinterpret_cast<const char*>(n->name);
}

std::string describeLibxml(xmlNodePtr n) {
  auto key = [](xmlNodePtr m) -> std::string {
    switch (m->type) {
      case XML_ELEMENT_NODE:
        return qname(m);
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        return "text()";
      case XML_COMMENT_NODE:
        return "comment()";
      case XML_PI_NODE:
        return "?" + std::string(reinterpret_cast<const char*>(m->name));
      default:
        return "#";
    }
  };
  if (n->type == XML_DOCUMENT_NODE) return "/";
  if (n->type == XML_ATTRIBUTE_NODE) return describeLibxml(n->parent) + "/@" + qname(n);
  xmlNodePtr parent = n->parent;
  std::string k = key(n);
  int before = 0, total = 0;
  for (xmlNodePtr s = parent ? parent->children : nullptr; s; s = s->next) {
    if (s->type == XML_DTD_NODE || key(s) != k) continue;
    if (s == n) before = total;
    ++total;
  }
  std::string self = k + (total > 1 ? "[" + std::to_string(before + 1) + "]" : "");
  if (!parent || parent->type == XML_DOCUMENT_NODE) return "/" + self;
  return describeLibxml(parent) + "/" + self;
}

std::string numberText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  std::ostringstream o;
  o.precision(17);
  o << d;
  return o.str();
}

// "kind:text" for both engines, or nullopt when libxml2 fails on the expression.
std::optional<std::string> runLibxml(xmlDocPtr doc, const std::string& expr) {
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathRegisterNs(ctx, BAD_CAST "p", BAD_CAST "urn:p");
  xmlXPathRegisterNs(ctx, BAD_CAST "q", BAD_CAST "urn:q");
  ctx->node = reinterpret_cast<xmlNodePtr>(doc);
  xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST expr.c_str(), ctx);
  std::optional<std::string> out;
  if (r) {
    switch (r->type) {
      case XPATH_NODESET: {
        std::string s = "nodes:";
        for (int i = 0; r->nodesetval && i < r->nodesetval->nodeNr; ++i)
          s += (i ? "; " : "") + describeLibxml(r->nodesetval->nodeTab[i]);
        out = s;
        break;
      }
      case XPATH_BOOLEAN:
        out = std::string("boolean:") + (r->boolval ? "true" : "false");
        break;
      case XPATH_NUMBER:
        out = "number:" + numberText(r->floatval);
        break;
      case XPATH_STRING:
        out = std::string("string:") + reinterpret_cast<const char*>(r->stringval);
        break;
      default:
        break;
    }
    xmlXPathFreeObject(r);
  }
  xmlXPathFreeContext(ctx);
  return out;
}

std::string describeOurs(const Expression& e, const DOMNode* doc) {
  Value v;
  Error err;
  if (!e.evaluate(doc, nullptr, &v, &err))
    return std::string("error:") + codeName(err.code) + " " + u8(err.message);
  switch (v.type()) {
    case Value::Type::NodeSet: {
      std::string s = "nodes:";
      bool first = true;
      for (DOMNode* n : v.nodeSet()) {
        s += (first ? "" : "; ") + describe(n);
        first = false;
      }
      return s;
    }
    case Value::Type::Boolean:
      return std::string("boolean:") + (v.asBoolean() ? "true" : "false");
    case Value::Type::Number:
      return "number:" + numberText(v.asNumber());
    case Value::Type::String:
      return "string:" + u8(v.asString());
  }
  return "?";
}

// Compiled once and evaluated twice: the second evaluation goes by the plans of the first.
std::string runOurs(const DOMNode* doc, const NamespaceResolver& ns, const std::string& expr) {
  Error err;
  auto e = Expression::compile(u16(expr), ns, &err);
  if (!e) return std::string("error:") + codeName(err.code) + " " + u8(err.message);
  std::string first = describeOurs(*e, doc);
  std::string second = describeOurs(*e, doc);
  return first == second ? second : "unstable: " + first + " | " + second;
}

// Both "number:" results, finite, of the same sign and within 1e-15 of each other.
bool closeNumbers(const std::string& a, const std::string& b) {
  if (!a.starts_with("number:") || !b.starts_with("number:")) return false;
  double x = std::strtod(a.c_str() + 7, nullptr), y = std::strtod(b.c_str() + 7, nullptr);
  if (!std::isfinite(x) || !std::isfinite(y) || std::signbit(x) != std::signbit(y)) return false;
  return std::fabs(x - y) <= 1e-15 * std::max(std::fabs(x), std::fabs(y));
}

void silence(void*, const char*, ...) {}

TEST(Differential, AgreesWithLibxml2OnGeneratedCases) {
  xmlSetGenericErrorFunc(nullptr, silence);
  Gen gen(20261217);
  int compared = 0, skipped = 0, mismatches = 0, nonEmpty = 0;
  NamespaceResolver ns;
  ns.bind(u"p", u"urn:p");
  ns.bind(u"q", u"urn:q");
  for (int d = 0; d < 40; ++d) {
    std::string text = gen.documentText();
    DocPtr ours = parse(text);
    ASSERT_TRUE(ours) << text;
    xmlDocPtr theirs = xmlReadMemory(text.data(), static_cast<int>(text.size()), "gen.xml", nullptr, 0);
    ASSERT_TRUE(theirs) << text;
    for (int e = 0; e < 250; ++e) {
      std::string expr = gen.topExpression();
      auto want = runLibxml(theirs, expr);
      if (!want) {
        ++skipped;
        continue;
      }
      std::string got = runOurs(ours.get(), ns, expr);
      ++compared;
      if (*want != "nodes:" && *want != "string:" && *want != "number:0" && *want != "number:NaN" &&
          *want != "boolean:false")
        ++nonEmpty;
      if (got != *want && !closeNumbers(got, *want)) {
        if (++mismatches <= 15)
          ADD_FAILURE() << "document: " << text << "\nexpression: " << expr << "\nours:    " << got
                        << "\nlibxml2: " << *want;
      }
    }
    xmlFreeDoc(theirs);
  }
  EXPECT_EQ(mismatches, 0);
  // The generator must produce mostly valid expressions for the comparison to mean something.
  EXPECT_GT(compared, 9000) << "skipped " << skipped;
  EXPECT_GT(nonEmpty, compared / 6) << "too few cases with a non-empty result";
  std::cout << "compared " << compared << ", non-empty " << nonEmpty << ", skipped " << skipped << "\n";
}

}  // namespace
