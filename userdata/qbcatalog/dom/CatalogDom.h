#pragma once
// The catalogue's in-memory XML document: a parsed DOM, a cursor (the current node), XPath
// selection through our engine and attribute reads. Paths and expressions come in as ANSI
// (CP932) text, attribute values go out as UTF-16. No operation throws; failures are false,
// -1 or an empty string.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <memory>
#include <string>
#include <string_view>

#include <xpath/xpath.h>

namespace qbcatalog {

class CLCXTXDOM {
 public:
  CLCXTXDOM();
  virtual ~CLCXTXDOM();
  CLCXTXDOM(const CLCXTXDOM&) = delete;
  CLCXTXDOM& operator=(const CLCXTXDOM&) = delete;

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

  bool MoveFirstChild();
  bool MoveLastChild();
  bool MoveNextSibling();
  bool MovePreviousSibling();
  bool MoveParent();
  bool MoveRoot();

  xercesc::DOMNode* CurrentNode() const { return current_; }
  xercesc::DOMDocument* Document() const { return doc_; }

 private:
  bool Evaluate(const std::string& xpath, const qebo::xpath::Variables* vars,
                std::vector<xercesc::DOMNode*>* out);
  bool ParseSource(const xercesc::InputSource& source);
  void ReplaceDocument(xercesc::DOMDocument* doc);

  bool platform_ = false;
  struct Parser;
  std::unique_ptr<Parser> parser_;
  xercesc::DOMDocument* doc_ = nullptr;
  xercesc::DOMNode* current_ = nullptr;
  xercesc::DOMNode* root_ = nullptr;
};

// Serialises a node as the catalogue writes it (element, text, CDATA, entity reference, PI,
// comment, document, document type).
std::u16string SerializeNode(const xercesc::DOMNode* node);

}  // namespace qbcatalog
