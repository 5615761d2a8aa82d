#pragma once
// The time of day packed into one integer, hour·10,000,000 + minute·100,000 + second·1,000 +
// millisecond (10:30:05.250 is 103005250), and the date-time value that pairs it with a kroDate.
// Setters given an impossible time throw kroExFull (kMsgInvalidHour/Minute/Second/Millisecond).
#include <cstdint>
#include <string_view>

#include <pvcalendar/kroDate.h>
#include <pvcommon/kroString.h>

namespace qebo::pvcalendar {

using pvcommon::kroString;

class kroTime {
 public:
  kroTime();  // the current local time
  explicit kroTime(std::u16string_view text);
  kroTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);

  void Set(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);
  static void Validate(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);
  void Now(bool local = true);

  int32_t Value() const { return value_; }
  int32_t Hour() const { return value_ / 10000000; }
  int32_t Minute() const { return value_ % 10000000 / 100000; }
  int32_t Second() const { return value_ % 100000 / 1000; }
  int32_t Millisecond() const { return value_ % 1000; }

  // Kinds: 0 "HMMSSFFF" (hour unpadded), 1 "HH:MM:SS:FFF", 2 "HH:MM:SS", 3 "HH:MM", 4-6 the
  // same as 1-3 on a 12-hour clock followed by a blank and "am"/"pm"; other: the packed value.
  kroString Format(int32_t kind) const;
  // Free text: numbers separated by " ,./\-_;:'" fill hour, minute, second and millisecond; a
  // word with letters ends the text ("pm" adds 12 to an hour below 12). Throws for an
  // impossible part; false when a number cannot be read.
  bool ParseText(std::u16string_view text);

  // Whole days carried (or borrowed) are returned. Amounts must not be negative.
  int32_t AddTime(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds);
  int32_t SubtractTime(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds);
  static void ValidateAmounts(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds);

  int Compare(const kroTime& other) const {
    return value_ < other.value_ ? -1 : (value_ > other.value_ ? 1 : 0);
  }
  bool operator==(const kroTime& other) const { return value_ == other.value_; }

 private:
  int32_t value_ = 0;
};

class kroDateTime {
 public:
  kroDateTime() = default;  // today's local date and the current local time
  kroDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
              int32_t millisecond);
  virtual ~kroDateTime() = default;
  kroDateTime(const kroDateTime&) = default;
  kroDateTime& operator=(const kroDateTime&) = default;

  void Now(bool local = true);
  void Set(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
           int32_t millisecond);
  const kroDate& Date() const { return date_; }
  kroDate& Date() { return date_; }
  const kroTime& Time() const { return time_; }
  kroTime& Time() { return time_; }
  void SetDate(const kroDate& date) { date_ = date; }
  void SetTime(const kroTime& time) { time_ = time; }

  int Compare(const kroDateTime& other) const {
    int c = date_.Compare(other.date_);
    return c != 0 ? c : time_.Compare(other.time_);
  }
  bool operator==(const kroDateTime& other) const { return Compare(other) == 0; }

 private:
  kroDate date_;
  kroTime time_;
};

}  // namespace qebo::pvcalendar
