#pragma once
// The XML document object: class identifiers, ProgIDs and node types. The whole object model
// (document, nodes, node lists, attribute maps, parse error) is reached through IDispatch by
// member name, as scripts reach it.
#include <objbase.h>

namespace qebo::msxml {

// "Msxml2.DOMDocument" (also found as "msxml2.domdocument").
inline constexpr CLSID CLSID_DOMDocument2 = {
    0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
// "Msxml2.DOMDocument.3.0".
inline constexpr CLSID CLSID_DOMDocument30 = {
    0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
// "Microsoft.XMLDOM".
inline constexpr CLSID CLSID_DOMDocument = {
    0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

inline constexpr const char16_t* kProgIdDocument = u"Msxml2.DOMDocument";
inline constexpr const char16_t* kProgIdDocument30 = u"Msxml2.DOMDocument.3.0";
inline constexpr const char16_t* kProgIdXmlDom = u"Microsoft.XMLDOM";

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12
};

}  // namespace qebo::msxml
