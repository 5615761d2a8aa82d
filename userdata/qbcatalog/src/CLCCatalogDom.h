#pragma once
// The catalogue's in-memory XML document: a parsed DOM, a cursor (the current node), XPath
// selection through our engine and attribute reads. Paths and expressions come in as ANSI
// (CP932) text, attribute values go out as UTF-16. No operation throws; failures are false,
// -1 or an empty string. Management files never carry a DOCTYPE: one fails the load.
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <com/properties.h>
#include <xmlkit/platform.h>
#include <xpath/xpath.h>

namespace qebo::qbcatalog {

class CLCCatalogDom {
 public:
  CLCCatalogDom();
  ~CLCCatalogDom();
  CLCCatalogDom(const CLCCatalogDom&) = delete;
  CLCCatalogDom& operator=(const CLCCatalogDom&) = delete;

  // Makes the parser (Load and LoadXml make it when first needed).
  bool InitDOM();
  // Parses a file. A root with a default namespace has it moved to a prefix (the last segment
  // of the URI) and the document is re-read, so the root is addressed as "prefix:name".
  bool Load(const std::string& path);
  // Parses XML text given without declaration (round-tripped through Shift_JIS).
  bool LoadXml(const std::u16string& text);
  // Appends the first node `xpath` selects, serialised, and a line feed.
  bool GetXml(const std::string& xpath, std::u16string& out);

  // Selections evaluate against the document node. Outside values (ids, versions) reach an
  // expression as $variables, never pasted into its text.
  bool SelectNode(const std::string& xpath, const qebo::xpath::Variables* vars = nullptr);
  bool SelectNodeByIndex(const std::string& xpath, long index, const qebo::xpath::Variables* vars = nullptr);
  long GetNodeCount(const std::string& xpath, const qebo::xpath::Variables* vars = nullptr);
  std::u16string GetAttribute(const std::string& name) const;
  bool HasAttribute(const std::string& name) const;

  // Puts the current element's attributes into `object` through its interface's table: every
  // mapped attribute, or only those named. An absent attribute reads as empty, as GetAttribute
  // gives it.
  template <class I>
  HRESULT ReadAttributes(I* object, std::initializer_list<std::u16string_view> only = {}) const {
    return com::ReadXmlAttributes<I>(object, [&](std::u16string_view name, std::u16string& value) {
      if (only.size() && std::find(only.begin(), only.end(), name) == only.end()) return false;
      value = AttributeOf(name);
      return true;
    });
  }

  bool MoveFirstChild();
  bool MoveLastChild();
  bool MoveNextSibling();
  bool MovePreviousSibling();
  bool MoveParent();
  bool MoveRoot();

  xercesc::DOMNode* CurrentNode() const { return current_; }
  // Puts the cursor on a node of this document (one an index of it holds).
  void SetCurrent(xercesc::DOMNode* node) { current_ = node; }
  xercesc::DOMDocument* Document() const { return doc_; }

 private:
  std::u16string AttributeOf(std::u16string_view name) const;
  bool Evaluate(const std::string& xpath, const qebo::xpath::Variables* vars,
                std::vector<xercesc::DOMNode*>* out);
  bool ParseSource(const xercesc::InputSource& source);
  void ReplaceDocument(xercesc::DOMDocument* doc);

  xml::Platform platform_;
  // One parser serves every document of a thread while any of them is alive (a parser is costly
  // to make and holds nothing of the documents it made).
  struct Parser;
  std::shared_ptr<Parser> parser_;
  // Compiled expressions of the current document (the resolver comes from its root).
  std::map<std::u16string, xpath::Expression, std::less<>> cache_;
  xercesc::DOMDocument* doc_ = nullptr;
  xercesc::DOMNode* current_ = nullptr;
  xercesc::DOMNode* root_ = nullptr;
};

// Serialises a node as the catalogue writes it (element, text, CDATA, entity reference, PI,
// comment, document, document type).
std::u16string SerializeNode(const xercesc::DOMNode* node);

}  // namespace qebo::qbcatalog
