// PKCS #7 signed messages (CMS signed-data): signing with a certificate's key, verifying one
// signer of a message that carries its content or of a detached signature.
#include <openssl/cms.h>

#include <algorithm>
#include <cstring>

#include "internal.h"

#ifndef CRYPT_E_NO_KEY_PROPERTY
#define CRYPT_E_NO_KEY_PROPERTY _HRESULT_TYPEDEF_(0x8009200BL)
#endif

namespace qebo::crypto {

namespace {

struct CmsFree {
  void operator()(CMS_ContentInfo* p) const { CMS_ContentInfo_free(p); }
};
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;

// The hash of a hash or signature algorithm identifier.
const char* hashOfOid(const char* oid) {
  static const struct {
    const char* oid;
    const char* md;
  } table[] = {
      {szOID_RSA_MD5, "MD5"},
      {"1.2.840.113549.1.1.4", "MD5"},  // md5RSA
      {szOID_OIWSEC_sha1, "SHA1"},
      {szOID_RSA_SHA1RSA, "SHA1"},
      {szOID_OIWSEC_dsaSHA1, "SHA1"},
      {"1.2.840.10040.4.3", "SHA1"},  // dsa-with-sha1
      {szOID_NIST_sha256, "SHA256"},
      {szOID_RSA_SHA256RSA, "SHA256"},
      {"2.16.840.1.101.3.4.2.2", "SHA384"},
      {"2.16.840.1.101.3.4.2.3", "SHA512"},
  };
  if (!oid) return nullptr;
  for (const auto& t : table)
    if (std::strcmp(t.oid, oid) == 0) return t.md;
  return nullptr;
}

std::vector<BYTE> joined(DWORD count, const BYTE* parts[], DWORD sizes[]) {
  std::vector<BYTE> out;
  for (DWORD k = 0; k < count; ++k)
    if (parts[k] && sizes[k]) out.insert(out.end(), parts[k], parts[k] + sizes[k]);
  return out;
}

// Verifies one signer of a message against its content; the signer's certificate on success.
HRESULT verifySigner(PCRYPT_VERIFY_MESSAGE_PARA para, DWORD signerIndex, const BYTE* blob, DWORD blobSize,
                     const std::vector<BYTE>* detached, std::vector<BYTE>* content, PCCERT_CONTEXT* signer) {
  if (!para || !blob) return E_INVALIDARG;
  const unsigned char* p = blob;
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, blobSize));
  if (!cms) return CRYPT_E_ASN1_BADTAG;
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) return CRYPT_E_UNEXPECTED_MSG_TYPE;
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms.get());
  if (!infos || signerIndex >= static_cast<DWORD>(sk_CMS_SignerInfo_num(infos))) return CRYPT_E_NO_SIGNER;
  CMS_SignerInfo* si = sk_CMS_SignerInfo_value(infos, static_cast<int>(signerIndex));

  // The message's own certificates, for the signer lookup.
  StorePtr msgStore(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  STACK_OF(X509)* certs = CMS_get1_certs(cms.get());
  for (int k = 0; certs && k < sk_X509_num(certs); ++k) {
    ContextPtr c(makeContext(sk_X509_value(certs, k), nullptr));
    if (c) CertAddCertificateContextToStore(msgStore.get(), c.get(), CERT_STORE_ADD_ALWAYS, nullptr);
  }
  sk_X509_pop_free(certs, X509_free);

  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  if (CMS_SignerInfo_get0_signer_id(si, &keyId, &issuer, &serial) != 1) return CRYPT_E_MSG_ERROR;
  ContextPtr cert;
  if (issuer && serial) {
    // The signer's issuer and serial number in the Windows form, for the caller's lookup.
    std::vector<BYTE> issuerDer = nameDer(issuer);
    unsigned char* snDer = nullptr;
    int snLen = i2d_ASN1_INTEGER(serial, &snDer);
    std::vector<BYTE> sn;
    if (snLen > 2) {
      const unsigned char* q = snDer;
      long len = 0;
      int tag = 0, cls = 0;
      ASN1_get_object(&q, &len, &tag, &cls, snLen);
      sn.assign(q, q + len);
      std::reverse(sn.begin(), sn.end());
    }
    OPENSSL_free(snDer);
    CERT_INFO id{};
    id.Issuer = {static_cast<DWORD>(issuerDer.size()), issuerDer.data()};
    id.SerialNumber = {static_cast<DWORD>(sn.size()), sn.data()};
    SetLastError(0);
    if (para->pfnGetSignerCertificate)
      cert.reset(para->pfnGetSignerCertificate(para->pvGetArg, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, &id,
                                               msgStore.get()));
    else
      cert.reset(CertGetSubjectCertificateFromStore(msgStore.get(), X509_ASN_ENCODING, &id));
  } else if (keyId) {
    CRYPT_HASH_BLOB blob{static_cast<DWORD>(ASN1_STRING_length(keyId)),
                         const_cast<BYTE*>(ASN1_STRING_get0_data(keyId))};
    cert.reset(CertFindCertificateInStore(msgStore.get(), X509_ASN_ENCODING, 0, CERT_FIND_KEY_IDENTIFIER,
                                          &blob, nullptr));
  }
  if (!cert) return GetLastError() ? static_cast<HRESULT>(GetLastError()) : CRYPT_E_NOT_FOUND;
  CMS_SignerInfo_set1_signer_cert(si, certX509(cert.get()));

  // The content: the detached bytes given, else the message's own (empty when it has none).
  static const BYTE kNothing[1] = {0};
  std::vector<BYTE> own;
  if (!detached) {
    ASN1_OCTET_STRING** pos = CMS_get0_content(cms.get());
    if (pos && *pos)
      own.assign(ASN1_STRING_get0_data(*pos), ASN1_STRING_get0_data(*pos) + ASN1_STRING_length(*pos));
  }
  const std::vector<BYTE>& bytes = detached ? *detached : own;
  BIO* input = BIO_new_mem_buf(bytes.empty() ? kNothing : bytes.data(), static_cast<int>(bytes.size()));
  bool embedded = !detached && !CMS_is_detached(cms.get());
  BIO* chain = CMS_dataInit(cms.get(), embedded ? nullptr : input);
  if (!chain) {
    BIO_free(input);
    return CRYPT_E_MSG_ERROR;
  }
  if (embedded) BIO_free(input);
  BioPtr chainOwner(chain);
  char buf[4096];
  while (BIO_read(chain, buf, sizeof buf) > 0) {
  }
  bool hasAttrs = CMS_signed_get_attr_count(si) >= 0;
  if (hasAttrs && CMS_SignerInfo_verify(si) != 1) return NTE_BAD_SIGNATURE;
  if (CMS_SignerInfo_verify_content(si, chain) != 1) return hasAttrs ? CRYPT_E_HASH_VALUE : NTE_BAD_SIGNATURE;
  if (content) *content = std::move(own);
  if (signer) *signer = cert.release();
  return S_OK;
}

}  // namespace

}  // namespace qebo::crypto

using namespace qebo::crypto;

BOOL CryptSignMessage(PCRYPT_SIGN_MESSAGE_PARA pSignPara, BOOL fDetachedSignature, DWORD cToBeSigned,
                      const BYTE* rgpbToBeSigned[], DWORD rgcbToBeSigned[], BYTE* pbSignedBlob,
                      DWORD* pcbSignedBlob) {
  if (!pSignPara || !pcbSignedBlob || !pSignPara->pSigningCert ||
      (cToBeSigned && (!rgpbToBeSigned || !rgcbToBeSigned)))
    return fail(E_INVALIDARG, FALSE);
  if (pSignPara->cAuthAttr || pSignPara->cUnauthAttr || pSignPara->cMsgCrl) return fail(E_NOTIMPL, FALSE);
  EVP_PKEY* key = certKey(pSignPara->pSigningCert);
  if (!key) return fail(CRYPT_E_NO_KEY_PROPERTY, FALSE);
  const char* mdName = hashOfOid(pSignPara->HashAlgorithm.pszObjId);
  if (!mdName) return fail(CRYPT_E_UNKNOWN_ALGO, FALSE);
  const EVP_MD* md = EVP_get_digestbyname(mdName);
  if (!md) return fail(CRYPT_E_UNKNOWN_ALGO, FALSE);

  std::vector<BYTE> content = joined(cToBeSigned, rgpbToBeSigned, rgcbToBeSigned);
  unsigned flags = CMS_BINARY | CMS_PARTIAL | (fDetachedSignature ? CMS_DETACHED : 0);
  CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
  bool ok = cms && CMS_add1_signer(cms.get(), certX509(pSignPara->pSigningCert), key, md,
                                   flags | CMS_NOCERTS | CMS_NOATTR) != nullptr;
  for (DWORD k = 0; ok && k < pSignPara->cMsgCert; ++k)
    ok = pSignPara->rgpMsgCert[k] && CMS_add1_cert(cms.get(), certX509(pSignPara->rgpMsgCert[k])) == 1;
  static const BYTE kNothing[1] = {0};
  BioPtr input(
      BIO_new_mem_buf(content.empty() ? kNothing : content.data(), static_cast<int>(content.size())));
  ok = ok && CMS_final(cms.get(), input.get(), nullptr, flags) == 1;
  unsigned char* der = nullptr;
  int len = ok ? i2d_CMS_ContentInfo(cms.get(), &der) : 0;
  ERR_clear_error();
  if (len <= 0) return fail(NTE_BAD_SIGNATURE, FALSE);
  std::vector<BYTE> out(der, der + len);
  OPENSSL_free(der);
  // Signatures of keys other than RSA vary by a few bytes from one signing to the next: the size
  // asked for leaves room for that.
  if (!pbSignedBlob && EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    *pcbSignedBlob = static_cast<DWORD>(out.size()) + 16;
    return TRUE;
  }
  return copyOut(out, pbSignedBlob, pcbSignedBlob);
}

BOOL CryptVerifyMessageSignature(PCRYPT_VERIFY_MESSAGE_PARA pVerifyPara, DWORD dwSignerIndex,
                                 const BYTE* pbSignedBlob, DWORD cbSignedBlob, BYTE* pbDecoded,
                                 DWORD* pcbDecoded, PCCERT_CONTEXT* ppSignerCert) {
  if (ppSignerCert) *ppSignerCert = nullptr;
  std::vector<BYTE> content;
  PCCERT_CONTEXT signer = nullptr;
  HRESULT hr =
      verifySigner(pVerifyPara, dwSignerIndex, pbSignedBlob, cbSignedBlob, nullptr, &content, &signer);
  ERR_clear_error();
  if (FAILED(hr)) {
    if (pcbDecoded) *pcbDecoded = 0;
    return fail(hr, FALSE);
  }
  ContextPtr signerOwner(signer);
  if (pcbDecoded && !copyOut(content, pbDecoded, pcbDecoded)) return FALSE;
  if (ppSignerCert) *ppSignerCert = signerOwner.release();
  return TRUE;
}

BOOL CryptVerifyDetachedMessageSignature(PCRYPT_VERIFY_MESSAGE_PARA pVerifyPara, DWORD dwSignerIndex,
                                         const BYTE* pbDetachedSignBlob, DWORD cbDetachedSignBlob,
                                         DWORD cToBeSigned, const BYTE* rgpbToBeSigned[],
                                         DWORD rgcbToBeSigned[], PCCERT_CONTEXT* ppSignerCert) {
  if (ppSignerCert) *ppSignerCert = nullptr;
  if (cToBeSigned && (!rgpbToBeSigned || !rgcbToBeSigned)) return fail(E_INVALIDARG, FALSE);
  std::vector<BYTE> content = joined(cToBeSigned, rgpbToBeSigned, rgcbToBeSigned);
  PCCERT_CONTEXT signer = nullptr;
  HRESULT hr = verifySigner(pVerifyPara, dwSignerIndex, pbDetachedSignBlob, cbDetachedSignBlob, &content,
                            nullptr, &signer);
  ERR_clear_error();
  if (FAILED(hr)) return fail(hr, FALSE);
  if (ppSignerCert)
    *ppSignerCert = signer;
  else
    CertFreeCertificateContext(signer);
  return TRUE;
}
