// VARIANT life cycle, type conversion and comparison with the rules of the Automation runtime:
// number texts as the runtime prints them, dates and numbers in the forms of the locale asked
// for, banker's rounding to integers, exact currency and decimal values.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <oleauto.h>
#include "variant_internal.h"

using namespace qebo::com;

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

__int128 pow10i(int n) {
  __int128 r = 1;
  for (int k = 0; k < n; ++k) r *= 10;
  return r;
}

// Round half to even, as the runtime does when it makes an integer from a fraction.
double roundEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// The exact value of a number that has one, as mant / 10^scale.
bool exactOf(const Num& n, __int128& mant, int& scale) {
  scale = 0;
  switch (n.kind) {
    case Num::Int:
      mant = n.i;
      return true;
    case Num::UInt:
      mant = n.u;
      return true;
    case Num::Cy:
      mant = n.i;
      scale = 4;
      return true;
    case Num::Dec:
      mant = n.dec;
      scale = n.scale;
      return true;
    case Num::Text:
      mant = n.dec;
      scale = n.scale;
      return n.decOk;
    case Num::Real:
      return false;
  }
  return false;
}

// An exact decimal as the nearest double.
double nearestDouble(__int128 mant, int scale) {
  std::string text = decimalText(mant, scale);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

double numAsDouble(const Num& n) {
  switch (n.kind) {
    case Num::Int:
      return static_cast<double>(n.i);
    case Num::UInt:
      return static_cast<double>(n.u);
    case Num::Real:
    case Num::Text:
      return n.d;
    case Num::Cy:
    case Num::Dec:
      return nearestDouble(n.kind == Num::Cy ? n.i : n.dec, n.kind == Num::Cy ? 4 : n.scale);
  }
  return 0;
}

// The value as a whole number (rounded to even), or DISP_E_OVERFLOW.
HRESULT numAsInt128(const Num& n, __int128& out) {
  __int128 mant;
  int scale;
  if (exactOf(n, mant, scale)) {
    out = divRoundEven(mant, pow10i(scale));
    return S_OK;
  }
  if (!std::isfinite(n.d) || std::fabs(n.d) > 1.8e19) return DISP_E_OVERFLOW;
  out = static_cast<__int128>(roundEven(n.d));
  return S_OK;
}

template <class T>
HRESULT intTarget(const Num& n, T& out) {
  __int128 v;
  HRESULT hr = numAsInt128(n, v);
  if (FAILED(hr)) return hr;
  if (n.fromBool && std::is_unsigned_v<T>) {
    out = static_cast<T>(v);  // VARIANT_TRUE is all bits set in any width
    return S_OK;
  }
  if (v < static_cast<__int128>(std::numeric_limits<T>::min()) ||
      v > static_cast<__int128>(std::numeric_limits<T>::max()))
    return DISP_E_OVERFLOW;
  out = static_cast<T>(v);
  return S_OK;
}

HRESULT currencyFromNum(const Num& n, LONGLONG& out) {
  __int128 mant, v;
  int scale;
  if (exactOf(n, mant, scale)) {
    v = scale <= 4 ? mant * pow10i(4 - scale) : divRoundEven(mant, pow10i(scale - 4));
  } else {
    if (n.kind == Num::Text) return DISP_E_OVERFLOW;
    double d = n.d * 10000.0;
    if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18) return DISP_E_OVERFLOW;
    v = static_cast<__int128>(roundEven(d));
  }
  if (v < std::numeric_limits<LONGLONG>::min() || v > std::numeric_limits<LONGLONG>::max())
    return DISP_E_OVERFLOW;
  out = static_cast<LONGLONG>(v);
  return S_OK;
}

HRESULT decimalFromNum(const Num& n, DECIMAL& out) {
  __int128 mant = 0;
  int scale = 0;
  if (!exactOf(n, mant, scale)) {
    if (n.kind == Num::Text || !std::isfinite(n.d)) return DISP_E_OVERFLOW;
    if (n.d != 0) {
      // The digits the runtime keeps of a double (15) or a float (7).
      std::string sig;
      int exp;
      significantDigits(n.d, n.digits, sig, exp);
      if (!decimalFromDigits(sig, exp - static_cast<int>(sig.size()) + 1, mant, scale))
        return DISP_E_OVERFLOW;
      if (n.d < 0) mant = -mant;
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

// The value of a (non-reference) source as a number, or the error the target conversion gives.
HRESULT sourceNum(const VARIANT& v, Num& n, const LocaleForms& loc) {
  n = Num{};
  switch (v.vt) {
    case VT_EMPTY:
      return S_OK;
    case VT_I1:
      n.i = v.cVal;
      return S_OK;
    case VT_I2:
      n.i = v.iVal;
      return S_OK;
    case VT_I4:
      n.i = v.lVal;
      return S_OK;
    case VT_INT:
      n.i = v.intVal;
      return S_OK;
    case VT_I8:
      n.i = v.llVal;
      return S_OK;
    case VT_UI1:
      n.i = v.bVal;
      return S_OK;
    case VT_UI2:
      n.i = v.uiVal;
      return S_OK;
    case VT_UI4:
      n.i = v.ulVal;
      return S_OK;
    case VT_UINT:
      n.i = v.uintVal;
      return S_OK;
    case VT_UI8:
      n.kind = Num::UInt;
      n.u = v.ullVal;
      return S_OK;
    case VT_BOOL:
      n.i = v.boolVal;  // VARIANT_TRUE is -1; any other value stays what it is
      n.fromBool = true;
      return S_OK;
    case VT_R4:
      n.kind = Num::Real;
      n.d = v.fltVal;
      n.digits = 7;
      return S_OK;
    case VT_R8:
    case VT_DATE:
      n.kind = Num::Real;
      n.d = v.dblVal;
      return S_OK;
    case VT_CY:
      n.kind = Num::Cy;
      n.i = v.cyVal.int64;
      return S_OK;
    case VT_DECIMAL: {
      if (v.decVal.scale > 28 || (v.decVal.sign & ~DECIMAL_NEG)) return E_INVALIDARG;
      n.kind = Num::Dec;
      unsigned __int128 m = (static_cast<unsigned __int128>(v.decVal.Hi32) << 64) | v.decVal.Lo64;
      n.dec = static_cast<__int128>(m);
      if (v.decVal.sign & DECIMAL_NEG) n.dec = -n.dec;
      n.scale = v.decVal.scale;
      return S_OK;
    }
    case VT_BSTR: {
      HRESULT hr = parseNumber(v.bstrVal, loc, n);
      int word;
      if (hr == DISP_E_TYPEMISMATCH && parseBoolWord(v.bstrVal, word)) {
        n = Num{};
        n.i = word;
        return S_OK;
      }
      return hr;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT textOf(const VARIANT& v, USHORT flags, const LocaleForms& loc, std::u16string& out) {
  switch (v.vt) {
    case VT_EMPTY:
      out.clear();
      return S_OK;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        out = v.boolVal ? u"True" : u"False";
      else
        out = scaledText(v.boolVal, 0, loc);
      return S_OK;
    case VT_R4:
      out = realText(v.fltVal, 7, loc);
      return S_OK;
    case VT_R8:
      out = realText(v.dblVal, 15, loc);
      return S_OK;
    case VT_DATE:
      if (!validDate(v.date)) return DISP_E_OVERFLOW;
      out = dateText(v.date, 0, loc);
      return S_OK;
    default: {
      Num n;
      HRESULT hr = sourceNum(v, n, loc);
      if (FAILED(hr)) return hr;
      __int128 mant;
      int scale;
      if (!exactOf(n, mant, scale)) return DISP_E_TYPEMISMATCH;
      out = scaledText(mant, scale, loc);
      return S_OK;
    }
  }
}

// Converts a non-reference source into a fresh destination (dest is uninitialised on entry).
HRESULT coerce(VARIANT& dest, const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt) {
  VariantInit(&dest);
  if (src.vt == vt) return VariantCopy(&dest, &src);
  if (vt == VT_RECORD || vt == VT_VARIANT) return DISP_E_TYPEMISMATCH;
  if (vt == VT_EMPTY) return src.vt == VT_NULL || src.vt == VT_ERROR ? DISP_E_TYPEMISMATCH : S_OK;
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
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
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

  const LocaleForms& loc = localeForms(lcid);
  if (vt == VT_BSTR) {
    std::u16string text;
    HRESULT hr = textOf(src, flags, loc, text);
    if (FAILED(hr)) return hr;
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!b) return E_OUTOFMEMORY;
    dest.vt = VT_BSTR;
    dest.bstrVal = b;
    return S_OK;
  }
  if (vt == VT_DATE && src.vt == VT_BSTR) {
    double d;
    HRESULT hr = parseDate(src.bstrVal, loc, d);
    if (FAILED(hr)) {
      // A plain number is a date serial as well.
      Num n;
      if (FAILED(parseNumber(src.bstrVal, loc, n))) return hr;
      d = numAsDouble(n);
      if (!validDate(d)) return DISP_E_OVERFLOW;
    }
    dest.vt = VT_DATE;
    dest.date = d;
    return S_OK;
  }
  Num n;
  HRESULT hr = sourceNum(src, n, loc);
  if (FAILED(hr)) return hr;
  switch (vt) {
    case VT_BOOL: {
      __int128 mant;
      int scale;
      bool nonzero = exactOf(n, mant, scale) ? mant != 0 : n.d != 0;
      dest.boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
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
    case VT_CY:
      hr = currencyFromNum(n, dest.cyVal.int64);
      break;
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

// Exact decimal texts ("-12.5") compared by value.
int compareDecimalTexts(const std::string& a, const std::string& b) {
  struct Parts {
    bool neg;
    std::string whole, frac;
  };
  auto split = [](const std::string& s) {
    Parts p{!s.empty() && s[0] == '-', {}, {}};
    std::string body = p.neg ? s.substr(1) : s;
    size_t dot = body.find('.');
    p.whole = body.substr(0, dot);
    p.frac = dot == std::string::npos ? "" : body.substr(dot + 1);
    p.whole.erase(0, std::min(p.whole.find_first_not_of('0'), p.whole.size()));
    while (!p.frac.empty() && p.frac.back() == '0') p.frac.pop_back();
    if (p.whole.empty() && p.frac.empty()) p.neg = false;
    return p;
  };
  Parts x = split(a), y = split(b);
  if (x.neg != y.neg) return x.neg ? VARCMP_LT : VARCMP_GT;
  int c = x.whole.size() != y.whole.size() ? (x.whole.size() < y.whole.size() ? -1 : 1)
                                           : x.whole.compare(y.whole);
  if (c == 0) c = x.frac.compare(y.frac);
  if (x.neg) c = -c;
  return c < 0 ? VARCMP_LT : c > 0 ? VARCMP_GT : VARCMP_EQ;
}

int compareDoubles(double x, double y) { return x < y ? VARCMP_LT : x > y ? VARCMP_GT : VARCMP_EQ; }

// An exact number against a double without rounding the exact one first.
int compareExactToDouble(__int128 mant, int scale, double x) {
  if (std::isnan(x)) return VARCMP_GT;
  const double nearest = nearestDouble(mant, scale);
  if (nearest != x) return compareDoubles(nearest, x);  // rounding keeps the order
  std::vector<char> buf(1500);
  std::snprintf(buf.data(), buf.size(), "%.1100f", x);
  return compareDecimalTexts(decimalText(mant, scale), buf.data());
}

int compareNums(const Num& a, const Num& b) {
  __int128 ma, mb;
  int sa, sb;
  const bool ea = exactOf(a, ma, sa), eb = exactOf(b, mb, sb);
  if (ea && eb) {
    if (sa == 0 && sb == 0) return ma < mb ? VARCMP_LT : ma > mb ? VARCMP_GT : VARCMP_EQ;
    return compareDecimalTexts(decimalText(ma, sa), decimalText(mb, sb));
  }
  if (ea) return compareExactToDouble(ma, sa, b.d);
  if (eb) return 2 - compareExactToDouble(mb, sb, a.d);
  return compareDoubles(a.d, b.d);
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
  if (vt != VT_EMPTY && vt != VT_NULL && vt != VT_ERROR && vt != VT_VARIANT && !validType(vt))
    return DISP_E_BADVARTYPE;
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

HRESULT VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  if (!validDate(dateIn)) return E_INVALIDARG;
  const std::u16string text = dateText(dateIn, dwFlags, localeForms(lcid));
  *pbstrOut = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG, DATE* pdateOut) {
  if (!pdateOut) return E_INVALIDARG;
  return parseDate(strIn, localeForms(lcid), *pdateOut);
}

HRESULT VarR8FromStr(LPCOLESTR strIn, LCID lcid, ULONG, DOUBLE* pdblOut) {
  if (!pdblOut) return E_INVALIDARG;
  Num n;
  HRESULT hr = parseNumber(strIn, localeForms(lcid), n);
  if (SUCCEEDED(hr)) *pdblOut = numAsDouble(n);
  return hr;
}

HRESULT VarI4FromStr(LPCOLESTR strIn, LCID lcid, ULONG, LONG* plOut) {
  if (!plOut) return E_INVALIDARG;
  Num n;
  HRESULT hr = parseNumber(strIn, localeForms(lcid), n);
  if (SUCCEEDED(hr)) hr = intTarget(n, *plOut);
  return hr;
}

HRESULT VarBstrFromR8(DOUBLE dblIn, LCID lcid, ULONG, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  const std::u16string text = realText(dblIn, 15, localeForms(lcid));
  *pbstrOut = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarBstrFromI4(LONG lIn, LCID, ULONG, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  std::string text = std::to_string(lIn);
  *pbstrOut =
      SysAllocStringLen(std::u16string(text.begin(), text.end()).c_str(), static_cast<UINT>(text.size()));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID, ULONG, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  *pbstrOut = SysAllocString(boolIn ? u"True" : u"False");
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarR8Round(double dblIn, int cDecimals, double* pdblResult) {
  if (!pdblResult || cDecimals < 0) return E_INVALIDARG;
  double scale = 1;
  for (int k = 0; k < cDecimals; ++k) scale *= 10;
  double scaled = dblIn * scale;
  if (!std::isfinite(scaled)) {
    *pdblResult = dblIn;
    return S_OK;
  }
  *pdblResult = roundEven(scaled) / scale;
  return S_OK;
}

HRESULT VarCmp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LCID lcid, ULONG dwFlags) {
  if (!pvarLeft || !pvarRight) return E_INVALIDARG;
  VARIANT l, r;
  if (FAILED(derefShallow(*pvarLeft, l)) || FAILED(derefShallow(*pvarRight, r))) return E_INVALIDARG;
  if (l.vt == VT_NULL || r.vt == VT_NULL) return VARCMP_NULL;
  if (l.vt == VT_ERROR && r.vt == VT_ERROR) return VARCMP_EQ;
  bool ls = l.vt == VT_BSTR, rs = r.vt == VT_BSTR;
  if (ls && rs) return VarBstrCmp(l.bstrVal, r.bstrVal, lcid, dwFlags);
  if (ls && r.vt == VT_EMPTY) return SysStringLen(l.bstrVal) ? VARCMP_GT : VARCMP_EQ;
  if (rs && l.vt == VT_EMPTY) return SysStringLen(r.bstrVal) ? VARCMP_LT : VARCMP_EQ;
  const LocaleForms& loc = localeForms(lcid);
  // A string is greater than any number.
  if (ls || rs) {
    Num other;
    HRESULT hr = sourceNum(ls ? r : l, other, loc);
    if (FAILED(hr)) return hr == E_INVALIDARG ? hr : DISP_E_TYPEMISMATCH;
    return ls ? VARCMP_GT : VARCMP_LT;
  }
  Num a, b;
  HRESULT hr = sourceNum(l, a, loc);
  if (SUCCEEDED(hr)) hr = sourceNum(r, b, loc);
  if (FAILED(hr)) return hr == E_INVALIDARG ? hr : DISP_E_TYPEMISMATCH;
  // Beside a float, both sides are compared as floats.
  if (l.vt == VT_R4 || r.vt == VT_R4)
    return compareDoubles(static_cast<float>(numAsDouble(a)), static_cast<float>(numAsDouble(b)));
  return compareNums(a, b);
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
