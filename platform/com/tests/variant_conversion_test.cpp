// VARIANT conversions and comparisons held to what the Automation runtime of Windows does:
// number texts, the forms of each locale, two-digit years, exact currency and decimal values,
// booleans, error codes at the edges, string comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <oleauto.h>

namespace {

constexpr LCID kJapanese = 0x0411, kEnglish = 0x0409;

std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::u16string str(BSTR b) { return std::u16string(b, SysStringLen(b)); }

struct Var {
  VARIANT v;
  Var() {
    std::memset(&v, 0, sizeof v);  // a null BSTR, a zero number, an ERROR of 0
  }
  explicit Var(const char16_t* text) : Var() {
    v.vt = VT_BSTR;
    v.bstrVal = text ? SysAllocString(text) : nullptr;
  }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  VARIANT* operator&() { return &v; }
};

Var& r8(Var& x, double d) {
  x.v.vt = VT_R8;
  x.v.dblVal = d;
  return x;
}

// The text a variant converts to in a locale.
std::u16string textOf(VARIANT* v, LCID lcid = kJapanese, USHORT flags = 0) {
  Var out;
  HRESULT hr = VariantChangeTypeEx(&out, v, lcid, flags, VT_BSTR);
  if (FAILED(hr)) return u"<error>";
  return str(out.v.bstrVal);
}

TEST(VariantText, NumbersStayFixedWhereTheRuntimeDoes) {
  struct Case {
    double value;
    const char16_t* text;
  } doubles[] = {
      {5.6789e-5, u"0.000056789"},
      {0.00001, u"0.00001"},
      {-2.5e-7, u"-0.00000025"},
      {1e-10, u"0.0000000001"},
      {1e-11, u"0.00000000001"},
      {1.5e-12, u"1.5E-12"},
      {-1e-20, u"-1E-20"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {123456789012345, u"123456789012345"},
      {999999999999999, u"999999999999999"},
      {1e15, u"1E+15"},
      {1234567890123456, u"1.23456789012346E+15"},
      {1e300, u"1E+300"},
      {0.1 + 0.2, u"0.3"},
      {2.384185791015625e-07, u"0.000000238418579101563"},  // an exact tie rounds up
      {-1.5, u"-1.5"},
      {0.0, u"0"},
  };
  for (const auto& c : doubles) {
    Var v;
    EXPECT_EQ(textOf(&r8(v, c.value)), c.text) << c.value;
    BSTR b = nullptr;
    ASSERT_EQ(VarBstrFromR8(c.value, kEnglish, 0, &b), S_OK);
    EXPECT_EQ(str(b), c.text) << c.value;
    SysFreeString(b);
  }
  struct FloatCase {
    float value;
    const char16_t* text;
  } floats[] = {
      {654322.25f, u"654322.3"},  // an exact tie rounds up
      {0.1f, u"0.1"},
      {1234567.0f, u"1234567"},
      {1e7f, u"1E+07"},
      {1e-5f, u"0.00001"},
      {3.4028235e38f, u"3.402823E+38"},
      {-0.5f, u"-0.5"},
  };
  for (const auto& c : floats) {
    Var v;
    v.v.vt = VT_R4;
    v.v.fltVal = c.value;
    EXPECT_EQ(textOf(&v), c.text) << c.value;
  }
}

TEST(VariantText, DatesInEachLocalesForm) {
  struct Case {
    double date;
    LCID lcid;
    ULONG flags;
    const char16_t* text;
  } cases[] = {
      {45296.5, kJapanese, 0, u"2024/01/05 12:00:00"},
      {45296.5, LOCALE_USER_DEFAULT, 0, u"2024/01/05 12:00:00"},
      {45296.5, LOCALE_SYSTEM_DEFAULT, 0, u"2024/01/05 12:00:00"},
      {45296.5, kEnglish, 0, u"1/5/2024 12:00:00 PM"},
      {45296.5, LOCALE_INVARIANT, 0, u"01/05/2024 12:00:00"},
      {45296.0, kEnglish, 0, u"1/5/2024"},
      {0.37711805555555555, kEnglish, 0, u"9:03:03 AM"},
      {0.37711805555555555, kJapanese, 0, u"9:03:03"},
      {0, kEnglish, 0, u"12:00:00 AM"},
      {-1.25, kEnglish, 0, u"12/29/1899 6:00:00 AM"},
      {45296.75, kEnglish, VAR_DATEVALUEONLY, u"1/5/2024"},
      {45296.75, kEnglish, VAR_TIMEVALUEONLY, u"6:00:00 PM"},
      {-657434.0, kJapanese, 0, u"0100/01/01"},  // before the years the date functions take
      {-657434.0, kEnglish, 0, u"1/1/0100"},
  };
  for (const auto& c : cases) {
    BSTR b = nullptr;
    ASSERT_EQ(VarBstrFromDate(c.date, c.lcid, c.flags, &b), S_OK) << c.date;
    EXPECT_EQ(str(b), c.text) << c.date << " lcid " << c.lcid;
    SysFreeString(b);
    if (!c.flags) {
      Var v;
      v.v.vt = VT_DATE;
      v.v.date = c.date;
      EXPECT_EQ(textOf(&v, c.lcid), c.text);
    }
  }
}

TEST(VariantText, DatesReadInEachLocalesForm) {
  struct Case {
    const char16_t* text;
    LCID lcid;
    HRESULT hr;
    double date;
  } cases[] = {
      {u"2024/01/05", kJapanese, S_OK, 45296},
      {u"2024年1月5日 12:00", kJapanese, S_OK, 45296.5},
      {u"2024/1/5 午後1:30", kJapanese, S_OK, 45296 + 13.5 / 24},
      {u"午前0:30", kJapanese, S_OK, 0.5 / 24},
      {u"9時5分", kJapanese, S_OK, (9 * 60 + 5) / 1440.0},
      {u"1/5/2024", kJapanese, S_OK, 45296},  // not a year first: month, day, year
      {u"1/5/2024", kEnglish, S_OK, 45296},
      {u"13/1/2024", kEnglish, S_OK, 45304},  // no 13th month: day first
      {u"January 5, 2024", kEnglish, S_OK, 45296},
      {u"5-Jan-2024", kEnglish, S_OK, 45296},
      {u"jan 5 2024 9:03:03 am", kEnglish, S_OK, 45296 + (9 * 3600 + 3 * 60 + 3) / 86400.0},
      {u"1/5/2024 12:00 PM", kEnglish, S_OK, 45296.5},
      {u"12:30 AM", kEnglish, S_OK, 0.5 / 24},
      {u"6 PM", kEnglish, S_OK, 0.75},
      {u"01/05/2024 18:00:00", LOCALE_INVARIANT, S_OK, 45296.75},
      {u"13:00 PM", kEnglish, DISP_E_TYPEMISMATCH, 0},
      {u"2024/02/30", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"Foo 5, 2024", kEnglish, DISP_E_TYPEMISMATCH, 0},
      {u"1/5/2024 PM", kEnglish, DISP_E_TYPEMISMATCH, 0},
      {u"", kEnglish, DISP_E_TYPEMISMATCH, 0},
  };
  for (const auto& c : cases) {
    DATE d = -1;
    HRESULT hr = VarDateFromStr(c.text, c.lcid, 0, &d);
    EXPECT_EQ(hr, c.hr) << narrow(c.text);
    if (hr == S_OK && c.hr == S_OK) {
      EXPECT_NEAR(d, c.date, 1e-9) << narrow(c.text);
    }
  }
}

// Two-digit years: 1950-2049 unless the user's calendar setting says otherwise.
TEST(VariantText, TwoDigitYearsFollowTheCalendarSetting) {
  struct Case {
    const char16_t* text;
    LCID lcid;
    int year;
  } defaults[] = {
      {u"1/5/49", kEnglish, 2049},    {u"1/5/50", kEnglish, 1950}, {u"30/1/5", kJapanese, 2030},
      {u"99/12/31", kJapanese, 1999}, {u"0/1/5", kJapanese, 2000},
  };
  auto yearOf = [](const char16_t* text, LCID lcid) {
    DATE d;
    if (VarDateFromStr(text, lcid, 0, &d) != S_OK) return -1;
    SYSTEMTIME st;
    VariantTimeToSystemTime(d, &st);
    return static_cast<int>(st.wYear);
  };
  for (const auto& c : defaults) EXPECT_EQ(yearOf(c.text, c.lcid), c.year) << narrow(c.text);

  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International\\Calendars\\TwoDigitYearMax", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char16_t max[] = u"2029";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(max), sizeof max));
  EXPECT_EQ(yearOf(u"1/5/29", kEnglish), 2029);
  EXPECT_EQ(yearOf(u"1/5/30", kEnglish), 1930);
  const char16_t bad[] = u"20x9";
  RegSetValueExW(key, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(bad), sizeof bad);
  EXPECT_EQ(yearOf(u"1/5/30", kEnglish), 2030);
  RegCloseKey(key);
  RegDeleteTreeW(HKEY_CURRENT_USER, u"Control Panel");
}

TEST(VariantText, NumbersReadAsTheRuntimeReadsThem) {
  struct Case {
    const char16_t* text;
    LCID lcid;
    HRESULT hr;
    double value;
  } cases[] = {
      {u"(1,234.5)", kJapanese, S_OK, -1234.5},
      {u"12-", kJapanese, S_OK, -12},
      {u"12+", kJapanese, S_OK, 12},
      {u"- 12", kJapanese, S_OK, -12},
      {u"\u00A51,234", kJapanese, S_OK, 1234},
      {u"-\u00A55", kJapanese, S_OK, -5},
      {u"\u00A5-5", kJapanese, S_OK, -5},
      {u"5\u00A5", kJapanese, S_OK, 5},
      {u"$1,234.50", kEnglish, S_OK, 1234.5},
      {u"($2)", kEnglish, S_OK, -2},
      {u"1,234,567", kEnglish, S_OK, 1234567},
      {u"\u00A41", LOCALE_INVARIANT, S_OK, 1},
      {u"$5", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"\u00A5\u00A55", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"(12", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"12)", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"--1", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"-1-", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u"(-1)", kJapanese, DISP_E_TYPEMISMATCH, 0},
      {u",1", kJapanese, DISP_E_TYPEMISMATCH, 0},
  };
  for (const auto& c : cases) {
    double d = 0;
    EXPECT_EQ(VarR8FromStr(c.text, c.lcid, 0, &d), c.hr) << narrow(c.text);
    if (c.hr == S_OK) {
      EXPECT_EQ(d, c.value) << narrow(c.text);
    }
  }
}

TEST(VariantChangeType, BooleanWordsAndBooleanValues) {
  for (LCID lcid : {kJapanese, kEnglish, LCID(LOCALE_INVARIANT)}) {
    for (auto [text, expect] : {std::pair{u"#TRUE#", VARIANT_TRUE},
                                {u"#FALSE#", VARIANT_FALSE},
                                {u" #true# ", VARIANT_TRUE},
                                {u"True", VARIANT_TRUE}}) {
      Var s(text), out;
      ASSERT_EQ(VariantChangeTypeEx(&out, &s, lcid, 0, VT_BOOL), S_OK) << narrow(text);
      EXPECT_EQ(out.v.boolVal, expect) << narrow(text);
    }
  }
  struct Case {
    VARIANT_BOOL value;
    VARTYPE to;
    unsigned long long bits;  // the target's value as unsigned bits
  } cases[] = {
      {VARIANT_TRUE, VT_UI1, 255},
      {VARIANT_TRUE, VT_UI2, 65535},
      {VARIANT_TRUE, VT_UI4, 4294967295},
      {VARIANT_TRUE, VT_UINT, 4294967295},
      {VARIANT_TRUE, VT_I1, 0xFF},
      {VARIANT_TRUE, VT_I2, 0xFFFF},
      {1, VT_I4, 1},
      {1, VT_UI1, 1},
      {VARIANT_FALSE, VT_UI4, 0},
  };
  for (const auto& c : cases) {
    Var b, out;
    b.v.vt = VT_BOOL;
    b.v.boolVal = c.value;
    ASSERT_EQ(VariantChangeType(&out, &b, 0, c.to), S_OK) << c.value << "->" << c.to;
    unsigned long long got = 0;
    std::memcpy(&got, &out.v.bVal,
                c.to == VT_UI1 || c.to == VT_I1   ? 1
                : c.to == VT_UI2 || c.to == VT_I2 ? 2
                                                  : 4);
    EXPECT_EQ(got, c.bits) << c.value << "->" << c.to;
  }
  Var one;
  one.v.vt = VT_BOOL;
  one.v.boolVal = 1;
  EXPECT_EQ(textOf(&one), u"1");
  EXPECT_EQ(textOf(&one, kJapanese, VARIANT_ALPHABOOL), u"True");
  Var real;
  ASSERT_EQ(VariantChangeType(&real, &one, 0, VT_R8), S_OK);
  EXPECT_EQ(real.v.dblVal, 1.0);
}

DECIMAL decimal(unsigned long long lo, ULONG hi, BYTE scale, bool negative) {
  DECIMAL d;
  std::memset(&d, 0, sizeof d);
  d.Lo64 = lo;
  d.Hi32 = hi;
  d.scale = scale;
  d.sign = negative ? DECIMAL_NEG : 0;
  return d;
}

TEST(VariantChangeType, CurrencyAndDecimalAreExact) {
  auto i8 = [](Var& v, long long x) -> Var& {
    v.v.vt = VT_I8;
    v.v.llVal = x;
    return v;
  };
  {
    Var a, b, c, out;
    ASSERT_EQ(VariantChangeType(&out, &i8(a, 922337203685477), 0, VT_CY), S_OK);
    EXPECT_EQ(out.v.cyVal.int64, 9223372036854770000LL);
    EXPECT_EQ(VariantChangeType(&out, &i8(b, 922337203685478), 0, VT_CY), DISP_E_OVERFLOW);
    ASSERT_EQ(VariantChangeType(&out, &i8(c, 9223372036854775807LL), 0, VT_DECIMAL), S_OK);
    EXPECT_EQ(out.v.decVal.Lo64, 9223372036854775807ULL);
    EXPECT_EQ(out.v.decVal.scale, 0);
  }
  struct FromText {
    const char16_t* text;
    VARTYPE to;
    HRESULT hr;
    const char16_t* back;  // the value as text again
  } texts[] = {
      {u"922337203685477.5807", VT_CY, S_OK, u"922337203685477.5807"},
      {u"-922337203685477.5808", VT_CY, S_OK, u"-922337203685477.5808"},
      {u"922337203685477.5808", VT_CY, DISP_E_OVERFLOW, nullptr},
      {u"1.23455", VT_CY, S_OK, u"1.2346"},  // half to even at the fourth place
      {u"1.23445", VT_CY, S_OK, u"1.2344"},
      {u"12345678901234567.8901", VT_DECIMAL, S_OK, u"12345678901234567.8901"},
      {u"79228162514264337593543950335", VT_DECIMAL, S_OK, u"79228162514264337593543950335"},
      {u"79228162514264337593543950336", VT_DECIMAL, DISP_E_OVERFLOW, nullptr},
      {u"0.0000000000000000000000000001", VT_DECIMAL, S_OK, u"0.0000000000000000000000000001"},
      {u"1e-40", VT_DECIMAL, S_OK, u"0"},
      {u"-1.5e3", VT_DECIMAL, S_OK, u"-1500"},
      {u"9223372036854775807", VT_I8, S_OK, u"9223372036854775807"},
      {u"18446744073709551615", VT_UI8, S_OK, u"18446744073709551615"},
      {u"9223372036854775808", VT_I8, DISP_E_OVERFLOW, nullptr},
  };
  for (const auto& c : texts) {
    Var s(c.text), out;
    EXPECT_EQ(VariantChangeType(&out, &s, 0, c.to), c.hr) << narrow(c.text);
    if (c.hr == S_OK) {
      EXPECT_EQ(textOf(&out), c.back) << narrow(c.text);
    }
  }
  // Between currency and decimal, and from floating values with the digits each keeps.
  Var dec, cy, out;
  dec.v.decVal = decimal(1234567890123456789ULL, 0, 4, true);  // overlays vt
  dec.v.vt = VT_DECIMAL;
  ASSERT_EQ(VariantChangeType(&cy, &dec, 0, VT_CY), S_OK);
  EXPECT_EQ(cy.v.cyVal.int64, -1234567890123456789LL);
  ASSERT_EQ(VariantChangeType(&out, &cy, 0, VT_DECIMAL), S_OK);
  EXPECT_EQ(textOf(&out), u"-123456789012345.6789");
  Var f, d;
  f.v.vt = VT_R4;
  f.v.fltVal = 0.1f;
  ASSERT_EQ(VariantChangeType(&out, &f, 0, VT_DECIMAL), S_OK);
  EXPECT_EQ(textOf(&out), u"0.1");
  ASSERT_EQ(VariantChangeType(&out, &r8(d, 1.0 / 3), 0, VT_DECIMAL), S_OK);
  EXPECT_EQ(textOf(&out), u"0.333333333333333");
}

TEST(VariantChangeType, ErrorCodesAtTheEdges) {
  struct Case {
    VARTYPE from;
    VARTYPE to;
    HRESULT hr;
  } cases[] = {
      {VT_EMPTY, VT_DISPATCH, DISP_E_TYPEMISMATCH},
      {VT_EMPTY, VT_UNKNOWN, DISP_E_TYPEMISMATCH},
      {VT_NULL, VT_EMPTY, DISP_E_TYPEMISMATCH},
      {VT_ERROR, VT_EMPTY, DISP_E_TYPEMISMATCH},
      {VT_I4, VT_VARIANT, DISP_E_TYPEMISMATCH},
      {VT_EMPTY, VT_VARIANT, DISP_E_TYPEMISMATCH},
      {VT_I4, VT_RECORD, DISP_E_TYPEMISMATCH},
      {VT_BSTR, VT_RECORD, DISP_E_TYPEMISMATCH},
      {VT_I4, VT_EMPTY, S_OK},
      {VT_BSTR, VT_EMPTY, S_OK},
      {VT_BSTR, VT_I4, DISP_E_TYPEMISMATCH},
      {VT_BSTR, VT_DATE, DISP_E_TYPEMISMATCH},
      {VT_BSTR, VT_R8, DISP_E_TYPEMISMATCH},
      {VT_BSTR, VT_BOOL, DISP_E_TYPEMISMATCH},
  };
  for (const auto& c : cases) {
    Var src, out;
    src.v.vt = c.from;
    EXPECT_EQ(VariantChangeType(&out, &src, 0, c.to), c.hr) << c.from << "->" << c.to;
  }
  double d;
  DATE date;
  EXPECT_EQ(VarR8FromStr(nullptr, 0, 0, &d), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VarDateFromStr(nullptr, 0, 0, &date), DISP_E_TYPEMISMATCH);

  // A reference to no VARIANT, and decimals no runtime makes.
  Var ref, out, other;
  ref.v.vt = VT_BYREF | VT_VARIANT;
  ref.v.pvarVal = nullptr;
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), E_INVALIDARG);
  EXPECT_EQ(VariantCopyInd(&out, &ref), E_INVALIDARG);
  EXPECT_EQ(VarCmp(&ref, &r8(other, 1), 0, 0), E_INVALIDARG);
  ref.v.vt = VT_EMPTY;
  for (DECIMAL bad : {decimal(1, 0, 29, false), decimal(1, 0, 0, false)}) {
    if (bad.scale == 0) bad.sign = 0x01;
    Var dec;
    dec.v.decVal = bad;  // overlays vt
    dec.v.vt = VT_DECIMAL;
    for (VARTYPE to : {VT_BSTR, VT_I4, VT_R8, VT_CY})
      EXPECT_EQ(VariantChangeType(&out, &dec, 0, to), E_INVALIDARG) << to;
    EXPECT_EQ(VarCmp(&dec, &r8(other, 1), 0, 0), E_INVALIDARG);
  }
}

TEST(VarCmp, PrecisionOfEachSide) {
  auto make = [](Var& v, VARTYPE vt, double x) -> Var& {
    v.v.vt = vt;
    if (vt == VT_R4) v.v.fltVal = static_cast<float>(x);
    if (vt == VT_R8) v.v.dblVal = x;
    if (vt == VT_I8) v.v.llVal = static_cast<long long>(x);
    return v;
  };
  struct Case {
    VARTYPE lt;
    double l;
    VARTYPE rt;
    double r;
    HRESULT expect;
  } cases[] = {
      {VT_R4, 0.1, VT_R8, 0.1, VARCMP_EQ},  // the double is taken at float precision
      {VT_R8, 0.1, VT_R4, 0.1, VARCMP_EQ},
      {VT_R4, 0.1, VT_R8, 0.11, VARCMP_LT},
      {VT_R8, 0.1, VT_R8, 0.1000000000000001, VARCMP_LT},
  };
  for (const auto& c : cases) {
    Var a, b;
    EXPECT_EQ(VarCmp(&make(a, c.lt, c.l), &make(b, c.rt, c.r), 0, 0), c.expect) << c.l << " " << c.r;
  }
  // Exact values against doubles, without rounding the exact side first.
  struct Exact {
    DECIMAL dec;
    double r;
    HRESULT expect;
  } exact[] = {
      {decimal(1, 0, 1, false), 0.1, VARCMP_LT},  // the double 0.1 is a little more than 0.1
      {decimal(5, 0, 1, false), 0.5, VARCMP_EQ},
      {decimal(9007199254740993ULL, 0, 0, false), 9007199254740992.0, VARCMP_GT},
      {decimal(9007199254740993ULL, 0, 0, true), -9007199254740992.0, VARCMP_LT},
  };
  for (const auto& c : exact) {
    Var a, b;
    a.v.decVal = c.dec;  // overlays vt
    a.v.vt = VT_DECIMAL;
    EXPECT_EQ(VarCmp(&a, &r8(b, c.r), 0, 0), c.expect) << c.r;
    EXPECT_EQ(VarCmp(&b, &a, 0, 0), 2 - c.expect) << c.r;
  }
  Var big, twoTo63;
  big.v.vt = VT_I8;
  big.v.llVal = 9223372036854775807LL;
  EXPECT_EQ(VarCmp(&big, &r8(twoTo63, 9223372036854775808.0), 0, 0), VARCMP_LT);
  Var e1, e2;
  e1.v.vt = e2.v.vt = VT_ERROR;
  e1.v.scode = DISP_E_PARAMNOTFOUND;
  e2.v.scode = E_FAIL;
  EXPECT_EQ(VarCmp(&e1, &e2, 0, 0), VARCMP_EQ);
}

TEST(VarBstrCmp, ComparesAsTheLocaleSorts) {
  struct Case {
    std::u16string a, b;
    LCID lcid;
    ULONG flags;
    HRESULT expect;
  } cases[] = {
      {u"a", u"B", kJapanese, 0, VARCMP_LT},
      {u"a", u"B", kEnglish, 0, VARCMP_LT},
      {u"a", u"B", 0, 0, VARCMP_GT},  // LCID 0: the bytes
      {u"abc", u"ABC", kJapanese, 0, VARCMP_LT},
      {u"abc", u"ABC", kJapanese, NORM_IGNORECASE, VARCMP_EQ},
      {u"abc", u"ABC", 0, NORM_IGNORECASE, VARCMP_EQ},
      {u"abc", std::u16string(u"abc\0", 4), kJapanese, 0, VARCMP_EQ},
      {u"abc", std::u16string(u"abc\0", 4), 0, 0, VARCMP_EQ},
      {u"abc", u"abcd", kJapanese, 0, VARCMP_LT},
      {u"\uFF71", u"\u30A2", kJapanese, NORM_IGNOREWIDTH, VARCMP_EQ},     // half- and full-width katakana
      {u"\u3042", u"\u30A2", kJapanese, NORM_IGNOREKANATYPE, VARCMP_EQ},  // hiragana and katakana
      {u"\u0100", u"\u00FF", 0, 0, VARCMP_LT},                            // bytes 00 01 before FF 00
      {u"", u"", kJapanese, 0, VARCMP_EQ},
  };
  for (const auto& c : cases) {
    BSTR a = SysAllocStringLen(c.a.data(), static_cast<UINT>(c.a.size()));
    BSTR b = SysAllocStringLen(c.b.data(), static_cast<UINT>(c.b.size()));
    EXPECT_EQ(VarBstrCmp(a, b, c.lcid, c.flags), c.expect)
        << narrow(c.a) << " / " << narrow(c.b) << " " << c.lcid;
    Var va, vb;
    va.v.vt = vb.v.vt = VT_BSTR;
    va.v.bstrVal = a;
    vb.v.bstrVal = b;
    EXPECT_EQ(VarCmp(&va, &vb, c.lcid, c.flags), c.expect) << narrow(c.a) << " / " << narrow(c.b);
  }
  BSTR empty = SysAllocString(u"");
  EXPECT_EQ(VarBstrCmp(nullptr, empty, kJapanese, 0), VARCMP_EQ);
  SysFreeString(empty);
}

}  // namespace
