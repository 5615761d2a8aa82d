#include "XDomWorker.h"

#include <windows.h>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <cstdio>
#include <fstream>
#include <optional>
#include <iterator>

#include <winapi/qeboroot.h>
#include <xmlkit/text.h>
#include <xmlkit/write.h>

namespace qebo::qbstatements::pfj {

namespace {

using namespace xercesc;

constexpr std::u16string_view kXlink = u"http://www.w3.org/1999/xlink";
constexpr std::u16string_view kXbrl21Instance = u"http://www.xbrl.org/2003/instance";
constexpr std::u16string_view kXbrl20Instance = u"http://www.xbrl.org/2001/instance";

bool IsSchemaNs(std::u16string_view ns) {
  return ns == u"http://www.w3.org/2001/XMLSchema" || ns == u"http://www.w3.org/1999/XMLSchema";
}
bool IsInstanceNs(std::u16string_view ns) {
  return ns == u"http://www.w3.org/2001/XMLSchema-instance" ||
         ns == u"http://www.w3.org/1999/XMLSchema-instance";
}
bool IsLocationHint(std::u16string_view localName) {
  return localName == u"schemaLocation" || localName == u"noNamespaceSchemaLocation";
}

std::string ReadAll(const std::u16string& path) {
  std::ifstream in(nativePath(path), std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The local name of a node, or its name when it was made without namespaces.
std::u16string_view LocalName(const DOMNode* n) {
  const XMLCh* l = n->getLocalName();
  return xml::view(l ? l : n->getNodeName());
}

// Keeps the first error's message; the parse goes on as far as it can.
class FirstError : public HandlerBase {
 public:
  explicit FirstError(xml::ParseError& error) : error_(error) {}
  void error(const SAXParseException& e) override { Keep(e); }
  void fatalError(const SAXParseException& e) override { Keep(e); }

 private:
  void Keep(const SAXParseException& e) {
    if (error_.message.empty()) error_.message = xml::text(e.getMessage());
  }
  xml::ParseError& error_;
};

}  // namespace

XDomWorker::XDomWorker() : XDomWorker(DefaultRulesFile()) {}

XDomWorker::XDomWorker(const std::u16string& rulesFile) {
  AddDefaultReferenceRule();
  LoadReferenceRules(rulesFile);
}

std::u16string XDomWorker::DefaultRulesFile() { return qebo::programFolder() + u"qbstatements.INI"; }

void XDomWorker::AddDefaultReferenceRule() {
  rules_.push_back({u"*", u"*", std::u16string(kXlink), u"href"});
}

void XDomWorker::LoadReferenceRules(const std::u16string& file) {
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  // A value may be as long as the file itself.
  const DWORD size = static_cast<DWORD>(ReadAll(file).size()) + 2;
  std::u16string names(size, u'\0');
  const DWORD got = GetPrivateProfileSectionNamesW(names.data(), size, file.c_str());
  auto read = [&](const std::u16string& section, const char16_t* key) {
    std::u16string value(size, u'\0');
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key, u"", value.data(), size, file.c_str());
    value.resize(n);
    return value;
  };
  for (size_t at = 0; at < got && names[at];) {
    const std::u16string section(names.c_str() + at);
    at += section.size() + 1;
    rules_.push_back({read(section, u"ELEMENT_NAMESPACE"), read(section, u"ELEMENT_LOCALNAME"),
                      read(section, u"ATTRIBUTE_NAMESPACE"), read(section, u"ATTRIBUTE_LOCALNAME")});
  }
}

DOMDocument* XDomWorker::LoadXmlFile(const std::u16string& path, const std::u16string& bufferName) {
  document_.reset();
  lastError_.clear();
  const std::string bytes = ReadAll(path);
  if (bytes.empty()) return nullptr;
  size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < bytes.size() && (bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == ' ')) ++at;
  if (bytes.compare(at, 6, "<?xml ") != 0) return nullptr;
  // The parser takes the byte-order mark but no blank before the declaration.
  const std::string source =
      (at >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(0, 3) : "") + bytes.substr(at);
  try {
    xml::DomParser parser({.refuseDoctype = true});
    parser.setDoNamespaces(true);
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    MemBufInputSource input(reinterpret_cast<const XMLByte*>(source.data()), source.size(),
                            bufferName.c_str(), false);
    xml::ParseError error;
    FirstError recorder(error);
    parser.setErrorHandler(&recorder);
    try {
      parser.parse(input);
      lastError_ = error.message;
    } catch (const SAXParseException& e) {
      lastError_ = xml::text(e.getMessage());
    } catch (const XMLException& e) {
      lastError_ = xml::text(e.getMessage());
    } catch (const DOMException& e) {
      lastError_ = xml::text(e.getMessage());
    }
    document_.reset(parser.adoptDocument());
  } catch (...) {
    document_.reset();
  }
  if (document_ && !document_->getDocumentElement()) document_.reset();
  return document_.get();
}

int XDomWorker::GetXbrlVersion() const {
  const DOMElement* root = document_ ? document_->getDocumentElement() : nullptr;
  if (!root) return 0;
  auto anyValue = [&](std::u16string_view uri) {
    const DOMNamedNodeMap* attrs = root->getAttributes();
    for (XMLSize_t i = 0; i < attrs->getLength(); ++i)
      if (xml::view(attrs->item(i)->getNodeValue()) == uri) return true;
    return false;
  };
  const std::u16string_view name = LocalName(root);
  if ((name == u"XBRL" || name == u"xbrl") && anyValue(kXbrl21Instance)) return 1;
  if (name == u"group" && anyValue(kXbrl20Instance)) return 0;
  return 2;
}

std::string XDomWorker::GetXmlShiftJis() {
  if (!document_) return {};
  lastError_.clear();
  // What the code page lacks becomes a character reference of its whole code point.
  auto bytes =
      xml::writeBytes(*document_->getDocumentElement(), {.encoding = u"Shift_JIS", .declaration = false});
  if (!bytes) {
    lastError_ = u"DOM system exception occurs.";
    return {};
  }
  return *bytes;
}

std::string XDomWorker::GetXml() {
  if (!document_) return {};
  lastError_.clear();
  auto bytes = xml::writeBytes(*document_);
  if (!bytes) {
    lastError_ = u"DOM system exception occurs.";
    return {};
  }
  return *bytes;
}

void XDomWorker::SetReplaceName(std::u16string_view uri, std::u16string_view name) {
  table_[wideToAcp(uri)] = wideToAcp(name);
}

bool XDomWorker::IsReferenceAttribute(std::u16string_view elementNs, std::u16string_view elementName,
                                      std::u16string_view attributeNs,
                                      std::u16string_view attributeName) const {
  const std::string eNs = wideToAcp(elementNs), eName = wideToAcp(elementName);
  const std::string aNs = wideToAcp(attributeNs), aName = wideToAcp(attributeName);
  for (const XDomReferenceRule& r : rules_) {
    auto match = [](const std::u16string& field, const std::string& value) {
      return field == u"*" || wideToAcp(field) == value;
    };
    if (match(r.elementNamespace, eNs) && match(r.elementLocalName, eName) &&
        match(r.attributeNamespace, aNs) && match(r.attributeLocalName, aName))
      return true;
  }
  return false;
}

bool XDomWorker::Rewrite(std::u16string_view value, std::u16string& out) const {
  const std::string v = wideToAcp(value);
  const size_t hash = v.find('#');
  const std::string base = v.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? std::string() : v.substr(hash);
  const auto it = table_.find(base);
  if (it == table_.end() || it->second.empty()) return false;
  out = acpToWide(fragment.empty() ? "#" + it->second : fragment);
  return true;
}

void XDomWorker::ReplaceIn(DOMElement* e) {
  const std::u16string_view eNs = xml::view(e->getNamespaceURI());
  const std::u16string_view eName = LocalName(e);
  std::vector<DOMAttr*> remove;
  DOMNamedNodeMap* attrs = e->getAttributes();
  for (XMLSize_t i = 0; i < attrs->getLength(); ++i) {
    auto* a = static_cast<DOMAttr*>(attrs->item(i));
    const std::u16string_view aName = LocalName(a);
    const std::u16string_view aNs = xml::view(a->getNamespaceURI());
    if (IsLocationHint(aName)) {
      if ((eName == u"import" || eName == u"include" || eName == u"redefine") && IsSchemaNs(eNs)) {
        const std::string value = wideToAcp(xml::view(a->getValue()));
        bool found = false;
        for (const auto& [key, name] : table_) {
          // Entries without a name never rewrite anything and are passed over.
          if (!name.empty() && value.find(key) != std::string::npos) {
            found = true;
            break;
          }
        }
        if (found) {
          std::u16string out;
          if (Rewrite(xml::view(a->getValue()), out)) a->setValue(out.c_str());
          return;
        }
      } else if (IsInstanceNs(aNs.empty() ? eNs : aNs)) {
        remove.push_back(a);
      }
    }
    if (IsReferenceAttribute(eNs, eName, aNs, aName)) {
      std::u16string out;
      if (Rewrite(xml::view(a->getValue()), out)) a->setValue(out.c_str());
    }
  }
  for (DOMAttr* a : remove) e->removeAttributeNode(a)->release();
  for (DOMElement* c = e->getFirstElementChild(); c; c = c->getNextElementSibling()) ReplaceIn(c);
}

void XDomWorker::ReplaceReferences() {
  if (kind_ == XDOM_NONE || !document_ || !document_->getDocumentElement()) return;
  ReplaceIn(document_->getDocumentElement());
}

bool XDomWorker::DeleteSchemaLocation() {
  if (!document_ || !document_->getDocumentElement()) return false;
  size_t removed = 0;
  auto strip = [&](DOMElement* e) {
    const std::u16string_view eNs = xml::view(e->getNamespaceURI());
    DOMNamedNodeMap* attrs = e->getAttributes();
    for (XMLSize_t i = attrs->getLength(); i-- > 0;) {
      auto* a = static_cast<DOMAttr*>(attrs->item(i));
      const std::u16string_view aNs = xml::view(a->getNamespaceURI());
      if (IsLocationHint(LocalName(a)) && IsInstanceNs(aNs.empty() ? eNs : aNs)) {
        e->removeAttributeNode(a)->release();
        ++removed;
      }
    }
  };
  DOMElement* root = document_->getDocumentElement();
  for (const char16_t* tag : {u"XBRL", u"XBRL2_1"}) {
    DOMNodeList* found = root->getElementsByTagName(tag);
    std::vector<DOMElement*> elements;
    for (XMLSize_t i = 0; i < found->getLength(); ++i)
      elements.push_back(static_cast<DOMElement*>(found->item(i)));
    for (DOMElement* x : elements) {
      strip(x);
      DOMNodeList* below = x->getElementsByTagName(u"*");
      std::vector<DOMElement*> all;
      for (XMLSize_t i = 0; i < below->getLength(); ++i)
        all.push_back(static_cast<DOMElement*>(below->item(i)));
      for (DOMElement* d : all) strip(d);
    }
  }
  return removed > 0;
}

}  // namespace qebo::qbstatements::pfj
