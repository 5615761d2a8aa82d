#pragma once
// One certificate and every text the screens read from it.
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "signerbase.h"

namespace qebo::qbsigner {

using qebo::crypto::certX509;
using qebo::crypto::ContextPtr;

// Texts of certificate fields.
std::u16string hex(const BYTE* p, size_t n);
std::u16string utf16(std::string_view s);
std::u16string asn1Text(const ASN1_STRING* s);
std::u16string oidText(const ASN1_OBJECT* obj);
std::u16string generalName(const GENERAL_NAME* g);
std::vector<std::u16string> altNames(X509* x, int nid);
bool localTime(const FILETIME& utc, SYSTEMTIME* out);
// Local time as "YYYY/MM/DD hh:mm:ss", and as an Automation date.
std::u16string timeText(const FILETIME& utc);
HRESULT timeDate(const FILETIME& utc, DATE* out);

class ATL_NO_VTABLE CLCCertificateInfo : public CComObjectRootEx<CComSingleThreadModel>,
                                         public CComCoClass<CLCCertificateInfo, &CLSID_CLCCertificateInfo>,
                                         public IDispatchImpl<ICLCCertificateInfo>,
                                         public ISupportErrorInfoImpl<&IID_ICLCCertificateInfo>,
                                         public IQbCertificateAccess {
 public:
  DECLARE_REGISTRY(CLCCertificateInfo, u"pfj.CLCCertificateInfo.1", u"pfj.CLCCertificateInfo",
                   u"CLCCertificateInfo Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCCertificateInfo)
  COM_INTERFACE_ENTRY(ICLCCertificateInfo)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IQbCertificateAccess)
  END_COM_MAP()

  void set(PCCERT_CONTEXT c) { cert_.reset(CertDuplicateCertificateContext(c)); }
  PCCERT_CONTEXT context() override { return cert_.get(); }

  STDMETHODIMP get_SerialNumber(BSTR* pVal) override {
    return with([&] {
      // Windows keeps it little-endian; the text is the usual big-endian form.
      const auto& sn = cert_->pCertInfo->SerialNumber;
      std::vector<BYTE> be(sn.pbData, sn.pbData + sn.cbData);
      std::reverse(be.begin(), be.end());
      return qebo::com::Out(pVal, hex(be.data(), be.size()));
    });
  }
  STDMETHODIMP get_Version(LONG* pVal) override {
    return with([&] { return put(pVal, static_cast<LONG>(cert_->pCertInfo->dwVersion) + 1); });
  }
  STDMETHODIMP get_IssuerDN(BSTR* pVal) override { return name(pVal, true, CERT_X500_NAME_STR); }
  STDMETHODIMP get_IssuerDNReverse(BSTR* pVal) override {
    return name(pVal, true, CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG);
  }
  STDMETHODIMP get_IssuerLines(BSTR* pVal) override {
    return name(pVal, true, CERT_SIMPLE_NAME_STR | CERT_NAME_STR_CRLF_FLAG);
  }
  STDMETHODIMP get_IssuerComponentCount(LONG* pVal) override {
    return with([&] { return put(pVal, static_cast<LONG>(components(true).size())); });
  }
  STDMETHODIMP get_IssuerName(BSTR* pVal) override { return display(pVal, CERT_NAME_ISSUER_FLAG); }
  STDMETHODIMP GetIssuerComponent(LONG index, BSTR* pVal) override { return component(true, index, pVal); }
  STDMETHODIMP get_IssuerAltNames(VARIANT* pVal) override {
    return with([&] { return qbsigner::putTexts(pVal, altNames(x(), NID_issuer_alt_name)); });
  }
  STDMETHODIMP get_IssuerAltNameCount(LONG* pVal) override {
    return with([&] { return put(pVal, static_cast<LONG>(altNames(x(), NID_issuer_alt_name).size())); });
  }
  STDMETHODIMP get_SubjectLines(BSTR* pVal) override {
    return name(pVal, false, CERT_SIMPLE_NAME_STR | CERT_NAME_STR_CRLF_FLAG);
  }
  STDMETHODIMP get_SubjectDN(BSTR* pVal) override { return name(pVal, false, CERT_X500_NAME_STR); }
  STDMETHODIMP get_SubjectName(BSTR* pVal) override { return display(pVal, 0); }
  STDMETHODIMP get_SubjectDNReverse(BSTR* pVal) override {
    return name(pVal, false, CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG);
  }
  STDMETHODIMP get_SubjectComponentCount(LONG* pVal) override { return get_SubjectAttributeCount(pVal); }
  STDMETHODIMP get_SubjectAltNames(VARIANT* pVal) override {
    return with([&] { return qbsigner::putTexts(pVal, altNames(x(), NID_subject_alt_name)); });
  }
  STDMETHODIMP get_SubjectAltNameCount(LONG* pVal) override {
    return with([&] { return put(pVal, static_cast<LONG>(altNames(x(), NID_subject_alt_name).size())); });
  }
  STDMETHODIMP GetSubjectAltName(LONG index, BSTR* pVal) override {
    return pick(altNames(x(), NID_subject_alt_name), index, pVal);
  }
  STDMETHODIMP GetIssuerAltName(LONG index, BSTR* pVal) override {
    return pick(altNames(x(), NID_issuer_alt_name), index, pVal);
  }
  STDMETHODIMP get_ValidFrom(BSTR* pVal) override {
    return with([&] { return qebo::com::Out(pVal, timeText(cert_->pCertInfo->NotBefore)); });
  }
  STDMETHODIMP get_ValidFromDate(DATE* pVal) override {
    return with([&] { return timeDate(cert_->pCertInfo->NotBefore, pVal); });
  }
  STDMETHODIMP get_SubjectKeyIdentifier(BSTR* pVal) override {
    return with([&] {
      const ASN1_OCTET_STRING* id = X509_get0_subject_key_id(x());
      return qebo::com::Out(pVal, id ? hex(ASN1_STRING_get0_data(id), ASN1_STRING_length(id)) : u"");
    });
  }
  STDMETHODIMP get_AuthorityKeyIdentifier(BSTR* pVal) override {
    return with([&] {
      const ASN1_OCTET_STRING* id = X509_get0_authority_key_id(x());
      return qebo::com::Out(pVal, id ? hex(ASN1_STRING_get0_data(id), ASN1_STRING_length(id)) : u"");
    });
  }
  STDMETHODIMP get_Policies(VARIANT* pVal) override {
    return with([&] {
      std::vector<std::u16string> out;
      auto* policies = static_cast<CERTIFICATEPOLICIES*>(
          X509_get_ext_d2i(x(), NID_certificate_policies, nullptr, nullptr));
      for (int k = 0; policies && k < sk_POLICYINFO_num(policies); ++k)
        out.push_back(oidText(sk_POLICYINFO_value(policies, k)->policyid));
      CERTIFICATEPOLICIES_free(policies);
      return qbsigner::putTexts(pVal, out);
    });
  }
  STDMETHODIMP get_KeyUsage(LONG* pVal) override {
    return with([&] {
      PCERT_EXTENSION ku =
          CertFindExtension(szOID_KEY_USAGE, cert_->pCertInfo->cExtension, cert_->pCertInfo->rgExtension);
      return put(pVal, ku && ku->Value.cbData > 3 ? ku->Value.pbData[3] : 0);
    });
  }
  STDMETHODIMP get_SignatureAlgorithm(BSTR* pVal) override {
    return with([&] { return qebo::com::Out(pVal, utf16(cert_->pCertInfo->SignatureAlgorithm.pszObjId)); });
  }
  STDMETHODIMP get_ValidTo(BSTR* pVal) override {
    return with([&] { return qebo::com::Out(pVal, timeText(cert_->pCertInfo->NotAfter)); });
  }
  STDMETHODIMP get_ValidToDate(DATE* pVal) override {
    return with([&] { return timeDate(cert_->pCertInfo->NotAfter, pVal); });
  }
  STDMETHODIMP get_Thumbprint(BSTR* pVal) override {
    return with([&] {
      auto h = qebo::crypto::digest("SHA1", cert_->pbCertEncoded, cert_->cbCertEncoded);
      return qebo::com::Out(pVal, hex(h.data(), h.size()));
    });
  }
  STDMETHODIMP get_Encoded(VARIANT* pVal) override {
    return with([&] {
      return qbsigner::putBytes(
          pVal, std::vector<BYTE>(cert_->pbCertEncoded, cert_->pbCertEncoded + cert_->cbCertEncoded));
    });
  }
  STDMETHODIMP IsValid(VARIANT* pVal) override {
    return with([&] {
      if (!pVal) return E_POINTER;
      VariantInit(pVal);
      pVal->vt = VT_BOOL;
      pVal->boolVal = CertVerifyTimeValidity(nullptr, cert_->pCertInfo) == 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  STDMETHODIMP GetText(LONG kind, BSTR* pVal) override {
    return with([&]() -> HRESULT {
      switch (kind) {
        case 0: {
          BIO* bio = BIO_new(BIO_s_mem());
          PEM_write_bio_X509(bio, x());
          char* data = nullptr;
          long len = BIO_get_mem_data(bio, &data);
          std::u16string text = utf16(std::string_view(data, static_cast<size_t>(len)));
          BIO_free(bio);
          return qebo::com::Out(pVal, text);
        }
        case 1: {
          std::u16string serial = text(&CLCCertificateInfo::get_SerialNumber);
          return qebo::com::Out(pVal, u"発行先: " + text(&CLCCertificateInfo::get_SubjectDN) +
                                          u"\r\n発行者: " + text(&CLCCertificateInfo::get_IssuerDN) +
                                          u"\r\nシリアル番号: " + serial + u"\r\n有効期間: " +
                                          text(&CLCCertificateInfo::get_ValidFrom) + u" - " +
                                          text(&CLCCertificateInfo::get_ValidTo));
        }
        case 2:
          return get_SubjectDN(pVal);
        case 3:
          return get_IssuerDN(pVal);
        default:
          return E_INVALIDARG;
      }
    });
  }
  // The certificate's own detail window is not offered: callers show the texts above.
  STDMETHODIMP ShowDetail(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP GetCertProxyContent(VARIANT* pVal) override {
    return with([&] {
      if (!pVal) return E_POINTER;
      VariantInit(pVal);
      pVal->vt = VT_BOOL;
      pVal->boolVal = X509_get_extension_flags(x()) & EXFLAG_PROXY ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  STDMETHODIMP get_IsCA(VARIANT_BOOL* pVal) override {
    return with([&] {
      if (!pVal) return E_POINTER;
      *pVal = X509_check_ca(x()) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  STDMETHODIMP get_PathLength(LONG* pVal) override {
    return with([&] { return put(pVal, static_cast<LONG>(X509_get_pathlen(x()))); });
  }
  STDMETHODIMP get_CrlDistributionPoints(VARIANT* pVal) override {
    return with([&] {
      std::vector<std::u16string> out;
      auto* points =
          static_cast<CRL_DIST_POINTS*>(X509_get_ext_d2i(x(), NID_crl_distribution_points, nullptr, nullptr));
      for (int k = 0; points && k < sk_DIST_POINT_num(points); ++k) {
        DIST_POINT* dp = sk_DIST_POINT_value(points, k);
        if (dp->distpoint && dp->distpoint->type == 0)
          for (int j = 0; j < sk_GENERAL_NAME_num(dp->distpoint->name.fullname); ++j)
            out.push_back(generalName(sk_GENERAL_NAME_value(dp->distpoint->name.fullname, j)));
      }
      CRL_DIST_POINTS_free(points);
      return qbsigner::putTexts(pVal, out);
    });
  }
  STDMETHODIMP get_AuthorityInfoAccess(VARIANT* pVal) override {
    return with([&] {
      std::vector<std::u16string> out;
      auto* aia =
          static_cast<AUTHORITY_INFO_ACCESS*>(X509_get_ext_d2i(x(), NID_info_access, nullptr, nullptr));
      for (int k = 0; aia && k < sk_ACCESS_DESCRIPTION_num(aia); ++k) {
        ACCESS_DESCRIPTION* ad = sk_ACCESS_DESCRIPTION_value(aia, k);
        out.push_back(oidText(ad->method) + u" " + generalName(ad->location));
      }
      AUTHORITY_INFO_ACCESS_free(aia);
      return qbsigner::putTexts(pVal, out);
    });
  }
  STDMETHODIMP get_PublicKeyAlgorithm(BSTR* pVal) override {
    return with([&] {
      EVP_PKEY* key = X509_get0_pubkey(x());
      const char* name = key ? EVP_PKEY_get0_type_name(key) : "";
      return qebo::com::Out(pVal, utf16(name ? name : ""));
    });
  }
  STDMETHODIMP get_PublicKeyBits(LONG* pVal) override {
    return with([&] {
      EVP_PKEY* key = X509_get0_pubkey(x());
      return put(pVal, key ? EVP_PKEY_get_bits(key) : 0);
    });
  }
  STDMETHODIMP get_ExtendedKeyUsage(VARIANT* pVal) override {
    return with([&] {
      std::vector<std::u16string> out;
      auto* eku =
          static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(x(), NID_ext_key_usage, nullptr, nullptr));
      for (int k = 0; eku && k < sk_ASN1_OBJECT_num(eku); ++k)
        out.push_back(oidText(sk_ASN1_OBJECT_value(eku, k)));
      EXTENDED_KEY_USAGE_free(eku);
      return qbsigner::putTexts(pVal, out);
    });
  }
  STDMETHODIMP GetSubjectAttribute(LONG index, BSTR* pVal) override { return component(false, index, pVal); }
  STDMETHODIMP get_SubjectAttributeCount(LONG* pVal) override {
    return with([&] { return put(pVal, static_cast<LONG>(components(false).size())); });
  }

 private:
  X509* x() { return certX509(cert_.get()); }

  // Every member: no exception leaves it, and OpenSSL's error queue is left empty.
  template <typename F>
  HRESULT with(F f) {
    if (!cert_) return Error(u"証明書が設定されていません。", IID_ICLCCertificateInfo, E_FAIL);
    HRESULT hr = qebo::com::Guard(u"pfj.CLCCertificateInfo", f, IID_ICLCCertificateInfo);
    ERR_clear_error();
    return hr;
  }
  static HRESULT put(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  std::u16string text(HRESULT (CLCCertificateInfo::*getter)(BSTR*)) {
    CComBSTR b;
    (this->*getter)(&b);
    return qebo::com::BstrText(b.m_str);
  }
  HRESULT name(BSTR* out, bool issuer, DWORD type) {
    return with([&] {
      return qebo::com::Out(
          out, qebo::crypto::nameText(issuer ? X509_get_issuer_name(x()) : X509_get_subject_name(x()), type));
    });
  }
  HRESULT display(BSTR* out, DWORD flags) {
    return with([&] {
      char16_t buf[512];
      CertGetNameStringW(cert_.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, buf, 512);
      return qebo::com::Out(out, std::u16string(buf));
    });
  }
  std::vector<std::u16string> components(bool issuer) {
    return qebo::crypto::nameComponents(issuer ? X509_get_issuer_name(x()) : X509_get_subject_name(x()));
  }
  HRESULT component(bool issuer, LONG index, BSTR* out) {
    return with([&] { return pick(components(issuer), index, out); });
  }
  HRESULT pick(const std::vector<std::u16string>& items, LONG index, BSTR* out) {
    if (!cert_) return with([] { return S_OK; });
    if (index < 0 || index >= static_cast<LONG>(items.size()))
      return Error(u"指定された番号の項目はありません。", IID_ICLCCertificateInfo, E_INVALIDARG);
    return qebo::com::Out(out, items[index]);
  }

  ContextPtr cert_;
};

}  // namespace qebo::qbsigner
