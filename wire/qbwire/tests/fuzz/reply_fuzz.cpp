// The reply classifier on arbitrary bytes: decoded as the send path decodes a reply, then the
// XML utility and the JSON check run on it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <winapi/winnls.h>
#include <xercesc/dom/DOM.hpp>

#include "CEncoder.h"
#include "CLCXercesUtility.h"
#include "GetXMLBase.h"
#include "Services.h"
#include "ResponseTables.h"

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
  // The response classes read the same reply: the menu's fields and a JSON reply's members.
  static const bool com = SUCCEEDED(CoInitialize(nullptr));
  (void)com;
  CComVariant original;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
  if (array) {
    void* bytes = nullptr;
    SafeArrayAccessData(array, &bytes);
    if (size) std::memcpy(bytes, data, size);
    SafeArrayUnaccessData(array);
    original.vt = VT_ARRAY | VT_UI1;
    original.parray = array;
  }
  const CComBSTR textBstr(static_cast<int>(text.size()), text.data());
  // The class that the reply's root selects (the menu's when none does), the nested lists' class
  // and the JSON class each read every field of their map.
  std::u16string service = u"SU00S020";
  if (xercesc::DOMDocument* doc = qebo::qbwire::CLCXercesUtility::LoadXML(text)) {
    qebo::qbwire::DocumentGuard guard{doc};
    const std::u16string root = doc->getDocumentElement()->getNodeName();
    if (root.size() == 8 && root.starts_with(u"XU00S") &&
        qebo::qbwire::FindResponseClass(u"SU00S" + root.substr(5)))
      service = u"SU00S" + root.substr(5);
  }
  for (const std::u16string& which : {service, std::u16string(u"SU00SH40"), std::u16string(u"JSON")}) {
    const qebo::qbwire::ResponseClassRow* row = qebo::qbwire::FindResponseClass(which);
    CComPtr<CLIHttpResponse> response;
    if (!row || FAILED(qebo::qbwire::CLCHttpResponse::Create(*row, IID_CLIHttpResponse,
                                                             reinterpret_cast<void**>(&response))))
      continue;
    if (FAILED(response->Initialize(textBstr, original, nullptr))) continue;
    for (const qebo::qbwire::FieldEntry& entry : row->entries)
      for (const CComVariant& index : {CComVariant(), CComVariant(1), CComVariant(u"0,1")}) {
        CComBSTR value;
        response->GetValue(CComBSTR(entry.name.c_str()), index, &value);
      }
    CComBSTR xml;
    response->get_XML(&xml);
  }
  return 0;
}
