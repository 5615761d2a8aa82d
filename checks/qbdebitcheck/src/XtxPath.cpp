#include "XtxPath.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <vector>

#include <com/guard.h>
#include <xmlkit/text.h>

namespace qebo::qbdebitcheck {

namespace {

using namespace xercesc;

bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Drops the whitespace-only text nodes below `node`.
void DropBlankText(DOMNode* node) {
  for (DOMNode* child = node->getFirstChild(); child;) {
    DOMNode* next = child->getNextSibling();
    if (child->getNodeType() == DOMNode::TEXT_NODE && Trim(xml::view(child->getNodeValue())).empty())
      node->removeChild(child)->release();
    else if (child->getNodeType() == DOMNode::ELEMENT_NODE)
      DropBlankText(child);
    child = next;
  }
}

xml::DocumentPtr Parse(const InputSource& source) {
  try {
    xml::DomParser parser({.refuseDoctype = true});
    xml::ParseError error;
    xml::ErrorRecorder recorder(error);
    parser.setErrorHandler(&recorder);
    parser.setDoNamespaces(false);
    parser.setCreateEntityReferenceNodes(false);
    parser.parse(source);
    if (parser.getErrorCount() || !error.message.empty()) return nullptr;
    xml::DocumentPtr doc(parser.adoptDocument());
    if (!doc || !doc->getDocumentElement()) return nullptr;
    DropBlankText(doc.get());
    return doc;
  } catch (...) {
    return nullptr;
  }
}

// The steps of a simple location path; false when it has another form.
bool Steps(std::u16string_view path, std::vector<std::u16string_view>& steps) {
  for (;;) {
    const size_t slash = path.find(u'/');
    std::u16string_view step = path.substr(0, slash);
    if (step.empty()) return false;
    if (step != u"*") {
      for (char16_t c : step)
        if (c <= u' ' || std::u16string_view(u"/*[]()@=|!<>'\",$").find(c) != std::u16string_view::npos)
          return false;
    }
    steps.push_back(step);
    if (slash == std::u16string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

bool Walk(DOMElement* e, const std::vector<std::u16string_view>& steps, size_t at,
          bool (*visit)(void*, DOMElement*), void* context) {
  for (DOMElement* child = e->getFirstElementChild(); child; child = child->getNextElementSibling()) {
    if (steps[at] != u"*" && xml::view(child->getNodeName()) != steps[at]) continue;
    if (at + 1 == steps.size()) {
      if (!visit(context, child)) return false;
    } else if (!Walk(child, steps, at + 1, visit, context)) {
      return false;
    }
  }
  return true;
}

}  // namespace

xml::DocumentPtr XtxPath::LoadFile(std::u16string_view path) {
  xml::ParseError error;
  xml::DocumentPtr doc = xml::parseFile(path, error, {.guard = {.refuseDoctype = true}});
  if (doc && doc->getDocumentElement()) DropBlankText(doc.get());
  return doc && doc->getDocumentElement() ? std::move(doc) : nullptr;
}

xml::DocumentPtr XtxPath::LoadText(std::u16string_view text) {
  const std::string bytes = xml::utf8(text);
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"xtx", false);
  source.setEncoding(u"UTF-8");
  return Parse(source);
}

void XtxPath::Select(DOMDocument* doc, std::u16string_view absolute, bool (*visit)(void*, DOMElement*),
                     void* context) {
  std::vector<std::u16string_view> steps;
  if (absolute.empty() || absolute.front() != u'/' || !Steps(absolute.substr(1), steps))
    com::ThrowError(E_FAIL, u"式が正しくありません: " + std::u16string(absolute));
  DOMElement* root = doc ? doc->getDocumentElement() : nullptr;
  if (!root) return;
  if (steps[0] != u"*" && xml::view(root->getNodeName()) != steps[0]) return;
  if (steps.size() == 1) {
    visit(context, root);
    return;
  }
  Walk(root, steps, 1, visit, context);
}

DOMElement* XtxPath::First(DOMDocument* doc, std::u16string_view path) {
  DOMElement* found = nullptr;
  Select(
      doc, u"/DATA/" + std::u16string(path),
      [](void* c, DOMElement* e) {
        *static_cast<DOMElement**>(c) = e;
        return false;
      },
      &found);
  return found;
}

std::u16string XtxPath::Text(const DOMNode* node) {
  return node ? std::u16string(Trim(xml::view(node->getTextContent()))) : std::u16string();
}

std::u16string XtxPath::Attribute(const DOMNode* node, std::u16string_view name) {
  if (!node || node->getNodeType() != DOMNode::ELEMENT_NODE) com::ThrowError(E_POINTER);
  const std::u16string key(name);
  const DOMNode* a = node->getAttributes()->getNamedItem(key.c_str());
  return a ? xml::text(a->getNodeValue()) : std::u16string();
}

}  // namespace qebo::qbdebitcheck
