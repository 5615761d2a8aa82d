#pragma once
// The service's own CA and server certificate, made fresh at every start.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace qebo::qbservice {

struct Certificates {
  EVP_PKEY* caKey = nullptr;
  X509* ca = nullptr;
  EVP_PKEY* serverKey = nullptr;
  X509* server = nullptr;
  EVP_PKEY* signerKey = nullptr;  // RSA: the key of the service's server signatures
  X509* signer = nullptr;
  Certificates() = default;
  Certificates(const Certificates&) = delete;
  Certificates& operator=(const Certificates&) = delete;
  ~Certificates();
};

// A CA ("Qebo local filing service CA"), a certificate for 127.0.0.1 and localhost and one for the
// service's server signatures, both signed by it, all valid from an hour ago for 30 days. False
// when OpenSSL fails.
bool MakeCertificates(Certificates& out);

// The certificate in PEM form.
std::string Pem(X509* cert);

}  // namespace qebo::qbservice
