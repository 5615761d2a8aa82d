#include "coXfapvobjmodel.h"

#include <memory>

#include <oleauto.h>

#include "kroXfaBagReader.h"
#include "kroXfaMessages.h"
#include "kroXfaParseJob.h"

namespace qebo::pvtemplatein {

namespace {

constexpr const char16_t* kSource = u"xfapvobjmodel.xfapvobjmodel.1";

HRESULT Report(HRESULT hr, const std::u16string& text, const IID& iid) {
  return com::ReportFailure(hr, text, {}, kSource, iid, diag::Where::current());
}

// Collects what PutModel writes; every line feed becomes CR LF.
class TextSink final : public com::RefCounted<TextSink, IXfaOutStream> {
 public:
  STDMETHODIMP PutChar(WCHAR c) override {
    if (c == u'\n') text += u'\r';
    text += c;
    return S_OK;
  }
  STDMETHODIMP PutText(LPCOLESTR pcText) override {
    for (const char16_t* p = pcText ? pcText : u""; *p; ++p) PutChar(*p);
    return S_OK;
  }
  std::u16string text;
};

}  // namespace

STDMETHODIMP coXfapvobjmodel::GetPropertyBag(BSTR pcSource, VARIANT bRootOnly,
                                             IPropertyBag** ppIPropertyBag) {
  if (!ppIPropertyBag) return E_POINTER;
  *ppIPropertyBag = nullptr;
  CComVariant root;
  bool rootOnly = SUCCEEDED(VariantChangeType(&root, &bRootOnly, 0, VT_BOOL)) && root.boolVal == VARIANT_TRUE;
  auto document = std::make_unique<kroXfaDocument>();
  try {
    kroXfaParseJob job(*document, com::BstrView(pcSource), rootOnly);
    if (!job.Run())
      return Report(E_FAIL,
                    kroXfaMessage(kroXfaParserMessage(job.ErrorCode()), {job.ErrorLine(), job.ErrorColumn()}),
                    __uuidof(IXfapvobjmodel2));
  } catch (...) {
    return Report(E_FAIL, kroXfaMessage(kMsgXmlUnknown, {1, 1}), __uuidof(IXfapvobjmodel2));
  }
  CComPtr<IPropertyBag> bag;
  try {
    auto reader = std::make_shared<kroXfaTemplateReader>(std::move(document), GetUnknown());
    bag = reader->TemplateBag();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!bag) return Report(E_FAIL, kroXfaMessage(kMsgNoTemplate), __uuidof(IXfapvobjmodel2));
  *ppIPropertyBag = bag.Detach();
  return S_OK;
}

STDMETHODIMP coXfapvobjmodel::PutPropertyBag(IPropertyBag* pIPropertyBag, BSTR* psText) {
  if (!psText) return E_POINTER;
  *psText = nullptr;
  if (!pIPropertyBag) return E_POINTER;
  CComPtr<IXfaPutModel> model;
  HRESULT hr = pIPropertyBag->QueryInterface(__uuidof(IXfaPutModel), reinterpret_cast<void**>(&model));
  if (FAILED(hr)) return hr;
  CComPtr<TextSink> sink;
  sink.Attach(new TextSink);
  model->PutModel(sink, formatted_, VARIANT_TRUE);
  *psText = SysAllocStringLen(sink->text.data(), static_cast<UINT>(sink->text.size()));
  return *psText ? S_OK : E_OUTOFMEMORY;
}

}  // namespace qebo::pvtemplatein
