#include "GetXMLBase.h"

#include <xercesc/dom/DOM.hpp>

#include <nlohmann/json.hpp>
#include <winapi/winnls.h>
#include <xmlkit/text.h>

#include <cstdio>

#include "CLCXercesUtility.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

std::u16string GetXMLBase(std::u16string_view replyText, std::string_view originalBytes) {
  if (xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(replyText)) {
    DocumentGuard guard{doc};
    if (const xercesc::DOMElement* root = doc->getDocumentElement()) return xml::text(root->getNodeName());
    WIRE_LOG("CLCCommunication", "GetXMLBase", "DOMElement取得失敗");
    return {};
  }
  if (!nlohmann::json::parse(originalBytes.begin(), originalBytes.end(), nullptr, false).is_discarded())
    return u"JSON";
  for (const char16_t* id : {u"SE00S170", u"SE00S171", u"SE00S180", u"SE00S190", u"SE00S200"})
    if (replyText.find(id) != std::u16string_view::npos) return id;
  const CLCParseErrorInfo error = CLCXercesUtility::GetParseError();
  std::string message = wideToUtf8(error.message.substr(0, 1024));
  char head[96];
  std::snprintf(head, sizeof head, "XMLのloadに失敗しました：Line=%ld Pos=%ld ", error.line, error.column);
  WIRE_LOG("CLCCommunication", "GetXMLBase", head + message);
  return {};
}

}  // namespace qebo::qbwire
