#include "testpki.h"

#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/conf.h>
#include <openssl/x509v3.h>

#include <memory>

#include <mutex>
#include <stdexcept>

namespace qebo::test::pki {

namespace {

std::vector<BYTE> take(unsigned char* p, int len) {
  std::vector<BYTE> out(p, p + (len > 0 ? len : 0));
  OPENSSL_free(p);
  return out;
}

}  // namespace

std::vector<BYTE> Cert::der() const {
  unsigned char* p = nullptr;
  int len = i2d_X509(cert.get(), &p);
  return take(p, len);
}

crypto::ContextPtr Cert::context(bool withKey) const {
  return crypto::ContextPtr(crypto::makeContext(cert.get(), withKey ? key.get() : nullptr));
}

PKeyPtr key(int index) {
  static std::mutex lock;
  static EVP_PKEY* keys[8] = {};
  std::lock_guard guard(lock);
  if (!keys[index]) keys[index] = EVP_RSA_gen(2048);
  EVP_PKEY_up_ref(keys[index]);
  return PKeyPtr(keys[index]);
}

Cert make(const CertPlan& plan, const Cert* issuer) {
  Cert out;
  out.key = key(plan.keyIndex);
  out.cert.reset(X509_new());
  X509* x = out.cert.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), plan.serial);
  X509_gmtime_adj(X509_getm_notBefore(x), plan.notBefore);
  X509_gmtime_adj(X509_getm_notAfter(x), plan.notAfter);
  X509_NAME* name = X509_get_subject_name(x);
  for (const auto& [k, v] : plan.subject) {
    bool join = !k.empty() && k[0] == '+';
    std::string field = join ? k.substr(1) : k;
    if (!X509_NAME_add_entry_by_txt(name, field.c_str(), MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(v.c_str()), -1, -1, join ? -1 : 0))
      throw std::runtime_error("bad name attribute " + k);
  }
  if (!plan.fixedNotBefore.empty()) ASN1_TIME_set_string(X509_getm_notBefore(x), plan.fixedNotBefore.c_str());
  if (!plan.fixedNotAfter.empty()) ASN1_TIME_set_string(X509_getm_notAfter(x), plan.fixedNotAfter.c_str());
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer->cert.get()) : name);
  X509_set_pubkey(x, out.key.get());
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer ? issuer->cert.get() : x, x, nullptr, nullptr, 0);
  // Some extensions (policies) want a configuration database, even an empty one.
  std::unique_ptr<CONF, decltype(&NCONF_free)> conf(NCONF_new(nullptr), NCONF_free);
  X509V3_set_nconf(&ctx, conf.get());
  auto add = [&](const char* k, const char* v) {
    X509_EXTENSION* ext = X509V3_EXT_nconf(nullptr, &ctx, k, v);
    if (!ext) throw std::runtime_error(std::string("bad extension ") + k);
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
  };
  if (plan.ca) add("basicConstraints", "critical,CA:TRUE");
  add("subjectKeyIdentifier", "hash");
  if (issuer) add("authorityKeyIdentifier", "keyid");
  for (const auto& [k, v] : plan.extensions) add(k.c_str(), v.c_str());
  EVP_PKEY* signer = issuer ? issuer->key.get() : out.key.get();
  if (!X509_sign(x, signer, EVP_sha256())) throw std::runtime_error("signing failed");
  return out;
}

std::vector<BYTE> pfx(const Cert& leaf, const std::vector<const Cert*>& others, const char* password,
                      const char* friendlyName) {
  STACK_OF(X509)* ca = sk_X509_new_null();
  for (const Cert* c : others) sk_X509_push(ca, c->cert.get());
  PKCS12* p12 = PKCS12_create(password, friendlyName, leaf.key.get(), leaf.cert.get(), ca, 0, 0, 0, 0, 0);
  sk_X509_free(ca);
  if (!p12) throw std::runtime_error("PKCS12_create failed");
  unsigned char* p = nullptr;
  int len = i2d_PKCS12(p12, &p);
  PKCS12_free(p12);
  return take(p, len);
}

std::vector<BYTE> crl(const Cert& issuer, const std::vector<long>& revoked) {
  X509_CRL* crl = X509_CRL_new();
  X509_CRL_set_version(crl, 1);
  X509_CRL_set_issuer_name(crl, X509_get_subject_name(issuer.cert.get()));
  ASN1_TIME* now = X509_gmtime_adj(nullptr, -60);
  ASN1_TIME* next = X509_gmtime_adj(nullptr, 86400);
  X509_CRL_set1_lastUpdate(crl, now);
  X509_CRL_set1_nextUpdate(crl, next);
  for (long serial : revoked) {
    X509_REVOKED* r = X509_REVOKED_new();
    ASN1_INTEGER* sn = ASN1_INTEGER_new();
    ASN1_INTEGER_set(sn, serial);
    X509_REVOKED_set_serialNumber(r, sn);
    X509_REVOKED_set_revocationDate(r, now);
    X509_CRL_add0_revoked(crl, r);
    ASN1_INTEGER_free(sn);
  }
  ASN1_TIME_free(now);
  ASN1_TIME_free(next);
  X509_CRL_sort(crl);
  X509_CRL_sign(crl, issuer.key.get(), EVP_sha256());
  unsigned char* p = nullptr;
  int len = i2d_X509_CRL(crl, &p);
  X509_CRL_free(crl);
  return take(p, len);
}

}  // namespace qebo::test::pki
