// GetDateFormat and GetTimeFormat with the locales' formats, pictures, the era calendar and flags.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

SYSTEMTIME at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME t{};
  t.wYear = WORD(y), t.wMonth = WORD(mo), t.wDay = WORD(d), t.wHour = WORD(h), t.wMinute = WORD(mi),
  t.wSecond = WORD(s);
  t.wDayOfWeek = 3;  // deliberately wrong: the day of the week is computed
  return t;
}

std::u16string errorText() { return u"<error " + qebo::utf8ToWide(std::to_string(GetLastError())) + u">"; }

std::u16string date(LCID locale, DWORD flags, const SYSTEMTIME& t, const char16_t* picture = nullptr) {
  WCHAR buffer[64];
  SetLastError(0);
  return GetDateFormatW(locale, flags, &t, picture, buffer, 64) ? std::u16string(buffer) : errorText();
}

std::u16string time(LCID locale, DWORD flags, const SYSTEMTIME& t, const char16_t* picture = nullptr) {
  WCHAR buffer[64];
  SetLastError(0);
  return GetTimeFormatW(locale, flags, &t, picture, buffer, 64) ? std::u16string(buffer) : errorText();
}

}  // namespace

TEST(DateFormat, LocaleFormatsAndPictures) {
  const SYSTEMTIME t = at(2026, 12, 17);  // a Thursday
  struct Case {
    LCID locale;
    DWORD flags;
    const char16_t* picture;
    std::u16string expected;
  } cases[] = {
      {LOCALE_USER_DEFAULT, 0, nullptr, u"2026/12/17"},
      {LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, u"2026/12/17"},
      {0x0411, DATE_LONGDATE, nullptr, u"2026年12月17日"},
      {0x0411, DATE_YEARMONTH, nullptr, u"2026年12月"},
      {0x0411, 0, u"ddd dddd", u"木 木曜日"},
      {0x0409, DATE_LONGDATE, nullptr, u"Thursday, December 17, 2026"},
      {0x0409, 0, u"MMM d, yy 'o''clock' y", u"Dec 17, 26 o'clock 6"},
      {0x0409, 0, u"M/d/yyyy gg", u"12/17/2026 A.D."},
      {0x0409, DATE_SHORTDATE, u"d", u"<error 1004>"},  // a picture and a format flag
      {0x040C, 0, nullptr, u"<error 87>"},
  };
  for (const auto& c : cases) EXPECT_EQ(date(c.locale, c.flags, t, c.picture), c.expected);
  EXPECT_EQ(date(0x0411, 0, at(2025, 2, 29)), u"<error 87>");
  EXPECT_EQ(date(0x0411, 0, at(2024, 2, 29)), u"2024/02/29");
}

TEST(DateFormat, JapaneseEraCalendar) {
  struct Case {
    SYSTEMTIME t;
    DWORD flags;
    const char16_t* picture;
    std::u16string expected;
  } cases[] = {
      {at(2019, 5, 1), DATE_USE_ALT_CALENDAR, nullptr, u"令和 1/5/1"},
      {at(2019, 4, 30), DATE_USE_ALT_CALENDAR, nullptr, u"平成 31/4/30"},
      {at(1989, 1, 7), DATE_USE_ALT_CALENDAR, u"ggy'年'", u"昭和64年"},
      {at(2026, 12, 17), DATE_USE_ALT_CALENDAR | DATE_LONGDATE, nullptr, u"令和 8年12月17日"},
      {at(2026, 12, 17), DATE_USE_ALT_CALENDAR, u"gg yy", u"令和 08"},
  };
  for (const auto& c : cases) EXPECT_EQ(date(0x0411, c.flags, c.t, c.picture), c.expected);
}

TEST(TimeFormat, LocaleFormatsAndLeftOutElements) {
  const SYSTEMTIME t = at(2026, 12, 17, 13, 5, 9);
  struct Case {
    LCID locale;
    DWORD flags;
    const char16_t* picture;
    std::u16string expected;
  } cases[] = {
      {0x0411, 0, nullptr, u"13:05:09"},
      {0x0411, TIME_NOSECONDS, nullptr, u"13:05"},
      {0x0409, 0, nullptr, u"1:05:09 PM"},
      {0x0409, TIME_NOSECONDS, nullptr, u"1:05 PM"},
      {0x0409, TIME_NOMINUTESORSECONDS, nullptr, u"1 PM"},
      {0x0409, TIME_NOTIMEMARKER, nullptr, u"1:05:09"},
      {0x0409, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, u"13:05:09"},
      {0x0411, TIME_NOTIMEMARKER, u"tt h:mm", u"1:05"},
      {0x0411, 0, u"tt hh'時'mm'分' t", u"午後 01時05分 午"},
      {0x0411, 0x100, nullptr, u"<error 1004>"},
  };
  for (const auto& c : cases) EXPECT_EQ(time(c.locale, c.flags, t, c.picture), c.expected);
  EXPECT_EQ(time(0x0411, 0, at(2026, 1, 1, 24, 0, 0)), u"<error 87>");
  EXPECT_EQ(time(0x0409, 0, at(2026, 1, 1, 0, 0, 0)), u"12:00:00 AM");
}

TEST(DateTimeFormat, AnsiFormsAndBuffers) {
  const SYSTEMTIME t = at(2026, 12, 17, 9, 30, 0);
  char narrow[32];
  EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &t, nullptr, narrow, sizeof narrow), 15);
  EXPECT_EQ(qebo::acpToWide(narrow), u"2026年12月17日");
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, "H'\x8E\x9E'mm", narrow, sizeof narrow),
            6);  // 時: two bytes
  EXPECT_EQ(qebo::acpToWide(narrow), u"9時30");

  EXPECT_EQ(GetDateFormatW(0x0411, 0, &t, nullptr, nullptr, 0), 11);
  WCHAR small[10];
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(0x0411, 0, &t, nullptr, small, 10), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  // No time given: now.
  WCHAR now[16];
  EXPECT_EQ(GetDateFormatW(0x0411, 0, nullptr, nullptr, now, 16), 11);
}
