#include <oleauto.h>
#include <winapi/winstring.h>

#include <pvcommon/kroCComVariant.h>

namespace qebo::pvcommon {

namespace {

bool IsIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
      return true;
    default:
      return false;
  }
}

bool Convert(CComVariant& to, const VARIANT& from, VARTYPE vt) {
  return SUCCEEDED(VariantChangeType(&to, const_cast<VARIANT*>(&from), 0, vt));
}

}  // namespace

bool kroCComVariant::IsInteger() const { return IsIntegerType(vt); }
bool kroCComVariant::IsReal() const { return vt == VT_R4 || vt == VT_R8; }
bool kroCComVariant::IsString() const { return vt == VT_BSTR || vt == VT_LPSTR || vt == VT_LPWSTR; }
bool kroCComVariant::IsObject() const { return vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_PTR; }

HRESULT kroCComVariant::ChangeTo(VARTYPE target, const VARIANT* source) {
  CComVariant copy(source ? *source : static_cast<const VARIANT&>(*this));
  bool blank =
      copy.vt == VT_EMPTY || copy.vt == VT_NULL || (copy.vt == VT_BSTR && SysStringLen(copy.bstrVal) == 0);
  if (!blank) return VariantChangeType(this, &copy, 0, target);
  CComVariant zero;
  if (IsIntegerType(target))
    zero = 0L;
  else if (target == VT_R4 || target == VT_R8)
    zero = 0.0;
  else if (target == VT_BSTR)
    zero = u"";
  else
    return VariantChangeType(this, &copy, 0, target);
  return VariantChangeType(this, &zero, 0, target);
}

kroCComVariant kroCComVariant::Arithmetic(Op op, const kroCComVariant& right) const {
  kroCComVariant result;
  VARTYPE as = IsInteger() ? VT_I4 : IsReal() ? VT_R8 : (op == Op::Add && IsString()) ? VT_BSTR : VT_EMPTY;
  if (op == Op::Divide && as != VT_I4) as = VT_R8;
  if (as == VT_EMPTY) return result;
  CComVariant l, r;
  if (!Convert(l, *this, as) || !Convert(r, right, as)) return result;
  if (as == VT_I4) {
    long a = l.lVal, b = r.lVal;
    unsigned long ua = static_cast<unsigned long>(a), ub = static_cast<unsigned long>(b);
    long v = op == Op::Add                             ? static_cast<long>(static_cast<uint32_t>(ua + ub))
             : op == Op::Subtract                      ? static_cast<long>(static_cast<uint32_t>(ua - ub))
             : op == Op::Multiply                      ? static_cast<long>(static_cast<uint32_t>(ua * ub))
             : (b == 0 || (a == INT32_MIN && b == -1)) ? 0
                                                       : a / b;
    result = v;
  } else if (as == VT_R8) {
    double a = l.dblVal, b = r.dblVal;
    result = op == Op::Add        ? a + b
             : op == Op::Subtract ? a - b
             : op == Op::Multiply ? a * b
             : b == 0             ? 0.0
                                  : a / b;
  } else {
    std::u16string text(l.bstrVal ? l.bstrVal : u"", SysStringLen(l.bstrVal));
    text.append(r.bstrVal ? r.bstrVal : u"", SysStringLen(r.bstrVal));
    result.Attach(nullptr);
    result.vt = VT_BSTR;
    result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  result.ChangeTo(vt);
  return result;
}

kroCComVariant kroCComVariant::operator+(const kroCComVariant& r) const { return Arithmetic(Op::Add, r); }
kroCComVariant kroCComVariant::operator-(const kroCComVariant& r) const {
  return Arithmetic(Op::Subtract, r);
}
kroCComVariant kroCComVariant::operator*(const kroCComVariant& r) const {
  return Arithmetic(Op::Multiply, r);
}
kroCComVariant kroCComVariant::operator/(const kroCComVariant& r) const { return Arithmetic(Op::Divide, r); }

bool kroCComVariant::operator>(const kroCComVariant& right) const {
  bool flag = false;
  CComVariant l, r;
  if (IsString() && Convert(r, right, VT_BSTR) && Convert(l, *this, VT_BSTR))
    flag = _wcsicmp(l.bstrVal ? l.bstrVal : u"", r.bstrVal ? r.bstrVal : u"") > 0;
  if (IsInteger()) {
    if (Convert(l, *this, VT_I4) && Convert(r, right, VT_I4)) flag = l.lVal > r.lVal;
  } else if (Convert(l, *this, VT_R8)) {
    if (Convert(r, right, VT_R8)) flag = l.dblVal > r.dblVal;
  }
  return flag;
}

bool kroCComVariant::operator==(const kroCComVariant& right) const {
  if (vt == VT_EMPTY || vt == VT_NULL)
    return right.vt == VT_EMPTY || right.vt == VT_NULL ||
           (right.vt == VT_BSTR && SysStringLen(right.bstrVal) == 0);
  if (vt == VT_CY || vt == VT_DATE) {
    kroCComVariant real;
    if (!Convert(real, *this, VT_R8)) return false;
    return real == right;
  }
  CComVariant r;
  if (!Convert(r, right, vt)) return false;
  switch (vt) {
    case VT_I2:
    case VT_BOOL:
      return iVal == r.iVal;
    case VT_I4:
    case VT_ERROR:
      return lVal == r.lVal;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return punkVal == r.punkVal;
    case VT_R4:
      return fltVal == r.fltVal;
    case VT_R8:
      return dblVal == r.dblVal;
    case VT_UI1:
      return bVal == r.bVal;
    case VT_BSTR:
      return SysStringByteLen(bstrVal) == SysStringByteLen(r.bstrVal) &&
             (SysStringByteLen(bstrVal) == 0 ||
              std::memcmp(bstrVal, r.bstrVal, SysStringByteLen(bstrVal)) == 0);
    default:
      return false;
  }
}

}  // namespace qebo::pvcommon
