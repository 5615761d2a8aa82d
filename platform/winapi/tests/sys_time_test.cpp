// Time: calendar conversions, the local zone, tick counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "windows.h"

namespace {

uint64_t ticks(const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME fileTime(uint64_t t) { return FILETIME{DWORD(t), DWORD(t >> 32)}; }

// Runs the test body in a given time zone and restores the previous one.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace

TEST(Time, FileTimeAndSystemTime) {
  struct Case {
    SYSTEMTIME st;  // year, month, day of week, day, hour, minute, second, ms
    uint64_t ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
      {{2019, 5, 3, 1, 0, 0, 0, 0}, 132011424000000000ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.st.wYear);
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(c.ticks, ticks(ft));
    SYSTEMTIME back;
    FILETIME in = fileTime(c.ticks);
    ASSERT_TRUE(FileTimeToSystemTime(&in, &back));
    EXPECT_EQ(0, std::memcmp(&c.st, &back, sizeof back));
  }
  SYSTEMTIME bad[] = {{2023, 2, 0, 29, 0, 0, 0, 0},
                      {2024, 13, 0, 1, 0, 0, 0, 0},
                      {2024, 1, 0, 1, 24, 0, 0, 0},
                      {1600, 12, 0, 31, 0, 0, 0, 0},
                      {2024, 1, 0, 1, 0, 0, 0, 1000}};
  for (const auto& st : bad) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
}

TEST(Time, LocalTimeFollowsTheProcessZone) {
  ZoneScope zone("Asia/Tokyo");
  const uint64_t nineHours = 9ull * 3600 * 10000000;
  FILETIME utc = fileTime(132011424000000000ull), local, back;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(ticks(utc) + nineHours, ticks(local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(ticks(utc), ticks(back));

  SYSTEMTIME u{2019, 4, 0, 30, 20, 30, 0, 0}, l;
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &u, &l));
  EXPECT_EQ(2019, l.wYear);
  EXPECT_EQ(5, l.wMonth);
  EXPECT_EQ(1, l.wDay);
  EXPECT_EQ(5, l.wHour);
  EXPECT_EQ(30, l.wMinute);

  TIME_ZONE_INFORMATION tz;
  EXPECT_EQ(static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN), GetTimeZoneInformation(&tz));
  EXPECT_EQ(-540, tz.Bias);
  EXPECT_EQ(u"JST", std::u16string(tz.StandardName));
  TIME_ZONE_INFORMATION utcZone{};
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&utcZone, &u, &l));
  EXPECT_EQ(20, l.wHour);

  SYSTEMTIME now, nowUtc;
  GetLocalTime(&now);
  GetSystemTime(&nowUtc);
  FILETIME a, b;
  ASSERT_TRUE(SystemTimeToFileTime(&now, &a));
  ASSERT_TRUE(SystemTimeToFileTime(&nowUtc, &b));
  int64_t diff = int64_t(ticks(a)) - int64_t(ticks(b)) - int64_t(nineHours);
  EXPECT_LT(std::llabs(diff), 5ll * 10000000);
}

TEST(Time, ZoneWithDaylightSaving) {
  ZoneScope zone("America/New_York");
  TIME_ZONE_INFORMATION tz;
  DWORD id = GetTimeZoneInformation(&tz);
  EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(300, tz.Bias);
  EXPECT_EQ(-60, tz.DaylightBias);
  // A summer instant is four hours behind UTC, a winter one five.
  SYSTEMTIME summer{2024, 7, 0, 1, 12, 0, 0, 0}, winter{2024, 1, 0, 1, 12, 0, 0, 0}, l;
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &summer, &l));
  EXPECT_EQ(8, l.wHour);
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &winter, &l));
  EXPECT_EQ(7, l.wHour);
}

TEST(Time, TicksAdvanceAndSleepWaits) {
  ULONGLONG start = GetTickCount64();
  LARGE_INTEGER c1, c2, freq;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  ASSERT_TRUE(QueryPerformanceCounter(&c1));
  Sleep(30);
  ASSERT_TRUE(QueryPerformanceCounter(&c2));
  EXPECT_GE(GetTickCount64() - start, 30u);
  EXPECT_GE((c2.QuadPart - c1.QuadPart) * 1000 / freq.QuadPart, 30);
  EXPECT_EQ(0u, SleepEx(0, TRUE));
}
