// Expressions and documents from outside: the first line of the input is an expression, the
// rest a document. The expression is compiled and evaluated (kept, twice, and through the
// one-shot helpers) from the document node and from the document element, with variables bound.
// Any outcome is fine except a crash, a sanitizer report or an exception leaving the library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xmlkit/parse.h"
#include "xmlkit/platform.h"
#include "xpath/xpath.h"

namespace {

std::u16string widen(const uint8_t* p, size_t n) {
  // Bytes as Latin-1, and pairs of bytes as UTF-16 code units when the line starts with a 0
  // byte, so that surrogates and other code units reach the lexer too.
  std::u16string s;
  if (n && p[0] == 0) {
    for (size_t i = 1; i + 1 < n; i += 2) s += static_cast<char16_t>(p[i] | (p[i + 1] << 8));
  } else {
    for (size_t i = 0; i < n; ++i) s += static_cast<char16_t>(p[i]);
  }
  return s;
}

void exercise(const qebo::xpath::Expression& e, const std::u16string& text, const xercesc::DOMNode* context,
              const qebo::xpath::NamespaceResolver& ns, const qebo::xpath::Variables& vars) {
  using namespace qebo::xpath;
  Value v;
  Error err;
  for (int round = 0; round < 2; ++round) {
    if (e.evaluate(context, &vars, &v, &err)) {
      (void)v.asString();
      (void)v.asNumber();
      for (const xercesc::DOMNode* n : v.nodeSet()) (void)n->getNodeName();
    }
  }
  std::vector<xercesc::DOMNode*> nodes;
  (void)selectNodes(text, context, ns, &vars, &nodes, &err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qebo::xpath;
  static qebo::xml::Platform xml;
  if (!xml.ok()) return 0;
  size_t line = 0;
  while (line < size && data[line] != '\n') ++line;
  std::u16string text = widen(data, line);
  const uint8_t* bytes = line < size ? data + line + 1 : data + size;
  std::string_view source(reinterpret_cast<const char*>(bytes), static_cast<size_t>(data + size - bytes));

  qebo::xml::ParseError error;
  qebo::xml::ParseOptions options;
  options.namespaces = true;
  qebo::xml::DocumentPtr parsed;
  if (!source.empty()) parsed = qebo::xml::parseMemory(source, error, options);
  xercesc::DOMDocument* doc = parsed.get();

  NamespaceResolver ns;
  if (doc && doc->getDocumentElement()) ns = NamespaceResolver::fromElement(doc->getDocumentElement());
  ns.bind(u"p", u"urn:p");
  Variables vars;
  vars.set(u"s", Value::string(u"a b"));
  vars.set(u"n", Value::number(2));
  vars.set(u"b", Value::boolean(true));
  if (doc && doc->getDocumentElement()) vars.set(u"v", Value::nodes({doc, doc->getDocumentElement()}));

  Error err;
  auto e = Expression::compile(text, ns, &err);
  if (!e) return 0;
  Value v;
  (void)e->evaluate(nullptr, &vars, &v, &err);  // no context node
  if (!doc) return 0;
  exercise(*e, text, doc, ns, vars);
  if (doc->getDocumentElement()) exercise(*e, text, doc->getDocumentElement(), ns, vars);
  return 0;
}
