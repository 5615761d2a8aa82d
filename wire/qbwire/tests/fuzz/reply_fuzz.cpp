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
  CComObject<qebo::qbwire::CLCHttpResponseSU00S020>* menu = nullptr;
  CComObject<qebo::qbwire::CLCHttpResponseSU00S020>::CreateInstance(&menu);
  CComPtr<CLIHttpResponse> holdMenu(menu);
  if (SUCCEEDED(menu->Initialize(textBstr, original, nullptr))) {
    for (const char16_t* name : {u"画面ＩＤ", u"引継ぎ情報", u"リンク項目", u"業務リンク情報"}) {
      CComBSTR value;
      menu->GetValue(CComBSTR(name), CComVariant(3), &value);
    }
    CComBSTR xml;
    menu->get_XML(&xml);
  }
  CComObject<qebo::qbwire::CLCHttpResponseJSON>* json = nullptr;
  CComObject<qebo::qbwire::CLCHttpResponseJSON>::CreateInstance(&json);
  CComPtr<CLIHttpResponse> holdJson(json);
  if (SUCCEEDED(json->Initialize(textBstr, original, nullptr))) {
    CComBSTR value;
    json->GetValue(CComBSTR(u"引継ぎ情報"), CComVariant(), &value);
  }
  return 0;
}
