// Locale identity and locale information for the locales the system meets: Japanese (the
// user's and the system's), US English and the invariant locale.
#include <cstring>
#include <string>

#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/winnls.h>

namespace {

constexpr LCID kJapanese = 0x0411;
constexpr LCID kEnglishUs = 0x0409;
constexpr LCID kInvariant = 0x007F;

struct Entry {
  LCTYPE type;
  const char16_t* value;
};

constexpr Entry kJapaneseInfo[] = {
    {LOCALE_ILANGUAGE, u"0411"},
    {LOCALE_SLANGUAGE, u"日本語 (日本)"},
    {LOCALE_SENGLANGUAGE, u"Japanese"},
    {LOCALE_SABBREVLANGNAME, u"JPN"},
    {LOCALE_SNATIVELANGNAME, u"日本語"},
    {LOCALE_ICOUNTRY, u"81"},
    {LOCALE_SCOUNTRY, u"日本"},
    {LOCALE_SENGCOUNTRY, u"Japan"},
    {LOCALE_SABBREVCTRYNAME, u"JPN"},
    {LOCALE_SNATIVECTRYNAME, u"日本"},
    {LOCALE_IDEFAULTLANGUAGE, u"0411"},
    {LOCALE_IDEFAULTCOUNTRY, u"81"},
    {LOCALE_IDEFAULTCODEPAGE, u"932"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"932"},
    {LOCALE_IDEFAULTMACCODEPAGE, u"10001"},
    {LOCALE_SLIST, u","},
    {LOCALE_IMEASURE, u"0"},
    {LOCALE_SDECIMAL, u"."},
    {LOCALE_STHOUSAND, u","},
    {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"},
    {LOCALE_ILZERO, u"1"},
    {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"\u00A5"},
    {LOCALE_SINTLSYMBOL, u"JPY"},
    {LOCALE_SMONDECIMALSEP, u"."},
    {LOCALE_SMONTHOUSANDSEP, u","},
    {LOCALE_SMONGROUPING, u"3;0"},
    {LOCALE_ICURRDIGITS, u"0"},
    {LOCALE_IINTLCURRDIGITS, u"2"},
    {LOCALE_ICURRENCY, u"0"},
    {LOCALE_INEGCURR, u"1"},
    {LOCALE_SDATE, u"/"},
    {LOCALE_STIME, u":"},
    {LOCALE_SSHORTDATE, u"yyyy/MM/dd"},
    {LOCALE_SLONGDATE, u"yyyy'年'M'月'd'日'"},
    {LOCALE_SYEARMONTH, u"yyyy'年'M'月'"},
    {LOCALE_STIMEFORMAT, u"H:mm:ss"},
    {LOCALE_IDATE, u"2"},
    {LOCALE_ILDATE, u"2"},
    {LOCALE_ITIME, u"1"},
    {LOCALE_ITIMEMARKPOSN, u"1"},
    {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"0"},
    {LOCALE_IDAYLZERO, u"1"},
    {LOCALE_IMONLZERO, u"1"},
    {LOCALE_S1159, u"午前"},
    {LOCALE_S2359, u"午後"},
    {LOCALE_SDAYNAME1, u"月曜日"},
    {LOCALE_SDAYNAME2, u"火曜日"},
    {LOCALE_SDAYNAME3, u"水曜日"},
    {LOCALE_SDAYNAME4, u"木曜日"},
    {LOCALE_SDAYNAME5, u"金曜日"},
    {LOCALE_SDAYNAME6, u"土曜日"},
    {LOCALE_SDAYNAME7, u"日曜日"},
    {LOCALE_SABBREVDAYNAME1, u"月"},
    {LOCALE_SABBREVDAYNAME2, u"火"},
    {LOCALE_SABBREVDAYNAME3, u"水"},
    {LOCALE_SABBREVDAYNAME4, u"木"},
    {LOCALE_SABBREVDAYNAME5, u"金"},
    {LOCALE_SABBREVDAYNAME6, u"土"},
    {LOCALE_SABBREVDAYNAME7, u"日"},
    {LOCALE_SMONTHNAME1, u"1月"},
    {LOCALE_SMONTHNAME2, u"2月"},
    {LOCALE_SMONTHNAME3, u"3月"},
    {LOCALE_SMONTHNAME4, u"4月"},
    {LOCALE_SMONTHNAME5, u"5月"},
    {LOCALE_SMONTHNAME6, u"6月"},
    {LOCALE_SMONTHNAME7, u"7月"},
    {LOCALE_SMONTHNAME8, u"8月"},
    {LOCALE_SMONTHNAME9, u"9月"},
    {LOCALE_SMONTHNAME10, u"10月"},
    {LOCALE_SMONTHNAME11, u"11月"},
    {LOCALE_SMONTHNAME12, u"12月"},
    {LOCALE_SABBREVMONTHNAME1, u"1"},
    {LOCALE_SABBREVMONTHNAME2, u"2"},
    {LOCALE_SABBREVMONTHNAME3, u"3"},
    {LOCALE_SABBREVMONTHNAME4, u"4"},
    {LOCALE_SABBREVMONTHNAME5, u"5"},
    {LOCALE_SABBREVMONTHNAME6, u"6"},
    {LOCALE_SABBREVMONTHNAME7, u"7"},
    {LOCALE_SABBREVMONTHNAME8, u"8"},
    {LOCALE_SABBREVMONTHNAME9, u"9"},
    {LOCALE_SABBREVMONTHNAME10, u"10"},
    {LOCALE_SABBREVMONTHNAME11, u"11"},
    {LOCALE_SABBREVMONTHNAME12, u"12"},
    {LOCALE_SPOSITIVESIGN, u""},
    {LOCALE_SNEGATIVESIGN, u"-"},
    {LOCALE_IFIRSTDAYOFWEEK, u"6"},
    {LOCALE_SISO639LANGNAME, u"ja"},
    {LOCALE_SISO3166CTRYNAME, u"JP"},
    {LOCALE_SNAME, u"ja-JP"},
};

constexpr Entry kEnglishInfo[] = {
    {LOCALE_ILANGUAGE, u"0409"},
    {LOCALE_SLANGUAGE, u"英語 (米国)"},
    {LOCALE_SENGLANGUAGE, u"English"},
    {LOCALE_SABBREVLANGNAME, u"ENU"},
    {LOCALE_SNATIVELANGNAME, u"English"},
    {LOCALE_ICOUNTRY, u"1"},
    {LOCALE_SCOUNTRY, u"米国"},
    {LOCALE_SENGCOUNTRY, u"United States"},
    {LOCALE_SABBREVCTRYNAME, u"USA"},
    {LOCALE_SNATIVECTRYNAME, u"United States"},
    {LOCALE_IDEFAULTLANGUAGE, u"0409"},
    {LOCALE_IDEFAULTCOUNTRY, u"1"},
    {LOCALE_IDEFAULTCODEPAGE, u"437"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
    {LOCALE_IDEFAULTMACCODEPAGE, u"10000"},
    {LOCALE_SLIST, u","},
    {LOCALE_IMEASURE, u"1"},
    {LOCALE_SDECIMAL, u"."},
    {LOCALE_STHOUSAND, u","},
    {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"},
    {LOCALE_ILZERO, u"1"},
    {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"$"},
    {LOCALE_SINTLSYMBOL, u"USD"},
    {LOCALE_SMONDECIMALSEP, u"."},
    {LOCALE_SMONTHOUSANDSEP, u","},
    {LOCALE_SMONGROUPING, u"3;0"},
    {LOCALE_ICURRDIGITS, u"2"},
    {LOCALE_IINTLCURRDIGITS, u"2"},
    {LOCALE_ICURRENCY, u"0"},
    {LOCALE_INEGCURR, u"0"},
    {LOCALE_SDATE, u"/"},
    {LOCALE_STIME, u":"},
    {LOCALE_SSHORTDATE, u"M/d/yyyy"},
    {LOCALE_SLONGDATE, u"dddd, MMMM d, yyyy"},
    {LOCALE_SYEARMONTH, u"MMMM yyyy"},
    {LOCALE_STIMEFORMAT, u"h:mm:ss tt"},
    {LOCALE_IDATE, u"0"},
    {LOCALE_ILDATE, u"0"},
    {LOCALE_ITIME, u"0"},
    {LOCALE_ITIMEMARKPOSN, u"0"},
    {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"0"},
    {LOCALE_IDAYLZERO, u"0"},
    {LOCALE_IMONLZERO, u"0"},
    {LOCALE_S1159, u"AM"},
    {LOCALE_S2359, u"PM"},
    {LOCALE_SDAYNAME1, u"Monday"},
    {LOCALE_SDAYNAME2, u"Tuesday"},
    {LOCALE_SDAYNAME3, u"Wednesday"},
    {LOCALE_SDAYNAME4, u"Thursday"},
    {LOCALE_SDAYNAME5, u"Friday"},
    {LOCALE_SDAYNAME6, u"Saturday"},
    {LOCALE_SDAYNAME7, u"Sunday"},
    {LOCALE_SABBREVDAYNAME1, u"Mon"},
    {LOCALE_SABBREVDAYNAME2, u"Tue"},
    {LOCALE_SABBREVDAYNAME3, u"Wed"},
    {LOCALE_SABBREVDAYNAME4, u"Thu"},
    {LOCALE_SABBREVDAYNAME5, u"Fri"},
    {LOCALE_SABBREVDAYNAME6, u"Sat"},
    {LOCALE_SABBREVDAYNAME7, u"Sun"},
    {LOCALE_SMONTHNAME1, u"January"},
    {LOCALE_SMONTHNAME2, u"February"},
    {LOCALE_SMONTHNAME3, u"March"},
    {LOCALE_SMONTHNAME4, u"April"},
    {LOCALE_SMONTHNAME5, u"May"},
    {LOCALE_SMONTHNAME6, u"June"},
    {LOCALE_SMONTHNAME7, u"July"},
    {LOCALE_SMONTHNAME8, u"August"},
    {LOCALE_SMONTHNAME9, u"September"},
    {LOCALE_SMONTHNAME10, u"October"},
    {LOCALE_SMONTHNAME11, u"November"},
    {LOCALE_SMONTHNAME12, u"December"},
    {LOCALE_SABBREVMONTHNAME1, u"Jan"},
    {LOCALE_SABBREVMONTHNAME2, u"Feb"},
    {LOCALE_SABBREVMONTHNAME3, u"Mar"},
    {LOCALE_SABBREVMONTHNAME4, u"Apr"},
    {LOCALE_SABBREVMONTHNAME5, u"May"},
    {LOCALE_SABBREVMONTHNAME6, u"Jun"},
    {LOCALE_SABBREVMONTHNAME7, u"Jul"},
    {LOCALE_SABBREVMONTHNAME8, u"Aug"},
    {LOCALE_SABBREVMONTHNAME9, u"Sep"},
    {LOCALE_SABBREVMONTHNAME10, u"Oct"},
    {LOCALE_SABBREVMONTHNAME11, u"Nov"},
    {LOCALE_SABBREVMONTHNAME12, u"Dec"},
    {LOCALE_SPOSITIVESIGN, u""},
    {LOCALE_SNEGATIVESIGN, u"-"},
    {LOCALE_IFIRSTDAYOFWEEK, u"6"},
    {LOCALE_SISO639LANGNAME, u"en"},
    {LOCALE_SISO3166CTRYNAME, u"US"},
    {LOCALE_SNAME, u"en-US"},
};

// The invariant locale differs from US English in these entries only.
constexpr Entry kInvariantInfo[] = {
    {LOCALE_ILANGUAGE, u"007f"},
    {LOCALE_SLANGUAGE, u"Invariant Language (Invariant Country)"},
    {LOCALE_SENGLANGUAGE, u"Invariant Language"},
    {LOCALE_SABBREVLANGNAME, u"IVL"},
    {LOCALE_SNATIVELANGNAME, u"Invariant Language"},
    {LOCALE_SCOUNTRY, u"Invariant Country"},
    {LOCALE_SENGCOUNTRY, u"Invariant Country"},
    {LOCALE_SABBREVCTRYNAME, u"IVC"},
    {LOCALE_SNATIVECTRYNAME, u"Invariant Country"},
    {LOCALE_IDEFAULTLANGUAGE, u"0409"},
    {LOCALE_SCURRENCY, u"\u00A4"},
    {LOCALE_SINTLSYMBOL, u"XDR"},
    {LOCALE_SSHORTDATE, u"MM/dd/yyyy"},
    {LOCALE_SLONGDATE, u"dddd, dd MMMM yyyy"},
    {LOCALE_SYEARMONTH, u"yyyy MMMM"},
    {LOCALE_STIMEFORMAT, u"HH:mm:ss"},
    {LOCALE_ITIME, u"1"},
    {LOCALE_ITLZERO, u"1"},
    {LOCALE_IDAYLZERO, u"1"},
    {LOCALE_IMONLZERO, u"1"},
    {LOCALE_SISO3166CTRYNAME, u"IV"},
    {LOCALE_SNAME, u""},
};

thread_local LCID t_threadLocale = kJapanese;

// The concrete locale an LCID stands for; 0 when we do not know it.
LCID resolve(LCID lcid) {
  switch (lcid) {
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
    case LOCALE_CUSTOM_DEFAULT:
    case LOCALE_NEUTRAL:
      return kJapanese;
    case kInvariant:
      return kInvariant;
  }
  switch (lcid & 0xFFFF) {  // the sort id in the high word does not change the information
    case kJapanese:
    case LANG_JAPANESE:
      return kJapanese;
    case kEnglishUs:
    case LANG_ENGLISH:
      return kEnglishUs;
  }
  return 0;
}

template <std::size_t N>
const char16_t* find(const Entry (&entries)[N], LCTYPE type) {
  for (const Entry& e : entries)
    if (e.type == type) return e.value;
  return nullptr;
}

const char16_t* lookup(LCID locale, LCTYPE type) {
  if (locale == kJapanese) return find(kJapaneseInfo, type);
  if (locale == kInvariant)
    if (const char16_t* v = find(kInvariantInfo, type)) return v;
  return find(kEnglishInfo, type);
}

// The value as text, or the error to report.
std::u16string infoText(LCID Locale, LCTYPE LCType, DWORD& error) {
  const LCID locale = resolve(Locale);
  if (!locale) {
    error = ERROR_INVALID_PARAMETER;
    return {};
  }
  const LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  const char16_t* value = lookup(locale, type);
  if (!value) {
    error = ERROR_INVALID_FLAGS;
    return {};
  }
  return value;
}

template <typename Char>
int deliver(const std::basic_string<Char>& text, Char* out, int size) {
  const int needed = int(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, text.c_str(), needed * sizeof(Char));
  return needed;
}

// LOCALE_RETURN_NUMBER: the value of a numeric entry as a DWORD in the buffer.
template <typename Char>
int deliverNumber(LCTYPE type, const std::u16string& text, Char* out, int size) {
  // Language ids are hexadecimal, every other number decimal.
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  const bool hex = type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTLANGUAGE;
  if (text.empty() ||
      text.find_first_not_of(hex ? u"0123456789abcdef" : u"0123456789") != std::u16string::npos) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  DWORD value = 0;
  for (char16_t c : text) value = value * (hex ? 16 : 10) + DWORD(c <= u'9' ? c - u'0' : c - u'a' + 10);
  const int needed = int(sizeof(DWORD) / sizeof(Char));
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, &value, sizeof value);
  return needed;
}

}  // namespace

LCID GetUserDefaultLCID() { return kJapanese; }
LCID GetSystemDefaultLCID() { return kJapanese; }
LANGID GetUserDefaultLangID() { return LANGID(kJapanese); }
LANGID GetSystemDefaultLangID() { return LANGID(kJapanese); }
LANGID GetUserDefaultUILanguage() { return LANGID(kJapanese); }
LANGID GetSystemDefaultUILanguage() { return LANGID(kJapanese); }
LCID GetThreadLocale() { return t_threadLocale; }

BOOL SetThreadLocale(LCID Locale) {
  const LCID locale = resolve(Locale);
  if (!locale) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_threadLocale = (Locale == LOCALE_USER_DEFAULT || Locale == LOCALE_SYSTEM_DEFAULT) ? locale : Locale;
  return TRUE;
}

BOOL IsValidLocale(LCID Locale, DWORD dwFlags) {
  if (dwFlags & ~DWORD(LCID_INSTALLED | LCID_SUPPORTED)) return FALSE;
  return (Locale & 0xFFFF) == kJapanese || (Locale & 0xFFFF) == kEnglishUs || Locale == kInvariant;
}

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = 0;
  const std::u16string text = infoText(Locale, LCType, error);
  if (error) {
    SetLastError(error);
    return 0;
  }
  if (LCType & LOCALE_RETURN_NUMBER) return deliverNumber(LCType, text, lpLCData, cchData);
  return deliver(text, lpLCData, cchData);
}

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = 0;
  const std::u16string text = infoText(Locale, LCType, error);
  if (error) {
    SetLastError(error);
    return 0;
  }
  if (LCType & LOCALE_RETURN_NUMBER) return deliverNumber(LCType, text, lpLCData, cchData);
  return deliver(qebo::wideToAcp(text), lpLCData, cchData);
}

namespace {

BOOL copyBytes(LPCSTR src, LPSTR dst, std::size_t n) {
  if (!src || !dst) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (src != dst) std::memmove(dst, src, n);
  return TRUE;
}

}  // namespace

BOOL CharToOemA(LPCSTR pSrc, LPSTR pDst) { return copyBytes(pSrc, pDst, pSrc ? std::strlen(pSrc) + 1 : 0); }
BOOL OemToCharA(LPCSTR pSrc, LPSTR pDst) { return copyBytes(pSrc, pDst, pSrc ? std::strlen(pSrc) + 1 : 0); }
BOOL CharToOemBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength) {
  return copyBytes(lpszSrc, lpszDst, cchDstLength);
}
BOOL OemToCharBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength) {
  return copyBytes(lpszSrc, lpszDst, cchDstLength);
}
