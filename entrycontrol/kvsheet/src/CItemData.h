// A value of a text or numeric item: a text, or a number kept as its digits and point packed
// two symbols to a byte (digit d as d + 1, the point as 11), with its sign and digit counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CItemFormat.h"

namespace qebo::kvsheet {

class CItemData {
 public:
  // 0 or -3 (kind), -29584 (malformed number); the value is left empty on error.
  int SetValue(std::u16string_view text, const CItemFormat& format);
  // As SetValue; 64 or more integer digits or 100 or more decimals give -29585.
  int SetValueChecked(std::u16string_view text, const CItemFormat& format);
  int GetValue(std::u16string& out, const CItemFormat& format) const;
  int Format(std::u16string& out, const CItemFormat& format, int width, int secondWidth);
  void Assign(const CItemData& other);
  int Differs(const CItemData& other) const;
  void Clear();

  bool IsEmpty() const { return length_ == 0; }
  bool IsNegative() const { return negative_; }
  int IntegerDigits() const { return intDigits_; }
  int DecimalDigits() const { return decDigits_; }
  int Length() const { return length_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  int parseNumber(std::u16string_view text, const CItemFormat& format, bool checked);
  std::u16string symbols() const;  // digits and point of a number
  std::u16string formatNumber(const CItemFormat& format, int width, int secondWidth) const;

  std::vector<uint8_t> bytes_;  // text as UTF-16 bytes with its terminator, or packed symbols
  int32_t length_ = 0;
  bool negative_ = false;
  int32_t intDigits_ = 0;
  int32_t decDigits_ = 0;
  std::u16string display_;
};

}  // namespace qebo::kvsheet
