// BSTR, VARIANT conversion and SAFEARRAY behaviour the system's code relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include <oleauto.h>

namespace {

std::u16string str(BSTR b) { return std::u16string(b, SysStringLen(b)); }

TEST(Bstr, NullAndEmptyStayApart) {
  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], u'\0');
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);

  // A VARIANT copy keeps null as null and empty as empty.
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = nullptr;
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(b.bstrVal, nullptr);
  a.bstrVal = empty;
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  ASSERT_NE(b.bstrVal, nullptr);
  EXPECT_NE(b.bstrVal, empty);
  VariantClear(&a);
  VariantClear(&b);
}

TEST(Bstr, LengthsAndEmbeddedNulls) {
  const char16_t text[] = u"a\0b";
  BSTR s = SysAllocStringLen(text, 3);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(SysStringByteLen(s), 6u);
  EXPECT_EQ(s[3], u'\0');
  EXPECT_TRUE(SysReAllocString(&s, s + 2));  // source inside the old string
  EXPECT_EQ(str(s), u"b");
  SysFreeString(s);

  BSTR bytes = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(bytes), 3u);
  EXPECT_EQ(SysStringLen(bytes), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), std::string("abc\0", 4));
  SysFreeString(bytes);
}

VARIANT makeR8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

struct ToText {
  VARTYPE vt;
  double value;  // stored in the source's own field
  USHORT flags;
  const char16_t* text;
};

VARIANT source(VARTYPE vt, double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I2:
      v.iVal = static_cast<SHORT>(value);
      break;
    case VT_I4:
      v.lVal = static_cast<LONG>(value);
      break;
    case VT_UI1:
      v.bVal = static_cast<BYTE>(value);
      break;
    case VT_BOOL:
      v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_R4:
      v.fltVal = static_cast<float>(value);
      break;
    case VT_R8:
      v.dblVal = value;
      break;
    case VT_DATE:
      v.date = value;
      break;
    case VT_CY:
      v.cyVal.int64 = static_cast<LONGLONG>(value);
      break;
    case VT_I8:
      v.llVal = static_cast<LONGLONG>(value);
      break;
  }
  return v;
}

TEST(VariantChangeType, ValuesToText) {
  const ToText cases[] = {
      {VT_I4, -123, 0, u"-123"},
      {VT_I2, 7, 0, u"7"},
      {VT_UI1, 255, 0, u"255"},
      {VT_I8, 1e15, 0, u"1000000000000000"},
      {VT_R8, 1.5, 0, u"1.5"},
      {VT_R8, 1e21, 0, u"1E+21"},
      {VT_R8, 1e15, 0, u"1E+15"},
      {VT_R8, 123456789012345, 0, u"123456789012345"},
      {VT_R8, 0.1 + 0.2, 0, u"0.3"},
      {VT_R8, 0.0001, 0, u"0.0001"},
      {VT_R8, 0.00001, 0, u"0.00001"},
      {VT_R8, -2.5e-7, 0, u"-0.00000025"},
      {VT_R8, -0.0, 0, u"0"},
      {VT_R4, 0.1f, 0, u"0.1"},
      {VT_CY, 15000, 0, u"1.5"},
      {VT_CY, -10000, 0, u"-1"},
      {VT_BOOL, 1, 0, u"-1"},
      {VT_BOOL, 0, 0, u"0"},
      {VT_BOOL, 1, VARIANT_ALPHABOOL, u"True"},
      {VT_BOOL, 0, VARIANT_ALPHABOOL, u"False"},
      {VT_BOOL, 1, VARIANT_LOCALBOOL, u"True"},
      {VT_DATE, 45296.0, 0, u"2024/01/05"},
      {VT_DATE, 45296.5, 0, u"2024/01/05 12:00:00"},
      {VT_DATE, 0.37711805555555555, 0, u"9:03:03"},
      {VT_DATE, 0, 0, u"0:00:00"},
      {VT_DATE, -1.25, 0, u"1899/12/29 6:00:00"},
      {VT_DATE, 2.0 + 86399.6 / 86400, 0, u"1900/01/02"},  // rounds up to the next midnight
  };
  for (const auto& c : cases) {
    VARIANT v = source(c.vt, c.value), out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &v, c.flags, VT_BSTR), S_OK) << c.vt << " " << c.value;
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(str(out.bstrVal), c.text) << c.vt << " " << c.value;
    VariantClear(&out);
  }
}

struct FromText {
  const char16_t* text;
  VARTYPE vt;
  HRESULT hr;
  double value;
};

double valueOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_UI1:
      return v.bVal;
    case VT_BOOL:
      return v.boolVal;
    case VT_R8:
      return v.dblVal;
    case VT_DATE:
      return v.date;
    case VT_CY:
      return static_cast<double>(v.cyVal.int64);
    default:
      return NAN;
  }
}

TEST(VariantChangeType, TextToValues) {
  const FromText cases[] = {
      {u"42", VT_I4, S_OK, 42},
      {u"  -42 ", VT_I4, S_OK, -42},
      {u"1,234", VT_I4, S_OK, 1234},
      {u"2.5", VT_I4, S_OK, 2},  // banker's rounding
      {u"3.5", VT_I4, S_OK, 4},
      {u"-2.5", VT_I4, S_OK, -2},
      {u"&HFF", VT_I4, S_OK, 255},
      {u"&HFFFF", VT_I2, S_OK, -1},
      {u"1e3", VT_I4, S_OK, 1000},
      {u"2147483647", VT_I4, S_OK, 2147483647},
      {u"2147483648", VT_I4, DISP_E_OVERFLOW, 0},
      {u"32768", VT_I2, DISP_E_OVERFLOW, 0},
      {u"256", VT_UI1, DISP_E_OVERFLOW, 0},
      {u"-1", VT_UI1, DISP_E_OVERFLOW, 0},
      {u"", VT_I4, DISP_E_TYPEMISMATCH, 0},
      {u"abc", VT_I4, DISP_E_TYPEMISMATCH, 0},
      {u"12abc", VT_R8, DISP_E_TYPEMISMATCH, 0},
      {u"1e999", VT_R8, DISP_E_OVERFLOW, 0},
      {u"1.5", VT_R8, S_OK, 1.5},
      {u"-1.25E+2", VT_R8, S_OK, -125},
      {u"True", VT_I4, S_OK, -1},
      {u"true", VT_BOOL, S_OK, VARIANT_TRUE},
      {u"FALSE", VT_BOOL, S_OK, VARIANT_FALSE},
      {u"0", VT_BOOL, S_OK, VARIANT_FALSE},
      {u"-1", VT_BOOL, S_OK, VARIANT_TRUE},
      {u"2", VT_BOOL, S_OK, VARIANT_TRUE},
      {u"yes", VT_BOOL, DISP_E_TYPEMISMATCH, 0},
      {u"1.23456", VT_CY, S_OK, 12346},
      {u"2024/01/05", VT_DATE, S_OK, 45296},
      {u"2024-1-5 12:00", VT_DATE, S_OK, 45296.5},
      {u"2024年1月5日", VT_DATE, S_OK, 45296},
      {u"12:00:00", VT_DATE, S_OK, 0.5},
      {u"2024/02/30", VT_DATE, DISP_E_TYPEMISMATCH, 0},
      {u"25:00", VT_DATE, DISP_E_TYPEMISMATCH, 0},
      {u"明日", VT_DATE, DISP_E_TYPEMISMATCH, 0},
  };
  for (const auto& c : cases) {
    VARIANT v, out;
    VariantInit(&v);
    VariantInit(&out);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(c.text);
    HRESULT hr = VariantChangeType(&out, &v, 0, c.vt);
    EXPECT_EQ(hr, c.hr) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    if (hr == S_OK) {
      EXPECT_EQ(out.vt, c.vt);
      EXPECT_DOUBLE_EQ(valueOf(out), c.value);
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY);  // the destination is left alone on failure
    }
    VariantClear(&v);
    VariantClear(&out);
  }
}

TEST(VariantChangeType, NumbersAndBooleans) {
  struct Case {
    VARTYPE from;
    double value;
    VARTYPE to;
    HRESULT hr;
    double expect;
  } cases[] = {
      {VT_BOOL, 1, VT_I4, S_OK, -1},
      {VT_BOOL, 0, VT_I2, S_OK, 0},
      {VT_BOOL, 1, VT_R8, S_OK, -1},
      {VT_R8, 0.5, VT_BOOL, S_OK, VARIANT_TRUE},
      {VT_R8, 2.5, VT_I4, S_OK, 2},
      {VT_R8, 3e10, VT_I4, DISP_E_OVERFLOW, 0},
      {VT_I4, 70000, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_I4, 3, VT_DATE, S_OK, 3},
      {VT_DATE, 45296.75, VT_R8, S_OK, 45296.75},
      {VT_R8, 1e10, VT_DATE, DISP_E_OVERFLOW, 0},
      {VT_CY, 25000, VT_I4, S_OK, 2},
      {VT_I4, 5, VT_CY, S_OK, 50000},
  };
  for (const auto& c : cases) {
    VARIANT v = source(c.from, c.value), out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &v, 0, c.to), c.hr) << c.from << "->" << c.to;
    if (c.hr == S_OK) {
      EXPECT_DOUBLE_EQ(valueOf(out), c.expect) << c.from << "->" << c.to;
    }
  }
}

TEST(VariantChangeType, ByRefSourcesInPlaceAndErrors) {
  LONG n = 12;
  VARIANT ref, out;
  VariantInit(&ref);
  VariantInit(&out);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &n;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(str(out.bstrVal), u"12");

  // A reference to a VARIANT holding a string.
  VARIANT inner = out;
  VariantInit(&out);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 12);
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR);
  EXPECT_NE(out.bstrVal, inner.bstrVal);
  VariantClear(&out);

  // In place: the source string is released once the result exists.
  ASSERT_EQ(VariantChangeType(&inner, &inner, 0, VT_R8), S_OK);
  EXPECT_EQ(inner.vt, VT_R8);
  EXPECT_EQ(inner.dblVal, 12.0);

  VARIANT null, err;
  VariantInit(&null);
  null.vt = VT_NULL;
  EXPECT_EQ(VariantChangeType(&out, &null, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&out, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VariantInit(&err);
  err.vt = VT_ERROR;
  err.scode = DISP_E_PARAMNOTFOUND;
  EXPECT_EQ(VariantChangeType(&out, &err, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(VariantChangeType(&out, &empty, 0, VT_BSTR), S_OK);
  ASSERT_NE(out.bstrVal, nullptr);
  EXPECT_EQ(SysStringLen(out.bstrVal), 0u);
  VariantClear(&out);
  ASSERT_EQ(VariantChangeType(&out, &empty, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 0);
  EXPECT_EQ(VariantChangeType(&out, &empty, 0, 0x7FF), DISP_E_BADVARTYPE);
}

TEST(VariantChangeType, ByteArraysAndStringsShareBytes) {
  VARIANT arr, text, back;
  VariantInit(&arr);
  VariantInit(&text);
  VariantInit(&back);
  arr.vt = VT_ARRAY | VT_UI1;
  arr.parray = SafeArrayCreateVector(VT_UI1, 0, 3);
  std::memcpy(arr.parray->pvData, "xyz", 3);
  ASSERT_EQ(VariantChangeType(&text, &arr, 0, VT_BSTR), S_OK);
  EXPECT_EQ(SysStringByteLen(text.bstrVal), 3u);
  ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_ARRAY | VT_UI1), S_OK);
  EXPECT_EQ(back.parray->rgsabound[0].cElements, 3u);
  EXPECT_EQ(std::memcmp(back.parray->pvData, "xyz", 3), 0);
  VariantClear(&arr);
  VariantClear(&text);
  VariantClear(&back);
}

TEST(VariantTime, SystemTimeRoundTrip) {
  SYSTEMTIME st{2026, 12, 0, 17, 18, 40, 46, 0};
  double d;
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &d));
  SYSTEMTIME back{};
  ASSERT_TRUE(VariantTimeToSystemTime(d, &back));
  EXPECT_EQ(back.wYear, 2026);
  EXPECT_EQ(back.wMonth, 12);
  EXPECT_EQ(back.wDay, 17);
  EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(back.wHour, 18);
  EXPECT_EQ(back.wMinute, 40);
  EXPECT_EQ(back.wSecond, 46);
  SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
  SYSTEMTIME before{1899, 12, 0, 29, 6, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToVariantTime(&before, &d));
  EXPECT_DOUBLE_EQ(d, -1.25);
}

TEST(VarFunctions, CompareAndRound) {
  VARIANT a = makeR8(1), b = makeR8(2);
  EXPECT_EQ(VarCmp(&a, &b, 0, 0), VARCMP_LT);
  EXPECT_EQ(VarCmp(&b, &a, 0, 0), VARCMP_GT);
  VARIANT s, t;
  VariantInit(&s);
  VariantInit(&t);
  s.vt = t.vt = VT_BSTR;
  s.bstrVal = SysAllocString(u"abc");
  t.bstrVal = SysAllocString(u"ABC");
  EXPECT_EQ(VarCmp(&s, &t, 0, 0), VARCMP_GT);
  EXPECT_EQ(VarCmp(&s, &t, 0, NORM_IGNORECASE), VARCMP_EQ);
  BSTR empty = SysAllocString(u"");
  EXPECT_EQ(VarBstrCmp(nullptr, empty, 0, 0), VARCMP_EQ);  // null compares as empty
  SysFreeString(empty);
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  EXPECT_EQ(VarCmp(&a, &null, 0, 0), VARCMP_NULL);
  VariantClear(&s);
  VariantClear(&t);

  double r;
  struct {
    double in;
    int dec;
    double out;
  } rounds[] = {{2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {1.25, 1, 1.2}, {1.2351, 2, 1.24}, {123.0, 0, 123}};
  for (auto& c : rounds) {
    ASSERT_EQ(VarR8Round(c.in, c.dec, &r), S_OK);
    EXPECT_DOUBLE_EQ(r, c.out) << c.in;
  }
  EXPECT_EQ(VarR8Round(1.0, -1, &r), E_INVALIDARG);
}

TEST(SafeArray, BstrElementsAreCopied) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 1, 2);
  ASSERT_NE(sa, nullptr);
  LONG i = 1;
  BSTR mine = SysAllocString(u"一");
  ASSERT_EQ(SafeArrayPutElement(sa, &i, mine), S_OK);
  SysFreeString(mine);  // the array keeps its own copy
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(sa, &i, &got), S_OK);
  EXPECT_EQ(str(got), u"一");
  SysFreeString(got);
  i = 3;
  EXPECT_EQ(SafeArrayGetElement(sa, &i, &got), DISP_E_BADINDEX);
  i = 0;
  EXPECT_EQ(SafeArrayPutElement(sa, &i, nullptr), DISP_E_BADINDEX);
  LONG lb, ub;
  SafeArrayGetLBound(sa, 1, &lb);
  SafeArrayGetUBound(sa, 1, &ub);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 2);
  VARTYPE vt;
  ASSERT_EQ(SafeArrayGetVartype(sa, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);

  SAFEARRAY* copy;
  ASSERT_EQ(SafeArrayCopy(sa, &copy), S_OK);
  BSTR* data;
  ASSERT_EQ(SafeArrayAccessData(copy, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(str(data[0]), u"一");
  EXPECT_EQ(data[1], nullptr);
  EXPECT_EQ(SafeArrayDestroy(copy), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(copy);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
}

TEST(SafeArray, VariantAndByteArraysCopyDeeply) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"値");
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(sa, &i, &v), S_OK);
  VariantClear(&v);

  VARIANT holder, copy;
  VariantInit(&holder);
  VariantInit(&copy);
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = sa;
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  ASSERT_NE(copy.parray, sa);
  VARIANT got;
  VariantInit(&got);
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
  EXPECT_EQ(str(got.bstrVal), u"値");
  VariantClear(&got);
  VariantClear(&holder);
  VariantClear(&copy);

  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 4);
  EXPECT_EQ(SafeArrayGetElemsize(bytes), 1u);
  std::memcpy(bytes->pvData, "\x01\x02\x03\x04", 4);
  SAFEARRAYBOUND nb{6, 0};
  ASSERT_EQ(SafeArrayRedim(bytes, &nb), S_OK);
  EXPECT_EQ(std::memcmp(bytes->pvData, "\x01\x02\x03\x04\x00\x00", 6), 0);
  SAFEARRAY* bcopy;
  ASSERT_EQ(SafeArrayCopy(bytes, &bcopy), S_OK);
  EXPECT_EQ(std::memcmp(bcopy->pvData, bytes->pvData, 6), 0);
  SafeArrayDestroy(bytes);
  SafeArrayDestroy(bcopy);
}

TEST(SafeArray, TwoDimensions) {
  SAFEARRAYBOUND b[2] = {{2, 0}, {3, 1}};  // first dimension 0..1, second 1..3
  SAFEARRAY* sa = SafeArrayCreate(VT_I4, 2, b);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(sa), 2u);
  LONG lb, ub;
  SafeArrayGetLBound(sa, 2, &lb);
  SafeArrayGetUBound(sa, 2, &ub);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 3);
  EXPECT_EQ(SafeArrayGetUBound(sa, 3, &ub), DISP_E_BADINDEX);
  // Indices in the order of the dimensions as created; the first dimension varies fastest.
  struct {
    LONG first, second;
    size_t slot;
  } cells[] = {{0, 1, 0}, {1, 1, 1}, {0, 2, 2}, {1, 3, 5}};
  for (const auto& c : cells) {
    LONG idx[2] = {c.first, c.second};
    LONG val = 100 + static_cast<LONG>(c.slot);
    ASSERT_EQ(SafeArrayPutElement(sa, idx, &val), S_OK) << c.first << "," << c.second;
    EXPECT_EQ(static_cast<LONG*>(sa->pvData)[c.slot], val);
    LONG got = 0;
    ASSERT_EQ(SafeArrayGetElement(sa, idx, &got), S_OK);
    EXPECT_EQ(got, val);
    void* p = nullptr;
    ASSERT_EQ(SafeArrayPtrOfIndex(sa, idx, &p), S_OK);
    EXPECT_EQ(p, static_cast<LONG*>(sa->pvData) + c.slot);
  }
  LONG outside[][2] = {{2, 1}, {0, 0}, {0, 4}, {3, 1}};
  for (auto& idx : outside) {
    LONG val = 0;
    EXPECT_EQ(SafeArrayPutElement(sa, idx, &val), DISP_E_BADINDEX) << idx[0] << "," << idx[1];
  }
  SafeArrayDestroy(sa);
}

TEST(ErrorInfo, PerThreadAndTakenOnce) {
  ICreateErrorInfo* create;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(u"説明"));
  create->SetSource(const_cast<LPOLESTR>(u"Test.Source"));
  IErrorInfo* info;
  ASSERT_EQ(create->QueryInterface(&info), S_OK);
  create->Release();
  SetErrorInfo(0, info);
  info->Release();

  IErrorInfo* other = reinterpret_cast<IErrorInfo*>(1);
  std::thread([&] { GetErrorInfo(0, &other); }).join();
  EXPECT_EQ(other, nullptr);

  IErrorInfo* got;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  BSTR d;
  got->GetDescription(&d);
  EXPECT_EQ(str(d), u"説明");
  SysFreeString(d);
  got->Release();
  EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
  EXPECT_EQ(got, nullptr);
}

}  // namespace
