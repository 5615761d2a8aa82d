#pragma once
// The three scalar kinds of XO property: whole numbers, floats and texts.
#include "kroXOProperty.h"

namespace qebo::pvobjmodel {

class kroXONumberProperty : public kroXOProperty {
 public:
  kroXONumberProperty() { format_ = kroString(u"%d"); }
  std::u16string_view TypeName() const override { return u"NUMBER"; }
  kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) override;
  int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
            std::u16string_view terminator, int& state, size_t& count) override;
  std::unique_ptr<kroXOProperty> Clone() const override;
  void Assign(const kroXOQualifiedValue& value) override;
  void AssignLong(int32_t value) override;
  void OrLong(int32_t value) override;
  void Or(const kroXOQualifiedValue& value) override;
  int32_t AsLong() override { return defined_ ? value_ : 0; }
  kroXOQualifiedValue QualifiedValue() override;
  bool Equals(const kroXOProperty& other) const override;
  bool IsNumber() const override { return true; }
  int32_t Value() const { return value_; }

 private:
  int32_t value_ = 0;
};

class kroXOFloatProperty : public kroXOProperty {
 public:
  kroXOFloatProperty() { format_ = kroString(u"%f"); }
  std::u16string_view TypeName() const override { return u"FLOAT"; }
  kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) override;
  int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
            std::u16string_view terminator, int& state, size_t& count) override;
  std::unique_ptr<kroXOProperty> Clone() const override;
  void Assign(const kroXOQualifiedValue& value) override;
  void AssignDouble(double value) override;
  double AsDouble() override { return defined_ ? value_ : 0; }
  kroXOQualifiedValue QualifiedValue() override;
  bool Equals(const kroXOProperty& other) const override;
  bool IsFloat() const override { return true; }

 private:
  double value_ = 0;
};

class kroXOStringProperty : public kroXOProperty {
 public:
  kroXOStringProperty() { format_ = kroString(u"%s"); }
  std::u16string_view TypeName() const override { return u"STRING"; }
  kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) override;
  int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
            std::u16string_view terminator, int& state, size_t& count) override;
  std::unique_ptr<kroXOProperty> Clone() const override;
  void Assign(const kroXOQualifiedValue& value) override;
  void AssignText(std::u16string_view text) override;
  kroString AsText() override { return defined_ ? value_ : kroString(); }
  kroXOQualifiedValue QualifiedValue() override;
  bool Equals(const kroXOProperty& other) const override;
  bool IsString() const override { return true; }
  const kroString& Value() const { return value_; }

 private:
  kroString value_;
  bool limited_ = false;
  size_t limit_ = 0;
};

// A double truncated toward zero into 32 bits, saturating outside the range (NaN gives 0).
int32_t XoTruncate(double value);

}  // namespace qebo::pvobjmodel
