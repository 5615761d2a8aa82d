#pragma once
// The calendar date: year·10000 + month·100 + day in one integer (0 = no date), a two-digit-
// year pivot (the century split, 0 = none) and a locale tag. Dates are formatted and read by
// predefined format numbers 1 to 31 (kroPredefinedDatePicture); number 25 is the Japanese era
// form ("令和 6年05月01日"), which the class writes and reads itself.
//   kroDate d(2003, 5, 28);  d.Format(21) == u"2003-05-28"
// Setters given an impossible date throw kroExFull (kMsgInvalidYear/Month/Day).
#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

#include <pvcommon/kroString.h>

namespace qebo::pvcalendar {

using pvcommon::kroString;

// The picture and the locale to format with for a format number 1..31. Out of range: the
// empty picture, the locale left as it was.
void kroPredefinedDatePicture(int32_t number, std::u16string_view callerLocale, kroString& picture,
                              kroString& locale);

// The locale's date pictures, in the picture language of kroDatePicture. Kind 0: the default
// date ("MMM D, YYYY" for "en" and "en-us", else kind 2); 1: shortest short date; 2: preferred
// short date; 3: shortest long date; 4: preferred long date. Other kinds are taken as 0.
kroString kroLocaleDatePicture(int32_t kind, std::u16string_view locale);
// The same choice from given lists of the locale's system date formats ("yyyy/MM/dd", ...).
kroString kroLocaleDatePictureFrom(int32_t kind, std::u16string_view locale,
                                   const std::vector<std::u16string>& shortFormats,
                                   const std::vector<std::u16string>& longFormats);
// A system date format ("d", "MMMM", "yyyy", quotes) turned into an engine picture.
kroString kroConvertSystemDatePicture(std::u16string_view systemPicture);

class kroDate {
 public:
  kroDate();  // today's local date, split 0, the thread's locale
  kroDate(int32_t year, int32_t month, int32_t day);
  // Value 0, then Parse (which may throw for an era text naming an impossible date).
  kroDate(std::u16string_view text, int32_t formatNumber, int32_t centurySplit, std::u16string_view locale);

  void Set(int32_t year, int32_t month, int32_t day);
  static void Validate(int32_t year, int32_t month, int32_t day);
  void Clear() { value_ = 0; }

  int32_t Value() const { return value_; }
  bool IsEmpty() const { return value_ == 0; }
  int32_t Year() const { return value_ / 10000; }
  int32_t Month() const { return value_ % 10000 / 100; }
  int32_t Day() const { return value_ % 100; }
  int32_t ShortYear() const { return Year() % 100; }

  int32_t CenturySplit() const { return centurySplit_; }
  bool SetCenturySplit(int32_t split);
  const kroString& Locale() const { return locale_; }
  void SetLocale(std::u16string_view locale) { locale_ = kroString(locale); }

  // Local date (or the UTC date when local is false).
  void Today(bool local = true);

  static bool IsLeapYear(int32_t year);
  // 28/29/30/31, or -1 for a month outside 1..12.
  static int32_t DaysInMonth(int32_t year, int32_t month);

  // Days counted so that 1 January 1900 is 1.
  int32_t DayNumber() const;
  // The date at 12:00:00; weekday 0 = Sunday, day of year 0-based.
  std::tm ToTm() const;
  void FromTm(const std::tm& tm);
  int32_t DayOfWeek() const { return ToTm().tm_wday; }
  int32_t DayOfYear() const { return ToTm().tm_yday; }

  // Years, months and days added (or subtracted); months overflow into years, days into
  // months, so 31 January + 1 month is 3 March (2 March in a leap year).
  void Add(int32_t years, int32_t months, int32_t days);
  void Subtract(int32_t years, int32_t months, int32_t days);

  kroString Format(int32_t formatNumber) const;
  // False (value unchanged) when the text does not fit the format.
  bool Parse(std::u16string_view text, int32_t formatNumber);

  // A two-digit year of the era reading in the current century, by the split.
  int32_t ExpandYear(int32_t year) const;

  int Compare(const kroDate& other) const {
    return value_ < other.value_ ? -1 : (value_ > other.value_ ? 1 : 0);
  }
  bool operator==(const kroDate& other) const { return value_ == other.value_; }
  auto operator<=>(const kroDate& other) const { return value_ <=> other.value_; }

 private:
  kroString FormatJapaneseEra() const;
  bool ParseJapaneseEra(std::u16string_view text);
  bool ParseEraYear(std::u16string_view token, int32_t& year) const;
  void AddParts(int64_t years, int64_t months, int64_t days);

  int32_t value_ = 0;
  int32_t centurySplit_ = 0;
  kroString locale_;
};

}  // namespace qebo::pvcalendar
