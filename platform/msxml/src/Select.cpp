// selectNodes / selectSingleNode in both selection languages.
//
// The default language is XSL Patterns: translated into XPath 1.0, where an unprefixed element
// name matches that name in any namespace, `[n]` counts from 0, `end()` is the last, `index()`
// the 0-based position, and `$and$`-style operators are words. "XPath" selects XPath 1.0 as it is.
#include <charconv>
#include <list>
#include <unordered_map>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "Dom.h"

namespace qebo::msxml {

namespace {

enum class Tok { Name, Number, String, Op, End };
struct Token {
  Tok kind;
  std::string text;
};

bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool nameChar(unsigned char c) { return nameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '\'' || c == '"') {
      size_t e = s.find(static_cast<char>(c), i + 1);
      if (e == std::string_view::npos) fail(E_FAIL, u"式の文字列が閉じられていません。");
      out.push_back({Tok::String, std::string(s.substr(i, e - i + 1))});
      i = e + 1;
    } else if (std::isdigit(c) ||
               (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      out.push_back({Tok::Number, std::string(s.substr(i, j - i))});
      i = j;
    } else if (nameStart(c)) {
      size_t j = i;
      while (j < s.size() && nameChar(s[j])) ++j;
      // prefix:name (but not axis::)
      if (j + 1 < s.size() && s[j] == ':' && s[j + 1] != ':' && (nameStart(s[j + 1]) || s[j + 1] == '*')) {
        ++j;
        if (s[j] == '*')
          ++j;
        else
          while (j < s.size() && nameChar(s[j])) ++j;
      }
      out.push_back({Tok::Name, std::string(s.substr(i, j - i))});
      i = j;
    } else if (c == '$') {
      size_t e = s.find('$', i + 1);
      if (e == std::string_view::npos) fail(E_FAIL, u"式の演算子が正しくありません。");
      out.push_back({Tok::Op, std::string(s.substr(i, e - i + 1))});
      i = e + 1;
    } else {
      static const char* const two[] = {"//", "..", "::", "!=", "<=", ">="};
      std::string t(1, static_cast<char>(c));
      for (const char* w : two)
        if (s.substr(i, 2) == w) t = w;
      out.push_back({Tok::Op, t});
      i += t.size();
    }
  }
  out.push_back({Tok::End, ""});
  return out;
}

std::string quote(const std::string& s) {
  return s.find('\'') == std::string::npos ? "'" + s + "'" : "\"" + s + "\"";
}

// Whether the token before a name makes it an operator name ("and", "or", ...).
bool operatorPosition(const std::vector<Token>& t, size_t i) {
  if (i == 0) return false;
  const Token& p = t[i - 1];
  if (p.kind == Tok::Op)
    return p.text == ")" || p.text == "]" || p.text == "." || p.text == ".." || p.text == "*";
  return p.kind != Tok::End;
}

// A count written in digits only, small enough to add one to.
bool wholeNumber(const std::string& s, long& n) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && end == s.data() + s.size() && n < 1000000000;
}

}  // namespace

std::string patternToXPath(std::string_view pattern, bool namespaceBlind,
                           const std::vector<std::string>& knownPrefixes) {
  std::vector<Token> t = tokenize(pattern);
  std::string out;
  std::vector<bool> indexPredicate;  // per open '[': whether it was a bare 0-based index
  for (size_t i = 0; t[i].kind != Tok::End; ++i) {
    const Token& k = t[i];
    const Token& next = t[i + 1];
    switch (k.kind) {
      case Tok::String:
      case Tok::Number:
        out += k.text;
        break;
      case Tok::Op:
        if (k.text[0] == '$') {
          static const std::pair<const char*, const char*> ops[] = {
              {"$and$", " and "}, {"$or$", " or "}, {"$eq$", "="},  {"$ne$", "!="},  {"$lt$", "<"},
              {"$le$", "<="},     {"$gt$", ">"},    {"$ge$", ">="}, {"$ieq$", "="},  {"$ine$", "!="},
              {"$ilt$", "<"},     {"$ile$", "<="},  {"$igt$", ">"}, {"$ige$", ">="}, {"$not$", " not"}};
          const char* w = nullptr;
          for (auto& [from, to] : ops)
            if (k.text == from) w = to;
          if (!w) fail(E_FAIL, u"式の演算子が正しくありません。");
          out += w;
        } else if (k.text == "[") {
          // [n] alone: a 0-based index.
          long n = 0;
          bool index = next.kind == Tok::Number && t[i + 2].kind == Tok::Op && t[i + 2].text == "]" &&
                       wholeNumber(next.text, n);
          indexPredicate.push_back(index);
          out += '[';
          if (index) {
            out += std::to_string(n + 1);
            ++i;
          }
        } else if (k.text == "]") {
          if (!indexPredicate.empty()) indexPredicate.pop_back();
          out += ']';
        } else {
          out += k.text;
        }
        break;
      case Tok::Name: {
        bool call = next.kind == Tok::Op && next.text == "(";
        bool axis = next.kind == Tok::Op && next.text == "::";
        bool attribute = i > 0 && t[i - 1].kind == Tok::Op && (t[i - 1].text == "@" || t[i - 1].text == "::");
        if (operatorPosition(t, i) &&
            (k.text == "and" || k.text == "or" || k.text == "div" || k.text == "mod")) {
          out += ' ' + k.text + ' ';
        } else if (call) {
          if (k.text == "end")
            out += "last";
          else if (k.text == "index") {
            out += "(position()-1)";
            i += 2;  // the empty argument list
            if (t[i].kind != Tok::Op || t[i].text != ")") fail(E_FAIL, u"index() に引数は指定できません。");
          } else if (k.text == "nodeName")
            out += "name";
          else if (k.text == "value")
            out += "string";
          else if (k.text == "pi")
            out += "processing-instruction";
          else
            out += k.text;
        } else if (size_t colon = k.text.find(':'); colon != std::string::npos && !axis) {
          // A prefix the caller did not declare matches the document's own prefix.
          std::string prefix = k.text.substr(0, colon);
          bool known = prefix == "xml";
          for (const std::string& p : knownPrefixes) known = known || p == prefix;
          if (known)
            out += k.text;
          else if (k.text.back() == '*')
            out += "*[starts-with(name()," + quote(prefix + ":") + ")]";
          else
            out += "*[name()=" + quote(k.text) + "]";
        } else if (axis || attribute || !namespaceBlind) {
          if (attribute && i > 0 && t[i - 1].text == "::" && namespaceBlind && i >= 2 &&
              t[i - 2].text != "attribute" && t[i - 2].text != "namespace" &&
              k.text.find(':') == std::string::npos)
            out += "*[local-name()=" + quote(k.text) + "]";
          else
            out += k.text;
        } else {
          out += "*[local-name()=" + quote(k.text) + "]";
        }
        break;
      }
      case Tok::End:
        break;
    }
  }
  return out;
}

namespace {

void quiet(void*, const char*, ...) {}

// Recently compiled expressions (compiling costs more than a short evaluation).
class CompiledCache {
 public:
  ~CompiledCache() {
    for (auto& e : order_) xmlXPathFreeCompExpr(e.second);
  }
  // The compiled form of `key`; `xpath` gives the expression when it is not cached.
  template <class F>
  xmlXPathCompExprPtr get(const std::string& key, F&& xpath) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      if (it->second != order_.begin()) order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    xmlSetGenericErrorFunc(nullptr, quiet);
    xmlXPathCompExprPtr c = xmlXPathCompile(X(xpath()));
    if (!c) return nullptr;
    order_.emplace_front(key, c);
    index_[key] = order_.begin();
    if (order_.size() > 128) {
      index_.erase(order_.back().first);
      xmlXPathFreeCompExpr(order_.back().second);
      order_.pop_back();
    }
    return c;
  }

 private:
  std::list<std::pair<std::string, xmlXPathCompExprPtr>> order_;
  std::unordered_map<std::string, std::list<std::pair<std::string, xmlXPathCompExprPtr>>::iterator> index_;
};

thread_local CompiledCache t_cache;

// "xmlns:a='uri' xmlns:b="uri2"" as (prefix, uri) pairs.
std::vector<std::pair<std::string, std::string>> namespacesOf(const std::string& decl) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while ((i = decl.find("xmlns", i)) != std::string::npos) {
    size_t eq = decl.find('=', i);
    if (eq == std::string::npos) break;
    std::string name = decl.substr(i, eq - i);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    size_t q = decl.find_first_of("'\"", eq);
    if (q == std::string::npos) break;
    size_t e = decl.find(decl[q], q + 1);
    if (e == std::string::npos) break;
    std::string prefix = name.size() > 6 && name[5] == ':' ? name.substr(6) : "";
    out.emplace_back(prefix, decl.substr(q + 1, e - q - 1));
    i = e + 1;
  }
  return out;
}

}  // namespace

std::vector<xmlNodePtr> selectNodes(const Node& context, std::u16string_view expr, bool single) {
  const DocSettings& s = settingsOf(context);
  const std::string text = narrow(expr);
  const std::string namespaces = narrow(s.selectionNamespaces);
  const bool blind = context.holder()->anyNamespace;
  // The key names the language and all that changes the translation.
  std::string key;
  key.reserve(text.size() + namespaces.size() + 2);
  key += s.xpath ? 'X' : blind ? 'B' : 'P';
  if (!s.xpath) {
    key += namespaces;
    key += '\n';
  }
  key += text;
  xmlXPathCompExprPtr comp = t_cache.get(key, [&] {
    if (s.xpath) return text;
    std::vector<std::string> prefixes;
    for (auto& [prefix, uri] : namespacesOf(namespaces)) prefixes.push_back(prefix);
    return patternToXPath(text, blind, prefixes);
  });
  if (!comp) fail(E_FAIL, u"選択式が正しくありません: " + std::u16string(expr));
  xmlXPathContextPtr ctx = xmlXPathNewContext(context.holder()->doc());
  if (!ctx) throw std::bad_alloc();
  xmlNodePtr n = context.xml();
  ctx->node = n;
  if (!namespaces.empty())
    for (auto& [prefix, uri] : namespacesOf(namespaces))
      if (!prefix.empty()) xmlXPathRegisterNs(ctx, X(prefix), X(uri));
  xmlXPathObjectPtr r = xmlXPathCompiledEval(comp, ctx);
  xmlXPathFreeContext(ctx);
  if (!r) fail(E_FAIL, u"選択式を評価できません: " + std::u16string(expr));
  std::vector<xmlNodePtr> out;
  if (r->type != XPATH_NODESET) {
    xmlXPathFreeObject(r);
    fail(E_FAIL, u"選択式の結果がノードではありません: " + std::u16string(expr));
  }
  if (r->nodesetval) {
    int count = r->nodesetval->nodeNr;
    for (int i = 0; i < count && !(single && !out.empty()); ++i) {
      xmlNodePtr x = r->nodesetval->nodeTab[i];
      if (x->type == XML_NAMESPACE_DECL) continue;
      out.push_back(x);
    }
  }
  xmlXPathFreeObject(r);
  return out;
}

}  // namespace qebo::msxml
