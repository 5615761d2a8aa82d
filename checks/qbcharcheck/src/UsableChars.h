#pragma once
// What the filing service accepts, per 16-bit code: a character is unusable when the ANSI code
// page (932) has no mapping for it, best fit included, or when it is one of a fixed list of Latin
// letters and signs the service refuses although the code page best-fits them. The tables are
// taken once from the platform's own converter, so both agree by construction.
#include <cstddef>
#include <cstdint>

namespace qebo::qbcharcheck {

// One character as the check reads it: any lead byte other than 0xxxxxxx and 110xxxxx starts a
// three-byte sequence, kept to 16 bits; bytes past `end` count as zero.
struct Unit {
  char16_t code;
  uint8_t length;  // 1, 2 or 3
};
inline Unit ReadUnit(const uint8_t* p, const uint8_t* end) {
  auto at = [&](size_t k) -> unsigned { return p + k < end ? p[k] : 0u; };
  unsigned b = p[0];
  if (b < 0x80) return {static_cast<char16_t>(b), 1};
  if ((b & 0xE0) == 0xC0) return {static_cast<char16_t>(((b & 0x1F) << 6) | (at(1) & 0x3F)), 2};
  return {static_cast<char16_t>((b << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F)), 3};
}

class UsableChars {
 public:
  static const UsableChars& Get();

  // The conversion to the code page reports the default character, or the code is listed.
  bool Unusable(char16_t c) const { return (unusable_[c >> 6] >> (c & 63)) & 1; }
  // The conversion alone reports the default character.
  bool Unmapped(char16_t c) const { return (unmapped_[c >> 6] >> (c & 63)) & 1; }
  // The text that stands in for c after a round trip through the code page: c itself, its best
  // fit, or '?' when unmapped. 0 for U+0000 (dropped).
  char16_t Replacement(char16_t c) const { return replacement_[c]; }

 private:
  UsableChars();
  uint64_t unusable_[1024];
  uint64_t unmapped_[1024];
  char16_t replacement_[0x10000];
};

}  // namespace qebo::qbcharcheck
