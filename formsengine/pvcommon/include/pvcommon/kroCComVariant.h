#pragma once
// VARIANT values with one set of rules for arithmetic and comparison across automation types:
// the operands are converted to VT_I4, VT_R8 or VT_BSTR by the left operand's group and the
// result is given in the left operand's type. Results are values (each call its own).
#include <atlbase.h>

namespace qebo::pvcommon {

class kroCComVariant : public CComVariant {
 public:
  using CComVariant::CComVariant;
  kroCComVariant() = default;
  kroCComVariant(const VARIANT& v) : CComVariant(v) {}

  bool IsInteger() const;
  bool IsReal() const;
  bool IsString() const;
  bool IsObject() const;
  // Converts `source` (null: this value) into this object; empty, null and "" become the
  // target type's zero.
  HRESULT ChangeTo(VARTYPE vt, const VARIANT* source = nullptr);

  kroCComVariant operator+(const kroCComVariant& right) const;
  kroCComVariant operator-(const kroCComVariant& right) const;
  kroCComVariant operator*(const kroCComVariant& right) const;
  kroCComVariant operator/(const kroCComVariant& right) const;
  bool operator==(const kroCComVariant& right) const;
  bool operator!=(const kroCComVariant& right) const { return !(*this == right); }
  bool operator>(const kroCComVariant& right) const;
  bool operator<(const kroCComVariant& right) const { return !(*this == right) && !(*this > right); }
  bool operator>=(const kroCComVariant& right) const { return !(*this < right); }
  bool operator<=(const kroCComVariant& right) const { return !(*this > right); }

 private:
  enum class Op { Add, Subtract, Multiply, Divide };
  kroCComVariant Arithmetic(Op op, const kroCComVariant& right) const;
};

}  // namespace qebo::pvcommon
