#include <algorithm>
#include <array>
#include <iterator>

#include <pvcalendar/kroLocale.h>
#include <winapi/winnls.h>

namespace qebo::pvcalendar {

namespace {

struct Row {
  std::u16string_view tag;
  uint32_t lcid;
};

// Sorted by tag (rows after the first), for the binary search.
constexpr Row kRows[] = {
    {u"", 0x0400},      {u"af", 0x0436},    {u"ar", 0x0401},    {u"ar-ae", 0x3801}, {u"ar-bh", 0x3C01},
    {u"ar-dz", 0x1401}, {u"ar-eg", 0x0C01}, {u"ar-iq", 0x0801}, {u"ar-jo", 0x2C01}, {u"ar-kw", 0x3401},
    {u"ar-lb", 0x3001}, {u"ar-ly", 0x1001}, {u"ar-ma", 0x1801}, {u"ar-om", 0x2001}, {u"ar-qa", 0x4001},
    {u"ar-sa", 0x0401}, {u"ar-sy", 0x2801}, {u"ar-tn", 0x1C01}, {u"ar-ye", 0x2401}, {u"be", 0x0423},
    {u"be-by", 0x0423}, {u"bg", 0x0402},    {u"ca", 0x0403},    {u"cs", 0x0405},    {u"cs-cz", 0x0405},
    {u"da", 0x0406},    {u"da-dk", 0x0406}, {u"de", 0x0407},    {u"de-at", 0x0C07}, {u"de-ch", 0x0807},
    {u"de-de", 0x0407}, {u"de-li", 0x1407}, {u"de-lu", 0x1007}, {u"el", 0x0408},    {u"el-gr", 0x0408},
    {u"en", 0x0409},    {u"en-au", 0x0C09}, {u"en-bz", 0x2809}, {u"en-ca", 0x1009}, {u"en-cb", 0x2409},
    {u"en-ei", 0x1809}, {u"en-gb", 0x0809}, {u"en-ie", 0x1809}, {u"en-jm", 0x2009}, {u"en-nz", 0x1409},
    {u"en-tt", 0x2C09}, {u"en-uk", 0x0809}, {u"en-us", 0x0409}, {u"en-za", 0x1C09}, {u"es", 0x040A},
    {u"es-ar", 0x2C0A}, {u"es-bo", 0x400A}, {u"es-cl", 0x340A}, {u"es-co", 0x240A}, {u"es-cr", 0x140A},
    {u"es-cu", 0x5C0A}, {u"es-do", 0x1C0A}, {u"es-ec", 0x300A}, {u"es-es", 0x0C0A}, {u"es-gt", 0x100A},
    {u"es-hn", 0x480A}, {u"es-mx", 0x080A}, {u"es-ni", 0x4C0A}, {u"es-pa", 0x180A}, {u"es-pe", 0x280A},
    {u"es-pr", 0x500A}, {u"es-py", 0x3C0A}, {u"es-sv", 0x440A}, {u"es-uy", 0x380A}, {u"es-ve", 0x200A},
    {u"et", 0x0425},    {u"eu", 0x042D},    {u"fa", 0x0429},    {u"fi", 0x040B},    {u"fi-fi", 0x040B},
    {u"fo", 0x0438},    {u"fr", 0x040C},    {u"fr-be", 0x080C}, {u"fr-ca", 0x0C0C}, {u"fr-ch", 0x100C},
    {u"fr-fr", 0x040C}, {u"fr-lu", 0x140C}, {u"gd", 0x043C},    {u"he", 0x040D},    {u"he-il", 0x040D},
    {u"hi", 0x0439},    {u"hr", 0x041A},    {u"hu", 0x040E},    {u"hu-hu", 0x040E}, {u"id", 0x0421},
    {u"in", 0x0421},    {u"is", 0x040F},    {u"it", 0x0410},    {u"it-ch", 0x0810}, {u"it-it", 0x0410},
    {u"ja", 0x0411},    {u"ja-jp", 0x0411}, {u"ko", 0x0412},    {u"ko-kr", 0x0412}, {u"lt", 0x0427},
    {u"lv", 0x0426},    {u"mk", 0x042F},    {u"ms", 0x043E},    {u"mt", 0x043A},    {u"nl", 0x0413},
    {u"nl-be", 0x0813}, {u"nl-nl", 0x0413}, {u"no", 0x0414},    {u"pl", 0x0415},    {u"pl-pl", 0x0415},
    {u"pt", 0x0816},    {u"pt-br", 0x0416}, {u"pt-pt", 0x0816}, {u"rm", 0x0417},    {u"ro", 0x0418},
    {u"ro-mo", 0x0818}, {u"ru", 0x0419},    {u"ru-mo", 0x0819}, {u"ru-ru", 0x0419}, {u"sb", 0x042E},
    {u"si", 0x0424},    {u"sk", 0x041B},    {u"sl", 0x0424},    {u"sq", 0x041C},    {u"sr", 0x081A},
    {u"sv", 0x041D},    {u"sv-fi", 0x081D}, {u"sv-se", 0x041D}, {u"sw", 0x0441},    {u"th", 0x041E},
    {u"tn", 0x0432},    {u"tr", 0x041F},    {u"ts", 0x0431},    {u"uk", 0x0422},    {u"ur", 0x0420},
    {u"vi", 0x042A},    {u"xh", 0x0434},    {u"yi", 0x043D},    {u"zh", 0x0804},    {u"zh-cn", 0x0804},
    {u"zh-hk", 0x0C04}, {u"zh-sg", 0x1004}, {u"zh-tw", 0x0404}, {u"zu", 0x0435},
};

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : (c == u'_' ? u'-' : c); }

int CompareTag(std::u16string_view a, std::u16string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// French names, for a system that has none for French locales.
constexpr std::u16string_view kFrenchMonths[] = {u"janvier",   u"février", u"mars",     u"avril",
                                                 u"mai",       u"juin",    u"juillet",  u"août",
                                                 u"septembre", u"octobre", u"novembre", u"décembre"};
constexpr std::u16string_view kFrenchShortMonths[] = {u"janv.", u"févr.", u"mars",  u"avr.",
                                                      u"mai",   u"juin",  u"juil.", u"août",
                                                      u"sept.", u"oct.",  u"nov.",  u"déc."};
// Monday first, as the system numbers them.
constexpr std::u16string_view kFrenchDays[] = {u"lundi",    u"mardi",  u"mercredi", u"jeudi",
                                               u"vendredi", u"samedi", u"dimanche"};
constexpr std::u16string_view kFrenchShortDays[] = {u"lun.", u"mar.", u"mer.", u"jeu.",
                                                    u"ven.", u"sam.", u"dim."};

kroString FrenchInfo(uint32_t type) {
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
    return kFrenchMonths[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
    return kFrenchShortMonths[type - LOCALE_SABBREVMONTHNAME1];
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) return kFrenchDays[type - LOCALE_SDAYNAME1];
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
    return kFrenchShortDays[type - LOCALE_SABBREVDAYNAME1];
  return {};
}

// The system's text, cut to maxChars characters.
kroString SystemInfo(uint32_t lcid, uint32_t type, size_t maxChars) {
  WCHAR buffer[260] = {};
  int n = GetLocaleInfoW(lcid, type, buffer, int(std::size(buffer)));
  if (n <= 0) return {};
  return kroString(std::u16string_view(buffer, std::min(size_t(n - 1), maxChars)));
}

}  // namespace

bool kroLocaleName::SetFromTag(std::u16string_view tag) {
  size_t dot = tag.find(u'.');
  if (dot != tag.npos) tag = tag.substr(0, dot);
  row_ = 0;
  if (tag.empty()) return false;
  auto first = std::begin(kRows) + 1;
  auto it = std::lower_bound(first, std::end(kRows), tag, [](const Row& row, std::u16string_view t) {
    return CompareTag(row.tag, t) < 0;
  });
  if (it == std::end(kRows) || CompareTag(it->tag, tag) != 0) return false;
  row_ = size_t(it - std::begin(kRows));
  return true;
}

uint32_t kroLocaleName::Lcid() const { return kRows[row_].lcid; }
std::u16string_view kroLocaleName::Tag() const { return kRows[row_].tag; }
std::u16string_view kroLocaleName::Name() const { return row_ == 0 ? u"C" : kRows[row_].tag; }

kroString kroThreadLocaleTag() {
  const uint32_t lcid = GetThreadLocale();
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i].lcid == lcid) return kroString(kRows[i].tag);
  return {};
}

uint32_t kroLcidOfTag(std::u16string_view tag) {
  if (tag.empty()) return GetThreadLocale();
  return kroLocaleName(tag).Lcid();
}

kroString kroLocaleInfo(uint32_t lcid, uint32_t type, size_t maxChars) {
  kroString text = SystemInfo(lcid, type, maxChars);
  if (!text.empty()) return text;
  if ((lcid & 0x3FF) == 0x0C) text = FrenchInfo(type);
  if (text.empty()) return SystemInfo(0x0409, type, maxChars);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

}  // namespace qebo::pvcalendar
