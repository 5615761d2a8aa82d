// Signed messages from outside: both verification forms.
#include <cstddef>
#include <cstdint>

#include "wincrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRYPT_VERIFY_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgAndCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  BYTE content[256];
  DWORD contentSize = sizeof content;
  PCCERT_CONTEXT signer = nullptr;
  if (CryptVerifyMessageSignature(&para, 0, data, static_cast<DWORD>(size), content, &contentSize, &signer))
    CertFreeCertificateContext(signer);
  const BYTE* parts[] = {reinterpret_cast<const BYTE*>("abc")};
  DWORD sizes[] = {3};
  CryptVerifyDetachedMessageSignature(&para, 0, data, static_cast<DWORD>(size), 1, parts, sizes, nullptr);
  return 0;
}
