// XML signatures of documents: several per document, tampering, removal.
#include "crypto/xmlsig.h"

#include <xmlkit/write.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testpki.h"

namespace {

namespace pki = qebo::test::pki;
namespace xmlsig = qebo::crypto::xmlsig;
using namespace xercesc;

const char kFiling[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://example.jp/filing\">\n"
    "<ABC0010 id=\"ABC0010\" VR=\"1.0\"><CONTENTS><NAME>山田 "
    "太郎</NAME><AMOUNT>1200</AMOUNT></CONTENTS></ABC0010>\n"
    "</DATA>\n";

struct Doc {
  qebo::xml::DocumentPtr owner;
  DOMDocument* doc;
  explicit Doc(const std::string& text) : owner(xmlsig::parse(text.data(), text.size())), doc(owner.get()) {}
};

std::string serialise(DOMDocument* doc) { return qebo::xml::writeBytes(*doc).value_or(""); }

pki::Cert signer(const char* cn, int keyIndex) {
  pki::CertPlan plan;
  plan.subject = {{"CN", cn}};
  plan.keyIndex = keyIndex;
  return pki::make(plan);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(XmlSignature, SeveralSignaturesStayValidThroughSavingAndRemoval) {
  auto alice = signer("Alice", 5), bob = signer("Bob", 6);
  std::string signedText;
  {
    Doc d(kFiling);
    ASSERT_EQ(xmlsig::sign(d.doc, alice.context().get(), u"1234567890123456-1"), S_OK);
    ASSERT_EQ(xmlsig::sign(d.doc, bob.context().get(), u"6543210987654321-1"), S_OK);
    signedText = serialise(d.doc);
  }
  Doc d(signedText);
  auto verdicts = xmlsig::verifyAll(d.doc);
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_EQ(verdicts[0].id, u"1234567890123456-1");
  EXPECT_EQ(verdicts[1].id, u"6543210987654321-1");
  for (const auto& v : verdicts) EXPECT_EQ(v.status, S_OK);
  char16_t cn[16];
  CertGetNameStringW(verdicts[1].certificate.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, cn, 16);
  EXPECT_EQ(std::u16string(cn), u"Bob");

  EXPECT_EQ(xmlsig::remove(d.doc, u"1234567890123456-other"), 1u);
  auto left = xmlsig::verifyAll(d.doc);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, u"6543210987654321-1");
  EXPECT_EQ(left[0].status, S_OK);
  EXPECT_EQ(xmlsig::remove(d.doc, u"0000000000000000"), 0u);
  EXPECT_EQ(xmlsig::remove(d.doc, u""), 1u);
  EXPECT_EQ(serialise(d.doc), serialise(Doc(kFiling).doc));
}

TEST(XmlSignature, ChangesAreFound) {
  auto alice = signer("Alice", 5);
  Doc original(kFiling);
  ASSERT_EQ(xmlsig::sign(original.doc, alice.context().get(), u"1234567890123456"), S_OK);
  std::string text = serialise(original.doc);
  auto value = [&](const char* tag) {
    auto b = text.find(std::string("<") + tag + ">") + std::strlen(tag) + 2;
    return text.substr(b, text.find(std::string("</") + tag + ">") - b);
  };
  std::string sigValue = value("SignatureValue");
  std::string flipped = sigValue;
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
    HRESULT status;
  } cases[] = {
      {"unchanged", text, S_OK},
      {"content", replaced(text, "1200", "1300"), TRUST_E_BAD_DIGEST},
      {"content attribute", replaced(text, "VR=\"1.0\"", "VR=\"2.0\""), TRUST_E_BAD_DIGEST},
      {"signature value", replaced(text, sigValue, flipped), NTE_BAD_SIGNATURE},
      {"reference elsewhere", replaced(text, "URI=\"#ABC0010\"", "URI=\"#OTHER\""), CRYPT_E_NO_MATCH},
      {"external reference", replaced(text, "URI=\"#ABC0010\"", "URI=\"http://127.0.0.1:9/x\""),
       CRYPT_E_NO_MATCH},
      {"content id changed", replaced(text, "id=\"ABC0010\"", "id=\"ABC0011\""), CRYPT_E_NO_MATCH},
      {"no certificate", replaced(text, "<X509Certificate>", "<X509Certificate>!"), CRYPT_E_NOT_FOUND},
      {"no signed info", replaced(text, "<SignedInfo>", "<SignedInfoX>"), CRYPT_E_BAD_ENCODE},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "no signed info") c.text = replaced(c.text, "</SignedInfo>", "</SignedInfoX>");
    Doc d(c.text);
    ASSERT_NE(d.doc, nullptr);
    auto v = xmlsig::verifyAll(d.doc);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].status, c.status);
  }
}

TEST(XmlSignature, SigningRefusals) {
  auto alice = signer("Alice", 5);
  struct Case {
    const char* text;
    HRESULT status;
  } cases[] = {
      {"<DATA><A>no id</A></DATA>", E_INVALIDARG},
      {"<DATA/>", E_INVALIDARG},
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    EXPECT_EQ(xmlsig::sign(d.doc, alice.context().get(), u"1"), c.status);
    EXPECT_TRUE(xmlsig::signatures(d.doc).empty());
  }
  Doc d(kFiling);
  EXPECT_EQ(xmlsig::sign(d.doc, alice.context(false).get(), u"1"), static_cast<HRESULT>(0x8009200B));
  EXPECT_TRUE(xmlsig::signatures(d.doc).empty());
}

}  // namespace

namespace {

const char kPrefixed[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://example.jp/filing\" xmlns:gen=\"http://example.jp/general\">"
    "<ABC0010 id=\"ABC0010\"><gen:NAME>山田</gen:NAME></ABC0010></DATA>";

std::string insertBeforeEnd(std::string text, const std::string& element) {
  return text.insert(text.rfind("</DATA>"), element);
}

TEST(ServerSignature, TemplateCompletedElsewhereVerifiesInTheData) {
  auto service = signer("Filing Service", 6);
  Doc d(kPrefixed);
  xmlsig::ServerTemplate t;
  ASSERT_EQ(xmlsig::serverTemplate(d.doc, t), S_OK);
  EXPECT_EQ(t.referenceId, u"ABC0010");
  EXPECT_EQ(t.digest.size(), 44u);
  EXPECT_EQ(t.signatureTemplate.rfind(
                "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"svr-ABC0010\">", 0),
            0u);
  EXPECT_NE(t.signatureTemplate.find("<DigestValue>" + t.digest + "</DigestValue>"), std::string::npos);

  // The digest is the one a signature made here carries for the same content.
  {
    Doc signedHere(kPrefixed);
    ASSERT_EQ(xmlsig::sign(signedHere.doc, service.context().get(), u"1"), S_OK);
    EXPECT_NE(xmlsig::signatureWithDigest(signedHere.doc, t.digest), nullptr);
  }

  std::string element;
  ASSERT_EQ(xmlsig::completeServerTemplate(t.signatureTemplate, service.context().get(), element), S_OK);
  struct Case {
    const char* what;
    std::string text;
    HRESULT status;
  } cases[] = {
      {"inserted", insertBeforeEnd(kPrefixed, element), S_OK},
      {"content changed", replaced(insertBeforeEnd(kPrefixed, element), "山田", "田中"), TRUST_E_BAD_DIGEST},
      {"signed info changed",
       replaced(insertBeforeEnd(kPrefixed, element), "Id=\"svr-ABC0010\"", "Id=\"svr-X\""), S_OK},
      {"digest changed",
       replaced(insertBeforeEnd(kPrefixed, element), "<DigestValue>" + t.digest.substr(0, 4),
                "<DigestValue>AAAA"),
       NTE_BAD_SIGNATURE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Doc signedDoc(c.text);
    ASSERT_NE(signedDoc.doc, nullptr);
    auto v = xmlsig::verifyAll(signedDoc.doc);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].status, c.status);
  }
  Doc signedDoc(insertBeforeEnd(kPrefixed, element));
  EXPECT_NE(xmlsig::signatureWithDigest(signedDoc.doc, t.digest), nullptr);
  EXPECT_EQ(xmlsig::signatureWithDigest(signedDoc.doc, "AAAA"), nullptr);
}

TEST(ServerSignature, Refusals) {
  auto service = signer("Filing Service", 6);
  xmlsig::ServerTemplate t;
  for (const char* text : {"<DATA><A>x</A></DATA>", "<DATA><A id=\"a&amp;b\">x</A></DATA>"}) {
    Doc d(text);
    EXPECT_EQ(xmlsig::serverTemplate(d.doc, t), E_INVALIDARG) << text;
  }
  std::string element;
  EXPECT_EQ(xmlsig::completeServerTemplate("<Other/>", service.context().get(), element), CRYPT_E_BAD_ENCODE);
  EXPECT_EQ(xmlsig::completeServerTemplate("not xml", service.context().get(), element), CRYPT_E_BAD_ENCODE);
  EXPECT_EQ(xmlsig::completeServerTemplate("<x/>", service.context(false).get(), element),
            static_cast<HRESULT>(0x8009200B));
  EXPECT_TRUE(element.empty());
}

}  // namespace

// Signatures made here against the signature library's own signing and verification: the same
// bytes for the same key, and each accepts what the other makes.
#include <openssl/ec.h>
#include <xsec/dsig/DSIGKeyInfoX509.hpp>
#include <xsec/dsig/DSIGReference.hpp>
#include <xsec/dsig/DSIGSignature.hpp>
#include <xsec/enc/OpenSSL/OpenSSLCryptoKeyEC.hpp>
#include <xsec/enc/OpenSSL/OpenSSLCryptoKeyRSA.hpp>
#include <xsec/framework/XSECProvider.hpp>

namespace {

const XMLCh* xs(const char16_t* s) { return reinterpret_cast<const XMLCh*>(s); }

XSECCryptoKey* libraryKey(EVP_PKEY* key) {
  if (EVP_PKEY_get_base_id(key) == EVP_PKEY_EC) return new OpenSSLCryptoKeyEC(key);
  return new OpenSSLCryptoKeyRSA(key);
}

std::u16string base64Of(const std::vector<BYTE>& der) {
  std::string out(4 * ((der.size() + 2) / 3) + 1, '\0');
  out.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), der.data(),
                             static_cast<int>(der.size())));
  return std::u16string(out.begin(), out.end());
}

struct Methods {
  const char* what;
  const XMLCh* signedInfo;  // canonicalisation of SignedInfo
  const XMLCh* transform;   // the reference's one transform, or none
  const XMLCh* digest;
  const XMLCh* signature;
};

// A signature made the way signatures were made before: entirely by the library.
void librarySign(DOMDocument* doc, PCCERT_CONTEXT signer, EVP_PKEY* key, const Methods& m) {
  DOMElement* content = xmlsig::contentElement(doc);
  XSECProvider provider;
  DSIGSignature* sig = provider.newSignature();
  sig->setDSIGNSPrefix(xs(u""));
  DOMElement* element = sig->createBlankSignature(doc, m.signedInfo, m.signature);
  element->setAttribute(xs(u"Id"), xs(u"0000000000000001"));
  DSIGReference* ref = sig->createReference(xs(u"#ABC0010"), m.digest);
  if (m.transform) ref->appendCanonicalizationTransform(m.transform);
  sig->appendX509Data()->appendX509Certificate(
      xs(base64Of(std::vector<BYTE>(signer->pbCertEncoded, signer->pbCertEncoded + signer->cbCertEncoded))
             .c_str()));
  doc->getDocumentElement()->appendChild(element);
  sig->setSigningKey(libraryKey(key));
  content->setIdAttribute(xs(u"id"), true);
  sig->sign();
  content->setIdAttribute(xs(u"id"), false);
  provider.releaseSignature(sig);
}

bool libraryVerifies(DOMDocument* doc, EVP_PKEY* key) {
  DOMElement* content = xmlsig::contentElement(doc);
  auto sigs = xmlsig::signatures(doc);
  if (sigs.size() != 1) return false;
  XSECProvider provider;
  DSIGSignature* sig = provider.newSignatureFromDOM(doc, sigs[0]);
  sig->load();
  sig->setSigningKey(libraryKey(key));
  content->setIdAttribute(xs(u"id"), true);
  bool ok = sig->verify();
  content->setIdAttribute(xs(u"id"), false);
  provider.releaseSignature(sig);
  return ok;
}

// A self-signed P-256 certificate with its key.
struct EcSigner {
  qebo::crypto::PKeyPtr key{EVP_EC_gen("P-256")};
  qebo::crypto::X509Ptr cert{X509_new()};
  qebo::crypto::ContextPtr context;
  EcSigner() {
    X509* c = cert.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 7);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("EC Signer"), -1, -1, 0);
    X509_set_issuer_name(c, X509_get_subject_name(c));
    X509_set_pubkey(c, key.get());
    X509_sign(c, key.get(), EVP_sha256());
    context.reset(qebo::crypto::makeContext(c, key.get()));
  }
};

// A filing document whose content carries what canonicalisation must get right: namespaces
// from the root, an xml:lang from the root, escapes, a comment, a CDATA section.
const char kRich[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://example.jp/filing\" xmlns:gen=\"http://example.jp/general\" xml:lang=\"ja\">\n"
    "<ABC0010 id=\"ABC0010\" VR=\"1.0\" gen:note=\"a&amp;b&#9;c\"><gen:NAME>山田 &lt;太郎&gt;</gen:NAME>"
    "<!-- memo --><AMOUNT><![CDATA[1,200 & tax]]></AMOUNT><x:EXTRA xmlns:x=\"http://example.jp/x\"/>"
    "</ABC0010>\n</DATA>\n";

TEST(XmlSignatureInterop, SameBytesAsTheLibrarysOwnSigning) {
  auto alice = signer("Alice", 5);
  for (const char* text : {kFiling, kPrefixed, kRich}) {
    SCOPED_TRACE(text);
    Doc ours(text), theirs(text);
    ASSERT_EQ(xmlsig::sign(ours.doc, alice.context().get(), u"0000000000000001"), S_OK);
    librarySign(theirs.doc, alice.context().get(), alice.key.get(),
                {"", DSIGConstants::s_unicodeStrURIC14N_NOC, DSIGConstants::s_unicodeStrURIC14N_NOC,
                 DSIGConstants::s_unicodeStrURISHA256, DSIGConstants::s_unicodeStrURIRSA_SHA256});
    // The library's RSA key breaks the base64 signature value into lines of 64; ours (as the
    // signatures made here always were) keeps it on one line. The bytes are otherwise the same.
    std::string expected = serialise(theirs.doc);
    size_t from = expected.find("<SignatureValue>"), to = expected.find("</SignatureValue>");
    ASSERT_NE(to, std::string::npos);
    std::string value = expected.substr(from, to - from);
    std::erase(value, '\n');
    expected.replace(from, to - from, value);
    EXPECT_EQ(serialise(ours.doc), expected);
  }
}

TEST(XmlSignatureInterop, TheLibraryVerifiesOurs) {
  auto alice = signer("Alice", 5);
  EcSigner ec;
  for (PCCERT_CONTEXT who : {alice.context().release(), ec.context.get()}) {
    EVP_PKEY* pub = X509_get0_pubkey(qebo::crypto::certX509(who));
    std::string text;
    {
      Doc d(kRich);
      ASSERT_EQ(xmlsig::sign(d.doc, who, u"0000000000000001"), S_OK);
      text = serialise(d.doc);
    }
    Doc d(text);
    EXPECT_TRUE(libraryVerifies(d.doc, pub));
    auto v = xmlsig::verifyAll(d.doc);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].status, S_OK);
    Doc changed(replaced(text, "1,200", "1,300"));
    EXPECT_FALSE(libraryVerifies(changed.doc, pub));
    if (who != ec.context.get()) CertFreeCertificateContext(who);
  }
}

// (ECDSA signatures of the library are not made here: its ECDSA signing leaks.)
TEST(XmlSignatureInterop, WeVerifyTheLibrarys) {
  auto alice = signer("Alice", 5);
  const Methods methods[] = {
      {"as we sign", DSIGConstants::s_unicodeStrURIC14N_NOC, DSIGConstants::s_unicodeStrURIC14N_NOC,
       DSIGConstants::s_unicodeStrURISHA256, DSIGConstants::s_unicodeStrURIRSA_SHA256},
      {"no transform", DSIGConstants::s_unicodeStrURIC14N_NOC, nullptr, DSIGConstants::s_unicodeStrURISHA256,
       DSIGConstants::s_unicodeStrURIRSA_SHA256},
      {"exclusive, SHA-1", DSIGConstants::s_unicodeStrURIEXC_C14N_NOC,
       DSIGConstants::s_unicodeStrURIEXC_C14N_NOC, DSIGConstants::s_unicodeStrURISHA1,
       DSIGConstants::s_unicodeStrURIRSA_SHA1},
      {"SignedInfo with comments, SHA-512", DSIGConstants::s_unicodeStrURIC14N_COM,
       DSIGConstants::s_unicodeStrURIC14N_NOC, DSIGConstants::s_unicodeStrURISHA512,
       DSIGConstants::s_unicodeStrURIRSA_SHA512},
      {"transform with comments (the library's own check)", DSIGConstants::s_unicodeStrURIC14N_NOC,
       DSIGConstants::s_unicodeStrURIC14N_COM, DSIGConstants::s_unicodeStrURISHA256,
       DSIGConstants::s_unicodeStrURIRSA_SHA256},
  };
  for (const auto& m : methods) {
    SCOPED_TRACE(m.what);
    auto context = alice.context();
    std::string text;
    {
      Doc d(kRich);
      librarySign(d.doc, context.get(), alice.key.get(), m);
      text = serialise(d.doc);
    }
    struct Case {
      std::string text;
      HRESULT status;
    } cases[] = {
        {text, S_OK},
        {replaced(text, "&lt;太郎", "&lt;次郎"), TRUST_E_BAD_DIGEST},
        {replaced(text, "Id=\"0000000000000001\"", "Id=\"0000000000000002\""), S_OK},
        {replaced(text, "<Reference URI=\"#ABC0010\">", "<Reference URI=\"#ABC0010\" Type=\"x\">"),
         NTE_BAD_SIGNATURE},
    };
    for (const auto& c : cases) {
      Doc d(c.text);
      auto v = xmlsig::verifyAll(d.doc);
      ASSERT_EQ(v.size(), 1u);
      EXPECT_EQ(v[0].status, c.status);
    }
  }
}

// The library orders attributes whose namespace URI begins with another's by local name alone;
// what it signed so still verifies here.
TEST(XmlSignatureInterop, TheLibrarysAttributeOrderStillVerifies) {
  auto alice = signer("Alice", 5);
  const char text[] =
      "<DATA xmlns=\"http://example.jp/filing\" xmlns:a=\"http://w\" xmlns:b=\"http://www\">"
      "<ABC0010 id=\"ABC0010\" b:y=\"2\" a:z=\"1\"/></DATA>";
  std::string signedText;
  {
    Doc d(text);
    librarySign(d.doc, alice.context().get(), alice.key.get(),
                {"", DSIGConstants::s_unicodeStrURIC14N_NOC, DSIGConstants::s_unicodeStrURIC14N_NOC,
                 DSIGConstants::s_unicodeStrURISHA256, DSIGConstants::s_unicodeStrURIRSA_SHA256});
    // Its digest is not that of the standard form.
    EXPECT_EQ(xmlsig::signatureWithDigest(d.doc, xmlsig::contentDigest(xmlsig::contentElement(d.doc))),
              nullptr);
    signedText = serialise(d.doc);
  }
  Doc d(signedText);
  auto v = xmlsig::verifyAll(d.doc);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].status, S_OK);
  Doc changed(replaced(signedText, "a:z=\"1\"", "a:z=\"3\""));
  v = xmlsig::verifyAll(changed.doc);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].status, TRUST_E_BAD_DIGEST);
}

TEST(XmlSignatureInterop, ADocumentSignedBeforeStillVerifies) {
  std::ifstream in(QEBO_SIGNED_SEED, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  Doc d(text);
  auto v = xmlsig::verifyAll(d.doc);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].id, u"0000000000000001-1");
  EXPECT_EQ(v[0].status, S_OK);
  // Its digest is the one computed here.
  EXPECT_NE(xmlsig::signatureWithDigest(d.doc, xmlsig::contentDigest(xmlsig::contentElement(d.doc))),
            nullptr);
  Doc changed(replaced(text, "<NAME>Seed</NAME>", "<NAME>Seeds</NAME>"));
  v = xmlsig::verifyAll(changed.doc);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].status, TRUST_E_BAD_DIGEST);
}

}  // namespace
