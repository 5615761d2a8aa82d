#pragma once
// Message numbers and texts of the date and time library. Setters given an impossible date or
// time throw kroExFull with one of these numbers and its text.
#include <cstdint>
#include <string>

namespace qebo::pvcalendar {

enum : int32_t {
  kMsgInvalidYear = 17185,
  kMsgInvalidMonth = 17186,
  kMsgInvalidDay = 17187,
  kMsgInvalidHour = 17234,
  kMsgInvalidMinute = 17235,
  kMsgInvalidSecond = 17236,
  kMsgInvalidMillisecond = 17237,
  kMsgAm = 17244,
  kMsgPm = 17245,
};

// The text of one of the numbers above; empty for any other number.
std::u16string kroCalendarText(int32_t number);
// Throws pvcommon::kroExFull holding the number and its text.
[[noreturn]] void kroThrowCalendarMessage(int32_t number);

}  // namespace qebo::pvcalendar
