#include "kroCalcDates.h"

#include <cstdio>
#include <vector>

#include <winapi/timeapi.h>

#include <pvcalendar/kroDate.h>
#include <pvcalendar/kroDatePicture.h>
#include <pvcalendar/kroLocale.h>
#include <pvcommon/kroException.h>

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

namespace {

using pvcalendar::kroDate;

// A date text read in a format number 1 to 26; a text that does not fit gives year 0.
HRESULT ParseDate(const std::u16string& text, int32_t format, kroDate& out) {
  if (text.empty()) {
    out.Clear();
    return E_FAIL;
  }
  if (format < 1 || format > 26) return E_INVALIDARG;
  try {
    out = kroDate(text, format, 30, pvcalendar::kroThreadLocaleTag());
  } catch (const pvcommon::kroException&) {
    out.Clear();
  }
  return S_OK;
}

HRESULT FormatDate(const kroDate& date, int32_t format, kroCComVariant& out) {
  if (format < 1 || format > 26) return E_FAIL;
  pvcommon::kroString text = date.Format(format);
  // The date library writes no dates before 1900: a failure rather than an empty text.
  if (text.empty() && !date.IsEmpty()) return E_FAIL;
  kroCalcValue::SetText(out, text);
  return S_OK;
}

int64_t DayNumberOf(const kroDate& d) { return kroCalcDateToDayNumber({d.Year(), d.Month(), d.Day()}); }

bool DateOf(int64_t day, kroDate& out) {
  kroCalcDate c = kroCalcDayNumberToDate(day);
  try {
    out = kroDate(c.year, c.month, c.day);
  } catch (const pvcommon::kroException&) {
    return false;
  }
  return true;
}

kroDate Today() {
  kroDate today;
  today.SetCenturySplit(0);
  return today;
}

}  // namespace

HRESULT kroCalcTimeFunction(const kroCalcCall& call, kroCComVariant& result) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  kroCalcValue::SetText(result, kroCalcTimeText(now.wHour, now.wMinute, now.wSecond));
  return call.readStatus;
}

HRESULT kroCalcDateFunction(const kroCalcCall& call, kroCComVariant& result) {
  const auto& args = call.args;
  std::u16string_view name = kroCalcText(call.builtin.id);
  auto report = [&](std::u16string_view parameter, int32_t cause, HRESULT code) {
    return call.engine.ReportBuiltin(name, call.callText, parameter, kroCalcText(cause), code);
  };
  std::u16string text;
  int32_t format = 2;
  if (args.empty()) {
    text = Today().Format(21);
    format = 21;
  } else {
    if (!kroCalcValue::ToText(args[0], text)) return report(u" ", kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
    if (args.size() >= 2 && !kroCalcValue::ToLong(args[1], format)) {
      std::u16string shown;
      return report(kroCalcValue::ToText(args[1], shown) ? shown : u" ", kMsgTypeMismatch,
                    DISP_E_TYPEMISMATCH);
    }
  }
  kroDate date;
  date.Clear();
  HRESULT hr = ParseDate(text, format, date);
  if (call.builtin.id == 342 && (FAILED(hr) || date.IsEmpty())) {
    result.Clear();
    result.vt = VT_I2;
    result.iVal = 0;
    return S_OK;
  }
  if (FAILED(hr)) return report(text, kMsgBadDate, hr);
  switch (call.builtin.id) {
    case 344:  // Year
      result = static_cast<int32_t>(date.Year());
      return S_OK;
    case 343:  // Month
      result = static_cast<int32_t>(date.Month());
      return S_OK;
    default:
      break;
  }
  // The other parts have no meaning for a text that did not read as a date.
  if (date.IsEmpty()) return report(text, kMsgBadDate, S_OK);
  int64_t day = DayNumberOf(date);
  int32_t weekday = static_cast<int32_t>(((day % 7) + 8) % 7);  // 1900-01-01 was a Monday
  switch (call.builtin.id) {
    case 340:  // DOW
      result = weekday;
      return S_OK;
    case 342:  // Date2Num
      result = static_cast<int32_t>(day);
      return S_OK;
    default: {  // Cdow, CMonth: full names in the style of formats 24 to 26, else of format 2
      int32_t style = format >= 24 && format <= 26 ? format : 2;
      pvcommon::kroString picture, locale;
      pvcalendar::kroPredefinedDatePicture(style, pvcalendar::kroThreadLocaleTag(), picture, locale);
      pvcalendar::kroDatePicture names(1, locale, 0);
      kroCalcValue::SetText(result, call.builtin.id == 305
                                        ? names.Names()[31 + static_cast<size_t>(weekday)]
                                        : names.Names()[11 + static_cast<size_t>(date.Month())]);
      return S_OK;
    }
  }
}

HRESULT kroCalcDateText(const kroCalcCall& call, const std::u16string& first, kroCComVariant& result) {
  const auto& args = call.args;
  std::u16string_view name = kroCalcText(call.builtin.id);
  auto report = [&](std::u16string_view parameter, int32_t cause, HRESULT code) {
    return call.engine.ReportBuiltin(name, call.callText, parameter, kroCalcText(cause), code);
  };
  auto number = [&](size_t i, int32_t& out) {
    if (kroCalcValue::ToLong(args[i], out)) return true;
    std::u16string shown;
    report(kroCalcValue::ToText(args[i], shown) ? shown : u" ", kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
    return false;
  };
  // A date text read in a format; false after the report.
  auto read = [&](const std::u16string& text, int32_t format, kroDate& date, HRESULT& hr) {
    hr = ParseDate(text, format, date);
    if (SUCCEEDED(hr) && !date.IsEmpty()) return true;
    hr = report(text, kMsgBadDate, FAILED(hr) ? hr : S_OK);
    return false;
  };
  int32_t format = 2;
  HRESULT hr = S_OK;
  switch (call.builtin.id) {
    case 379:  // TODAY
      if (args.size() == 1 && !number(0, format)) return DISP_E_EXCEPTION;
      hr = FormatDate(Today(), format, result);
      if (FAILED(hr)) result.Clear();
      return hr;
    case 403: {  // Num2Date
      int32_t day = 0;
      if (!number(0, day) || (args.size() == 2 && !number(1, format))) return DISP_E_EXCEPTION;
      kroDate date;
      if (!DateOf(day, date)) return report(first, kMsgBadDate, S_OK);
      return FormatDate(date, format, result);
    }
    case 397: {  // DateArith
      int32_t days = 0;
      if (!number(1, format) || !number(2, days)) return DISP_E_EXCEPTION;
      kroDate date, moved;
      if (!read(first, format, date, hr)) return hr;
      if (!DateOf(DayNumberOf(date) + days, moved)) return report(first, kMsgBadDate, S_OK);
      return FormatDate(moved, format, result);
    }
    default: {  // DateDiff
      int32_t second = 0;
      std::u16string other;
      if (!number(1, format)) return DISP_E_EXCEPTION;
      second = format;
      if (!kroCalcValue::ToText(args[2], other)) return report(u" ", kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
      if (args.size() == 4 && !number(3, second)) return DISP_E_EXCEPTION;
      kroDate a, b;
      if (!read(first, format, a, hr) || !read(other, second, b, hr)) return hr;
      int64_t diff = DayNumberOf(a) - DayNumberOf(b);
      result = static_cast<int32_t>(diff < 0 ? -diff : diff);
      return S_OK;
    }
  }
}

}  // namespace qebo::pvformulas
