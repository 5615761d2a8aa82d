#pragma once
// The work of the check object without COM: finding unusable characters line by line, the
// conversion that replaces them, and the skip ranges of the invoice forms' exempt items.
#include <oleauto.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qebo::qbcharcheck {

struct Finding {
  LONG line;
  LONG position;  // 1-based byte position in the line (after a dropped byte-order mark)
  uint8_t bytes[3];
  uint8_t length;
  char16_t code;

  // "e38182", "c380": each byte in lower-case hexadecimal without leading zeros.
  std::u16string Utf8Text() const;
  // "3042", "c0".
  std::u16string WideText() const;
};

struct CheckResult {
  std::vector<Finding> findings;  // at most the maximum, in scan order
  bool overMax = false;           // a further unusable character was met
};

class CharCheck {
 public:
  // `skips` holds an even number of offsets (pairs, both ends included, ascending).
  static CheckResult Check(const uint8_t* data, size_t size, const std::vector<LONG>& skips, LONG max);
  // The data as text: unusable characters outside the skip ranges become their best fit or '?';
  // U+0000 is dropped.
  static std::u16string Convert(const uint8_t* data, size_t size, const std::vector<LONG>& skips);
  // The skip list of the invoice forms' exempt items: no value when the data holds none of the
  // table's names or cannot be scanned; otherwise the offsets (perhaps none).
  static std::optional<std::vector<LONG>> SkipTagPositions(const uint8_t* data, size_t size);
};

}  // namespace qebo::qbcharcheck
