#pragma once
// Day numbers of the formula language (day 0 is 1900-01-01, proleptic Gregorian calendar, also
// before 1900) and the time-of-day text.
#include <cstdint>
#include <string>

namespace qebo::pvformulas {

struct kroCalcDate {
  int32_t year = 0, month = 0, day = 0;
  bool operator==(const kroCalcDate&) const = default;
};

class kroCalcDates {
 public:
  static bool IsLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
  static int32_t DaysInMonth(int32_t year, int32_t month);
  // Defined for valid dates (month 1 to 12, day within the month).
  static int64_t ToDayNumber(const kroCalcDate& date);
  static kroCalcDate FromDayNumber(int64_t day);
  // "hh:mm:ss" of a time of day.
  static std::u16string TimeText(int hours, int minutes, int seconds);
};

}  // namespace qebo::pvformulas
