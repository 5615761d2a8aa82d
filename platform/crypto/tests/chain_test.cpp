// Chains against the trust anchors of "ROOT", with the policy's error codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "testpki.h"
#include "wincrypt.h"

namespace fs = std::filesystem;

namespace {

namespace pki = qebo::test::pki;
using qebo::crypto::ContextPtr;
using qebo::crypto::StorePtr;

void addTo(const char* storeName, const pki::Cert& cert) {
  StorePtr store(CertOpenSystemStoreA(0, storeName));
  ASSERT_TRUE(CertAddCertificateContextToStore(store.get(), cert.context(false).get(), CERT_STORE_ADD_ALWAYS,
                                               nullptr));
}

struct Pki {
  pki::Cert root, inter, leaf, expiredLeaf, revokedLeaf, strayLeaf;
  Pki() {
    pki::CertPlan plan;
    plan.subject = {{"O", "Chain Test"}, {"CN", "Root"}};
    plan.ca = true;
    root = pki::make(plan);
    plan.subject = {{"O", "Chain Test"}, {"CN", "Intermediate"}};
    plan.keyIndex = 1;
    inter = pki::make(plan, &root);
    plan.ca = false;
    plan.keyIndex = 2;
    plan.subject = {{"CN", "Leaf"}};
    plan.serial = 100;
    leaf = pki::make(plan, &inter);
    plan.subject = {{"CN", "Expired"}};
    plan.serial = 101;
    plan.notAfter = -60;
    expiredLeaf = pki::make(plan, &inter);
    plan.subject = {{"CN", "Revoked"}};
    plan.serial = 102;
    plan.notAfter = 3600;
    revokedLeaf = pki::make(plan, &inter);
    // Names the intermediate as issuer but is signed by another key.
    pki::CertPlan stray = plan;
    stray.subject = {{"CN", "Stray"}};
    stray.serial = 103;
    pki::Cert fakeInter;
    pki::CertPlan fake;
    fake.subject = {{"O", "Chain Test"}, {"CN", "Intermediate"}};
    fake.ca = true;
    fake.keyIndex = 3;
    fakeInter = pki::make(fake, &root);
    strayLeaf = pki::make(stray, &fakeInter);
  }
};

struct Verdict {
  HRESULT error;
  LONG element;
  DWORD elements;
};

Verdict verify(PCCERT_CONTEXT cert, DWORD flags = 0) {
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  CERT_CHAIN_PARA para{sizeof para, {}};
  EXPECT_TRUE(CertGetCertificateChain(nullptr, cert, nullptr, nullptr, &para, flags, nullptr, &chain));
  CERT_CHAIN_POLICY_PARA policy{sizeof policy, 0, nullptr};
  CERT_CHAIN_POLICY_STATUS status{sizeof status, 0, 0, 0, nullptr};
  EXPECT_TRUE(CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_BASE, chain, &policy, &status));
  Verdict v{static_cast<HRESULT>(status.dwError), status.lElementIndex, chain->rgpChain[0]->cElement};
  CertFreeCertificateChain(chain);
  return v;
}

TEST(Chain, PolicyErrors) {
  Pki p;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const pki::Cert*>> stores;
    PCCERT_CONTEXT cert;
    DWORD flags;
    Verdict verdict;
  };
  // The leaf with one bit of its signature changed.
  auto der = p.leaf.der();
  der.back() ^= 0x01;
  ContextPtr broken(
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size())));
  auto leaf = p.leaf.context(false), expired = p.expiredLeaf.context(false),
       revoked = p.revokedLeaf.context(false), stray = p.strayLeaf.context(false);
  Case cases[] = {
      {"trusted", {{"ROOT", &p.root}, {"CA", &p.inter}}, leaf.get(), 0, {S_OK, -1, 3}},
      {"root not trusted", {{"CA", &p.root}, {"CA", &p.inter}}, leaf.get(), 0, {CERT_E_UNTRUSTEDROOT, 2, 3}},
      {"intermediate missing", {{"ROOT", &p.root}}, leaf.get(), 0, {CERT_E_CHAINING, 0, 1}},
      // The issuer's name but another key: no issuer is found.
      {"issuer of another key",
       {{"ROOT", &p.root}, {"CA", &p.inter}},
       stray.get(),
       0,
       {CERT_E_CHAINING, 0, 1}},
      {"expired", {{"ROOT", &p.root}, {"CA", &p.inter}}, expired.get(), 0, {CERT_E_EXPIRED, 0, 3}},
      {"bad signature",
       {{"ROOT", &p.root}, {"CA", &p.inter}},
       broken.get(),
       0,
       {TRUST_E_CERT_SIGNATURE, 0, 3}},
      {"revoked",
       {{"ROOT", &p.root}, {"CA", &p.inter}},
       revoked.get(),
       CERT_CHAIN_REVOCATION_CHECK_END_CERT,
       {CRYPT_E_REVOKED, 0, 3}},
      {"revocation not asked", {{"ROOT", &p.root}, {"CA", &p.inter}}, revoked.get(), 0, {S_OK, -1, 3}},
  };
  auto crl = pki::crl(p.inter, {102});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(qebo::dataRoot() / "certstores");
    for (const auto& [store, cert] : c.stores) addTo(store, *cert);
    StorePtr ca(CertOpenSystemStoreA(0, "CA"));
    ASSERT_TRUE(CertAddEncodedCRLToStore(ca.get(), X509_ASN_ENCODING, crl.data(),
                                         static_cast<DWORD>(crl.size()), CERT_STORE_ADD_ALWAYS, nullptr));
    Verdict v = verify(c.cert, c.flags);
    EXPECT_EQ(v.error, c.verdict.error);
    EXPECT_EQ(v.element, c.verdict.element);
    EXPECT_EQ(v.elements, c.verdict.elements);
  }
}

}  // namespace
