// PKCS #12 files from outside, opened with a password.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wincrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
  PFXIsPFXBlob(&blob);
  if (HCERTSTORE store = PFXImportCertStore(&blob, u"seed", 0)) {
    PCCERT_CONTEXT c = nullptr;
    while ((c = CertEnumCertificatesInStore(store, c)) != nullptr) {
    }
    CertCloseStore(store, 0);
  }
  return 0;
}
