#include "kroXOProperty.h"

#include "XoMessages.h"
#include "kroXODefinition.h"
#include "kroXOObject.h"
#include "kroXOQualifier.h"

namespace qebo::pvobjmodel {

int XoCompareNoCase(std::u16string_view a, std::u16string_view b) { return kroString(a).CompareNoCase(b); }

kroString XoUpper(std::u16string_view text) {
  kroString out(text);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

void kroXOProperty::SetText(std::u16string_view text) {
  int state = 0;
  size_t count = 0;
  Parse(text, {}, {}, {}, state, count);
  if (count > 0) SetDefined(true);
}

void kroXOProperty::WrongKind(std::u16string_view kind, std::u16string_view value) const {
  XoThrow(kXoWrongKind, {name_, TypeName(), kind, value});
}

void kroXOProperty::CannotGive(std::u16string_view wanted) const {
  XoThrow(kXoCannotGive, {name_, TypeName(), wanted});
}

void kroXOProperty::Assign(const kroXOQualifiedValue&) { WrongKind(u"QualifiedValue", u"0"); }
void kroXOProperty::AssignObject(kroXOObject* object) {
  WrongKind(u"reference", object ? std::u16string_view(object->TypeName()) : u"");
}
void kroXOProperty::AssignText(std::u16string_view text) { WrongKind(u"string", text); }
void kroXOProperty::AssignLong(int32_t value) { WrongKind(u"number", XoNumber(value)); }
void kroXOProperty::AssignDouble(double value) { WrongKind(u"float", XoDouble(value)); }
void kroXOProperty::OrLong(int32_t value) { WrongKind(u"number", XoNumber(value)); }
void kroXOProperty::Or(const kroXOQualifiedValue&) { WrongKind(u"QualifiedValue", u"0"); }
double kroXOProperty::AsDouble() { CannotGive(u"double"); }
int32_t kroXOProperty::AsLong() { CannotGive(u"long"); }
kroString kroXOProperty::AsText() { CannotGive(u"KRO_LPCSTR"); }
kroXOObject* kroXOProperty::AsObject() { CannotGive(u"kroXOObject*"); }
kroXOQualifiedValue kroXOProperty::QualifiedValue() { CannotGive(u"kroXOQualifiedValue"); }

kroXOQualifiedValue kroXOProperty::QualifiedValueAs(std::u16string_view qualifierName) {
  kroXOQualifiedValue value = QualifiedValue();
  if (qualifierName.empty()) return value;
  kroXOQualifiedValue out = value;
  out.qualifier = kroString(qualifierName);
  if (qualifier_ && qualifier_->Convert(value, out)) return out;
  if (!definition_) XoThrow(kXoNoDefinition, {name_});
  kroXOQualifier* target = definition_->LookUpQualifier(qualifierName);
  if (!target) XoThrow(kXoNoQualifier, {qualifierName});
  if (!definition_->ConvertValue(*target, value, out))
    XoThrow(kXoNoConversion, {value.qualifier, value.TypeName(), target->Name(), target->KindName()});
  return out;
}

bool kroXOProperty::Equals(const kroXOProperty& other) const {
  return defined_ == other.defined_ && name_ == other.name_ && TypeName() == other.TypeName();
}

kroXOProperty* kroXOProperty::Element(size_t index) { XoThrow(kXoNotArray, {TypeName(), XoNumber(index)}); }
void kroXOProperty::SetElementCount(size_t count) { XoThrow(kXoNotArray, {TypeName(), XoNumber(count)}); }
std::u16string_view kroXOProperty::ArrayType() const { XoThrow(kXoNotArray, {TypeName(), u""}); }
kroXOProperty* kroXOProperty::LookupProperty(std::u16string_view name) { XoThrow(kXoNoProperty, {name}); }
kroString kroXOProperty::ObjectType() const { XoThrow(kXoNotObject, {TypeName()}); }

void kroXOProperty::SetDefined(bool defined) {
  defined_ = defined;
  if (!defined) return;
  for (kroXOProperty* owner = owner_; owner; owner = owner->owner_) owner->defined_ = true;
}

void kroXOProperty::SetQualifierName(std::u16string_view name) {
  qualifier_ = definition_ ? definition_->LookUpQualifier(name) : nullptr;
}

kroString kroXOProperty::QualifierName() const { return qualifier_ ? qualifier_->Name() : kroString(); }

void kroXOProperty::ConvertToQualifier(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) {
  if (!qualifier_) {
    qualifier_ = definition_ ? definition_->LookUpQualifier(in.qualifier) : nullptr;
    if (!qualifier_) XoThrow(kXoNoQualifier, {in.qualifier});
  }
  out.qualifier = qualifier_->Name();
  if (qualifier_->Convert(in, out)) return;
  if (!definition_) XoThrow(kXoNoDefinition, {name_});
  if (!definition_->ConvertValue(*qualifier_, in, out))
    XoThrow(kXoNoConversion, {in.qualifier, in.TypeName(), qualifier_->Name(), qualifier_->KindName()});
}

void kroXOProperty::CopyFrom(const kroXOProperty& other) {
  defined_ = other.defined_;
  format_ = other.format_;
  text_ = other.text_;
  name_ = other.name_;
  qualifier_ = other.qualifier_;
  definition_ = other.definition_;
  owner_ = nullptr;
}

}  // namespace qebo::pvobjmodel
