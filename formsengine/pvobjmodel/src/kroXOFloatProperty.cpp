#include "XoMessages.h"
#include "kroXOScalarProperties.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

kroString kroXOFloatProperty::Text(std::u16string_view subName, std::u16string_view format) {
  if (!subName.empty()) return kroString();
  text_ = kroString(
      kroXOFormatDouble(format.empty() ? std::u16string_view(format_) : format, defined_ ? value_ : 0));
  return text_;
}

int kroXOFloatProperty::Parse(std::u16string_view text, std::u16string_view format, std::u16string_view,
                              std::u16string_view, int& state, size_t& count) {
  defined_ = false;
  double v = 0;
  count = kroXOScanFloat(format.empty() ? std::u16string_view(format_) : format, text, v);
  if (count > 0) {
    value_ = v;
    SetDefined(true);
  }
  state = 0;
  return 0;
}

std::unique_ptr<kroXOProperty> kroXOFloatProperty::Clone() const {
  auto copy = std::make_unique<kroXOFloatProperty>();
  copy->CopyFrom(*this);
  copy->value_ = value_;
  return copy;
}

void kroXOFloatProperty::Assign(const kroXOQualifiedValue& value) {
  if (!value.qualifier.empty()) {
    kroXOQualifiedValue out;
    ConvertToQualifier(value, out);
    value_ = out.AsDouble();
  } else {
    if (value.kind != kXoNumber && value.kind != kXoFloat)
      XoThrow(kXoCannotGive, {name_, value.TypeName(), u"Float"});
    value_ = value.AsDouble();
  }
  SetDefined(true);
}

void kroXOFloatProperty::AssignDouble(double value) {
  value_ = value;
  SetDefined(true);
}

kroXOQualifiedValue kroXOFloatProperty::QualifiedValue() {
  kroXOQualifiedValue v;
  v.kind = kXoFloat;
  v.value = AsDouble();
  v.qualifier = QualifierName();
  return v;
}

bool kroXOFloatProperty::Equals(const kroXOProperty& other) const {
  auto* o = dynamic_cast<const kroXOFloatProperty*>(&other);
  return o && kroXOProperty::Equals(other) && o->value_ == value_;
}

}  // namespace qebo::pvobjmodel
