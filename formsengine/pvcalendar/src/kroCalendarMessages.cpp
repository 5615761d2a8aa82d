#include <pvcalendar/kroCalendarMessages.h>
#include <pvcommon/kroException.h>

namespace qebo::pvcalendar {

std::u16string kroCalendarText(int32_t number) {
  switch (number) {
    case kMsgInvalidYear:
      return u"Invalid year";
    case kMsgInvalidMonth:
      return u"Invalid month";
    case kMsgInvalidDay:
      return u"Invalid day";
    case kMsgInvalidHour:
      return u"Invalid hour";
    case kMsgInvalidMinute:
      return u"Invalid minute";
    case kMsgInvalidSecond:
      return u"Invalid second";
    case kMsgInvalidMillisecond:
      return u"Invalid millisecond";
    case kMsgAm:
      return u"am";
    case kMsgPm:
      return u"pm";
  }
  return {};
}

void kroThrowCalendarMessage(int32_t number) { throw pvcommon::kroExFull(number, kroCalendarText(number)); }

}  // namespace qebo::pvcalendar
