#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include <pvcommon/kroString.h>

namespace qebo::pvcommon {

bool kroString::IsWhiteSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000 ||
         c == 0xFEFF;
}

char16_t kroString::FoldCase(char16_t c) {
  if (c < 128) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

bool kroString::Find(std::u16string_view text, size_t& index, size_t start) const {
  size_t at = start > size() ? npos : std::u16string_view(*this).find(text, start);
  index = at == npos ? size() : at;
  return at != npos;
}

bool kroString::FindNoCase(std::u16string_view text, size_t& index, size_t start) const {
  for (size_t i = start; i + text.size() <= size(); ++i) {
    size_t k = 0;
    while (k < text.size() && FoldCase((*this)[i + k]) == FoldCase(text[k])) ++k;
    if (k == text.size()) {
      index = i;
      return true;
    }
  }
  index = size();
  return false;
}

int kroString::Compare(std::u16string_view text) const {
  int c = std::u16string_view(*this).compare(text);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int kroString::CompareNoCase(std::u16string_view text) const {
  size_t n = std::min(size(), text.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t a = FoldCase((*this)[i]), b = FoldCase(text[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return size() == text.size() ? 0 : size() < text.size() ? -1 : 1;
}

kroString kroString::Mid(size_t start, size_t count) const {
  if (start >= size()) return kroString(u"");
  return kroString(substr(start, count));
}

void kroString::TrimLeft() {
  size_t i = 0;
  while (i < size() && IsWhiteSpace((*this)[i])) ++i;
  erase(0, i);
}

void kroString::TrimRight() {
  size_t n = size();
  while (n > 0 && IsWhiteSpace((*this)[n - 1])) --n;
  resize(n);
}

bool kroString::NextToken(kroString& out) {
  out.clear();
  TrimLeft();
  if (empty()) return false;
  bool quoted = false;
  size_t i = 0;
  for (; i < size(); ++i) {
    char16_t c = (*this)[i];
    if (!quoted && IsWhiteSpace(c)) break;
    if (c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (quoted && c == u'\\' && i + 1 < size() && ((*this)[i + 1] == u'\\' || (*this)[i + 1] == u'"')) {
      out += (*this)[++i];
      continue;
    }
    out += c;
  }
  erase(0, i);
  return true;
}

kroString kroString::XmlEscape() const {
  kroString out;
  out.reserve(size());
  for (char16_t c : *this) {
    switch (c) {
      case u'"':
        out += u"&quot;";
        break;
      case u'&':
        out += u"&amp;";
        break;
      case u'\'':
        out += u"&apos;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case 0:
        break;
      default:
        out += c;
    }
  }
  return out;
}

kroString kroString::UnescapeControls() const {
  kroString out;
  for (size_t i = 0; i < size(); ++i) {
    char16_t c = (*this)[i];
    if (c != u'\\') {
      out += c;
      continue;
    }
    if (++i >= size()) break;  // a backslash at the very end is dropped
    char16_t n = (*this)[i];
    out += n == u'r' ? u'\r' : n == u't' ? u'\t' : n == u'n' ? u'\n' : n;
  }
  return out;
}

bool kroString::ToLong(long& out, int base) const {
  if (base != 8 && base != 16) base = 10;
  out = 0;
  if (empty()) return false;
  size_t i = 0;
  while (i < size() && IsWhiteSpace((*this)[i])) ++i;
  bool negative = false;
  if (i < size() && ((*this)[i] == u'-' || (*this)[i] == u'+')) negative = (*this)[i++] == u'-';
  unsigned long value = 0;
  size_t digits = 0;
  for (; i < size(); ++i, ++digits) {
    char16_t c = (*this)[i];
    int d = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'a' && c <= u'z' ? c - u'a' + 10
            : c >= u'A' && c <= u'Z' ? c - u'A' + 10
                                     : 99;
    if (d >= base) break;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
  }
  out = negative ? static_cast<long>(0ul - value) : static_cast<long>(value);
  return digits > 0 && i == size();
}

bool kroString::ToDouble(double& out) const {
  std::string ascii;
  for (char16_t c : *this) {
    if (c >= 128) return false;
    ascii += static_cast<char>(c);
  }
  char* end = nullptr;
  out = std::strtod(ascii.c_str(), &end);
  return !ascii.empty() && end == ascii.c_str() + ascii.size();
}

kroString kroString::FromLong(long value) {
  std::string s = std::to_string(value);
  return kroString(std::u16string(s.begin(), s.end()));
}

kroString kroString::FromDouble(double value, int decimals, bool stripZeros) {
  char buffer[64];
  if (!std::isfinite(value)) value = 0;
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 30), value);
  std::string s(buffer);
  if (stripZeros && s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return kroString(std::u16string(s.begin(), s.end()));
}

}  // namespace qebo::pvcommon
