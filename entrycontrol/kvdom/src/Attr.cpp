#include "kvdom.h"

namespace qebo::kvdom {

namespace {

char32_t At(const text& s, size_t& i) {
  char16_t c = s[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < s.size() && s[i] >= 0xDC00 && s[i] < 0xE000)
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i++] - 0xDC00);
  return c;
}

bool IsName(const text& s) {
  if (s.empty()) return false;
  size_t i = 0;
  if (!IsNameStartChar(At(s, i))) return false;
  while (i < s.size())
    if (!IsNameChar(At(s, i))) return false;
  return true;
}

bool IsNmtoken(const text& s) {
  size_t i = 0;
  while (i < s.size())
    if (!IsNameChar(At(s, i))) return false;
  return true;
}

// Splits at each blank; an empty part (two blanks in a row, a leading blank) fails the test.
template <class Test>
bool EachPart(const text& s, Test test) {
  if (s.empty()) return true;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find(u' ', start);
    if (end == text::npos) end = s.size();
    if (!test(s.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

void ReplaceAll(text& s, const text& from, const text& to) {
  for (size_t at = 0; (at = s.find(from, at)) != text::npos; at += to.size()) s.replace(at, from.size(), to);
}

}  // namespace

bool CDOMAttr::IsValidValue(text& value) const {
  if (!f_.owner || !f_.parent) return false;
  CDOMAttlistDecl* decl = f_.owner->GetAttributeDecl(f_.parent->GetNodeName(), f_.name);
  if (!decl) return false;
  switch (decl->GetDeclaredValue()) {
    case CDOMAttlistDecl::CDATA:
      if (value.find(u'"') != text::npos && value.find(u'\'') != text::npos) {
        ReplaceAll(value, u"\"", u"&quot;");
        ReplaceAll(value, u"'", u"&apos;");
      }
      return true;
    case CDOMAttlistDecl::NAME:
    case CDOMAttlistDecl::ENTITY:
    case CDOMAttlistDecl::IDREF:
    case CDOMAttlistDecl::ID:
      return IsName(value);
    case CDOMAttlistDecl::NUMBER:
    case CDOMAttlistDecl::NMTOKEN:
    case CDOMAttlistDecl::NUTOKEN:
      return IsNmtoken(value);
    case CDOMAttlistDecl::NAMES:
    case CDOMAttlistDecl::ENTITIES:
    case CDOMAttlistDecl::IDREFS:
      return EachPart(value, IsName);
    case CDOMAttlistDecl::NUMBERS:
    case CDOMAttlistDecl::NMTOKENS:
    case CDOMAttlistDecl::NUTOKENS:
      return EachPart(value, [](const text& p) { return !p.empty() && IsNmtoken(p); });
    case CDOMAttlistDecl::NOTATION:
    case CDOMAttlistDecl::NAME_TOKEN_GROUP:
      for (const text& v : decl->AllowedValues())
        if (v == value) return true;
      return false;
    default:
      return true;
  }
}

void CDOMAttr::SetNodeValue(const text& value) {
  if (!f_.owner) return;
  text copy = value;
  if (f_.owner->validationLevel >= 2 && !IsValidValue(copy)) throw CDOMException(5, u"属性値が不正です。");
  f_.value = copy;
  specified_ = 1;
}

}  // namespace qebo::kvdom
