#pragma once
// The writing side of the XML layer: a tree of output elements, built through the same handler
// interfaces the reader drives, serialized with the template's fixed layout (declaration, one
// space of indentation per level, "/>" for empty elements, its own escapes).
#include <string>
#include <string_view>

#include "kroXmlReader.h"

namespace qebo::pvtemplatein {

class kroXmlWriterElement : public kroXmlElement {
 public:
  kroXmlWriterElement(kroXmlWriterElement* parent, std::u16string_view name);
  kroXmlElement* StartChild(std::u16string_view name) override;
  kroXmlWriterElement* AddChild(std::u16string_view name);
  void End() override;
  void Attribute(std::u16string_view name, std::u16string_view value) override;
  void Text(std::u16string_view text, bool isCharacterData) override;
  void ProcessingInstruction(std::u16string_view target, std::u16string_view data) override;
  void SetHolds(bool holds);
  void AppendRaw(std::u16string_view text) { text_ += text; }
  void Serialize(std::u16string& out, bool formatted) const;

 protected:
  ~kroXmlWriterElement() override;

 private:
  kroXmlWriterElement* parent_;
  kroXmlWriterElement* first_ = nullptr;
  kroXmlWriterElement* last_ = nullptr;
  kroXmlWriterElement* next_ = nullptr;
  std::u16string name_;
  std::u16string text_;
  int level_ = 0;
  int inner_ = 0;
};

class kroXmlWriterDocument : public kroXmlHandler {
 public:
  // With an encoding name the declaration names it ("UTF-8").
  explicit kroXmlWriterDocument(std::u16string_view encoding = {});
  ~kroXmlWriterDocument() override;
  void ProcessingInstruction(std::u16string_view target, std::u16string_view data) override;
  void DocType(std::u16string_view name) override;
  kroXmlElement* StartChild(std::u16string_view name) override;
  kroXmlWriterElement* AddChild(std::u16string_view name);
  std::u16string Serialize(bool formatted) const;

 private:
  kroXmlWriterElement* node_;
};

}  // namespace qebo::pvtemplatein
