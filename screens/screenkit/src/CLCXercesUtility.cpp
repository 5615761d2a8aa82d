// XML helpers of the screens over the XML kit.
#include "screenkit/CLCXercesUtility.h"

#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLException.hpp>

#include <fstream>
#include <iterator>
#include <memory>

#include <winapi/qeboroot.h>
#include <xmlkit/parse.h>
#include <xmlkit/text.h>
#include <xmlkit/write.h>

using qebo::xml::text;
using qebo::xml::view;
using namespace xercesc;

namespace {

// Ends the check at any error.
class StopOnError : public DefaultHandler {
 public:
  void error(const SAXParseException& e) override { throw e; }
  void fatalError(const SAXParseException& e) override { throw e; }
};

// The guarded reader that also ends at a document type declaration.
class NoDoctypeReader : public qebo::xml::Sax2Reader {
 public:
  void doctypeDecl(const DTDElementDecl&, const XMLCh* publicId, const XMLCh* systemId, bool, bool) override {
    throw SAXParseException(u"DTD DeclError", publicId, systemId, 140, 0);
  }
};

// Keeps where a load failed; every diagnostic, a warning too, ends the load.
class StopOnAnyDiagnostic : public HandlerBase {
 public:
  explicit StopOnAnyDiagnostic(CLCParseErrorInfo& info) : info_(info) {}
  void warning(const SAXParseException& e) override { keep(e); }
  void error(const SAXParseException& e) override { keep(e); }
  void fatalError(const SAXParseException& e) override { keep(e); }

 private:
  [[noreturn]] void keep(const SAXParseException& e) {
    info_.systemId = text(e.getSystemId());
    info_.message = text(e.getMessage());
    info_.line = static_cast<long>(e.getLineNumber());
    info_.column = static_cast<long>(e.getColumnNumber());
    throw e;
  }
  CLCParseErrorInfo& info_;
};

qebo::xml::Platform& platform() {
  static qebo::xml::Platform p;
  return p;
}
std::u16string& lastError() {
  static std::u16string e;
  return e;
}
CLCParseErrorInfo& lastParseError() {
  static CLCParseErrorInfo info;
  return info;
}

bool readFile(const std::u16string& path, std::string& bytes) {
  std::ifstream in(qebo::nativePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Parses `source` into a document the caller owns; null with the errors kept.
DOMDocument* load(InputSource& source) {
  lastError().clear();
  lastParseError() = {};
  if (!platform().ok()) {
    lastError() = platform().error();
    return nullptr;
  }
  try {
    qebo::xml::DomParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    StopOnAnyDiagnostic handler(lastParseError());
    parser.setErrorHandler(&handler);
    parser.parse(source);
    return parser.adoptDocument();
  } catch (const SAXParseException& e) {
    lastError() = text(e.getMessage());
  } catch (const XMLException& e) {
    lastError() = text(e.getMessage());
  } catch (const DOMException& e) {
    lastError() = text(e.getMessage());
  } catch (...) {
    lastError() = u"XMLパース中にエラーが発生しました";
  }
  return nullptr;
}

bool isBreak(const DOMNode* n) {
  std::u16string_view name = view(n->getNodeName());
  return name.size() == 2 && (name[0] == u'b' || name[0] == u'B') && (name[1] == u'r' || name[1] == u'R');
}

void applyPath(std::vector<DOMNode*>& out, DOMNode* node, std::u16string_view path) {
  size_t slash = path.find(u'/');
  std::u16string_view head = path.substr(0, slash);
  std::u16string rest;
  if (slash != std::u16string_view::npos) {
    rest = CLCXercesUtility::TrimWhitespace(path.substr(slash + 1));
    if (rest.empty()) return;  // a path ending in "/"
  }
  bool every = head.empty();  // the empty step of "//"
  if (every && !rest.empty() && rest.front() == u'/') return;
  for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
    if (!every && view(c->getNodeName()) != head) continue;
    if (rest.empty())
      out.push_back(c);
    else
      applyPath(out, c, rest);
  }
}

}  // namespace

bool CLCXercesSAXUtility::ParseFile(const std::u16string& path) {
  std::string bytes;
  if (!readFile(path, bytes) || bytes.empty()) {
    m_error = u"ファイル読み込み失敗";
    return false;
  }
  return ParseBytes(bytes);
}

bool CLCXercesSAXUtility::ParseBytes(std::string_view bytes) {
  m_error.clear();
  if (bytes.empty()) {
    m_error = u"ファイル読み込み失敗";
    return false;
  }
  if (!m_platform.ok()) {
    m_error = m_platform.error();
    return false;
  }
  try {
    NoDoctypeReader reader;
    StopOnError handler;
    qebo::xml::RefusingResolver resolver;  // nothing is fetched
    reader.setErrorHandler(&handler);
    reader.setXMLEntityResolver(&resolver);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"memory", false);
    source.setEncoding(u"UTF-8");
    reader.parse(source);
    return true;
  } catch (const SAXParseException& e) {
    m_error = text(e.getMessage());
  } catch (const XMLException& e) {
    m_error = text(e.getMessage());
  } catch (...) {
    m_error = u"SAXParseその他エラー";
  }
  if (m_error.empty()) m_error = u"SAXParseその他エラー";
  return false;
}

bool CLCXercesUtility::Initialize() {
  lastError().clear();
  lastParseError() = {};
  if (platform().ok()) return true;
  lastError() = platform().error().empty() ? u"Xerces初期化中にエラーが発生しました" : platform().error();
  return false;
}

DOMDocument* CLCXercesUtility::LoadXML(std::u16string_view xml) {
  platform();
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size() * sizeof(char16_t),
                           u"memory", false);
  source.setEncoding(u"UTF-16LE");
  return load(source);
}

DOMDocument* CLCXercesUtility::LoadFile(std::u16string_view path) {
  lastError().clear();
  lastParseError() = {};
  std::string bytes;
  if (!readFile(std::u16string(path), bytes)) {
    lastError() = u"ファイル読み込み失敗";
    return nullptr;
  }
  platform();
  std::u16string systemId(path);
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId.c_str(),
                           false);
  return load(source);
}

CLCParseErrorInfo CLCXercesUtility::GetParseError() { return lastParseError(); }
const std::u16string& CLCXercesUtility::LastError() { return lastError(); }

std::u16string CLCXercesUtility::GetNodeText(const DOMNode* node) {
  if (!node) return {};
  switch (node->getNodeType()) {
    case DOMNode::DOCUMENT_TYPE_NODE:
    case DOMNode::NOTATION_NODE:
      return {};
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
    case DOMNode::COMMENT_NODE:
      return text(node->getNodeValue());
    default:
      break;
  }
  if (!node->getFirstChild()) return text(node->getNodeValue());
  std::u16string out;
  for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) out += GetNodeText(c);
  return out;
}

void CLCXercesUtility::SetNodeText(DOMNode* node, std::u16string_view value) {
  if (!node) return;
  std::u16string v(value);
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
      while (DOMNode* c = node->getFirstChild()) node->removeChild(c)->release();
      node->appendChild(node->getOwnerDocument()->createTextNode(v.c_str()));
      return;
    }
    case DOMNode::ENTITY_REFERENCE_NODE:
    case DOMNode::ENTITY_NODE:
    case DOMNode::DOCUMENT_TYPE_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
    case DOMNode::NOTATION_NODE:
      return;
    default:
      node->setNodeValue(v.c_str());
  }
}

void CLCXercesUtility::SelectNodes(std::vector<DOMNode*>& out, DOMNode* context, std::u16string_view path) {
  std::u16string p = TrimWhitespace(path);
  if (p.empty() || !context) return;
  if (p.front() == u'/') {
    DOMNode* doc = context->getNodeType() == DOMNode::DOCUMENT_NODE ? context : context->getOwnerDocument();
    std::u16string rest = TrimWhitespace(std::u16string_view(p).substr(1));
    if (rest.empty()) {
      out.push_back(doc);
      return;
    }
    applyPath(out, doc, rest);
    return;
  }
  applyPath(out, context, p);
}

DOMNode* CLCXercesUtility::FindChildByName(const DOMNode* node, std::u16string_view name) {
  if (!node) return nullptr;
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
    std::u16string_view n = view(c->getNodeName());
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(),
                                              [&](char16_t a, char16_t b) { return lower(a) == lower(b); }))
      return c;
  }
  return nullptr;
}

std::u16string CLCXercesUtility::TrimWhitespace(std::u16string_view t) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\x3000' || c == u'\t' || c == u'\n'; };
  size_t b = 0, e = t.size();
  while (b < e && blank(t[b])) ++b;
  while (e > b && blank(t[e - 1])) --e;
  return std::u16string(t.substr(b, e - b));
}

std::u16string CLCXercesUtility::SerializeNode(const DOMNode* node) {
  if (!node) {
    lastError() = u"引数不正 pNode==NULL";
    return {};
  }
  qebo::xml::WriteOptions options;
  options.encoding = u"UTF-16LE";
  options.declaration = false;
  auto writeOne = [&](const DOMNode& n) -> std::optional<std::u16string> {
    return qebo::xml::writeText(n, options);
  };
  std::u16string out;
  if (node->getNodeType() == DOMNode::DOCUMENT_NODE) {
    auto* doc = static_cast<const DOMDocument*>(node);
    out = u"<?xml version=\"" + text(doc->getXmlVersion()) + u"\"";
    if (doc->getXmlEncoding()) out += u" encoding=\"" + text(doc->getXmlEncoding()) + u"\"";
    out += doc->getXmlStandalone() ? u" standalone=\"yes\"" : u" standalone=\"no\"";
    out += u"?>\n";
    for (const DOMNode* c = doc->getFirstChild(); c; c = c->getNextSibling()) {
      switch (c->getNodeType()) {
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
          out += u"<?" + text(c->getNodeName()) + u" " + text(c->getNodeValue()) + u"?>\n";
          break;
        case DOMNode::COMMENT_NODE:
          out += u"<!--" + text(c->getNodeValue()) + u"-->\n";
          break;
        case DOMNode::DOCUMENT_TYPE_NODE: {
          auto* t = static_cast<const DOMDocumentType*>(c);
          out += u"<!DOCTYPE " + text(t->getName());
          if (t->getPublicId() && *t->getPublicId())
            out += u" PUBLIC \"" + text(t->getPublicId()) + u"\" \"" + text(t->getSystemId()) + u"\"";
          else if (t->getSystemId() && *t->getSystemId())
            out += u" SYSTEM \"" + text(t->getSystemId()) + u"\"";
          if (t->getInternalSubset() && *t->getInternalSubset())
            out += u" [" + text(t->getInternalSubset()) + u"]";
          out += u">\n";
          break;
        }
        case DOMNode::ELEMENT_NODE: {
          auto element = writeOne(*c);
          if (!element) {
            lastError() = u"XMLの書き込みに失敗しました";
            return {};
          }
          out += *element;
          return out;
        }
        default:
          break;
      }
    }
    return out;
  }
  auto written = writeOne(*node);
  if (!written) {
    lastError() = u"XMLの書き込みに失敗しました";
    return {};
  }
  return *written;
}

std::u16string CLCXercesUtility::GetNodeTextBR(const DOMNode* node, bool markup) {
  if (!node) return {};
  std::u16string out;
  for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
    std::u16string_view name = view(c->getNodeName());
    if (name == u"#text" || name == u"#cdata-section")
      out += GetNodeText(c);
    else if (isBreak(c))
      out += markup ? u"<BR/>" : u"\n";
    if (c->getNodeType() != DOMNode::TEXT_NODE && c->getNodeType() != DOMNode::CDATA_SECTION_NODE &&
        c->hasChildNodes())
      out += GetNodeTextBR(c, markup);
  }
  return out;
}

std::u16string CLCXercesUtility::GetNodeListText(const DOMNodeList* list) {
  if (!list) return {};
  std::u16string out;
  for (XMLSize_t i = 0; i < list->getLength(); ++i) {
    const DOMNode* n = list->item(i);
    if (n->getNodeType() == DOMNode::ELEMENT_NODE && isBreak(n))
      out += u"\n";
    else if (n->hasChildNodes())
      out += GetNodeListText(n->getChildNodes());
    else if (n->getNodeType() == DOMNode::TEXT_NODE || n->getNodeType() == DOMNode::CDATA_SECTION_NODE)
      out += TrimWhitespace(view(n->getNodeValue()));
  }
  return out;
}
