#pragma once
// Conversions and comparisons of formula values: empty, null and the empty string convert to
// the target type's zero; the error values "#DIV/0!" and "#NUM!" are plain strings.
#include <cstdint>
#include <string>
#include <string_view>

#include <pvcommon/kroCComVariant.h>

namespace qebo::pvformulas {

using pvcommon::kroCComVariant;

inline constexpr std::u16string_view kDivZero = u"#DIV/0!";
inline constexpr std::u16string_view kNumError = u"#NUM!";
// The longest text a calculation may build (in UTF-16 units).
inline constexpr size_t kMaxText = size_t{1} << 22;

class kroCalcValue {
 public:
  static bool IsEmpty(const VARIANT& v) { return v.vt == VT_EMPTY; }
  static bool IsObject(const VARIANT& v) { return v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN; }
  static bool IsInteger(const kroCComVariant& v) { return v.IsInteger(); }
  static bool IsErrorValue(const VARIANT& v);
  static std::u16string_view View(const VARIANT& v);  // a BSTR's text, else empty

  static bool ToText(const VARIANT& v, std::u16string& out);
  static bool ToLong(const VARIANT& v, int32_t& out);
  static bool ToShort(const VARIANT& v, int16_t& out);
  static bool ToDouble(const VARIANT& v, double& out);
  static void SetText(kroCComVariant& v, std::u16string_view text);
  static void SetBool(kroCComVariant& v, bool value);  // VT_BOOL stored as 1 or 0

  // The operators' comparisons: the right side converted to the left's type.
  static bool Equal(const kroCComVariant& left, const kroCComVariant& right);
  static bool Greater(const kroCComVariant& left, const kroCComVariant& right);
  static bool Less(const kroCComVariant& left, const kroCComVariant& right) {
    return !Equal(left, right) && !Greater(left, right);
  }
  static int CompareNoCase(std::u16string_view a, std::u16string_view b);
};

}  // namespace qebo::pvformulas
