// Certificates for signing, signing filing data and verifying its signatures, through the
// signer library.
#include <qbsigner.h>

#include "CLCResourceManager.h"
#include "ResourceSupport.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";
#ifndef CRYPT_E_NO_MATCH
constexpr HRESULT CRYPT_E_NO_MATCH = static_cast<HRESULT>(0x80092009L);
#endif

CComPtr<ICLCXtxSigner> NewSigner() {
  CComPtr<ICLCXtxSigner> signer;
  HRESULT hr = CoCreateInstance(CLSID_CLCXtxSigner, nullptr, CLSCTX_ALL, IID_ICLCXtxSigner,
                                reinterpret_cast<void**>(&signer.p));
  if (FAILED(hr) || !signer) ThrowError(FAILED(hr) ? hr : E_NOINTERFACE);
  return signer;
}

// The three ways to bind a new signer to a certificate differ only in the opening call.
template <class Open>
HRESULT BindCertificate(IDispatch** pDispSigner, IDispatch** pCertInfo, Open open,
                        const diag::Where& where = diag::Where::current()) {
  if (!pDispSigner || !pCertInfo) {
    CLCLOG::Log(CLLOG_ERRTYPE_POINTER, 0, std::string_view(), where);
    return E_POINTER;
  }
  return com::Guard(
      kSource,
      [&] {
        auto signer = NewSigner();
        CComPtr<IDispatch> opened;
        ThrowIfFailed(open(signer.p, &opened.p));
        CComPtr<ICLCCertificateInfo> info;
        if (!opened ||
            FAILED(opened->QueryInterface(IID_ICLCCertificateInfo, reinterpret_cast<void**>(&info.p))))
          ThrowError(E_POINTER);
        *pCertInfo = info.Detach();
        *pDispSigner = signer.Detach();
        return S_OK;
      },
      GUID_NULL, where);
}

}  // namespace

STDMETHODIMP CLCResourceManager::SetCertificate(BSTR bstrPKCS12, BSTR bstrPassword, IDispatch** pDispSigner,
                                                IDispatch** pCertInfo) {
  return BindCertificate(pDispSigner, pCertInfo, [&](ICLCXtxSigner* s, IDispatch** out) {
    return s->SetCertificate(bstrPKCS12, bstrPassword, out);
  });
}

STDMETHODIMP CLCResourceManager::SetCertificateICCard(BSTR bstrCSPName, BSTR bstrKeyContainerName,
                                                      IDispatch** pDispSigner, IDispatch** pCertInfo) {
  return BindCertificate(pDispSigner, pCertInfo, [&](ICLCXtxSigner* s, IDispatch** out) {
    return s->SetCertificateICCard(bstrCSPName, CComVariant(bstrKeyContainerName), out);
  });
}

STDMETHODIMP CLCResourceManager::SetCertificateForTA(BSTR bstrCertificate, BSTR bstrPassword,
                                                     IDispatch** pDispSigner, IDispatch** pCertInfo) {
  return BindCertificate(pDispSigner, pCertInfo, [&](ICLCXtxSigner* s, IDispatch** out) {
    return s->SetCertificateForTA(bstrCertificate, bstrPassword, out);
  });
}

STDMETHODIMP CLCResourceManager::InitSignature() {
  return com::Guard(kSource, [&] {
    auto signer = NewSigner();
    CComQIPtr<ICLCXtxSigner2> reset(signer);
    if (!reset) ThrowError(E_NOINTERFACE);
    ThrowIfFailed(reset->Reset());
    return S_OK;
  });
}

void CLCResourceManager::ConvertSaveFormat(IDispatch* document) {
  CComQIPtr<CLIXTX> doc(document);
  if (!doc) ThrowError(E_INVALIDARG);
  if (IsTenpuReport(doc)) {
    LONG status = 0;
    ThrowIfFailed(doc->ExchangeTenpuIdAttr(&status));
    if (status != 0) ThrowError(E_FAIL);
  }
}

STDMETHODIMP CLCResourceManager::AddSignature(IDispatch* pDispSigner, BSTR bstrXml, BSTR bstrUserId,
                                              VARIANT vtOption, BSTR* pVal) {
  if (!pVal || !pDispSigner) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  return com::Guard(kSource, [&] {
    auto doc = NewFilingDocument();
    ThrowIfFailed(doc->LoadXml(bstrXml));
    com::Guard(kSource, [&] { ConvertSaveFormat(doc); });  // its result is not looked at
    UINT length = 0;
    BYTE* block = nullptr;
    ThrowIfFailed(doc->GetConvertXml(&length, &block));
    std::string bytes(reinterpret_cast<const char*>(block), length);
    HeapFree(GetProcessHeap(), 0, block);
    doc->Initialize();

    CComQIPtr<ICLCXtxSigner2> signer(pDispSigner);
    if (!signer) ThrowError(E_NOINTERFACE);
    CComBSTR option(vtOption.vt == VT_BSTR ? vtOption.bstrVal : nullptr);
    CComVariant data;
    if (CLCUtil::ConvertLPBYTEtoVARIANT(reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<DWORD>(bytes.size()), &data) != 0)
      ThrowError(E_FAIL);
    CComVariant signedData;
    ThrowIfFailed(signer->Sign(data, &signedData, option, bstrUserId));
    DWORD signedLength = 0;
    BYTE* signedBytes = nullptr;
    if (CLCUtil::ConvertVARIANTtoLPBYTE(signedData, &signedLength, &signedBytes) != 0)
      ThrowError(E_FAIL, u"ConvertVARIANTtoLPBYTE失敗");
    std::string text(reinterpret_cast<const char*>(signedBytes), signedLength);
    CLCUtil::FreeByteArray(signedBytes);
    ThrowIfFailed(doc->Initialize());
    ThrowIfFailed(doc->LoadXml2(text.data()));
    CComBSTR xml;
    ThrowIfFailed(doc->GetXml(TextBstr(u"/"), &xml));
    *pVal = xml.Detach();
    return S_OK;
  });
}

namespace {

// Verification by a new signer; the certificates follow unless the document was no XML.
template <class Verify>
HRESULT VerifyWith(VARIANT* pCertificates, LONG* pStatus, Verify verify,
                   const diag::Where& where = diag::Where::current()) {
  HRESULT hr = S_OK;
  try {
    CComPtr<ICLCXtxSigner> signer;
    if (FAILED(CoCreateInstance(CLSID_CLCXtxSigner, nullptr, CLSCTX_ALL, IID_ICLCXtxSigner,
                                reinterpret_cast<void**>(&signer.p))) ||
        !signer)
      ThrowError(E_POINTER);
    LONG status = 0;
    ThrowIfFailed(verify(signer.p, &status));
    *pStatus = status;
    if (pCertificates) {
      VariantClear(pCertificates);
      if (status != QBSIGNER_NOT_XML) {
        CComVariant certificates;
        HRESULT fetched = signer->get_Certificates(&certificates);
        if (SUCCEEDED(fetched))
          certificates.Detach(pCertificates);
        else if (status == 0)
          ThrowError(fetched);
      }
    }
  } catch (const ComError& e) {
    hr = e.hr;
  }
  if (hr == CRYPT_E_NO_MATCH) return S_OK;
  if (FAILED(hr)) CLCLOG::Log(CLLOG_ERRTYPE_FAIL, hr, std::string_view(), where);
  return hr;
}

}  // namespace

STDMETHODIMP CLCResourceManager::VerifySignature(BSTR bstrFileName, VARIANT* pCertificates, LONG* pStatus) {
  if (!pStatus) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  // A status nobody wrote reads as a failed verification.
  *pStatus = QBSIGNER_NOT_XML;
  return VerifyWith(pCertificates, pStatus,
                    [&](ICLCXtxSigner* s, LONG* status) { return s->VerifyFile(bstrFileName, status); });
}

STDMETHODIMP CLCResourceManager::VerifySignatureFromData(VARIANT* pSignedData, VARIANT* pCertificates,
                                                         LONG* pStatus) {
  if (!pStatus || !pSignedData) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pStatus = QBSIGNER_NOT_XML;
  CComVariant copy(*pSignedData);
  return VerifyWith(pCertificates, pStatus,
                    [&](ICLCXtxSigner* s, LONG* status) { return s->VerifyData(copy, status); });
}

}  // namespace qebo::qbcabinet
