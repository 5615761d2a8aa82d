// Outside XML through the screens' helpers: the well-formedness check on the bytes, and a load of
// the bytes read as UTF-16 followed by the DOM utilities.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

#include "screenkit/CLCXercesUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CLCXercesSAXUtility check;
  check.ParseBytes(bytes);
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  if (xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(text)) {
    std::vector<xercesc::DOMNode*> nodes;
    CLCXercesUtility::SelectNodes(nodes, doc, u"//");
    CLCXercesUtility::SelectNodes(nodes, doc, u"/DATA/PROC/report");
    CLCXercesUtility::GetNodeText(doc);
    CLCXercesUtility::GetNodeTextBR(doc->getDocumentElement(), true);
    if (doc->getDocumentElement())
      CLCXercesUtility::GetNodeListText(doc->getDocumentElement()->getChildNodes());
    CLCXercesUtility::SerializeNode(doc);
    doc->release();
  }
  return 0;
}
