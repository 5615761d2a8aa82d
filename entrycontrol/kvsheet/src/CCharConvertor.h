// Conversion of whole texts between the ANSI code page (CP932) and UTF-16, with the last error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

class CCharConvertor {
 public:
  static constexpr int kErrNullInput = -100010;
  static constexpr int kErrSize = -100020;
  static constexpr int kErrMemory = -100030;
  static constexpr int kErrConversion = -100040;

  virtual ~CCharConvertor() = default;

  std::u16string ToWide(std::string_view narrow);
  std::string ToNarrow(std::u16string_view wide);  // unmappable characters become "?"
  std::optional<std::u16string> ToWideCounted(const char* bytes, size_t length);
  bool IsMappable(char16_t c);
  int GetError() const { return error_; }

 private:
  int error_ = 0;
};

// Character classes and text tests.
bool IsNameStartChar(char16_t c);
bool IsNameChar(char16_t c);
bool ContainsHalfwidthKatakana(std::u16string_view text);
bool IsAllKatakana(std::u16string_view text);
bool IsAllHiragana(std::u16string_view text);
bool IsUserDefinedChar(char16_t c);
bool IsVendorChar(char16_t c);
bool ContainsUserDefinedChar(std::u16string_view text);
bool ContainsVendorChar(std::u16string_view text);
// Characters that CP932 output cannot carry (unmappable, user-defined, vendor) as "&#xHHHH;".
bool EscapeUnmappableChars(std::u16string& text);

struct WidthPair {
  char16_t full;
  char16_t half;
  int kind;  // 0 letters, 1 Japanese punctuation and katakana, 2 digits, 3 symbols
};
const WidthPair* FindWidthPair(char16_t full, char16_t half);
void ToFullWidth(std::u16string_view source, std::u16string& out, bool lettersAndDigitsOnly);

}  // namespace qebo::kvsheet
