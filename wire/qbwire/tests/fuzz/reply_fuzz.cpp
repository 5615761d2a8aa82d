// The reply classifier on arbitrary bytes: decoded as the send path decodes a reply, then the
// XML utility and the JSON check run on it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <winapi/winnls.h>
#include <xercesc/dom/DOM.hpp>

#include "CEncoder.h"
#include "CLCXercesUtility.h"
#include "GetXMLBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = qebo::qbwire::CLCXercesUtility::InitializeXMLPlatform();
  (void)started;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto ansi = qebo::qbwire::CUTF_8Encoder().Encode(bytes);
  const std::u16string text = qebo::acpToWide(ansi ? *ansi : std::string());
  qebo::qbwire::GetXMLBase(text, bytes);
  if (xercesc::DOMDocument* doc = qebo::qbwire::CLCXercesUtility::LoadXML(text)) {
    qebo::qbwire::DocumentGuard guard{doc};
    qebo::qbwire::CLCXercesUtility::SerializeNode(doc);
    qebo::qbwire::CLCXercesUtility::GetNodeTextBR(doc->getDocumentElement(), true);
    qebo::qbwire::CLCXercesUtility::SelectSingleNode(doc, u"/XU00S260/html/body");
  }
  return 0;
}
