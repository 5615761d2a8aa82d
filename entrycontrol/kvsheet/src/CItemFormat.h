// The display rules of a text or numeric item, parsed from the format field of its line, and
// the input attributes that follow them (checks read by typed input).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

struct CItemFormat {
  uint8_t kind = 0;  // 0 text, 1 number, 2 and 3 reserved, 4 long text, 5
  uint8_t cleared = 0;
  uint8_t currency = 0;
  uint8_t grouping = 0;
  uint8_t decimals = 0;
  uint8_t signStyle = 0;     // 0 "-", 1 U+25B2, 2 "+" and "-"
  uint8_t signPosition = 0;  // 0 first, 1 last, 2 before the first non-blank after the currency mark
  uint8_t fill = 0;          // 0 none, 1 zeros, 2 blanks
  char16_t zeroText = 0;
  char16_t further1 = 0;    // letter B; the prefix's first character
  char16_t further2 = 0;    // letter A; the suffix's first character
  uint8_t decimalFill = 1;  // 0 own decimals, 1 zeros, 2 blanks
  uint8_t hidePoint = 0;
  uint8_t rounding = 0;  // 0 and 2 cut, 1 up, 3 half up
  uint8_t mask = 0;      // bit 0: shown as "*"
  std::u16string prefix;
  std::u16string suffix;

  // Input attributes.
  uint32_t checkFlags = 0;
  uint8_t lengthCheck = 0;  // 0 none, 1 exact, 2 maximum
  int32_t checkLength = 0;
  int32_t maxDecimals = 0;
  uint8_t overflowMode = 0;  // a too wide value is cut to the second width instead of "*"

  // Result: 0, -1 blank after A/B, -2 bad digit, -3 bad kind, -101 unknown letter,
  // -102 letter not for the kind, -103 letter given twice.
  int Parse(std::u16string_view text);
  void Reset();
  void CopyFrom(const CItemFormat& other);
};

// Check flags of the input attributes.
enum CheckFlag : uint32_t {
  kCheckRequired = 1u << 0,
  kCheckNoHalfKatakana = 1u << 1,  // k
  kCheckKatakanaOnly = 1u << 2,    // K
  kCheckHiraganaOnly = 1u << 3,    // H
  kCheckNoUserDefined = 1u << 4,   // U
  kCheckNoVendor = 1u << 5,        // S
  kCheckNoDecimals = 1u << 6,      // D
  kCheckMinExclusive = 1u << 7,    // g
  kCheckMaxExclusive = 1u << 8,    // s
};

// Columns of a character: 1 for U+0000-U+007F and half-width katakana, else 2.
int CharColumns(char16_t c);
int TextColumns(std::u16string_view text);

}  // namespace qebo::kvsheet
