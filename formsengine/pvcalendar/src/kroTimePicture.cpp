#include <ctime>
#include <initializer_list>
#include <vector>

#include <pvcalendar/kroLocale.h>
#include <pvcalendar/kroTimePicture.h>
#include <winapi/winnls.h>

#include "PictureGrammar.h"

namespace qebo::pvcalendar {

namespace {

constexpr int64_t kDay = 86400000;
constexpr int64_t kHour = 3600000;

struct ZoneGroup {
  std::vector<std::u16string_view> tags;
  std::vector<kroTimeZoneRow> rows;
};

constexpr int32_t H(int hours, int minutes = 0) { return hours * 60 + (hours < 0 ? -minutes : minutes); }

// The zone names by locale: each tag has its own group of rows; a search stops at the first
// group that lists the tag.
const std::vector<ZoneGroup>& ZoneGroups() {
  static const std::vector<ZoneGroup> groups = {
      {{u"en-us"},
       {{H(-11), 0, u"SST", u"SST"},
        {H(-10), 0, u"HST", u"HST"},
        {H(-10), 1, u"HAST", u"HADT"},
        {H(-9), 1, u"AKST", u"AKDT"},
        {H(-8), 1, u"PST", u"PDT"},
        {H(-7), 1, u"MST", u"MDT"},
        {H(-7), 0, u"PNT", u"PNT"},
        {H(-6), 1, u"CST", u"CDT"},
        {H(-5), 1, u"EST", u"EDT"},
        {H(-5), 0, u"IET", u"IET"}}},
      {{u"en-ca"},
       {{H(-8), 1, u"YST", u"YDT"},
        {H(-8), 1, u"PST", u"PDT"},
        {H(-7), 1, u"MST", u"MDT"},
        {H(-6), 1, u"CST", u"CDT"},
        {H(-6), 0, u"SST", u"SST"},
        {H(-5), 1, u"EST", u"EDT"},
        {H(-4), 1, u"AST", u"ADT"},
        {H(-3, 30), 1, u"NST", u"NDT"}}},
      {{u"fr-ca"},
       {{H(-8), 1, u"HNY", u"HAY"},
        {H(-8), 1, u"HNP", u"HAP"},
        {H(-7), 1, u"HNR", u"HAR"},
        {H(-6), 1, u"HNC", u"HAC"},
        {H(-6), 0, u"HNS", u"HNS"},
        {H(-5), 1, u"HNE", u"HAE"},
        {H(-4), 1, u"HNA", u"HAA"},
        {H(-3, 30), 1, u"HNT", u"HAT"}}},
      {{u"es-mx"},
       {{H(-8), 1, u"PST", u"PDT"},
        {H(-7), 0, u"MST", u"MST"},
        {H(-6), 1, u"CST", u"CDT"},
        {H(-7), 0, u"CST", u"CST"}}},
      {{u"en-bz", u"es-cr", u"es-sv", u"es-gt", u"es-ni"}, {{H(-6), 1, u"CST", u"CDT"}}},
      {{u"es-cu"}, {{H(-5), 1, u"CST", u"CDT"}}},
      {{u"es-do", u"es-pr", u"en-tt"}, {{H(-4), 0, u"AST", u"AST"}}},
      {{u"en-jm"}, {{H(-5), 1, u"EST", u"EST"}}},
      {{u"es-pa"}, {{H(-5), 0, u"EST", u"EST"}}},
      {{u"es-ar"}, {{H(-5), 1, u"ART", u"EDT"}}},
      {{u"es-bo"}, {{H(-4), 0, u"BOT", u"BOT"}}},
      {{u"pt-br"},
       {{H(-5), 0, u"AST", u"AST"},
        {H(-4), 1, u"WST", u"WDT"},
        {H(-4), 0, u"WST", u"WST"},
        {H(-3), 1, u"EST", u"EDT"},
        {H(-3), 0, u"EST", u"EST"},
        {H(-2), 1, u"FST", u"FDT"}}},
      {{u"es-cl"}, {{H(-4), 1, u"CLST", u"CLDT"}, {H(-8), 1, u"EASST", u"EASDT"}}},
      {{u"es-co"}, {{H(-5), 0, u"COT", u"COT"}}},
      {{u"es-ec"}, {{H(-5), 0, u"ECT", u"ECT"}, {H(-6), 0, u"GALT", u"GALT"}}},
      {{u"es-py"}, {{H(-4), 1, u"PYST", u"PYDT"}}},
      {{u"es-pe"}, {{H(-5), 1, u"PET", u"EDT"}}},
      {{u"es-uy"}, {{H(-5), 1, u"UYT", u"EDT"}}},
      {{u"es-ve"}, {{H(-4), 0, u"VET", u"VET"}}},
      {{u"en-gb", u"en-uk"}, {{H(0), 1, u"GMT", u"BST"}}},
      {{u"en-ei"}, {{H(0), 1, u"GMT", u"IST"}}},
      {{u"sq", u"de-at", u"nl-be", u"fr-be", u"hr",    u"cs-cz", u"fr",    u"fr-fr",
        u"de", u"de-de", u"hu",    u"it",    u"it-it", u"lt",    u"fr-lu", u"de-lu",
        u"mk", u"mt",    u"nl",    u"nl-nl", u"no",    u"pl",    u"sr",    u"sk",
        u"si", u"sv-se", u"fr-ch", u"de-ch", u"it-ch", u"ar-ly", u"ar-tn"},
       {{H(1), 1, u"CET", u"CEDT"}}},
      {{u"be-by"}, {{H(1, 20), 1, u"MSK", u"MSD"}}},
      {{u"bg", u"fi", u"ro", u"tr", u"ar-eg", u"ar-jo", u"ar-lb", u"ar-sy"}, {{H(2), 1, u"EET", u"EEDT"}}},
      {{u"da-dk"},
       {{H(-4), 0, u"AST", u"AST"},
        {H(-3), 1, u"WGT", u"WGT DST"},
        {H(-1), 1, u"EGT", u"EGT DST"},
        {H(1), 1, u"CET", u"CEDT"}}},
      {{u"el-gr", u"lv"}, {{H(2), 1, u"EST", u"EEDT"}}},
      {{u"is"}, {{H(0), 0, u"GMT", u"GMT"}}},
      {{u"pt-pt"}, {{H(-1), 1, u"ACT", u"ACT DST"}, {H(0), 1, u"WET", u"WET DST"}}},
      {{u"ru-ru"},
       {{H(3), 1, u"MSK", u"MSD"},
        {H(4), 1, u"KSK", u"KSD"},
        {H(5), 1, u"ESK", u"ESD"},
        {H(6), 1, u"OSK", u"OSD"},
        {H(6), 1, u"NSK", u"NSD"},
        {H(7), 1, u"TSK", u"TSD"},
        {H(8), 1, u"ISK", u"ISD"},
        {H(9), 1, u"YSK", u"YSD"},
        {H(10), 1, u"VSK", u"VSD"},
        {H(11), 1, u"GSK", u"GSD"},
        {H(12), 1, u"PSK", u"PSD"},
        {H(13), 1, u"ASK", u"ASD"}}},
      {{u"es-es"}, {{H(0), 1, u"WET", u"WET DST"}, {H(1), 1, u"CET", u"CEDT"}}},
      {{u"uk"}, {{H(2), 1, u"EET", u"EEDT"}, {H(3), 1, u"MSK", u"MSD"}}},
      {{u"ar-dz"}, {{H(1), 0, u"CET", u"CET"}}},
      {{u"ar-ma"}, {{H(1), 0, u"WET", u"WET"}}},
      {{u"en-za"},
       {{H(-1), 1, u"AAT", u"AAST"},
        {H(0), 1, u"WAT", u"WAST"},
        {H(1), 1, u"CAT", u"CAST"},
        {H(2), 1, u"SAT", u"SAST"},
        {H(4), 1, u"EAT", u"EAST"}}},
      {{u"ar-bh", u"ar-iq", u"ar-kw", u"ar-qa", u"ar-sa", u"ar-ye"}, {{H(3), 0, u"AST", u"AST"}}},
      {{u"zh-cn"}, {{H(8), 0, u"CST", u"CDT"}}},
      {{u"zh-hk"}, {{H(8), 0, u"HKST", u"HKST"}}},
      {{u"zh-tw"}, {{H(8), 0, u"TST", u"TST"}}},
      {{u"in"}, {{H(7), 0, u"JVT", u"JVT"}, {H(8), 0, u"BNT", u"BNT"}, {H(9), 0, u"MLT", u"MLT"}}},
      {{u"he-il"}, {{H(2), 0, u"IST", u"IDT"}}},
      {{u"ja"}, {{H(9), 0, u"JST", u"JST"}}},
      {{u"ko"}, {{H(9), 0, u"KST", u"KST"}}},
      {{u"ar-om", u"ar-ae"}, {{H(4), 0, u"GST", u"GST"}}},
      {{u"th"}, {{H(7), 0, u"THA", u"THA"}}},
      {{u"en-au"},
       {{H(8), 1, u"WST", u"WST"},
        {H(8), 0, u"WST", u"WST"},
        {H(9, 30), 1, u"CST", u"CST"},
        {H(9, 30), 0, u"CST", u"CST"},
        {H(10), 1, u"EST", u"EST"},
        {H(10), 0, u"EST", u"EST"},
        {H(10, 30), 1, u"LHST", u"LHST"}}},
      {{u"en-nz"}, {{H(12), 1, u"NZST", u"NZDT"}}},
      // A second group of a tag listed above: never reached.
      {{u"es-do"}, {{H(-6), 1, u"CST", u"CDT"}}},
  };
  return groups;
}

// The machine's zone: standard offset in minutes east, whether it has daylight rules, and
// whether daylight saving time is in effect now.
struct LocalZone {
  int32_t standardMinutesEast;
  bool daylightRule;
  bool daylightNow;
};

LocalZone MachineZone() {
  tzset();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {int32_t(-timezone / 60), daylight != 0, tm.tm_isdst > 0};
}

// "+hh:mm" / "+hhmm" of an offset in milliseconds.
kroString OffsetText(int32_t offset, bool colon) {
  const int64_t magnitude = offset < 0 ? -int64_t(offset) : offset;
  kroString out(1, offset < 0 ? u'-' : u'+');
  out += detail::Padded(magnitude / kHour, 2);
  if (colon) out += u':';
  out += detail::Padded(magnitude % kHour / 60000, 2);
  return out;
}

}  // namespace

int32_t kroMakeTimeValue(int32_t hour, int32_t minute, int32_t second, int32_t millisecond,
                         int32_t correction) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return 0;
  return hour * 3600000 + minute * 60000 + second * 1000 + millisecond + correction + 1;
}

const kroTimeZoneRow* kroFindZoneRow(std::u16string_view locale, int32_t offsetMinutes, bool daylightRule) {
  kroLocaleName name;
  if (!name.SetFromTag(locale)) return nullptr;
  for (const ZoneGroup& group : ZoneGroups()) {
    for (std::u16string_view tag : group.tags) {
      if (tag != name.Tag()) continue;
      for (const kroTimeZoneRow& row : group.rows)
        if (row.offsetMinutes == offsetMinutes && row.daylightRule == daylightRule) return &row;
      return nullptr;
    }
  }
  return nullptr;
}

kroTimePicture::kroTimePicture(int32_t value, std::u16string_view locale) : locale_(locale) {
  value_ = value % int32_t(kDay);
  // A whole number of days is the day's last millisecond, not "no time".
  if (value_ == 0 && value != 0) value_ = int32_t(kDay);
  valid_ = value_ != 0;
  LoadDesignators(locale);
}

kroTimePicture::kroTimePicture(std::u16string_view canonicalText) {
  size_t t = canonicalText.find(u'T');
  kroString text(t == canonicalText.npos ? canonicalText : canonicalText.substr(t + 1));
  text.TrimLeft();
  text.TrimRight();
  LoadDesignators(u"C");
  valid_ = ParseCanonical(text);
  if (!valid_) value_ = 0;
  locale_ = kroString(u"en-us");
}

void kroTimePicture::LoadDesignators(std::u16string_view locale) {
  const uint32_t lcid = kroLcidOfTag(locale);
  am_ = kroLocaleInfo(lcid, LOCALE_S1159, 16);
  pm_ = kroLocaleInfo(lcid, LOCALE_S2359, 16);
  if (am_.empty()) am_ = kroString(u"AM");
  if (pm_.empty()) pm_ = kroString(u"PM");
}

bool kroTimePicture::ParseCanonical(std::u16string_view text) {
  hour_ = minute_ = second_ = millisecond_ = correction_ = -1;
  zoneSeen_ = false;
  const bool extended = text.find(u':') != text.npos;
  size_t pos = 0;
  if (text.size() < 2 || !detail::ReadDigits(text, pos, 2, 2, hour_)) return false;
  minute_ = second_ = millisecond_ = 0;
  auto atEnd = [&] { return pos >= text.size(); };
  if (!atEnd()) {
    if (extended && text[pos++] != u':') return false;
    if (!detail::ReadDigits(text, pos, 2, 2, minute_)) return false;
    if (!atEnd()) {
      if (extended && text[pos++] != u':') return false;
      if (!detail::ReadDigits(text, pos, 2, 2, second_)) return false;
      if (!atEnd() && text[pos] == u'.') {
        ++pos;
        if (!detail::ReadDigits(text, pos, 3, 3, millisecond_)) return false;
      }
      if (!atEnd()) {
        // The zone: "Z", or a sign with hours and optional minutes; it ends the text.
        const char16_t c = text[pos++];
        if (c == u'Z' || c == u'z') {
          correction_ = 0;
        } else if (c == u'+' || c == u'-') {
          int32_t hours = 0, minutes = 0;
          if (!detail::ReadDigits(text, pos, 2, 2, hours)) return false;
          if (!atEnd()) {
            if (extended && text[pos++] != u':') return false;
            if (!detail::ReadDigits(text, pos, 2, 2, minutes)) return false;
          }
          if (hours > 12 || minutes > 59) return false;
          correction_ = (hours * 60 + minutes) * 60000 * (c == u'-' ? 1 : -1);
        } else {
          return false;
        }
        zoneSeen_ = true;
        if (!atEnd()) return false;
      }
    }
  }
  if (!zoneSeen_) {
    const LocalZone zone = MachineZone();
    correction_ = -zone.standardMinutesEast * 60000 - (zone.daylightNow ? int32_t(kHour) : 0);
  }
  value_ = kroMakeTimeValue(hour_, minute_, second_, millisecond_, correction_);
  if (hour_ > 23 || minute_ > 59 || second_ > 59) return false;
  // The instant just before midnight UTC of the previous day is a time like any other.
  if (value_ <= 0) value_ += int32_t(kDay);
  displayOffset_ = 0;
  daylight_ = false;
  return true;
}

void kroTimePicture::UseLocalZone() {
  const LocalZone zone = MachineZone();
  displayOffset_ = zone.standardMinutesEast * 60000 + (zone.daylightNow ? int32_t(kHour) : 0);
  daylight_ = zone.daylightNow;
}

int64_t kroTimePicture::Shown() const {
  int64_t t = (int64_t(value_) + displayOffset_ - 1) % kDay;
  return t < 0 ? t + kDay : t;
}

int32_t kroTimePicture::Hour() const { return valid_ ? int32_t(Shown() / kHour) : -1; }
int32_t kroTimePicture::Minute() const { return valid_ ? int32_t(Shown() % kHour / 60000) : -1; }
int32_t kroTimePicture::Second() const { return valid_ ? int32_t(Shown() % 60000 / 1000) : -1; }
int32_t kroTimePicture::Millisecond() const { return valid_ ? int32_t(Shown() % 1000) : -1; }

kroString kroTimePicture::ZoneName() const {
  if (displayOffset_ == 0) return kroString(u"GMT");
  const LocalZone zone = MachineZone();
  if (const kroTimeZoneRow* row = kroFindZoneRow(locale_, zone.standardMinutesEast, zone.daylightRule))
    return kroString(daylight_ ? row->daylightName : row->standardName);
  return kroString(u"GMT") + OffsetText(displayOffset_, true);
}

kroString kroTimePicture::Format(std::u16string_view picture) const {
  if (!valid_) return {};
  const int64_t t = Shown();
  const int64_t hour = t / kHour, minute = t % kHour / 60000, second = t % 60000 / 1000, ms = t % 1000;
  return detail::WritePicture(picture, [&](char16_t letter, int width) -> kroString {
    const bool number = width == 1 || width == 2;
    switch (letter) {
      case u'H':
        return number ? detail::Padded(hour, width) : kroString();
      case u'K':
        return number ? detail::Padded(hour + 1, width) : kroString();
      case u'h':
        return number ? detail::Padded(hour % 12 == 0 ? 12 : hour % 12, width) : kroString();
      case u'k':
        return number ? detail::Padded(hour % 12, width) : kroString();
      case u'M':
        return number ? detail::Padded(minute, width) : kroString();
      case u'S':
        return number ? detail::Padded(second, width) : kroString();
      case u'F':
        return width == 3 ? detail::Padded(ms, 3) : kroString();
      case u'A':
        return width == 1 ? (hour < 12 ? am_ : pm_) : kroString();
      case u'Z':
        return width == 1 ? ZoneName() : kroString();
      case u'z':
        if (!number) return {};
        return displayOffset_ == 0 ? kroString(u"Z") : OffsetText(displayOffset_, width == 2);
    }
    return kroString(1, letter);  // not a time symbol: written once
  });
}

}  // namespace qebo::pvcalendar
