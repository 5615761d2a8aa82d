#include "validator/DateText.h"

#include <windows.h>

#include "CLCHSCsvCommon.h"

namespace qebo::qbrecordconv {

namespace {
struct EraSpan {
  const char16_t* name;
  int32_t base;
  CalendarDate first;
  CalendarDate last;
};
const EraSpan kEras[] = {
    {u"明治", 1867, {1890, 1, 1}, {1912, 7, 29}},  {u"大正", 1911, {1912, 7, 30}, {1926, 12, 24}},
    {u"昭和", 1925, {1926, 12, 25}, {1989, 1, 7}}, {u"平成", 1988, {1989, 1, 8}, {2020, 3, 31}},
    {u"令和", 2018, {2019, 5, 1}, {9999, 12, 31}},
};
bool Leap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

std::string Pad0(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

std::string EraDateText(int32_t eraCode, const std::string& yy, const std::string& mm,
                        const std::string& dd) {
  if (eraCode < 1 || eraCode > 5) return {};
  return wideToAcp(kEras[eraCode - 1].name) + Pad0(yy) + "/" + Pad0(mm) + "/" + Pad0(dd);
}

int32_t EraNamed(const std::string& text) {
  for (int32_t i = 0; i < 5; ++i)
    if (text.find(wideToAcp(kEras[i].name)) != std::string::npos) return i + 1;
  return 0;
}

std::string ToWestern(const std::string& text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return text;
  if (text.size() < 4) throw -1;
  const std::string name = text.substr(0, 4);
  int32_t base = 0;
  for (const auto& era : kEras)
    if (wideToAcp(era.name) == name) base = era.base;
  const std::string year = text.substr(4, 2);
  return std::to_string(ToInt(year) + base) + (text.size() > 6 ? text.substr(6) : std::string());
}

std::optional<CalendarDate> ToCalendarDate(const std::string& input) {
  std::string text;
  try {
    text = ToWestern(input);
  } catch (...) {
    return std::nullopt;
  }
  const auto parts = SplitString(text, "/");
  if (parts.size() != 3) return std::nullopt;
  int32_t numbers[3];
  for (int i = 0; i < 3; ++i) {
    const std::string p = TrimString(parts[i]);
    if (p.empty() || p.size() > 4 || p.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    numbers[i] = ToInt(p);
  }
  int32_t y = numbers[0];
  const int32_t m = numbers[1], d = numbers[2];
  if (TrimString(parts[0]).size() <= 2) y += y < 30 ? 2000 : 1900;
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int32_t days = kDays[m - 1] + (m == 2 && Leap(y) ? 1 : 0);
  if (d > days) return std::nullopt;
  return CalendarDate{y, m, d};
}

bool WithinEra(int32_t eraCode, const CalendarDate& date) {
  if (eraCode < 1 || eraCode > 5) return true;
  const auto& era = kEras[eraCode - 1];
  return !(date < era.first) && !(era.last < date);
}

}  // namespace qebo::qbrecordconv
