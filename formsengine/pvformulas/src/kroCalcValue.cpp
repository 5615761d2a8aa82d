#include "kroCalcValue.h"

#include <cstring>

#include <oleauto.h>
#include <pvcommon/kroString.h>

namespace qebo::pvformulas {

namespace {

bool Convert(const VARIANT& v, VARTYPE vt, kroCComVariant& out) { return SUCCEEDED(out.ChangeTo(vt, &v)); }

}  // namespace

std::u16string_view kroCalcValue::View(const VARIANT& v) {
  if (v.vt != VT_BSTR || !v.bstrVal) return {};
  return {v.bstrVal, SysStringLen(v.bstrVal)};
}

bool kroCalcValue::IsErrorValue(const VARIANT& v) {
  if (v.vt != VT_BSTR) return false;
  std::u16string_view text = View(v);
  return CompareNoCase(text, kDivZero) == 0 || CompareNoCase(text, kNumError) == 0;
}

bool kroCalcValue::ToText(const VARIANT& v, std::u16string& out) {
  kroCComVariant c;
  if (!Convert(v, VT_BSTR, c)) return false;
  out = View(c);
  return true;
}

bool kroCalcValue::ToLong(const VARIANT& v, int32_t& out) {
  kroCComVariant c;
  if (!Convert(v, VT_I4, c)) return false;
  out = c.lVal;
  return true;
}

bool kroCalcValue::ToShort(const VARIANT& v, int16_t& out) {
  kroCComVariant c;
  if (!Convert(v, VT_I2, c)) return false;
  out = c.iVal;
  return true;
}

bool kroCalcValue::ToDouble(const VARIANT& v, double& out) {
  kroCComVariant c;
  if (!Convert(v, VT_R8, c)) return false;
  out = c.dblVal;
  return true;
}

void kroCalcValue::SetText(kroCComVariant& v, std::u16string_view text) {
  v.Clear();
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void kroCalcValue::SetBool(kroCComVariant& v, bool value) {
  v.Clear();
  v.vt = VT_BOOL;
  v.boolVal = value ? 1 : 0;
}

int kroCalcValue::CompareNoCase(std::u16string_view a, std::u16string_view b) {
  return pvcommon::kroString(a).CompareNoCase(b);
}

bool kroCalcValue::Equal(const kroCComVariant& left, const kroCComVariant& right) {
  if (left.vt == VT_EMPTY || left.vt == VT_NULL)
    return right.vt == VT_EMPTY || right.vt == VT_NULL || (right.vt == VT_BSTR && View(right).empty());
  if (left.vt == VT_CY || left.vt == VT_DATE) {
    kroCComVariant real;
    return Convert(left, VT_R8, real) && Equal(real, right);
  }
  kroCComVariant r;
  if (!Convert(right, left.vt, r)) return false;
  switch (left.vt) {
    case VT_I1:
    case VT_UI1:
      return left.bVal == r.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return left.iVal == r.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return left.lVal == r.lVal;
    case VT_I8:
    case VT_UI8:
      return left.llVal == r.llVal;
    case VT_R4:
      return left.fltVal == r.fltVal;
    case VT_R8:
      return left.dblVal == r.dblVal;
    case VT_BSTR:
      return View(left) == View(r);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return left.punkVal == r.punkVal;
    default:
      return false;
  }
}

bool kroCalcValue::Greater(const kroCComVariant& left, const kroCComVariant& right) {
  bool flag = false;
  if (left.vt == VT_BSTR) {
    std::u16string r;
    if (ToText(right, r)) flag = CompareNoCase(View(left), r) > 0;
  }
  if (IsInteger(left)) {
    int32_t a = 0, b = 0;
    if (ToLong(left, a) && ToLong(right, b)) flag = a > b;
  } else {
    double a = 0, b = 0;
    if (ToDouble(left, a) && ToDouble(right, b)) flag = a > b;
  }
  return flag;
}

}  // namespace qebo::pvformulas
