#include "CKVPDefinitionEntry.h"

#include "CCharConvertor.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

std::u16string trim(std::u16string_view s) {
  auto drop = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'"'; };
  while (!s.empty() && drop(s.front())) s.remove_prefix(1);
  while (!s.empty() && drop(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

bool isName(std::u16string_view name) {
  if (name.empty() || !IsNameStartChar(name.front())) return false;
  for (char16_t c : name) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

}  // namespace

bool CKVPDefinitionEntry::ParsePath(std::u16string_view xpath, std::vector<Step>& steps) {
  steps.clear();
  if (xpath.starts_with(u"/")) xpath.remove_prefix(1);
  if (xpath.empty()) return true;
  std::vector<std::u16string> parts;
  SplitString(xpath, u'/', parts);
  if (!xpath.empty() && xpath.back() == u'/') return false;
  for (std::u16string_view part : parts) {
    Step step{Step::kElement, {}, 0};
    size_t bracket = part.find(u'[');
    if (bracket != std::u16string_view::npos) {
      if (part.back() != u']' || bracket + 2 >= part.size()) return false;
      int n = 0;
      for (char16_t c : part.substr(bracket + 1, part.size() - bracket - 2)) {
        if (c < u'0' || c > u'9' || n > 1000000) return false;
        n = n * 10 + (c - u'0');
      }
      step.position = n;
      part = part.substr(0, bracket);
    }
    if (part.starts_with(u"child::")) part.remove_prefix(7);
    if (part.starts_with(u"attribute::")) {
      part.remove_prefix(11);
      step.kind = Step::kAttribute;
    } else if (part.starts_with(u"@")) {
      part.remove_prefix(1);
      step.kind = Step::kAttribute;
    } else if (part == u"text()") {
      step.kind = Step::kText;
      steps.push_back(step);
      continue;
    }
    if (!isName(part)) return false;
    step.name = part;
    steps.push_back(step);
  }
  return true;
}

bool CKVPDefinitionEntry::Parse(std::u16string_view line) {
  std::vector<std::u16string> fields;
  if (SplitString(line, u',', fields) < 2) return false;
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    size_t eq = fields[i].find(u'=');
    if (eq == std::u16string::npos) return false;
    tag_CONDITION c;
    c.xpath = trim(std::u16string_view(fields[i]).substr(0, eq));
    std::u16string value = trim(std::u16string_view(fields[i]).substr(eq + 1));
    c.kind = value == u"#EXIST#" ? 0 : value == u"#NOTEXIST#" ? 1 : 2;
    if (c.kind == 2) c.expected = value;
    if (!ParsePath(c.xpath, c.steps)) return false;
    conditions.push_back(std::move(c));
  }
  std::vector<std::u16string> pieces;
  SplitString(trim(fields.back()), u';', pieces);
  for (auto& p : pieces) {
    if (!p.empty()) files.push_back(p);
  }
  return true;
}

bool CKVPDefinitionEntry::Matches(const SheetTableDocument& document) const {
  if (conditions.empty()) return false;
  for (const auto& c : conditions) {
    if (!EvaluateCondition(document, c)) return false;
  }
  return true;
}

bool CKVPDefinitionEntry::EvaluateCondition(const SheetTableDocument& doc, const tag_CONDITION& c) const {
  const bool found = c.kind == 0, missing = c.kind == 1;
  SheetTableDocument::Element current = nullptr;
  int position = 0;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    bool last = i + 1 == c.steps.size();
    if (step.position) position = step.position;
    switch (step.kind) {
      case Step::kElement:
        if (!current) {
          if (i != 0) return missing;
          current = doc.DocumentElement();
          if (!current) return false;
          if (doc.Name(current) != step.name) return missing;
        } else {
          current = doc.ChildElement(current, step.name, position);
          if (!current) return missing;
        }
        if (last) return found;
        break;
      case Step::kText: {
        if (!current) return false;
        std::optional<std::u16string> text = doc.TextChild(current, position);
        if (!text) return missing;
        return c.kind == 2 ? *text == c.expected : found;
      }
      case Step::kAttribute: {
        if (!current) return missing;
        std::optional<std::u16string> value = doc.Attribute(current, step.name);
        if (c.kind == 0) return value.has_value();
        if (c.kind == 1) return !value.has_value();
        return value && *value == c.expected;
      }
    }
  }
  return missing;
}

}  // namespace qebo::kvsheet
