#include "kroXOObjectReference.h"

#include "XoMessages.h"
#include "kroXOObject.h"
#include "kroXOValueFormat.h"

namespace qebo::pvobjmodel {

kroXOObjectReference::kroXOObjectReference(std::u16string_view targetType) {
  ResetReference();
  targetType_ = kroString(targetType);
}

void kroXOObjectReference::ResetReference() {
  target_ = nullptr;
  targetSerial_ = 0;
  targetId_ = -1;
  format_ = kroString(u"%d");
  targetType_.clear();
}

kroXOObject* kroXOObjectReference::Target() const {
  return target_ && kroXOObject::IsAlive(target_, targetSerial_) ? target_ : nullptr;
}

kroString kroXOObjectReference::Text(std::u16string_view, std::u16string_view format) {
  return text_ = kroString(kroXOFormatLong(format.empty() ? std::u16string_view(format_) : format,
                                           defined_ ? targetId_ : 0));
}

int kroXOObjectReference::Parse(std::u16string_view text, std::u16string_view format, std::u16string_view,
                                std::u16string_view, int& state, size_t& count) {
  state = 0;
  int32_t id = 0;
  count = kroXOScanInteger(format.empty() ? std::u16string_view(format_) : format, text, id);
  target_ = nullptr;
  targetSerial_ = 0;
  defined_ = false;
  if (count == 0) {
    targetId_ = -1;
    return 0;
  }
  if (kroXOObject* found = kroXOFindRegistered(targetType_, id)) {
    target_ = found;
    targetSerial_ = found->Serial();
    targetId_ = id;
    SetDefined(true);
  }
  return 0;
}

std::unique_ptr<kroXOProperty> kroXOObjectReference::Clone() const {
  auto copy = std::make_unique<kroXOObjectReference>(targetType_);
  copy->CopyFrom(*this);
  copy->targetId_ = targetId_;
  copy->target_ = target_;
  copy->targetSerial_ = targetSerial_;
  return copy;
}

void kroXOObjectReference::SetTarget(kroXOObject* object) {
  if (!object) {
    target_ = nullptr;
    targetSerial_ = 0;
    targetId_ = -1;
    defined_ = false;
    return;
  }
  if (object->ObjectType() != targetType_) XoThrow(kXoWrongKind, {targetType_, object->TypeName()});
  target_ = object;
  targetSerial_ = object->Serial();
  targetId_ = object->Id();
  SetDefined(true);
}

void kroXOObjectReference::Assign(const kroXOQualifiedValue& value) {
  if (!value.qualifier.empty() || value.kind != kXoReference) kroXOProperty::Assign(value);
  SetTarget(value.reference);
}

kroString kroXOObjectReference::ObjectType() const {
  kroXOObject* target = Target();
  return target ? target->ObjectType() : kroString();
}

void kroXOObjectReference::Refresh() {
  if (kroXOObject* target = Target()) target->Refresh();
}

bool kroXOObjectReference::Equals(const kroXOProperty& other) const {
  auto* o = dynamic_cast<const kroXOObjectReference*>(&other);
  return o && kroXOProperty::Equals(other) && o->targetId_ == targetId_ &&
         XoCompareNoCase(o->targetType_, targetType_) == 0;
}

void kroXOObjectReference::Reset() {
  ResetReference();
  defined_ = false;
}

}  // namespace qebo::pvobjmodel
