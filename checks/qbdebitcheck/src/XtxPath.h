#pragma once
// The DOM side of the pre-check: loading the property file and the filing data, and the simple
// location paths the property files use ("A/B", "*/report": element names and "*", compared
// by their written names whatever namespace they are in). Whitespace-only text between elements
// is dropped on loading; a node's text is its text content without surrounding white space.
// A path of any other form is refused as the DOM refuses a bad selection.
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <string_view>

#include <xmlkit/parse.h>

namespace qebo::qbdebitcheck {

class XtxPath {
 public:
  // The property file at a path; null when it cannot be read or is not well-formed.
  static xml::DocumentPtr LoadFile(std::u16string_view path);
  // A document from text, whatever encoding its declaration names; null when not well-formed.
  static xml::DocumentPtr LoadText(std::u16string_view text);

  // The nodes "/DATA/" + path selects, first in document order, or null. Throws
  // com::ComError(E_FAIL) for a path that is not a simple location path.
  static xercesc::DOMElement* First(xercesc::DOMDocument* doc, std::u16string_view path);
  // Every element an absolute path ("/DATA/*/report") selects, in document order.
  static void Each(xercesc::DOMDocument* doc, std::u16string_view absolute, auto&& visit);
  // The text of the node, trimmed.
  static std::u16string Text(const xercesc::DOMNode* node);
  // The attribute's value, empty when the element has none. Throws com::ComError(E_POINTER)
  // for no node or a node that is not an element.
  static std::u16string Attribute(const xercesc::DOMNode* node, std::u16string_view name);

 private:
  static void Select(xercesc::DOMDocument* doc, std::u16string_view absolute,
                     bool (*visit)(void*, xercesc::DOMElement*), void* context);
};

void XtxPath::Each(xercesc::DOMDocument* doc, std::u16string_view absolute, auto&& visit) {
  using V = std::remove_reference_t<decltype(visit)>;
  Select(
      doc, absolute,
      [](void* c, xercesc::DOMElement* e) {
        (*static_cast<V*>(c))(e);
        return true;
      },
      &visit);
}

}  // namespace qebo::qbdebitcheck
