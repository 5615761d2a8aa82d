#include "kroCalcDates.h"

#include <cstdio>
#include <vector>

#include <winapi/timeapi.h>

#include "kroCalcBuiltins.h"
#include "kroCalcEvaluator.h"
#include "kroCalcTexts.h"

namespace qebo::pvformulas {

namespace {

int64_t DaysInYear(int64_t year) { return kroCalcIsLeapYear(static_cast<int32_t>(year)) ? 366 : 365; }

// Days from 0000-03-01 to the date (a 400-year cycle is 146097 days); equal to counting year by
// year and month by month, without the loop.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

}  // namespace

int32_t kroCalcDaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && kroCalcIsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t kroCalcDateToDayNumber(const kroCalcDate& date) {
  return DaysFromCivil(date.year, date.month, date.day) - DaysFromCivil(1900, 1, 1);
}

kroCalcDate kroCalcDayNumberToDate(int64_t n) {
  // Whole 400-year cycles first, so that far day numbers cost no more than near ones.
  int64_t k = n + 1, year = 1900;
  int64_t cycles = (k >= 1 ? (k - 1) / 146097 : -((146097 - k) / 146097));
  k -= cycles * 146097;
  year += cycles * 400;
  while (k < 1) {
    --year;
    k += DaysInYear(year);
  }
  while (k > DaysInYear(year)) {
    k -= DaysInYear(year);
    ++year;
  }
  kroCalcDate date{static_cast<int32_t>(year), 1, 0};
  while (k > kroCalcDaysInMonth(date.year, date.month)) {
    k -= kroCalcDaysInMonth(date.year, date.month);
    ++date.month;
  }
  date.day = static_cast<int32_t>(k);
  return date;
}

std::u16string kroCalcTimeText(int hours, int minutes, int seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", hours, minutes, seconds);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

HRESULT kroCalcTimeFunction(const kroCalcCall& call, kroCComVariant& result) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  kroCalcValue::SetText(result, kroCalcTimeText(now.wHour, now.wMinute, now.wSecond));
  return call.readStatus;
}

// The date built-ins read and write dates through the date pictures, which this engine does not
// have yet: the call is reported as not available.
HRESULT kroCalcDateFunction(const kroCalcCall& call, kroCComVariant&) {
  return call.engine.ReportBuiltin(kroCalcText(call.builtin.id), call.callText, u" ", u" ", E_NOTIMPL);
}

}  // namespace qebo::pvformulas
