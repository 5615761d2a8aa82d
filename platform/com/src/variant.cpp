// VARIANT life cycle and type conversion with the rules of a Japanese Windows: number texts as
// the Automation runtime prints them, dates in the Japanese short date and time form,
// "True"/"False" for booleans on request, banker's rounding to integers.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <oleauto.h>
#include "variant_internal.h"

namespace {

bool validBaseType(VARTYPE t) {
  switch (t) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_RECORD:
      return true;
    default:
      return false;
  }
}

bool validType(VARTYPE vt) {
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  VARTYPE base = vt & VT_TYPEMASK;
  if (!validBaseType(base)) return false;
  if (base == VT_VARIANT && !(vt & (VT_BYREF | VT_ARRAY))) return false;
  if ((vt & VT_BYREF) || (vt & VT_ARRAY)) return !(base == VT_EMPTY || base == VT_NULL);
  return true;
}

// ---- numbers held between source and target -----------------------------------------------

// A source value reduced to what conversions need.
struct Num {
  enum Kind { Int, UInt, Real, Cy, Dec } kind = Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  __int128 dec = 0;  // DECIMAL mantissa with sign
  int scale = 0;
};

double pow10(int n) {
  double r = 1;
  for (int k = 0; k < n; ++k) r *= 10;
  return r;
}

double numAsDouble(const Num& n) {
  switch (n.kind) {
    case Num::Int:
      return static_cast<double>(n.i);
    case Num::UInt:
      return static_cast<double>(n.u);
    case Num::Real:
      return n.d;
    case Num::Cy:
      return static_cast<double>(n.i) / 10000.0;
    case Num::Dec:
      return static_cast<double>(n.dec) / pow10(n.scale);
  }
  return 0;
}

// Round half to even, as the runtime does when it makes an integer from a fraction.
double roundEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

__int128 divRoundEven(__int128 v, __int128 d) {
  __int128 q = v / d, r = v % d;
  __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > d || (twice == d && (q % 2 != 0))) q += (v < 0 ? -1 : 1);
  return q;
}

// The value as a whole number (rounded to even), or DISP_E_OVERFLOW.
HRESULT numAsInt128(const Num& n, __int128& out) {
  switch (n.kind) {
    case Num::Int:
      out = n.i;
      return S_OK;
    case Num::UInt:
      out = n.u;
      return S_OK;
    case Num::Cy:
      out = divRoundEven(n.i, 10000);
      return S_OK;
    case Num::Dec: {
      __int128 d = 1;
      for (int k = 0; k < n.scale; ++k) d *= 10;
      out = divRoundEven(n.dec, d);
      return S_OK;
    }
    case Num::Real: {
      if (!std::isfinite(n.d) || std::fabs(n.d) > 1.8e19) return DISP_E_OVERFLOW;
      out = static_cast<__int128>(roundEven(n.d));
      return S_OK;
    }
  }
  return E_UNEXPECTED;
}

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

BSTR allocU16(const std::u16string& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

std::string int128Text(__int128 v) {
  bool neg = v < 0;
  unsigned __int128 m = neg ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m);
  if (neg) s.insert(s.begin(), '-');
  return s;
}

// Fixed-point text with trailing zeros of the fraction dropped ("1.5", "2").
std::string scaledText(__int128 mant, int scale) {
  bool neg = mant < 0;
  std::string digits = int128Text(neg ? -mant : mant);
  if (scale > 0) {
    if (static_cast<int>(digits.size()) <= scale) digits.insert(0, scale - digits.size() + 1, '0');
    digits.insert(digits.size() - scale, ".");
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (neg && digits != "0") digits.insert(0, "-");
  return digits;
}

// A floating value as the runtime prints it: up to `digits` significant digits, exponent form
// ("1E+21", "1.5E-07") outside the fixed range.
std::string realText(double v, int digits) {
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  return buf;
}

}  // namespace

namespace qebo::com {

std::u16string toU16(const OLECHAR* s, size_t n) { return s ? std::u16string(s, n) : std::u16string(); }

// ---- dates ----------------------------------------------------------------------------------

// Days since 1970-01-01 for a civil date, and back (proleptic Gregorian).
static int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

static void civilFromDays(int64_t z, int& y, int& m, int& d) {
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

constexpr int64_t kEpochOffset = 25569;      // 1970-01-01 as a DATE
constexpr double kMinDate = -657434.0;       // 0100-01-01
constexpr double kMaxDate = 2958465.999999;  // 9999-12-31 23:59:59

bool validDate(double v) { return std::isfinite(v) && v >= kMinDate && v < 2958466.0; }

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
  civilFromDays(days - kEpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  p.dayOfWeek = static_cast<int>(((days - kEpochOffset) % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  p.hasDate = day != 0;
  p.hasTime = secs != 0 || (frac != 0);
  return true;
}

static int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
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

std::u16string dateText(double v, ULONG flags) {
  DateParts p;
  if (!dateToParts(v, p)) return {};
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", p.year, p.month, p.day);
  std::snprintf(time, sizeof time, "%d:%02d:%02d", p.hour, p.minute, p.second);
  bool showTime = p.hour || p.minute || p.second;
  if (flags & VAR_DATEVALUEONLY) return widen(date);
  if (flags & VAR_TIMEVALUEONLY) return widen(time);
  if (!p.hasDate) return widen(time);
  if (!showTime) return widen(date);
  return widen(std::string(date) + " " + time);
}

// ---- text to numbers and dates -----------------------------------------------------------------

static bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

static std::u16string trimmed(const OLECHAR* s) {
  std::u16string t = s ? std::u16string(s) : std::u16string();
  size_t b = 0, e = t.size();
  while (b < e && isSpace(t[b])) ++b;
  while (e > b && isSpace(t[e - 1])) --e;
  return t.substr(b, e - b);
}

// Number text: sign, digits with "," group separators, ".", exponent; "&H" hex and "&O" octal.
HRESULT parseNumber(const OLECHAR* s, Num& out) {
  std::u16string t = trimmed(s);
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
    if (base == 16 && ndig <= 4)
      out = Num{Num::Int, static_cast<int16_t>(v)};
    else if (v <= 0xFFFFFFFFu)
      out = Num{Num::Int, static_cast<int32_t>(static_cast<uint32_t>(v))};
    else
      out = Num{Num::Int, static_cast<int64_t>(v)};
    return S_OK;
  }
  std::string a;
  size_t k = 0;
  if (t[k] == u'+' || t[k] == u'-') a += static_cast<char>(t[k++]);
  bool digits = false, point = false;
  for (; k < t.size(); ++k) {
    char16_t c = t[k];
    if (c >= u'0' && c <= u'9') {
      a += static_cast<char>(c);
      digits = true;
    } else if (c == u',' && !point && digits) {
      continue;
    } else if (c == u'.' && !point) {
      a += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return DISP_E_TYPEMISMATCH;
  if (k < t.size() && (t[k] == u'e' || t[k] == u'E' || t[k] == u'd' || t[k] == u'D')) {
    a += 'e';
    ++k;
    if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) a += static_cast<char>(t[k++]);
    bool expDigits = false;
    for (; k < t.size() && t[k] >= u'0' && t[k] <= u'9'; ++k) {
      a += static_cast<char>(t[k]);
      expDigits = true;
    }
    if (!expDigits) return DISP_E_TYPEMISMATCH;
  }
  if (k != t.size()) return DISP_E_TYPEMISMATCH;
  const char* first = a.c_str();
  if (*first == '+') ++first;
  double d = 0;
  auto res = std::from_chars(first, a.c_str() + a.size(), d);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small a magnitude is zero; too large one overflows.
    if (a.find("e-") == std::string::npos) return DISP_E_OVERFLOW;
    d = 0;
  } else if (res.ec != std::errc()) {
    return DISP_E_TYPEMISMATCH;
  }
  if (!std::isfinite(d)) return DISP_E_OVERFLOW;
  out = Num{Num::Real};
  out.d = d;
  return S_OK;
}

// Date text of a Japanese Windows: "2024/01/05", "2024-1-5", "2024年1月5日", optionally followed by a
// time "9:05" / "9:05:03"; or a time alone.
HRESULT parseDate(const OLECHAR* s, double& out) {
  std::u16string t = trimmed(s);
  if (t.empty()) return DISP_E_TYPEMISMATCH;
  size_t k = 0;
  auto number = [&](int& v, int& len) {
    v = 0;
    len = 0;
    while (k < t.size() && t[k] >= u'0' && t[k] <= u'9' && len < 6) {
      v = v * 10 + (t[k] - u'0');
      ++k;
      ++len;
    }
    return len > 0;
  };
  auto skipSpaces = [&] {
    while (k < t.size() && isSpace(t[k])) ++k;
  };
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
  bool haveDate = false, haveTime = false;
  int v1, l1;
  if (!number(v1, l1)) return DISP_E_TYPEMISMATCH;
  if (k < t.size() && (t[k] == u'/' || t[k] == u'-' || t[k] == u'.' || t[k] == u'年')) {
    char16_t sep = t[k++];
    int v2, l2, v3, l3;
    if (!number(v2, l2)) return DISP_E_TYPEMISMATCH;
    char16_t sep2 = sep == u'年' ? u'月' : sep;
    if (k >= t.size() || t[k] != sep2) return DISP_E_TYPEMISMATCH;
    ++k;
    if (!number(v3, l3)) return DISP_E_TYPEMISMATCH;
    if (sep == u'年') {
      if (k >= t.size() || t[k] != u'日') return DISP_E_TYPEMISMATCH;
      ++k;
    }
    y = v1;
    if (l1 <= 2) y = v1 < 30 ? 2000 + v1 : 1900 + v1;
    mo = v2;
    d = v3;
    haveDate = true;
    skipSpaces();
    if (k < t.size()) {
      if (!number(v1, l1)) return DISP_E_TYPEMISMATCH;
    } else {
      v1 = -1;
    }
  }
  if (v1 >= 0 && (haveDate ? true : k < t.size())) {
    if (k >= t.size() || t[k] != u':') return DISP_E_TYPEMISMATCH;
    ++k;
    int v2, l2;
    if (!number(v2, l2)) return DISP_E_TYPEMISMATCH;
    h = v1;
    mi = v2;
    if (k < t.size() && t[k] == u':') {
      ++k;
      int v3, l3;
      if (!number(v3, l3)) return DISP_E_TYPEMISMATCH;
      sec = v3;
    }
    haveTime = true;
  }
  skipSpaces();
  if (k != t.size() || (!haveDate && !haveTime)) return DISP_E_TYPEMISMATCH;
  if (!partsToDate(y, mo, d, h, mi, sec, out)) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

}  // namespace qebo::com

using namespace qebo::com;

namespace {

// The value of a (non-reference) source as a number, or the error the target conversion gives.
HRESULT sourceNum(const VARIANT& v, Num& n, USHORT flags) {
  switch (v.vt) {
    case VT_EMPTY:
      n = Num{Num::Int, 0};
      return S_OK;
    case VT_I1:
      n = Num{Num::Int, v.cVal};
      return S_OK;
    case VT_I2:
      n = Num{Num::Int, v.iVal};
      return S_OK;
    case VT_I4:
      n = Num{Num::Int, v.lVal};
      return S_OK;
    case VT_INT:
      n = Num{Num::Int, v.intVal};
      return S_OK;
    case VT_I8:
      n = Num{Num::Int, v.llVal};
      return S_OK;
    case VT_UI1:
      n = Num{Num::Int, v.bVal};
      return S_OK;
    case VT_UI2:
      n = Num{Num::Int, v.uiVal};
      return S_OK;
    case VT_UI4:
      n = Num{Num::Int, v.ulVal};
      return S_OK;
    case VT_UINT:
      n = Num{Num::Int, v.uintVal};
      return S_OK;
    case VT_UI8:
      n = Num{Num::UInt};
      n.u = v.ullVal;
      return S_OK;
    case VT_BOOL:
      n = Num{Num::Int, v.boolVal ? -1 : 0};
      return S_OK;
    case VT_R4:
      n = Num{Num::Real};
      n.d = v.fltVal;
      return S_OK;
    case VT_R8:
    case VT_DATE:
      n = Num{Num::Real};
      n.d = v.dblVal;
      return S_OK;
    case VT_CY:
      n = Num{Num::Cy, v.cyVal.int64};
      return S_OK;
    case VT_DECIMAL: {
      n = Num{Num::Dec};
      unsigned __int128 m = (static_cast<unsigned __int128>(v.decVal.Hi32) << 64) | v.decVal.Lo64;
      n.dec = static_cast<__int128>(m);
      if (v.decVal.sign & DECIMAL_NEG) n.dec = -n.dec;
      n.scale = v.decVal.scale;
      return S_OK;
    }
    case VT_BSTR: {
      HRESULT hr = parseNumber(v.bstrVal, n);
      if (hr == DISP_E_TYPEMISMATCH) {
        // "True"/"False" are numbers too (-1/0).
        std::u16string t = trimmed(v.bstrVal);
        auto eq = [&](const char16_t* w) {
          size_t i = 0;
          for (; w[i] && i < t.size(); ++i) {
            char16_t c = t[i];
            if (c >= u'A' && c <= u'Z') c = c - u'A' + u'a';
            if (c != w[i]) return false;
          }
          return !w[i] && i == t.size();
        };
        if (eq(u"true")) {
          n = Num{Num::Int, -1};
          return S_OK;
        }
        if (eq(u"false")) {
          n = Num{Num::Int, 0};
          return S_OK;
        }
      }
      (void)flags;
      return hr;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

template <class T>
HRESULT intTarget(const Num& n, T& out) {
  __int128 v;
  HRESULT hr = numAsInt128(n, v);
  if (FAILED(hr)) return hr;
  if (v < static_cast<__int128>(std::numeric_limits<T>::min()) ||
      v > static_cast<__int128>(std::numeric_limits<T>::max()))
    return DISP_E_OVERFLOW;
  out = static_cast<T>(v);
  return S_OK;
}

HRESULT decimalFromNum(const Num& n, DECIMAL& out) {
  __int128 mant = 0;
  int scale = 0;
  switch (n.kind) {
    case Num::Int:
      mant = n.i;
      break;
    case Num::UInt:
      mant = n.u;
      break;
    case Num::Cy:
      mant = n.i;
      scale = 4;
      break;
    case Num::Dec:
      mant = n.dec;
      scale = n.scale;
      break;
    case Num::Real: {
      if (!std::isfinite(n.d) || std::fabs(n.d) >= 7.9e28) return DISP_E_OVERFLOW;
      // Fifteen significant digits, as the runtime keeps of a double.
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.14e", n.d);
      std::string s = buf;
      size_t e = s.find('e');
      int exp = std::stoi(s.substr(e + 1));
      std::string mantText;
      for (char c : s.substr(0, e))
        if (c >= '0' && c <= '9') mantText += c;
      for (char c : mantText) mant = mant * 10 + (c - '0');
      scale = 14 - exp;
      while (scale < 0) {
        mant *= 10;
        ++scale;
      }
      while (scale > 28) {
        mant = divRoundEven(mant, 10);
        --scale;
      }
      while (scale > 0 && mant % 10 == 0) {
        mant /= 10;
        --scale;
      }
      if (n.d < 0) mant = -mant;
      break;
    }
  }
  bool neg = mant < 0;
  unsigned __int128 m = neg ? -static_cast<unsigned __int128>(mant) : static_cast<unsigned __int128>(mant);
  if (m >> 96) return DISP_E_OVERFLOW;
  std::memset(&out, 0, sizeof out);
  out.scale = static_cast<BYTE>(scale);
  out.sign = neg ? DECIMAL_NEG : 0;
  out.Hi32 = static_cast<ULONG>(m >> 64);
  out.Lo64 = static_cast<ULONGLONG>(m);
  return S_OK;
}

HRESULT textOf(const VARIANT& v, USHORT flags, std::u16string& out) {
  switch (v.vt) {
    case VT_EMPTY:
      out.clear();
      return S_OK;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        out = v.boolVal ? u"True" : u"False";
      else
        out = v.boolVal ? u"-1" : u"0";
      return S_OK;
    case VT_R4:
      out = widen(realText(v.fltVal, 7));
      return S_OK;
    case VT_R8:
      out = widen(realText(v.dblVal, 15));
      return S_OK;
    case VT_DATE:
      if (!validDate(v.date)) return DISP_E_OVERFLOW;
      out = dateText(v.date, 0);
      return S_OK;
    case VT_CY:
      out = widen(scaledText(v.cyVal.int64, 4));
      return S_OK;
    case VT_DECIMAL: {
      Num n;
      sourceNum(v, n, flags);
      out = widen(scaledText(n.dec, n.scale));
      return S_OK;
    }
    case VT_UI8:
      out = widen(std::to_string(v.ullVal));
      return S_OK;
    default: {
      Num n;
      HRESULT hr = sourceNum(v, n, flags);
      if (FAILED(hr)) return hr;
      if (n.kind != Num::Int) return DISP_E_TYPEMISMATCH;
      out = widen(std::to_string(n.i));
      return S_OK;
    }
  }
}

// Converts a non-reference source into a fresh destination (dest is uninitialised on entry).
HRESULT coerce(VARIANT& dest, const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt) {
  VariantInit(&dest);
  if (src.vt == vt) return VariantCopy(&dest, &src);
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    dest.vt = VT_NULL;
    return S_OK;
  }
  if (src.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  if ((src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) && (vt == VT_DISPATCH || vt == VT_UNKNOWN)) {
    if (!src.punkVal) {
      dest.vt = vt;
      dest.punkVal = nullptr;
      return S_OK;
    }
    void* p = nullptr;
    HRESULT hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    dest.vt = vt;
    dest.punkVal = static_cast<IUnknown*>(p);
    return S_OK;
  }
  if (src.vt == VT_DISPATCH) {
    // An object converts through its value property.
    if ((flags & VARIANT_NOVALUEPROP) || !src.pdispVal) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = src.pdispVal->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value,
                                      nullptr, nullptr);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    if (value.vt == VT_DISPATCH) {
      VariantClear(&value);
      return DISP_E_TYPEMISMATCH;
    }
    hr = VariantChangeTypeEx(&dest, &value, lcid, flags | VARIANT_NOVALUEPROP, vt);
    VariantClear(&value);
    return hr;
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (src.vt == VT_EMPTY) {
      dest.vt = vt;
      dest.punkVal = nullptr;
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (src.vt == VT_UNKNOWN || src.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;

  // Byte arrays and strings carry the same bytes.
  if (src.vt == (VT_ARRAY | VT_UI1) && vt == VT_BSTR) {
    SAFEARRAY* sa = src.parray;
    if (!sa || SafeArrayGetDim(sa) != 1) return DISP_E_TYPEMISMATCH;
    void* data;
    HRESULT hr = SafeArrayAccessData(sa, &data);
    if (FAILED(hr)) return hr;
    BSTR b = SysAllocStringByteLen(static_cast<LPCSTR>(data), sa->rgsabound[0].cElements);
    SafeArrayUnaccessData(sa);
    if (!b) return E_OUTOFMEMORY;
    dest.vt = VT_BSTR;
    dest.bstrVal = b;
    return S_OK;
  }
  if (src.vt == VT_BSTR && vt == (VT_ARRAY | VT_UI1)) {
    UINT n = SysStringByteLen(src.bstrVal);
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, n);
    if (!sa) return E_OUTOFMEMORY;
    if (n) std::memcpy(sa->pvData, src.bstrVal, n);
    dest.vt = vt;
    dest.parray = sa;
    return S_OK;
  }
  if ((src.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;

  if (vt == VT_BSTR) {
    std::u16string text;
    HRESULT hr = textOf(src, flags, text);
    if (FAILED(hr)) return hr;
    BSTR b = allocU16(text);
    if (!b) return E_OUTOFMEMORY;
    dest.vt = VT_BSTR;
    dest.bstrVal = b;
    return S_OK;
  }
  if (vt == VT_DATE && src.vt == VT_BSTR) {
    double d;
    HRESULT hr = parseDate(src.bstrVal, d);
    if (FAILED(hr)) {
      // A plain number is a date serial as well.
      Num n;
      if (FAILED(parseNumber(src.bstrVal, n))) return hr;
      d = numAsDouble(n);
      if (!validDate(d)) return DISP_E_OVERFLOW;
    }
    dest.vt = VT_DATE;
    dest.date = d;
    return S_OK;
  }
  if (vt == VT_BOOL) {
    Num n;
    HRESULT hr = sourceNum(src, n, flags);
    if (FAILED(hr)) return hr;
    bool nonzero = n.kind == Num::Int    ? n.i != 0
                   : n.kind == Num::UInt ? n.u != 0
                   : n.kind == Num::Cy   ? n.i != 0
                   : n.kind == Num::Dec  ? n.dec != 0
                                         : n.d != 0;
    dest.vt = VT_BOOL;
    dest.boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  Num n;
  HRESULT hr = sourceNum(src, n, flags);
  if (FAILED(hr)) return hr;
  switch (vt) {
    case VT_I1:
      hr = intTarget(n, dest.cVal);
      break;
    case VT_UI1:
      hr = intTarget(n, dest.bVal);
      break;
    case VT_I2:
      hr = intTarget(n, dest.iVal);
      break;
    case VT_UI2:
      hr = intTarget(n, dest.uiVal);
      break;
    case VT_I4:
      hr = intTarget(n, dest.lVal);
      break;
    case VT_UI4:
      hr = intTarget(n, dest.ulVal);
      break;
    case VT_INT:
      hr = intTarget(n, dest.intVal);
      break;
    case VT_UINT:
      hr = intTarget(n, dest.uintVal);
      break;
    case VT_I8:
      hr = intTarget(n, dest.llVal);
      break;
    case VT_UI8:
      hr = intTarget(n, dest.ullVal);
      break;
    case VT_R4: {
      double d = numAsDouble(n);
      if (std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      dest.fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      dest.dblVal = numAsDouble(n);
      break;
    case VT_DATE: {
      double d = numAsDouble(n);
      if (!validDate(d)) return DISP_E_OVERFLOW;
      dest.date = d;
      break;
    }
    case VT_CY: {
      if (n.kind == Num::Cy) {
        dest.cyVal.int64 = n.i;
        break;
      }
      double d = numAsDouble(n) * 10000.0;
      if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18) return DISP_E_OVERFLOW;
      dest.cyVal.int64 = static_cast<LONGLONG>(roundEven(d));
      break;
    }
    case VT_DECIMAL: {
      DECIMAL dec;
      hr = decimalFromNum(n, dec);
      if (SUCCEEDED(hr)) dest.decVal = dec;
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) {
    VariantInit(&dest);
    return hr;
  }
  dest.vt = vt;
  return S_OK;
}

}  // namespace

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  VARTYPE vt = pvarg->vt;
  if (vt != VT_EMPTY && vt != VT_NULL && !validType(vt) && vt != VT_ERROR) return DISP_E_BADVARTYPE;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      if (pvarg->parray) {
        HRESULT hr = SafeArrayDestroy(pvarg->parray);
        if (FAILED(hr)) return hr;
      }
    } else if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARTYPE vt = pvargSrc->vt;
  if (vt != VT_EMPTY && vt != VT_NULL && vt != VT_ERROR && !validType(vt)) return DISP_E_BADVARTYPE;
  VARIANT copy = *pvargSrc;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      copy.parray = nullptr;
      if (pvargSrc->parray) {
        HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (vt == VT_BSTR) {
      if (pvargSrc->bstrVal) {
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                             SysStringByteLen(pvargSrc->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
      }
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
      if (copy.punkVal) copy.punkVal->AddRef();
    }
  }
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *pvargDest = copy;
  return S_OK;
}

namespace qebo::com {

// The value a reference variant points at, as a non-reference variant that does not own it.
HRESULT derefShallow(const VARIANT& src, VARIANT& out) {
  VariantInit(&out);
  if (!(src.vt & VT_BYREF)) {
    out = src;
    return S_OK;
  }
  if (!src.byref) return E_INVALIDARG;
  VARTYPE base = src.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    const VARIANT* inner = src.pvarVal;
    if (inner->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    return derefShallow(*inner, out);
  }
  out.vt = base;
  if (base & VT_ARRAY) {
    out.parray = *src.pparray;
    return S_OK;
  }
  switch (base) {
    case VT_I1:
    case VT_UI1:
      out.bVal = *src.pbVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      out.iVal = *src.piVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      out.lVal = *src.plVal;
      break;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      out.llVal = *src.pllVal;
      break;
    case VT_BSTR:
      out.bstrVal = *src.pbstrVal;
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      out.punkVal = *src.ppunkVal;
      break;
    case VT_DECIMAL: {
      VARTYPE keep = out.vt;
      out.decVal = *src.pdecVal;
      out.vt = keep;
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

}  // namespace qebo::com

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  VARIANT shallow;
  HRESULT hr = derefShallow(*pvargSrc, shallow);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  VariantInit(&copy);
  hr = VariantCopy(&copy, &shallow);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvarDest);
  if (FAILED(hr) && pvarDest != pvargSrc) {
    VariantClear(&copy);
    return hr;
  }
  *pvarDest = copy;
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
  if (vt != VT_EMPTY && vt != VT_NULL && vt != VT_ERROR && !validType(vt)) return DISP_E_BADVARTYPE;
  if (pvarSrc->vt != VT_EMPTY && pvarSrc->vt != VT_NULL && pvarSrc->vt != VT_ERROR && !validType(pvarSrc->vt))
    return DISP_E_BADVARTYPE;
  VARIANT shallow;
  HRESULT hr = derefShallow(*pvarSrc, shallow);
  if (FAILED(hr)) return hr;
  VARIANT result;
  hr = coerce(result, shallow, lcid, wFlags, vt);
  if (FAILED(hr)) return hr;
  // The destination may be the source: only now is the old value released.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}

// ---- single conversions ---------------------------------------------------------------------

HRESULT VarBstrFromDate(DATE dateIn, LCID, ULONG dwFlags, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  if (!validDate(dateIn)) return E_INVALIDARG;
  *pbstrOut = allocU16(dateText(dateIn, dwFlags));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarDateFromStr(LPCOLESTR strIn, LCID, ULONG, DATE* pdateOut) {
  if (!strIn || !pdateOut) return E_INVALIDARG;
  return parseDate(strIn, *pdateOut);
}

HRESULT VarR8FromStr(LPCOLESTR strIn, LCID, ULONG, DOUBLE* pdblOut) {
  if (!strIn || !pdblOut) return E_INVALIDARG;
  Num n;
  HRESULT hr = parseNumber(strIn, n);
  if (SUCCEEDED(hr)) *pdblOut = numAsDouble(n);
  return hr;
}

HRESULT VarI4FromStr(LPCOLESTR strIn, LCID, ULONG, LONG* plOut) {
  if (!strIn || !plOut) return E_INVALIDARG;
  Num n;
  HRESULT hr = parseNumber(strIn, n);
  if (SUCCEEDED(hr)) hr = intTarget(n, *plOut);
  return hr;
}

HRESULT VarBstrFromR8(DOUBLE dblIn, LCID, ULONG, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  *pbstrOut = allocU16(widen(realText(dblIn, 15)));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarBstrFromI4(LONG lIn, LCID, ULONG, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  *pbstrOut = allocU16(widen(std::to_string(lIn)));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID, ULONG, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  *pbstrOut = SysAllocString(boolIn ? u"True" : u"False");
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarR8Round(double dblIn, int cDecimals, double* pdblResult) {
  if (!pdblResult || cDecimals < 0) return E_INVALIDARG;
  double scale = pow10(cDecimals);
  double scaled = dblIn * scale;
  if (!std::isfinite(scaled)) {
    *pdblResult = dblIn;
    return S_OK;
  }
  *pdblResult = roundEven(scaled) / scale;
  return S_OK;
}

static int compareText(const OLECHAR* a, UINT la, const OLECHAR* b, UINT lb, ULONG flags) {
  UINT n = la < lb ? la : lb;
  for (UINT k = 0; k < n; ++k) {
    char16_t x = a[k], y = b[k];
    if (flags & NORM_IGNORECASE) {
      if (x >= u'a' && x <= u'z') x = x - u'a' + u'A';
      if (y >= u'a' && y <= u'z') y = y - u'a' + u'A';
      if (x >= 0xFF41 && x <= 0xFF5A) x = x - 0xFF41 + 0xFF21;
      if (y >= 0xFF41 && y <= 0xFF5A) y = y - 0xFF41 + 0xFF21;
    }
    if (x != y) return x < y ? VARCMP_LT : VARCMP_GT;
  }
  if (la == lb) return VARCMP_EQ;
  return la < lb ? VARCMP_LT : VARCMP_GT;
}

HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID, ULONG dwFlags) {
  return compareText(bstrLeft, SysStringLen(bstrLeft), bstrRight, SysStringLen(bstrRight), dwFlags);
}

HRESULT VarCmp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LCID lcid, ULONG dwFlags) {
  if (!pvarLeft || !pvarRight) return E_INVALIDARG;
  VARIANT l, r;
  if (FAILED(derefShallow(*pvarLeft, l)) || FAILED(derefShallow(*pvarRight, r))) return E_INVALIDARG;
  if (l.vt == VT_NULL || r.vt == VT_NULL) return VARCMP_NULL;
  bool ls = l.vt == VT_BSTR, rs = r.vt == VT_BSTR;
  if (ls && rs) return VarBstrCmp(l.bstrVal, r.bstrVal, lcid, dwFlags);
  if (ls && r.vt == VT_EMPTY) return SysStringLen(l.bstrVal) ? VARCMP_GT : VARCMP_EQ;
  if (rs && l.vt == VT_EMPTY) return SysStringLen(r.bstrVal) ? VARCMP_LT : VARCMP_EQ;
  // A string is greater than any number.
  if (ls || rs) {
    Num dummy;
    if (FAILED(sourceNum(ls ? r : l, dummy, 0))) return DISP_E_TYPEMISMATCH;
    return ls ? VARCMP_GT : VARCMP_LT;
  }
  Num a, b;
  if (FAILED(sourceNum(l, a, 0)) || FAILED(sourceNum(r, b, 0))) return DISP_E_TYPEMISMATCH;
  if (a.kind == Num::Int && b.kind == Num::Int)
    return a.i < b.i ? VARCMP_LT : a.i > b.i ? VARCMP_GT : VARCMP_EQ;
  double x = numAsDouble(a), y = numAsDouble(b);
  return x < y ? VARCMP_LT : x > y ? VARCMP_GT : VARCMP_EQ;
}

INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime) {
  DateParts p;
  if (!lpSystemTime || !dateToParts(vtime, p)) return FALSE;
  lpSystemTime->wYear = static_cast<WORD>(p.year);
  lpSystemTime->wMonth = static_cast<WORD>(p.month);
  lpSystemTime->wDay = static_cast<WORD>(p.day);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(p.dayOfWeek);
  lpSystemTime->wHour = static_cast<WORD>(p.hour);
  lpSystemTime->wMinute = static_cast<WORD>(p.minute);
  lpSystemTime->wSecond = static_cast<WORD>(p.second);
  lpSystemTime->wMilliseconds = 0;
  return TRUE;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME st, DOUBLE* pvtime) {
  if (!st || !pvtime) return FALSE;
  return partsToDate(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond, *pvtime) ? TRUE
                                                                                                    : FALSE;
}
