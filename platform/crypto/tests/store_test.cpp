// Certificate stores: system stores kept in the data root, memory stores, searches, issuers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testpki.h"
#include "wincrypt.h"

namespace fs = std::filesystem;

namespace {

namespace pki = qebo::test::pki;
using qebo::crypto::ContextPtr;
using qebo::crypto::StorePtr;

class Stores : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove_all(qebo::dataRoot() / "certstores"); }
  static size_t count(HCERTSTORE store) { return qebo::crypto::storeCertificates(store).size(); }
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
};

pki::Cert leafOf(const pki::Cert& ca, const char* cn, long serial, long notAfter = 86400) {
  pki::CertPlan plan;
  plan.subject = {{"O", "Qebo Test"}, {"CN", cn}};
  plan.serial = serial;
  plan.keyIndex = 1;
  plan.notAfter = notAfter;
  return pki::make(plan, &ca);
}

pki::Cert testCa(int keyIndex = 0, const char* cn = "Test CA") {
  pki::CertPlan plan;
  plan.subject = {{"O", "Qebo Test"}, {"CN", cn}};
  plan.ca = true;
  plan.keyIndex = keyIndex;
  return pki::make(plan);
}

TEST_F(Stores, SystemStoreKeepsCertificatesAndKeysInFiles) {
  auto ca = testCa();
  auto leaf = leafOf(ca, "Alpha", 7);
  {
    StorePtr my(CertOpenSystemStoreA(0, "MY"));
    ASSERT_NE(my, nullptr);
    EXPECT_EQ(count(my.get()), 0u);
    PCCERT_CONTEXT added = nullptr;
    ASSERT_TRUE(CertAddCertificateContextToStore(my.get(), leaf.context().get(), CERT_STORE_ADD_NEW, &added));
    ContextPtr owner(added);
    EXPECT_EQ(added->hCertStore, my.get());
    EXPECT_FALSE(
        CertAddCertificateContextToStore(my.get(), leaf.context().get(), CERT_STORE_ADD_NEW, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_EXISTS));
    EXPECT_TRUE(CertAddCertificateContextToStore(my.get(), leaf.context().get(), CERT_STORE_ADD_USE_EXISTING,
                                                 nullptr));
    EXPECT_EQ(count(my.get()), 1u);
  }
  fs::path folder = qebo::dataRoot() / "certstores" / "MY";
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    files.push_back(e.path().extension().string());
    EXPECT_EQ(mode(e.path()), 0600u) << e.path();
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{".cer", ".key"}));
  EXPECT_EQ(mode(folder), 0700u);

  // Opened again by any case of its name: the certificate comes back with its key.
  StorePtr again(CertOpenSystemStoreW(0, u"my"));
  auto certs = qebo::crypto::storeCertificates(again.get());
  ASSERT_EQ(certs.size(), 1u);
  EXPECT_NE(qebo::crypto::certKey(certs[0].get()), nullptr);
  EXPECT_TRUE(CertCompareCertificate(X509_ASN_ENCODING, certs[0]->pCertInfo, leaf.context()->pCertInfo));
  EXPECT_TRUE(CertDeleteCertificateFromStore(CertDuplicateCertificateContext(certs[0].get())));
  EXPECT_EQ(count(again.get()), 0u);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Stores, StoreNamesThatAreNoFolderNamesAreRefused) {
  for (const char* name : {"../MY", "a/b", "", "MY.", "C:\\x"}) {
    EXPECT_EQ(CertOpenSystemStoreA(0, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_INVALIDARG));
  }
  EXPECT_FALSE(fs::exists(qebo::dataRoot() / "MY"));
}

TEST_F(Stores, RootHoldsTheSystemBundleReadOnly) {
  const char* bundle = X509_get_default_cert_file();
  if (!fs::exists(bundle)) GTEST_SKIP() << "no system CA bundle";
  StorePtr root(CertOpenSystemStoreA(0, "ROOT"));
  auto certs = qebo::crypto::storeCertificates(root.get());
  ASSERT_FALSE(certs.empty());
  EXPECT_FALSE(CertDeleteCertificateFromStore(CertDuplicateCertificateContext(certs[0].get())));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_ACCESSDENIED));
  EXPECT_EQ(count(root.get()), certs.size());
}

TEST_F(Stores, FindByEachKind) {
  auto ca = testCa();
  auto alpha = leafOf(ca, "Alpha Person", 1);
  auto beta = leafOf(ca, "Beta Person", 2);
  StorePtr store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  for (const auto* c : {&ca, &alpha, &beta})
    ASSERT_TRUE(CertAddCertificateContextToStore(store.get(), c->context(false).get(), CERT_STORE_ADD_ALWAYS,
                                                 nullptr));
  auto betaCtx = beta.context(false);
  auto caCtx = ca.context(false);
  DWORD n = 20;
  BYTE sha1[20];
  CertGetCertificateContextProperty(betaCtx.get(), CERT_SHA1_HASH_PROP_ID, sha1, &n);
  CRYPT_HASH_BLOB hash{20, sha1};
  struct Case {
    DWORD type;
    const void* para;
    std::vector<const char16_t*> found;  // common names, in store order
  } cases[] = {
      {CERT_FIND_ANY, nullptr, {u"Test CA", u"Alpha Person", u"Beta Person"}},
      {CERT_FIND_SUBJECT_STR_W, u"person", {u"Alpha Person", u"Beta Person"}},
      {CERT_FIND_SUBJECT_STR_A, "BETA", {u"Beta Person"}},
      {CERT_FIND_ISSUER_STR_W, u"test ca", {u"Test CA", u"Alpha Person", u"Beta Person"}},
      {CERT_FIND_SHA1_HASH, &hash, {u"Beta Person"}},
      {CERT_FIND_SUBJECT_NAME, &caCtx->pCertInfo->Subject, {u"Test CA"}},
      {CERT_FIND_ISSUER_NAME, &caCtx->pCertInfo->Subject, {u"Test CA", u"Alpha Person", u"Beta Person"}},
      // Both leaves share one key.
      {CERT_FIND_PUBLIC_KEY, &betaCtx->pCertInfo->SubjectPublicKeyInfo, {u"Alpha Person", u"Beta Person"}},
      {CERT_FIND_SUBJECT_CERT, betaCtx->pCertInfo, {u"Beta Person"}},
      {CERT_FIND_EXISTING, betaCtx.get(), {u"Beta Person"}},
      {CERT_FIND_SUBJECT_STR_W, u"Gamma", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> got;
    PCCERT_CONTEXT p = nullptr;
    while ((p = CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, c.type, c.para, p)) !=
           nullptr) {
      char16_t cn[64];
      CertGetNameStringW(p, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, cn, 64);
      got.push_back(cn);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_NOT_FOUND));
    EXPECT_EQ(got, std::vector<std::u16string>(c.found.begin(), c.found.end())) << std::hex << c.type;
  }
  ContextPtr subject(CertGetSubjectCertificateFromStore(store.get(), X509_ASN_ENCODING, betaCtx->pCertInfo));
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ(subject->pCertInfo->SerialNumber.pbData[0], 2);
}

TEST_F(Stores, IssuerLookupChecksWhatTheFlagsAsk) {
  auto ca = testCa();
  auto impostor = testCa(2);  // same name, other key
  auto good = leafOf(ca, "Good", 10);
  auto expired = leafOf(ca, "Expired", 11, -60);
  auto revoked = leafOf(ca, "Revoked", 12);
  StorePtr store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  ASSERT_TRUE(
      CertAddCertificateContextToStore(store.get(), ca.context(false).get(), CERT_STORE_ADD_NEW, nullptr));
  auto crl = pki::crl(ca, {12});
  ASSERT_TRUE(CertAddEncodedCRLToStore(store.get(), X509_ASN_ENCODING, crl.data(),
                                       static_cast<DWORD>(crl.size()), CERT_STORE_ADD_ALWAYS, nullptr));
  StorePtr impostorStore(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  ASSERT_TRUE(CertAddCertificateContextToStore(impostorStore.get(), impostor.context(false).get(),
                                               CERT_STORE_ADD_NEW, nullptr));
  const DWORD all = CERT_STORE_SIGNATURE_FLAG | CERT_STORE_TIME_VALIDITY_FLAG | CERT_STORE_REVOCATION_FLAG;
  struct Case {
    const char* what;
    const pki::Cert* subject;
    HCERTSTORE store;
    DWORD flagsOut;
  } cases[] = {
      {"good", &good, store.get(), 0},
      {"expired", &expired, store.get(), CERT_STORE_TIME_VALIDITY_FLAG},
      {"revoked", &revoked, store.get(), CERT_STORE_REVOCATION_FLAG},
      {"other key", &good, impostorStore.get(),
       CERT_STORE_SIGNATURE_FLAG | CERT_STORE_REVOCATION_FLAG | CERT_STORE_NO_CRL_FLAG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD flags = all;
    ContextPtr issuer(
        CertGetIssuerCertificateFromStore(c.store, c.subject->context(false).get(), nullptr, &flags));
    ASSERT_NE(issuer, nullptr);
    EXPECT_EQ(flags, c.flagsOut);
  }
  DWORD flags = 0;
  EXPECT_EQ(CertGetIssuerCertificateFromStore(store.get(), ca.context(false).get(), nullptr, &flags),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_SELF_SIGNED));
  StorePtr empty(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  EXPECT_EQ(CertGetIssuerCertificateFromStore(empty.get(), good.context(false).get(), nullptr, &flags),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_NOT_FOUND));
}

TEST_F(Stores, ContextsOutliveTheirStore) {
  auto ca = testCa();
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  PCCERT_CONTEXT c = nullptr;
  ASSERT_TRUE(CertAddCertificateContextToStore(store, ca.context(false).get(), CERT_STORE_ADD_NEW, &c));
  EXPECT_TRUE(CertCloseStore(store, 0));
  char16_t cn[32];
  CertGetNameStringW(c, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, cn, 32);
  EXPECT_EQ(std::u16string(cn), u"Test CA");
  CertFreeCertificateContext(c);
}

}  // namespace
