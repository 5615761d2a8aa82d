// Signed messages: signing with a certificate's key, verifying attached and detached forms.
#include <gtest/gtest.h>
#include <openssl/cms.h>

#include <cstring>

#include "testpki.h"
#include "wincrypt.h"

namespace {

namespace pki = qebo::test::pki;
using qebo::crypto::ContextPtr;

struct Signer {
  pki::Cert cert;
  ContextPtr context;
  Signer() {
    pki::CertPlan plan;
    plan.subject = {{"CN", "Signer"}};
    plan.keyIndex = 4;
    cert = pki::make(plan);
    context = cert.context(true);
  }
};

std::vector<BYTE> sign(PCCERT_CONTEXT cert, const std::string& data, bool detached,
                       const char* oid = szOID_RSA_SHA1RSA, BOOL* ok = nullptr) {
  CRYPT_SIGN_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  para.pSigningCert = cert;
  para.HashAlgorithm.pszObjId = const_cast<char*>(oid);
  para.cMsgCert = 1;
  para.rgpMsgCert = &cert;
  const BYTE* parts[] = {reinterpret_cast<const BYTE*>(data.data())};
  DWORD sizes[] = {static_cast<DWORD>(data.size())};
  DWORD size = 0;
  BOOL r = CryptSignMessage(&para, detached, 1, parts, sizes, nullptr, &size);
  std::vector<BYTE> out(size);
  if (r) r = CryptSignMessage(&para, detached, 1, parts, sizes, out.data(), &size);
  out.resize(r ? size : 0);
  if (ok) *ok = r;
  return out;
}

CRYPT_VERIFY_MESSAGE_PARA verifyPara() {
  CRYPT_VERIFY_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgAndCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  return para;
}

HRESULT verifyDetached(const std::vector<BYTE>& sig, const std::string& data,
                       PCCERT_CONTEXT* signer = nullptr) {
  auto para = verifyPara();
  const BYTE* parts[] = {reinterpret_cast<const BYTE*>(data.data())};
  DWORD sizes[] = {static_cast<DWORD>(data.size())};
  BOOL ok = CryptVerifyDetachedMessageSignature(&para, 0, sig.data(), static_cast<DWORD>(sig.size()), 1,
                                                parts, sizes, signer);
  return ok ? S_OK : static_cast<HRESULT>(GetLastError());
}

TEST(Message, DetachedSignatureOverEachHash) {
  Signer s;
  for (const char* oid : {szOID_RSA_MD5, szOID_OIWSEC_sha1, szOID_RSA_SHA1RSA, szOID_OIWSEC_dsaSHA1,
                          szOID_NIST_sha256, szOID_RSA_SHA256RSA}) {
    SCOPED_TRACE(oid);
    auto sig = sign(s.context.get(), "abc", true, oid);
    ASSERT_FALSE(sig.empty());
    PCCERT_CONTEXT signer = nullptr;
    EXPECT_EQ(verifyDetached(sig, "abc", &signer), S_OK);
    ASSERT_NE(signer, nullptr);
    EXPECT_TRUE(CertCompareCertificate(X509_ASN_ENCODING, signer->pCertInfo, s.context->pCertInfo));
    CertFreeCertificateContext(signer);
    EXPECT_EQ(verifyDetached(sig, "abd", &signer), NTE_BAD_SIGNATURE);
    EXPECT_EQ(signer, nullptr);
    EXPECT_EQ(verifyDetached(sig, "abcd"), NTE_BAD_SIGNATURE);
    EXPECT_EQ(verifyDetached(sig, ""), NTE_BAD_SIGNATURE);
  }
}

TEST(Message, SigningRefusals) {
  Signer s;
  BOOL ok = TRUE;
  sign(s.context.get(), "abc", true, "1.2.3.4", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_UNKNOWN_ALGO));
  auto noKey = s.cert.context(false);
  sign(noKey.get(), "abc", true, szOID_RSA_SHA1RSA, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), 0x8009200Bu);
}

TEST(Message, AttachedContentComesBack) {
  Signer s;
  std::string data("payload\0with zero", 17);
  auto sig = sign(s.context.get(), data, false);
  auto para = verifyPara();
  DWORD size = 0;
  ASSERT_TRUE(CryptVerifyMessageSignature(&para, 0, sig.data(), static_cast<DWORD>(sig.size()), nullptr,
                                          &size, nullptr));
  EXPECT_EQ(size, data.size());
  std::string out(size, '\0');
  PCCERT_CONTEXT signer = nullptr;
  ASSERT_TRUE(CryptVerifyMessageSignature(&para, 0, sig.data(), static_cast<DWORD>(sig.size()),
                                          reinterpret_cast<BYTE*>(out.data()), &size, &signer));
  EXPECT_EQ(out, data);
  ContextPtr owner(signer);
  EXPECT_NE(signer, nullptr);
  // A detached check of a message that carries its content uses the bytes given.
  EXPECT_EQ(verifyDetached(sig, data), S_OK);
  EXPECT_EQ(verifyDetached(sig, "other"), NTE_BAD_SIGNATURE);
  // A detached signature read as one that carries its content covers nothing.
  auto detached = sign(s.context.get(), data, true);
  EXPECT_FALSE(CryptVerifyMessageSignature(&para, 0, detached.data(), static_cast<DWORD>(detached.size()),
                                           nullptr, &size, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_SIGNATURE));
}

TEST(Message, TamperedAndMalformedMessages) {
  Signer s;
  auto sig = sign(s.context.get(), "abc", false);
  auto para = verifyPara();
  DWORD size = 0;
  struct Case {
    const char* what;
    std::vector<BYTE> blob;
    DWORD signer;
    HRESULT error;
  } cases[] = {
      {"not der", {'n', 'o', 't', ' ', 'd', 'e', 'r'}, 0, CRYPT_E_ASN1_BADTAG},
      {"truncated", std::vector<BYTE>(sig.begin(), sig.begin() + sig.size() / 2), 0, CRYPT_E_ASN1_BADTAG},
      {"second signer", sig, 1, CRYPT_E_NO_SIGNER},
      {"signature byte", sig, 0, NTE_BAD_SIGNATURE},
  };
  // The signature value is the message's last bytes.
  cases[3].blob.back() ^= 0x01;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(CryptVerifyMessageSignature(&para, c.signer, c.blob.data(),
                                             static_cast<DWORD>(c.blob.size()), nullptr, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  // A changed content byte ("abc" is stored once in the message).
  auto content = sig;
  auto at = std::search(content.begin(), content.end(), "abc", "abc" + 3);
  ASSERT_NE(at, content.end());
  *at = 'x';
  EXPECT_FALSE(CryptVerifyMessageSignature(&para, 0, content.data(), static_cast<DWORD>(content.size()),
                                           nullptr, &size, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_SIGNATURE));
}

PCCERT_CONTEXT noSigner(void*, DWORD, PCERT_INFO, HCERTSTORE) { return nullptr; }

PCCERT_CONTEXT countingLookup(void* arg, DWORD, PCERT_INFO id, HCERTSTORE msgStore) {
  ++*static_cast<int*>(arg);
  return CertGetSubjectCertificateFromStore(msgStore, X509_ASN_ENCODING, id);
}

TEST(Message, SignerLookupThroughTheCallback) {
  Signer s;
  auto sig = sign(s.context.get(), "abc", true);
  auto para = verifyPara();
  int calls = 0;
  para.pfnGetSignerCertificate = countingLookup;
  para.pvGetArg = &calls;
  const BYTE* parts[] = {reinterpret_cast<const BYTE*>("abc")};
  DWORD sizes[] = {3};
  EXPECT_TRUE(CryptVerifyDetachedMessageSignature(&para, 0, sig.data(), static_cast<DWORD>(sig.size()), 1,
                                                  parts, sizes, nullptr));
  EXPECT_EQ(calls, 1);
  para.pfnGetSignerCertificate = noSigner;
  EXPECT_FALSE(CryptVerifyDetachedMessageSignature(&para, 0, sig.data(), static_cast<DWORD>(sig.size()), 1,
                                                   parts, sizes, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_NOT_FOUND));
}

// Messages made elsewhere commonly carry signed attributes: their content is checked against the
// message digest attribute.
TEST(Message, SignedAttributesOfOtherSigners) {
  Signer s;
  BIO* in = BIO_new_mem_buf("abc", 3);
  CMS_ContentInfo* cms =
      CMS_sign(s.cert.cert.get(), s.cert.key.get(), nullptr, in, CMS_BINARY | CMS_DETACHED);
  BIO_free(in);
  ASSERT_NE(cms, nullptr);
  unsigned char* der = nullptr;
  int len = i2d_CMS_ContentInfo(cms, &der);
  std::vector<BYTE> sig(der, der + len);
  OPENSSL_free(der);
  CMS_ContentInfo_free(cms);
  EXPECT_EQ(verifyDetached(sig, "abc"), S_OK);
  EXPECT_EQ(verifyDetached(sig, "abd"), CRYPT_E_HASH_VALUE);
}

}  // namespace
