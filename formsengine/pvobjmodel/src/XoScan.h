#pragma once
// Small scanning helpers of the clause and definition readers.
#include <string_view>

namespace qebo::pvobjmodel {

inline bool XoIsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

inline void XoSkipSpace(std::u16string_view text, size_t& i) {
  while (i < text.size() && XoIsSpace(text[i])) ++i;
}

// Characters up to white space or one of `stops`.
inline std::u16string_view XoWord(std::u16string_view text, size_t& i, std::u16string_view stops) {
  size_t start = i;
  while (i < text.size() && !XoIsSpace(text[i]) && stops.find(text[i]) == std::u16string_view::npos) ++i;
  return text.substr(start, i - start);
}

// Splits at any of `delimiters` and tells whether one token equals `name`.
inline bool XoHasToken(std::u16string_view text, std::u16string_view delimiters, std::u16string_view name) {
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = text.find_first_of(delimiters, i);
    if (end == std::u16string_view::npos) end = text.size();
    if (text.substr(i, end - i) == name) return true;
    i = end + 1;
  }
  return false;
}

}  // namespace qebo::pvobjmodel
