// Time over clock_gettime and the C library's time zone rules.
#include <time.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "sys/textutil.h"
#include "sys/timeutil.h"
#include <winapi/civildate.h>
#include <winapi/timeapi.h>

using qebo::sys::fail;

namespace {

constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerDay = 864000000000LL;

// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

SYSTEMTIME fromTicks(uint64_t t) {
  int64_t days = static_cast<int64_t>(t / kTicksPerDay);
  int64_t rest = static_cast<int64_t>(t % kTicksPerDay);
  const qebo::CivilDate date = qebo::civilFromDays(days - kDays1601To1970);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(date.year);
  st.wMonth = static_cast<WORD>(date.month);
  st.wDay = static_cast<WORD>(date.day);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / (3600LL * 10000000));
  st.wMinute = static_cast<WORD>(rest / (60LL * 10000000) % 60);
  st.wSecond = static_cast<WORD>(rest / 10000000 % 60);
  st.wMilliseconds = static_cast<WORD>(rest / kTicksPerMs % 1000);
  return st;
}

bool toTicks(const SYSTEMTIME& st, uint64_t& t) {
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > qebo::daysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999)
    return false;
  int64_t days = qebo::daysFromCivil(st.wYear, st.wMonth, st.wDay) + kDays1601To1970;
  t = static_cast<uint64_t>(days * kTicksPerDay +
                            ((st.wHour * 60LL + st.wMinute) * 60 + st.wSecond) * 10000000LL +
                            st.wMilliseconds * kTicksPerMs);
  return true;
}

// The local zone's offset from UTC, in seconds, at a UTC instant given in ticks.
int64_t offsetAt(uint64_t ticks) {
  time_t secs = static_cast<time_t>((static_cast<int64_t>(ticks) - qebo::sys::kUnixEpochIn100ns) / 10000000);
  struct tm tm {};
  ::tzset();
  if (!::localtime_r(&secs, &tm)) return 0;
  return tm.tm_gmtoff;
}

uint64_t nowTicks() {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return qebo::sys::ticksOf(qebo::sys::toFileTime(ts));
}

uint64_t monotonicNs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  *lpSystemTimeAsFileTime = qebo::sys::fileTimeOfTicks(nowTicks());
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) { *lpSystemTime = fromTicks(nowTicks()); }

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  uint64_t t = nowTicks();
  *lpSystemTime = fromTicks(static_cast<uint64_t>(static_cast<int64_t>(t) + offsetAt(t) * 10000000));
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (!lpFileTime || !lpSystemTime) return fail(ERROR_INVALID_PARAMETER, FALSE);
  uint64_t t = qebo::sys::ticksOf(*lpFileTime);
  if (t >= 0x8000000000000000ull) return fail(ERROR_INVALID_PARAMETER, FALSE);
  *lpSystemTime = fromTicks(t);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  uint64_t t;
  if (!lpSystemTime || !lpFileTime || !toTicks(*lpSystemTime, t)) return fail(ERROR_INVALID_PARAMETER, FALSE);
  *lpFileTime = qebo::sys::fileTimeOfTicks(t);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  if (!lpFileTime || !lpLocalFileTime) return fail(ERROR_INVALID_PARAMETER, FALSE);
  uint64_t t = qebo::sys::ticksOf(*lpFileTime);
  *lpLocalFileTime =
      qebo::sys::fileTimeOfTicks(static_cast<uint64_t>(static_cast<int64_t>(t) + offsetAt(t) * 10000000));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  if (!lpLocalFileTime || !lpFileTime) return fail(ERROR_INVALID_PARAMETER, FALSE);
  int64_t local = static_cast<int64_t>(qebo::sys::ticksOf(*lpLocalFileTime));
  // The offset of the instant itself: guess with the offset at the local reading, then correct.
  int64_t guess = local - offsetAt(static_cast<uint64_t>(local)) * 10000000;
  int64_t utc = local - offsetAt(static_cast<uint64_t>(guess)) * 10000000;
  *lpFileTime = qebo::sys::fileTimeOfTicks(static_cast<uint64_t>(utc));
  return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpUniversalTime, LPSYSTEMTIME lpLocalTime) {
  uint64_t t;
  if (!lpUniversalTime || !lpLocalTime || !toTicks(*lpUniversalTime, t))
    return fail(ERROR_INVALID_PARAMETER, FALSE);
  int64_t offsetTicks =
      lpTimeZoneInformation
          ? -static_cast<int64_t>(lpTimeZoneInformation->Bias + lpTimeZoneInformation->StandardBias) * 60 *
                10000000
          : offsetAt(t) * 10000000;
  *lpLocalTime = fromTicks(static_cast<uint64_t>(static_cast<int64_t>(t) + offsetTicks));
  return TRUE;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION tz) {
  if (!tz) return fail(ERROR_INVALID_PARAMETER, TIME_ZONE_ID_INVALID);
  std::memset(tz, 0, sizeof *tz);
  ::tzset();
  time_t now = ::time(nullptr);
  struct tm tm {};
  ::localtime_r(&now, &tm);
  // The standard offset is the larger bias of January and July (the one without the hour).
  auto offsetIn = [&](int month) {
    struct tm probe {};
    probe.tm_year = tm.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    time_t t = ::mktime(&probe);
    struct tm out {};
    ::localtime_r(&t, &out);
    return out.tm_gmtoff;
  };
  long jan = offsetIn(0), jul = offsetIn(6);
  long standard = std::min(jan, jul), daylight = std::max(jan, jul);
  tz->Bias = static_cast<LONG>(-standard / 60);
  tz->DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
  auto copyName = [](WCHAR* dst, const char* src) {
    std::u16string n = qebo::sys::toUtf16(src ? src : "");
    size_t len = std::min<size_t>(n.size(), 31);
    std::memcpy(dst, n.data(), len * sizeof(WCHAR));
  };
  copyName(tz->StandardName, tzname[0]);
  copyName(tz->DaylightName, tzname[1]);
  if (jan == jul) return TIME_ZONE_ID_UNKNOWN;
  return tm.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t x = qebo::sys::ticksOf(*a), y = qebo::sys::ticksOf(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}

DWORD GetTickCount() { return static_cast<DWORD>(monotonicNs() / 1000000); }
ULONGLONG GetTickCount64() { return monotonicNs() / 1000000; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  lpPerformanceCount->QuadPart = static_cast<LONGLONG>(monotonicNs());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  lpFrequency->QuadPart = 1000000000;
  return TRUE;
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD SleepEx(DWORD dwMilliseconds, BOOL) {
  Sleep(dwMilliseconds);
  return 0;
}
