#pragma once
// One time of day (UTC milliseconds after midnight plus 1; 0 = no time) with a display offset and
// the zone, written by time pictures:
//   H HH (0-23)  K KK (1-24)  h hh (1-12)  k kk (0-11)  M MM (minute)  S SS (second)
//   FFF (millisecond)  A (AM/PM designator)  Z (zone name)  z ("+hhmm" or "Z")  zz ("+hh:mm" or "Z")
// and read from the canonical texts "HH[:MM[:SS[.FFF]]][Z|±hh[:mm]]" (or without colons).
//   kroTimePicture t(u"10:30:00+09:00");  // 01:30 UTC
//   t.Format(u"HH:MM zz");                // "01:30 Z"
#include <cstdint>
#include <string_view>

#include <pvcommon/kroString.h>

namespace qebo::pvcalendar {

using pvcommon::kroString;

// The encoded value of a time, with the zone correction (milliseconds to add to get UTC);
// 0 when a part is out of range.
int32_t kroMakeTimeValue(int32_t hour, int32_t minute, int32_t second, int32_t millisecond,
                         int32_t correction);

// One row of the zone-name table: offset in minutes east of UTC, whether the zone has daylight
// rules, and its standard and daylight abbreviations.
struct kroTimeZoneRow {
  int32_t offsetMinutes;
  bool daylightRule;
  std::u16string_view standardName;
  std::u16string_view daylightName;
};
// The first row of the locale's group (by the locale table's spelling of the tag) with the
// offset and rule; null when there is none.
const kroTimeZoneRow* kroFindZoneRow(std::u16string_view locale, int32_t offsetMinutes, bool daylightRule);

class kroTimePicture {
 public:
  kroTimePicture(int32_t value, std::u16string_view locale);
  explicit kroTimePicture(std::u16string_view canonicalText);

  // Shows the time in the machine's zone (its daylight saving time at this moment).
  void UseLocalZone();
  void SetDisplayOffset(int32_t milliseconds, bool daylight) {
    displayOffset_ = milliseconds;
    daylight_ = daylight;
  }

  kroString Format(std::u16string_view picture) const;

  bool Valid() const { return valid_; }
  int32_t Value() const { return value_; }
  int32_t DisplayOffset() const { return displayOffset_; }
  bool Daylight() const { return daylight_; }
  const kroString& Locale() const { return locale_; }
  const kroString& AmDesignator() const { return am_; }
  const kroString& PmDesignator() const { return pm_; }
  // Each -1 when not valid.
  int32_t Hour() const;
  int32_t Minute() const;
  int32_t Second() const;
  int32_t Millisecond() const;
  int32_t LocalValue() const { return valid_ ? int32_t(int64_t(value_) + displayOffset_) : 0; }

 private:
  void LoadDesignators(std::u16string_view locale);
  bool ParseCanonical(std::u16string_view text);
  int64_t Shown() const;
  kroString ZoneName() const;

  int32_t value_ = 0;
  int32_t displayOffset_ = 0;
  bool daylight_ = false;
  kroString locale_;
  bool valid_ = false;
  kroString am_, pm_;
  int32_t hour_ = -1, minute_ = -1, second_ = -1, millisecond_ = -1, correction_ = -1;
  bool zoneSeen_ = false;
};

}  // namespace qebo::pvcalendar
