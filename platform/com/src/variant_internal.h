#pragma once
// Helpers shared by the runtime's sources: the GUID reader, numbers between a conversion's source and target,
// the locale forms conversions use, and text to and from numbers and dates.
#include <string>

#include <oleauto.h>

namespace qebo::com {

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces required, any case of hex digits).
bool parseGuid(const OLECHAR* s, GUID& g);

// The forms of a locale that conversions read and write.
struct LocaleForms {
  LCID lcid;  // the concrete locale: Japanese, US English or the invariant locale
  std::u16string decimal, thousands, currency, am, pm, shortDate, timeFormat;
  std::u16string months[12], abbrevMonths[12];
  int dateOrder;  // LOCALE_IDATE: 0 month-day-year, 1 day-month-year, 2 year-month-day
};
// The forms of `lcid`; an LCID the layer does not know stands for the user's locale.
const LocaleForms& localeForms(LCID lcid);

// A source value reduced to what conversions need.
struct Num {
  enum Kind {
    Int,   // i
    UInt,  // u
    Real,  // d, printed and made exact with `digits` significant digits (15, or 7 for a float)
    Cy,    // i in ten-thousandths
    Dec,   // dec / 10^scale
    Text   // parsed text: d is the nearest double; dec / 10^scale the exact value when decOk
  } kind = Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  __int128 dec = 0;
  int scale = 0;
  bool decOk = false;
  int digits = 15;
  bool fromBool = false;  // a VT_BOOL: wraps into unsigned targets as Windows does
};

// The value of a parsed number text; DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when it is none.
HRESULT parseNumber(const OLECHAR* s, const LocaleForms& loc, Num& out);
// "True"/"False", "#TRUE#"/"#FALSE#" in any case: -1 or 0; false for any other text.
bool parseBoolWord(const OLECHAR* s, int& value);
// A date text in the locale's forms, or a time, or both.
HRESULT parseDate(const OLECHAR* s, const LocaleForms& loc, double& out);

// A floating value as the runtime prints it, with up to `digits` significant digits.
std::u16string realText(double v, int digits, const LocaleForms& loc);
// The significant digits of |v| rounded half away from zero to `digits` (no trailing zeros) and
// the decimal exponent of the first: v = 0.d1d2... x 10^(exp + 1).
void significantDigits(double v, int digits, std::string& out, int& exp);
// mant / 10^scale in ASCII with every digit of the scale ("-1.50").
std::string decimalText(__int128 mant, int scale);
// v / d rounded half to even.
__int128 divRoundEven(__int128 v, __int128 d);
// Fixed-point text of mant / 10^scale in the locale's form, trailing zeros of the fraction dropped.
std::u16string scaledText(__int128 mant, int scale, const LocaleForms& loc);
// The exact value of digits x 10^exp10 (digits without sign) as a DECIMAL mantissa and scale,
// rounded half to even where it must lose digits; false when too large.
bool decimalFromDigits(const std::string& digits, int exp10, __int128& mant, int& scale);

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
  bool hasDate = false, hasTime = false;
};

bool validDate(double v);
bool dateToParts(double v, DateParts& p);
bool partsToDate(int y, int mo, int d, int h, int mi, int s, double& out);
std::u16string dateText(double v, ULONG flags, const LocaleForms& loc);
// The latest year a two-digit year stands for: the user's calendar setting, else 2049.
int twoDigitYearMax();

// The value a VT_BYREF variant points at, as a variant that does not own it.
HRESULT derefShallow(const VARIANT& src, VARIANT& out);

}  // namespace qebo::com
