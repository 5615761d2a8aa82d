#pragma once
// The base of every XO value: a name, a value format that both writes and reads the value, a
// defined flag and an optional qualifier. The kinds override what applies to them; the rest
// raise the XO messages.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <pvcommon/kroString.h>

#include "kroXOQualifiedValue.h"

namespace qebo::pvobjmodel {

class kroXODefinition;
class kroXOQualifier;

class kroXOProperty {
 public:
  kroXOProperty() = default;
  virtual ~kroXOProperty() = default;
  kroXOProperty(const kroXOProperty&) = delete;
  kroXOProperty& operator=(const kroXOProperty&) = delete;

  const kroString& Name() const { return name_; }
  void SetName(std::u16string_view name) { name_ = kroString(name); }
  virtual std::u16string_view TypeName() const { return u""; }
  // Parse with empty format, sub-name and terminator; defined when anything was taken.
  void SetText(std::u16string_view text);
  virtual kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) = 0;
  const kroString& Format() const { return format_; }
  virtual void SetFormat(std::u16string_view format) { format_ = kroString(format); }
  // Reads the value from the text; `count` gets the characters taken. The result (and `state`)
  // is 1 when the value continues on the next line.
  virtual int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
                    std::u16string_view terminator, int& state, size_t& count) = 0;
  virtual std::unique_ptr<kroXOProperty> Clone() const = 0;
  virtual void Refresh() {}

  virtual void Assign(const kroXOQualifiedValue& value);
  virtual void AssignObject(kroXOObject* object);
  virtual void AssignText(std::u16string_view text);
  virtual void AssignLong(int32_t value);
  virtual void AssignDouble(double value);
  virtual void OrLong(int32_t value);
  virtual void Or(const kroXOQualifiedValue& value);
  virtual double AsDouble();
  virtual int32_t AsLong();
  virtual kroString AsText();
  virtual kroXOObject* AsObject();
  virtual kroXOQualifiedValue QualifiedValue();
  // The value converted into the named qualifier (empty: as it is).
  kroXOQualifiedValue QualifiedValueAs(std::u16string_view qualifierName);

  virtual bool Equals(const kroXOProperty& other) const;
  bool Differs(const kroXOProperty& other) const { return !Equals(other); }
  virtual void SetDefinition(kroXODefinition* definition) { definition_ = definition; }
  kroXODefinition* Definition() const { return definition_; }

  virtual bool IsObject() const { return false; }
  virtual bool IsArray() const { return false; }
  virtual bool IsReference() const { return false; }
  virtual bool IsString() const { return false; }
  virtual bool IsNumber() const { return false; }
  virtual bool IsFloat() const { return false; }

  virtual kroXOProperty* Element(size_t index);
  virtual size_t ElementCount() const { return 0; }
  virtual void SetElementCount(size_t count);
  virtual std::u16string_view ArrayType() const;
  virtual kroXOProperty* LookupProperty(std::u16string_view name);
  virtual void CollectProperties(const std::function<void(kroXOProperty*)>&) {}
  virtual kroString ObjectType() const;
  virtual void Reset() {}

  bool IsDefined() const { return defined_; }
  // Setting the flag marks every owner up the chain as well.
  void SetDefined(bool defined);
  kroXOQualifier* Qualifier() const { return qualifier_; }
  void SetQualifier(kroXOQualifier* qualifier) { qualifier_ = qualifier; }
  void SetQualifierName(std::u16string_view name);
  kroString QualifierName() const;
  kroXOProperty* Owner() const { return owner_; }
  void SetOwner(kroXOProperty* owner) { owner_ = owner; }
  // Converts `in` into this property's qualifier, through a chain when needed.
  void ConvertToQualifier(const kroXOQualifiedValue& in, kroXOQualifiedValue& out);

 protected:
  void CopyFrom(const kroXOProperty& other);
  [[noreturn]] void WrongKind(std::u16string_view kind, std::u16string_view value) const;
  [[noreturn]] void CannotGive(std::u16string_view wanted) const;

  kroString format_;
  kroString text_;
  bool defined_ = false;
  kroString name_;
  kroXOQualifier* qualifier_ = nullptr;
  kroXODefinition* definition_ = nullptr;
  kroXOProperty* owner_ = nullptr;
};

// Names compared as the model does: case-blind.
int XoCompareNoCase(std::u16string_view a, std::u16string_view b);
kroString XoUpper(std::u16string_view text);

}  // namespace qebo::pvobjmodel
