// GetDateFormat and GetTimeFormat: pictures expanded with the locale's names and formats.
#include <cstring>
#include <ctime>
#include <string>

#include <winapi/civildate.h>
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/winnls.h>

namespace {

constexpr DWORD kDateFlags = DATE_SHORTDATE | DATE_LONGDATE | DATE_USE_ALT_CALENDAR | DATE_YEARMONTH |
                             DATE_LTRREADING | DATE_RTLREADING | DATE_AUTOLAYOUT | LOCALE_NOUSEROVERRIDE;
constexpr DWORD kTimeFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                             TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;

SYSTEMTIME localNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  SYSTEMTIME st{};
  st.wYear = WORD(t.tm_year + 1900);
  st.wMonth = WORD(t.tm_mon + 1);
  st.wDayOfWeek = WORD(t.tm_wday);
  st.wDay = WORD(t.tm_mday);
  st.wHour = WORD(t.tm_hour);
  st.wMinute = WORD(t.tm_min);
  st.wSecond = WORD(t.tm_sec);
  st.wMilliseconds = WORD(ts.tv_nsec / 1000000);
  return st;
}

// 0 = Sunday, computed from the date (the given day of the week is not trusted, as on Windows).
int dayOfWeek(int y, int m, int d) { return qebo::dayOfWeekFromDays(qebo::daysFromCivil(y, m, d)); }

std::u16string info(LCID locale, LCTYPE type) {
  WCHAR buffer[128];
  return GetLocaleInfoW(locale, type, buffer, 128) ? std::u16string(buffer) : std::u16string();
}

std::u16string number(int value, int minDigits) {
  std::string digits = std::to_string(value);
  if (int(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return std::u16string(digits.begin(), digits.end());
}

// The Japanese eras, newest first.
struct Era {
  int year, month, day;
  const char16_t* name;
};
constexpr Era kEras[] = {
    {2019, 5, 1, u"令和"},  {1989, 1, 8, u"平成"}, {1926, 12, 25, u"昭和"},
    {1912, 7, 30, u"大正"}, {1868, 9, 8, u"明治"},
};

const Era* eraOf(const SYSTEMTIME& t) {
  for (const Era& e : kEras) {
    if (t.wYear > e.year ||
        (t.wYear == e.year && (t.wMonth > e.month || (t.wMonth == e.month && t.wDay >= e.day))))
      return &e;
  }
  return nullptr;
}

// Walks a picture: runs of a letter go to element (which says whether it knew them); quoted
// text ('' is a quote) and everything else go to literal.
template <typename Element, typename Literal>
void expandPicture(std::u16string_view picture, Element element, Literal literal) {
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      std::u16string text;
      std::size_t j = i + 1;
      for (; j < picture.size(); ++j) {
        if (picture[j] != u'\'') {
          text += picture[j];
        } else if (j + 1 < picture.size() && picture[j + 1] == u'\'') {
          text += u'\'';
          ++j;
        } else {
          break;
        }
      }
      literal(text);
      i = j + 1;
      continue;
    }
    std::size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    if (!element(c, int(n))) literal(picture.substr(i, n));
    i += n;
  }
}

std::u16string formatDate(LCID locale, const SYSTEMTIME& t, std::u16string_view picture, const Era* era) {
  const int dow = dayOfWeek(t.wYear, t.wMonth, t.wDay);
  std::u16string out;
  auto literal = [&](std::u16string_view text) { out += text; };
  expandPicture(
      picture,
      [&](char16_t c, int n) {
        switch (c) {
          case u'd':
            if (n <= 2)
              out += number(t.wDay, n);
            else
              out += info(locale, (n == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + (dow + 6) % 7);
            return true;
          case u'M':
            if (n <= 2)
              out += number(t.wMonth, n);
            else
              out += info(locale, (n == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + t.wMonth - 1);
            return true;
          case u'y':
            if (era)
              out += number(t.wYear - era->year + 1, n >= 2 ? 2 : 1);
            else if (n == 1)
              out += number(t.wYear % 10, 1);
            else if (n == 2)
              out += number(t.wYear % 100, 2);
            else
              out += number(t.wYear, 1);
            return true;
          case u'g':
            out += era ? era->name : (info(locale, LOCALE_SISO639LANGNAME) == u"ja" ? u"西暦" : u"A.D.");
            return true;
          default:
            return false;
        }
      },
      literal);
  return out;
}

// Left-out elements (TIME_NOSECONDS ...) take the separator before them with them, or the one
// after them when nothing precedes: "h:mm:ss tt" without minutes and seconds is "h tt".
std::u16string formatTime(LCID locale, DWORD flags, const SYSTEMTIME& t, std::u16string_view picture) {
  std::u16string out, pending;
  bool emitted = false, dropNext = false;
  expandPicture(
      picture,
      [&](char16_t c, int n) {
        bool skip = false;
        std::u16string text;
        switch (c) {
          case u'h':
          case u'H': {
            const bool h24 = c == u'H' || (flags & TIME_FORCE24HOURFORMAT);
            text = number(h24 ? t.wHour : (t.wHour % 12 == 0 ? 12 : t.wHour % 12), n >= 2 ? 2 : 1);
            break;
          }
          case u'm':
            skip = flags & TIME_NOMINUTESORSECONDS;
            text = number(t.wMinute, n >= 2 ? 2 : 1);
            break;
          case u's':
            skip = flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS);
            text = number(t.wSecond, n >= 2 ? 2 : 1);
            break;
          case u't':
            skip = flags & TIME_NOTIMEMARKER;
            text = info(locale, t.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
            if (n == 1) text = text.substr(0, 1);
            break;
          default:
            return false;
        }
        if (dropNext) pending.clear(), dropNext = false;
        if (skip) {
          pending.clear();
          dropNext = !emitted;
          return true;
        }
        out += pending + text;
        pending.clear();
        emitted = true;
        return true;
      },
      [&](std::u16string_view text) { pending += text; });
  return out + (dropNext ? u"" : pending);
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

// The text of a date or time request; false (and the error set) when it cannot be made.
bool dateText(LCID locale, DWORD flags, const SYSTEMTIME* date, const char16_t* format, std::u16string& out) {
  WCHAR probe[2];
  if (!GetLocaleInfoW(locale, LOCALE_SNAME, probe, 0) || (flags & ~kDateFlags)) {
    if (flags & ~kDateFlags) SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
  if ((format && kinds) || (kinds & (kinds - 1))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  const SYSTEMTIME t = date ? *date : localNow();
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > qebo::daysInMonth(t.wYear, t.wMonth)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const Era* era =
      (flags & DATE_USE_ALT_CALENDAR) && info(locale, LOCALE_SISO639LANGNAME) == u"ja" ? eraOf(t) : nullptr;
  std::u16string picture;
  if (format)
    picture = format;
  else if (era)  // the era calendar's own formats
    picture = kinds == DATE_LONGDATE    ? u"gg y'年'M'月'd'日'"
              : kinds == DATE_YEARMONTH ? u"gg y'年'M'月'"
                                        : u"gg y/M/d";
  else
    picture = info(locale, kinds == DATE_LONGDATE    ? LOCALE_SLONGDATE
                           : kinds == DATE_YEARMONTH ? LOCALE_SYEARMONTH
                                                     : LOCALE_SSHORTDATE);
  out = formatDate(locale, t, picture, era);
  return true;
}

bool timeText(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* format, std::u16string& out) {
  WCHAR probe[2];
  if (!GetLocaleInfoW(locale, LOCALE_SNAME, probe, 0)) return false;
  if (flags & ~kTimeFlags) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  const SYSTEMTIME t = time ? *time : localNow();
  if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out = formatTime(locale, flags, t, format ? std::u16string(format) : info(locale, LOCALE_STIMEFORMAT));
  return true;
}

bool badBuffer(const void* out, int size) {
  if (size < 0 || (size > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
  }
  return false;
}

}  // namespace

int GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                   int cchDate) {
  std::u16string text;
  if (badBuffer(lpDateStr, cchDate) || !dateText(Locale, dwFlags, lpDate, lpFormat, text)) return 0;
  return deliver(text, lpDateStr, cchDate);
}

int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                   int cchDate) {
  std::u16string text;
  const std::u16string format = lpFormat ? qebo::acpToWide(lpFormat) : std::u16string();
  if (badBuffer(lpDateStr, cchDate) ||
      !dateText(Locale, dwFlags, lpDate, lpFormat ? format.c_str() : nullptr, text))
    return 0;
  return deliver(qebo::wideToAcp(text), lpDateStr, cchDate);
}

int GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                   int cchTime) {
  std::u16string text;
  if (badBuffer(lpTimeStr, cchTime) || !timeText(Locale, dwFlags, lpTime, lpFormat, text)) return 0;
  return deliver(text, lpTimeStr, cchTime);
}

int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                   int cchTime) {
  std::u16string text;
  const std::u16string format = lpFormat ? qebo::acpToWide(lpFormat) : std::u16string();
  if (badBuffer(lpTimeStr, cchTime) ||
      !timeText(Locale, dwFlags, lpTime, lpFormat ? format.c_str() : nullptr, text))
    return 0;
  return deliver(qebo::wideToAcp(text), lpTimeStr, cchTime);
}
