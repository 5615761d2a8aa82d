#include "UsableChars.h"

#include <windows.h>

namespace qebo::qbcharcheck {

namespace {

// Refused although the code page best-fits them.
constexpr struct {
  char16_t first, last;
} kListed[] = {{0x00A1, 0x00A3}, {0x00A6, 0x00A6}, {0x00A9, 0x00AF}, {0x00B2, 0x00B3}, {0x00B5, 0x00B5},
               {0x00B7, 0x00BB}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x00FF}, {0x3094, 0x3094}};

}  // namespace

const UsableChars& UsableChars::Get() {
  static const UsableChars* tables = new UsableChars;  // lives as long as the process
  return *tables;
}

UsableChars::UsableChars() : unusable_{}, unmapped_{}, replacement_{} {
  for (unsigned c = 1; c < 0x10000; ++c) {
    const WCHAR unit = static_cast<WCHAR>(c);
    char bytes[8];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, &unit, 1, bytes, sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) {
      unmapped_[c >> 6] |= uint64_t{1} << (c & 63);
      replacement_[c] = u'?';
      continue;
    }
    WCHAR back[4];
    int m = MultiByteToWideChar(CP_ACP, 0, bytes, n, back, 4);
    replacement_[c] = m >= 1 ? back[0] : u'?';
  }
  for (auto [first, last] : kListed)
    for (unsigned c = first; c <= last; ++c) unusable_[c >> 6] |= uint64_t{1} << (c & 63);
  for (size_t i = 0; i < 1024; ++i) unusable_[i] |= unmapped_[i];
}

}  // namespace qebo::qbcharcheck
