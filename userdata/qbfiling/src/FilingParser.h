#pragma once
// The parser of filing documents. With the move on, it reads a document whose root declares the
// procedure namespace as its default namespace straight into the in-memory form: every
// unprefixed element in the scope of that declaration is made in no namespace, so the document
// is walked once while it is read rather than printed and read again. The root itself is left
// to the caller (MovedNamespace).
#include <xmlkit/parse.h>

#include <string>
#include <vector>

namespace qebo::qbfiling {

class FilingParser : public xml::DomParser {
 public:
  explicit FilingParser(std::size_t maxDepth) : xml::DomParser({.maxDepth = maxDepth}) {}

  // Whether the next parses move the root's default namespace.
  void setMoveNamespace(bool on) { move_ = on; }
  // After a parse with the move on: the namespace whose elements were made in no namespace
  // (empty: none was moved, the document is as written).
  const std::u16string& movedNamespace() const { return moved_; }

  void startDocument() override;
  void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                  const XMLCh* prefix) override;

 private:
  bool move_ = false;
  std::u16string moved_;
  // Per open element: whether the default namespace in scope is the root's moved one.
  std::vector<bool> inMovedScope_;
};

}  // namespace qebo::qbfiling
