#pragma once
// The naming manager's choice of a free name for a wished name N: N for number 1, else
// "N(i)" (ASCII parentheses), probing upwards from a start number until a name is free.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qebo::qbcabinet {

std::u16string NumberedName(std::u16string_view base, int32_t number);

struct FreeName {
  std::u16string name;
  int32_t number;  // the number of the name (1 for the bare name)
};

// Probes N(start), N(start + 1), ... with isTaken until one is free. Probing has no upper
// bound (a container holds finitely many names) and names are never cut, so a free name is
// always found. isTaken may throw; the caller decides.
FreeName FindFreeName(std::u16string_view base, int32_t start,
                      const std::function<bool(std::u16string_view)>& isTaken);

// The counter a name-table entry's "個数" text gives: the number + 1; false when the text is
// no 32-bit decimal number.
bool CounterFromText(std::u16string_view text, int32_t& counter);

}  // namespace qebo::qbcabinet
