// PKCS #12 files: certificates and the private key, opened with their password.
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <mutex>

#include "internal.h"

namespace qebo::crypto {

namespace {

// Files written by older tools protect their contents with algorithms only the legacy provider
// offers (RC2, 3DES with SHA-1); load it next to the default one once.
void loadLegacyAlgorithms() {
  static std::once_flag once;
  static OSSL_PROVIDER* legacy = nullptr;
  std::call_once(once, [] {
    legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    ERR_clear_error();
    // Unloaded before OpenSSL's own clean-up (registered earlier, so run later).
    if (legacy) std::atexit([] { OSSL_PROVIDER_unload(legacy); });
  });
}

struct Pkcs12Free {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};

// The password as UTF-8, wiped when it goes.
class Password {
 public:
  explicit Password(LPCWSTR password) {
    if (password) text_ = wideToUtf8(password);
  }
  ~Password() { OPENSSL_cleanse(text_.data(), text_.size()); }
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

}  // namespace qebo::crypto

using namespace qebo::crypto;

BOOL PFXIsPFXBlob(CRYPT_DATA_BLOB* pPFX) {
  if (!pPFX || !pPFX->pbData) return FALSE;
  const unsigned char* p = pPFX->pbData;
  std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &p, pPFX->cbData));
  ERR_clear_error();
  return p12 ? TRUE : FALSE;
}

HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD) {
  if (!pPFX || !pPFX->pbData) return fail(E_INVALIDARG, (HCERTSTORE) nullptr);
  loadLegacyAlgorithms();
  const unsigned char* p = pPFX->pbData;
  std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &p, pPFX->cbData));
  if (!p12) {
    ERR_clear_error();
    return fail(CRYPT_E_BAD_ENCODE, (HCERTSTORE) nullptr);
  }
  Password password(szPassword);
  // An empty password may have been encoded as no password or as an empty one.
  const char* pass = password.text().c_str();
  int passLen = static_cast<int>(password.text().size());
  if (PKCS12_mac_present(p12.get())) {
    if (PKCS12_verify_mac(p12.get(), pass, passLen) != 1) {
      if (passLen == 0 && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1) {
        pass = nullptr;
      } else {
        ERR_clear_error();
        return fail(HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD), (HCERTSTORE) nullptr);
      }
    }
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* others = nullptr;
  if (PKCS12_parse(p12.get(), pass, &key, &cert, &others) != 1) {
    ERR_clear_error();
    // Without a MAC, a wrong password shows only here.
    return fail(
        PKCS12_mac_present(p12.get()) ? CRYPT_E_BAD_ENCODE : HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD),
        (HCERTSTORE) nullptr);
  }
  PKeyPtr keyOwner(key);
  X509Ptr certOwner(cert);
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  auto add = [&](X509* x, EVP_PKEY* k) {
    ContextPtr c(makeContext(x, k));
    if (!c) return;
    int len = 0;
    if (unsigned char* alias = X509_alias_get0(x, &len))
      impl(c.get())->friendlyName =
          qebo::tryUtf8ToWide(std::string_view(reinterpret_cast<char*>(alias), static_cast<size_t>(len)))
              .value_or(u"");
    CertAddCertificateContextToStore(store, c.get(), CERT_STORE_ADD_ALWAYS, nullptr);
  };
  if (cert) add(cert, key);
  for (int k = 0; others && k < sk_X509_num(others); ++k) add(sk_X509_value(others, k), nullptr);
  sk_X509_pop_free(others, X509_free);
  ERR_clear_error();
  return store;
}
