#pragma once
// A property that refers to an object of a given type by its identifier.
#include <cstdint>

#include "kroXOProperty.h"

namespace qebo::pvobjmodel {

class kroXOObjectReference : public kroXOProperty {
 public:
  explicit kroXOObjectReference(std::u16string_view targetType = {});
  std::u16string_view TypeName() const override { return u"REFERENCE"; }
  kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) override;
  int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
            std::u16string_view terminator, int& state, size_t& count) override;
  std::unique_ptr<kroXOProperty> Clone() const override;
  void Assign(const kroXOQualifiedValue& value) override;
  void AssignObject(kroXOObject* object) override { SetTarget(object); }
  kroXOObject* AsObject() override { return Target(); }
  kroString ObjectType() const override;
  void Refresh() override;
  bool Equals(const kroXOProperty& other) const override;
  bool IsReference() const override { return true; }
  void Reset() override;

  void ResetReference();
  // Raises 10008 when the object's type differs from the target type; none clears the target.
  void SetTarget(kroXOObject* object);
  // The target while it lives; none once it was destroyed.
  kroXOObject* Target() const;
  int32_t TargetId() const { return targetId_; }
  const kroString& TargetType() const { return targetType_; }
  void SetTargetType(std::u16string_view type) { targetType_ = kroString(type); }

 private:
  int32_t targetId_ = -1;
  kroString targetType_;
  kroXOObject* target_ = nullptr;
  uint64_t targetSerial_ = 0;
};

}  // namespace qebo::pvobjmodel
