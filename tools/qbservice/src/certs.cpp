#include "certs.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace qebo::qbservice {
namespace {

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey) {
  X509* cert = X509_new();
  if (!cert) return nullptr;
  bool ok = X509_set_version(cert, 2) == 1;
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  ok = ok && bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), -3600) &&
       X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 86400);
  X509_NAME* name = X509_get_subject_name(cert);
  ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>("Qebo"), -1, -1, 0);
  ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  ok = ok && X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  ok = ok && X509_set_pubkey(cert, key);
  X509* signer = issuer ? issuer : cert;
  if (issuer) {
    ok = ok && AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    ok = ok && AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    ok = ok && AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    ok = ok && AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    ok = ok && AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    ok = ok && AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  } else {
    ok = ok && AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    ok = ok && AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    ok = ok && AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  }
  ok = ok && X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0;
  if (!ok) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

}  // namespace

Certificates::~Certificates() {
  X509_free(signer);
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(signerKey);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
}

bool MakeCertificates(Certificates& out) {
  out.caKey = EVP_EC_gen("P-256");
  out.serverKey = EVP_EC_gen("P-256");
  if (!out.caKey || !out.serverKey) return false;
  out.ca = MakeCertificate(out.caKey, "Qebo local filing service CA", nullptr, nullptr);
  if (!out.ca) return false;
  out.server = MakeCertificate(out.serverKey, "127.0.0.1", out.ca, out.caKey);
  if (!out.server) return false;
  out.signerKey = EVP_RSA_gen(2048);
  if (!out.signerKey) return false;
  out.signer = MakeCertificate(out.signerKey, "Qebo local filing service signature", out.ca, out.caKey);
  return out.signer != nullptr;
}

std::string Pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, size_t(n));
  BIO_free(bio);
  return pem;
}

}  // namespace qebo::qbservice
