#pragma once
// Dates of the date rules: era-named date texts ("平成01/05/01", CP932), their Western form, the
// calendar conversion and the days each era name may denote.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qebo::qbrecordconv {

struct CalendarDate {
  int32_t year, month, day;
  auto operator<=>(const CalendarDate&) const = default;
};

// "<era name>YY/MM/DD" from an era code 1-5 and three cell texts, each padded with "0" to two.
std::string EraDateText(int32_t eraCode, const std::string& yy, const std::string& mm, const std::string& dd);
std::string Pad0(const std::string& text, size_t width = 2);
// The era year replaced by the Western year ("平成01/05/01" -> "1989/05/01"); a text that is
// empty or starts with a digit is returned as it is. Throws int -1 for a text too short.
std::string ToWestern(const std::string& text);
// "Y/M/D" (an era-named text is made Western first) as a real calendar date. A year of one or
// two digits is read as the platform's date conversion reads it (00-29 -> 20xx, 30-99 -> 19xx).
std::optional<CalendarDate> ToCalendarDate(const std::string& text);
// The era (1-5) whose name the text contains first, in code order; 0 when none.
int32_t EraNamed(const std::string& text);
// Whether the date lies within the days the era's name may denote.
bool WithinEra(int32_t eraCode, const CalendarDate& date);

}  // namespace qebo::qbrecordconv
