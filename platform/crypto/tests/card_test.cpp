// IC cards through PKCS #11, with a SoftHSM2 token in place of the card.
#include "crypto/card.h"

#include <gtest/gtest.h>

#include "crypto/xmlsig.h"
#include "softhsm.h"
#include "testpki.h"

namespace {

namespace pki = qebo::test::pki;
namespace card = qebo::crypto::card;
using qebo::crypto::ContextPtr;

class Card : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pki::CertPlan plan;
    plan.subject = {{"C", "JP"}, {"CN", "Card Holder"}};
    plan.keyIndex = 7;
    holder = new pki::Cert(pki::make(plan));
    ready = qebo::test::softhsm::prepare(*holder, "signkey", u"Test Card Provider");
  }
  static void TearDownTestSuite() { delete holder; }
  void SetUp() override {
    if (!ready) GTEST_SKIP() << "SoftHSM2 is not installed";
  }
  static card::PinPrompt answer(const char16_t* pin, int* asked) {
    return [pin, asked](std::u16string& out) {
      ++*asked;
      if (!pin) return false;
      out = pin;
      return true;
    };
  }
  static inline pki::Cert* holder = nullptr;
  static inline bool ready = false;
};

// In order: the session stays logged in after the right PIN.
TEST_F(Card, PinAnswersThenSigning) {
  struct Case {
    const char* what;
    const char16_t* provider;
    const char16_t* pin;
    HRESULT hr;
    int asked;
  } cases[] = {
      {"unknown provider", u"No Such Provider", u"1234", card::kNoProvider, 0},
      {"cancelled", u"Test Card Provider", nullptr, static_cast<HRESULT>(0x800704C7), 1},
      {"wrong pin", u"Test Card Provider", u"9999", static_cast<HRESULT>(0x8010006B), 1},
      {"right pin", u"Test Card Provider", u"1234", S_OK, 1},
      {"logged in already", u"Test Card Provider", u"never asked", S_OK, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int asked = 0;
    ContextPtr cert;
    EXPECT_EQ(card::open(c.provider, u"", answer(c.pin, &asked), cert), c.hr);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(cert != nullptr, c.hr == S_OK);
  }
  int asked = 0;
  ContextPtr cert;
  ASSERT_EQ(card::open(u"Test Card Provider", u"signkey", answer(u"1234", &asked), cert), S_OK);
  ContextPtr other;
  EXPECT_EQ(card::open(u"Test Card Provider", u"otherkey", answer(u"1234", &asked), other),
            CRYPT_E_NOT_FOUND);
  EXPECT_TRUE(CertCompareCertificate(X509_ASN_ENCODING, cert->pCertInfo, holder->context(false)->pCertInfo));

  // A detached signed message made on the card, checked with the certificate alone.
  CRYPT_SIGN_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  PCCERT_CONTEXT signer = cert.get();
  para.pSigningCert = signer;
  para.HashAlgorithm.pszObjId = const_cast<char*>(szOID_RSA_SHA256RSA);
  para.cMsgCert = 1;
  para.rgpMsgCert = &signer;
  const BYTE* parts[] = {reinterpret_cast<const BYTE*>("abc")};
  DWORD sizes[] = {3};
  DWORD size = 0;
  ASSERT_TRUE(CryptSignMessage(&para, TRUE, 1, parts, sizes, nullptr, &size));
  std::vector<BYTE> sig(size);
  ASSERT_TRUE(CryptSignMessage(&para, TRUE, 1, parts, sizes, sig.data(), &size));
  sig.resize(size);
  CRYPT_VERIFY_MESSAGE_PARA vpara{sizeof vpara, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, nullptr, nullptr};
  EXPECT_TRUE(CryptVerifyDetachedMessageSignature(&vpara, 0, sig.data(), size, 1, parts, sizes, nullptr));

  // An XML signature made on the card.
  const char doc[] = "<DATA><A id=\"A1\">x</A></DATA>";
  auto d = qebo::crypto::xmlsig::parse(doc, sizeof doc - 1);
  ASSERT_EQ(qebo::crypto::xmlsig::sign(d.get(), cert.get(), u"0000000000000001"), S_OK);
  auto verdicts = qebo::crypto::xmlsig::verifyAll(d.get());
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].status, S_OK);
}

TEST(CardErrors, LoginCodes) {
  struct Case {
    unsigned long ckr;
    HRESULT hr;
  } cases[] = {
      {0xA0, card::kWrongPin}, {0xA2, card::kWrongPin}, {0xA4, card::kPinLocked}, {0x30, card::kNoCard}};
  for (const auto& c : cases) EXPECT_EQ(card::loginError(c.ckr), c.hr);
}

}  // namespace
