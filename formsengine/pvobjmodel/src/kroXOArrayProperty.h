#pragma once
// An array of properties of one kind, written with an element format and a separator
// ("%d|," gives 1,2,3) and read back the same way, possibly over several lines.
#include <vector>

#include "kroXOProperty.h"

namespace qebo::pvobjmodel {

class kroXOArrayProperty : public kroXOProperty {
 public:
  kroXOArrayProperty() = default;
  std::u16string_view TypeName() const override { return u"ARRAY"; }
  void SetFormat(std::u16string_view format) override;
  kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) override;
  int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
            std::u16string_view terminator, int& state, size_t& count) override;
  std::unique_ptr<kroXOProperty> Clone() const override;
  void Assign(const kroXOQualifiedValue& value) override;
  void AssignText(std::u16string_view text) override;
  kroString AsText() override;
  kroXOQualifiedValue QualifiedValue() override;
  bool Equals(const kroXOProperty& other) const override;
  void SetDefinition(kroXODefinition* definition) override;
  bool IsArray() const override { return true; }
  kroXOProperty* Element(size_t index) override;
  size_t ElementCount() const override { return elements_.size(); }
  void SetElementCount(size_t count) override;
  std::u16string_view ArrayType() const override;
  void Reset() override;

  void AddElement(std::unique_ptr<kroXOProperty> element);
  void SetPrototype(std::shared_ptr<kroXOProperty> prototype) { prototype_ = std::move(prototype); }
  const std::shared_ptr<kroXOProperty>& Prototype() const { return prototype_; }
  const kroString& Separator() const { return separator_; }
  void DeleteElements() { elements_.clear(); }

 private:
  std::unique_ptr<kroXOProperty> NewElement() const;
  bool PrototypeIsString() const { return prototype_ && prototype_->IsString(); }

  std::shared_ptr<kroXOProperty> prototype_;
  std::vector<std::unique_ptr<kroXOProperty>> elements_;
  kroString elementFormat_;
  kroString separator_;
  bool fixedCount_ = false;
  int continuation_ = 0;
  size_t index_ = 0;
};

}  // namespace qebo::pvobjmodel
