// The locale's date pictures: the system date formats of a locale, the shortest and a preferred
// one of each kind, translated into the engine's picture language.
#include <pvcalendar/kroDate.h>
#include <pvcalendar/kroLocale.h>
#include <winapi/winnls.h>

#include "PictureGrammar.h"

namespace qebo::pvcalendar {

namespace {

constexpr std::u16string_view kDefaultPicture = u"MMM D, YYYY";

struct LocaleFormats {
  uint32_t language;  // primary language of the locale identifier; 0x0409 etc. for a full one
  std::vector<std::u16string> shortFormats, longFormats;
};

// The date formats the system would enumerate, for the locales the client meets. The first of
// each list is the locale's default.
const std::vector<LocaleFormats>& FormatTable() {
  static const std::vector<LocaleFormats> table = {
      {0x0411,
       {u"yyyy/MM/dd", u"yy/MM/dd", u"yy/M/d", u"yyyy/M/d", u"yyyy-MM-dd"},
       {u"yyyy'年'M'月'd'日'", u"yyyy'年'MM'月'dd'日'", u"yyyy'年'M'月'd'日 'dddd"}},
      {0x0409,
       {u"M/d/yyyy", u"M/d/yy", u"MM/dd/yy", u"MM/dd/yyyy", u"yy/MM/dd", u"yyyy-MM-dd", u"dd-MMM-yy"},
       {u"dddd, MMMM dd, yyyy", u"MMMM dd, yyyy", u"dddd, dd MMMM, yyyy", u"dd MMMM, yyyy"}},
      {0x0809,
       {u"dd/MM/yyyy", u"dd/MM/yy", u"d/M/yy", u"d.M.yy", u"yyyy-MM-dd"},
       {u"dd MMMM yyyy", u"d MMMM yyyy", u"dddd, d MMMM yyyy"}},
      {0x040C,
       {u"dd/MM/yyyy", u"dd/MM/yy", u"dd.MM.yy", u"dd-MM-yy", u"yyyy-MM-dd"},
       {u"dddd d MMMM yyyy", u"d MMM yy", u"d MMMM yyyy"}},
      {0x0407, {u"dd.MM.yyyy", u"dd.MM.yy", u"yyyy-MM-dd"}, {u"dddd, d. MMMM yyyy", u"d. MMMM yyyy"}},
      {0x0412, {u"yyyy-MM-dd", u"yy-MM-dd"}, {u"yyyy'년' M'월' d'일' dddd", u"yyyy'년' M'월' d'일'"}},
  };
  return table;
}

const LocaleFormats* FormatsOf(uint32_t lcid) {
  if (lcid == 0x0400 || lcid == 0x0800) lcid = GetUserDefaultLCID();
  const LocaleFormats* sameLanguage = nullptr;
  for (const LocaleFormats& row : FormatTable()) {
    if (row.language == (lcid & 0xFFFF)) return &row;
    if (!sameLanguage && (row.language & 0x3FF) == (lcid & 0x3FF)) sameLanguage = &row;
  }
  return sameLanguage;
}

// Keeps the shortest and the preferred format of one enumeration.
void Gather(const std::vector<std::u16string>& formats, std::u16string_view marker, kroString& shortest,
            kroString& preferred) {
  shortest.clear();
  preferred.clear();
  size_t n = 0;
  for (const std::u16string& f : formats) {
    ++n;
    if (n == 1) {
      shortest = kroString(f);
    } else if (n == 2) {
      if (f.size() < shortest.size()) {
        preferred = shortest;
        shortest = kroString(f);
      } else {
        preferred = kroString(f);
      }
    } else {
      if (f.size() < shortest.size()) shortest = kroString(f);
      const bool marked = f.find(marker) != f.npos;
      const bool preferredMarked = preferred.find(marker) != preferred.npos;
      if (marked ? (!preferredMarked || f.size() > preferred.size())
                 : (f.size() > preferred.size() && !preferredMarked))
        preferred = kroString(f);
    }
  }
}

kroString ConvertRun(char16_t letter, int width) {
  auto pick = [width](std::initializer_list<std::pair<int, std::u16string_view>> rows) -> kroString {
    for (const auto& [w, text] : rows)
      if (w == width) return kroString(text);
    return {};
  };
  switch (letter) {
    case u'd':
      return pick({{1, u"D"}, {2, u"DD"}, {3, u"EEE"}, {4, u"EEEE"}});
    case u'M':
      return pick({{1, u"M"}, {2, u"MM"}, {3, u"MMM"}, {4, u"MMMM"}});
    case u'y':
      return pick({{1, u" "}, {2, u"YY"}, {4, u"YYYY"}});
    case u'g':
      return pick({{2, u" "}});
    case u'H':
      return pick({{1, u"H"}, {2, u"HH"}});
    case u'h':
      return pick({{1, u"h"}, {2, u"hh"}});
    case u'm':
      return pick({{1, u"M"}, {2, u"MM"}});
    case u's':
      return pick({{1, u"S"}, {2, u"SS"}});
    case u't':
      return pick({{1, u" "}, {2, u"A"}});
  }
  return kroString(1, letter);
}

}  // namespace

kroString kroConvertSystemDatePicture(std::u16string_view picture) {
  kroString out;
  char16_t letter = 0;
  int width = 0;
  auto flush = [&] {
    if (width > 0) out += ConvertRun(letter, width);
    width = 0;
  };
  size_t i = 0;
  while (i < picture.size()) {
    char16_t c = picture[i];
    if (c == u'\'') {
      flush();
      out += c;
      ++i;
      while (i < picture.size()) {
        char16_t q = picture[i++];
        out += q;
        if (q == u'\'') {
          if (i < picture.size() && picture[i] == u'\'') {
            out += picture[i++];
            continue;
          }
          break;
        }
      }
      // The character after a closing quote starts a new run.
      if (i < picture.size() && detail::IsAsciiLetter(picture[i])) {
        letter = picture[i++];
        width = 1;
      }
      continue;
    }
    if (detail::IsAsciiLetter(c)) {
      if (width > 0 && c == letter) {
        ++width;
      } else {
        flush();
        letter = c;
        width = 1;
      }
    } else {
      flush();
      out += c;
    }
    ++i;
  }
  flush();
  return out;
}

kroString kroLocaleDatePictureFrom(int32_t kind, std::u16string_view locale,
                                   const std::vector<std::u16string>& shortFormats,
                                   const std::vector<std::u16string>& longFormats) {
  if (kind < 0 || kind > 4) kind = 0;
  if (kind == 0) {
    kroLocaleName name(locale);
    if (name == kroLocaleName(u"en") || name == kroLocaleName(u"en-us")) return kroString(kDefaultPicture);
    kind = 2;
  }
  kroString slots[5];
  Gather(shortFormats, u"MMM", slots[1], slots[2]);
  Gather(longFormats, u"dddd", slots[3], slots[4]);
  for (int k = kind; k >= 1; --k)
    if (!slots[k].empty()) return kroConvertSystemDatePicture(slots[k]);
  return kroString(kDefaultPicture);
}

kroString kroLocaleDatePicture(int32_t kind, std::u16string_view locale) {
  const LocaleFormats* formats = FormatsOf(kroLocaleName(locale).Lcid());
  static const std::vector<std::u16string> kNone;
  return kroLocaleDatePictureFrom(kind, locale, formats ? formats->shortFormats : kNone,
                                  formats ? formats->longFormats : kNone);
}

}  // namespace qebo::pvcalendar
