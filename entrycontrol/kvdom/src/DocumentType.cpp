#include "kvdom.h"

namespace qebo::kvdom {

namespace {
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

text Trim(const text& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The word starting at i (after blanks), up to the next blank; i moves past it.
text Word(const text& s, size_t& i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  size_t start = i;
  while (i < s.size() && !IsBlank(s[i])) ++i;
  return s.substr(start, i - start);
}

const text kPrefix = u"<!DOCTYPE";
}  // namespace

void CDOMDocumentType::SetNodeValue(const text& value) {
  const CDOMException bad(14, u"不正な文書型宣言です。");
  text t = Trim(value);
  if (t.compare(0, kPrefix.size(), kPrefix) != 0) throw bad;
  size_t i = kPrefix.size();
  text name = Word(t, i);
  // A name glued to "[" or ">" ends there.
  size_t cut = name.find_first_of(u"[>");
  if (cut != text::npos) {
    i -= name.size() - cut;
    name.resize(cut);
  }
  if (name.empty()) throw bad;
  if (!f_.name.empty() && f_.name != name) throw bad;
  if (f_.name.empty()) f_.name = name;
  text keyword = Word(t, i);
  if (keyword != u"PUBLIC" && keyword != u"SYSTEM") throw bad;
  if (t.back() != u'>') throw bad;
  f_.value = t;
}

void CDOMDocumentType::SetName(const text& name) {
  text rest;
  size_t at = f_.name.empty() ? text::npos : f_.value.find(f_.name);
  if (at != text::npos) rest = f_.value.substr(at + f_.name.size());
  text old = f_.name;
  f_.name = name;
  try {
    SetNodeValue(u"<!DOCTYPE " + name + rest);
  } catch (...) {
    f_.name = old;
    throw;
  }
}

}  // namespace qebo::kvdom
