#include <pvcalendar/kroDatePicture.h>
#include <pvcalendar/kroLocale.h>
#include <winapi/winnls.h>

#include "PictureGrammar.h"

namespace qebo::pvcalendar {

namespace {

constexpr int32_t kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The longest of names[first..first+count) standing at pos; the first of equal length wins.
bool ReadName(std::u16string_view text, size_t& pos, const std::array<kroString, 38>& names, size_t first,
              size_t count, int32_t& index) {
  size_t best = 0;
  int32_t found = -1;
  for (size_t i = 0; i < count; ++i) {
    const kroString& name = names[first + i];
    if (name.empty() || name.size() <= best) continue;
    if (text.substr(pos).starts_with(name)) {
      best = name.size();
      found = int32_t(i) + 1;
    }
  }
  if (found < 0) return false;
  pos += best;
  index = found;
  return true;
}

}  // namespace

bool kroIsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t kroDaysBeforeYear(int64_t n) {
  if (n <= 0) return 0;
  return 365 * n + (n - 1) / 4 - (n - 1) / 100 + (n + 299) / 400;
}

kroDatePicture::kroDatePicture(int32_t dayNumber, std::u16string_view locale, int32_t centurySplit)
    : dayNumber_(dayNumber > 0 ? dayNumber : 0), centurySplit_(centurySplit) {
  LoadNames(locale);
}

kroDatePicture::kroDatePicture(std::u16string_view text, std::u16string_view picture,
                               std::u16string_view locale, int32_t centurySplit)
    : centurySplit_(centurySplit) {
  LoadNames(locale);
  kroString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (!ParseByPicture(trimmed, picture)) dayNumber_ = 0;
}

kroDatePicture::kroDatePicture(std::u16string_view canonicalText) : centurySplit_(30) {
  size_t t = canonicalText.find(u'T');
  kroString text(canonicalText.substr(0, t));
  text.TrimLeft();
  text.TrimRight();
  LoadNames(u"C");
  if (!ParseCanonical(text)) dayNumber_ = 0;
}

void kroDatePicture::LoadNames(std::u16string_view locale) {
  const uint32_t lcid = kroLcidOfTag(locale);
  for (uint32_t i = 0; i < 12; ++i) {
    names_[i] = kroLocaleInfo(lcid, LOCALE_SABBREVMONTHNAME1 + i);
    names_[12 + i] = kroLocaleInfo(lcid, LOCALE_SMONTHNAME1 + i);
  }
  // Sunday first: the system numbers the weekdays from Monday, Sunday being the 7th.
  for (uint32_t i = 0; i < 7; ++i) {
    uint32_t k = i == 0 ? 6 : i - 1;
    names_[24 + i] = kroLocaleInfo(lcid, LOCALE_SABBREVDAYNAME1 + k);
    names_[31 + i] = kroLocaleInfo(lcid, LOCALE_SDAYNAME1 + k);
  }
}

int64_t kroDatePicture::RelativeYear(int64_t year) const {
  if ((year < 100 && centurySplit_ == 0) || year < centurySplit_) return year + 100;
  if (year >= 100) return year - 1900;
  return year;
}

bool kroDatePicture::FromDate(int64_t day, int64_t month, int64_t year) {
  int64_t n = RelativeYear(year);
  if (n < 0 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = kroIsLeapYear(1900 + n);
  int64_t length = kDaysBeforeMonth[month] - kDaysBeforeMonth[month - 1] + (leap && month == 2 ? 1 : 0);
  if (day > length) return false;
  int64_t number = kroDaysBeforeYear(n) + kDaysBeforeMonth[month - 1] + day + (leap && month > 2 ? 1 : 0);
  if (number > INT32_MAX) return false;
  dayNumber_ = int32_t(number);
  return true;
}

bool kroDatePicture::FromDayOfYear(int64_t dayOfYear, int64_t year) {
  int64_t n = RelativeYear(year);
  if (n < 0 || dayOfYear < 1 || dayOfYear > (kroIsLeapYear(1900 + n) ? 366 : 365)) return false;
  int64_t number = kroDaysBeforeYear(n) + dayOfYear;
  if (number > INT32_MAX) return false;
  dayNumber_ = int32_t(number);
  return true;
}

kroDatePicture::Parts kroDatePicture::Split() const {
  if (!Valid()) return {-1, -1, -1, -1};
  // Years counted up from 1900: start below the answer and step up.
  int64_t n = (int64_t(dayNumber_) - 1) / 366;
  while (kroDaysBeforeYear(n + 1) < dayNumber_) ++n;
  Parts parts;
  parts.year = int32_t(1900 + n);
  parts.dayOfYear = int32_t(dayNumber_ - kroDaysBeforeYear(n));
  const int leap = kroIsLeapYear(parts.year) ? 1 : 0;
  int m = 1;
  while (m < 12 && parts.dayOfYear > kDaysBeforeMonth[m] + (m >= 2 ? leap : 0)) ++m;
  parts.month = m;
  parts.day = parts.dayOfYear - kDaysBeforeMonth[m - 1] - (m > 2 ? leap : 0);
  return parts;
}

int32_t kroDatePicture::Weekday() const { return Valid() ? dayNumber_ % 7 + 1 : -1; }

kroString kroDatePicture::Format(std::u16string_view picture) const {
  if (!Valid()) return {};
  const Parts parts = Split();
  const int32_t weekday = Weekday();
  return detail::WritePicture(picture, [&](char16_t letter, int width) -> kroString {
    switch (letter) {
      case u'D':
        return width <= 2 ? detail::Padded(parts.day, width) : kroString();
      case u'J':
        return width == 1 || width == 3 ? detail::Padded(parts.dayOfYear, width) : kroString();
      case u'M':
        if (width <= 2) return detail::Padded(parts.month, width);
        if (width <= 4) return names_[size_t(width == 3 ? 0 : 12) + size_t(parts.month - 1)];
        return {};
      case u'E':
        if (width == 1) return detail::Padded(weekday, 1);
        if (width == 3 || width == 4) return names_[size_t(width == 3 ? 24 : 31) + size_t(weekday - 1)];
        return {};
      case u'Y':
        if (width == 2) return detail::Padded(parts.year % 100, 2);
        if (width == 4) return detail::Padded(parts.year, 4);
        return {};
    }
    return kroString(1, letter);  // not a date symbol: written once
  });
}

bool kroDatePicture::ParseByPicture(std::u16string_view text, std::u16string_view picture) {
  weekday_ = day_ = dayOfYear_ = month_ = year_ = -1;
  auto tokens = detail::CutPicture(picture);
  if (!tokens) return false;
  size_t pos = 0;
  for (const detail::PictureToken& t : *tokens) {
    if (pos >= text.size()) {
      if (t.kind == detail::PictureToken::CloseQuote) break;
      return false;
    }
    switch (t.kind) {
      case detail::PictureToken::Literal:
      case detail::PictureToken::Quoted:
        if (text[pos] != t.ch) return false;
        ++pos;
        continue;
      case detail::PictureToken::Wildcard:
        ++pos;
        continue;
      case detail::PictureToken::CloseQuote:
        continue;
      case detail::PictureToken::Run:
        break;
    }
    bool ok = false;
    switch (t.ch) {
      case u'D':
        if (day_ >= 0 || dayOfYear_ >= 0) return false;
        if (t.width <= 2) ok = detail::ReadDigits(text, pos, t.width, 2, day_);
        break;
      case u'J':
        if (dayOfYear_ >= 0 || day_ >= 0 || month_ >= 0) return false;
        if (t.width == 1 || t.width == 3) ok = detail::ReadDigits(text, pos, t.width, 3, dayOfYear_);
        break;
      case u'M':
        if (month_ >= 0 || dayOfYear_ >= 0) return false;
        if (t.width <= 2)
          ok = detail::ReadDigits(text, pos, t.width, 2, month_);
        else if (t.width <= 4)
          ok = ReadName(text, pos, names_, t.width == 3 ? 0 : 12, 12, month_);
        break;
      case u'E':
        if (weekday_ >= 0) return false;
        if (t.width == 1)
          ok = detail::ReadDigits(text, pos, 1, 2, weekday_);
        else if (t.width == 3 || t.width == 4)
          ok = ReadName(text, pos, names_, t.width == 3 ? 24 : 31, 7, weekday_);
        break;
      case u'Y':
        if (year_ >= 0) return false;
        if (t.width == 2 || t.width == 4) ok = detail::ReadDigits(text, pos, t.width, t.width, year_);
        break;
      default:
        ok = text[pos] == t.ch;
        if (ok) ++pos;
    }
    if (!ok) return false;
  }
  if (pos != text.size()) return false;
  if (dayOfYear_ >= 0 && year_ >= 0) return FromDayOfYear(dayOfYear_, year_);
  if (day_ >= 0 && month_ >= 0 && year_ >= 0) return FromDate(day_, month_, year_);
  return false;
}

bool kroDatePicture::ParseCanonical(std::u16string_view text) {
  if (text.size() < 4) return false;
  const bool extended = text.find(u'-') != text.npos;
  size_t pos = 0;
  int32_t year = 0, month = 1, day = 1;
  if (!detail::ReadDigits(text, pos, 4, 4, year)) return false;
  if (pos < text.size()) {
    if (extended && text[pos++] != u'-') return false;
    if (!detail::ReadDigits(text, pos, 2, 2, month)) return false;
    if (pos < text.size()) {
      if (extended && text[pos++] != u'-') return false;
      if (!detail::ReadDigits(text, pos, 2, 2, day)) return false;
      if (pos != text.size()) return false;
    }
  }
  return FromDate(day, month, year);
}

}  // namespace qebo::pvcalendar
