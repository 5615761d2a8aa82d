#pragma once
// Declarations for DOM tests written as DTD content models: Declare(doc, "a", "(b,c?)").
#include <memory>
#include <string>

#include "kvdom.h"

namespace qebo::kvdom::test {

inline text W(const std::string& s) { return text(s.begin(), s.end()); }

inline int Occurrence(const std::string& s, size_t& i) {
  if (i < s.size() && s[i] == '?') return ++i, 1;
  if (i < s.size() && s[i] == '+') return ++i, 2;
  if (i < s.size() && s[i] == '*') return ++i, 3;
  return 0;
}

inline std::unique_ptr<CDOMModelGroup> Group(const std::string& s, size_t& i) {
  auto g = std::make_unique<CDOMModelGroup>();
  ++i;  // "("
  while (i < s.size() && s[i] != ')') {
    if (s[i] == ',' || s[i] == '|' || s[i] == '&') {
      g->connector = s[i] == ',' ? 2 : s[i] == '|' ? 1 : 0;
      ++i;
      continue;
    }
    if (s[i] == '(') {
      auto sub = Group(s, i);
      g->members.push_back(std::move(sub));
      continue;
    }
    size_t start = i;
    while (i < s.size() && std::string(",|&()?+*").find(s[i]) == std::string::npos) ++i;
    std::string name = s.substr(start, i - start);
    int occ = Occurrence(s, i);
    g->members.push_back(
        std::make_unique<CDOMLeafContentToken>(name == "#PCDATA" ? text(u"#text") : W(name), occ));
  }
  ++i;  // ")"
  g->occurrence = Occurrence(s, i);
  return g;
}

inline CDOMElementDecl* Declare(CDOMDocument& doc, const std::string& name, const std::string& model) {
  auto decl = std::make_unique<CDOMElementDecl>();
  decl->SetName(W(name));
  if (model == "EMPTY") {
    decl->SetContentType(4), decl->SetEmpty(true);
  } else if (model == "ANY") {
    decl->SetContentType(1), decl->SetMixed(true);
  } else if (model == "CDATA") {
    decl->SetContentType(2), decl->SetMixed(true);
  } else {
    size_t i = 0;
    auto group = Group(model, i);
    bool mixed = model.find("#PCDATA") != std::string::npos;
    decl->SetModelGroup(std::move(group));
    if (mixed) decl->SetMixed(true);
  }
  CDOMElementDecl* raw = decl.get();
  doc.AddElementDecl(std::move(decl));
  return raw;
}

inline void DeclareAttr(CDOMDocument& doc, const std::string& element, const std::string& name, int declared,
                        std::vector<std::string> values = {}) {
  auto decl = std::make_unique<CDOMAttlistDecl>();
  decl->SetName(W(name));
  decl->SetDeclaredValue(declared);
  for (auto& v : values) decl->AllowedValues().push_back(W(v));
  doc.AddAttributeDecl(W(element), std::move(decl));
}

// The element's children as "name name ..." ("#text" for text).
inline std::string Children(const CDOMNode* n) {
  std::string out;
  for (auto* c : n->GetChildNodes()) {
    if (!out.empty()) out += " ";
    for (char16_t ch : c->GetNodeName()) {  // UTF-8 of the name
      if (ch < 0x80) {
        out.push_back(char(ch));
      } else if (ch < 0x800) {
        out.push_back(char(0xC0 | (ch >> 6))), out.push_back(char(0x80 | (ch & 0x3F)));
      } else {
        out.push_back(char(0xE0 | (ch >> 12))), out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(char(0x80 | (ch & 0x3F)));
      }
    }
  }
  return out;
}

}  // namespace qebo::kvdom::test
