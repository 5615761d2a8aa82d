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

inline bool kroCalcIsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int32_t kroCalcDaysInMonth(int32_t year, int32_t month);
// Defined for valid dates (month 1 to 12, day within the month).
int64_t kroCalcDateToDayNumber(const kroCalcDate& date);
kroCalcDate kroCalcDayNumberToDate(int64_t day);
// "hh:mm:ss" of a time of day.
std::u16string kroCalcTimeText(int hours, int minutes, int seconds);

}  // namespace qebo::pvformulas
