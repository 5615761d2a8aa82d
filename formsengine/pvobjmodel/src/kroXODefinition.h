#pragma once
// Which object types an XO document may hold and which qualifiers its values may carry, read
// from a definition file (OBJECT, QUALIFIER, FORMAT, END blocks).
#include <memory>
#include <string>
#include <vector>

#include "kroXOObject.h"
#include "kroXOQualifier.h"

namespace qebo::pvobjmodel {

class kroXOArrayProperty;

class kroXODefinition {
 public:
  // Holds the built-in widget definition: type "WIDGET", identifier "!Widget".
  kroXODefinition();
  virtual ~kroXODefinition();
  kroXODefinition(const kroXODefinition&) = delete;
  kroXODefinition& operator=(const kroXODefinition&) = delete;

  // Reads a definition file; errors become message 10020 with the file and line.
  bool Open(std::u16string_view fileName);
  // The same from text already in memory (the name is used in the error text).
  void ParseText(std::u16string_view text, std::u16string_view name);
  // A copy of the object definition of that type (exact name); 10009 when there is none.
  std::unique_ptr<kroXOObject> NewObject(std::u16string_view typeName);
  // A copy of the first definition whose identifier starts the text; `count` gets its length.
  std::unique_ptr<kroXOObject> CreateObjectForLine(std::u16string_view text, size_t& count);
  kroXOObject* FindObjectDefinition(std::u16string_view typeName) const;
  void AddObjectDefinition(std::unique_ptr<kroXOObject> object);
  kroXOQualifier* LookUpQualifier(std::u16string_view name) const;
  void AddQualifier(std::unique_ptr<kroXOQualifier> qualifier);
  std::unique_ptr<kroXOProperty> CreateProperty(std::u16string_view typeWord);
  bool ConvertValue(kroXOQualifier& target, const kroXOQualifiedValue& in, kroXOQualifiedValue& out);
  void Clear();

  size_t ObjectDefinitionCount() const { return objects_.size(); }
  kroXOObject* ObjectDefinitionAt(size_t i) const { return objects_[i].get(); }
  size_t QualifierCount() const { return qualifiers_.size(); }
  kroXOQualifier* QualifierAt(size_t i) const { return qualifiers_[i].get(); }
  int32_t LineNumber() const { return line_; }

 private:
  class Parser;
  bool FindConversionPath(std::u16string_view from, std::u16string_view to, const kroXOQualifiedValue& in,
                          kroXOQualifiedValue& out, std::vector<int32_t>& used, int depth);

  std::vector<std::unique_ptr<kroXOObject>> objects_;
  std::vector<std::unique_ptr<kroXOQualifier>> qualifiers_;
  int32_t line_ = 0;
};

// The words of a definition line: blanks, tabs and line feeds separate; double quotes group
// (two inside give one); each word at most 1,025 characters.
std::vector<kroString> kroXOTokenize(std::u16string_view line);

}  // namespace qebo::pvobjmodel
