// Namespace nodes: the DOM has none, so they are made on demand from the declarations in scope
// of an element (and the implicit "xml" one). Each is kept, for as long as its document lives,
// by a table attached to the document, so the same element, prefix and URI always give the same
// node: node-sets can hold them, compare them and drop duplicates like any other node.
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMUserDataHandler.hpp>
#include <xercesc/dom/DOMXPathNamespace.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "internal.h"

namespace qebo::xpath::detail {
namespace {

using xercesc::DOMException;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNodeList;
using xercesc::DOMUserDataHandler;

constexpr char16_t kXmlUri[] = u"http://www.w3.org/XML/1998/namespace";
constexpr char16_t kTableKey[] = u"qebo.xpath.namespaceNodes";

// Read-only: name and local name are the prefix ("" for the default namespace), the value and
// text content the URI; the parent is null as for attributes, the owner element the element.
class NamespaceNode final : public xercesc::DOMXPathNamespace {
 public:
  NamespaceNode(DOMElement* owner, std::u16string prefix, std::u16string uri)
      : owner_(owner), prefix_(std::move(prefix)), uri_(std::move(uri)) {}

  DOMElement* getOwnerElement() const override { return owner_; }
  const XMLCh* getNodeName() const override { return prefix_.c_str(); }
  const XMLCh* getNodeValue() const override { return uri_.c_str(); }
  NodeType getNodeType() const override { return static_cast<NodeType>(XPATH_NAMESPACE_NODE); }
  DOMNode* getParentNode() const override { return nullptr; }
  DOMNodeList* getChildNodes() const override { return nullptr; }
  DOMNode* getFirstChild() const override { return nullptr; }
  DOMNode* getLastChild() const override { return nullptr; }
  DOMNode* getPreviousSibling() const override { return nullptr; }
  DOMNode* getNextSibling() const override { return nullptr; }
  DOMNamedNodeMap* getAttributes() const override { return nullptr; }
  xercesc::DOMDocument* getOwnerDocument() const override { return owner_->getOwnerDocument(); }
  DOMNode* cloneNode(bool) const override { throw DOMException(DOMException::NOT_SUPPORTED_ERR); }
  DOMNode* insertBefore(DOMNode*, DOMNode*) override { readOnly(); }
  DOMNode* replaceChild(DOMNode*, DOMNode*) override { readOnly(); }
  DOMNode* removeChild(DOMNode*) override { readOnly(); }
  DOMNode* appendChild(DOMNode*) override { readOnly(); }
  bool hasChildNodes() const override { return false; }
  void setNodeValue(const XMLCh*) override { readOnly(); }
  void normalize() override {}
  bool isSupported(const XMLCh*, const XMLCh*) const override { return false; }
  const XMLCh* getNamespaceURI() const override { return uri_.c_str(); }
  const XMLCh* getPrefix() const override { return prefix_.empty() ? nullptr : prefix_.c_str(); }
  const XMLCh* getLocalName() const override { return prefix_.c_str(); }
  void setPrefix(const XMLCh*) override { readOnly(); }
  bool hasAttributes() const override { return false; }
  bool isSameNode(const DOMNode* other) const override { return other == this; }
  bool isEqualNode(const DOMNode* other) const override {
    if (!other || other->getNodeType() != getNodeType()) return false;
    return std::u16string_view(other->getNodeName()) == prefix_ &&
           std::u16string_view(other->getNodeValue()) == uri_;
  }
  void* setUserData(const XMLCh*, void*, DOMUserDataHandler*) override {
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
  }
  void* getUserData(const XMLCh*) const override { return nullptr; }
  const XMLCh* getBaseURI() const override { return owner_->getBaseURI(); }
  short compareDocumentPosition(const DOMNode*) const override {
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
  }
  const XMLCh* getTextContent() const override { return uri_.c_str(); }
  void setTextContent(const XMLCh*) override { readOnly(); }
  const XMLCh* lookupPrefix(const XMLCh* uri) const override { return owner_->lookupPrefix(uri); }
  bool isDefaultNamespace(const XMLCh* uri) const override { return owner_->isDefaultNamespace(uri); }
  const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const override {
    return owner_->lookupNamespaceURI(prefix);
  }
  void* getFeature(const XMLCh*, const XMLCh*) const override { return nullptr; }
  void release() override {}  // owned by the document's table

 private:
  [[noreturn]] static void readOnly() { throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR); }
  DOMElement* owner_;
  std::u16string prefix_;
  std::u16string uri_;
};

// The namespace nodes made for one document; goes when the document is released.
class Table final : public DOMUserDataHandler {
 public:
  void handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode*, DOMNode*) override {
    if (operation == NODE_DELETED) delete this;
  }
  DOMNode* node(DOMElement* owner, const std::u16string& prefix, const std::u16string& uri) {
    auto& slot = nodes_[std::make_tuple(owner, prefix, uri)];
    if (!slot) slot = std::make_unique<NamespaceNode>(owner, prefix, uri);
    return slot.get();
  }

 private:
  std::map<std::tuple<const DOMElement*, std::u16string, std::u16string>, std::unique_ptr<NamespaceNode>>
      nodes_;
};

std::mutex tablesMutex;

}  // namespace

void namespaceNodes(const DOMNode* element, NodeVec& out) {
  if (typeOf(element) != DOMNode::ELEMENT_NODE) return;
  // Prefix -> URI, the nearest declaration first; an empty URI undeclares.
  std::map<std::u16string, std::u16string> scope;
  scope.emplace(u"xml", kXmlUri);
  std::map<std::u16string, bool> seen;
  for (const DOMNode* e = element; e && typeOf(e) == DOMNode::ELEMENT_NODE; e = parentOf(e)) {
    DOMNamedNodeMap* attrs = e->getAttributes();
    XMLSize_t n = attrs ? attrs->getLength() : 0;
    for (XMLSize_t i = 0; i < n; ++i) {
      DOMNode* a = attrs->item(i);
      if (!isNamespaceDeclaration(a)) continue;
      std::u16string_view name(a->getNodeName());
      std::u16string prefix(name == u"xmlns" ? std::u16string_view() : name.substr(6));
      if (prefix == u"xml" || prefix == u"xmlns") continue;
      if (!seen.emplace(prefix, true).second) continue;
      std::u16string_view uri = attributeValue(a);
      if (!uri.empty()) scope.emplace(std::move(prefix), uri);
    }
  }
  xercesc::DOMDocument* doc = element->getOwnerDocument();
  if (!doc) return;
  auto* owner = const_cast<DOMElement*>(static_cast<const DOMElement*>(element));
  std::lock_guard lock(tablesMutex);
  auto* table = static_cast<Table*>(doc->getUserData(kTableKey));
  if (!table) {
    auto made = std::make_unique<Table>();
    doc->setUserData(kTableKey, made.get(), made.get());
    table = made.release();
  }
  for (const auto& [prefix, uri] : scope) out.push_back(table->node(owner, prefix, uri));
}

DOMNode* namespaceOwner(const DOMNode* ns) {
  return static_cast<const xercesc::DOMXPathNamespace*>(ns)->getOwnerElement();
}

}  // namespace qebo::xpath::detail
