// The catalogue's XML document.
#include "CLCCatalogDom.h"

#include <windows.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <map>

#include <winapi/qeboroot.h>
#include <xmlkit/escape.h>
#include <xmlkit/parse.h>
#include <xmlkit/text.h>

using namespace xercesc;

namespace qebo::qbcatalog {

namespace {

// ANSI text to UTF-16; names and expressions are mostly ASCII, which needs no converter.
std::u16string Wide(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return qebo::acpToWide(s);
  return std::u16string(s.begin(), s.end());
}
using xml::text;

// Parser messages go to the developer's console only.
void DebugOut(const std::u16string& message) {
  std::fprintf(stderr, "%s\n", qebo::wideToUtf8(message).c_str());
}

// Only well-formedness errors end a parse.
class FatalOnly : public HandlerBase {
 public:
  void fatalError(const SAXParseException& e) override { throw e; }
};

void Write(std::u16string& out, const DOMNode* node) {
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
      out += u'<';
      out += text(node->getNodeName());
      DOMNamedNodeMap* attrs = node->getAttributes();
      for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i) {
        DOMNode* a = attrs->item(i);
        out += u' ';
        out += text(a->getNodeName());
        out += u"=\"";
        xml::appendEscaped(out, xml::view(a->getNodeValue()), xml::kEscapeAttribute);
        out += u'"';
      }
      if (node->hasChildNodes()) {
        out += u'>';
        for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) Write(out, c);
        out += u"</";
        out += text(node->getNodeName());
        out += u'>';
      } else {
        out += u"/>";
      }
      break;
    }
    case DOMNode::TEXT_NODE:
      xml::appendEscaped(out, xml::view(node->getNodeValue()), xml::kEscapeText);
      break;
    case DOMNode::CDATA_SECTION_NODE:
      out += u"<![CDATA[" + text(node->getNodeValue()) + u"]]>";
      break;
    case DOMNode::ENTITY_REFERENCE_NODE:
      out += u"&" + text(node->getNodeName()) + u";";
      break;
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
      out += u"<?" + text(node->getNodeName());
      std::u16string data = text(node->getNodeValue());
      if (!data.empty()) out += u" " + data;
      out += u"?>";
      break;
    }
    case DOMNode::COMMENT_NODE:
      out += u"<!--" + text(node->getNodeValue()) + u"-->";
      break;
    case DOMNode::DOCUMENT_NODE:
      for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        Write(out, c);
        out += u'\n';
      }
      break;
    case DOMNode::DOCUMENT_TYPE_NODE: {
      auto* dt = static_cast<const DOMDocumentType*>(node);
      out += u"<!DOCTYPE " + text(dt->getName());
      std::u16string pub = text(dt->getPublicId()), sys = text(dt->getSystemId()),
                     sub = text(dt->getInternalSubset());
      if (!pub.empty()) {
        out += u" PUBLIC \"" + pub + u"\" \"" + sys + u"\"";
      } else if (!sys.empty()) {
        out += u" SYSTEM \"" + sys + u"\"";
      }
      if (!sub.empty()) out += u" [" + sub + u"]";
      out += u'>';
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::u16string SerializeNode(const DOMNode* node) {
  std::u16string out;
  if (node) Write(out, node);
  return out;
}

struct CLCCatalogDom::Parser {
  Parser() {
    // No validation: it would fetch an external DTD whatever the load setting says, and no
    // validity error was ever reported to anyone.
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setErrorHandler(&handler);
  }
  FatalOnly handler;
  // Management files never need anything from outside: external DTD subsets and external
  // entities are refused, which fails the parse; internal entities are bounded, and since no
  // management file carries a DOCTYPE, one ends the parse before its subsets are read.
  xml::DomParser parser{{.refuseDoctype = true}};
};

CLCCatalogDom::CLCCatalogDom() = default;

CLCCatalogDom::~CLCCatalogDom() {
  current_ = nullptr;
  root_ = nullptr;
  if (doc_) doc_->release();
  doc_ = nullptr;
  parser_.reset();
}

bool CLCCatalogDom::InitDOM() {
  if (parser_) return true;
  if (!platform_.ok()) {
    DebugOut(platform_.error());
    return false;
  }
  try {
    thread_local std::weak_ptr<Parser> shared;
    parser_ = shared.lock();
    if (!parser_) {
      parser_ = std::make_shared<Parser>();
      shared = parser_;
    }
  } catch (const XMLException& e) {
    DebugOut(text(e.getMessage()));
    return false;
  } catch (...) {
    DebugOut(u"Catch All Exception");
    return false;
  }
  return true;
}

void CLCCatalogDom::ReplaceDocument(DOMDocument* doc) {
  if (doc_) doc_->release();
  doc_ = doc;
  current_ = nullptr;
  root_ = nullptr;
  cache_.clear();
}

bool CLCCatalogDom::ParseSource(const InputSource& source) {
  if (!InitDOM()) return false;
  try {
    parser_->parser.resetDocumentPool();
    parser_->parser.parse(source);
    DOMDocument* doc = parser_->parser.adoptDocument();
    if (!doc) return false;
    ReplaceDocument(doc);
    parser_->parser.reset();
    return true;
  } catch (const XMLException& e) {
    DebugOut(text(e.getMessage()));
  } catch (const SAXParseException& e) {
    DebugOut(text(e.getMessage()));
  } catch (const DOMException& e) {
    DebugOut(text(e.getMessage()));
  } catch (...) {
    DebugOut(u"Catch All Exception");
  }
  parser_->parser.reset();
  return false;
}

bool CLCCatalogDom::Load(const std::string& path) {
  if (!InitDOM()) return false;
  std::u16string native = qebo::utf8ToWide(qebo::nativePath(qebo::acpToWide(path)));
  bool parsed = false;
  try {
    LocalFileInputSource source(native.c_str());
    parsed = ParseSource(source);
  } catch (...) {
    DebugOut(u"Catch All Exception");
  }
  if (!parsed) return false;

  DOMElement* root = doc_->getDocumentElement();
  std::u16string uri = root ? text(root->getAttribute(u"xmlns")) : std::u16string();
  if (uri.empty()) return true;

  // Move the default namespace to a prefix so that expressions can name the root.
  size_t slash = uri.rfind(u'/');
  std::u16string prefix = slash == std::u16string::npos ? uri : uri.substr(slash + 1);
  try {
    root->removeAttribute(u"xmlns");
    root->setAttributeNS(XMLUni::fgXMLNSURIName, (u"xmlns:" + prefix).c_str(), uri.c_str());
    root->setPrefix(prefix.c_str());
  } catch (...) {
    DebugOut(u"Catch All Exception");
    return false;
  }
  std::u16string text;
  if (!GetXml("/", text)) return false;
  return LoadXml(text);
}

bool CLCCatalogDom::LoadXml(const std::u16string& text) {
  if (!InitDOM()) return false;
  std::string bytes = "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?>\n" + qebo::wideToAcp(text);
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "SHIFT_JIS");
  return ParseSource(source);
}

bool CLCCatalogDom::GetXml(const std::string& xpath, std::u16string& out) {
  std::vector<DOMNode*> nodes;
  if (Evaluate(xpath, nullptr, &nodes) && !nodes.empty()) {
    // Written through Shift_JIS: characters it cannot hold are replaced.
    out += qebo::acpToWide(qebo::wideToAcp(SerializeNode(nodes[0])));
  }
  out += u'\n';
  return true;
}

bool CLCCatalogDom::Evaluate(const std::string& xpath, const qebo::xpath::Variables* vars,
                             std::vector<DOMNode*>* out) {
  if (!doc_ || !parser_) return false;
  std::u16string text = Wide(xpath);
  auto it = cache_.find(text);
  if (it == cache_.end()) {
    qebo::xpath::Error err;
    auto ns = qebo::xpath::NamespaceResolver::fromElement(doc_->getDocumentElement());
    auto expr = qebo::xpath::Expression::compile(text, ns, &err);
    if (!expr) return false;
    it = cache_.emplace(text, std::move(*expr)).first;
  }
  qebo::xpath::Error err;
  return it->second.selectNodes(doc_, vars, out, &err);
}

bool CLCCatalogDom::SelectNode(const std::string& xpath, const qebo::xpath::Variables* vars) {
  return SelectNodeByIndex(xpath, 0, vars);
}

bool CLCCatalogDom::SelectNodeByIndex(const std::string& xpath, long index,
                                      const qebo::xpath::Variables* vars) {
  std::vector<DOMNode*> nodes;
  if (index < 0 || !Evaluate(xpath, vars, &nodes) || nodes.size() <= static_cast<size_t>(index)) return false;
  current_ = nodes[static_cast<size_t>(index)];
  return true;
}

long CLCCatalogDom::GetNodeCount(const std::string& xpath, const qebo::xpath::Variables* vars) {
  std::vector<DOMNode*> nodes;
  if (!Evaluate(xpath, vars, &nodes)) return -1;
  return static_cast<long>(nodes.size());
}

std::u16string CLCCatalogDom::GetAttribute(const std::string& name) const {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE) return {};
  return text(static_cast<DOMElement*>(current_)->getAttribute(Wide(name).c_str()));
}

std::u16string CLCCatalogDom::AttributeOf(std::u16string_view name) const {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE) return {};
  return text(static_cast<DOMElement*>(current_)->getAttribute(std::u16string(name).c_str()));
}

bool CLCCatalogDom::HasAttribute(const std::string& name) const {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE) return false;
  return static_cast<DOMElement*>(current_)->hasAttribute(Wide(name).c_str());
}

namespace {
DOMNode* ElementFrom(DOMNode* n, bool forward) {
  while (n && n->getNodeType() != DOMNode::ELEMENT_NODE)
    n = forward ? n->getNextSibling() : n->getPreviousSibling();
  return n;
}
}  // namespace

bool CLCCatalogDom::MoveFirstChild() {
  DOMNode* n = current_ ? ElementFrom(current_->getFirstChild(), true) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCCatalogDom::MoveLastChild() {
  DOMNode* n = current_ ? ElementFrom(current_->getLastChild(), false) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCCatalogDom::MoveNextSibling() {
  DOMNode* n = current_ ? ElementFrom(current_->getNextSibling(), true) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCCatalogDom::MovePreviousSibling() {
  DOMNode* n = current_ ? ElementFrom(current_->getPreviousSibling(), false) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCCatalogDom::MoveParent() {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE || !current_->getParentNode())
    return false;
  current_ = current_->getParentNode();
  return true;
}

bool CLCCatalogDom::MoveRoot() {
  if (!root_) {
    if (!SelectNode("/*[1]")) return false;
    root_ = current_;
  }
  current_ = root_;
  return true;
}

}  // namespace qebo::qbcatalog
