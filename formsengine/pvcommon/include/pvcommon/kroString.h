#pragma once
// The engine's string: UTF-16 text with the engine's search, token, escape and number
// operations. Storage is std::u16string (shared buffers and the per-thread pool of the original
// are not needed for correctness here); multibyte text goes through kroCodePage.
#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::pvcommon {

class kroString : public std::u16string {
 public:
  using std::u16string::u16string;
  kroString() = default;
  kroString(std::u16string text) : std::u16string(std::move(text)) {}
  kroString(std::u16string_view text) : std::u16string(text) {}

  // The 21 white-space characters of trimming and tokens.
  static bool IsWhiteSpace(char16_t c);

  char16_t At(size_t index) const { return index < size() ? (*this)[index] : 0; }
  char16_t LastChar() const { return empty() ? 0 : back(); }
  // True with the index of the first match at or after start; false with the index = length.
  bool Find(std::u16string_view text, size_t& index, size_t start = 0) const;
  bool FindNoCase(std::u16string_view text, size_t& index, size_t start = 0) const;
  int Compare(std::u16string_view text) const;
  int CompareNoCase(std::u16string_view text) const;
  kroString Mid(size_t start, size_t count = npos) const;
  void TrimLeft();
  void TrimRight();
  // Removes the next blank-separated token (double quotes group, backslash escapes '\' and '"')
  // into `out`; false when nothing was left.
  bool NextToken(kroString& out);
  kroString XmlEscape() const;
  kroString UnescapeControls() const;
  // Whole text read in base 8, 16 or 10 (any other base: 10); false when something is left over.
  bool ToLong(long& out, int base = 10) const;
  bool ToDouble(double& out) const;
  static kroString FromLong(long value);
  // Fixed point with `decimals`, trailing zeros (and a bare point) removed when asked.
  static kroString FromDouble(double value, int decimals, bool stripZeros);

  static char16_t FoldCase(char16_t c);
};

}  // namespace qebo::pvcommon
