#include <climits>
#include <cstdio>
#include <ctime>

#include <pvcalendar/kroCalendarMessages.h>
#include <pvcalendar/kroTime.h>

namespace qebo::pvcalendar {

namespace {

constexpr int32_t kBases[4] = {1000, 60, 60, 24};  // milliseconds up to hours

kroString Ascii(const char* text) {
  kroString out;
  for (; *text; ++text) out += char16_t(static_cast<unsigned char>(*text));
  return out;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool ReadDecimal(std::u16string_view digits, int32_t& value) {
  int64_t v = 0;
  for (char16_t c : digits) {
    v = v * 10 + (c - u'0');
    if (v > INT32_MAX) return false;
  }
  value = int32_t(v);
  return true;
}

}  // namespace

kroTime::kroTime() { Now(true); }

kroTime::kroTime(std::u16string_view text) { ParseText(text); }

kroTime::kroTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  Set(hour, minute, second, millisecond);
}

void kroTime::Validate(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  if (hour < 0 || hour > 23) kroThrowCalendarMessage(kMsgInvalidHour);
  if (minute < 0 || minute > 59) kroThrowCalendarMessage(kMsgInvalidMinute);
  if (second < 0 || second > 59) kroThrowCalendarMessage(kMsgInvalidSecond);
  if (millisecond < 0 || millisecond > 999) kroThrowCalendarMessage(kMsgInvalidMillisecond);
}

void kroTime::Set(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  Validate(hour, minute, second, millisecond);
  value_ = hour * 10000000 + minute * 100000 + second * 1000 + millisecond;
}

void kroTime::Now(bool local) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  if (local)
    localtime_r(&now.tv_sec, &tm);
  else
    gmtime_r(&now.tv_sec, &tm);
  Set(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, int32_t(now.tv_nsec / 1000000));
}

kroString kroTime::Format(int32_t kind) const {
  const long h = Hour(), m = Minute(), s = Second(), f = Millisecond();
  const long h12 = h <= 12 ? h : h - 12;
  char buffer[64];
  switch (kind) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%li%.2li%.2li%.3li", h, m, s, f);
      break;
    case 1:
      std::snprintf(buffer, sizeof buffer, "%.2li:%.2li:%.2li:%.3li", h, m, s, f);
      break;
    case 2:
      std::snprintf(buffer, sizeof buffer, "%.2li:%.2li:%.2li", h, m, s);
      break;
    case 3:
      std::snprintf(buffer, sizeof buffer, "%.2li:%.2li", h, m);
      break;
    case 4:
      std::snprintf(buffer, sizeof buffer, "%.2li:%.2li:%.2li:%.3li ", h12, m, s, f);
      break;
    case 5:
      std::snprintf(buffer, sizeof buffer, "%.2li:%.2li:%.2li ", h12, m, s);
      break;
    case 6:
      std::snprintf(buffer, sizeof buffer, "%.2li:%.2li ", h12, m);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%li", long(value_));
  }
  kroString out = Ascii(buffer);
  if (kind >= 4 && kind <= 6) out += kroCalendarText(h <= 12 ? kMsgAm : kMsgPm);
  return out;
}

bool kroTime::ParseText(std::u16string_view text) {
  constexpr std::u16string_view kSeparators = u" ,./\\-_;:'";
  int32_t parts[4] = {0, 0, 0, 0};
  size_t read = 0;
  size_t pos = 0;
  for (;;) {
    while (pos < text.size() && kSeparators.find(text[pos]) != kSeparators.npos) ++pos;
    if (pos >= text.size()) break;
    size_t end = pos;
    while (end < text.size() && kSeparators.find(text[end]) == kSeparators.npos) ++end;
    std::u16string_view word = text.substr(pos, end - pos);
    pos = end;
    size_t digits = 0;
    while (digits < word.size() && IsDigit(word[digits])) ++digits;
    int32_t number = 0;
    if (digits > 0 && !ReadDecimal(word.substr(0, digits), number)) return false;
    if (digits > 0 && read < 4) parts[read++] = number;
    if (digits == word.size()) continue;
    // A word with letters ends the text: it may be the afternoon designator.
    if (kroCalendarText(kMsgPm).find(word.substr(digits)) != std::u16string::npos && parts[0] < 12)
      parts[0] += 12;
    break;
  }
  Set(parts[0], parts[1], parts[2], parts[3]);
  return true;
}

void kroTime::ValidateAmounts(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
  if (hours < 0 || hours > INT32_MAX - 24) kroThrowCalendarMessage(kMsgInvalidHour);
  if (minutes < 0 || minutes > INT32_MAX - 60) kroThrowCalendarMessage(kMsgInvalidMinute);
  if (seconds < 0 || seconds > INT32_MAX - 60) kroThrowCalendarMessage(kMsgInvalidSecond);
  if (milliseconds < 0 || milliseconds > INT32_MAX - 1000) kroThrowCalendarMessage(kMsgInvalidMillisecond);
}

int32_t kroTime::AddTime(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
  ValidateAmounts(hours, minutes, seconds, milliseconds);
  int64_t parts[4] = {Millisecond(), Second(), Minute(), Hour()};
  const int64_t amounts[4] = {milliseconds, seconds, minutes, hours};
  int64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t t = parts[i] + amounts[i] + carry;
    parts[i] = t % kBases[i];
    carry = t / kBases[i];
  }
  Set(int32_t(parts[3]), int32_t(parts[2]), int32_t(parts[1]), int32_t(parts[0]));
  return int32_t(carry);
}

int32_t kroTime::SubtractTime(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
  ValidateAmounts(hours, minutes, seconds, milliseconds);
  int64_t parts[4] = {Millisecond(), Second(), Minute(), Hour()};
  const int64_t amounts[4] = {milliseconds, seconds, minutes, hours};
  int64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t b = amounts[i] + borrow;
    borrow = b / kBases[i];
    parts[i] -= b % kBases[i];
    if (parts[i] < 0) {
      parts[i] += kBases[i];
      ++borrow;
    }
  }
  Set(int32_t(parts[3]), int32_t(parts[2]), int32_t(parts[1]), int32_t(parts[0]));
  return int32_t(borrow);
}

kroDateTime::kroDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second, int32_t millisecond) {
  Set(year, month, day, hour, minute, second, millisecond);
}

void kroDateTime::Now(bool local) {
  date_.Today(local);
  time_.Now(local);
}

void kroDateTime::Set(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                      int32_t millisecond) {
  // Both parts are checked before either changes.
  kroDate::Validate(year, month, day);
  kroTime::Validate(hour, minute, second, millisecond);
  date_.Set(year, month, day);
  time_.Set(hour, minute, second, millisecond);
}

}  // namespace qebo::pvcalendar
