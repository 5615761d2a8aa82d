#include <cmath>
#include <limits>

#include "XoMessages.h"
#include "kroXOScalarProperties.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

int32_t XoTruncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

kroString kroXONumberProperty::Text(std::u16string_view subName, std::u16string_view format) {
  if (!subName.empty()) return kroString();
  text_ = kroString(
      kroXOFormatLong(format.empty() ? std::u16string_view(format_) : format, defined_ ? value_ : 0));
  return text_;
}

int kroXONumberProperty::Parse(std::u16string_view text, std::u16string_view format, std::u16string_view,
                               std::u16string_view, int& state, size_t& count) {
  defined_ = false;
  int32_t v = 0;
  count = kroXOScanInteger(format.empty() ? std::u16string_view(format_) : format, text, v);
  if (count > 0) {
    value_ = v;
    SetDefined(true);
  }
  state = 0;
  return 0;
}

std::unique_ptr<kroXOProperty> kroXONumberProperty::Clone() const {
  auto copy = std::make_unique<kroXONumberProperty>();
  copy->CopyFrom(*this);
  copy->value_ = value_;
  return copy;
}

void kroXONumberProperty::Assign(const kroXOQualifiedValue& value) {
  if (!value.qualifier.empty()) {
    kroXOQualifiedValue out;
    ConvertToQualifier(value, out);
    value_ = out.AsLong();
  } else {
    if (value.kind != kXoNumber) XoThrow(kXoCannotGive, {name_, value.TypeName(), u"Number"});
    value_ = value.number;
  }
  SetDefined(true);
}

void kroXONumberProperty::AssignLong(int32_t value) {
  value_ = value;
  SetDefined(true);
}

void kroXONumberProperty::OrLong(int32_t value) {
  value_ = defined_ ? (value_ | value) : value;
  SetDefined(true);
}

void kroXONumberProperty::Or(const kroXOQualifiedValue& value) {
  kroXOQualifiedValue out;
  out.number = value_;
  ConvertToQualifier(value, out);
  value_ = out.AsLong();
  SetDefined(true);
}

kroXOQualifiedValue kroXONumberProperty::QualifiedValue() {
  kroXOQualifiedValue v;
  v.kind = kXoNumber;
  v.number = AsLong();
  v.qualifier = QualifierName();
  return v;
}

bool kroXONumberProperty::Equals(const kroXOProperty& other) const {
  auto* o = dynamic_cast<const kroXONumberProperty*>(&other);
  return o && kroXOProperty::Equals(other) && o->value_ == value_;
}

}  // namespace qebo::pvobjmodel
