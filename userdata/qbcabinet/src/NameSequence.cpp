#include "NameSequence.h"

#include <limits>

namespace qebo::qbcabinet {

std::u16string NumberedName(std::u16string_view base, int32_t number) {
  std::u16string name(base);
  if (number == 1) return name;
  name += u'(';
  std::string digits = std::to_string(number);
  name.append(digits.begin(), digits.end());
  name += u')';
  return name;
}

FreeName FindFreeName(std::u16string_view base, int32_t start,
                      const std::function<bool(std::u16string_view)>& isTaken) {
  int32_t i = start < 1 ? 1 : start;
  for (;;) {
    std::u16string candidate = NumberedName(base, i);
    if (!isTaken(candidate) || i == std::numeric_limits<int32_t>::max()) return {std::move(candidate), i};
    ++i;
  }
}

bool CounterFromText(std::u16string_view text, int32_t& counter) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i >= text.size()) return false;
  int64_t n = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    n = n * 10 + (text[i] - u'0');
    if (n > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i != text.size()) return false;
  if (negative) n = -n;
  if (n < std::numeric_limits<int32_t>::min() || n >= std::numeric_limits<int32_t>::max()) return false;
  counter = static_cast<int32_t>(n) + 1;
  return true;
}

}  // namespace qebo::qbcabinet
