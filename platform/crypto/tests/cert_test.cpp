// Certificate contexts: fields, names, validity, extensions, properties.
#include <gtest/gtest.h>

#include "testpki.h"
#include "wincrypt.h"

namespace {

namespace pki = qebo::test::pki;
using qebo::crypto::toHex;

std::u16string nameStr(PCERT_NAME_BLOB name, DWORD type) {
  DWORD n = CertNameToStrW(X509_ASN_ENCODING, name, type, nullptr, 0);
  std::u16string s(n, u'\0');
  EXPECT_EQ(CertNameToStrW(X509_ASN_ENCODING, name, type, s.data(), n), n);
  s.resize(n - 1);
  return s;
}

pki::Cert certWithSubject(std::vector<std::pair<std::string, std::string>> subject) {
  pki::CertPlan plan;
  plan.subject = std::move(subject);
  return pki::make(plan);
}

TEST(CertContext, FieldsOfTheEncodedCertificate) {
  pki::CertPlan plan;
  plan.subject = {{"C", "JP"}, {"CN", "Alpha"}};
  plan.serial = 0x0102A3;
  plan.fixedNotBefore = "20240401000000Z";
  plan.fixedNotAfter = "20250331235959Z";
  plan.extensions = {{"keyUsage", "critical,digitalSignature,nonRepudiation"}};
  auto cert = pki::make(plan);
  auto der = cert.der();
  PCCERT_CONTEXT c = CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(),
                                                  static_cast<DWORD>(der.size()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->dwCertEncodingType, static_cast<DWORD>(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING));
  EXPECT_EQ(std::vector<BYTE>(c->pbCertEncoded, c->pbCertEncoded + c->cbCertEncoded), der);
  PCERT_INFO info = c->pCertInfo;
  EXPECT_EQ(info->dwVersion, 2u);
  // Little-endian, as Windows keeps serial numbers.
  EXPECT_EQ(toHex(info->SerialNumber.pbData, info->SerialNumber.cbData), "A30201");
  EXPECT_STREQ(info->SignatureAlgorithm.pszObjId, "1.2.840.113549.1.1.11");
  EXPECT_STREQ(info->SubjectPublicKeyInfo.Algorithm.pszObjId, "1.2.840.113549.1.1.1");
  EXPECT_EQ(info->SubjectPublicKeyInfo.PublicKey.cbData, 270u);
  auto ticks = [](const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; };
  EXPECT_EQ(ticks(info->NotBefore), 133564032000000000ULL);
  EXPECT_EQ(ticks(info->NotAfter), 133879391990000000ULL);
  EXPECT_EQ(nameStr(&info->Subject, CERT_X500_NAME_STR), u"C=JP, CN=Alpha");
  EXPECT_TRUE(CertCompareCertificateName(X509_ASN_ENCODING, &info->Subject, &info->Issuer));

  PCERT_EXTENSION ku = CertFindExtension(szOID_KEY_USAGE, info->cExtension, info->rgExtension);
  ASSERT_NE(ku, nullptr);
  EXPECT_TRUE(ku->fCritical);
  ASSERT_GT(ku->Value.cbData, 3u);
  EXPECT_EQ(ku->Value.pbData[3], 0xC0);
  EXPECT_EQ(CertFindExtension(szOID_CERT_POLICIES, info->cExtension, info->rgExtension), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_NOT_FOUND));

  PCCERT_CONTEXT dup = CertDuplicateCertificateContext(c);
  EXPECT_EQ(dup, c);
  EXPECT_TRUE(CertFreeCertificateContext(dup));
  EXPECT_TRUE(CertCompareCertificate(X509_ASN_ENCODING, c->pCertInfo, c->pCertInfo));
  EXPECT_TRUE(CertFreeCertificateContext(c));
}

TEST(CertContext, BadEncodingIsRefused) {
  const BYTE cases[][6] = {{0x30, 0x03, 0x02, 0x01, 0x01, 0x00},
                           {0x04, 0x01, 0x00, 0, 0, 0},
                           {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
  for (const auto& bytes : cases) {
    EXPECT_EQ(CertCreateCertificateContext(X509_ASN_ENCODING, bytes, sizeof bytes), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_ASN1_BADTAG));
  }
  EXPECT_EQ(CertCreateCertificateContext(X509_ASN_ENCODING, nullptr, 0), nullptr);
}

TEST(CertName, TextForms) {
  auto plain = certWithSubject({{"C", "JP"}, {"O", "Qebo Test"}, {"OU", "Filing"}, {"CN", "Alpha"}});
  auto special = certWithSubject({{"O", "Beta, Inc."}, {"CN", " Gamma"}, {"CN", "say \"hi\""}});
  auto japanese = certWithSubject({{"C", "JP"}, {"CN", "山田 太郎"}, {"emailAddress", "taro@example.jp"}});
  auto multi = certWithSubject({{"O", "Org"}, {"CN", "Delta"}, {"+serialNumber", "42"}, {"1.2.3.4", "x"}});
  struct Case {
    const pki::Cert* cert;
    DWORD type;
    const char16_t* text;
  } cases[] = {
      {&plain, CERT_X500_NAME_STR, u"C=JP, O=Qebo Test, OU=Filing, CN=Alpha"},
      {&plain, CERT_SIMPLE_NAME_STR, u"JP, Qebo Test, Filing, Alpha"},
      {&plain, CERT_SIMPLE_NAME_STR | CERT_NAME_STR_CRLF_FLAG, u"JP\r\nQebo Test\r\nFiling\r\nAlpha"},
      {&plain, CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG, u"CN=Alpha, OU=Filing, O=Qebo Test, C=JP"},
      {&plain, CERT_X500_NAME_STR | CERT_NAME_STR_SEMICOLON_FLAG, u"C=JP; O=Qebo Test; OU=Filing; CN=Alpha"},
      {&plain, CERT_OID_NAME_STR, u"2.5.4.6=JP, 2.5.4.10=Qebo Test, 2.5.4.11=Filing, 2.5.4.3=Alpha"},
      {&special, CERT_X500_NAME_STR, u"O=\"Beta, Inc.\", CN=\" Gamma\", CN=\"say \"\"hi\"\"\""},
      {&special, CERT_X500_NAME_STR | CERT_NAME_STR_NO_QUOTING_FLAG,
       u"O=Beta, Inc., CN= Gamma, CN=say \"hi\""},
      {&japanese, CERT_X500_NAME_STR, u"C=JP, CN=山田 太郎, E=taro@example.jp"},
      // A multi-valued name in its encoded (DER set) order.
      {&multi, CERT_X500_NAME_STR, u"O=Org, SERIALNUMBER=42 + CN=Delta, 1.2.3.4=x"},
      {&multi, CERT_X500_NAME_STR | CERT_NAME_STR_NO_PLUS_FLAG,
       u"O=Org, SERIALNUMBER=42, CN=Delta, 1.2.3.4=x"},
  };
  for (const auto& c : cases) {
    auto ctx = c.cert->context(false);
    EXPECT_EQ(nameStr(&ctx->pCertInfo->Subject, c.type), c.text);
  }
}

TEST(CertName, AnsiFormAndBufferSizes) {
  auto cert = certWithSubject({{"CN", "山田"}});
  auto ctx = cert.context(false);
  PCERT_NAME_BLOB name = &ctx->pCertInfo->Subject;
  // "CN=" and two double-byte characters in code page 932, and the terminator.
  EXPECT_EQ(CertNameToStrA(X509_ASN_ENCODING, name, CERT_X500_NAME_STR, nullptr, 0), 8u);
  char buf[16];
  EXPECT_EQ(CertNameToStrA(X509_ASN_ENCODING, name, CERT_X500_NAME_STR, buf, sizeof buf), 8u);
  EXPECT_EQ(std::string(buf), "CN=\x8e\x52\x93\x63");
  char16_t small[4];
  EXPECT_EQ(CertNameToStrW(X509_ASN_ENCODING, name, CERT_X500_NAME_STR, small, 4), 4u);
  EXPECT_EQ(std::u16string(small), u"CN=");
  CERT_NAME_BLOB garbage{3, const_cast<BYTE*>(reinterpret_cast<const BYTE*>("abc"))};
  EXPECT_EQ(CertNameToStrW(X509_ASN_ENCODING, &garbage, CERT_X500_NAME_STR, small, 4), 1u);
  EXPECT_EQ(small[0], 0);
}

TEST(CertName, DisplayNames) {
  auto full =
      certWithSubject({{"O", "Org"}, {"OU", "Unit"}, {"CN", "Alpha"}, {"emailAddress", "a@example.jp"}});
  auto noCn = certWithSubject({{"O", "Org"}, {"OU", "Unit"}});
  auto mailOnly = certWithSubject({{"emailAddress", "m@example.jp"}});
  struct Case {
    const pki::Cert* cert;
    DWORD type;
    const void* para;
    const char16_t* text;
  } cases[] = {
      {&full, CERT_NAME_SIMPLE_DISPLAY_TYPE, nullptr, u"Alpha"},
      {&noCn, CERT_NAME_SIMPLE_DISPLAY_TYPE, nullptr, u"Unit"},
      {&mailOnly, CERT_NAME_SIMPLE_DISPLAY_TYPE, nullptr, u"m@example.jp"},
      {&full, CERT_NAME_EMAIL_TYPE, nullptr, u"a@example.jp"},
      {&noCn, CERT_NAME_EMAIL_TYPE, nullptr, u""},
      {&full, CERT_NAME_ATTR_TYPE, szOID_ORGANIZATION_NAME, u"Org"},
  };
  for (const auto& c : cases) {
    auto ctx = c.cert->context(false);
    char16_t buf[64];
    DWORD n = CertGetNameStringW(ctx.get(), c.type, 0, const_cast<void*>(c.para), buf, 64);
    EXPECT_EQ(std::u16string(buf), c.text);
    EXPECT_EQ(n, std::u16string(c.text).size() + 1);
  }
}

TEST(CertContext, TimeValidity) {
  struct Case {
    long notBefore, notAfter;
    LONG result;
  } cases[] = {
      {-3600, 3600, 0},
      {-7200, -3600, 1},
      {3600, 7200, -1},
  };
  for (const auto& c : cases) {
    pki::CertPlan plan;
    plan.subject = {{"CN", "T"}};
    plan.notBefore = c.notBefore;
    plan.notAfter = c.notAfter;
    auto ctx = pki::make(plan).context(false);
    EXPECT_EQ(CertVerifyTimeValidity(nullptr, ctx->pCertInfo), c.result);
    // At its own NotBefore instant every certificate is valid.
    EXPECT_EQ(CertVerifyTimeValidity(&ctx->pCertInfo->NotBefore, ctx->pCertInfo), 0);
  }
}

TEST(CertContext, Properties) {
  auto cert = certWithSubject({{"CN", "P"}});
  auto ctx = cert.context(false);
  auto der = cert.der();
  struct Case {
    DWORD id;
    const char* md;
  } cases[] = {
      {CERT_SHA1_HASH_PROP_ID, "SHA1"}, {CERT_MD5_HASH_PROP_ID, "MD5"}, {CERT_SHA256_HASH_PROP_ID, "SHA256"}};
  for (const auto& c : cases) {
    DWORD n = 0;
    ASSERT_TRUE(CertGetCertificateContextProperty(ctx.get(), c.id, nullptr, &n));
    std::vector<BYTE> value(n);
    ASSERT_TRUE(CertGetCertificateContextProperty(ctx.get(), c.id, value.data(), &n));
    EXPECT_EQ(value, qebo::crypto::digest(c.md, der.data(), der.size()));
  }
  DWORD n = 0;
  ASSERT_TRUE(CertGetCertificateContextProperty(ctx.get(), CERT_KEY_IDENTIFIER_PROP_ID, nullptr, &n));
  EXPECT_EQ(n, 20u);
  EXPECT_FALSE(CertGetCertificateContextProperty(ctx.get(), CERT_FRIENDLY_NAME_PROP_ID, nullptr, &n));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(CRYPT_E_NOT_FOUND));
}

}  // namespace
