// The code page 932 converter both ways. The input is taken as CP932 bytes, and again as
// UTF-16 code units; each result is converted back, with and without the strict flags.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const int len = static_cast<int>(size);
  for (DWORD flags : {DWORD(0), DWORD(MB_ERR_INVALID_CHARS)}) {
    int need = MultiByteToWideChar(932, flags, bytes, len, nullptr, 0);
    if (need <= 0) continue;
    std::vector<WCHAR> wide(need);
    int got = MultiByteToWideChar(932, flags, bytes, len, wide.data(), need);
    if (got != need) __builtin_trap();
    int back = WideCharToMultiByte(932, 0, wide.data(), got, nullptr, 0, nullptr, nullptr);
    std::vector<char> out(back > 0 ? back : 1);
    BOOL lossy = FALSE;
    WideCharToMultiByte(932, 0, wide.data(), got, out.data(), back, nullptr, &lossy);
    // A short buffer is refused, never overrun.
    if (got > 1) MultiByteToWideChar(932, flags, bytes, len, wide.data(), got - 1);
  }
  std::vector<WCHAR> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  const int n = static_cast<int>(units.size());
  for (DWORD flags : {DWORD(0), DWORD(WC_NO_BEST_FIT_CHARS)}) {
    BOOL lossy = FALSE;
    int need = WideCharToMultiByte(932, flags, units.data(), n, nullptr, 0, nullptr, &lossy);
    if (need <= 0) continue;
    std::vector<char> out(need);
    int got = WideCharToMultiByte(932, flags, units.data(), n, out.data(), need, "?", &lossy);
    if (got != need) __builtin_trap();
    MultiByteToWideChar(932, 0, out.data(), got, nullptr, 0);
  }
  return 0;
}
