#include "CLCXercesUtility.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlkit/parse.h>
#include <xmlkit/text.h>

#include <memory>
#include <mutex>

namespace qebo::qbwire {

using namespace xercesc;

namespace {

// The process-wide records, replaced as whole values under one lock.
std::mutex g_recordLock;
std::u16string g_lastError;
CLCParseErrorInfo g_parseError;

void SetLastError(std::u16string text) {
  std::lock_guard lock(g_recordLock);
  g_lastError = std::move(text);
}
void SetParseError(CLCParseErrorInfo info) {
  std::lock_guard lock(g_recordLock);
  g_parseError = std::move(info);
}

// Every report, a warning included, ends the parse and is recorded.
class CLCParseErrorHandler : public HandlerBase {
 public:
  void warning(const SAXParseException& e) override { Record(e); }
  void error(const SAXParseException& e) override { Record(e); }
  void fatalError(const SAXParseException& e) override { Record(e); }

 private:
  [[noreturn]] static void Record(const SAXParseException& e) {
    SetParseError({xml::text(e.getSystemId()), xml::text(e.getMessage()),
                   static_cast<long>(e.getLineNumber()), static_cast<long>(e.getColumnNumber())});
    throw SAXParseException(e);
  }
};

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = x - u'A' + u'a';
    if (y >= u'A' && y <= u'Z') y = y - u'A' + u'a';
    if (x != y) return false;
  }
  return true;
}

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\n'; }

std::u16string SerializeOther(const DOMNode* node) {
  DOMLSSerializer* writer = nullptr;
  std::u16string result;
  try {
    static const XMLCh ls[] = u"LS";
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(ls);
    writer = static_cast<DOMImplementationLS*>(impl)->createLSSerializer();
    DOMConfiguration* config = writer->getDomConfig();
    if (config->canSetParameter(XMLUni::fgDOMWRTSplitCdataSections, false))
      config->setParameter(XMLUni::fgDOMWRTSplitCdataSections, false);
    if (config->canSetParameter(XMLUni::fgDOMXMLDeclaration, false))
      config->setParameter(XMLUni::fgDOMXMLDeclaration, false);
    MemBufFormatTarget target(1023);
    std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(
        static_cast<DOMImplementationLS*>(impl)->createLSOutput(), [](DOMLSOutput* o) { o->release(); });
    output->setEncoding(u"UTF-16LE");
    output->setByteStream(&target);
    if (writer->write(node, output.get())) {
      const XMLByte* raw = target.getRawBuffer();
      result.assign(reinterpret_cast<const char16_t*>(raw), target.getLen() / 2);
    } else {
      SetLastError(u"XMLの書き込みに失敗しました");
    }
  } catch (const XMLException& e) {
    SetLastError(xml::text(e.getMessage()));
    result.clear();
  } catch (const DOMException& e) {
    SetLastError(xml::text(e.getMessage()));
    result.clear();
  } catch (...) {
    SetLastError(u"XMLの書き込みに失敗しました");
    result.clear();
  }
  if (writer) writer->release();
  return result;
}

}  // namespace

bool CLCXercesUtility::InitializeXMLPlatform() {
  SetLastError({});
  SetParseError({});
  try {
    XMLPlatformUtils::Initialize();
    return true;
  } catch (const XMLException& e) {
    SetLastError(xml::text(e.getMessage()));
  } catch (...) {
    SetLastError(u"Xerces初期化中にエラーが発生しました");
  }
  return false;
}

void CLCXercesUtility::TerminateXMLPlatform() { XMLPlatformUtils::Terminate(); }

DOMDocument* CLCXercesUtility::LoadXML(std::u16string_view text) {
  SetLastError({});
  SetParseError({});
  try {
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * 2, "UTF-16LE",
                             false);
    source.setEncoding(u"UTF-16LE");
    xml::DomParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    CLCParseErrorHandler handler;
    parser.setErrorHandler(&handler);
    parser.parse(source);
    DOMDocument* doc = parser.adoptDocument();
    if (!doc) throw std::runtime_error("no document");
    return doc;
  } catch (const SAXException& e) {
    SetLastError(xml::text(e.getMessage()));
  } catch (const XMLException& e) {
    SetParseError({u"", xml::text(e.getMessage()), static_cast<long>(e.getSrcLine()), 0});
    SetLastError(xml::text(e.getMessage()));
  } catch (const DOMException& e) {
    SetParseError({u"", xml::text(e.getMessage()), 0, 0});
    SetLastError(xml::text(e.getMessage()));
  } catch (...) {
    SetParseError({u"", u"XMLパース中にエラーが発生しました", 0, 0});
    SetLastError(u"XMLパース中にエラーが発生しました");
  }
  return nullptr;
}

std::u16string CLCXercesUtility::GetLastErrorText() {
  std::lock_guard lock(g_recordLock);
  return g_lastError;
}

CLCParseErrorInfo CLCXercesUtility::GetParseError() {
  std::lock_guard lock(g_recordLock);
  return g_parseError;
}

std::u16string CLCXercesUtility::SerializeNode(const DOMNode* node) {
  SetLastError({});
  if (!node) {
    SetLastError(u"引数不正 pNode==NULL");
    return {};
  }
  if (node->getNodeType() != DOMNode::DOCUMENT_NODE) return SerializeOther(node);
  const auto* doc = static_cast<const DOMDocument*>(node);
  std::u16string out = u"<?xml version=\"";
  out += xml::view(doc->getXmlVersion());
  if (!xml::view(doc->getXmlEncoding()).empty()) {
    out += u"\" encoding=\"";
    out += xml::view(doc->getXmlEncoding());
  }
  out += u"\" standalone=\"";
  out += doc->getXmlStandalone() ? u"yes" : u"no";
  out += u"\"?>\n";
  for (const DOMNode* child = doc->getFirstChild(); child; child = child->getNextSibling()) {
    switch (child->getNodeType()) {
      case DOMNode::PROCESSING_INSTRUCTION_NODE:
        out += u"<?" + xml::text(child->getNodeName()) + u" " + xml::text(child->getNodeValue()) + u"?>\n";
        break;
      case DOMNode::COMMENT_NODE:
        out += u"<!--" + xml::text(child->getNodeValue()) + u"-->\n";
        break;
      case DOMNode::DOCUMENT_TYPE_NODE: {
        const auto* type = static_cast<const DOMDocumentType*>(child);
        const std::u16string publicId = xml::text(type->getPublicId()),
                             systemId = xml::text(type->getSystemId()),
                             subset = xml::text(type->getInternalSubset());
        out += u"<!DOCTYPE " + xml::text(type->getName());
        if (!publicId.empty())
          out += u" PUBLIC \"" + publicId + u"\" \"" + systemId + u"\"";
        else if (!systemId.empty())
          out += u" SYSTEM \"" + systemId + u"\"";
        if (!subset.empty()) out += u" [" + subset + u"]";
        out += u">\n";
        break;
      }
      case DOMNode::ELEMENT_NODE:
        out += SerializeOther(child);
        break;
      default:
        break;
    }
  }
  return out;
}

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
      return xml::text(node->getNodeValue());
    default:
      break;
  }
  if (!node->hasChildNodes()) return xml::text(node->getNodeValue());
  std::u16string out;
  for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
    out += GetNodeText(child);
  return out;
}

std::u16string CLCXercesUtility::GetNodeTextBR(const DOMNode* node, bool markup) {
  std::u16string out;
  if (!node) return out;
  for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
    const std::u16string_view name = xml::view(child->getNodeName());
    if (name == u"#text" || name == u"#cdata-section")
      out += GetNodeText(child);
    else if (EqualsNoCase(name, u"br"))
      out += markup ? u"<BR/>" : u"\n";
    if (child->hasChildNodes()) out += GetNodeTextBR(child, markup);
  }
  return out;
}

std::u16string CLCXercesUtility::GetNodeListText(const DOMNodeList* list) {
  std::u16string out;
  if (!list) return out;
  for (XMLSize_t i = 0; i < list->getLength(); ++i) {
    const DOMNode* item = list->item(i);
    switch (item->getNodeType()) {
      case DOMNode::ELEMENT_NODE:
        if (EqualsNoCase(xml::view(item->getNodeName()), u"br")) out += u"\n";
        if (item->hasChildNodes()) out += GetNodeListText(item->getChildNodes());
        break;
      case DOMNode::TEXT_NODE:
      case DOMNode::CDATA_SECTION_NODE: {
        const std::u16string_view value = xml::view(item->getNodeValue());
        if (!value.empty()) out += Trim(value);
        break;
      }
      default:
        break;
    }
  }
  return out;
}

std::u16string CLCXercesUtility::Trim(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

void CLCXercesUtility::SetNodeText(DOMNode* node, std::u16string_view text) {
  if (!node) return;
  const std::u16string value(text);
  switch (node->getNodeType()) {
    case DOMNode::ENTITY_REFERENCE_NODE:
    case DOMNode::ENTITY_NODE:
    case DOMNode::DOCUMENT_TYPE_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
    case DOMNode::NOTATION_NODE:
      return;
    case DOMNode::ELEMENT_NODE: {
      while (DOMNode* last = node->getLastChild()) node->removeChild(last);  // owned by the document
      if (DOMNode* t = node->getOwnerDocument()->createTextNode(value.c_str())) node->appendChild(t);
      return;
    }
    default:
      node->setNodeValue(value.c_str());
  }
}

void CLCXercesUtility::SelectNodes(std::vector<DOMNode*>& out, DOMNode* context, std::u16string_view path) {
  if (!context || path.empty()) return;
  const std::u16string trimmed = Trim(path);
  if (!trimmed.empty() && trimmed[0] == u'/') {
    DOMNode* start = context->getNodeType() == DOMNode::DOCUMENT_NODE ? context : context->getOwnerDocument();
    const std::u16string rest = Trim(std::u16string_view(trimmed).substr(1));
    if (rest.empty())
      out.push_back(start);
    else
      SelectStep(out, start, rest);
  } else {
    SelectStep(out, context, trimmed);
  }
}

void CLCXercesUtility::SelectStep(std::vector<DOMNode*>& out, DOMNode* node, std::u16string_view path) {
  if (!node || path.empty()) return;
  const size_t slash = path.find(u'/');
  std::u16string step, rest;
  bool any = false;
  if (slash == std::u16string_view::npos) {
    step = std::u16string(path);
  } else if (slash == 0) {
    any = true;
    rest = Trim(path.substr(1));
    if (!rest.empty() && rest[0] == u'/') return;
  } else {
    step = Trim(path.substr(0, slash));
    rest = Trim(path.substr(slash + 1));
    if (rest.empty()) return;
  }
  for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
    if (!any && xml::view(child->getNodeName()) != step) continue;
    if (rest.empty())
      out.push_back(child);
    else
      SelectStep(out, child, rest);
  }
}

DOMNode* CLCXercesUtility::SelectSingleNode(DOMNode* context, std::u16string_view path) {
  if (!context || path.empty()) return nullptr;
  std::vector<DOMNode*> nodes;
  SelectNodes(nodes, context, path);
  return nodes.empty() ? nullptr : nodes.front();
}

DOMNode* CLCXercesUtility::FindChildNode(DOMNode* parent, std::u16string_view name) {
  if (!parent) return nullptr;
  for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling())
    if (EqualsNoCase(xml::view(child->getNodeName()), name)) return child;
  return nullptr;
}

}  // namespace qebo::qbwire
