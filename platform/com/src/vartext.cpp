// Text and numbers, text and dates, in the forms of the locale a conversion is asked for:
// Japanese (the user's and the system's), US English or the invariant locale.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <oleauto.h>
#include "variant_internal.h"
#include <winapi/civildate.h>

namespace qebo::com {

namespace {

std::u16string info(LCID lcid, LCTYPE type) {
  WCHAR buf[128];
  return GetLocaleInfoW(lcid, type, buf, 128) ? std::u16string(buf) : std::u16string();
}

// The concrete locale an LCID stands for; the user's for one the layer does not know.
LCID concreteLocale(LCID lcid) {
  std::u16string id = info(lcid, LOCALE_ILANGUAGE);
  if (id.empty()) id = info(GetUserDefaultLCID(), LOCALE_ILANGUAGE);
  LCID out = 0;
  for (char16_t c : id) out = out * 16 + (c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
  return out;
}

std::unique_ptr<LocaleForms> makeForms(LCID lcid) {
  auto f = std::make_unique<LocaleForms>();
  f->lcid = lcid;
  f->decimal = info(lcid, LOCALE_SDECIMAL);
  f->thousands = info(lcid, LOCALE_STHOUSAND);
  f->currency = info(lcid, LOCALE_SCURRENCY);
  f->am = info(lcid, LOCALE_S1159);
  f->pm = info(lcid, LOCALE_S2359);
  f->shortDate = info(lcid, LOCALE_SSHORTDATE);
  f->timeFormat = info(lcid, LOCALE_STIMEFORMAT);
  for (int m = 0; m < 12; ++m) {
    f->months[m] = info(lcid, LOCALE_SMONTHNAME1 + m);
    f->abbrevMonths[m] = info(lcid, LOCALE_SABBREVMONTHNAME1 + m);
  }
  const std::u16string order = info(lcid, LOCALE_IDATE);
  f->dateOrder = order.empty() ? 2 : order[0] - u'0';
  if (f->decimal.empty()) f->decimal = u".";
  return f;
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

std::u16string trimmed(const OLECHAR* s) {
  std::u16string t = s ? std::u16string(s) : std::u16string();
  size_t b = 0, e = t.size();
  while (b < e && isSpace(t[b])) ++b;
  while (e > b && isSpace(t[e - 1])) --e;
  return t.substr(b, e - b);
}

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (lowerAscii(a[k]) != lowerAscii(b[k])) return false;
  return true;
}

bool startsWith(std::u16string_view text, size_t at, std::u16string_view word) {
  return !word.empty() && text.substr(at, word.size()) == word;
}

constexpr unsigned __int128 kDecimalLimit = static_cast<unsigned __int128>(1) << 96;

}  // namespace

__int128 divRoundEven(__int128 v, __int128 d) {
  __int128 q = v / d, r = v % d;
  __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > d || (twice == d && (q % 2 != 0))) q += (v < 0 ? -1 : 1);
  return q;
}

const LocaleForms& localeForms(LCID lcid) {
  static std::mutex mutex;
  static std::map<LCID, std::unique_ptr<LocaleForms>> cache;
  const LCID concrete = concreteLocale(lcid);
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[concrete];
  if (!slot) slot = makeForms(concrete);
  return *slot;
}

// ---- numbers to text -------------------------------------------------------------------------

void significantDigits(double v, int digits, std::string& out, int& exp) {
  // Twenty digits more than wanted decide the rounding, unless they read as an exact half: then
  // the exact expansion (a double has at most 767 significant digits) decides.
  auto expand = [&](int precision) {
    std::vector<char> buf(static_cast<size_t>(precision) + 16);
    std::snprintf(buf.data(), buf.size(), "%.*e", precision, std::fabs(v));
    std::string all, text(buf.data());
    size_t e = text.find('e');
    for (size_t k = 0; k < e; ++k)
      if (text[k] != '.') all += text[k];
    exp = std::atoi(text.c_str() + e + 1);
    return all;
  };
  std::string all = expand(digits + 19);
  if (all[digits] == '5' && all.find_first_not_of('0', digits + 1) == std::string::npos) all = expand(1100);
  out = all.substr(0, digits);
  if (all[digits] >= '5') {  // half away from zero, as the runtime rounds
    int k = digits - 1;
    while (k >= 0 && out[k] == '9') out[k--] = '0';
    if (k < 0) {
      out.insert(out.begin(), '1');
      out.pop_back();
      ++exp;
    } else {
      ++out[k];
    }
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
}

std::u16string realText(double v, int digits, const LocaleForms& loc) {
  if (v == 0 || !std::isfinite(v)) return u"0";
  std::string sig;
  int exp;
  significantDigits(v, digits, sig, exp);
  std::u16string out = v < 0 ? u"-" : u"";
  // Fixed notation from 1E-11 up to the last whole number the digits can show.
  if (exp >= digits || exp < -11) {
    out += static_cast<char16_t>(sig[0]);
    if (sig.size() > 1) out += loc.decimal + widen(sig.substr(1));
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return out + widen(e);
  }
  if (exp < 0) return out + u"0" + loc.decimal + std::u16string(-exp - 1, u'0') + widen(sig);
  std::string whole = sig.substr(0, std::min<size_t>(sig.size(), exp + 1));
  whole.append(exp + 1 - whole.size(), '0');
  out += widen(whole);
  if (sig.size() > static_cast<size_t>(exp + 1)) out += loc.decimal + widen(sig.substr(exp + 1));
  return out;
}

std::string decimalText(__int128 mant, int scale) {
  bool neg = mant < 0;
  unsigned __int128 m = neg ? -static_cast<unsigned __int128>(mant) : static_cast<unsigned __int128>(mant);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m);
  if (scale > 0) {
    if (static_cast<int>(digits.size()) <= scale) digits.insert(0, scale - digits.size() + 1, '0');
    digits.insert(digits.size() - scale, ".");
  }
  return neg ? "-" + digits : digits;
}

std::u16string scaledText(__int128 mant, int scale, const LocaleForms& loc) {
  std::string text = decimalText(mant, scale);
  const size_t dot = text.find('.');
  if (dot != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  std::u16string out = widen(text.substr(0, std::min(dot, text.size())));
  if (dot < text.size()) out += loc.decimal + widen(text.substr(dot + 1));
  return out;
}

bool decimalFromDigits(const std::string& text, int exp10, __int128& mant, int& scale) {
  std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  mant = 0;
  scale = 0;
  if (digits.empty()) return true;
  const int n = static_cast<int>(digits.size());
  if (exp10 >= 0) {
    if (n + exp10 > 29) return false;
    for (char c : digits) mant = mant * 10 + (c - '0');
    for (int k = 0; k < exp10; ++k) mant *= 10;
    return static_cast<unsigned __int128>(mant) < kDecimalLimit;
  }
  scale = -exp10;
  int drop = scale > 28 ? scale - 28 : 0;
  if (n - drop > 29) drop = n - 29;
  if (drop > scale) return false;  // more than 29 whole digits
  if (drop >= n) digits.insert(0, drop - n + 1, '0');
  const size_t keep = digits.size() - drop;
  for (size_t k = 0; k < keep; ++k) mant = mant * 10 + (digits[k] - '0');
  if (drop) {
    const char first = digits[keep];
    const bool rest = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    if (first > '5' || (first == '5' && (rest || mant % 2 != 0))) ++mant;
    scale -= drop;
  }
  if (static_cast<unsigned __int128>(mant) >= kDecimalLimit && scale > 0) {
    mant = divRoundEven(mant, 10);
    --scale;
  }
  return static_cast<unsigned __int128>(mant) < kDecimalLimit;
}

// ---- text to numbers -------------------------------------------------------------------------

bool parseBoolWord(const OLECHAR* s, int& value) {
  const std::u16string t = trimmed(s);
  if (equalsNoCase(t, u"true") || equalsNoCase(t, u"#true#")) {
    value = -1;
    return true;
  }
  if (equalsNoCase(t, u"false") || equalsNoCase(t, u"#false#")) {
    value = 0;
    return true;
  }
  return false;
}

// Number text: a sign before or after the number, or parentheses for a negative one; the
// locale's currency symbol before or after it; digits with the locale's group separators, its
// decimal separator, an exponent; "&H" hex and "&O" octal.
HRESULT parseNumber(const OLECHAR* s, const LocaleForms& loc, Num& out) {
  if (!s) return DISP_E_TYPEMISMATCH;
  const std::u16string t = trimmed(s);
  if (t.empty()) return DISP_E_TYPEMISMATCH;
  if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
    int base = (t[1] == u'H' || t[1] == u'h') ? 16 : 8;
    uint64_t v = 0;
    for (size_t k = 2; k < t.size(); ++k) {
      char16_t c = t[k];
      int dgt = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : 99;
      if (dgt >= base) return DISP_E_TYPEMISMATCH;
      if (v > (std::numeric_limits<uint64_t>::max() >> 4)) return DISP_E_OVERFLOW;
      v = v * base + dgt;
    }
    // Hex text of up to 4 digits is a 16-bit value, up to 8 a 32-bit one, as signed numbers.
    size_t ndig = t.size() - 2;
    out = Num{};
    if (base == 16 && ndig <= 4)
      out.i = static_cast<int16_t>(v);
    else if (v <= 0xFFFFFFFFu)
      out.i = static_cast<int32_t>(static_cast<uint32_t>(v));
    else
      out.i = static_cast<int64_t>(v);
    return S_OK;
  }

  size_t k = 0;
  bool neg = false, sign = false, paren = false, currency = false;
  auto skipSpaces = [&] {
    while (k < t.size() && isSpace(t[k])) ++k;
  };
  auto takeCurrency = [&] {
    if (currency || !startsWith(t, k, loc.currency)) return false;
    currency = true;
    k += loc.currency.size();
    return true;
  };
  auto takeSign = [&] {
    if (k >= t.size() || sign || paren || (t[k] != u'+' && t[k] != u'-')) return false;
    sign = true;
    neg = t[k++] == u'-';
    return true;
  };
  for (;;) {
    skipSpaces();
    if (takeCurrency() || takeSign()) continue;
    if (k < t.size() && !sign && !paren && t[k] == u'(') {
      paren = true;
      neg = true;
      ++k;
      continue;
    }
    break;
  }
  std::string digits;
  int fracDigits = 0;
  bool point = false, any = false;
  while (k < t.size()) {
    char16_t c = t[k];
    if (c >= u'0' && c <= u'9') {
      digits += static_cast<char>(c);
      any = true;
      if (point) ++fracDigits;
      ++k;
    } else if (!point && any && startsWith(t, k, loc.thousands)) {
      k += loc.thousands.size();
    } else if (!point && startsWith(t, k, loc.decimal)) {
      point = true;
      k += loc.decimal.size();
    } else {
      break;
    }
  }
  if (!any) return DISP_E_TYPEMISMATCH;
  long exp = 0;
  if (k < t.size() && (t[k] == u'e' || t[k] == u'E' || t[k] == u'd' || t[k] == u'D')) {
    ++k;
    bool expNeg = false;
    if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) expNeg = t[k++] == u'-';
    bool expDigits = false;
    for (; k < t.size() && t[k] >= u'0' && t[k] <= u'9'; ++k) {
      if (exp < 100000) exp = exp * 10 + (t[k] - u'0');
      expDigits = true;
    }
    if (!expDigits) return DISP_E_TYPEMISMATCH;
    if (expNeg) exp = -exp;
  }
  for (;;) {
    skipSpaces();
    if (takeCurrency() || takeSign()) continue;
    if (k < t.size() && paren && t[k] == u')') {
      paren = false;
      ++k;
      continue;
    }
    break;
  }
  if (k != t.size() || paren) return DISP_E_TYPEMISMATCH;

  const int exp10 = static_cast<int>(exp) - fracDigits;
  std::string text = digits + "e" + std::to_string(exp10);
  double d = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), d);
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  if (res.ec == std::errc::result_out_of_range) {
    if (!zero && exp10 > 0) return DISP_E_OVERFLOW;
    d = 0;  // too small a magnitude is zero
  } else if (res.ec != std::errc()) {
    return DISP_E_TYPEMISMATCH;
  }
  if (!std::isfinite(d)) return DISP_E_OVERFLOW;
  out = Num{Num::Text};
  out.d = neg ? -d : d;
  out.decOk = decimalFromDigits(digits, exp10, out.dec, out.scale);
  if (neg) out.dec = -out.dec;
  return S_OK;
}

// ---- dates -------------------------------------------------------------------------------------

constexpr int64_t kEpochOffset = 25569;  // 1970-01-01 as a DATE

bool validDate(double v) { return std::isfinite(v) && v >= -657434.0 && v < 2958466.0; }

bool dateToParts(double v, DateParts& p) {
  if (!validDate(v)) return false;
  double day = std::trunc(v);
  double frac = std::fabs(v - day);
  int64_t secs = static_cast<int64_t>(std::llround(frac * 86400.0));
  int64_t days = static_cast<int64_t>(day);
  if (secs >= 86400) {
    secs -= 86400;
    days += 1;
  }
  const CivilDate date = civilFromDays(days - kEpochOffset);
  p.year = static_cast<int>(date.year);
  p.month = date.month;
  p.day = date.day;
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  p.dayOfWeek = dayOfWeekFromDays(days - kEpochOffset);
  p.hasDate = day != 0;
  p.hasTime = secs != 0 || (frac != 0);
  return true;
}

bool partsToDate(int y, int mo, int d, int h, int mi, int s, double& out) {
  if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h < 0 || h > 23 ||
      mi < 0 || mi > 59 || s < 0 || s > 59)
    return false;
  double days = static_cast<double>(daysFromCivil(y, mo, d) + kEpochOffset);
  double frac = (h * 3600 + mi * 60 + s) / 86400.0;
  out = days < 0 ? days - frac : days + frac;
  return true;
}

namespace {

// The locale's short date picture with its year written out as a literal, so that a year
// before 1601 (which the date functions do not take) prints as well.
std::u16string pictureWithYear(const std::u16string& picture, int year) {
  std::u16string out;
  for (size_t k = 0; k < picture.size();) {
    if (picture[k] == u'\'') {
      size_t end = picture.find(u'\'', k + 1);
      end = end == std::u16string::npos ? picture.size() : end + 1;
      out += picture.substr(k, end - k);
      k = end;
      continue;
    }
    if (picture[k] != u'y') {
      out += picture[k++];
      continue;
    }
    size_t n = 0;
    while (k < picture.size() && picture[k] == u'y') ++k, ++n;
    char digits[8];
    if (n == 1)
      std::snprintf(digits, sizeof digits, "%d", year % 100);
    else if (n == 2)
      std::snprintf(digits, sizeof digits, "%02d", year % 100);
    else
      std::snprintf(digits, sizeof digits, "%04d", year);
    out += u"'" + widen(digits) + u"'";
  }
  return out;
}

}  // namespace

std::u16string dateText(double v, ULONG flags, const LocaleForms& loc) {
  DateParts p;
  if (!dateToParts(v, p)) return {};
  SYSTEMTIME st{};
  // The Gregorian calendar repeats every 400 years, weekdays included.
  st.wYear = static_cast<WORD>(p.year < 1601 ? p.year + 400 * ((1601 - p.year + 399) / 400) : p.year);
  st.wMonth = static_cast<WORD>(p.month);
  st.wDay = static_cast<WORD>(p.day);
  st.wDayOfWeek = static_cast<WORD>(p.dayOfWeek);
  st.wHour = static_cast<WORD>(p.hour);
  st.wMinute = static_cast<WORD>(p.minute);
  st.wSecond = static_cast<WORD>(p.second);
  WCHAR buf[128];
  std::u16string date, time;
  const std::u16string picture = pictureWithYear(loc.shortDate, p.year);
  if (GetDateFormatW(loc.lcid, 0, &st, picture.c_str(), buf, 128)) date = buf;
  if (GetTimeFormatW(loc.lcid, 0, &st, nullptr, buf, 128)) time = buf;
  bool showTime = p.hour || p.minute || p.second;
  if (flags & VAR_DATEVALUEONLY) return date;
  if (flags & VAR_TIMEVALUEONLY) return time;
  if (!p.hasDate) return time;
  if (!showTime) return date;
  return date + u" " + time;
}

int twoDigitYearMax() {
  WCHAR buf[16];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_CURRENT_USER, u"Control Panel\\International\\Calendars\\TwoDigitYearMax", u"1",
                   RRF_RT_REG_SZ, nullptr, buf, &size) == ERROR_SUCCESS) {
    int year = 0, n = 0;
    for (const WCHAR* c = buf; *c; ++c, ++n) {
      if (*c < u'0' || *c > u'9' || n >= 5) return 2049;
      year = year * 10 + (*c - u'0');
    }
    if (year >= 99 && year <= 9999) return year;
  }
  return 2049;
}

namespace {

struct DateNumber {
  int value;
  int length;
};

int fullYear(const DateNumber& n, int maxYear) {
  if (n.length > 2) return n.value;
  int y = maxYear / 100 * 100 + n.value;
  return y > maxYear ? y - 100 : y;
}

bool yearLike(const DateNumber& n) { return n.length > 2 || n.value > 31; }

int monthOf(std::u16string_view word, const LocaleForms& loc) {
  static const char16_t* const kEnglish[12] = {u"january",   u"february", u"march",    u"april",
                                               u"may",       u"june",     u"july",     u"august",
                                               u"september", u"october",  u"november", u"december"};
  for (int m = 0; m < 12; ++m) {
    std::u16string_view full(kEnglish[m]);
    if (equalsNoCase(word, full) || equalsNoCase(word, full.substr(0, 3)) ||
        equalsNoCase(word, loc.months[m]) || equalsNoCase(word, loc.abbrevMonths[m]))
      return m + 1;
  }
  return 0;
}

}  // namespace

// A date in the locale's order ("2024/01/05" in Japanese, "1/5/2024" in US English), with a
// month name ("January 5, 2024", "5-Jan-2024") or with 年月日 ("2024年1月5日"); and a time
// "9:05", "9:05:03", "9:05 PM", "午後9:05", "9時5分"; either may stand alone.
HRESULT parseDate(const OLECHAR* s, const LocaleForms& loc, double& out) {
  if (!s) return DISP_E_TYPEMISMATCH;
  const std::u16string t = trimmed(s);
  if (t.empty()) return DISP_E_TYPEMISMATCH;
  const int maxYear = twoDigitYearMax();
  std::vector<DateNumber> date, time;
  int month = 0, ampm = 0;  // ampm: 1 before noon, 2 after
  int year = -1, monthNo = -1, day = -1;
  bool inTime = false;
  size_t k = 0;
  auto nextNonSpace = [&](size_t at) {
    while (at < t.size() && isSpace(t[at])) ++at;
    return at < t.size() ? t[at] : u'\0';
  };
  auto isLetter = [](char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; };
  // The locale's or the English designator at `at` (a whole word): 1 before noon, 2 after.
  auto ampmAt = [&](size_t at, size_t& len) {
    const std::pair<std::u16string_view, int> words[] = {{loc.am, 1}, {loc.pm, 2}, {u"AM", 1}, {u"PM", 2}};
    for (auto [word, value] : words) {
      if (word.empty() || at + word.size() > t.size() || !equalsNoCase(t.substr(at, word.size()), word))
        continue;
      if (at + word.size() < t.size() && isLetter(t[at + word.size()])) continue;
      len = word.size();
      return value;
    }
    return 0;
  };
  // "9 PM": an hour with the designator after it (not one that leads the next time, "5 午後1:30").
  auto followedByAmPm = [&](size_t at) {
    while (at < t.size() && isSpace(t[at])) ++at;
    size_t len;
    if (!ampmAt(at, len)) return false;
    const char16_t next = nextNonSpace(at + len);
    return !(next >= u'0' && next <= u'9');
  };
  while (k < t.size()) {
    char16_t c = t[k];
    if (c >= u'0' && c <= u'9') {
      DateNumber n{0, 0};
      while (k < t.size() && t[k] >= u'0' && t[k] <= u'9') {
        if (++n.length > 6) return DISP_E_TYPEMISMATCH;
        n.value = n.value * 10 + (t[k++] - u'0');
      }
      const char16_t after = nextNonSpace(k);
      if (after == u'年') {
        year = fullYear(n, maxYear);
      } else if (after == u'月') {
        monthNo = n.value;
      } else if (after == u'日') {
        day = n.value;
      } else if (after == u'時' || after == u'分' || after == u'秒') {
        size_t slot = after == u'時' ? 0 : after == u'分' ? 1 : 2;
        if (time.size() != slot) return DISP_E_TYPEMISMATCH;
        time.push_back(n);
      } else if (inTime || after == u':' || followedByAmPm(k)) {
        time.push_back(n);
        inTime = after == u':';
      } else {
        date.push_back(n);
      }
      continue;
    }
    size_t len = 0;
    if (int v = ampmAt(k, len)) {
      if (ampm) return DISP_E_TYPEMISMATCH;
      ampm = v;
      k += len;
      inTime = false;
      continue;
    }
    if (isLetter(c)) {
      size_t e = k;
      while (e < t.size() && isLetter(t[e])) ++e;
      int m = monthOf(std::u16string_view(t).substr(k, e - k), loc);
      if (!m || month) return DISP_E_TYPEMISMATCH;
      month = m;
      k = e;
      continue;
    }
    if (c == u':') {
      if (time.empty()) return DISP_E_TYPEMISMATCH;
      inTime = true;
    } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || isSpace(c) || c == u'年' || c == u'月' ||
               c == u'日' || c == u'時' || c == u'分' || c == u'秒') {
      if (!isSpace(c)) inTime = false;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    ++k;
  }

  int h = 0, mi = 0, sec = 0;
  if (time.size() > 3) return DISP_E_TYPEMISMATCH;
  if (!time.empty()) {
    h = time[0].value;
    mi = time.size() > 1 ? time[1].value : 0;
    sec = time.size() > 2 ? time[2].value : 0;
  }
  if (ampm) {
    if (time.empty() || h > 12) return DISP_E_TYPEMISMATCH;
    if (ampm == 2 && h < 12) h += 12;
    if (ampm == 1 && h == 12) h = 0;
  }

  bool haveDate = year >= 0 || monthNo >= 0 || day >= 0 || !date.empty() || month;
  int y = 1899, mo = 12, d = 30;
  auto currentYear = [] {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return static_cast<int>(now.wYear);
  };
  auto valid = [&](int yy, int mm, int dd) {
    double probe;
    return partsToDate(yy, mm, dd, 0, 0, 0, probe);
  };
  if (year >= 0 || monthNo >= 0 || day >= 0) {
    // 年月日 name their parts; anything they leave out comes from the numbers in order.
    std::vector<DateNumber> rest = date;
    size_t next = 0;
    auto take = [&](int& v, bool isYear) {
      if (v >= 0) return true;
      if (next >= rest.size()) return false;
      v = isYear ? fullYear(rest[next], maxYear) : rest[next].value;
      ++next;
      return true;
    };
    if (year < 0 && monthNo >= 0 && day >= 0 && rest.empty()) year = currentYear();
    if (month) monthNo = month;
    if (!take(year, true) || !take(monthNo, false) || !take(day, false) || next != rest.size())
      return DISP_E_TYPEMISMATCH;
    y = year, mo = monthNo, d = day;
  } else if (month) {
    mo = month;
    if (date.size() == 2) {
      const bool yearFirst = yearLike(date[0]);
      y = fullYear(date[yearFirst ? 0 : 1], maxYear);
      d = date[yearFirst ? 1 : 0].value;
    } else if (date.size() == 1) {
      if (yearLike(date[0])) {
        y = fullYear(date[0], maxYear);
        d = 1;
      } else {
        y = currentYear();
        d = date[0].value;
      }
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  } else if (date.size() == 3) {
    // The locale's order first, then the others that make a valid date.
    // MDY, DMY, YMD: where the month, the day and the year stand.
    static const int kOrders[3][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}};
    int tries[3];
    if (yearLike(date[0])) {
      tries[0] = tries[1] = tries[2] = 2;
    } else {
      tries[0] = loc.dateOrder;
      tries[1] = loc.dateOrder == 0 ? 1 : 0;
      tries[2] = loc.dateOrder == 2 ? 1 : 2;
    }
    bool found = false;
    for (int order : tries) {
      const int* pos = kOrders[order];
      int yy = fullYear(date[pos[2]], maxYear), mm = date[pos[0]].value, dd = date[pos[1]].value;
      if (valid(yy, mm, dd)) {
        y = yy, mo = mm, d = dd;
        found = true;
        break;
      }
    }
    if (!found) return DISP_E_TYPEMISMATCH;
  } else if (date.size() == 2) {
    if (yearLike(date[0]) || yearLike(date[1])) {
      const bool yearFirst = yearLike(date[0]);
      y = fullYear(date[yearFirst ? 0 : 1], maxYear);
      mo = date[yearFirst ? 1 : 0].value;
      d = 1;
    } else {
      y = currentYear();
      const bool dayFirst = loc.dateOrder == 1;
      mo = date[dayFirst ? 1 : 0].value;
      d = date[dayFirst ? 0 : 1].value;
      if (!valid(y, mo, d)) std::swap(mo, d);
    }
  } else if (!date.empty()) {
    return DISP_E_TYPEMISMATCH;
  }
  if (!haveDate && time.empty()) return DISP_E_TYPEMISMATCH;
  if (!partsToDate(y, mo, d, h, mi, sec, out)) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

}  // namespace qebo::com
