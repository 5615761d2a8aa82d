// Certificates from outside: parsing and every text and field read from them.
#include <cstddef>
#include <cstdint>

#include "wincrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PCCERT_CONTEXT c = CertCreateCertificateContext(X509_ASN_ENCODING, data, static_cast<DWORD>(size));
  if (!c) return 0;
  char16_t text[512];
  char ansi[512];
  for (DWORD type : {CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR, CERT_X500_NAME_STR | CERT_NAME_STR_CRLF_FLAG}) {
    CertNameToStrW(X509_ASN_ENCODING, &c->pCertInfo->Subject, type, text, 512);
    CertNameToStrA(X509_ASN_ENCODING, &c->pCertInfo->Issuer, type, ansi, 512);
  }
  for (DWORD type : {CERT_NAME_EMAIL_TYPE, CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_FRIENDLY_DISPLAY_TYPE})
    CertGetNameStringW(c, type, CERT_NAME_ISSUER_FLAG, nullptr, text, 512);
  CertFindExtension(szOID_KEY_USAGE, c->pCertInfo->cExtension, c->pCertInfo->rgExtension);
  CertVerifyTimeValidity(nullptr, c->pCertInfo);
  BYTE id[64];
  DWORD n = sizeof id;
  CertGetCertificateContextProperty(c, CERT_KEY_IDENTIFIER_PROP_ID, id, &n);
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  CertAddCertificateContextToStore(store, c, CERT_STORE_ADD_ALWAYS, nullptr);
  DWORD flags = CERT_STORE_SIGNATURE_FLAG | CERT_STORE_TIME_VALIDITY_FLAG | CERT_STORE_REVOCATION_FLAG;
  if (PCCERT_CONTEXT issuer = CertGetIssuerCertificateFromStore(store, c, nullptr, &flags))
    CertFreeCertificateContext(issuer);
  CertCloseStore(store, 0);
  CertFreeCertificateContext(c);
  return 0;
}
