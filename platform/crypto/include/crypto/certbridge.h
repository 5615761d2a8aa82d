#pragma once
// The OpenSSL objects behind the certificate API, for the layer's own libraries (the signer
// library, XML signatures, card keys) that work with OpenSSL directly.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "wincrypt.h"

namespace qebo::crypto {

struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
};
struct PKeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyFree>;

// The certificate of a context (owned by the context).
X509* certX509(PCCERT_CONTEXT context);
// The private key that goes with a context, or null (owned by the context).
EVP_PKEY* certKey(PCCERT_CONTEXT context);
// A new context (reference count 1) for a certificate and, optionally, its private key; both are
// taken by reference. Null when the certificate cannot be encoded.
PCCERT_CONTEXT makeContext(X509* cert, EVP_PKEY* key);

// A context owned by a smart pointer.
struct ContextFree {
  void operator()(PCCERT_CONTEXT p) const { CertFreeCertificateContext(p); }
};
using ContextPtr = std::unique_ptr<const CERT_CONTEXT, ContextFree>;

struct StoreClose {
  void operator()(HCERTSTORE p) const { CertCloseStore(p, 0); }
};
using StorePtr = std::unique_ptr<void, StoreClose>;

// Every certificate of a store, in store order.
std::vector<ContextPtr> storeCertificates(HCERTSTORE store);

// A name as CertNameToStr writes it (CERT_X500_NAME_STR and the flags).
std::u16string nameText(const X509_NAME* name, DWORD strType);
// Each attribute of a name as "SHORT=value" (X.500 short names, unquoted), in encoded order.
std::vector<std::u16string> nameComponents(const X509_NAME* name);

// A digest ("MD5", "SHA1", "SHA256" ...) of bytes; empty when the name is unknown.
std::vector<BYTE> digest(const char* name, const void* data, size_t size);

// Upper-case hexadecimal, no separators.
std::string toHex(const BYTE* data, size_t size);

}  // namespace qebo::crypto
