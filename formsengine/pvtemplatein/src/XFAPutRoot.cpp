#include "XFAPutRoot.h"

namespace qebo::pvtemplatein {

STDMETHODIMP XFAPutRoot::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
  return com::Guard(u"XFAPutRoot.XFAPutRoot.1", [&]() -> HRESULT {
    if (!pszPropName || !pVar) return E_POINTER;
    return model_.Write(pszPropName, pVar);
  });
}

STDMETHODIMP XFAPutRoot::PutModel(IXfaOutStream* pIOutStream, VARIANT_BOOL bFormatted, VARIANT_BOOL bUtf8) {
  return com::Guard(u"XFAPutRoot.XFAPutRoot.1", [&]() -> HRESULT {
    if (!pIOutStream) return E_POINTER;
    CComPtr<IXfaOutStream> stream(pIOutStream);  // held until the text is out
    std::u16string text = model_.Text(bFormatted == VARIANT_TRUE, bUtf8 == VARIANT_TRUE);
    stream->PutText(text.c_str());
    return S_OK;
  });
}

}  // namespace qebo::pvtemplatein
