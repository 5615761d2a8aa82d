// The save form of filing data and the conversion of characters the filing service does not
// take.
#include <qbcharcheck.h>

#include "CLCResourceManager.h"
#include "ResourceSupport.h"

namespace qebo::qbcabinet {
namespace {
constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";
}  // namespace

STDMETHODIMP CLCResourceManager::ConvertSaveFormatXtx(BSTR bstrInXmlData, BSTR* bstrOutXmlData) {
  if (!bstrOutXmlData) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  HRESULT hr = com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(bstrInXmlData));
    RenewUnsignedAttachmentId(doc, bstrInXmlData);
    ThrowIfFailed(doc->ClearRootPrefix());
    CComBSTR saved;
    ThrowIfFailed(doc->ConvertSaveFormatXml(&saved));
    doc->Initialize();
    *bstrOutXmlData = saved.Detach();
    return S_OK;
  });
  return FAILED(hr) ? E_FAIL : S_OK;
}

std::u16string CLCResourceManager::ConvertExportFormat(std::u16string_view xml) {
  auto doc = NewFilingDocument();
  ThrowIfFailed(doc->LoadXml(TextBstr(xml)));
  ThrowIfFailed(doc->DeleteReportEmptyNodes());
  CComBSTR saved;
  ThrowIfFailed(doc->ConvertSaveFormatXml(&saved));
  return std::u16string(BstrView(saved));
}

void CLCResourceManager::ConvCharCodeInData(std::u16string& text) {
  CComPtr<CLICharCodeCheck> checker;
  ThrowIfFailed(CoCreateInstance(CLSID_CLCCharCodeCheck, nullptr, CLSCTX_ALL, IID_CLICharCodeCheck,
                                 reinterpret_cast<void**>(&checker.p)));
  BYTE* bytes = nullptr;
  long length = CLCUtil::ConvertBSTRtoByteArray(text.c_str(), CP_UTF8, &bytes);
  if (length <= 0 || !bytes) {
    CLCUtil::FreeByteArray(bytes);
    ThrowError(E_FAIL, u"ConvertBSTRtoByteArray失敗");
  }
  std::unique_ptr<BYTE, void (*)(BYTE*)> held(bytes, [](BYTE* b) { CLCUtil::FreeByteArray(b); });
  CComVariant skips;
  ThrowIfFailed(checker->GetSkipTagPositionList(bytes, static_cast<ULONG>(length), &skips));
  ULONG size = 0;
  ThrowIfFailed(checker->GetSkipListSize(skips, &size));
  if (size != 0) {
    CComBSTR converted;
    ThrowIfFailed(checker->ConvCharCodeInData(bytes, static_cast<ULONG>(length), skips, &converted));
    text = BstrView(converted);
  } else {
    // Through the ANSI code page and back: what it lacks becomes its default character.
    text = qebo::acpToWide(qebo::wideToAcp(text));
  }
}

void CLCResourceManager::ConvCharCodeInXtx(IDispatch* document) {
  CComQIPtr<CLIXTX> doc(document);
  if (!doc) ThrowError(E_POINTER);
  CComBSTR xml;
  ThrowIfFailed(doc->GetXml(TextBstr(u"/"), &xml));
  ThrowIfFailed(doc->Initialize());
  std::u16string text(BstrView(xml));
  ConvCharCodeInData(text);
  ThrowIfFailed(doc->LoadXml(TextBstr(text)));
}

}  // namespace qebo::qbcabinet
