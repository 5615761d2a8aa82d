#include "AnsiKey.h"

#include <windows.h>

namespace qebo::cabinet {

std::string AnsiKey(std::u16string_view name) {
  // ASCII names map to themselves; the rest goes through the system's one converter.
  for (char16_t c : name)
    if (c >= 0x80) return qebo::wideToAcp(name);
  return std::string(name.begin(), name.end());
}

}  // namespace qebo::cabinet
