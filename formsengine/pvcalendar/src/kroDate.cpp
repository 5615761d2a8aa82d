#include <pvcalendar/kroCalendarMessages.h>
#include <pvcalendar/kroDate.h>
#include <pvcalendar/kroDatePicture.h>
#include <pvcalendar/kroLocale.h>

#include "CivilDays.h"
#include "PictureGrammar.h"

namespace qebo::pvcalendar {

namespace {

struct Era {
  int32_t start;  // YYYYMMDD
  std::u16string_view name;
};

constexpr Era kJapaneseEras[] = {
    {18680908, u"明治"}, {19120730, u"大正"}, {19261225, u"昭和"}, {19890108, u"平成"}, {20190501, u"令和"},
};

bool SameTag(std::u16string_view a, std::u16string_view b) { return kroString(a).CompareNoCase(b) == 0; }

bool IsJapanese(std::u16string_view locale) {
  return SameTag(locale, u"ja") || SameTag(locale, u"jpn") || SameTag(locale, u"ja-ja");
}

bool IsKorean(std::u16string_view locale) { return SameTag(locale, u"ko") || SameTag(locale, u"kor"); }

// The token at pos after skipping marker characters, up to the next marker (pos left there).
bool NextToken(std::u16string_view text, std::u16string_view markers, size_t& pos, kroString& token) {
  while (pos < text.size() && markers.find(text[pos]) != markers.npos) ++pos;
  if (pos >= text.size()) return false;
  size_t end = pos;
  while (end < text.size() && markers.find(text[end]) == markers.npos) ++end;
  token = kroString(text.substr(pos, end - pos));
  pos = end;
  return true;
}

// A trimmed text of 1 to 9 decimal digits.
bool ReadNumber(kroString text, int32_t& value) {
  text.TrimLeft();
  text.TrimRight();
  if (text.empty() || text.size() > 9) return false;
  int32_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  value = v;
  return true;
}

int32_t CurrentCentury() {
  static const int32_t century = [] {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return (tm.tm_year + 1900) / 100;
  }();
  return century;
}

constexpr std::u16string_view kPictures[32] = {
    u"",
    u"YYMMDD",
    u"MM/DD/YY",
    u"MM-DD-YY",
    u"MMM D, YYYY",
    u"MMMM D, YYYY",
    u"D MMM YY",
    u"D MMM YYYY",
    u"DD/MM/YY",
    u"DD-MM-YY",
    u"MMM D, YYYY",
    u"MMMM D, YYYY",
    u"D MMM YY",
    u"D MMM YYYY",
    u"D MMMM YYYY",
    u"YY/MM/DD",
    u"MM.DD.YY",
    u"DD.MM.YY",
    u"YY.MM.DD",
    u"DD.MM.YYYY",
    u"MM/DD/YYYY",
    u"YYYY-MM-DD",
    u"MMDDYYYY",
    u"MMDDYY",
    u"YYYY'年'MM'月'DD'日'",
    u"",
    u"YYYY'년'MM'월'DD'일'",
    u"EEEE MMMM D, YYYY",
    u"",
    u"DD/MM/YYYY",
    u"",
    u"YYYY/MM/DD",
};

}  // namespace

void kroPredefinedDatePicture(int32_t number, std::u16string_view callerLocale, kroString& picture,
                              kroString& locale) {
  if (number < 1 || number > 31) {
    picture.clear();
    return;
  }
  locale = kroString(callerLocale);
  if (number >= 10 && number <= 14) locale = kroString(u"fr");
  if (number == 26 && !IsKorean(callerLocale)) number = 24;
  if (number == 28)
    picture = kroLocaleDatePicture(0, callerLocale);
  else if (number == 30)
    picture = kroLocaleDatePicture(1, callerLocale);
  else
    picture = kroString(kPictures[number]);
}

kroDate::kroDate() : locale_(kroThreadLocaleTag()) { Today(true); }

kroDate::kroDate(int32_t year, int32_t month, int32_t day) : locale_(kroThreadLocaleTag()) {
  Set(year, month, day);
}

kroDate::kroDate(std::u16string_view text, int32_t formatNumber, int32_t centurySplit,
                 std::u16string_view locale)
    : locale_(locale) {
  SetCenturySplit(centurySplit);
  Parse(text, formatNumber);
}

void kroDate::Validate(int32_t year, int32_t month, int32_t day) {
  // Years past 9999 do not fit the packed value or the date texts.
  if (year < 0 || year > 9999) kroThrowCalendarMessage(kMsgInvalidYear);
  if (month < 1 || month > 12) kroThrowCalendarMessage(kMsgInvalidMonth);
  if (day < 1 || day > DaysInMonth(year, month)) kroThrowCalendarMessage(kMsgInvalidDay);
}

void kroDate::Set(int32_t year, int32_t month, int32_t day) {
  Validate(year, month, day);
  value_ = year * 10000 + month * 100 + day;
}

bool kroDate::SetCenturySplit(int32_t split) {
  if (split < 0) return false;
  centurySplit_ = split % 100;
  return true;
}

void kroDate::Today(bool local) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (local)
    localtime_r(&now, &tm);
  else
    gmtime_r(&now, &tm);
  Set(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

bool kroDate::IsLeapYear(int32_t year) { return kroIsLeapYear(year); }

int32_t kroDate::DaysInMonth(int32_t year, int32_t month) {
  switch (month) {
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
  }
  return -1;
}

int32_t kroDate::DayNumber() const {
  if (value_ == 0) return 0;
  return int32_t(detail::DaysFromCivil(Year(), Month(), Day()) - detail::DaysFromCivil(1900, 1, 1) + 1);
}

std::tm kroDate::ToTm() const {
  std::tm tm{};
  tm.tm_hour = 12;
  tm.tm_mday = Day();
  tm.tm_mon = Month() - 1;
  tm.tm_year = Year() - 1900;
  const int32_t number = DayNumber();
  tm.tm_wday = ((number % 7) + 7) % 7;
  tm.tm_yday = int(detail::DaysFromCivil(Year(), Month(), Day()) - detail::DaysFromCivil(Year(), 1, 1));
  tm.tm_isdst = 0;
  return tm;
}

void kroDate::FromTm(const std::tm& tm) { Set(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday); }

void kroDate::AddParts(int64_t years, int64_t months, int64_t days) {
  int64_t month0 = int64_t(Month()) - 1 + months;
  int64_t year = Year() + years + (month0 >= 0 ? month0 / 12 : -((11 - month0) / 12));
  month0 = ((month0 % 12) + 12) % 12;
  int64_t y, m, d;
  if (year < 0 || year > 9999) kroThrowCalendarMessage(kMsgInvalidYear);
  detail::CivilFromDays(detail::DaysFromCivil(year, month0 + 1, 1) + Day() - 1 + days, y, m, d);
  if (y < 0 || y > 9999) kroThrowCalendarMessage(kMsgInvalidYear);
  Set(int32_t(y), int32_t(m), int32_t(d));
}

void kroDate::Add(int32_t years, int32_t months, int32_t days) { AddParts(years, months, days); }
void kroDate::Subtract(int32_t years, int32_t months, int32_t days) {
  AddParts(-int64_t(years), -int64_t(months), -int64_t(days));
}

int32_t kroDate::ExpandYear(int32_t year) const {
  if (year > 100) return year;
  const int32_t c = CurrentCentury() * 100;
  if (centurySplit_ != 0 && year >= centurySplit_) return c + year - 100;
  return c + year;
}

kroString kroDate::Format(int32_t formatNumber) const {
  if (formatNumber == 25) return FormatJapaneseEra();
  if (formatNumber < 1 || formatNumber > 31) return kroString::FromLong(value_);
  if (value_ == 0) return {};
  kroString picture, locale;
  kroPredefinedDatePicture(formatNumber, locale_, picture, locale);
  kroDatePicture date(kroString::FromLong(value_), u"YYYYMMDD", locale, centurySplit_);
  return date.Format(picture);
}

bool kroDate::Parse(std::u16string_view text, int32_t formatNumber) {
  if (formatNumber == 25) return ParseJapaneseEra(text);
  kroString picture, locale = locale_;
  kroPredefinedDatePicture(formatNumber, locale_, picture, locale);
  kroDatePicture date(text, picture, locale, centurySplit_);
  if (!date.Valid()) return false;
  value_ = date.Year() * 10000 + date.Month() * 100 + date.Day();
  return true;
}

kroString kroDate::FormatJapaneseEra() const {
  if (value_ == 0) return {};
  const Era* era = nullptr;
  if (IsJapanese(locale_))
    for (const Era& row : kJapaneseEras)
      if (row.start <= value_) era = &row;
  kroString out;
  if (era) {
    out += era->name;
    out += u' ';
    out += kroString::FromLong(Year() - era->start / 10000 + 1);
  } else {
    out = kroString::FromLong(Year());
    while (out.size() < 4) out.insert(out.begin(), u' ');
  }
  const bool korean = IsKorean(locale_);
  out += korean ? u'년' : u'年';
  out += detail::Padded(Month(), 2);
  out += korean ? u'월' : u'月';
  out += detail::Padded(Day(), 2);
  out += korean ? u'일' : u'日';
  return out;
}

bool kroDate::ParseEraYear(std::u16string_view token, int32_t& year) const {
  if (!IsJapanese(locale_)) return false;
  kroString text(token);
  text.TrimLeft();
  text.TrimRight();
  size_t cut = 0;
  while (cut < text.size() && !(text[cut] >= u'0' && text[cut] <= u'9') &&
         !kroString::IsWhiteSpace(text[cut]))
    ++cut;
  kroString name = text.Mid(0, cut);
  name.TrimRight();
  int32_t n = 0;
  if (name.empty() || !ReadNumber(text.Mid(cut), n)) return false;
  for (const Era& era : kJapaneseEras)
    if (name.CompareNoCase(era.name) == 0) {
      year = era.start / 10000 + n - 1;
      return true;
    }
  return false;
}

bool kroDate::ParseJapaneseEra(std::u16string_view text) {
  size_t pos = 0;
  kroString token;
  int32_t year = 0, month = 0, day = 0;
  // The year must be followed by its marker.
  if (!NextToken(text, u"年년", pos, token) || pos >= text.size()) return false;
  bool digits = !token.empty();
  for (char16_t c : token) digits = digits && c >= u'0' && c <= u'9';
  if (digits ? !ReadNumber(token, year) : !ParseEraYear(token, year)) return false;
  ++pos;
  if (!NextToken(text, u"月월", pos, token) || !ReadNumber(token, month) || month < 1 || month > 12)
    return false;
  if (pos < text.size()) ++pos;
  if (!NextToken(text, u"日일", pos, token) || !ReadNumber(token, day) || day < 1 || day > 31) return false;
  Set(ExpandYear(year), month, day);
  return true;
}

}  // namespace qebo::pvcalendar
