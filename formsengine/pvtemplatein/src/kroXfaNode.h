#pragma once
// The template tree: one node per XFA element (and one per run of text in rich-text
// paragraphs), each with the attribute value objects, content and admitted children that its
// element class has. One table of classes drives them all.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kroXfaMeasurement.h"

namespace qebo::pvtemplatein {

class kroXfaDocument;

// One step of the structural hash: rotate left by one bit, then exclusive or.
inline void kroXfaHashStep(uint32_t& h, uint32_t v) { h = ((h << 1) | (h >> 31)) ^ v; }

enum class XfaValueType : uint8_t { String, Enum, Measurement, Number, Integer, ContentText, ChildText };

// One attribute of a node (or, with number -1, its content) as text and as a typed value.
class kroXfaAttribute {
 public:
  kroXfaAttribute(int32_t number, XfaValueType type, bool perInstance)
      : number_(number), type_(type), perInstance_(perInstance) {}
  int32_t Number() const { return number_; }
  XfaValueType Type() const { return type_; }
  bool Present() const { return state_ == 2; }
  bool PerInstance() const { return perInstance_; }
  // Equal for prototype factoring: per-instance attributes always are.
  bool Equals(const kroXfaAttribute& other) const;
  void FeedIfShared(uint32_t& hash) const;
  bool TakesContent() const { return type_ == XfaValueType::ContentText || type_ == XfaValueType::ChildText; }
  const std::u16string& Text() const { return text_; }
  int32_t Integer() const { return integer_; }
  double Value() const { return value_; }
  int32_t Code() const { return code_; }
  const kroXfaMeasurement& Measurement() const { return measurement_; }
  void SetState(int32_t state, std::u16string_view text);
  // The typed forms of SetText (content kinds are handled by the node).
  void SetText(std::u16string_view text);
  void SetInteger(int32_t value);
  void SetNumber(double value);

 private:
  int32_t number_;
  XfaValueType type_;
  bool perInstance_;
  int32_t state_ = 0;
  std::u16string text_;
  int32_t integer_ = 0;
  double value_ = 0;
  int32_t code_ = 0;
  kroXfaMeasurement measurement_;
};

class kroXfaNode {
 public:
  kroXfaNode(kroXfaDocument* document, kroXfaNode* parent, int32_t classNumber);
  kroXfaNode(const kroXfaNode&) = delete;
  kroXfaNode& operator=(const kroXfaNode&) = delete;

  int32_t ClassNumber() const { return class_; }
  std::u16string_view ElementName() const;
  kroXfaNode* Parent() const { return parent_; }
  kroXfaDocument* Document() const { return document_; }

  std::u16string GetAttributeByName(std::u16string_view name);
  std::u16string GetAttribute(int32_t number);
  void SetAttributeByName(std::u16string_view name, std::u16string_view text);
  void SetAttribute(int32_t number, std::u16string_view text);
  std::u16string GetText();
  void AddText(std::u16string_view text);
  // Replaces the content of a node that holds text.
  void SetContent(std::u16string_view text);
  // A new open child (owned by the document) or none when the class admits no such child.
  kroXfaNode* CreateChildByName(std::u16string_view name);
  kroXfaNode* CreateChild(int32_t classNumber);
  kroXfaNode* CreateTextChild();
  void CollectChildren(int32_t classNumber, std::vector<kroXfaNode*>& out);
  kroXfaNode* FirstChild(int32_t classNumber);
  // Links the finished node into its parent and enters its id into the document's index.
  void End();

  // The attribute value object of a number (-1: the content), none when the class has none.
  kroXfaAttribute* Find(int32_t number);
  const std::vector<kroXfaAttribute>& Attributes() const { return attributes_; }
  const std::vector<kroXfaNode*>& Children() const { return children_; }
  const std::u16string& Id() const { return id_; }
  const std::u16string& Use() const { return use_; }
  const std::u16string& OwnText() const { return text_; }
  bool TextSet() const { return textSet_; }
  bool Factorable() const { return factorable_; }
  // The node this one takes its attributes, text and children from ("use"), or none.
  kroXfaNode* Prototype();
  // The prototype as it stands, without a lookup.
  kroXfaNode* StoredPrototype() const { return prototype_; }
  void SetSharedPrototype(kroXfaNode* prototype) {
    prototype_ = prototype;
    lookedUp_ = true;
  }
  void SetReference(std::u16string_view use) { use_ = use; }
  // Whether the node may become an automatic prototype.
  bool IsFactorable() const;
  int32_t UseCount() const { return useCount_; }
  void SetUseCount(int32_t count) { useCount_ = count; }
  uint32_t Hash();
  uint32_t StoredHash() const { return hash_; }

 private:
  bool Admits(int32_t classNumber) const;

  kroXfaDocument* document_;
  kroXfaNode* parent_;
  int32_t class_;
  std::u16string text_;
  bool textSet_ = false;
  std::u16string id_;
  std::u16string use_;
  bool factorable_ = true;
  bool isPrototype_ = false;
  bool lookedUp_ = false;
  bool ended_ = false;
  kroXfaNode* prototype_ = nullptr;
  int32_t useCount_ = 0;
  uint32_t hash_ = 0;
  std::vector<kroXfaAttribute> attributes_;
  std::vector<kroXfaNode*> children_;
};

// The template document: the root "xfa" node, the index of names (ids) and the generator code.
class kroXfaDocument {
 public:
  kroXfaDocument() = default;
  kroXfaDocument(const kroXfaDocument&) = delete;
  kroXfaDocument& operator=(const kroXfaDocument&) = delete;

  kroXfaNode* Root();
  kroXfaNode* ExistingRoot() const { return root_; }
  void SetGeneratorCode(int32_t code) { generator_ = code; }
  int32_t GeneratorCode() const { return generator_; }
  // The name map: first entry of a name (case-sensitive), entries kept in name order.
  kroXfaNode* Find(std::u16string_view name) const;
  void Add(std::u16string_view name, kroXfaNode* node);
  size_t NameCount() const { return names_.size(); }
  const std::u16string& NameAt(size_t i) const { return names_[i].name; }
  kroXfaNode* NodeAt(size_t i) const { return names_[i].node; }
  void RegisterProtoNames();
  // Factors structurally equal subtrees into generated prototypes ("xfa_1" ...).
  void MakeAutomaticPrototypes();
  std::u16string GeneratedName(int digits);
  size_t NodeCount() const { return nodes_.size(); }

  // Nodes live as long as their document.
  kroXfaNode* NewNode(kroXfaNode* parent, int32_t classNumber);

 private:
  struct Entry {
    std::u16string name;
    kroXfaNode* node;
  };
  std::vector<std::unique_ptr<kroXfaNode>> nodes_;
  kroXfaNode* root_ = nullptr;
  std::vector<Entry> names_;
  int32_t generator_ = 5;
  int32_t counter_ = 0;
};

}  // namespace qebo::pvtemplatein
