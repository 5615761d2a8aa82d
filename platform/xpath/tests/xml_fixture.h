#pragma once
// Test helpers: parse XML text with Xerces-C, describe nodes by a path, run expressions.
#include <xercesc/dom/DOMXPathNamespace.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

#include "xpath/xpath.h"

namespace xpathtest {

using xercesc::DOMDocument;
using xercesc::DOMNode;

inline void initXerces() {
  static bool done = [] {
    xercesc::XMLPlatformUtils::Initialize();
    return true;
  }();
  (void)done;
}

// UTF-8 -> UTF-16.
inline std::u16string u16(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80)
      cp = c, n = 1;
    else if (c < 0xE0)
      cp = c & 0x1F, n = 2;
    else if (c < 0xF0)
      cp = c & 0x0F, n = 3;
    else
      cp = c & 0x07, n = 4;
    for (int k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// UTF-16 -> UTF-8.
inline std::string u8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size()) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

struct DocDeleter {
  void operator()(DOMDocument* d) const { d->release(); }
};
using DocPtr = std::unique_ptr<DOMDocument, DocDeleter>;

// Parses well-formed XML text; null on errors.
inline DocPtr parse(const std::string& xml, bool namespaces = true) {
  initXerces();
  xercesc::XercesDOMParser parser;
  parser.setDoNamespaces(namespaces);
  parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
  parser.setCreateEntityReferenceNodes(true);
  xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test");
  parser.parse(src);
  if (parser.getErrorCount() != 0) return nullptr;
  return DocPtr(parser.adoptDocument());
}

// A path that names one node: element names and @attributes, text(), comment(), ?target for
// processing instructions, with a [k] index among like siblings when there are several.
inline std::string describe(const DOMNode* n) {
  if (!n) return "null";
  auto key = [](const DOMNode* m) -> std::string {
    switch (m->getNodeType()) {
      case DOMNode::ELEMENT_NODE:
        return u8(m->getNodeName());
      case DOMNode::TEXT_NODE:
      case DOMNode::CDATA_SECTION_NODE:
        return "text()";
      case DOMNode::COMMENT_NODE:
        return "comment()";
      case DOMNode::PROCESSING_INSTRUCTION_NODE:
        return "?" + u8(m->getNodeName());
      default:
        return "#";
    }
  };
  short t = n->getNodeType();
  if (t == DOMNode::DOCUMENT_NODE) return "/";
  if (t == 13) {  // a namespace node
    const DOMNode* owner = static_cast<const xercesc::DOMXPathNamespace*>(n)->getOwnerElement();
    return describe(owner) + "/namespace::" + u8(n->getNodeName());
  }
  if (t == DOMNode::ATTRIBUTE_NODE) {
    const DOMNode* owner = static_cast<const xercesc::DOMAttr*>(n)->getOwnerElement();
    return describe(owner) + "/@" + u8(n->getNodeName());
  }
  const DOMNode* parent = n->getParentNode();
  std::string k = key(n);
  int before = 0, total = 0;
  if (parent) {
    for (const DOMNode* s = parent->getFirstChild(); s; s = s->getNextSibling()) {
      if (s->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE || key(s) != k) continue;
      if (s == n) before = total;
      ++total;
    }
  }
  std::string self = k + (total > 1 ? "[" + std::to_string(before + 1) + "]" : "");
  if (!parent || parent->getNodeType() == DOMNode::DOCUMENT_NODE) return "/" + self;
  return describe(parent) + "/" + self;
}

inline const char* codeName(qebo::xpath::ErrorCode c) {
  using qebo::xpath::ErrorCode;
  switch (c) {
    case ErrorCode::None:
      return "None";
    case ErrorCode::Syntax:
      return "Syntax";
    case ErrorCode::UnknownFunction:
      return "UnknownFunction";
    case ErrorCode::UndeclaredPrefix:
      return "UndeclaredPrefix";
    case ErrorCode::UnboundVariable:
      return "UnboundVariable";
    case ErrorCode::WrongType:
      return "WrongType";
    case ErrorCode::BadArgument:
      return "BadArgument";
    case ErrorCode::NoContext:
      return "NoContext";
    case ErrorCode::Internal:
      return "Internal";
  }
  return "?";
}

// Evaluates and renders the result: node-sets as "; "-joined descriptions, strings quoted,
// numbers as XPath writes them, booleans as true/false, errors as "error:<Code>".
inline std::string run(const std::string& expr, const DOMNode* context,
                       const qebo::xpath::NamespaceResolver& ns,
                       const qebo::xpath::Variables* vars = nullptr) {
  using namespace qebo::xpath;
  Value v;
  Error err;
  if (!evaluate(u16(expr), context, ns, vars, &v, &err)) {
    if (err.message.empty()) return "error:no message";
    return std::string("error:") + codeName(err.code);
  }
  switch (v.type()) {
    case Value::Type::NodeSet: {
      std::string s;
      for (DOMNode* n : v.nodeSet()) s += (s.empty() ? "" : "; ") + describe(n);
      return s;
    }
    case Value::Type::String:
      return "'" + u8(v.asString()) + "'";
    case Value::Type::Number:
    case Value::Type::Boolean:
      return u8(v.asString());
  }
  return "?";
}

}  // namespace xpathtest
