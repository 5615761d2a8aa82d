// VARIANT arithmetic, logic and concatenation with the Automation rules: the result takes the
// most precise type of the operands (Byte, Integer, Long, Single, Double, Currency, Decimal),
// an integer result that overflows moves up a type, Null propagates, Empty counts as zero,
// strings convert to numbers (or join, for + of two strings) and dates stay dates.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <oleauto.h>
#include "variant_internal.h"

using namespace qebo::com;

namespace {

// Ranks of the numeric types in the order of precision; Empty and Boolean sit below Byte.
enum Rank { rEmpty, rBool, rUI1, rI2, rI4, rI8, rR4, rR8, rCY, rDEC, rDATE, rBSTR, rNULL, rBAD };

// A dereferenced operand; objects are replaced by their value property (owned in `hold`).
struct Operand {
  VARIANT v;
  VARIANT hold;
  Rank rank = rBAD;
  Operand() {
    VariantInit(&v);
    VariantInit(&hold);
  }
  ~Operand() { VariantClear(&hold); }
  Operand(const Operand&) = delete;
  Operand& operator=(const Operand&) = delete;
};

Rank rankOf(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
      return rEmpty;
    case VT_NULL:
      return rNULL;
    case VT_BOOL:
      return rBool;
    case VT_UI1:
      return rUI1;
    case VT_I2:
      return rI2;
    case VT_I1:
    case VT_UI2:
    case VT_I4:
    case VT_INT:
      return rI4;
    case VT_UI4:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
      return rI8;
    case VT_R4:
      return rR4;
    case VT_R8:
      return rR8;
    case VT_CY:
      return rCY;
    case VT_DECIMAL:
      return rDEC;
    case VT_DATE:
      return rDATE;
    case VT_BSTR:
      return rBSTR;
    default:
      return rBAD;
  }
}

HRESULT load(const VARIANT* in, Operand& op) {
  if (!in) return E_INVALIDARG;
  HRESULT hr = derefShallow(*in, op.v);
  if (FAILED(hr)) return hr;
  if (op.v.vt == VT_DISPATCH) {
    if (!op.v.pdispVal) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = op.v.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                               &op.hold, nullptr, nullptr);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    if (op.hold.vt == VT_DISPATCH || op.hold.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    hr = derefShallow(op.hold, op.v);
    if (FAILED(hr)) return hr;
  }
  op.rank = rankOf(op.v.vt);
  return op.rank == rBAD ? DISP_E_TYPEMISMATCH : S_OK;
}

// Both operands of a binary operation; the first failure is the answer.
HRESULT loadPair(const VARIANT* left, const VARIANT* right, Operand& l, Operand& r) {
  HRESULT hr = load(left, l);
  return SUCCEEDED(hr) ? load(right, r) : hr;
}

void setNull(VARIANT* out) {
  VariantInit(out);
  out->vt = VT_NULL;
}

HRESULT toDouble(const VARIANT& v, LCID lcid, double& d) {
  if (v.vt == VT_R8 || v.vt == VT_DATE) {
    d = v.dblVal;
    return S_OK;
  }
  VARIANT t;
  VariantInit(&t);
  HRESULT hr = VariantChangeTypeEx(&t, &v, lcid, 0, VT_R8);
  if (SUCCEEDED(hr)) d = t.dblVal;
  return hr;
}

HRESULT toInt64(const VARIANT& v, LCID lcid, LONGLONG& out) {
  VARIANT t;
  VariantInit(&t);
  HRESULT hr = VariantChangeTypeEx(&t, &v, lcid, 0, VT_I8);
  if (SUCCEEDED(hr)) out = t.llVal;
  return hr;
}

HRESULT convertTo(const VARIANT& v, LCID lcid, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  return VariantChangeTypeEx(&out, &v, lcid, 0, vt);
}

// An integer result in the smallest of `start` and the types above it that holds it; a Long
// (or 64-bit) result that does not fit becomes a Double.
void putInteger(__int128 v, Rank start, VARIANT* out) {
  VariantInit(out);
  Rank r = start < rUI1 ? rI2 : start;
  if (r == rUI1 && v >= 0 && v <= 255) {
    out->vt = VT_UI1;
    out->bVal = static_cast<BYTE>(v);
    return;
  }
  if (r <= rI2 && v >= -32768 && v <= 32767) {
    out->vt = VT_I2;
    out->iVal = static_cast<SHORT>(v);
    return;
  }
  if (r <= rI4 && v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max()) {
    out->vt = VT_I4;
    out->lVal = static_cast<LONG>(v);
    return;
  }
  if (r == rI8 && v >= std::numeric_limits<LONGLONG>::min() && v <= std::numeric_limits<LONGLONG>::max()) {
    out->vt = VT_I8;
    out->llVal = static_cast<LONGLONG>(v);
    return;
  }
  out->vt = VT_R8;
  out->dblVal = static_cast<double>(v);
}

HRESULT putDouble(double d, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  if (!std::isfinite(d)) return DISP_E_OVERFLOW;
  if (vt == VT_R4) {
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
      out->vt = VT_R8;
      out->dblVal = d;
      return S_OK;
    }
    out->vt = VT_R4;
    out->fltVal = static_cast<float>(d);
    return S_OK;
  }
  if (vt == VT_DATE && !validDate(d)) return DISP_E_OVERFLOW;
  out->vt = vt;
  out->dblVal = d;
  return S_OK;
}

// The rank in which two operands of an arithmetic operator are combined.
Rank commonRank(Rank a, Rank b) {
  auto numeric = [](Rank r) {
    if (r == rBool) return rI2;
    if (r == rBSTR) return rR8;
    return r;
  };
  Rank x = numeric(a), y = numeric(b);
  if (x == rEmpty && y == rEmpty) return rI2;
  if (x == rEmpty) return y == rDATE ? rDATE : y;
  if (y == rEmpty) return x == rDATE ? rDATE : x;
  if (x == rDATE || y == rDATE) return rDATE;
  // A Single beside a Long loses digits: both become Doubles.
  if ((x == rR4 && (y == rI4 || y == rI8)) || (y == rR4 && (x == rI4 || x == rI8))) return rR8;
  return x > y ? x : y;
}

enum class Op { Add, Sub, Mul };

__int128 mulScaled(__int128 a, __int128 b, bool& ok) {
  // a * b / 10000, rounded half to even; ok is false on overflow.
  ok = true;
  const __int128 lim = static_cast<__int128>(1) << 100;
  if ((a > lim || a < -lim) ||
      (b > (static_cast<__int128>(1) << 26) || b < -(static_cast<__int128>(1) << 26))) {
    if ((b > lim || b < -lim) ||
        (a > (static_cast<__int128>(1) << 26) || a < -(static_cast<__int128>(1) << 26))) {
      double d = static_cast<double>(a) * static_cast<double>(b) / 10000.0;
      if (std::fabs(d) > 9.3e18) {
        ok = false;
        return 0;
      }
      return static_cast<__int128>(std::nearbyint(d));
    }
  }
  return divRoundEven(a * b, 10000);
}

// Decimal values as mantissa and scale; exact where the mantissas fit, through doubles otherwise.
struct Dec {
  __int128 mant = 0;
  int scale = 0;
};

HRESULT toDec(const VARIANT& v, LCID lcid, Dec& d) {
  VARIANT t;
  HRESULT hr = convertTo(v, lcid, VT_DECIMAL, t);
  if (FAILED(hr)) return hr;
  unsigned __int128 m = (static_cast<unsigned __int128>(t.decVal.Hi32) << 64) | t.decVal.Lo64;
  d.mant = static_cast<__int128>(m);
  if (t.decVal.sign & DECIMAL_NEG) d.mant = -d.mant;
  d.scale = t.decVal.scale;
  return S_OK;
}

HRESULT putDec(__int128 mant, int scale, VARIANT* out) {
  // Drop digits of the fraction (rounding half to even) until the mantissa fits 96 bits.
  const __int128 limit = static_cast<__int128>(1) << 96;
  while ((mant >= limit || mant <= -limit || scale > 28) && scale > 0) {
    mant = divRoundEven(mant, 10);
    --scale;
  }
  if (mant >= limit || mant <= -limit) return DISP_E_OVERFLOW;
  VariantInit(out);
  bool neg = mant < 0;
  unsigned __int128 m = static_cast<unsigned __int128>(neg ? -mant : mant);
  out->decVal.scale = static_cast<BYTE>(scale);
  out->decVal.sign = neg ? DECIMAL_NEG : 0;
  out->decVal.Hi32 = static_cast<ULONG>(m >> 64);
  out->decVal.Lo64 = static_cast<ULONGLONG>(m);
  out->vt = VT_DECIMAL;
  return S_OK;
}

HRESULT decViaDouble(const VARIANT& l, const VARIANT& r, LCID lcid, Op op, VARIANT* out) {
  double a, b;
  HRESULT hr = toDouble(l, lcid, a);
  if (SUCCEEDED(hr)) hr = toDouble(r, lcid, b);
  if (FAILED(hr)) return hr;
  double d = op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b;
  VARIANT t;
  VariantInit(&t);
  t.vt = VT_R8;
  t.dblVal = d;
  VariantInit(out);
  return VariantChangeTypeEx(out, &t, lcid, 0, VT_DECIMAL);
}

HRESULT arith(LPVARIANT pl, LPVARIANT pr, LPVARIANT out, Op op) {
  if (!out) return E_INVALIDARG;
  Operand l, r;
  HRESULT hr = loadPair(pl, pr, l, r);
  if (FAILED(hr)) return hr;
  if (l.rank == rNULL || r.rank == rNULL) {
    setNull(out);
    return S_OK;
  }
  const LCID lcid = LOCALE_USER_DEFAULT;
  if (op == Op::Add && l.rank == rBSTR && (r.rank == rBSTR || r.rank == rEmpty))
    return VarCat(&l.v, &r.v, out);
  if (op == Op::Add && l.rank == rEmpty && r.rank == rBSTR) return VarCat(&l.v, &r.v, out);
  Rank rank = commonRank(l.rank, r.rank);
  if (rank == rDATE && op == Op::Sub && l.rank == rDATE && r.rank == rDATE) rank = rR8;
  if (rank == rDATE && op == Op::Mul) rank = rR8;
  switch (rank) {
    case rUI1:
    case rI2:
    case rI4:
    case rI8: {
      LONGLONG a, b;
      hr = toInt64(l.v, lcid, a);
      if (SUCCEEDED(hr)) hr = toInt64(r.v, lcid, b);
      if (FAILED(hr)) return hr;
      __int128 x = a, y = b;
      __int128 v = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
      putInteger(v, rank, out);
      return S_OK;
    }
    case rR4:
    case rR8:
    case rDATE: {
      double a, b;
      hr = toDouble(l.v, lcid, a);
      if (SUCCEEDED(hr)) hr = toDouble(r.v, lcid, b);
      if (FAILED(hr)) return hr;
      if (rank == rR4) {
        float fa = static_cast<float>(a), fb = static_cast<float>(b);
        double v = op == Op::Add ? double(fa) + fb : op == Op::Sub ? double(fa) - fb : double(fa) * fb;
        return putDouble(v, VT_R4, out);
      }
      double v = op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b;
      return putDouble(v, rank == rDATE ? VT_DATE : VT_R8, out);
    }
    case rCY: {
      VARIANT a, b;
      hr = convertTo(l.v, lcid, VT_CY, a);
      if (SUCCEEDED(hr)) hr = convertTo(r.v, lcid, VT_CY, b);
      if (FAILED(hr)) return hr;
      __int128 x = a.cyVal.int64, y = b.cyVal.int64, v;
      bool ok = true;
      if (op == Op::Mul)
        v = mulScaled(x, y, ok);
      else
        v = op == Op::Add ? x + y : x - y;
      if (!ok || v > std::numeric_limits<LONGLONG>::max() || v < std::numeric_limits<LONGLONG>::min())
        return DISP_E_OVERFLOW;
      VariantInit(out);
      out->vt = VT_CY;
      out->cyVal.int64 = static_cast<LONGLONG>(v);
      return S_OK;
    }
    case rDEC: {
      Dec a, b;
      hr = toDec(l.v, lcid, a);
      if (SUCCEEDED(hr)) hr = toDec(r.v, lcid, b);
      if (FAILED(hr)) return hr;
      const __int128 lim = static_cast<__int128>(1) << 100;
      if (op == Op::Mul) {
        const __int128 half = static_cast<__int128>(1) << 60;
        if (a.mant > -half && a.mant < half && b.mant > -half && b.mant < half)
          return putDec(a.mant * b.mant, a.scale + b.scale, out);
        return decViaDouble(l.v, r.v, lcid, op, out);
      }
      while (a.scale < b.scale && a.mant < lim && a.mant > -lim) a.mant *= 10, ++a.scale;
      while (b.scale < a.scale && b.mant < lim && b.mant > -lim) b.mant *= 10, ++b.scale;
      if (a.scale != b.scale) return decViaDouble(l.v, r.v, lcid, op, out);
      return putDec(op == Op::Add ? a.mant + b.mant : a.mant - b.mant, a.scale, out);
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// ---- integer division and remainder, logic ---------------------------------------------------

// The operand as a whole number for \, Mod and the logical operators, with the rank of its type.
HRESULT wholeOperand(const Operand& op, LCID lcid, LONGLONG& v, Rank& rank) {
  switch (op.rank) {
    case rEmpty:
      v = 0;
      rank = rEmpty;
      return S_OK;
    case rBool:
      v = op.v.boolVal ? -1 : 0;
      rank = rBool;
      return S_OK;
    case rUI1:
    case rI2:
    case rI8:
      rank = op.rank;
      return toInt64(op.v, lcid, v);
    default: {
      rank = rI4;
      VARIANT t;
      HRESULT hr = convertTo(op.v, lcid, VT_I4, t);
      if (FAILED(hr)) return hr;
      v = t.lVal;
      return S_OK;
    }
  }
}

HRESULT divMod(LPVARIANT pl, LPVARIANT pr, LPVARIANT out, bool mod) {
  if (!out) return E_INVALIDARG;
  Operand l, r;
  HRESULT hr = loadPair(pl, pr, l, r);
  if (FAILED(hr)) return hr;
  if (l.rank == rNULL || r.rank == rNULL) {
    setNull(out);
    return S_OK;
  }
  LONGLONG a, b;
  Rank ra, rb;
  hr = wholeOperand(l, LOCALE_USER_DEFAULT, a, ra);
  if (SUCCEEDED(hr)) hr = wholeOperand(r, LOCALE_USER_DEFAULT, b, rb);
  if (FAILED(hr)) return hr;
  if (b == 0) return DISP_E_DIVBYZERO;
  auto widen = [](Rank x) { return x == rEmpty || x == rBool ? rI2 : x; };
  Rank rank = std::max(widen(ra), widen(rb));
  if (ra == rUI1 && (rb == rUI1 || rb == rEmpty)) rank = rUI1;
  if (rb == rUI1 && ra == rEmpty) rank = rUI1;
  __int128 x = a, y = b;
  putInteger(mod ? x % y : x / y, rank, out);
  return S_OK;
}

enum class Logic { And, Or, Xor, Eqv, Imp };

void putLogical(LONGLONG v, Rank rank, VARIANT* out) {
  VariantInit(out);
  switch (rank) {
    case rBool:
      out->vt = VT_BOOL;
      out->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case rUI1:
      out->vt = VT_UI1;
      out->bVal = static_cast<BYTE>(v);
      break;
    case rEmpty:
    case rI2:
      out->vt = VT_I2;
      out->iVal = static_cast<SHORT>(v);
      break;
    case rI8:
      out->vt = VT_I8;
      out->llVal = v;
      break;
    default:
      out->vt = VT_I4;
      out->lVal = static_cast<LONG>(v);
      break;
  }
}

// True when every bit of the value is set in its type (True, 255 for a Byte, -1 otherwise).
bool allBits(LONGLONG v, Rank rank) { return rank == rUI1 ? (v & 0xFF) == 0xFF : v == -1; }

HRESULT logic(LPVARIANT pl, LPVARIANT pr, LPVARIANT out, Logic op) {
  if (!out) return E_INVALIDARG;
  Operand l, r;
  HRESULT hr = loadPair(pl, pr, l, r);
  if (FAILED(hr)) return hr;
  const LCID lcid = LOCALE_USER_DEFAULT;
  const bool ln = l.rank == rNULL, rn = r.rank == rNULL;
  LONGLONG a = 0, b = 0;
  Rank ra = rBool, rb = rBool;
  if (!ln) hr = wholeOperand(l, lcid, a, ra);
  if (SUCCEEDED(hr) && !rn) hr = wholeOperand(r, lcid, b, rb);
  if (FAILED(hr)) return hr;
  if (ln || rn) {
    // Null is unknown: the result is known only where the other side decides it alone.
    if (ln && rn) return setNull(out), S_OK;
    const LONGLONG other = ln ? b : a;
    const Rank orank = ln ? rb : ra;
    switch (op) {
      case Logic::And:
        if (other == 0) return putLogical(0, orank, out), S_OK;
        break;
      case Logic::Or:
        if (allBits(other, orank)) return putLogical(other, orank, out), S_OK;
        break;
      case Logic::Imp:
        if (rn && a == 0) return putLogical(-1, ra, out), S_OK;         // False Imp Null
        if (ln && allBits(b, rb)) return putLogical(b, rb, out), S_OK;  // Null Imp True
        break;
      default:
        break;
    }
    setNull(out);
    return S_OK;
  }
  Rank rank;
  if (ra == rBool && rb == rBool)
    rank = rBool;
  else if ((ra == rUI1 || ra == rEmpty) && (rb == rUI1 || rb == rEmpty) && (ra == rUI1 || rb == rUI1))
    rank = rUI1;
  else {
    auto widen = [](Rank x) { return x == rEmpty || x == rBool || x == rUI1 ? rI2 : x; };
    rank = std::max(widen(ra), widen(rb));
  }
  LONGLONG v = 0;
  switch (op) {
    case Logic::And:
      v = a & b;
      break;
    case Logic::Or:
      v = a | b;
      break;
    case Logic::Xor:
      v = a ^ b;
      break;
    case Logic::Eqv:
      v = ~(a ^ b);
      break;
    case Logic::Imp:
      v = ~a | b;
      break;
  }
  putLogical(v, rank, out);
  return S_OK;
}

// ---- one operand ---------------------------------------------------------------------------

enum class Unary { Neg, Abs, Fix, Int, Round };

// One operand; `digits` is the number of decimals kept by Round.
HRESULT unary(LPVARIANT pin, LPVARIANT out, Unary op, int digits = 0) {
  if (!out || digits < 0) return E_INVALIDARG;
  Operand in;
  HRESULT hr = load(pin, in);
  if (FAILED(hr)) return hr;
  const LCID lcid = LOCALE_USER_DEFAULT;
  switch (in.rank) {
    case rNULL:
      setNull(out);
      return S_OK;
    case rEmpty:
      putInteger(0, rI2, out);
      return S_OK;
    case rBool:
    case rUI1:
    case rI2:
    case rI4:
    case rI8: {
      LONGLONG v;
      hr = toInt64(in.v, lcid, v);
      if (FAILED(hr)) return hr;
      __int128 x = v;  // whole numbers: Fix, Int and Round keep them
      if (op == Unary::Neg || (op == Unary::Abs && x < 0)) x = -x;
      Rank r = in.rank == rBool ? rI2 : in.rank;
      if (r == rUI1 && x < 0) r = rI2;
      putInteger(x, r, out);
      return S_OK;
    }
    case rR4:
    case rR8:
    case rDATE:
    case rBSTR: {
      double d;
      hr = toDouble(in.v, lcid, d);
      if (FAILED(hr)) return hr;
      switch (op) {
        case Unary::Neg:
          d = -d;
          break;
        case Unary::Abs:
          d = std::fabs(d);
          break;
        case Unary::Fix:
          d = std::trunc(d);
          break;
        case Unary::Int:
          d = std::floor(d);
          break;
        case Unary::Round:
          VarR8Round(d, digits, &d);
          break;
      }
      VARTYPE vt = in.rank == rR4 ? VT_R4 : in.rank == rDATE && op != Unary::Abs ? VT_DATE : VT_R8;
      return putDouble(d, vt, out);
    }
    case rCY: {
      LONGLONG c = in.v.cyVal.int64;
      __int128 x = c;
      switch (op) {
        case Unary::Neg:
          x = -x;
          break;
        case Unary::Abs:
          x = x < 0 ? -x : x;
          break;
        case Unary::Fix:
          x = x / 10000 * 10000;
          break;
        case Unary::Int:
          x = (x >= 0 || x % 10000 == 0) ? x / 10000 * 10000 : (x / 10000 - 1) * 10000;
          break;
        case Unary::Round:
          if (digits < 4) {
            __int128 p = 1;
            for (int k = 0; k < 4 - digits; ++k) p *= 10;
            x = divRoundEven(x, p) * p;
          }
          break;
      }
      if (x > std::numeric_limits<LONGLONG>::max()) return DISP_E_OVERFLOW;
      VariantInit(out);
      out->vt = VT_CY;
      out->cyVal.int64 = static_cast<LONGLONG>(x);
      return S_OK;
    }
    case rDEC: {
      Dec d;
      hr = toDec(in.v, lcid, d);
      if (FAILED(hr)) return hr;
      __int128 m = d.mant;
      switch (op) {
        case Unary::Neg:
          m = -m;
          break;
        case Unary::Abs:
          m = m < 0 ? -m : m;
          break;
        case Unary::Fix:
        case Unary::Int: {
          __int128 p = 1;
          for (int k = 0; k < d.scale; ++k) p *= 10;
          __int128 q = m / p;
          if (op == Unary::Int && m < 0 && m % p != 0) --q;
          m = q;
          d.scale = 0;
          break;
        }
        case Unary::Round:
          if (d.scale > digits) {
            __int128 p = 1;
            for (int k = 0; k < d.scale - digits; ++k) p *= 10;
            m = divRoundEven(m, p);
            d.scale = digits;
          }
          break;
      }
      return putDec(m, d.scale, out);
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace

HRESULT VarAdd(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return arith(pvarLeft, pvarRight, pvarResult, Op::Add);
}

HRESULT VarSub(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return arith(pvarLeft, pvarRight, pvarResult, Op::Sub);
}

HRESULT VarMul(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return arith(pvarLeft, pvarRight, pvarResult, Op::Mul);
}

HRESULT VarDiv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  if (!pvarResult) return E_INVALIDARG;
  Operand l, r;
  HRESULT hr = loadPair(pvarLeft, pvarRight, l, r);
  if (FAILED(hr)) return hr;
  if (l.rank == rNULL || r.rank == rNULL) {
    setNull(pvarResult);
    return S_OK;
  }
  const LCID lcid = LOCALE_USER_DEFAULT;
  Rank rank = commonRank(l.rank, r.rank);
  if (rank == rDEC) {
    // Quotients of decimals: exact to the digits a double carries, then back to a decimal.
    double a, b;
    hr = toDouble(l.v, lcid, a);
    if (SUCCEEDED(hr)) hr = toDouble(r.v, lcid, b);
    if (FAILED(hr)) return hr;
    if (b == 0) return a == 0 ? DISP_E_OVERFLOW : DISP_E_DIVBYZERO;
    VARIANT t;
    VariantInit(&t);
    t.vt = VT_R8;
    t.dblVal = a / b;
    VariantInit(pvarResult);
    return VariantChangeTypeEx(pvarResult, &t, lcid, 0, VT_DECIMAL);
  }
  double a, b;
  hr = toDouble(l.v, lcid, a);
  if (SUCCEEDED(hr)) hr = toDouble(r.v, lcid, b);
  if (FAILED(hr)) return hr;
  if (b == 0) return a == 0 ? DISP_E_OVERFLOW : DISP_E_DIVBYZERO;
  if (rank == rCY) {
    VARIANT t;
    VariantInit(&t);
    t.vt = VT_R8;
    t.dblVal = a / b;
    VariantInit(pvarResult);
    return VariantChangeTypeEx(pvarResult, &t, lcid, 0, VT_CY);
  }
  // Two Singles (or a Single and a small integer) divide as Singles; everything else as Doubles.
  bool single = (l.rank == rR4 || r.rank == rR4) && rank == rR4;
  if (single) {
    float q = static_cast<float>(a) / static_cast<float>(b);
    return putDouble(q, VT_R4, pvarResult);
  }
  return putDouble(a / b, VT_R8, pvarResult);
}

HRESULT VarIdiv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return divMod(pvarLeft, pvarRight, pvarResult, false);
}

HRESULT VarMod(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return divMod(pvarLeft, pvarRight, pvarResult, true);
}

HRESULT VarPow(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  if (!pvarResult) return E_INVALIDARG;
  Operand l, r;
  HRESULT hr = loadPair(pvarLeft, pvarRight, l, r);
  if (FAILED(hr)) return hr;
  if (l.rank == rNULL || r.rank == rNULL) {
    setNull(pvarResult);
    return S_OK;
  }
  double a, b;
  hr = toDouble(l.v, LOCALE_USER_DEFAULT, a);
  if (SUCCEEDED(hr)) hr = toDouble(r.v, LOCALE_USER_DEFAULT, b);
  if (FAILED(hr)) return hr;
  double v = std::pow(a, b);
  if (std::isnan(v)) return E_INVALIDARG;  // a negative base with a fractional power
  return putDouble(v, VT_R8, pvarResult);
}

HRESULT VarNeg(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(pvarIn, pvarResult, Unary::Neg); }

HRESULT VarAbs(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(pvarIn, pvarResult, Unary::Abs); }

HRESULT VarFix(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(pvarIn, pvarResult, Unary::Fix); }

HRESULT VarInt(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(pvarIn, pvarResult, Unary::Int); }

HRESULT VarNot(LPVARIANT pvarIn, LPVARIANT pvarResult) {
  if (!pvarResult) return E_INVALIDARG;
  Operand in;
  HRESULT hr = load(pvarIn, in);
  if (FAILED(hr)) return hr;
  if (in.rank == rNULL) {
    setNull(pvarResult);
    return S_OK;
  }
  LONGLONG v;
  Rank rank;
  hr = wholeOperand(in, LOCALE_USER_DEFAULT, v, rank);
  if (FAILED(hr)) return hr;
  putLogical(~v, rank, pvarResult);
  return S_OK;
}

HRESULT VarAnd(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return logic(pvarLeft, pvarRight, pvarResult, Logic::And);
}

HRESULT VarOr(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return logic(pvarLeft, pvarRight, pvarResult, Logic::Or);
}

HRESULT VarXor(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return logic(pvarLeft, pvarRight, pvarResult, Logic::Xor);
}

HRESULT VarEqv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return logic(pvarLeft, pvarRight, pvarResult, Logic::Eqv);
}

HRESULT VarImp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  return logic(pvarLeft, pvarRight, pvarResult, Logic::Imp);
}

HRESULT VarCat(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult) {
  if (!pvarResult) return E_INVALIDARG;
  Operand l, r;
  HRESULT hr = loadPair(pvarLeft, pvarRight, l, r);
  if (FAILED(hr)) return hr;
  if (l.rank == rNULL && r.rank == rNULL) {
    setNull(pvarResult);
    return S_OK;
  }
  std::u16string text;
  for (const Operand* op : {&l, &r}) {
    if (op->rank == rNULL || op->rank == rEmpty) continue;
    if (op->rank == rBSTR) {
      text.append(op->v.bstrVal ? op->v.bstrVal : u"", SysStringLen(op->v.bstrVal));
      continue;
    }
    VARIANT t;
    hr = convertTo(op->v, LOCALE_USER_DEFAULT, VT_BSTR, t);
    if (op->rank == rBool) {
      VariantClear(&t);
      hr = S_OK;
      t.vt = VT_BSTR;
      t.bstrVal = SysAllocString(op->v.boolVal ? u"True" : u"False");
    }
    if (FAILED(hr)) return hr;
    text.append(t.bstrVal ? t.bstrVal : u"", SysStringLen(t.bstrVal));
    VariantClear(&t);
  }
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!b) return E_OUTOFMEMORY;
  VariantInit(pvarResult);
  pvarResult->vt = VT_BSTR;
  pvarResult->bstrVal = b;
  return S_OK;
}

HRESULT VarRound(LPVARIANT pvarIn, int cDecimals, LPVARIANT pvarResult) {
  return unary(pvarIn, pvarResult, Unary::Round, cDecimals);
}
