// The input checks of the screens: character tables, file-name rules and check digits.
#include "screenkit/CLCCodeCheck.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <winapi/winnls.h>

namespace qebo::screenkit {

std::u16string_view textOf(const WCHAR* text) {
  if (!text) return {};
  return std::u16string_view(text);
}

std::string toAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  int n =
      WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace qebo::screenkit

using qebo::screenkit::textOf;
using qebo::screenkit::toAnsi;

namespace {

struct Range {
  char16_t first, last;
};

// The code units each character check takes, inclusive ranges in ascending order.
constexpr Range kGeneral[] = {
    {0x0001, 0x0008}, {0x000A, 0x00FF}, {0x0370, 0x04FF}, {0x2000, 0x206F}, {0x2150, 0x22FF},
    {0x2460, 0x24FF}, {0x2500, 0x257F}, {0x25A0, 0x25FF}, {0x3000, 0x303F}, {0x3041, 0x3096},
    {0x3099, 0x30FF}, {0x3200, 0x33FF}, {0x4E00, 0x9FA5}, {0xF900, 0xFA2D}, {0xFA30, 0xFA6A},
    {0xFF01, 0xFF65}, {0xFFA0, 0xFFBE}, {0xFFC2, 0xFFC7}, {0xFFCA, 0xFFCF}, {0xFFD2, 0xFFD7},
    {0xFFDA, 0xFFDC}, {0xFFE0, 0xFFE6}, {0xFFE8, 0xFFEE},
};
constexpr Range kNoKanji[] = {
    {0x0020, 0x007E}, {0x0080, 0x00FF}, {0x0370, 0x04FF}, {0x2000, 0x206F}, {0x2190, 0x22FF},
    {0x2500, 0x257F}, {0x25A0, 0x25FF}, {0x3000, 0x3020}, {0x3030, 0x3037}, {0x30A1, 0x30FE},
    {0xFF01, 0xFF5E}, {0xFF61, 0xFF64}, {0xFFE0, 0xFFE6}, {0xFFE8, 0xFFEE},
};
constexpr Range kMultiLine[] = {
    {0x0009, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x007E}, {0x00A0, 0x00FF},
    {0x0370, 0x04FF}, {0x2000, 0x206F}, {0x2150, 0x22FF}, {0x2460, 0x24FF},
    {0x2500, 0x257F}, {0x25A0, 0x25FF}, {0x3000, 0x30FF}, {0x3200, 0x33FF},
    {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFF65}, {0xFFA0, 0xFFEF},
};

template <size_t N>
bool allIn(const Range (&table)[N], const WCHAR* text) {
  for (char16_t c : textOf(text)) {
    auto it = std::lower_bound(std::begin(table), std::end(table), c,
                               [](const Range& r, char16_t v) { return r.last < v; });
    if (it == std::end(table) || c < it->first) return false;
  }
  return true;
}

constexpr std::string_view kForbidden = "\\?/\":<>*|";

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whether any of `chars` occurs as a single-byte character of the Shift_JIS text.
bool holdsAny(std::string_view ansi, std::string_view chars) {
  for (size_t i = 0; i < ansi.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(ansi[i]);
    if (isLead(b)) {
      ++i;
      continue;
    }
    if (chars.find(static_cast<char>(b)) != std::string_view::npos) return true;
  }
  return false;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\x3000'; }

// Value and kind (1 digit, 2 letter) of a symbol of the 11-character code; kind 0 when none.
std::pair<int, int> codeSymbol(char c) {
  if (c >= '0' && c <= '9') return {c - '0', 1};
  static constexpr std::string_view letters = "abcdefghjkmnpqrstuvwxyz";
  size_t at = letters.find(c);
  if (c != '\0' && at != std::string_view::npos) return {10 + static_cast<int>(at), 2};
  return {0, 0};
}

}  // namespace

bool CLCCodeCheck::IsValidChar(const WCHAR* text) const { return allIn(kGeneral, text); }
bool CLCCodeCheck::IsValidCharNoKanji(const WCHAR* text) const { return allIn(kNoKanji, text); }
bool CLCCodeCheck::IsValidCharMultiLine(const WCHAR* text) { return allIn(kMultiLine, text); }

bool CLCCodeCheck::CheckByKind(const WCHAR* text, int kind, bool required) const {
  std::u16string_view t = textOf(text);
  if (t.empty()) return !required;
  switch (kind) {
    case 1:
      return std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    case 2:
      return IsValidCharNoKanji(text);
    case 3:
      return IsValidChar(text);
    default:
      return true;
  }
}

bool CLCCodeCheck::IsValidUserIdNumber(const WCHAR* text) const {
  std::u16string_view t = textOf(text);
  if (t.size() != 16) return false;
  int d[16];
  for (size_t i = 0; i < 16; ++i) d[i] = (t[i] >= u'0' && t[i] <= u'9') ? t[i] - u'0' : 0;
  if (d[0] != 1 && d[0] != 2) return false;
  int c1, c2;
  if (d[10] == 2 && d[11] == 0) {
    int s1 = 3 * (d[0] + d[2] + d[4] + d[6]) + d[1] + d[3] + d[5];
    int s2 = 3 * (d[7] + d[9] + d[11] + d[13]) + d[8] + d[10] + d[12];
    c1 = (10 - s1 % 10) % 10;
    c2 = (10 - s2 % 10) % 10;
  } else {
    int s1 = 7 * d[0] + 6 * d[1] + 5 * d[2] + 4 * d[3] + 3 * d[4] + 2 * d[5] + d[6];
    int s2 = 7 * d[7] + 6 * d[8] + 5 * d[9] + 4 * d[10] + 3 * d[11] + 2 * d[12] + d[13];
    c1 = (11 - s1 % 11) % 10;
    c2 = (11 - s2 % 11) % 10;
  }
  return d[14] == c1 && d[15] == c2;
}

bool CLCCodeCheck::IsValidCheckCode(const WCHAR* text) const {
  std::u16string_view t = textOf(text);
  if (t.size() != 11) return false;
  std::string a = toAnsi(t);
  if (a.size() != 11) return false;  // a two-byte character
  int sum = 0, check = -1;
  for (size_t i = 0; i < 11; ++i) {
    char c = a[i];
    if (c == 'i' || c == 'l' || c == 'o') return false;
    auto [value, kind] = codeSymbol(c);
    if (kind == 0) continue;  // not in the alphabet: passed over
    if (kind != (i < 3 ? 2 : 1)) return false;
    if (i < 10)
      sum += value;
    else
      check = value;
  }
  return check == sum % 10;
}

bool CLCCodeCheck::CheckItemName(const WCHAR* name, std::u16string* trimmed, std::u16string* code) const {
  std::u16string t(textOf(name));
  TrimBlank(t);
  const char16_t* failure = nullptr;
  if (t.empty())
    failure = u"HCL1210E";
  else if (t.size() > 30)
    failure = u"HCL3290E";
  else if (holdsAny(toAnsi(t), "\\?/\":<>*|\t"))
    failure = u"HCL0210E";
  if (failure) {
    if (code) *code = failure;
    return false;
  }
  if (trimmed) *trimmed = t;
  return true;
}

int CLCCodeCheck::CheckFileName(const WCHAR* path) const {
  std::string a = toAnsi(textOf(path));
  size_t start = (a.size() >= 2 && a[1] == ':' && isalpha(static_cast<unsigned char>(a[0]))) ? 2 : 0;
  // The name behind the last separator (file name and extension).
  size_t nameStart = start;
  for (size_t i = start; i < a.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(a[i]);
    if (isLead(b)) {
      ++i;
      continue;
    }
    if (b == '\\' || b == '/') nameStart = i + 1;
  }
  std::string_view name = std::string_view(a).substr(std::min(nameStart, a.size()));
  if (holdsAny(name, kForbidden)) return 1;
  return HasReservedDeviceName(name) ? 2 : 0;
}

bool CLCCodeCheck::HasNoForbiddenChar(const WCHAR* text) const {
  return !holdsAny(toAnsi(textOf(text)), kForbidden);
}

bool CLCCodeCheck::HasReservedDeviceName(std::string_view a) {
  size_t i = 0;
  if (a.size() >= 2 && a[1] == ':' && isalpha(static_cast<unsigned char>(a[0]))) i = 2;
  size_t begin = i;
  for (; i < a.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(a[i]);
    if (isLead(b)) {
      ++i;
      continue;
    }
    if (b == '\\' || b == '/') {
      if (IsReservedDeviceName(a.data() + begin, i - begin)) return true;
      begin = i + 1;
    }
  }
  if (begin >= a.size()) return false;
  std::string_view last = a.substr(begin);
  // A stream suffix is not part of the name.
  size_t colon = std::string_view::npos;
  for (size_t k = 0; k < last.size(); ++k) {
    unsigned char b = static_cast<unsigned char>(last[k]);
    if (isLead(b)) {
      ++k;
      continue;
    }
    if (b == ':') colon = k;
  }
  if (colon != std::string_view::npos) last = last.substr(0, colon);
  return IsReservedDeviceName(last.data(), last.size());
}

bool CLCCodeCheck::IsReservedDeviceName(const char* component, size_t length) {
  if (!component) return false;
  std::string_view c(component, length);
  std::string stem(c.substr(0, std::min(c.find('.'), c.size())));
  for (char& ch : stem)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (stem.size() == 3) return stem == "AUX" || stem == "CON" || stem == "NUL" || stem == "PRN";
  if (stem.size() == 4)
    return (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
  return stem == "CLOCK$";
}

bool CLCCodeCheck::TrimBlank(std::u16string& text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  if (b != 0 || e != text.size()) text = text.substr(b, e - b);
  return true;
}

bool CLCCodeCheck::TrimFileName(std::u16string& text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && (isBlank(text[e - 1]) || text[e - 1] == u'.')) --e;
  if (b != 0 || e != text.size()) text = text.substr(b, e - b);
  return true;
}

std::u16string CLCCodeCheck::ReplaceAmpersand(const WCHAR* text) {
  std::u16string out;
  for (char16_t c : textOf(text)) {
    out.push_back(c);
    if (c == u'&') out.push_back(u'&');
  }
  return out;
}
