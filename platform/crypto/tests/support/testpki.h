#pragma once
// A small PKI made at run time for the tests: RSA keys, a CA, end-entity certificates, PKCS #12
// files and revocation lists. Nothing here is kept in the source tree.
#include <string>
#include <utility>
#include <vector>

#include "crypto/certbridge.h"

namespace qebo::test::pki {

using crypto::PKeyPtr;
using crypto::X509Ptr;

struct Cert {
  X509Ptr cert;
  PKeyPtr key;
  std::vector<BYTE> der() const;
  // A context for the certificate; with its key when withKey.
  crypto::ContextPtr context(bool withKey = true) const;
};

struct CertPlan {
  // Attributes in encoded order: {"C", "JP"}, {"O", "Qebo Test"}, {"CN", "Alpha"}; a name
  // starting with "+" joins the relative name before it.
  std::vector<std::pair<std::string, std::string>> subject;
  bool ca = false;
  long serial = 1;
  long notBefore = -3600;        // seconds from now
  long notAfter = 365L * 86400;  // seconds from now
  // Fixed dates ("YYYYMMDDHHMMSSZ") in place of the offsets, when given.
  std::string fixedNotBefore, fixedNotAfter;
  int keyIndex = 0;  // which of the cached keys
  // Extensions as in an OpenSSL configuration, e.g. {"keyUsage", "critical,digitalSignature"}.
  std::vector<std::pair<std::string, std::string>> extensions;
};

// One of a few RSA-2048 keys, made once per process (index 0..7).
PKeyPtr key(int index);
// A certificate issued by issuer (self-signed when null).
Cert make(const CertPlan& plan, const Cert* issuer = nullptr);
// A PKCS #12 file of the certificate and key with the other certificates.
std::vector<BYTE> pfx(const Cert& leaf, const std::vector<const Cert*>& others, const char* password,
                      const char* friendlyName = nullptr);
// A revocation list of the issuer naming the serial numbers.
std::vector<BYTE> crl(const Cert& issuer, const std::vector<long>& revoked);

}  // namespace qebo::test::pki
