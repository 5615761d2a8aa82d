// The catalogue's XML document.
#include "CatalogDom.h"

#include <windows.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <map>

#include <winapi/qeboroot.h>
#include <xmlsafe/xmlsafe.h>

using namespace xercesc;

namespace qbcatalog {

namespace {

const XMLCh* X(const std::u16string& s) { return s.c_str(); }

// ANSI text to UTF-16; names and expressions are mostly ASCII, which needs no converter.
std::u16string Wide(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return qebo::acpToWide(s);
  return std::u16string(s.begin(), s.end());
}
std::u16string W(const XMLCh* s) { return s ? std::u16string(s) : std::u16string(); }

// Parser messages go to the developer's console only.
void DebugOut(const std::u16string& message) {
  std::fprintf(stderr, "%s\n", qebo::wideToUtf8(message).c_str());
}

// Only well-formedness errors end a parse.
class FatalOnly : public HandlerBase {
 public:
  void fatalError(const SAXParseException& e) override { throw e; }
};

void AppendEscaped(std::u16string& out, const XMLCh* text, bool attribute) {
  if (!text) return;
  for (const XMLCh* p = text; *p; ++p) {
    switch (*p) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        if (attribute) {
          out += u'>';
        } else {
          out += u"&gt;";
        }
        break;
      case u'"':
        if (attribute) {
          out += u"&quot;";
        } else {
          out += u'"';
        }
        break;
      default:
        out += *p;
    }
  }
}

void Write(std::u16string& out, const DOMNode* node) {
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
      out += u'<';
      out += W(node->getNodeName());
      DOMNamedNodeMap* attrs = node->getAttributes();
      for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i) {
        DOMNode* a = attrs->item(i);
        out += u' ';
        out += W(a->getNodeName());
        out += u"=\"";
        AppendEscaped(out, a->getNodeValue(), true);
        out += u'"';
      }
      if (node->hasChildNodes()) {
        out += u'>';
        for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) Write(out, c);
        out += u"</";
        out += W(node->getNodeName());
        out += u'>';
      } else {
        out += u"/>";
      }
      break;
    }
    case DOMNode::TEXT_NODE:
      AppendEscaped(out, node->getNodeValue(), false);
      break;
    case DOMNode::CDATA_SECTION_NODE:
      out += u"<![CDATA[" + W(node->getNodeValue()) + u"]]>";
      break;
    case DOMNode::ENTITY_REFERENCE_NODE:
      out += u"&" + W(node->getNodeName()) + u";";
      break;
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
      out += u"<?" + W(node->getNodeName());
      std::u16string data = W(node->getNodeValue());
      if (!data.empty()) out += u" " + data;
      out += u"?>";
      break;
    }
    case DOMNode::COMMENT_NODE:
      out += u"<!--" + W(node->getNodeValue()) + u"-->";
      break;
    case DOMNode::DOCUMENT_NODE:
      for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        Write(out, c);
        out += u'\n';
      }
      break;
    case DOMNode::DOCUMENT_TYPE_NODE: {
      auto* dt = static_cast<const DOMDocumentType*>(node);
      out += u"<!DOCTYPE " + W(dt->getName());
      std::u16string pub = W(dt->getPublicId()), sys = W(dt->getSystemId()), sub = W(dt->getInternalSubset());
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

struct CLCXTXDOM::Parser {
  Parser() {
    // No validation: it would fetch an external DTD whatever the load setting says, and no
    // validity error was ever reported to anyone.
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(true);
    parser.setCreateEntityReferenceNodes(false);
    // Management files never need anything from outside: external DTD subsets and external
    // entities are refused, which fails the parse.
    qebo::xml::guardParser(parser, resolver, security);
    parser.setErrorHandler(&handler);
  }
  qebo::xml::RefusingResolver resolver;
  FatalOnly handler;
  SecurityManager security;
  qebo::xml::DomParser parser;  // bounds internal entities as well
  // Compiled expressions of the current document (the resolver comes from its root).
  std::map<std::u16string, qebo::xpath::Expression, std::less<>> cache;
};

CLCXTXDOM::CLCXTXDOM() = default;

CLCXTXDOM::~CLCXTXDOM() {
  current_ = nullptr;
  root_ = nullptr;
  if (doc_) doc_->release();
  doc_ = nullptr;
  parser_.reset();
  if (platform_) XMLPlatformUtils::Terminate();
}

bool CLCXTXDOM::InitDOM() {
  if (parser_) return true;
  try {
    if (!platform_) {
      XMLPlatformUtils::Initialize();
      platform_ = true;
    }
    parser_ = std::make_unique<Parser>();
  } catch (const XMLException& e) {
    DebugOut(W(e.getMessage()));
    return false;
  } catch (...) {
    DebugOut(u"Catch All Exception");
    return false;
  }
  return true;
}

void CLCXTXDOM::ReplaceDocument(DOMDocument* doc) {
  if (doc_) doc_->release();
  doc_ = doc;
  current_ = nullptr;
  root_ = nullptr;
  parser_->cache.clear();
}

bool CLCXTXDOM::ParseSource(const InputSource& source) {
  if (!parser_) return false;
  try {
    parser_->parser.resetDocumentPool();
    parser_->parser.parse(source);
    DOMDocument* doc = parser_->parser.adoptDocument();
    if (!doc) return false;
    ReplaceDocument(doc);
    parser_->parser.reset();
    return true;
  } catch (const XMLException& e) {
    DebugOut(W(e.getMessage()));
  } catch (const SAXParseException& e) {
    DebugOut(W(e.getMessage()));
  } catch (const DOMException& e) {
    DebugOut(W(e.getMessage()));
  } catch (...) {
    DebugOut(u"Catch All Exception");
  }
  parser_->parser.reset();
  return false;
}

bool CLCXTXDOM::Load(const std::string& path) {
  if (!parser_) return false;
  std::u16string native = qebo::utf8ToWide(qebo::nativePath(qebo::acpToWide(path)));
  bool parsed = false;
  try {
    LocalFileInputSource source(X(native));
    parsed = ParseSource(source);
  } catch (...) {
    DebugOut(u"Catch All Exception");
  }
  if (!parsed) return false;

  DOMElement* root = doc_->getDocumentElement();
  std::u16string uri = root ? W(root->getAttribute(u"xmlns")) : std::u16string();
  if (uri.empty()) return true;

  // Move the default namespace to a prefix so that expressions can name the root.
  size_t slash = uri.rfind(u'/');
  std::u16string prefix = slash == std::u16string::npos ? uri : uri.substr(slash + 1);
  try {
    root->removeAttribute(u"xmlns");
    root->setAttributeNS(XMLUni::fgXMLNSURIName, X(u"xmlns:" + prefix), X(uri));
    root->setPrefix(X(prefix));
  } catch (...) {
    DebugOut(u"Catch All Exception");
    return false;
  }
  std::u16string text;
  if (!GetXml("/", text)) return false;
  return LoadXml(text);
}

bool CLCXTXDOM::LoadXml(const std::u16string& text) {
  if (!parser_) return false;
  std::string bytes = "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?>\n" + qebo::wideToAcp(text);
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "SHIFT_JIS");
  return ParseSource(source);
}

bool CLCXTXDOM::GetXml(const std::string& xpath, std::u16string& out) {
  std::vector<DOMNode*> nodes;
  if (Evaluate(xpath, nullptr, &nodes) && !nodes.empty()) {
    // Written through Shift_JIS: characters it cannot hold are replaced.
    out += qebo::acpToWide(qebo::wideToAcp(SerializeNode(nodes[0])));
  }
  out += u'\n';
  return true;
}

bool CLCXTXDOM::Evaluate(const std::string& xpath, const qebo::xpath::Variables* vars,
                         std::vector<DOMNode*>* out) {
  if (!doc_ || !parser_) return false;
  std::u16string text = Wide(xpath);
  auto it = parser_->cache.find(text);
  if (it == parser_->cache.end()) {
    qebo::xpath::Error err;
    auto ns = qebo::xpath::NamespaceResolver::fromElement(doc_->getDocumentElement());
    auto expr = qebo::xpath::Expression::compile(text, ns, &err);
    if (!expr) return false;
    it = parser_->cache.emplace(text, std::move(*expr)).first;
  }
  qebo::xpath::Error err;
  return it->second.selectNodes(doc_, vars, out, &err);
}

bool CLCXTXDOM::SelectNode(const std::string& xpath, const qebo::xpath::Variables* vars) {
  return SelectNodeByIndex(xpath, 0, vars);
}

bool CLCXTXDOM::SelectNodeByIndex(const std::string& xpath, long index, const qebo::xpath::Variables* vars) {
  std::vector<DOMNode*> nodes;
  if (index < 0 || !Evaluate(xpath, vars, &nodes) || nodes.size() <= static_cast<size_t>(index)) return false;
  current_ = nodes[static_cast<size_t>(index)];
  return true;
}

long CLCXTXDOM::GetNodeCount(const std::string& xpath, const qebo::xpath::Variables* vars) {
  std::vector<DOMNode*> nodes;
  if (!Evaluate(xpath, vars, &nodes)) return -1;
  return static_cast<long>(nodes.size());
}

std::u16string CLCXTXDOM::GetAttribute(const std::string& name) const {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE) return {};
  return W(static_cast<DOMElement*>(current_)->getAttribute(X(Wide(name))));
}

bool CLCXTXDOM::HasAttribute(const std::string& name) const {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE) return false;
  return static_cast<DOMElement*>(current_)->hasAttribute(X(Wide(name)));
}

namespace {
DOMNode* ElementFrom(DOMNode* n, bool forward) {
  while (n && n->getNodeType() != DOMNode::ELEMENT_NODE)
    n = forward ? n->getNextSibling() : n->getPreviousSibling();
  return n;
}
}  // namespace

bool CLCXTXDOM::MoveFirstChild() {
  DOMNode* n = current_ ? ElementFrom(current_->getFirstChild(), true) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCXTXDOM::MoveLastChild() {
  DOMNode* n = current_ ? ElementFrom(current_->getLastChild(), false) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCXTXDOM::MoveNextSibling() {
  DOMNode* n = current_ ? ElementFrom(current_->getNextSibling(), true) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCXTXDOM::MovePreviousSibling() {
  DOMNode* n = current_ ? ElementFrom(current_->getPreviousSibling(), false) : nullptr;
  if (!n) return false;
  current_ = n;
  return true;
}

bool CLCXTXDOM::MoveParent() {
  if (!current_ || current_->getNodeType() != DOMNode::ELEMENT_NODE || !current_->getParentNode())
    return false;
  current_ = current_->getParentNode();
  return true;
}

bool CLCXTXDOM::MoveRoot() {
  if (!root_) {
    if (!SelectNode("/*[1]")) return false;
    root_ = current_;
  }
  current_ = root_;
  return true;
}

}  // namespace qbcatalog
