// The saved form written straight from the document: the root is shown as the saved form has
// it (without its prefix, its namespace as the default namespace) for the time of the write, and
// everything else is written as it stands. That is the same text as printing the document in
// the saved form, reading it again and writing that, as long as reading it again would change
// nothing; a document where it would (see Writable) goes the long way.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

#include <qbcommon.h>
#include <xmlkit/text.h>
#include <xmlkit/write.h>

#include "CLCXTXDOM.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

constexpr std::u16string_view kXmlUri = u"http://www.w3.org/XML/1998/namespace";
constexpr std::u16string_view kXmlnsUri = u"http://www.w3.org/2000/xmlns/";

bool HasCarriageReturn(std::u16string_view s) { return s.find(u'\r') != std::u16string_view::npos; }

// Characters of XML 1.0, surrogates paired.
bool XmlChars(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if ((c >= 0x20 && c < 0xD800) || c == 0x9 || c == 0xA || c == 0xD || (c >= 0xE000 && c <= 0xFFFD))
      continue;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// The namespace declarations in scope while a document is walked.
class Scope {
 public:
  void Enter() { marks_.push_back(bindings_.size()); }
  void Leave() {
    bindings_.resize(marks_.back());
    marks_.pop_back();
  }
  void Bind(std::u16string_view prefix, std::u16string_view uri) { bindings_.push_back({prefix, uri}); }
  // The namespace a prefix stands for (the default namespace for the empty one, "" when none);
  // false when a prefix is not bound.
  bool Lookup(std::u16string_view prefix, std::u16string_view& uri) const {
    if (prefix == u"xml") {
      uri = kXmlUri;
      return true;
    }
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
      if (it->first == prefix) {
        uri = it->second;
        return true;
      }
    }
    uri = {};
    return prefix.empty();
  }

 private:
  std::vector<std::pair<std::u16string_view, std::u16string_view>> bindings_;
  std::vector<size_t> marks_;
};

// An element's declarations bound, its own name and its other attributes checked: each stands
// for the namespace it has (the writer would otherwise add declarations), and no value would
// come back changed from reading (line breaks and tabs in attribute values are normalised).
bool ElementWritable(const DOMElement* e, const DOMElement* root, Scope& scope) {
  const DOMNamedNodeMap* attrs = e->getAttributes();
  const XMLSize_t n = attrs ? attrs->getLength() : 0;
  for (XMLSize_t i = 0; i < n; ++i) {
    const DOMNode* a = attrs->item(i);
    if (xml::view(a->getNamespaceURI()) != kXmlnsUri) continue;
    const std::u16string_view local = xml::view(a->getLocalName());
    scope.Bind(local == u"xmlns" ? std::u16string_view() : local, xml::view(a->getNodeValue()));
  }
  std::u16string_view uri;
  if (!scope.Lookup(xml::view(e->getPrefix()), uri) || uri != xml::view(e->getNamespaceURI())) return false;
  for (XMLSize_t i = 0; i < n; ++i) {
    const DOMNode* a = attrs->item(i);
    const std::u16string_view ns = xml::view(a->getNamespaceURI());
    const std::u16string_view value = xml::view(a->getNodeValue());
    if (!XmlChars(value) || value.find_first_of(u"\t\n\r") != std::u16string_view::npos) return false;
    if (ns == kXmlnsUri) continue;
    const std::u16string_view name = xml::view(a->getNodeName());
    if (name == u"xmlns" || name.starts_with(u"xmlns:")) {
      if (e != root || name != u"xmlns") return false;  // a declaration the writer does not see
      continue;
    }
    const std::u16string_view prefix = xml::view(a->getPrefix());
    if (prefix.empty()) {
      if (!ns.empty()) return false;
    } else if (!scope.Lookup(prefix, uri) || uri != ns) {
      return false;
    }
  }
  return true;
}

// Whether writing the document as it stands gives what reading its printed form again would:
// no DOCTYPE (defaults and entities), namespaces as the names show them, text that reads back
// the same (no carriage returns, no characters outside XML, no empty or adjacent text nodes,
// CDATA sections, comments and processing instructions that close where they should).
bool Writable(const DOMDocument* doc) {
  const DOMElement* root = doc->getDocumentElement();
  Scope scope;
  const DOMNode* n = doc->getFirstChild();
  bool afterText = false;  // the node before n is a text node
  while (n) {
    const DOMNode* descend = nullptr;
    switch (n->getNodeType()) {
      case DOMNode::ELEMENT_NODE:
        scope.Enter();
        if (!ElementWritable(static_cast<const DOMElement*>(n), root, scope)) return false;
        descend = n->getFirstChild();
        if (!descend) scope.Leave();
        break;
      case DOMNode::TEXT_NODE: {
        const std::u16string_view v = xml::view(n->getNodeValue());
        if (v.empty() || !XmlChars(v) || HasCarriageReturn(v) || afterText) return false;
        break;
      }
      case DOMNode::CDATA_SECTION_NODE: {
        const std::u16string_view v = xml::view(n->getNodeValue());
        if (v.empty() || !XmlChars(v) || HasCarriageReturn(v) || v.find(u"]]>") != std::u16string_view::npos)
          return false;
        break;
      }
      case DOMNode::COMMENT_NODE: {
        const std::u16string_view v = xml::view(n->getNodeValue());
        if (!XmlChars(v) || HasCarriageReturn(v) || v.find(u"--") != std::u16string_view::npos ||
            (!v.empty() && v.back() == u'-'))
          return false;
        break;
      }
      case DOMNode::PROCESSING_INSTRUCTION_NODE: {
        const std::u16string_view v = xml::view(static_cast<const DOMProcessingInstruction*>(n)->getData());
        if (!XmlChars(v) || HasCarriageReturn(v) || v.find(u"?>") != std::u16string_view::npos ||
            (!v.empty() && (v[0] == u' ' || v[0] == u'\t' || v[0] == u'\n')))
          return false;
        break;
      }
      default:
        return false;
    }
    if (descend) {
      n = descend;
      afterText = false;
      continue;
    }
    afterText = n->getNodeType() == DOMNode::TEXT_NODE;
    const DOMNode* next = n->getNextSibling();
    while (!next) {
      n = n->getParentNode();
      if (!n || n == doc) return true;
      scope.Leave();  // the element just finished
      afterText = false;
      next = n->getNextSibling();
    }
    n = next;
  }
  return true;
}

// The root as the saved form shows it, for as long as this lives: without its prefix and in no
// namespace, its declaration of that prefix in the same place as a plain attribute "xmlns" (the
// writer sees no declaration, so it adds none below).
class SavedRoot {
 public:
  explicit SavedRoot(DOMDocument* doc) : doc_(doc), root_(doc->getDocumentElement()) {
    prefix_ = xml::text(root_->getPrefix());
    if (prefix_.empty()) return;
    if (root_->hasAttribute(u"xmlns")) {  // the saved form would carry it twice
      usable_ = false;
      prefix_.clear();
      return;
    }
    uri_ = xml::text(root_->getNamespaceURI());
    const std::u16string decl = u"xmlns:" + prefix_;
    DOMNamedNodeMap* attrs = root_->getAttributes();
    for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i) {
      if (xml::view(attrs->item(i)->getNodeName()) == decl) {
        declIndex_ = i;
        break;
      }
    }
    if (declIndex_ != kNone) {
      std::vector<DOMAttr*> after = TakeFrom(declIndex_);
      declaration_ = after.front();
      after.erase(after.begin());
      root_->setAttribute(u"xmlns", declaration_->getValue());
      for (DOMAttr* a : after) Put(a);
    }
    local_ = xml::text(root_->getLocalName());
    doc_->renameNode(root_, nullptr, local_.c_str());
  }
  // False: the root has no saved form that this can show (nothing was changed).
  bool usable() const { return usable_; }
  // Whether the root carries the plain "xmlns" for the time being.
  bool declares() const { return declIndex_ != kNone; }
  ~SavedRoot() {
    if (prefix_.empty()) return;
    doc_->renameNode(root_, uri_.c_str(), (prefix_ + u":" + local_).c_str());
    if (declIndex_ != kNone) {
      std::vector<DOMAttr*> after = TakeFrom(declIndex_);
      after.front()->release();  // the plain "xmlns"
      after.erase(after.begin());
      Put(declaration_);
      for (DOMAttr* a : after) Put(a);
    }
  }
  SavedRoot(const SavedRoot&) = delete;
  SavedRoot& operator=(const SavedRoot&) = delete;

 private:
  static constexpr XMLSize_t kNone = ~XMLSize_t{0};
  // Removes the attributes from position `i` on, in order.
  std::vector<DOMAttr*> TakeFrom(XMLSize_t i) {
    std::vector<DOMAttr*> taken;
    DOMNamedNodeMap* attrs = root_->getAttributes();
    while (attrs->getLength() > i)
      taken.push_back(root_->removeAttributeNode(static_cast<DOMAttr*>(attrs->item(i))));
    return taken;
  }
  void Put(DOMAttr* a) {
    if (a->getLocalName())
      root_->setAttributeNodeNS(a);
    else
      root_->setAttributeNode(a);
  }

  DOMDocument* doc_;
  DOMElement* root_;
  std::u16string prefix_, uri_, local_;
  bool usable_ = true;
  XMLSize_t declIndex_ = kNone;
  DOMAttr* declaration_ = nullptr;
};

// The writer puts the declaration of an element's own namespace before its other attributes;
// the root's default namespace, shown as a plain attribute, is moved there in the written bytes
// (the start tag of the root: after the declaration, comments and processing instructions; each
// attribute a name, "=" and a value in double quotes that holds none).
void DeclarationFirst(std::string& bytes) {
  size_t pos = 0;
  for (;;) {
    pos = bytes.find('<', pos);
    if (pos == std::string::npos) return;
    if (bytes.compare(pos, 2, "<?") == 0) {
      pos = bytes.find("?>", pos);
    } else if (bytes.compare(pos, 4, "<!--") == 0) {
      pos = bytes.find("-->", pos);
    } else {
      break;
    }
    if (pos == std::string::npos) return;
  }
  const size_t nameEnd = bytes.find_first_of(" />", pos);
  for (size_t at = nameEnd; at < bytes.size() && bytes[at] == ' ';) {
    const size_t eq = bytes.find('=', at);
    const size_t close = eq == std::string::npos ? eq : bytes.find('"', eq + 2);
    if (close == std::string::npos) return;
    if (std::string_view(bytes).substr(at + 1, eq - at - 1) == "xmlns") {
      std::rotate(bytes.begin() + static_cast<std::ptrdiff_t>(nameEnd),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(close + 1));
      return;
    }
    at = close + 1;
  }
}

}  // namespace

bool CLCXTXDOM::WriteSavedForm(std::string& out, bool& writable) {
  SavedRoot saved(doc_.get());
  writable = saved.usable() && Writable(doc_.get());
  if (!writable) return false;
  std::u16string error;
  std::optional<std::string> bytes = xml::writeBytes(*doc_, {.prettyPrint = true}, &error);
  if (!bytes) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"writer failed: " + error);
    return false;
  }
  out = std::move(*bytes);
  if (saved.declares()) DeclarationFirst(out);
  return true;
}

}  // namespace qebo::qbfiling
