// PKCS #12 import.
#include <gtest/gtest.h>

#include "testpki.h"
#include "wincrypt.h"

namespace {

namespace pki = qebo::test::pki;
using qebo::crypto::StorePtr;

struct Pfx {
  pki::Cert ca, leaf;
  std::vector<BYTE> bytes;
  explicit Pfx(const char* password) {
    pki::CertPlan plan;
    plan.subject = {{"CN", "PFX CA"}};
    plan.ca = true;
    ca = pki::make(plan);
    plan.subject = {{"CN", "PFX Holder"}};
    plan.ca = false;
    plan.keyIndex = 1;
    leaf = pki::make(plan, &ca);
    bytes = pki::pfx(leaf, {&ca}, password, "holder");
  }
  CRYPT_DATA_BLOB blob() { return {static_cast<DWORD>(bytes.size()), bytes.data()}; }
};

TEST(Pfx, ImportWithItsPassword) {
  struct Case {
    const char* made;
    const char16_t* given;
    HRESULT error;
  } cases[] = {
      {"secret", u"secret", S_OK},
      {"パスワード", u"パスワード", S_OK},
      {"", u"", S_OK},
      {"", nullptr, S_OK},
      {"secret", u"Secret", HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD)},
      {"secret", u"", HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    Pfx pfx(c.made);
    auto blob = pfx.blob();
    EXPECT_TRUE(PFXIsPFXBlob(&blob));
    StorePtr store(PFXImportCertStore(&blob, c.given, 0));
    if (c.error != S_OK) {
      EXPECT_EQ(store, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
      EXPECT_EQ(GetLastError(), 0x80070056u);
      continue;
    }
    ASSERT_NE(store, nullptr);
    auto certs = qebo::crypto::storeCertificates(store.get());
    ASSERT_EQ(certs.size(), 2u);
    int withKey = 0;
    for (const auto& cert : certs) {
      char16_t name[32];
      CertGetNameStringW(cert.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 32);
      if (qebo::crypto::certKey(cert.get())) {
        ++withKey;
        EXPECT_EQ(std::u16string(name), u"PFX Holder");
        char16_t friendly[32];
        CertGetNameStringW(cert.get(), CERT_NAME_FRIENDLY_DISPLAY_TYPE, 0, nullptr, friendly, 32);
        EXPECT_EQ(std::u16string(friendly), u"holder");
      }
    }
    EXPECT_EQ(withKey, 1);
  }
}

TEST(Pfx, DataThatIsNoPkcs12File) {
  std::vector<BYTE> cases[] = {{}, {0x30, 0x00}, {'h', 'e', 'l', 'l', 'o'}};
  pki::CertPlan plan;
  plan.subject = {{"CN", "x"}};
  cases[0] = pki::make(plan).der();  // a certificate alone
  for (auto& bytes : cases) {
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
    EXPECT_FALSE(PFXIsPFXBlob(&blob));
    EXPECT_EQ(PFXImportCertStore(&blob, u"x", 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_BAD_ENCODE));
  }
}

}  // namespace
