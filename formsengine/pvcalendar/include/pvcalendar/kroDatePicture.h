#pragma once
// One date as a day number (1 = 1 January 1900, 0 = no date) with the month and weekday names
// of a locale and a two-digit-year pivot, read from and written by date pictures:
//   D DD (day)  J JJJ (day of year)  M MM MMM MMMM (month)  E EEE EEEE (weekday)  YY YYYY (year)
// '...' quotes literal text, '?' writes a blank and reads any one character.
//   kroDatePicture d(u"1/5/03", u"D/M/YY", u"en-us", 0);  // valid, 1 May 2003
//   d.Format(u"YYYY-MM-DD");                              // "2003-05-01"
// Reading never throws: a text that does not fit leaves the object not valid.
#include <array>
#include <cstdint>

#include <pvcommon/kroString.h>

namespace qebo::pvcalendar {

using pvcommon::kroString;

bool kroIsLeapYear(int64_t year);
// Days from 1 January 1900 to 1 January of the year 1900 + n (n >= 0).
int64_t kroDaysBeforeYear(int64_t n);

class kroDatePicture {
 public:
  kroDatePicture(int32_t dayNumber, std::u16string_view locale, int32_t centurySplit);
  kroDatePicture(std::u16string_view text, std::u16string_view picture, std::u16string_view locale,
                 int32_t centurySplit);
  // "YYYY", "YYYY-MM", "YYYY-MM-DD" or the same without hyphens; a date-time text is cut
  // before its 'T'.
  explicit kroDatePicture(std::u16string_view canonicalText);

  // The date written by the picture; empty when not valid or the picture fails.
  kroString Format(std::u16string_view picture) const;

  bool Valid() const { return dayNumber_ > 0; }
  int32_t DayNumber() const { return dayNumber_; }
  int32_t CenturySplit() const { return centurySplit_; }
  // Each -1 when not valid. Weekday: 1 = Sunday.
  int32_t Year() const { return Split().year; }
  int32_t Month() const { return Split().month; }
  int32_t Day() const { return Split().day; }
  int32_t DayOfYear() const { return Split().dayOfYear; }
  int32_t Weekday() const;

  // 12 abbreviated, 12 full month names (January first), 7 abbreviated, 7 full weekday names
  // (Sunday first).
  const std::array<kroString, 38>& Names() const { return names_; }

 private:
  void LoadNames(std::u16string_view locale);
  bool ParseByPicture(std::u16string_view text, std::u16string_view picture);
  bool ParseCanonical(std::u16string_view text);
  bool FromDate(int64_t day, int64_t month, int64_t year);
  bool FromDayOfYear(int64_t dayOfYear, int64_t year);
  int64_t RelativeYear(int64_t year) const;
  struct Parts {
    int32_t year, month, day, dayOfYear;
  };
  Parts Split() const;

  int32_t dayNumber_ = 0;
  int32_t centurySplit_ = 0;
  std::array<kroString, 38> names_;
  int32_t weekday_ = -1, day_ = -1, dayOfYear_ = -1, month_ = -1, year_ = -1;
};

}  // namespace qebo::pvcalendar
