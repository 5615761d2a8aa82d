#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include <winapi/winnls.h>

#include <pvcalendar/kroCalendarMessages.h>
#include <pvcalendar/kroDate.h>
#include <pvcalendar/kroDatePicture.h>
#include <pvcalendar/kroLocale.h>
#include <pvcalendar/kroTime.h>
#include <pvcalendar/kroTimePicture.h>
#include <pvcommon/kroException.h>

using namespace qebo::pvcalendar;
using qebo::pvcommon::kroExFull;

namespace {

std::string U8(std::u16string_view s) { return qebo::wideToUtf8(s); }

// The message number and text of what f throws; 0 when it does not throw.
template <class F>
std::pair<int32_t, std::string> Thrown(F&& f) {
  try {
    f();
  } catch (kroExFull& e) {
    e.LoadTexts();
    return {e.Entry(0).number, U8(e.Entry(0).text)};
  }
  return {0, ""};
}

int32_t Packed(const kroDatePicture& d) {
  return d.Valid() ? d.Year() * 10000 + d.Month() * 100 + d.Day() : 0;
}

// Runs a test in a given machine zone (POSIX TZ text) and puts the old one back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneScope() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

int32_t CurrentCentury() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return (tm.tm_year + 1900) / 100 * 100;
}

}  // namespace

TEST(Locale, TagsSelectRowsOfTheTable) {
  struct Case {
    std::u16string_view tag;
    bool found;
    std::u16string_view rowTag;
    std::u16string_view name;
    uint32_t lcid;
  };
  const Case cases[] = {
      {u"en-us", true, u"en-us", u"en-us", 0x409},
      {u"EN_us.1252", true, u"en-us", u"en-us", 0x409},
      {u"ja", true, u"ja", u"ja", 0x411},
      {u"fr", true, u"fr", u"fr", 0x40C},
      {u"ko", true, u"ko", u"ko", 0x412},
      {u"en", true, u"en", u"en", 0x409},
      {u"", false, u"", u"C", 0x400},
      {u"xx-yy", false, u"", u"C", 0x400},
      {u"zu", true, u"zu", u"zu", 0x435},
      {u"af", true, u"af", u"af", 0x436},
  };
  for (const Case& c : cases) {
    kroLocaleName name;
    EXPECT_EQ(name.SetFromTag(c.tag), c.found) << U8(c.tag);
    EXPECT_EQ(name.Tag(), c.rowTag) << U8(c.tag);
    EXPECT_EQ(name.Name(), c.name) << U8(c.tag);
    EXPECT_EQ(name.Lcid(), c.lcid) << U8(c.tag);
  }
  EXPECT_TRUE(kroLocaleName(u"EN-US") == kroLocaleName(u"en-us"));
  EXPECT_FALSE(kroLocaleName(u"en") == kroLocaleName(u"en-us"));
  EXPECT_EQ(kroThreadLocaleTag(), u"ja");
}

TEST(Locale, TextsComeFromTheSystemWithFallbacks) {
  struct Case {
    uint32_t lcid, type;
    size_t maxChars;
    const char* text;
  };
  const Case cases[] = {
      {0x0411, LOCALE_SMONTHNAME8, 64, "8月"},    {0x0400, LOCALE_SDAYNAME7, 64, "日曜日"},
      {0x0411, LOCALE_SLANGUAGE, 3, "日本語"},  // a long text is cut, not dropped
      {0x040C, LOCALE_SMONTHNAME8, 64, "août"},   {0x080C, LOCALE_SABBREVDAYNAME7, 64, "dim."},
      {0x0407, LOCALE_SMONTHNAME8, 64, "August"}, {0x0407, LOCALE_S1159, 16, "AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(kroLocaleInfo(c.lcid, c.type, c.maxChars)), c.text) << c.lcid;
}

TEST(DatePicture, ReadsTextsByPictures) {
  struct Case {
    std::u16string_view text, picture, locale;
    int32_t split;
    int32_t expected;  // YYYYMMDD, 0 when not valid
  };
  const Case cases[] = {
      {u"29/02/2004", u"DD/MM/YYYY", u"en-us", 0, 20040229},
      {u"29/02/2003", u"DD/MM/YYYY", u"en-us", 0, 0},
      {u"31/04/2003", u"DD/MM/YYYY", u"en-us", 0, 0},
      {u"1/5/03", u"D/M/YY", u"en-us", 0, 20030501},
      {u"1/5/03", u"D/M/YY", u"en-us", 50, 20030501},
      {u"1/5/60", u"D/M/YY", u"en-us", 50, 19600501},
      {u"1/5/60", u"D/M/YY", u"en-us", 0, 20600501},
      {u"1/5/29", u"D/M/YY", u"en-us", 30, 20290501},
      {u"1/5/30", u"D/M/YY", u"en-us", 30, 19300501},
      {u"1/5/0030", u"D/M/YYYY", u"en-us", 30, 19300501},  // a four-digit year below 100
      {u"12/31/99", u"MM/DD/YY", u"en-us", 0, 20991231},
      {u"May 1, 2003", u"MMM D, YYYY", u"en-us", 0, 20030501},
      {u"may 1, 2003", u"MMM D, YYYY", u"en-us", 0, 0},
      {u"September 30, 2003", u"MMMM D, YYYY", u"en-us", 0, 20030930},
      {u"Mon 28/05/2003", u"EEE DD/MM/YYYY", u"en-us", 0, 20030528},  // the weekday is not checked
      {u"Wednesday 28/05/2003", u"EEEE DD/MM/YYYY", u"en-us", 0, 20030528},
      {u"3 28/05/2003", u"E DD/MM/YYYY", u"en-us", 0, 20030528},
      {u"2003148", u"YYYYJJJ", u"en-us", 0, 20030528},
      {u"2004366", u"YYYYJJJ", u"en-us", 0, 20041231},
      {u"2003366", u"YYYYJJJ", u"en-us", 0, 0},
      {u"148", u"J", u"en-us", 0, 0},  // no year
      {u"  28.05.2003 ", u"DD.MM.YYYY", u"en-us", 0, 20030528},
      {u"2003x05/28", u"YYYY?MM?DD", u"en-us", 0, 20030528},
      {u"2003年05月28日", u"YYYY'年'MM'月'DD'日'", u"en-us", 0, 20030528},
      {u"2003年5月28日", u"YYYY'年'M'月'D'日'", u"ja", 0, 20030528},
      {u"2003-05-28T", u"YYYY-MM-DD'T'HH", u"en-us", 0, 20030528},  // text ends at a closing quote
      {u"2003-05-28", u"YYYY-MM-DD'T'HH", u"en-us", 0, 0},
      {u"28X05X2003", u"DDXMMXXYYYY", u"en-us", 0, 20030528},  // an unknown run matches once
      {u"05 05 2003", u"MM MM YYYY", u"en-us", 0, 0},          // a part read twice
      {u"148 05 2003", u"JJJ MM YYYY", u"en-us", 0, 0},
      {u"28 2003 2003", u"DD YYYY YYYY", u"en-us", 0, 0},
      {u"1899-12-31", u"YYYY-MM-DD", u"en-us", 0, 0},
      {u"1900-01-01", u"YYYY-MM-DD", u"en-us", 0, 19000101},
      {u"2003", u"YYYY'", u"en-us", 0, 0},  // the picture ends inside a quote
      {u"28/05/2003 ", u"DD/MM/YYYY/", u"en-us", 0, 0},
      {u"28/05/2003x", u"DD/MM/YYYY", u"en-us", 0, 0},  // text left over
      {u"28/5/2003", u"DD/MM/YYYY", u"en-us", 0, 0},
      {u"28/05/2003", u"DDD/MM/YYYY", u"en-us", 0, 0},
      {u"28 mai 2003", u"D MMMM YYYY", u"fr", 0, 20030528},
      {u"28 5月 2003", u"D MMMM YYYY", u"ja", 0, 20030528},
      {u"", u"", u"en-us", 0, 0},
  };
  for (const Case& c : cases) {
    kroDatePicture d(c.text, c.picture, c.locale, c.split);
    EXPECT_EQ(Packed(d), c.expected) << U8(c.text) << " by " << U8(c.picture);
    EXPECT_EQ(d.Valid(), c.expected != 0);
  }
}

TEST(DatePicture, WritesDatesByPictures) {
  const kroDatePicture may1(u"20030501", u"YYYYMMDD", u"en-us", 0);
  const kroDatePicture may1ja(may1.DayNumber(), u"ja", 0);
  const kroDatePicture may1fr(may1.DayNumber(), u"fr", 0);
  struct Case {
    const kroDatePicture* date;
    std::u16string_view picture, expected;
  };
  const Case cases[] = {
      {&may1, u"D MMMM YYYY", u"1 May 2003"},
      {&may1, u"DD/MM/YY", u"01/05/03"},
      {&may1, u"E", u"5"},
      {&may1, u"EEE EEEE", u"Thu Thursday"},
      {&may1, u"MMM", u"May"},
      {&may1, u"J JJJ", u"121 121"},
      {&may1, u"DDD", u""},
      {&may1, u"YYY", u""},
      {&may1, u"JJ", u""},
      {&may1, u"EE", u""},
      {&may1, u"MMMMM", u""},
      {&may1, u"YYYY'年'MM'月'DD'日'", u"2003年05月01日"},
      {&may1, u"'o''clock' D", u"o'clock 1"},
      {&may1, u"''D", u"1"},
      {&may1, u"D'x'/", u"1x/"},
      {&may1, u"'D", u""},
      {&may1, u"?D?", u" 1 "},
      {&may1, u"D'.'?", u"1.?"},  // the run after a closing quote is written as it stands
      {&may1, u"DDXXXMM", u"01X05"},
      {&may1, u"HH:MM", u"H:05"},
      {&may1ja, u"MMMM EEE EEEE", u"5月 木 木曜日"},
      {&may1fr, u"D MMMM YYYY EEEE", u"1 mai 2003 jeudi"},
      {&may1fr, u"D MMM", u"1 mai"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(c.date->Format(c.picture)), U8(c.expected)) << U8(c.picture);
}

TEST(DatePicture, DayNumbersAndParts) {
  struct Case {
    int32_t dayNumber;
    int32_t year, month, day, dayOfYear, weekday;
  };
  const Case cases[] = {
      {1, 1900, 1, 1, 1, 2},         {59, 1900, 2, 28, 59, 4},        {60, 1900, 3, 1, 60, 5},
      {365, 1900, 12, 31, 365, 2},   {366, 1901, 1, 1, 1, 3},         {36584, 2000, 2, 29, 60, 3},
      {36890, 2000, 12, 31, 366, 1}, {37768, 2003, 5, 28, 148, 4},    {0, -1, -1, -1, -1, -1},
      {-5, -1, -1, -1, -1, -1},      {2958464, 9999, 12, 31, 365, 6},
  };
  for (const Case& c : cases) {
    kroDatePicture d(c.dayNumber, u"en-us", 0);
    EXPECT_EQ(d.Year(), c.year) << c.dayNumber;
    EXPECT_EQ(d.Month(), c.month) << c.dayNumber;
    EXPECT_EQ(d.Day(), c.day) << c.dayNumber;
    EXPECT_EQ(d.DayOfYear(), c.dayOfYear) << c.dayNumber;
    EXPECT_EQ(d.Weekday(), c.weekday) << c.dayNumber;
  }
  EXPECT_EQ(kroDatePicture(0, u"en-us", 0).Format(u"YYYY"), u"");
  EXPECT_EQ(kroDatePicture(INT32_MAX, u"en-us", 0).Year(), 5881510);
}

TEST(DatePicture, ReadsCanonicalTexts) {
  struct Case {
    std::u16string_view text;
    int32_t expected;
  };
  const Case cases[] = {
      {u"2003-05-28", 20030528},
      {u"20030528", 20030528},
      {u"2003-05", 20030501},
      {u"200305", 20030501},
      {u"2003", 20030101},
      {u" 2003-05-28 ", 20030528},
      {u"2003-05-28T10:30:00Z", 20030528},
      {u"20030528T103000", 20030528},
      {u"2003-0528", 0},
      {u"2003-05-28Z", 0},
      {u"20030528Z", 0},
      {u"1899-12-31", 0},
      {u"2003-02-29", 0},
      {u"2004-02-29", 20040229},
      {u"2003-5-28", 0},
      {u"200", 0},
      {u"", 0},
      {u"2003-", 0},
      {u"2003-13-01", 0},
      {u"2003/05/28", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Packed(kroDatePicture(c.text)), c.expected) << U8(c.text);
  EXPECT_EQ(kroDatePicture(u"2003-05-28").DayNumber(), 37768);
  EXPECT_EQ(kroDatePicture(u"2003-05-28").CenturySplit(), 30);
}

TEST(Date, SetValidatesAndThrowsTheMessages) {
  struct Case {
    int32_t year, month, day;
    int32_t message;
    const char* text;
  };
  const Case cases[] = {
      {2003, 2, 29, kMsgInvalidDay, "Invalid day"},
      {2004, 2, 29, 0, ""},
      {2003, 13, 1, kMsgInvalidMonth, "Invalid month"},
      {2003, 0, 1, kMsgInvalidMonth, "Invalid month"},
      {-1, 1, 1, kMsgInvalidYear, "Invalid year"},
      {10000, 1, 1, kMsgInvalidYear, "Invalid year"},
      {2003, 4, 31, kMsgInvalidDay, "Invalid day"},
      {2003, 4, 0, kMsgInvalidDay, "Invalid day"},
      {1900, 2, 29, kMsgInvalidDay, "Invalid day"},
      {2000, 2, 29, 0, ""},
      {0, 1, 1, 0, ""},
  };
  for (const Case& c : cases) {
    kroDate d(2001, 1, 2);
    auto [number, text] = Thrown([&] { d.Set(c.year, c.month, c.day); });
    EXPECT_EQ(number, c.message) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(d.Value(), c.message ? 20010102 : c.year * 10000 + c.month * 100 + c.day);
  }
  EXPECT_EQ(kroDate::DaysInMonth(2003, 13), -1);
  EXPECT_EQ(kroDate::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(kroDate::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(kroDate::DaysInMonth(2003, 9), 30);
}

TEST(Date, FormatsByEveryNumber) {
  kroDate d(2003, 5, 28);
  d.SetLocale(u"en-us");
  const std::u16string_view expected[] = {
      u"20030528",       u"030528",         u"05/28/03",       u"05-28-03",
      u"May 28, 2003",   u"May 28, 2003",   u"28 May 03",      u"28 May 2003",
      u"28/05/03",       u"28-05-03",       u"mai 28, 2003",   u"mai 28, 2003",
      u"28 mai 03",      u"28 mai 2003",    u"28 mai 2003",    u"03/05/28",
      u"05.28.03",       u"28.05.03",       u"03.05.28",       u"28.05.2003",
      u"05/28/2003",     u"2003-05-28",     u"05282003",       u"052803",
      u"2003年05月28日", u"2003年05月28日", u"2003年05月28日", u"Wednesday May 28, 2003",
      u"May 28, 2003",   u"28/05/2003",     u"5/28/03",        u"2003/05/28",
      u"20030528",
  };
  for (int32_t n = 0; n <= 32; ++n) EXPECT_EQ(U8(d.Format(n)), U8(expected[n])) << "format " << n;
  EXPECT_EQ(d.Format(-1), u"20030528");

  kroDate korean(2003, 5, 28);
  korean.SetLocale(u"KOR");
  EXPECT_EQ(U8(korean.Format(26)), "2003년05월28일");
  EXPECT_EQ(U8(korean.Format(25)), "2003년05월28일");

  kroDate japanese(2003, 5, 28);
  japanese.SetLocale(u"ja");
  EXPECT_EQ(U8(japanese.Format(28)), "2003/05/28");
  EXPECT_EQ(U8(japanese.Format(30)), "03/5/28");

  kroDate empty(2003, 5, 28);
  empty.Clear();
  for (int32_t n = 1; n <= 31; ++n) EXPECT_EQ(empty.Format(n), u"") << n;
  EXPECT_EQ(empty.Format(0), u"0");
}

TEST(Date, JapaneseErasAndTheirBoundaries) {
  struct Case {
    int32_t year, month, day;
    std::u16string_view locale;
    std::u16string_view text;
  };
  const Case cases[] = {
      {1868, 1, 1, u"ja", u"1868年01月01日"},        {1868, 9, 7, u"ja", u"1868年09月07日"},
      {1868, 9, 8, u"ja", u"明治 1年09月08日"},      {1912, 7, 29, u"ja", u"明治 45年07月29日"},
      {1912, 7, 30, u"ja", u"大正 1年07月30日"},     {1926, 12, 24, u"ja", u"大正 15年12月24日"},
      {1926, 12, 25, u"ja", u"昭和 1年12月25日"},    {1989, 1, 7, u"ja", u"昭和 64年01月07日"},
      {1989, 1, 8, u"ja", u"平成 1年01月08日"},      {2003, 5, 28, u"JPN", u"平成 15年05月28日"},
      {2019, 4, 30, u"ja-ja", u"平成 31年04月30日"}, {2019, 5, 1, u"ja", u"令和 1年05月01日"},
      {2024, 5, 1, u"ja", u"令和 6年05月01日"},      {2003, 5, 28, u"en-us", u"2003年05月28日"},
      {2003, 5, 28, u"ko", u"2003년05월28일"},       {999, 1, 2, u"ja", u" 999年01月02日"},
  };
  for (const Case& c : cases) {
    kroDate d(c.year, c.month, c.day);
    d.SetLocale(c.locale);
    EXPECT_EQ(U8(d.Format(25)), U8(c.text));
    kroDate back(2000, 1, 1);
    back.SetLocale(c.locale);
    if (c.year >= 1000) {  // what is written reads back
      EXPECT_TRUE(back.Parse(c.text, 25)) << U8(c.text);
      EXPECT_EQ(back.Value(), d.Value()) << U8(c.text);
    }
  }
}

TEST(Date, ReadsTheJapaneseEraForm) {
  const int32_t c = CurrentCentury();
  struct Case {
    std::u16string_view text, locale;
    int32_t split;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {u"平成15年5月28日", u"ja", 0, true, 20030528},
      {u"令和6年5月1日", u"ja", 0, true, 20240501},
      {u" 令和 6 年 05 月 01 日", u"ja", 0, true, 20240501},
      {u"昭和64年1月7日", u"ja", 0, true, 19890107},
      {u"明治1年9月8日", u"ja", 0, true, 18680908},
      {u"2003年5月28日", u"en-us", 0, true, 20030528},
      {u"2003년5월28일", u"ko", 0, true, 20030528},
      {u"平成15年5月28日", u"en-us", 0, false, 20000101},
      {u"明和3年1月1日", u"ja", 0, false, 20000101},
      {u"15年5月28日", u"ja", 0, true, c * 10000 + 150528},
      {u"60年5月28日", u"ja", 50, true, (c - 100) * 10000 + 600528},
      {u"49年5月28日", u"ja", 50, true, c * 10000 + 490528},
      {u"20030528", u"ja", 0, false, 20000101},
      {u"2003年13月1日", u"ja", 0, false, 20000101},
      {u"2003年5月32日", u"ja", 0, false, 20000101},
      {u"2003年5月", u"ja", 0, false, 20000101},
      {u"2003年", u"ja", 0, false, 20000101},
      {u"年5月28日", u"ja", 0, false, 20000101},
      {u"x2003年5月28日", u"ja", 0, false, 20000101},
      {u"", u"ja", 0, false, 20000101},
  };
  for (const Case& k : cases) {
    kroDate d(2000, 1, 1);
    d.SetLocale(k.locale);
    d.SetCenturySplit(k.split);
    EXPECT_EQ(d.Parse(k.text, 25), k.ok) << U8(k.text);
    EXPECT_EQ(d.Value(), k.value) << U8(k.text);
  }
  kroDate d(2000, 1, 1);
  d.SetLocale(u"ja");
  EXPECT_EQ(Thrown([&] { d.Parse(u"2003年2月31日", 25); }).first, kMsgInvalidDay);
  EXPECT_EQ(d.Value(), 20000101);
}

TEST(Date, ParsesByNumberAndKeepsTheValueOnFailure) {
  struct Case {
    std::u16string_view text;
    int32_t number;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {u"05/28/03", 2, true, 20030528},     {u"28 mai 2003", 13, true, 20030528},
      {u"May 28, 2003", 4, true, 20030528}, {u"Wednesday May 28, 2003", 27, true, 20030528},
      {u"2003-05-28", 21, true, 20030528},  {u"2003年05月28日", 26, true, 20030528},
      {u"5/28/03", 30, true, 20030528},     {u"bad", 21, false, 20000101},
      {u"2003-05-28", 99, false, 20000101}, {u"2003-05-28", 0, false, 20000101},
      {u"2003-02-30", 21, false, 20000101},
  };
  for (const Case& c : cases) {
    kroDate d(2000, 1, 1);
    d.SetLocale(u"en-us");
    EXPECT_EQ(d.Parse(c.text, c.number), c.ok) << U8(c.text);
    EXPECT_EQ(d.Value(), c.value) << U8(c.text);
  }
  kroDate fromText(u"28.05.03", 17, 0, u"en-us");
  EXPECT_EQ(fromText.Value(), 20030528);
  kroString picture = u"kept", locale = u"kept";
  kroPredefinedDatePicture(32, u"en-us", picture, locale);
  EXPECT_EQ(picture, u"");
  EXPECT_EQ(locale, u"kept");
  kroPredefinedDatePicture(12, u"en-us", picture, locale);
  EXPECT_EQ(picture, u"D MMM YY");
  EXPECT_EQ(locale, u"fr");
}

TEST(Date, ArithmeticAndCalendarFacts) {
  struct Case {
    int32_t from;
    bool add;
    int32_t years, months, days;
    int32_t to;
  };
  const Case cases[] = {
      {20030131, true, 0, 1, 0, 20030303},   {20040131, true, 0, 1, 0, 20040302},
      {20030331, false, 0, 1, 0, 20030303},  {20040331, false, 0, 1, 0, 20040302},
      {20031231, true, 0, 0, 1, 20040101},   {20040229, true, 1, 0, 0, 20050301},
      {20030115, true, 0, 25, 0, 20050215},  {20030115, false, 0, 13, 0, 20011215},
      {20030101, false, 0, 0, 1, 20021231},  {19000101, true, 200, 0, 0, 21000101},
      {20030528, true, 0, 0, 365, 20040527},
  };
  for (const Case& c : cases) {
    kroDate d(c.from / 10000, c.from / 100 % 100, c.from % 100);
    if (c.add)
      d.Add(c.years, c.months, c.days);
    else
      d.Subtract(c.years, c.months, c.days);
    EXPECT_EQ(d.Value(), c.to) << c.from;
  }
  kroDate early(0, 6, 1);
  EXPECT_EQ(Thrown([&] { early.Subtract(1, 0, 0); }).first, kMsgInvalidYear);
  EXPECT_EQ(early.Value(), 601);

  kroDate d(2003, 5, 28);
  EXPECT_EQ(d.DayNumber(), 37768);
  EXPECT_EQ(d.DayOfWeek(), 3);
  EXPECT_EQ(d.DayOfYear(), 147);
  std::tm tm = d.ToTm();
  EXPECT_EQ(tm.tm_hour, 12);
  EXPECT_EQ(tm.tm_mon, 4);
  EXPECT_EQ(tm.tm_year, 103);
  EXPECT_EQ(kroDate(1900, 1, 1).DayNumber(), 1);
  EXPECT_EQ(kroDate(1899, 12, 31).DayNumber(), 0);
  EXPECT_EQ(kroDate(1899, 12, 31).DayOfWeek(), 0);
  EXPECT_LT(kroDate(2003, 5, 27), kroDate(2003, 5, 28));
  EXPECT_EQ(kroDate(2003, 5, 28).Compare(kroDate(2003, 5, 27)), 1);

  EXPECT_FALSE(d.SetCenturySplit(-1));
  EXPECT_TRUE(d.SetCenturySplit(130));
  EXPECT_EQ(d.CenturySplit(), 30);
  const int32_t c = CurrentCentury();
  EXPECT_EQ(d.ExpandYear(45), c - 100 + 45);
  EXPECT_EQ(d.ExpandYear(12), c + 12);
  EXPECT_EQ(d.ExpandYear(101), 101);
  d.SetCenturySplit(0);
  EXPECT_EQ(d.ExpandYear(99), c + 99);
}

TEST(LocaleDatePicture, ChoosesAndTranslatesTheSystemFormats) {
  const std::vector<std::u16string> shorts = {u"M/d/yyyy", u"M/d/yy",     u"MM/dd/yy",
                                              u"yy/MM/dd", u"yyyy-MM-dd", u"dd-MMM-yy"};
  const std::vector<std::u16string> longs = {u"MMMM d, yyyy", u"dddd, MMMM dd, yyyy", u"d MMM yyyy"};
  const std::vector<std::u16string> none;
  struct Case {
    int32_t kind;
    std::u16string_view locale;
    const std::vector<std::u16string>* shortFormats;
    const std::vector<std::u16string>* longFormats;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {2, u"ja", &shorts, &longs, u"DD-MMM-YY"},      {1, u"ja", &shorts, &longs, u"M/D/YY"},
      {3, u"ja", &shorts, &longs, u"D MMM YYYY"},     {4, u"ja", &shorts, &longs, u"EEEE, MMMM DD, YYYY"},
      {0, u"en-us", &shorts, &longs, u"MMM D, YYYY"}, {0, u"EN", &none, &none, u"MMM D, YYYY"},
      {0, u"ja", &shorts, &longs, u"DD-MMM-YY"},      {9, u"ja", &shorts, &longs, u"DD-MMM-YY"},
      {4, u"ja", &shorts, &none, u"DD-MMM-YY"},       {4, u"ja", &none, &none, u"MMM D, YYYY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(kroLocaleDatePictureFrom(c.kind, c.locale, *c.shortFormats, *c.longFormats)), U8(c.expected))
        << c.kind;

  EXPECT_EQ(U8(kroLocaleDatePicture(2, u"ja")), "YYYY/MM/DD");
  EXPECT_EQ(U8(kroLocaleDatePicture(4, u"ja")), "YYYY'年'M'月'D'日 'EEEE");
  EXPECT_EQ(U8(kroLocaleDatePicture(0, u"")), "YYYY/MM/DD");  // the user's default locale
  EXPECT_EQ(U8(kroLocaleDatePicture(0, u"en-us")), "MMM D, YYYY");
  EXPECT_EQ(U8(kroLocaleDatePicture(3, u"xx")), "YYYY'年'M'月'D'日'");  // unknown: the user's
  kroDatePicture d(u"2003-05-28");
  EXPECT_EQ(U8(kroDatePicture(d.DayNumber(), u"ja", 0).Format(kroLocaleDatePicture(4, u"ja"))),
            "2003年5月28日 水曜日");
}

TEST(LocaleDatePicture, TranslatesSystemPictureRuns) {
  struct Case {
    std::u16string_view system, engine;
  };
  const Case cases[] = {
      {u"yyyy'年'M'月'd'日'", u"YYYY'年'M'月'D'日'"},
      {u"dddd, MMMM dd, yyyy", u"EEEE, MMMM DD, YYYY"},
      {u"d/M/y", u"D/M/ "},
      {u"yyy/MM", u"/MM"},
      {u"gg yy", u"  YY"},
      {u"g yy", u" YY"},
      {u"h:mm:ss tt", u"h:MM:SS A"},
      {u"H:m:s t", u"H:M:S  "},
      {u"'it''s' d", u"'it''s' D"},
      {u"ddddd", u""},
      {u"XXX Q", u"X Q"},
      {u"'open", u"'open"},
      {u"'x'dd", u"'x'DD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(kroConvertSystemDatePicture(c.system)), U8(c.engine)) << U8(c.system);
  // A doubled quote in a literal reads back as one quote character.
  kroDatePicture d(u"2003-05-28");
  EXPECT_EQ(U8(d.Format(kroConvertSystemDatePicture(u"'it''s' d"))), "it's 28");
}

TEST(Time, ReadsFreeText) {
  struct Case {
    std::u16string_view text;
    bool ok;
    int32_t value;
    int32_t message;
  };
  const Case cases[] = {
      {u"10:30", true, 103000000, 0},
      {u"10.30.15", true, 103015000, 0},
      {u"2 30 pm", true, 143000000, 0},
      {u"2:30pm", true, 143000000, 0},
      {u"12:30 pm", true, 123000000, 0},
      {u"00:30 am", true, 3000000, 0},
      {u"01:05:09:007 pm", true, 130509007, 0},
      {u"9-05_00;250", true, 90500250, 0},
      {u"1 2 3 4 5", true, 10203004, 0},
      {u"", true, 0, 0},
      {u"10:30 p", true, 223000000, 0},
      {u"10:30 PM", true, 103000000, 0},
      {u"10:30 xyz 11", true, 103000000, 0},
      {u"25:00", false, 7, kMsgInvalidHour},
      {u"10:60", false, 7, kMsgInvalidMinute},
      {u"10:30:60", false, 7, kMsgInvalidSecond},
      {u"10:30:00:1000", false, 7, kMsgInvalidMillisecond},
      {u"99999999999", false, 7, 0},
  };
  for (const Case& c : cases) {
    kroTime t(0, 0, 0, 7);
    bool ok = false;
    auto [number, text] = Thrown([&] { ok = t.ParseText(c.text); });
    EXPECT_EQ(number, c.message) << U8(c.text);
    EXPECT_EQ(ok, c.ok) << U8(c.text);
    EXPECT_EQ(t.Value(), c.value) << U8(c.text);
  }
}

TEST(Time, FormatsByKind) {
  struct Case {
    int32_t h, m, s, f, kind;
    const char* expected;
  };
  const Case cases[] = {
      {13, 5, 9, 7, 0, "130509007"}, {13, 5, 9, 7, 1, "13:05:09:007"},    {13, 5, 9, 7, 2, "13:05:09"},
      {13, 5, 9, 7, 3, "13:05"},     {13, 5, 9, 7, 4, "01:05:09:007 pm"}, {13, 5, 9, 7, 5, "01:05:09 pm"},
      {13, 5, 9, 7, 6, "01:05 pm"},  {13, 5, 9, 7, 7, "130509007"},       {9, 5, 0, 0, 0, "90500000"},
      {12, 30, 0, 0, 6, "12:30 am"}, {0, 30, 0, 0, 6, "00:30 am"},        {0, 0, 0, 0, -1, "0"},
  };
  for (const Case& c : cases) {
    kroTime t(c.h, c.m, c.s, c.f);
    EXPECT_EQ(U8(t.Format(c.kind)), c.expected) << c.kind;
    if (c.kind >= 4 && c.kind <= 6) {  // the 12-hour forms read back
      kroTime back(u"");
      back.ParseText(t.Format(c.kind));
      EXPECT_EQ(back.Hour(), c.h);
    }
  }
}

TEST(Time, SetAndArithmeticWithCarry) {
  struct Case {
    int32_t h, m, s, f;
    int32_t message;
  };
  const Case invalid[] = {{24, 0, 0, 0, kMsgInvalidHour},
                          {-1, 0, 0, 0, kMsgInvalidHour},
                          {0, 60, 0, 0, kMsgInvalidMinute},
                          {0, 0, 60, 0, kMsgInvalidSecond},
                          {0, 0, 0, 1000, kMsgInvalidMillisecond}};
  for (const Case& c : invalid) {
    kroTime t(1, 2, 3, 4);
    EXPECT_EQ(Thrown([&] { t.Set(c.h, c.m, c.s, c.f); }).first, c.message);
    EXPECT_EQ(t.Value(), 10203004);
  }
  EXPECT_EQ(Thrown([] { kroTime(24, 0, 0, 0); }).second, "Invalid hour");

  kroTime t(23, 59, 59, 999);
  EXPECT_EQ(t.AddTime(0, 0, 0, 1), 1);
  EXPECT_EQ(t.Value(), 0);
  kroTime half(0, 30, 0, 0);
  EXPECT_EQ(half.SubtractTime(1, 0, 0, 0), 1);
  EXPECT_EQ(half.Value(), 233000000);
  kroTime ten(10, 0, 0, 0);
  EXPECT_EQ(ten.AddTime(49, 59, 60, 1000), 2);
  EXPECT_EQ(ten.Value(), 120001000);
  EXPECT_EQ(ten.SubtractTime(0, 0, 0, 120001001), 1);  // 33:20:01.001 back
  EXPECT_EQ(ten.Value(), 23959999);
  EXPECT_EQ(Thrown([&] { ten.AddTime(0, -1, 0, 0); }).first, kMsgInvalidMinute);
  EXPECT_EQ(Thrown([&] { ten.AddTime(INT32_MAX, 0, 0, 0); }).first, kMsgInvalidHour);
  EXPECT_EQ(Thrown([&] { ten.SubtractTime(0, 0, 0, INT32_MAX); }).first, kMsgInvalidMillisecond);
  EXPECT_EQ(ten.Value(), 23959999);
}

TEST(DateTime, ComparesAndSetsBothParts) {
  kroDateTime a(2003, 5, 28, 10, 0, 0, 0), b(2003, 5, 28, 9, 59, 0, 0), c(2003, 5, 27, 23, 0, 0, 0);
  EXPECT_EQ(a.Compare(b), 1);
  EXPECT_EQ(b.Compare(a), -1);
  EXPECT_EQ(c.Compare(b), -1);
  EXPECT_EQ(a.Compare(a), 0);
  EXPECT_EQ(Thrown([&] { a.Set(2004, 2, 29, 24, 0, 0, 0); }).first, kMsgInvalidHour);
  EXPECT_EQ(a.Date().Value(), 20030528);  // neither part changed
  EXPECT_EQ(a.Time().Value(), 100000000);
  b = c;
  EXPECT_EQ(b.Compare(c), 0);
}

TEST(TimePicture, WritesTimesByPictures) {
  auto at = [](int h, int m, int s, int f) { return kroMakeTimeValue(h, m, s, f, 0); };
  const kroTimePicture noon(at(12, 0, 0, 0), u"en-us"), half(at(0, 30, 0, 0), u"en-us"),
      eleven(at(23, 0, 0, 0), u"en-us"), early(at(9, 5, 7, 42), u"ja");
  struct Case {
    const kroTimePicture* time;
    std::u16string_view picture, expected;
  };
  const Case cases[] = {
      {&noon, u"h|hh|k|A", u"12|12|0|PM"},
      {&half, u"h|hh|k|kk|A", u"12|12|0|00|AM"},
      {&eleven, u"K|KK|H|h", u"24|24|23|11"},
      {&early, u"H:MM:SS.FFF", u"9:05:07.042"},
      {&early, u"HH:M:S A", u"09:5:7 午前"},
      {&early, u"FF", u""},
      {&early, u"HHH", u""},
      {&early, u"AA", u""},
      {&early, u"zzz", u""},
      {&early, u"ZZ", u""},
      {&early, u"'at' HH'h'", u"at 09h"},
      {&early, u"HH'", u""},
      {&early, u"HH?MM", u"09 05"},
      {&early, u"HH z zz Z", u"09 Z Z GMT"},
      {&early, u"DD HH", u"D 09"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(c.time->Format(c.picture)), U8(c.expected)) << U8(c.picture);

  const kroTimePicture none(0, u"en-us");
  EXPECT_FALSE(none.Valid());
  EXPECT_EQ(none.Hour(), -1);
  EXPECT_EQ(none.Format(u"HH"), u"");
  EXPECT_EQ(none.LocalValue(), 0);
  // A whole day is the day's last millisecond, not "no time".
  const kroTimePicture last(86400000, u"en-us");
  EXPECT_TRUE(last.Valid());
  EXPECT_EQ(U8(last.Format(u"HH:MM:SS.FFF")), "23:59:59.999");
  EXPECT_EQ(U8(kroTimePicture(at(1, 0, 0, 0) + 3 * 86400000, u"en-us").Format(u"HH")), "01");
}

TEST(TimePicture, ReadsCanonicalTexts) {
  ZoneScope zone("UTC0");
  struct Case {
    std::u16string_view text;
    bool valid;
    const char* utc;  // HH:MM:SS.FFF with display offset 0
  };
  const Case cases[] = {
      {u"10:30:00+09:00", true, "01:30:00.000"},
      {u"103000Z", true, "10:30:00.000"},
      {u"10:30:00.250Z", true, "10:30:00.250"},
      {u"10:30:00.250", true, "10:30:00.250"},
      {u"10:30:00-05:00", true, "15:30:00.000"},
      {u"103000+0900", true, "01:30:00.000"},
      {u"103000+09", true, "01:30:00.000"},
      {u"10:30:00+09", true, "01:30:00.000"},
      {u"10:30:00z", true, "10:30:00.000"},
      {u"1030", true, "10:30:00.000"},
      {u"10", true, "10:00:00.000"},
      {u"10:30", true, "10:30:00.000"},
      {u" 10:30:00Z ", true, "10:30:00.000"},
      {u"2003-05-28T10:30:00Z", true, "10:30:00.000"},
      {u"08:59:59.999+09:00", true, "23:59:59.999"},
      {u"23:00:00-12:00", true, "11:00:00.000"},
      {u"10:30:00.25", false, ""},
      {u"25:00", false, ""},
      {u"10:30:00+13:00", false, ""},
      {u"10:30:00+09:60", false, ""},
      {u"10:30+09:00", false, ""},
      {u"10:30:00 +09:00", false, ""},
      {u"103000 0900", false, ""},
      {u"10:30:00+0900", false, ""},
      {u"10:30:00Zx", false, ""},
      {u"10:3", false, ""},
      {u"1", false, ""},
      {u"", false, ""},
      {u"10:30:60", false, ""},
      {u"1030:00", false, ""},
  };
  for (const Case& c : cases) {
    kroTimePicture t(c.text);
    EXPECT_EQ(t.Valid(), c.valid) << U8(c.text);
    EXPECT_EQ(U8(t.Format(u"HH:MM:SS.FFF")), c.utc) << U8(c.text);
  }
  kroTimePicture t(u"10:30:00");
  EXPECT_EQ(t.Locale(), u"en-us");
  EXPECT_EQ(U8(t.AmDesignator()), "午前");
}

TEST(TimePicture, ZonesOfTheMachine) {
  {
    ZoneScope zone("JST-9");
    kroTimePicture local(u"10:30:00");  // no zone: the machine's
    EXPECT_EQ(U8(local.Format(u"HH:MM zz")), "01:30 Z");
    kroTimePicture t(u"10:30:00+09:00");
    EXPECT_EQ(U8(t.Format(u"HH:MM zz")), "01:30 Z");
    EXPECT_EQ(U8(t.Format(u"Z")), "GMT");
    t.UseLocalZone();
    EXPECT_EQ(t.DisplayOffset(), 9 * 3600000);
    EXPECT_EQ(U8(t.Format(u"HH:MM zz|z")), "10:30 +09:00|+0900");
    EXPECT_EQ(t.LocalValue(), 10 * 3600000 + 30 * 60000 + 1);
    EXPECT_EQ(U8(t.Format(u"Z")), "GMT+09:00");  // read texts speak en-us
    kroTimePicture ja(t.Value(), u"ja");
    ja.UseLocalZone();
    EXPECT_EQ(U8(ja.Format(u"HH:MM Z")), "10:30 JST");
    kroTimePicture ko(t.Value(), u"KO");
    ko.UseLocalZone();
    EXPECT_EQ(U8(ko.Format(u"Z")), "KST");
  }
  {
    ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    kroTimePicture t(kroMakeTimeValue(15, 30, 0, 0, 0), u"en-us");
    t.SetDisplayOffset(-5 * 3600000, false);
    EXPECT_EQ(U8(t.Format(u"HH:MM zz z Z")), "10:30 -05:00 -0500 EST");
    t.SetDisplayOffset(-4 * 3600000, true);
    EXPECT_EQ(U8(t.Format(u"HH:MM Z")), "11:30 EDT");
    kroTimePicture fr(t.Value(), u"fr");
    fr.SetDisplayOffset(-5 * 3600000 - 30 * 60000, false);
    EXPECT_EQ(U8(fr.Format(u"HH:MM Z")), "10:00 GMT-05:30");
  }
  {
    ZoneScope zone("UTC0");
    kroTimePicture t(kroMakeTimeValue(1, 30, 0, 0, 0), u"en-us");
    t.SetDisplayOffset(-5 * 3600000, false);
    EXPECT_EQ(U8(t.Format(u"HH:MM")), "20:30");  // wraps to the previous day
  }
}

TEST(TimePicture, ZoneTableGroups) {
  struct Case {
    std::u16string_view locale;
    int32_t minutes;
    bool rule;
    const char* standard;  // null: no row
    const char* daylight;
  };
  const Case cases[] = {
      {u"en-us", -300, true, "EST", "EDT"},     {u"en-us", -300, false, "IET", "IET"},
      {u"EN-US", -480, true, "PST", "PDT"},     {u"en-ca", -210, true, "NST", "NDT"},
      {u"es-do", -240, false, "AST", "AST"},    {u"es-do", -360, true, nullptr, nullptr},
      {u"de-ch", 60, true, "CET", "CEDT"},      {u"be-by", 80, true, "MSK", "MSD"},
      {u"ja", 540, false, "JST", "JST"},        {u"ja", 540, true, nullptr, nullptr},
      {u"ru-ru", 780, true, "ASK", "ASD"},      {u"en-au", 630, true, "LHST", "LHST"},
      {u"da-dk", -180, true, "WGT", "WGT DST"}, {u"xx", 0, true, nullptr, nullptr},
      {u"ja-jp", 540, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const kroTimeZoneRow* row = kroFindZoneRow(c.locale, c.minutes, c.rule);
    ASSERT_EQ(row != nullptr, c.standard != nullptr) << U8(c.locale) << " " << c.minutes;
    if (!row) continue;
    EXPECT_EQ(U8(row->standardName), c.standard);
    EXPECT_EQ(U8(row->daylightName), c.daylight);
  }
  EXPECT_EQ(kroMakeTimeValue(24, 0, 0, 0, 0), 0);
  EXPECT_EQ(kroMakeTimeValue(0, 0, 0, 1000, 0), 0);
  EXPECT_EQ(kroMakeTimeValue(1, 2, 3, 4, -100), 3723004 - 100 + 1);
}
