#pragma once
// The record of the XO model: named properties, a type name, an identifier and two templates,
// one for the identifier that starts the object's first line and one that lays out its
// values. The same template writes the object and reads it back line by line.
#include <cstdint>
#include <vector>

#include "kroXOProperty.h"

namespace qebo::pvobjmodel {

class kroXOArrayProperty;
class kroXOStringProperty;

class kroXOObject : public kroXOProperty {
 public:
  kroXOObject();
  ~kroXOObject() override;

  std::u16string_view TypeName() const override { return u"OBJECT"; }
  kroString Text(std::u16string_view subName = {}, std::u16string_view format = {}) override;
  int Parse(std::u16string_view text, std::u16string_view format, std::u16string_view subName,
            std::u16string_view terminator, int& state, size_t& count) override;
  std::unique_ptr<kroXOProperty> Clone() const override;
  void Refresh() override;
  bool Equals(const kroXOProperty& other) const override;
  void SetDefinition(kroXODefinition* definition) override;
  bool IsObject() const override { return true; }
  size_t ElementCount() const override { return properties_.size(); }
  kroXOProperty* LookupProperty(std::u16string_view name) override;
  void CollectProperties(const std::function<void(kroXOProperty*)>& collector) override;
  kroString ObjectType() const override { return typeName_; }
  void Reset() override { properties_.clear(); }

  kroString ExpandTemplate(std::u16string_view templ);
  void SetObjectType(std::u16string_view type) { typeName_ = kroString(type); }
  int MatchTemplate(std::u16string_view text, std::u16string_view templ, std::u16string_view terminator,
                    int& state, size_t& count);
  void ParseSpecialPlaceholder(std::u16string_view text, std::u16string_view format, std::u16string_view name,
                               size_t& count);
  void CopyFrom(const kroXOObject& other);
  kroXOProperty* FindProperty(std::u16string_view name) const;
  bool MatchIdentifier(std::u16string_view text, size_t& count);
  void SetIdentifierTemplate(std::u16string_view templ) { identifierTemplate_ = kroString(templ); }
  const kroString& IdentifierTemplate() const { return identifierTemplate_; }
  kroString Identifier();
  // The property in the object: the one given, or the present one of the same name (case-blind).
  kroXOProperty* AddProperty(std::unique_ptr<kroXOProperty> property);
  void SetId(int32_t id);
  void ChangeId(int32_t id);
  int32_t Id();
  int32_t CurrentId() const { return id_; }
  int ParseWidgetLine(std::u16string_view text, size_t& count);
  kroString WidgetText();
  size_t PropertyCount() const { return properties_.size(); }
  kroXOProperty* PropertyAt(size_t i) const { return properties_[i].get(); }
  bool IsWidget() const { return XoCompareNoCase(typeName_, u"WIDGET") == 0; }
  // Keeps an object that one of this object's references was pointed at and that nothing else
  // owns (an object handed over by an automation client); it lives as long as this one.
  void Keep(std::unique_ptr<kroXOObject> object) { kept_.push_back(std::move(object)); }

  // A number that no other object of this process had; references check it to see whether
  // their target still lives.
  uint64_t Serial() const { return serial_; }
  static bool IsAlive(const kroXOObject* object, uint64_t serial);
  friend bool kroXOUnregisterObject(kroXOObject* object);

 private:
  struct Placeholder {
    kroString format;
    kroString name;
    kroString subName;
  };
  Placeholder ReadPlaceholder(std::u16string_view templ, size_t& g) const;
  kroString LiteralBehind(std::u16string_view templ, size_t g) const;
  size_t Locate(std::u16string_view name, bool& found) const;
  kroString WriteDynamicProperty(kroXOProperty& property);
  size_t ParseDynamicProperty(std::u16string_view text);
  std::unique_ptr<kroXOProperty> ParseDynamicValue(std::u16string_view text, size_t& i, bool& continues);

  kroString identifierTemplate_;
  kroString typeName_;
  std::vector<std::unique_ptr<kroXOProperty>> properties_;
  int32_t id_ = -1;
  kroXOProperty* current_ = nullptr;
  kroString currentFormat_;
  kroString currentSubName_;
  size_t templatePos_ = 0;
  int moreLines_ = 0;
  int continuing_ = 0;
  kroString terminator_;
  bool widgetMode_ = false;
  // Widget lines: a dynamic property still being read over following lines.
  std::unique_ptr<kroXOProperty> pending_;
  kroXOStringProperty* pendingText_ = nullptr;
  bool pendingArrayMore_ = false;
  bool refreshing_ = false;
  bool registered_ = false;
  uint64_t serial_;
  std::vector<std::unique_ptr<kroXOObject>> kept_;
};

// The process-wide registry of objects that hold an identifier.
void kroXORegisterObject(kroXOObject* object);
kroXOObject* kroXOFindRegistered(std::u16string_view typeName, int32_t id);
bool kroXOUnregisterObject(kroXOObject* object);
void kroXORebindReferences(std::u16string_view typeName, int32_t a, int32_t b);

}  // namespace qebo::pvobjmodel
