// The built-in functions and constants: strings, conversions, checks, math, arrays, dates and
// times in the locale's forms, number formats, objects, and the script's own Eval/Execute.
#include <oleauto.h>
#include <winapi/timeapi.h>
#include <winapi/winnls.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime.h"

namespace qebo::vbscript {

namespace {

using Args = std::vector<Var>;
using Rt = Engine::Impl;

bool isNull(const Var& v) { return v.vt() == VT_NULL; }
bool given(const Args& a, size_t k) { return a.size() > k && a[k].vt() != VT_ERROR; }
Var arg(const Args& a, size_t k) { return a[k].vt() == VT_DISPATCH ? valueOf(a[k]) : a[k]; }

std::u16string localeInfo(LCID lcid, LCTYPE type) {
  OLECHAR buf[128];
  int n = GetLocaleInfoW(lcid, type, buf, 128);
  return n > 0 ? std::u16string(buf, n - 1) : std::u16string();
}

// ---- text helpers
char16_t lowerChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;  // full-width Latin
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}
char16_t upperChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}
std::u16string lowerText(std::u16string s) {
  for (auto& c : s) c = lowerChar(c);
  return s;
}

// The place of `what` in `in` from `start` (0-based), or npos; text compare ignores case.
size_t findText(std::u16string_view in, std::u16string_view what, size_t start, bool text) {
  if (!text) return in.find(what, start);
  std::u16string a = lowerText(std::u16string(in)), b = lowerText(std::u16string(what));
  return a.find(b, start);
}
size_t rfindText(std::u16string_view in, std::u16string_view what, size_t start, bool text) {
  if (!text) return in.rfind(what, start);
  std::u16string a = lowerText(std::u16string(in)), b = lowerText(std::u16string(what));
  return a.rfind(b, start);
}

bool compareMode(const Args& a, size_t k) {
  if (!given(a, k)) return false;
  long m = toLong(arg(a, k));
  if (m < 0 || m > 2) raise(kErrInvalidCall);
  return m != 0;
}

long nonNegative(const Var& v) {
  long n = toLong(v);
  if (n < 0) raise(kErrInvalidCall);
  return n;
}

Var textOrNull(const Var& v, std::u16string (*fn)(std::u16string)) {
  if (isNull(v)) return Var::null();
  return Var::str(fn(toStr(v)));
}

// ---- dates
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
const int64_t kEpoch = daysFromCivil(1899, 12, 30);

struct Parts {
  int y, mo, d, h, mi, s;
  int64_t days;  // from 1899-12-30
  int dow;       // 1 Sunday .. 7 Saturday
};

Parts partsOf(double serial) {
  double whole = std::trunc(serial);
  long long secs = std::llround(std::fabs(serial - whole) * 86400.0);
  if (secs >= 86400) {
    secs = 0;
    whole += serial >= 0 ? 1 : -1;
  }
  Parts p{};
  p.days = static_cast<int64_t>(whole);
  civilFromDays(p.days + kEpoch, p.y, p.mo, p.d);
  p.h = static_cast<int>(secs / 3600);
  p.mi = static_cast<int>(secs / 60 % 60);
  p.s = static_cast<int>(secs % 60);
  p.dow = static_cast<int>(((p.days % 7) + 7 + 6) % 7) + 1;
  return p;
}

double serialOf(int64_t days, double time) { return days >= 0 ? days + time : days - time; }

double dateValueOf(const Var& v) {
  Var d = toDate(v);
  return d.v.date;
}

void checkYear(int64_t y) {
  if (y < 100 || y > 9999) raise(kErrInvalidCall);
}

// Days of a normalised year, month (any value) and day (any value).
int64_t dayNumber(int64_t y, int64_t m, int64_t d) {
  int64_t months = y * 12 + (m - 1);
  int64_t yy = months >= 0 ? months / 12 : (months - 11) / 12;
  int64_t mm = months - yy * 12 + 1;
  checkYear(yy);
  return daysFromCivil(yy, static_cast<unsigned>(mm), 1) - kEpoch + (d - 1);
}

int fullYear(long y) {
  if (y >= 0 && y < 100) return y <= 49 ? 2000 + y : 1900 + y;
  return y;
}

Var dateVar(double serial) {
  if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) raise(kErrInvalidCall);
  return Var::date(serial);
}

std::u16string padded(long v, int width) {
  std::u16string s;
  std::string n = std::to_string(v);
  while (static_cast<int>(n.size()) < width) n = "0" + n;
  for (char c : n) s += static_cast<char16_t>(c);
  return s;
}

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

Var nowVar() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  double days = static_cast<double>(daysFromCivil(st.wYear, st.wMonth, st.wDay) - kEpoch);
  return Var::date(days + (st.wHour * 3600 + st.wMinute * 60 + st.wSecond) / 86400.0);
}

int intervalOf(const Var& v) {
  static const char16_t* names[] = {u"yyyy", u"q", u"m", u"y", u"d", u"w", u"ww", u"h", u"n", u"s"};
  std::u16string s = lower(toStr(v));
  for (int k = 0; k < 10; ++k)
    if (s == names[k]) return k;
  raise(kErrInvalidCall);
}

Var dateAdd(const Args& a) {
  int iv = intervalOf(arg(a, 0));
  double n = toDouble(arg(a, 1));
  if (isNull(a[2])) return Var::null();
  double serial = dateValueOf(arg(a, 2));
  Parts p = partsOf(serial);
  double time = std::fabs(serial - std::trunc(serial));
  long whole = static_cast<long>(std::trunc(n));
  switch (iv) {
    case 0:
    case 1:
    case 2: {
      long months = iv == 0 ? whole * 12 : iv == 1 ? whole * 3 : whole;
      int64_t total = static_cast<int64_t>(p.y) * 12 + (p.mo - 1) + months;
      int64_t yy = total >= 0 ? total / 12 : (total - 11) / 12;
      int mm = static_cast<int>(total - yy * 12 + 1);
      checkYear(yy);
      // The day stays, or becomes the last day of a shorter month.
      int last = static_cast<int>(daysFromCivil(mm == 12 ? yy + 1 : yy, mm == 12 ? 1 : mm + 1, 1) -
                                  daysFromCivil(yy, mm, 1));
      int dd = std::min(p.d, last);
      return dateVar(serialOf(daysFromCivil(yy, mm, dd) - kEpoch, time));
    }
    case 3:
    case 4:
    case 5:
      return dateVar(serialOf(p.days + whole, time));
    case 6:
      return dateVar(serialOf(p.days + whole * 7, time));
    default: {
      double unit = iv == 7 ? 1.0 / 24 : iv == 8 ? 1.0 / 1440 : 1.0 / 86400;
      double secs = p.days * 86400.0 + (serial >= 0 ? 1 : -1) * (p.h * 3600 + p.mi * 60 + p.s);
      double total = secs / 86400.0 + whole * unit;
      (void)total;
      // Work in whole seconds from the epoch to avoid drift.
      double abs = (serial >= 0 ? p.days * 86400.0 + (p.h * 3600 + p.mi * 60 + p.s)
                                : p.days * 86400.0 - (p.h * 3600 + p.mi * 60 + p.s));
      abs += whole * (iv == 7 ? 3600.0 : iv == 8 ? 60.0 : 1.0);
      double days = std::floor(abs / 86400.0);
      double rest = abs - days * 86400.0;
      return dateVar(days >= 0 ? days + rest / 86400.0 : days + rest / 86400.0);
    }
  }
}

Var dateDiff(const Args& a) {
  int iv = intervalOf(arg(a, 0));
  if (isNull(a[1]) || isNull(a[2])) return Var::null();
  double s1 = dateValueOf(arg(a, 1)), s2 = dateValueOf(arg(a, 2));
  int first = given(a, 3) ? toInt(arg(a, 3)) : 1;
  if (first == 0) first = 1;
  Parts p1 = partsOf(s1), p2 = partsOf(s2);
  auto secsOf = [](const Parts& p) {
    return static_cast<double>(p.days) * 86400.0 + p.h * 3600 + p.mi * 60 + p.s;
  };
  double r = 0;
  switch (iv) {
    case 0:
      r = p2.y - p1.y;
      break;
    case 1:
      r = (p2.y * 4 + (p2.mo - 1) / 3) - (p1.y * 4 + (p1.mo - 1) / 3);
      break;
    case 2:
      r = (p2.y * 12 + p2.mo) - (p1.y * 12 + p1.mo);
      break;
    case 3:
    case 4:
      r = static_cast<double>(p2.days - p1.days);
      break;
    case 5:
      r = static_cast<double>((p2.days - p1.days) / 7);
      break;
    case 6: {
      // Weeks: the number of first-days-of-week between the two dates.
      auto weekStart = [&](const Parts& p) {
        int offset = (p.dow - first + 7) % 7;
        return p.days - offset;
      };
      r = static_cast<double>((weekStart(p2) - weekStart(p1)) / 7);
      break;
    }
    case 7:
      r = std::floor(secsOf(p2) / 3600) - std::floor(secsOf(p1) / 3600);
      break;
    case 8:
      r = std::floor(secsOf(p2) / 60) - std::floor(secsOf(p1) / 60);
      break;
    default:
      r = secsOf(p2) - secsOf(p1);
      break;
  }
  if (std::fabs(r) > 2147483647.0) raise(kErrOverflow);
  return Var::i4(static_cast<LONG>(r));
}

Var datePart(const Args& a) {
  int iv = intervalOf(arg(a, 0));
  if (isNull(a[1])) return Var::null();
  Parts p = partsOf(dateValueOf(arg(a, 1)));
  int first = given(a, 2) ? toInt(arg(a, 2)) : 1;
  if (first == 0) first = 1;
  switch (iv) {
    case 0:
      return Var::i4(p.y);
    case 1:
      return Var::i4((p.mo - 1) / 3 + 1);
    case 2:
      return Var::i4(p.mo);
    case 3:
      return Var::i4(static_cast<LONG>(p.days - (daysFromCivil(p.y, 1, 1) - kEpoch) + 1));
    case 4:
      return Var::i4(p.d);
    case 5:
      return Var::i4((p.dow - first + 7) % 7 + 1);
    case 6: {
      int64_t jan1 = daysFromCivil(p.y, 1, 1) - kEpoch;
      int dowJan1 = static_cast<int>(((jan1 % 7) + 13) % 7) + 1;
      int offset = (dowJan1 - first + 7) % 7;
      return Var::i4(static_cast<LONG>((p.days - jan1 + offset) / 7 + 1));
    }
    case 7:
      return Var::i4(p.h);
    case 8:
      return Var::i4(p.mi);
    default:
      return Var::i4(p.s);
  }
}

// ---- number formats
// The decimal digits of |x| rounded half away from zero at `decimals` places.
std::string fixedDigits(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));  // 15 significant digits, as the runtime keeps
  std::string mant;
  int exp = 0;
  for (const char* p = buf; *p && *p != 'e'; ++p)
    if (*p != '.') mant += *p;
  exp = std::atoi(std::strchr(buf, 'e') + 1);
  // mant = d0 d1 ... d14, value = 0.d0d1... * 10^(exp+1)
  int intDigits = exp + 1;
  int keep = intDigits + decimals;  // digits to keep from mant
  std::string digits;
  if (keep < 0) return std::string(1, '0') + (decimals > 0 ? "." + std::string(decimals, '0') : "");
  if (keep < static_cast<int>(mant.size())) {
    bool up = mant[keep] >= '5';
    digits = mant.substr(0, keep);
    if (up) {
      int k = static_cast<int>(digits.size()) - 1;
      for (; k >= 0; --k) {
        if (digits[k] == '9') {
          digits[k] = '0';
        } else {
          ++digits[k];
          break;
        }
      }
      if (k < 0) {
        digits.insert(digits.begin(), '1');
        ++intDigits;
      }
    }
  } else {
    digits = mant + std::string(keep - mant.size(), '0');
  }
  std::string whole, frac;
  if (intDigits <= 0) {
    whole = "0";
    frac = std::string(-intDigits, '0') + digits;
    frac = frac.substr(0, decimals);
    while (static_cast<int>(frac.size()) < decimals) frac += '0';
  } else {
    whole = digits.substr(0, intDigits);
    frac = digits.substr(intDigits);
  }
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  return decimals > 0 ? whole + "." + frac : whole;
}

std::u16string formatNumber(double x, int decimals, int leading, int parens, int group, LCID lcid) {
  if (decimals < -1 || decimals > 99) raise(kErrInvalidCall);
  if (decimals == -1) {
    std::u16string d = localeInfo(lcid, LOCALE_IDIGITS);
    decimals = d.empty() || d[0] < u'0' || d[0] > u'9' ? 2 : d[0] - u'0';
  }
  std::string t = fixedDigits(x, decimals);
  bool zero = t.find_first_not_of("0.") == std::string::npos;
  bool neg = x < 0 && !zero;
  std::string whole = t.substr(0, t.find('.')),
              frac = t.find('.') == std::string::npos ? "" : t.substr(t.find('.') + 1);
  std::u16string dec = localeInfo(lcid, LOCALE_SDECIMAL), sep = localeInfo(lcid, LOCALE_STHOUSAND);
  if (dec.empty()) dec = u".";
  if (sep.empty()) sep = u",";
  std::u16string out;
  if (group != 0) {
    for (size_t k = 0; k < whole.size(); ++k) {
      if (k && (whole.size() - k) % 3 == 0) out += sep;
      out += static_cast<char16_t>(whole[k]);
    }
  } else {
    out = ascii(whole);
  }
  if (whole == "0" && leading == 0 && !frac.empty()) out.clear();
  if (!frac.empty()) out += dec + ascii(frac);
  if (neg) out = parens == -1 ? u"(" + out + u")" : u"-" + out;
  return out;
}

int tristate(const Args& a, size_t k) { return given(a, k) ? toInt(arg(a, k)) : -2; }

// ---- arrays
SAFEARRAY* needArray(const Var& v) {
  if (!(v.vt() & VT_ARRAY)) raise(kErrTypeMismatch);
  SAFEARRAY* sa = arrayOf(v);
  if (!sa) raise(kErrSubscript);
  return sa;
}

std::vector<Var> elements(const Var& v) {
  SAFEARRAY* sa = needArray(v);
  if (sa->cDims != 1) raise(kErrSubscript);
  std::vector<Var> out;
  LONG lb = sa->rgsabound[0].lLbound;
  for (ULONG k = 0; k < sa->rgsabound[0].cElements; ++k) {
    LONG idx = lb + static_cast<LONG>(k);
    Var item;
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(sa, &vt);
    void* p = nullptr;
    SafeArrayPtrOfIndex(sa, &idx, &p);
    VARIANT tmp;
    VariantInit(&tmp);
    if (vt == VT_VARIANT) {
      VariantCopy(&item.v, static_cast<VARIANT*>(p));
    } else {
      tmp.vt = vt | VT_BYREF;
      tmp.byref = p;
      VariantCopyInd(&item.v, &tmp);
    }
    out.push_back(std::move(item));
  }
  return out;
}

Var bound(const Args& a, bool upper) {
  Var v = arg(a, 0);
  SAFEARRAY* sa = needArray(v);
  long dim = given(a, 1) ? toLong(arg(a, 1)) : 1;
  if (dim < 1 || dim > sa->cDims) raise(kErrSubscript);
  LONG b;
  HRESULT hr = upper ? SafeArrayGetUBound(sa, static_cast<UINT>(dim), &b)
                     : SafeArrayGetLBound(sa, static_cast<UINT>(dim), &b);
  if (FAILED(hr)) raise(kErrSubscript);
  return Var::i4(b);
}

// ---- conversions
Var convert(const Args& a, VARTYPE vt) {
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  if (vt == VT_BSTR) return Var::str(toStr(v));
  Var r;
  if (v.vt() & VT_ARRAY) raise(kErrTypeMismatch);
  HRESULT hr = VariantChangeTypeEx(&r.v, &v.v, runningLcid(), 0, vt);
  if (FAILED(hr)) raiseHr(hr == E_INVALIDARG ? DISP_E_TYPEMISMATCH : hr);
  return r;
}

Var unaryVar(const Args& a, HRESULT (*fn)(LPVARIANT, LPVARIANT)) {
  Var v = arg(a, 0);
  if (v.vt() & VT_ARRAY) raise(kErrTypeMismatch);
  Var r;
  HRESULT hr = fn(&v.v, &r.v);
  if (FAILED(hr)) raiseHr(hr);
  return r;
}

double mathArg(const Args& a) { return toDouble(arg(a, 0)); }

Var mathResult(double r) {
  if (std::isnan(r)) raise(kErrInvalidCall);
  if (!std::isfinite(r)) raise(kErrOverflow);
  return Var::r8(r);
}

std::u16string radixText(const Args& a, int base) {
  Var v = arg(a, 0);
  if (v.vt() == VT_EMPTY) return u"0";
  LONG n;
  bool small = v.vt() == VT_I2 || v.vt() == VT_UI1 || v.vt() == VT_BOOL;
  n = toLong(v);
  unsigned long u =
      small ? static_cast<unsigned long>(static_cast<unsigned short>(n)) : static_cast<unsigned long>(n);
  if (!small && n < 0) u = static_cast<unsigned long>(static_cast<uint32_t>(n));
  std::u16string s;
  do {
    unsigned d = u % base;
    s.insert(s.begin(), static_cast<char16_t>(d < 10 ? u'0' + d : u'A' + d - 10));
    u /= base;
  } while (u);
  return s;
}

// ---- the table -------------------------------------------------------------------------------

#define CONST_I4(name, value)                \
  {                                          \
    name, 0, 0, [](Rt& rt, Args& a) -> Var { \
      (void)rt;                              \
      (void)a;                               \
      return Var::i4(value);                 \
    }                                        \
  }
#define CONST_I2(name, value)                \
  {                                          \
    name, 0, 0, [](Rt& rt, Args& a) -> Var { \
      (void)rt;                              \
      (void)a;                               \
      return Var::i2(value);                 \
    }                                        \
  }
#define CONST_STR(name, value)               \
  {                                          \
    name, 0, 0, [](Rt& rt, Args& a) -> Var { \
      (void)rt;                              \
      (void)a;                               \
      return Var::str(value);                \
    }                                        \
  }

Var fnLen(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) return Var::null();
  return Var::i4(static_cast<LONG>(toStr(v).size()));
}

Var fnLenB(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) return Var::null();
  return Var::i4(static_cast<LONG>(toStr(v).size() * 2));
}

Var fnLeft(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  long n = nonNegative(arg(a, 1));
  if (isNull(v)) return Var::null();
  std::u16string s = toStr(v);
  return Var::str(s.substr(0, std::min<size_t>(n, s.size())));
}

Var fnRight(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  long n = nonNegative(arg(a, 1));
  if (isNull(v)) return Var::null();
  std::u16string s = toStr(v);
  size_t k = std::min<size_t>(n, s.size());
  return Var::str(s.substr(s.size() - k));
}

Var fnMid(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  long start = toLong(arg(a, 1));
  if (start <= 0) raise(kErrInvalidCall);
  long n = given(a, 2) ? nonNegative(arg(a, 2)) : -1;
  if (isNull(v)) return Var::null();
  std::u16string s = toStr(v);
  if (static_cast<size_t>(start) > s.size()) return Var::str(u"");
  return Var::str(s.substr(start - 1, n < 0 ? std::u16string::npos : static_cast<size_t>(n)));
}

Var fnInStr(Rt& rt, Args& a) {
  (void)rt;
  size_t k = 0;
  long start = 1;
  if (a.size() >= 3) {
    if (isNull(a[0])) raise(kErrInvalidNull);
    start = toLong(arg(a, 0));
    if (start <= 0) raise(kErrInvalidCall);
    k = 1;
  }
  bool text = a.size() == 4 ? compareMode(a, 3) : false;
  Var s1 = arg(a, k), s2 = arg(a, k + 1);
  if (isNull(s1) || isNull(s2)) return Var::null();
  std::u16string x = toStr(s1), y = toStr(s2);
  if (static_cast<size_t>(start) > x.size()) return Var::i4(0);
  if (y.empty()) return Var::i4(start);
  size_t p = findText(x, y, start - 1, text);
  return Var::i4(p == std::u16string::npos ? 0 : static_cast<LONG>(p + 1));
}

Var fnInStrRev(Rt& rt, Args& a) {
  (void)rt;
  Var s1 = arg(a, 0), s2 = arg(a, 1);
  long start = given(a, 2) ? toLong(arg(a, 2)) : -1;
  if (start == 0 || start < -1) raise(kErrInvalidCall);
  bool text = compareMode(a, 3);
  if (isNull(s1) || isNull(s2)) return Var::null();
  std::u16string x = toStr(s1), y = toStr(s2);
  if (start == -1) start = static_cast<long>(x.size());
  if (static_cast<size_t>(start) > x.size()) return Var::i4(0);
  if (y.empty()) return Var::i4(start);
  if (y.size() > static_cast<size_t>(start)) return Var::i4(0);
  size_t p = rfindText(x, y, start - y.size(), text);
  return Var::i4(p == std::u16string::npos ? 0 : static_cast<LONG>(p + 1));
}

Var fnLCase(Rt& rt, Args& a) {
  (void)rt;
  return textOrNull(arg(a, 0), [](std::u16string s) {
    for (auto& c : s) c = lowerChar(c);
    return s;
  });
}

Var fnUCase(Rt& rt, Args& a) {
  (void)rt;
  return textOrNull(arg(a, 0), [](std::u16string s) {
    for (auto& c : s) c = upperChar(c);
    return s;
  });
}

Var fnLTrim(Rt& rt, Args& a) {
  (void)rt;
  return textOrNull(arg(a, 0), [](std::u16string s) {
    s.erase(0, std::min(s.find_first_not_of(u' '), s.size()));
    return s;
  });
}

Var fnRTrim(Rt& rt, Args& a) {
  (void)rt;
  return textOrNull(arg(a, 0), [](std::u16string s) {
    size_t e = s.find_last_not_of(u' ');
    s.erase(e == std::u16string::npos ? 0 : e + 1);
    return s;
  });
}

Var fnTrim(Rt& rt, Args& a) {
  (void)rt;
  return textOrNull(arg(a, 0), [](std::u16string s) {
    size_t e = s.find_last_not_of(u' ');
    s.erase(e == std::u16string::npos ? 0 : e + 1);
    s.erase(0, std::min(s.find_first_not_of(u' '), s.size()));
    return s;
  });
}

Var fnSpace(Rt& rt, Args& a) {
  (void)rt;
  long n = nonNegative(arg(a, 0));
  if (static_cast<size_t>(n) > kMaxString) raise(kErrOutOfString);
  return Var::str(std::u16string(n, u' '));
}

Var fnString(Rt& rt, Args& a) {
  (void)rt;
  long n = nonNegative(arg(a, 0));
  Var c = arg(a, 1);
  if (isNull(c)) return Var::null();
  char16_t ch;
  if (c.vt() == VT_BSTR) {
    std::u16string_view s = strView(c);
    if (s.empty()) raise(kErrInvalidCall);
    ch = s[0];
  } else {
    ch = static_cast<char16_t>(toLong(c) & 0xFFFF);
  }
  if (static_cast<size_t>(n) > kMaxString) raise(kErrOutOfString);
  return Var::str(std::u16string(n, ch));
}

Var fnStrReverse(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  std::u16string s = toStr(v);
  return Var::str(std::u16string(s.rbegin(), s.rend()));
}

Var fnStrComp(Rt& rt, Args& a) {
  (void)rt;
  Var x = arg(a, 0), y = arg(a, 1);
  bool text = compareMode(a, 2);
  if (isNull(x) || isNull(y)) return Var::null();
  std::u16string p = toStr(x), q = toStr(y);
  if (text) {
    p = lowerText(p);
    q = lowerText(q);
  }
  int c = p.compare(q);
  return Var::i2(static_cast<SHORT>(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Var fnReplace(Rt& rt, Args& a) {
  (void)rt;
  Var e = arg(a, 0), f = arg(a, 1), r = arg(a, 2);
  if (isNull(e)) return Var::null();
  if (isNull(f) || isNull(r)) raise(kErrInvalidNull);
  long start = given(a, 3) ? toLong(arg(a, 3)) : 1;
  if (start <= 0) raise(kErrInvalidCall);
  long count = given(a, 4) ? toLong(arg(a, 4)) : -1;
  if (count < -1) raise(kErrInvalidCall);
  bool text = compareMode(a, 5);
  std::u16string s = toStr(e), what = toStr(f), with = toStr(r);
  if (static_cast<size_t>(start) > s.size() + 0) return Var::str(u"");
  s = s.substr(start - 1);
  if (what.empty() || count == 0) return Var::str(s);
  std::u16string out;
  size_t pos = 0;
  long done = 0;
  for (;;) {
    if (count >= 0 && done >= count) break;
    size_t p = findText(s, what, pos, text);
    if (p == std::u16string::npos) break;
    out.append(s, pos, p - pos);
    out += with;
    pos = p + what.size();
    ++done;
    if (out.size() > kMaxString) raise(kErrOutOfString);
  }
  out.append(s, pos, std::u16string::npos);
  return Var::str(out);
}

Var fnSplit(Rt& rt, Args& a) {
  (void)rt;
  Var e = arg(a, 0);
  if (isNull(e)) raise(kErrInvalidNull);
  std::u16string s = toStr(e);
  std::u16string d = given(a, 1) ? toStr(arg(a, 1)) : u" ";
  long count = given(a, 2) ? toLong(arg(a, 2)) : -1;
  if (count < -1 || count == 0) {
    if (count == 0) return makeArray({});
    raise(kErrInvalidCall);
  }
  bool text = compareMode(a, 3);
  std::vector<Var> parts;
  if (s.empty()) return makeArray(parts);
  if (d.empty()) {
    parts.push_back(Var::str(s));
    return makeArray(parts);
  }
  size_t pos = 0;
  for (;;) {
    if (count > 0 && static_cast<long>(parts.size()) == count - 1) break;
    size_t p = findText(s, d, pos, text);
    if (p == std::u16string::npos) break;
    parts.push_back(Var::str(s.substr(pos, p - pos)));
    pos = p + d.size();
    if (parts.size() > kMaxArrayElements) raise(kErrOutOfMemory);
  }
  parts.push_back(Var::str(s.substr(pos)));
  return makeArray(parts);
}

Var fnJoin(Rt& rt, Args& a) {
  (void)rt;
  std::vector<Var> items = elements(arg(a, 0));
  std::u16string d = given(a, 1) ? toStr(arg(a, 1)) : u" ";
  std::u16string out;
  for (size_t k = 0; k < items.size(); ++k) {
    if (k) out += d;
    out += toStr(items[k]);
    if (out.size() > kMaxString) raise(kErrOutOfString);
  }
  return Var::str(out);
}

Var fnFilter(Rt& rt, Args& a) {
  (void)rt;
  std::vector<Var> items = elements(arg(a, 0));
  std::u16string v = toStr(arg(a, 1));
  bool include = given(a, 2) ? toBool(arg(a, 2)) : true;
  bool text = compareMode(a, 3);
  std::vector<Var> out;
  for (auto& it : items) {
    bool has = findText(toStr(it), v, 0, text) != std::u16string::npos;
    if (has == include) out.push_back(Var::str(toStr(it)));
  }
  return makeArray(out);
}

Var fnAsc(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  std::u16string s = toStr(v);
  if (s.empty()) raise(kErrInvalidCall);
  char* b = qebo::com::BstrToAnsi(s.c_str(), 1);
  int code = 0;
  if (b) {
    size_t n = std::strlen(b);
    code =
        n >= 2
            ? static_cast<short>((static_cast<unsigned char>(b[0]) << 8) | static_cast<unsigned char>(b[1]))
            : static_cast<unsigned char>(b[0]);
    delete[] b;
  }
  return Var::i2(static_cast<SHORT>(code));
}

Var fnAscW(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  std::u16string s = toStr(v);
  if (s.empty()) raise(kErrInvalidCall);
  return Var::i2(static_cast<SHORT>(s[0]));
}

Var fnAscB(Rt& rt, Args& a) {
  (void)rt;
  std::u16string s = toStr(arg(a, 0));
  if (s.empty()) raise(kErrInvalidCall);
  return Var::i2(static_cast<SHORT>(s[0] & 0xFF));
}

Var fnChr(Rt& rt, Args& a) {
  (void)rt;
  long n = toLong(arg(a, 0));
  if (n < -32768 || n > 65535) raise(kErrInvalidCall);
  unsigned u = static_cast<unsigned>(n) & 0xFFFF;
  char buf[3] = {0, 0, 0};
  if (u > 0xFF) {
    buf[0] = static_cast<char>(u >> 8);
    buf[1] = static_cast<char>(u & 0xFF);
  } else {
    buf[0] = static_cast<char>(u);
  }
  if (u == 0) return Var::str(std::u16string(1, u'\0'));
  BSTR w = qebo::com::AnsiToBstr(buf);
  std::u16string s = w ? std::u16string(w, SysStringLen(w)) : u"";
  SysFreeString(w);
  if (s.empty()) raise(kErrInvalidCall);
  return Var::str(s.substr(0, 1));
}

Var fnChrW(Rt& rt, Args& a) {
  (void)rt;
  long n = toLong(arg(a, 0));
  if (n < -32768 || n > 65535) raise(kErrInvalidCall);
  return Var::str(std::u16string(1, static_cast<char16_t>(n & 0xFFFF)));
}

Var fnChrB(Rt& rt, Args& a) {
  (void)rt;
  long n = toLong(arg(a, 0));
  if (n < 0 || n > 255) raise(kErrInvalidCall);
  return Var::str(std::u16string(1, static_cast<char16_t>(n)));
}

Var fnEscape(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) return Var::null();
  std::u16string s = toStr(v), out;
  static const char* hex = "0123456789ABCDEF";
  for (char16_t c : s) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        std::u16string_view(u"@*_+-./").find(c) != std::u16string_view::npos)
      out += c;
    else if (c < 256) {
      out += u'%';
      out += static_cast<char16_t>(hex[c >> 4]);
      out += static_cast<char16_t>(hex[c & 15]);
    } else {
      out += u"%u";
      for (int sh = 12; sh >= 0; sh -= 4) out += static_cast<char16_t>(hex[(c >> sh) & 15]);
    }
  }
  return Var::str(out);
}

Var fnUnescape(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) return Var::null();
  std::u16string s = toStr(v), out;
  auto hexv = [](char16_t c) {
    return c >= u'0' && c <= u'9'   ? c - u'0'
           : c >= u'a' && c <= u'f' ? c - u'a' + 10
           : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                    : -1;
  };
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == u'%' && k + 5 < s.size() + 0 && s[k + 1] == u'u') {
      int v4 = 0;
      bool ok = true;
      for (int j = 2; j < 6; ++j) {
        int h = hexv(s[k + j]);
        if (h < 0) ok = false;
        v4 = v4 * 16 + h;
      }
      if (ok) {
        out += static_cast<char16_t>(v4);
        k += 5;
        continue;
      }
    }
    if (s[k] == u'%' && k + 2 < s.size() && hexv(s[k + 1]) >= 0 && hexv(s[k + 2]) >= 0) {
      out += static_cast<char16_t>(hexv(s[k + 1]) * 16 + hexv(s[k + 2]));
      k += 2;
      continue;
    }
    out += s[k];
  }
  return Var::str(out);
}

Var fnCBool(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_BOOL);
}

Var fnCByte(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_UI1);
}

Var fnCCur(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_CY);
}

Var fnCDate(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_DATE);
}

Var fnCDbl(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_R8);
}

Var fnCInt(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_I2);
}

Var fnCLng(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_I4);
}

Var fnCSng(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_R4);
}

Var fnCStr(Rt& rt, Args& a) {
  (void)rt;
  return convert(a, VT_BSTR);
}

Var fnHex(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(arg(a, 0))) return Var::null();
  return Var::str(radixText(a, 16));
}

Var fnOct(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(arg(a, 0))) return Var::null();
  return Var::str(radixText(a, 8));
}

Var fnFix(Rt& rt, Args& a) {
  (void)rt;
  return unaryVar(a, VarFix);
}

Var fnInt(Rt& rt, Args& a) {
  (void)rt;
  return unaryVar(a, VarInt);
}

Var fnAbs(Rt& rt, Args& a) {
  (void)rt;
  return unaryVar(a, VarAbs);
}

Var fnSgn(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  double d = toDouble(v);
  return Var::i2(static_cast<SHORT>(d > 0 ? 1 : d < 0 ? -1 : 0));
}

Var fnRound(Rt& rt, Args& a) {
  (void)rt;
  Var v = arg(a, 0);
  int n = given(a, 1) ? toInt(arg(a, 1)) : 0;
  if (n < 0) raise(kErrInvalidCall);
  if (v.vt() == VT_BSTR) v = Var::r8(toDouble(v));
  Var r;
  HRESULT hr = VarRound(&v.v, n, &r.v);
  if (FAILED(hr)) raiseHr(hr);
  return r;
}

Var fnIsArray(Rt& rt, Args& a) {
  (void)rt;
  return Var::boolean((a[0].vt() & VT_ARRAY) != 0);
}

Var fnIsDate(Rt& rt, Args& a) {
  (void)rt;
  Var v = a[0];
  if (v.vt() == VT_DATE) return Var::boolean(true);
  if (v.vt() != VT_BSTR) return Var::boolean(false);
  DATE d;
  return Var::boolean(SUCCEEDED(VarDateFromStr(v.v.bstrVal, runningLcid(), 0, &d)));
}

Var fnIsEmpty(Rt& rt, Args& a) {
  (void)rt;
  return Var::boolean(a[0].vt() == VT_EMPTY);
}

Var fnIsNull(Rt& rt, Args& a) {
  (void)rt;
  return Var::boolean(a[0].vt() == VT_NULL);
}

Var fnIsNumeric(Rt& rt, Args& a) {
  (void)rt;
  Var v = a[0];
  if (v.vt() == VT_DISPATCH) {
    try {
      v = valueOf(v);
    } catch (const VbError&) {
      return Var::boolean(false);
    }
  }
  if (v.vt() == VT_DATE || v.vt() == VT_NULL || (v.vt() & VT_ARRAY)) return Var::boolean(false);
  return Var::boolean(isNumericValue(v));
}

Var fnIsObject(Rt& rt, Args& a) {
  (void)rt;
  return Var::boolean(a[0].vt() == VT_DISPATCH || a[0].vt() == VT_UNKNOWN);
}

Var fnTypeName(Rt& rt, Args& a) {
  (void)rt;
  return Var::str(typeName(a[0]));
}

Var fnVarType(Rt& rt, Args& a) {
  (void)rt;
  VARTYPE vt = a[0].vt() & ~VT_BYREF;
  if (vt & VT_ARRAY) vt = VT_ARRAY | VT_VARIANT;
  return Var::i2(static_cast<SHORT>(vt));
}

Var fnAtn(Rt& rt, Args& a) {
  (void)rt;
  return mathResult(std::atan(mathArg(a)));
}

Var fnCos(Rt& rt, Args& a) {
  (void)rt;
  return mathResult(std::cos(mathArg(a)));
}

Var fnSin(Rt& rt, Args& a) {
  (void)rt;
  return mathResult(std::sin(mathArg(a)));
}

Var fnTan(Rt& rt, Args& a) {
  (void)rt;
  return mathResult(std::tan(mathArg(a)));
}

Var fnExp(Rt& rt, Args& a) {
  (void)rt;
  return mathResult(std::exp(mathArg(a)));
}

Var fnLog(Rt& rt, Args& a) {
  (void)rt;
  double d = mathArg(a);
  if (d <= 0) raise(kErrInvalidCall);
  return mathResult(std::log(d));
}

Var fnSqr(Rt& rt, Args& a) {
  (void)rt;
  double d = mathArg(a);
  if (d < 0) raise(kErrInvalidCall);
  return mathResult(std::sqrt(d));
}

// The runtime's 24-bit generator: Rnd(negative) starts a repeatable sequence from the number,
// Rnd(0) repeats the last value, anything else takes the next.
Var fnRnd(Rt& rt, Args& a) {
  double n = given(a, 0) ? toDouble(arg(a, 0)) : 1;
  if (n < 0) {
    float f = static_cast<float>(n);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    rt.rndSeed = (bits + (bits >> 24)) & 0xFFFFFF;
  }
  if (n != 0) rt.rndSeed = (rt.rndSeed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
  Var r;
  r.v.vt = VT_R4;
  r.v.fltVal = static_cast<float>(rt.rndSeed) / 16777216.0f;
  return r;
}

Var fnArray(Rt& rt, Args& a) {
  (void)rt;
  return makeArray(a);
}

Var fnLBound(Rt& rt, Args& a) {
  (void)rt;
  return bound(a, false);
}

Var fnUBound(Rt& rt, Args& a) {
  (void)rt;
  return bound(a, true);
}

Var fnNow(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  return nowVar();
}

Var fnDate(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  return Var::date(std::trunc(nowVar().v.date));
}

Var fnTime(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  double d = nowVar().v.date;
  return Var::date(d - std::trunc(d));
}

Var fnTimer(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  SYSTEMTIME st;
  GetLocalTime(&st);
  Var r;
  r.v.vt = VT_R4;
  r.v.fltVal = static_cast<float>(st.wHour * 3600 + st.wMinute * 60 + st.wSecond + st.wMilliseconds / 1000.0);
  return r;
}

Var fnYear(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  return Var::i2(static_cast<SHORT>(partsOf(dateValueOf(arg(a, 0))).y));
}

Var fnMonth(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  return Var::i2(static_cast<SHORT>(partsOf(dateValueOf(arg(a, 0))).mo));
}

Var fnDay(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  return Var::i2(static_cast<SHORT>(partsOf(dateValueOf(arg(a, 0))).d));
}

Var fnHour(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  return Var::i2(static_cast<SHORT>(partsOf(dateValueOf(arg(a, 0))).h));
}

Var fnMinute(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  return Var::i2(static_cast<SHORT>(partsOf(dateValueOf(arg(a, 0))).mi));
}

Var fnSecond(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  return Var::i2(static_cast<SHORT>(partsOf(dateValueOf(arg(a, 0))).s));
}

Var fnWeekday(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  int first = given(a, 1) ? toInt(arg(a, 1)) : 1;
  if (first == 0) first = 1;
  if (first < 1 || first > 7) raise(kErrInvalidCall);
  return Var::i2(static_cast<SHORT>((partsOf(dateValueOf(arg(a, 0))).dow - first + 7) % 7 + 1));
}

Var fnWeekdayName(Rt& rt, Args& a) {
  int n = toInt(arg(a, 0));
  bool abbr = given(a, 1) && toBool(arg(a, 1));
  int first = given(a, 2) ? toInt(arg(a, 2)) : 1;
  if (first == 0) first = 1;
  if (n < 1 || n > 7 || first < 1 || first > 7) raise(kErrInvalidCall);
  int dow = (n - 1 + first - 1) % 7 + 1;  // 1 Sunday
  int idx = dow == 1 ? 6 : dow - 2;       // Monday first in the locale's table
  return Var::str(localeInfo(rt.lcid, (abbr ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + idx));
}

Var fnMonthName(Rt& rt, Args& a) {
  int n = toInt(arg(a, 0));
  bool abbr = given(a, 1) && toBool(arg(a, 1));
  if (n < 1 || n > 12) raise(kErrInvalidCall);
  return Var::str(localeInfo(rt.lcid, (abbr ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + n - 1));
}

Var fnDateSerial(Rt& rt, Args& a) {
  (void)rt;
  long y = fullYear(toLong(arg(a, 0))), m = toLong(arg(a, 1)), d = toLong(arg(a, 2));
  return dateVar(static_cast<double>(dayNumber(y, m, d)));
}

Var fnTimeSerial(Rt& rt, Args& a) {
  (void)rt;
  long secs = toLong(arg(a, 0)) * 3600 + toLong(arg(a, 1)) * 60 + toLong(arg(a, 2));
  double days = std::floor(secs / 86400.0);
  double rest = (secs - days * 86400.0) / 86400.0;
  return dateVar(days < 0 ? days + rest : days + rest);
}

Var fnDateValue(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  double d = dateValueOf(arg(a, 0));
  return Var::date(std::trunc(d));
}

Var fnTimeValue(Rt& rt, Args& a) {
  (void)rt;
  if (isNull(a[0])) return Var::null();
  double d = dateValueOf(arg(a, 0));
  return Var::date(std::fabs(d - std::trunc(d)));
}

Var fnDateAdd(Rt& rt, Args& a) {
  (void)rt;
  return dateAdd(a);
}

Var fnDateDiff(Rt& rt, Args& a) {
  (void)rt;
  return dateDiff(a);
}

Var fnDatePart(Rt& rt, Args& a) {
  (void)rt;
  return datePart(a);
}

Var fnFormatNumber(Rt& rt, Args& a) {
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  int d = given(a, 1) ? toInt(arg(a, 1)) : -1;
  return Var::str(formatNumber(toDouble(v), d, tristate(a, 2), tristate(a, 3), tristate(a, 4), rt.lcid));
}

Var fnFormatPercent(Rt& rt, Args& a) {
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  int d = given(a, 1) ? toInt(arg(a, 1)) : -1;
  return Var::str(
      formatNumber(toDouble(v) * 100, d, tristate(a, 2), tristate(a, 3), tristate(a, 4), rt.lcid) + u"%");
}

Var fnFormatCurrency(Rt& rt, Args& a) {
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  std::u16string digits = localeInfo(rt.lcid, LOCALE_ICURRDIGITS);
  int d = given(a, 1) ? toInt(arg(a, 1)) : (digits.empty() ? 2 : digits[0] - u'0');
  if (d == -1) d = digits.empty() ? 2 : digits[0] - u'0';
  double x = toDouble(v);
  std::u16string body = formatNumber(std::fabs(x), d, tristate(a, 2), 0, tristate(a, 4), rt.lcid);
  std::u16string sym = localeInfo(rt.lcid, LOCALE_SCURRENCY);
  bool zero = body.find_first_not_of(u"0.,") == std::u16string::npos;
  if (x < 0 && !zero) return Var::str(tristate(a, 3) == -1 ? u"(" + sym + body + u")" : u"-" + sym + body);
  return Var::str(sym + body);
}

Var fnFormatDateTime(Rt& rt, Args& a) {
  Var v = arg(a, 0);
  if (isNull(v)) raise(kErrInvalidNull);
  int f = given(a, 1) ? toInt(arg(a, 1)) : 0;
  double d = dateValueOf(v);
  BSTR b = nullptr;
  std::u16string out;
  switch (f) {
    case 0:
      VarBstrFromDate(d, rt.lcid, 0, &b);
      break;
    case 1: {
      Parts p = partsOf(d);
      std::u16string pic = localeInfo(rt.lcid, LOCALE_SLONGDATE);
      if (pic.find(u"年") != std::u16string::npos)
        out = ascii(std::to_string(p.y)) + u"年" + ascii(std::to_string(p.mo)) + u"月" +
              ascii(std::to_string(p.d)) + u"日";
      else {
        int idx = p.dow == 1 ? 6 : p.dow - 2;
        out = localeInfo(rt.lcid, LOCALE_SDAYNAME1 + idx) + u", " +
              localeInfo(rt.lcid, LOCALE_SMONTHNAME1 + p.mo - 1) + u" " + padded(p.d, 2) + u", " +
              ascii(std::to_string(p.y));
      }
      break;
    }
    case 2:
      VarBstrFromDate(d, rt.lcid, VAR_DATEVALUEONLY, &b);
      break;
    case 3:
      VarBstrFromDate(d, rt.lcid, VAR_TIMEVALUEONLY, &b);
      break;
    case 4: {
      Parts p = partsOf(d);
      out = padded(p.h, 2) + u":" + padded(p.mi, 2);
      break;
    }
    default:
      raise(kErrInvalidCall);
  }
  if (b) {
    out.assign(b, SysStringLen(b));
    SysFreeString(b);
  }
  return Var::str(out);
}

Var fnCreateObject(Rt& rt, Args& a) { return rt.createObject(toStr(arg(a, 0))); }

Var fnGetObject(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  raise(kErrCannotCreate);
}

Var fnGetRef(Rt& rt, Args& a) { return rt.getRef(toStr(arg(a, 0))); }

Var fnEval(Rt& rt, Args& a) { return rt.evalText(toStr(arg(a, 0))); }

Var fnExecute(Rt& rt, Args& a) {
  rt.executeText(toStr(arg(a, 0)), false);
  return {};
}

Var fnExecuteGlobal(Rt& rt, Args& a) {
  rt.executeText(toStr(arg(a, 0)), true);
  return {};
}

Var fnScriptEngine(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  return Var::str(u"VBScript");
}

Var fnGetLocale(Rt& rt, Args& a) {
  (void)a;
  return Var::i4(static_cast<LONG>(rt.lcid == LOCALE_USER_DEFAULT ? GetUserDefaultLCID() : rt.lcid));
}

Var fnSetLocale(Rt& rt, Args& a) {
  LONG old = static_cast<LONG>(rt.lcid == LOCALE_USER_DEFAULT ? GetUserDefaultLCID() : rt.lcid);
  if (given(a, 0)) {
    Var v = arg(a, 0);
    LCID l = v.vt() == VT_BSTR ? (lower(toStr(v)) == u"ja-jp"   ? 0x0411
                                  : lower(toStr(v)) == u"en-us" ? 0x0409
                                                                : 0)
                               : static_cast<LCID>(toLong(v));
    if (l == 0) l = GetUserDefaultLCID();
    if (l != 0x0411 && l != 0x0409 && l != 0x007F && l != LOCALE_USER_DEFAULT && l != GetUserDefaultLCID())
      raise(kErrInvalidCall);
    rt.lcid = l;
  }
  return Var::i4(old);
}

Var fnRGB(Rt& rt, Args& a) {
  (void)rt;
  auto c = [&](size_t k) {
    long v = toLong(arg(a, k));
    if (v < 0) raise(kErrInvalidCall);
    return v > 255 ? 255 : v;
  };
  return Var::i4(c(0) | (c(1) << 8) | (c(2) << 16));
}

Var fnMsgBox(Rt& rt, Args& a) {
  std::u16string text = toStr(arg(a, 0));
  long buttons = given(a, 1) ? toLong(arg(a, 1)) : 0;
  std::u16string title = given(a, 2) ? toStr(arg(a, 2)) : u"";
  return Var::i2(static_cast<SHORT>(rt.messageHandler ? rt.messageHandler(text, buttons, title) : 1));
}

Var fnInputBox(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  return Var::str(u"");
}

Var fnLoadPicture(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  raise(kErrInvalidCall);
}

Var fnvbNullString(Rt& rt, Args& a) {
  (void)rt;
  (void)a;
  Var r;
  r.v.vt = VT_BSTR;
  r.v.bstrVal = nullptr;
  return r;
}

Var fnErr(Rt& rt, Args& a) {
  (void)a;
  return rt.errObject;
}

const BuiltinDef kBuiltins[] = {
    // Strings
    {u"Len", 1, 1, fnLen},
    {u"LenB", 1, 1, fnLenB},
    {u"Left", 2, 2, fnLeft},
    {u"Right", 2, 2, fnRight},
    {u"Mid", 2, 3, fnMid},
    {u"InStr", 2, 4, fnInStr},
    {u"InStrRev", 2, 4, fnInStrRev},
    {u"LCase", 1, 1, fnLCase},
    {u"UCase", 1, 1, fnUCase},
    {u"LTrim", 1, 1, fnLTrim},
    {u"RTrim", 1, 1, fnRTrim},
    {u"Trim", 1, 1, fnTrim},
    {u"Space", 1, 1, fnSpace},
    {u"String", 2, 2, fnString},
    {u"StrReverse", 1, 1, fnStrReverse},
    {u"StrComp", 2, 3, fnStrComp},
    {u"Replace", 3, 6, fnReplace},
    {u"Split", 1, 4, fnSplit},
    {u"Join", 1, 2, fnJoin},
    {u"Filter", 2, 4, fnFilter},
    {u"Asc", 1, 1, fnAsc},
    {u"AscW", 1, 1, fnAscW},
    {u"AscB", 1, 1, fnAscB},
    {u"Chr", 1, 1, fnChr},
    {u"ChrW", 1, 1, fnChrW},
    {u"ChrB", 1, 1, fnChrB},
    {u"Escape", 1, 1, fnEscape},
    {u"Unescape", 1, 1, fnUnescape},
    // Conversions
    {u"CBool", 1, 1, fnCBool},
    {u"CByte", 1, 1, fnCByte},
    {u"CCur", 1, 1, fnCCur},
    {u"CDate", 1, 1, fnCDate},
    {u"CDbl", 1, 1, fnCDbl},
    {u"CInt", 1, 1, fnCInt},
    {u"CLng", 1, 1, fnCLng},
    {u"CSng", 1, 1, fnCSng},
    {u"CStr", 1, 1, fnCStr},
    {u"Hex", 1, 1, fnHex},
    {u"Oct", 1, 1, fnOct},
    {u"Fix", 1, 1, fnFix},
    {u"Int", 1, 1, fnInt},
    {u"Abs", 1, 1, fnAbs},
    {u"Sgn", 1, 1, fnSgn},
    {u"Round", 1, 2, fnRound},
    // Checks
    {u"IsArray", 1, 1, fnIsArray},
    {u"IsDate", 1, 1, fnIsDate},
    {u"IsEmpty", 1, 1, fnIsEmpty},
    {u"IsNull", 1, 1, fnIsNull},
    {u"IsNumeric", 1, 1, fnIsNumeric},
    {u"IsObject", 1, 1, fnIsObject},
    {u"TypeName", 1, 1, fnTypeName},
    {u"VarType", 1, 1, fnVarType},
    // Math
    {u"Atn", 1, 1, fnAtn},
    {u"Cos", 1, 1, fnCos},
    {u"Sin", 1, 1, fnSin},
    {u"Tan", 1, 1, fnTan},
    {u"Exp", 1, 1, fnExp},
    {u"Log", 1, 1, fnLog},
    {u"Sqr", 1, 1, fnSqr},
    {u"Rnd", 0, 1, fnRnd},
    // Arrays
    {u"Array", 0, -1, fnArray},
    {u"LBound", 1, 2, fnLBound},
    {u"UBound", 1, 2, fnUBound},
    // Dates and times
    {u"Now", 0, 0, fnNow},
    {u"Date", 0, 0, fnDate},
    {u"Time", 0, 0, fnTime},
    {u"Timer", 0, 0, fnTimer},
    {u"Year", 1, 1, fnYear},
    {u"Month", 1, 1, fnMonth},
    {u"Day", 1, 1, fnDay},
    {u"Hour", 1, 1, fnHour},
    {u"Minute", 1, 1, fnMinute},
    {u"Second", 1, 1, fnSecond},
    {u"Weekday", 1, 2, fnWeekday},
    {u"WeekdayName", 1, 3, fnWeekdayName},
    {u"MonthName", 1, 2, fnMonthName},
    {u"DateSerial", 3, 3, fnDateSerial},
    {u"TimeSerial", 3, 3, fnTimeSerial},
    {u"DateValue", 1, 1, fnDateValue},
    {u"TimeValue", 1, 1, fnTimeValue},
    {u"DateAdd", 3, 3, fnDateAdd},
    {u"DateDiff", 3, 5, fnDateDiff},
    {u"DatePart", 2, 4, fnDatePart},
    // Formats
    {u"FormatNumber", 1, 5, fnFormatNumber},
    {u"FormatPercent", 1, 5, fnFormatPercent},
    {u"FormatCurrency", 1, 5, fnFormatCurrency},
    {u"FormatDateTime", 1, 2, fnFormatDateTime},
    // Objects and the script itself
    {u"CreateObject", 1, 2, fnCreateObject},
    {u"GetObject", 0, 2, fnGetObject},
    {u"GetRef", 1, 1, fnGetRef},
    {u"Eval", 1, 1, fnEval},
    {u"Execute", 1, 1, fnExecute},
    {u"ExecuteGlobal", 1, 1, fnExecuteGlobal},
    {u"ScriptEngine", 0, 0, fnScriptEngine},
    CONST_I4(u"ScriptEngineMajorVersion", 5),
    CONST_I4(u"ScriptEngineMinorVersion", 8),
    CONST_I4(u"ScriptEngineBuildVersion", 16384),
    {u"GetLocale", 0, 0, fnGetLocale},
    {u"SetLocale", 0, 1, fnSetLocale},
    {u"RGB", 3, 3, fnRGB},
    {u"MsgBox", 1, 5, fnMsgBox},
    {u"InputBox", 1, 7, fnInputBox},
    {u"LoadPicture", 1, 1, fnLoadPicture},
    // Constants
    CONST_STR(u"vbCr", u"\r"),
    CONST_STR(u"vbLf", u"\n"),
    CONST_STR(u"vbCrLf", u"\r\n"),
    CONST_STR(u"vbNewLine", u"\r\n"),
    CONST_STR(u"vbTab", u"\t"),
    CONST_STR(u"vbFormFeed", u"\f"),
    CONST_STR(u"vbVerticalTab", u"\v"),
    CONST_STR(u"vbNullChar", std::u16string_view(u"\0", 1)),
    {u"vbNullString", 0, 0, fnvbNullString},
    CONST_I2(u"vbUseDefault", -2),
    CONST_I2(u"vbTrue", -1),
    CONST_I2(u"vbFalse", 0),
    CONST_I2(u"vbBinaryCompare", 0),
    CONST_I2(u"vbTextCompare", 1),
    CONST_I2(u"vbDatabaseCompare", 2),
    CONST_I2(u"vbUseSystemDayOfWeek", 0),
    CONST_I2(u"vbSunday", 1),
    CONST_I2(u"vbMonday", 2),
    CONST_I2(u"vbTuesday", 3),
    CONST_I2(u"vbWednesday", 4),
    CONST_I2(u"vbThursday", 5),
    CONST_I2(u"vbFriday", 6),
    CONST_I2(u"vbSaturday", 7),
    CONST_I2(u"vbUseSystem", 0),
    CONST_I2(u"vbFirstJan1", 1),
    CONST_I2(u"vbFirstFourDays", 2),
    CONST_I2(u"vbFirstFullWeek", 3),
    CONST_I2(u"vbGeneralDate", 0),
    CONST_I2(u"vbLongDate", 1),
    CONST_I2(u"vbShortDate", 2),
    CONST_I2(u"vbLongTime", 3),
    CONST_I2(u"vbShortTime", 4),
    CONST_I2(u"vbEmpty", 0),
    CONST_I2(u"vbNull", 1),
    CONST_I2(u"vbInteger", 2),
    CONST_I2(u"vbLong", 3),
    CONST_I2(u"vbSingle", 4),
    CONST_I2(u"vbDouble", 5),
    CONST_I2(u"vbCurrency", 6),
    CONST_I2(u"vbDate", 7),
    CONST_I2(u"vbString", 8),
    CONST_I2(u"vbObject", 9),
    CONST_I2(u"vbError", 10),
    CONST_I2(u"vbBoolean", 11),
    CONST_I2(u"vbVariant", 12),
    CONST_I2(u"vbDataObject", 13),
    CONST_I2(u"vbDecimal", 14),
    CONST_I2(u"vbByte", 17),
    CONST_I2(u"vbArray", 8192),
    CONST_I4(u"vbObjectError", static_cast<LONG>(0x80040000)),
    CONST_I2(u"vbOKOnly", 0),
    CONST_I2(u"vbOKCancel", 1),
    CONST_I2(u"vbAbortRetryIgnore", 2),
    CONST_I2(u"vbYesNoCancel", 3),
    CONST_I2(u"vbYesNo", 4),
    CONST_I2(u"vbRetryCancel", 5),
    CONST_I2(u"vbCritical", 16),
    CONST_I2(u"vbQuestion", 32),
    CONST_I2(u"vbExclamation", 48),
    CONST_I2(u"vbInformation", 64),
    CONST_I2(u"vbDefaultButton1", 0),
    CONST_I2(u"vbDefaultButton2", 256),
    CONST_I2(u"vbDefaultButton3", 512),
    CONST_I2(u"vbDefaultButton4", 768),
    CONST_I2(u"vbApplicationModal", 0),
    CONST_I2(u"vbSystemModal", 4096),
    CONST_I2(u"vbOK", 1),
    CONST_I2(u"vbCancel", 2),
    CONST_I2(u"vbAbort", 3),
    CONST_I2(u"vbRetry", 4),
    CONST_I2(u"vbIgnore", 5),
    CONST_I2(u"vbYes", 6),
    CONST_I2(u"vbNo", 7),
    CONST_I4(u"vbBlack", 0x000000),
    CONST_I4(u"vbRed", 0x0000FF),
    CONST_I4(u"vbGreen", 0x00FF00),
    CONST_I4(u"vbYellow", 0x00FFFF),
    CONST_I4(u"vbBlue", 0xFF0000),
    CONST_I4(u"vbMagenta", 0xFF00FF),
    CONST_I4(u"vbCyan", 0xFFFF00),
    CONST_I4(u"vbWhite", 0xFFFFFF),
    {u"Err", 0, 0, fnErr},
};

}  // namespace

const BuiltinDef& builtinAt(int index) { return kBuiltins[index]; }

int builtinIndex(const std::u16string& lname) {
  static const std::unordered_map<std::u16string, int> index = [] {
    std::unordered_map<std::u16string, int> m;
    for (size_t k = 0; k < sizeof kBuiltins / sizeof kBuiltins[0]; ++k)
      m[lower(kBuiltins[k].name)] = static_cast<int>(k);
    return m;
  }();
  auto it = index.find(lname);
  return it == index.end() ? -1 : it->second;
}

}  // namespace qebo::vbscript
