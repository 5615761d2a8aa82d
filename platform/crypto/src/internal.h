#pragma once
// The objects behind the handles of the certificate API.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "crypto/certbridge.h"
#include "wincrypt.h"

namespace qebo::crypto {

// A certificate context: the Windows view (CERT_CONTEXT and CERT_INFO over owned buffers) and
// the OpenSSL certificate and optional private key behind it. Reference counted.
struct CertContext : CERT_CONTEXT {
  std::atomic<int> refs{1};
  X509Ptr x509;
  PKeyPtr key;
  std::vector<BYTE> der;
  CERT_INFO info{};
  // Buffers CERT_INFO points into.
  std::vector<BYTE> serial, issuer, subject, spkiKey, spkiParams;
  std::string sigAlgOid, keyAlgOid;
  std::vector<std::string> extOids;
  std::vector<std::vector<BYTE>> extValues;
  std::vector<CERT_EXTENSION> extensions;
  std::u16string friendlyName;
  struct CertStore* owner = nullptr;  // the store the context belongs to (holds a reference)
  ~CertContext();
};

CertContext* impl(PCCERT_CONTEXT context);

// A certificate store: a memory store, or a system store kept in a folder.
// Two counts: open handles, and references (handles plus the contexts that belong to the store).
// When the last handle closes, the store lets go of its certificates; it is deleted when the last
// reference goes.
struct CertStore {
  std::atomic<int> refs{1};
  std::atomic<int> handles{1};
  std::mutex lock;
  std::vector<PCCERT_CONTEXT> certs;  // one reference each
  std::vector<std::vector<BYTE>> crls;
  std::filesystem::path folder;  // empty for a memory store
  size_t readOnlyCount = 0;      // leading certificates from the system bundle
  bool readOnly = false;
};

CertStore* storeImpl(HCERTSTORE store);
void storeRelease(CertStore* store);
HCERTSTORE openSystemStore(const std::u16string& name);
// The revocation lists (DER) a store holds.
std::vector<std::vector<BYTE>> storeCrls(HCERTSTORE store);

// Sets the thread's last error to an HRESULT (or Win32 code) and returns the given value.
template <typename T>
T fail(HRESULT hr, T result) {
  SetLastError(static_cast<DWORD>(hr));
  return result;
}

// FILETIME of an ASN.1 time; false when it cannot be read.
bool asn1TimeToFileTime(const ASN1_TIME* t, FILETIME* out);
// The current time, or the given FILETIME, as seconds since 1970.
time_t fileTimeToUnix(const FILETIME& ft);

// Bytes out through the size-query protocol: with a null buffer, the size; with a short buffer,
// ERROR_MORE_DATA and the size; else the bytes.
BOOL copyOut(std::span<const BYTE> bytes, BYTE* out, DWORD* size);

// DER of an X509_NAME.
std::vector<BYTE> nameDer(const X509_NAME* name);
// An X509_NAME decoded from a name blob (null when it cannot be read).
X509_NAME* decodeName(const CERT_NAME_BLOB* blob);

// A name as CertNameToStr writes it.
std::u16string nameToText(const X509_NAME* name, DWORD strType);
// The first value of an attribute (dotted number) of a certificate's subject or issuer.
std::u16string certNameAttr(X509* cert, bool issuer, const char* oid);

struct BioFree {
  void operator()(BIO* p) const { BIO_free_all(p); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

}  // namespace qebo::crypto
