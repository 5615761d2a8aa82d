#pragma once
// FILETIME (100 ns since 1601-01-01 UTC) and POSIX time.
#include <time.h>

#include <cstdint>

#include <winapi/wintypes.h>

namespace qebo::sys {

inline constexpr int64_t kUnixEpochIn100ns = 116444736000000000LL;

inline uint64_t ticksOf(const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
inline FILETIME fileTimeOfTicks(uint64_t t) { return FILETIME{DWORD(t & 0xFFFFFFFFu), DWORD(t >> 32)}; }

inline FILETIME toFileTime(const timespec& ts) {
  int64_t t = int64_t(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kUnixEpochIn100ns;
  return fileTimeOfTicks(t < 0 ? 0 : uint64_t(t));
}

inline timespec toTimespec(const FILETIME& ft) {
  int64_t t = int64_t(ticksOf(ft)) - kUnixEpochIn100ns;
  int64_t sec = t / 10000000, rem = t % 10000000;
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  return timespec{time_t(sec), long(rem * 100)};
}

}  // namespace qebo::sys
