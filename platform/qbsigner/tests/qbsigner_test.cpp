// The signer library through IDispatch, as scripts and late-bound callers reach it.
#include <gtest/gtest.h>
#include <openssl/pkcs12.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "qbsigner.h"
#include "testpki.h"
#include "testvariants.h"

namespace fs = std::filesystem;

namespace {

namespace pki = qebo::test::pki;
using qebo::crypto::StorePtr;

// Calls a member by name; arguments in order, out arguments as VT_BYREF variants.
struct Call {
  HRESULT hr;
  CComVariant result;
  std::u16string error;
};

Call call(IDispatch* d, const char16_t* name, std::vector<CComVariant> args, WORD flags = DISPATCH_METHOD) {
  Call c;
  DISPID id = 0;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  c.hr = d->GetIDsOfNames(IID_NULL, &n, 1, 0, &id);
  if (FAILED(c.hr)) return c;
  std::vector<CComVariant> reversed(args.rbegin(), args.rend());
  DISPPARAMS dp{reversed.empty() ? nullptr : reinterpret_cast<VARIANT*>(reversed.data()), nullptr,
                static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO ei{};
  c.hr = d->Invoke(id, IID_NULL, 0, flags, &dp, &c.result, &ei, nullptr);
  if (ei.bstrDescription) c.error.assign(ei.bstrDescription, SysStringLen(ei.bstrDescription));
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrHelpFile);
  return c;
}

std::u16string textOf(const CComVariant& v) {
  return v.vt == VT_BSTR && v.bstrVal ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : u"<not text>";
}

std::vector<std::u16string> textsOf(const CComVariant& v) {
  std::vector<std::u16string> out;
  if (v.vt != (VT_ARRAY | VT_BSTR)) return out;
  for (ULONG k = 0; k < v.parray->rgsabound[0].cElements; ++k) {
    BSTR b = static_cast<BSTR*>(v.parray->pvData)[k];
    out.emplace_back(b, SysStringLen(b));
  }
  return out;
}

std::string bytesOf(const CComVariant& v) {
  if (v.vt != (VT_ARRAY | VT_UI1)) return "<not bytes>";
  return std::string(static_cast<const char*>(v.parray->pvData), v.parray->rgsabound[0].cElements);
}

CComVariant outRef(VARIANT* target) {
  CComVariant v;
  v.vt = VT_VARIANT | VT_BYREF;
  v.pvarVal = target;
  return v;
}

CComPtr<IDispatch> create(const char16_t* progId) {
  CComPtr<IDispatch> d;
  EXPECT_EQ(d.CoCreateInstance(progId), S_OK)
      << std::string(progId, progId + std::char_traits<char16_t>::length(progId));
  return d;
}

const char kFiling[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://example.jp/filing\"><ABC0010 id=\"ABC0010\" "
    "VR=\"1.0\"><NAME>山田</NAME></ABC0010></DATA>";

// A CA in "ROOT" and people it certified, with their PKCS #12 files in the data root.
class Signer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "JST-9", 1);
    tzset();
    CoInitialize(nullptr);
  }
  void SetUp() override {
    fs::remove_all(qebo::dataRoot() / "certstores");
    pki::CertPlan plan;
    plan.subject = {{"C", "JP"}, {"O", "Qebo Test"}, {"CN", "Test CA"}};
    plan.ca = true;
    ca = pki::make(plan);
    StorePtr root(CertOpenSystemStoreA(0, "ROOT"));
    ASSERT_TRUE(
        CertAddCertificateContextToStore(root.get(), ca.context(false).get(), CERT_STORE_ADD_NEW, nullptr));
    person = issue("Signer Person", 0x0A1B, 1, "", "");
    folder = qebo::dataRoot() / "pfx";
    fs::create_directories(folder);
    write("person.p12", pki::pfx(person, {&ca}, "pass-1234"));
  }
  pki::Cert issue(const char* cn, long serial, int key, const char* from, const char* to) {
    pki::CertPlan plan;
    plan.subject = {{"C", "JP"}, {"O", "Qebo Test"}, {"CN", cn}};
    plan.serial = serial;
    plan.keyIndex = key;
    plan.fixedNotBefore = from;
    plan.fixedNotAfter = to;
    plan.extensions = {{"keyUsage", "critical,digitalSignature,nonRepudiation"},
                       {"subjectAltName", "email:a@example.jp"},
                       {"certificatePolicies", "1.2.392.1.2"}};
    return pki::make(plan, &ca);
  }
  std::u16string write(const char* name, const std::vector<BYTE>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return qebo::windowsPath((folder / name).string());
  }
  std::u16string path(const char* name) { return qebo::windowsPath((folder / name).string()); }
  CComPtr<IDispatch> signerWith(const char* file, const char16_t* password) {
    auto s = create(u"pfj.CLCXtxSigner");
    Call c = call(s, u"SetCertificate", {CComVariant(path(file).c_str()), CComVariant(password)});
    EXPECT_EQ(c.hr, S_OK);
    return s;
  }
  std::string sign(IDispatch* s, const std::string& doc, const char16_t* member = u"Sign") {
    CComVariant out;
    Call c = call(s, member,
                  {bytesVariant(doc), outRef(&out), CComVariant(u""), CComVariant(u"1234567890123456")});
    EXPECT_EQ(c.hr, S_OK) << std::string(c.error.begin(), c.error.end());
    return bytesOf(out);
  }
  LONG verify(const std::string& doc) {
    auto v = create(u"pfj.CLCXtxSigner");
    Call c = call(v, u"VerifyData", {bytesVariant(doc)});
    EXPECT_EQ(c.hr, S_OK);
    return c.result.lVal;
  }

  pki::Cert ca, person;
  fs::path folder;
};

TEST_F(Signer, CertificateFilesAndTheirFailures) {
  write("no-key.p12", {});
  {
    // A file with the certificates but no key.
    pki::CertPlan plan;
    plan.subject = {{"CN", "x"}};
    auto lone = pki::make(plan);
    PKCS12* p12 = PKCS12_create("pw", nullptr, nullptr, lone.cert.get(), nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    int len = i2d_PKCS12(p12, &der);
    write("no-key.p12", std::vector<BYTE>(der, der + len));
    OPENSSL_free(der);
    PKCS12_free(p12);
  }
  write("garbage.p12", {'n', 'o', 't'});
  struct Case {
    const char* file;
    const char16_t* password;
    HRESULT hr;
    const char16_t* error;
  } cases[] = {
      {"person.p12", u"pass-1234", S_OK, u""},
      {"person.p12", u"pass-12345", static_cast<HRESULT>(0x80070056), u"パスワードが正しくありません。"},
      {"missing.p12", u"pass-1234", static_cast<HRESULT>(0x80070002), u"証明書ファイルを読み込めません。"},
      {"garbage.p12", u"pass-1234", static_cast<HRESULT>(0x80092002), u"証明書ファイルが不正です。"},
      {"no-key.p12", u"pw", static_cast<HRESULT>(0x80092009),
       u"証明書ファイルに使用できる証明書がありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto s = create(u"pfj.CLCXtxSigner");
    Call r = call(s, u"SetCertificate", {CComVariant(path(c.file).c_str()), CComVariant(c.password)});
    EXPECT_EQ(r.hr, c.hr == S_OK ? S_OK : DISP_E_EXCEPTION);
    if (c.hr != S_OK) {
      EXPECT_EQ(r.error, c.error);
      CComPtr<ICLCXtxSigner> direct;
      ASSERT_EQ(s->QueryInterface(&direct), S_OK);
      CComPtr<IDispatch> info;
      EXPECT_EQ(direct->SetCertificate(CComBSTR(path(c.file)), CComBSTR(c.password), &info), c.hr);
      EXPECT_EQ(info, nullptr);
    } else {
      ASSERT_EQ(r.result.vt, VT_DISPATCH);
      CComQIPtr<ICLCCertificateInfo> info(r.result.pdispVal);
      EXPECT_NE(info, nullptr);
    }
  }
}

TEST_F(Signer, CertificateTexts) {
  auto fixed = issue("Fixed Person", 0x00FF01, 2, "20240401000000Z", "20250331150000Z");
  CComPtr<IDispatch> info;
  ASSERT_EQ(qebo::crypto::ContextPtr(fixed.context(false)) != nullptr, true);
  auto s = create(u"pfj.CLCCertificateStore");
  ASSERT_EQ(call(s, u"Open", {CComVariant(u"CA")}).hr, S_OK);
  {
    StorePtr caStore(CertOpenSystemStoreA(0, "CA"));
    ASSERT_TRUE(CertAddCertificateContextToStore(caStore.get(), fixed.context(false).get(),
                                                 CERT_STORE_ADD_NEW, nullptr));
  }
  ASSERT_EQ(call(s, u"Open", {CComVariant(u"CA")}).hr, S_OK);
  EXPECT_EQ(call(s, u"Count", {}, DISPATCH_PROPERTYGET).result.lVal, 1);
  Call item = call(s, u"Item", {CComVariant(0)}, DISPATCH_PROPERTYGET);
  ASSERT_EQ(item.result.vt, VT_DISPATCH);
  info = item.result.pdispVal;
  struct Case {
    const char16_t* member;
    std::vector<CComVariant> args;
    std::u16string text;
  } cases[] = {
      {u"SerialNumber", {}, u"00FF01"},
      {u"SubjectDN", {}, u"C=JP, O=Qebo Test, CN=Fixed Person"},
      {u"SubjectDNReverse", {}, u"CN=Fixed Person, O=Qebo Test, C=JP"},
      {u"SubjectLines", {}, u"JP\r\nQebo Test\r\nFixed Person"},
      {u"SubjectName", {}, u"Fixed Person"},
      {u"IssuerDN", {}, u"C=JP, O=Qebo Test, CN=Test CA"},
      {u"IssuerName", {}, u"Test CA"},
      {u"IssuerLines", {}, u"JP\r\nQebo Test\r\nTest CA"},
      {u"GetIssuerComponent", {CComVariant(1)}, u"O=Qebo Test"},
      {u"GetSubjectAttribute", {CComVariant(2)}, u"CN=Fixed Person"},
      {u"GetSubjectAltName", {CComVariant(0)}, u"email:a@example.jp"},
      {u"ValidFrom", {}, u"2024/04/01 09:00:00"},
      {u"ValidTo", {}, u"2025/04/01 00:00:00"},
      {u"SignatureAlgorithm", {}, u"1.2.840.113549.1.1.11"},
      {u"PublicKeyAlgorithm", {}, u"RSA"},
      {u"GetText", {CComVariant(2)}, u"C=JP, O=Qebo Test, CN=Fixed Person"},
  };
  for (const auto& c : cases) {
    bool isMethod = c.member[0] == u'G' && c.member[1] == u'e' && c.member[2] == u't';
    Call r = call(info, c.member, c.args, isMethod ? DISPATCH_METHOD : DISPATCH_PROPERTYGET);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(textOf(r.result), c.text) << std::string(c.member, c.member + 8);
  }
  EXPECT_EQ(call(info, u"SubjectAttributeCount", {}, DISPATCH_PROPERTYGET).result.lVal, 3);
  EXPECT_EQ(call(info, u"KeyUsage", {}, DISPATCH_PROPERTYGET).result.lVal, 0xC0);
  EXPECT_EQ(call(info, u"Version", {}, DISPATCH_PROPERTYGET).result.lVal, 3);
  EXPECT_EQ(call(info, u"PublicKeyBits", {}, DISPATCH_PROPERTYGET).result.lVal, 2048);
  EXPECT_EQ(textsOf(call(info, u"Policies", {}, DISPATCH_PROPERTYGET).result),
            std::vector<std::u16string>{u"1.2.392.1.2"});
  EXPECT_EQ(textsOf(call(info, u"SubjectAltNames", {}, DISPATCH_PROPERTYGET).result),
            std::vector<std::u16string>{u"email:a@example.jp"});
  EXPECT_EQ(call(info, u"IssuerAltNames", {}, DISPATCH_PROPERTYGET).result.vt, VT_EMPTY);
  EXPECT_EQ(textOf(call(info, u"SubjectKeyIdentifier", {}, DISPATCH_PROPERTYGET).result).size(), 40u);
  Call valid = call(info, u"IsValid", {});
  ASSERT_EQ(valid.result.vt, VT_BOOL);
  EXPECT_EQ(valid.result.boolVal, VARIANT_FALSE);  // ended in 2025
  Call proxy = call(info, u"GetCertProxyContent", {});
  EXPECT_EQ(proxy.result.vt, VT_BOOL);
  EXPECT_EQ(proxy.result.boolVal, VARIANT_FALSE);
  Call bad = call(info, u"GetSubjectAttribute", {CComVariant(3)});
  EXPECT_EQ(bad.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(bad.error, u"指定された番号の項目はありません。");
  Call now = call(signerWith("person.p12", u"pass-1234"), u"SetCertificate",
                  {CComVariant(path("person.p12").c_str()), CComVariant(u"pass-1234")});
  Call nowValid = call(now.result.pdispVal, u"IsValid", {});
  EXPECT_EQ(nowValid.result.boolVal, VARIANT_TRUE);
}

TEST_F(Signer, SignAndVerifyStatuses) {
  auto signer = signerWith("person.p12", u"pass-1234");
  std::string once = sign(signer, kFiling);
  std::string twice = sign(signer, once, u"SignData");
  // A person whose CA is not trusted, and one whose certificate has ended.
  pki::CertPlan stray;
  stray.subject = {{"CN", "Stray"}};
  stray.keyIndex = 3;
  auto strayCert = pki::make(stray);
  write("stray.p12", pki::pfx(strayCert, {}, "x"));
  auto expired = issue("Expired Person", 7, 4, "20200101000000Z", "20210101000000Z");
  write("expired.p12", pki::pfx(expired, {&ca}, "x"));
  std::string byStray = sign(signerWith("stray.p12", u"x"), kFiling);
  std::string byExpired = sign(signerWith("expired.p12", u"x"), kFiling);

  auto tamper = [](std::string text, size_t signature) {
    // Changes a byte of the n-th signature value.
    size_t at = 0;
    for (size_t k = 0; k <= signature; ++k) at = text.find("<SignatureValue>", at + 1);
    text[at + 20] = text[at + 20] == 'A' ? 'B' : 'A';
    return text;
  };
  std::string changed = once;
  changed.replace(changed.find("山田"), std::string("山田").size(), "田中");
  struct Case {
    const char* what;
    std::string doc;
    LONG status;
  } cases[] = {
      {"one signature", once, 0},
      {"two signatures", twice, 0},
      {"content changed", changed, static_cast<LONG>(0x80000001)},
      {"second signature broken", tamper(twice, 1), static_cast<LONG>(0x80000002)},
      {"both broken", tamper(tamper(twice, 0), 1), static_cast<LONG>(0x80000003)},
      {"untrusted issuer", byStray, 0x01},
      {"expired certificate", byExpired, 0x02},
      {"no signature", kFiling, -1},
      {"not xml", "not <xml", -2},
  };
  for (const auto& c : cases) EXPECT_EQ(verify(c.doc), c.status) << c.what;

  auto v = create(u"pfj.CLCXtxSigner");
  ASSERT_EQ(call(v, u"LoadData", {bytesVariant(twice)}).hr, S_OK);
  EXPECT_EQ(call(v, u"SignatureCount", {}, DISPATCH_PROPERTYGET).result.lVal, 2);
  EXPECT_EQ(call(v, u"Verify", {}).result.lVal, 0);
  Call certs = call(v, u"Certificates", {}, DISPATCH_PROPERTYGET);
  ASSERT_EQ(certs.result.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(certs.result.parray->rgsabound[0].cElements, 2u);
  VARIANT& first = static_cast<VARIANT*>(certs.result.parray->pvData)[0];
  ASSERT_EQ(first.vt, VT_DISPATCH);
  EXPECT_EQ(textOf(call(first.pdispVal, u"SubjectName", {}, DISPATCH_PROPERTYGET).result), u"Signer Person");
  Call issuer = call(v, u"GetIssuerCertificate", {CComVariant(first.pdispVal)});
  ASSERT_EQ(issuer.result.vt, VT_DISPATCH);
  EXPECT_EQ(textOf(call(issuer.result.pdispVal, u"SubjectName", {}, DISPATCH_PROPERTYGET).result),
            u"Test CA");
  // The signature's Id starts with the 16-character user text.
  EXPECT_NE(once.find("Id=\"1234567890123456-"), std::string::npos);
}

TEST_F(Signer, SigningRefusals) {
  auto s = create(u"pfj.CLCXtxSigner");
  CComVariant out;
  Call r = call(s, u"Sign", {bytesVariant(kFiling), outRef(&out), CComVariant(u""), CComVariant(u"1")});
  EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r.error, u"署名に使用する証明書が設定されていません。");
  auto signer = signerWith("person.p12", u"pass-1234");
  struct Case {
    std::string doc;
    const char16_t* error;
  } cases[] = {
      {"<not xml", u"署名対象データがXML文書ではありません。"},
      {"<DATA><A>no id</A></DATA>", u"署名対象の要素が見つかりません。"},
  };
  for (const auto& c : cases) {
    Call e = call(signer, u"Sign", {bytesVariant(c.doc), outRef(&out), CComVariant(u""), CComVariant(u"1")});
    EXPECT_EQ(e.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(e.error, c.error);
  }
  Call card = call(s, u"SetCertificateICCard", {CComVariant(u"Card Provider"), CComVariant()});
  EXPECT_EQ(card.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(card.error, u"ICカードに接続できません。");
}

TEST_F(Signer, CertificatePaths) {
  auto s = create(u"pfj.CLCXtxSigner");
  Call info = call(signerWith("person.p12", u"pass-1234"), u"SetCertificate",
                   {CComVariant(path("person.p12").c_str()), CComVariant(u"pass-1234")});
  ASSERT_EQ(info.result.vt, VT_DISPATCH);
  Call anchor = call(s, u"GetTrustAnchor", {CComVariant(info.result.pdispVal), CComVariant(u"")});
  ASSERT_EQ(anchor.result.vt, VT_DISPATCH);
  EXPECT_EQ(textOf(call(anchor.result.pdispVal, u"SubjectName", {}, DISPATCH_PROPERTYGET).result),
            u"Test CA");

  // One path check: its status, the number of path certificates and the first path error.
  struct Path {
    LONG status = -1;
    ULONG certificates = 0;
    CComPtr<IDispatch> error;
  };
  auto checkPath = [&](const CComVariant& policies) {
    CComVariant certs, errors;
    Call r = call(s, u"VerifyCertPath",
                  {CComVariant(info.result.pdispVal), CComVariant(anchor.result.pdispVal), CComVariant(u""),
                   CComVariant(0), policies, outRef(&certs), outRef(&errors)});
    EXPECT_EQ(r.hr, S_OK);
    Path p;
    p.status = r.result.lVal;
    if (certs.vt == (VT_ARRAY | VT_VARIANT)) p.certificates = certs.parray->rgsabound[0].cElements;
    EXPECT_TRUE(errors.vt == VT_EMPTY || errors.vt == (VT_ARRAY | VT_VARIANT));
    if (errors.vt == (VT_ARRAY | VT_VARIANT))
      p.error = static_cast<VARIANT*>(errors.parray->pvData)[0].pdispVal;
    return p;
  };
  auto expectError = [&](const Path& p, LONG detail, const char16_t* message) {
    ASSERT_NE(p.error, nullptr);
    EXPECT_EQ(call(p.error, u"Code", {}, DISPATCH_PROPERTYGET).result.lVal, detail);
    EXPECT_EQ(textOf(call(p.error, u"Message", {}, DISPATCH_PROPERTYGET).result), message);
  };

  struct Case {
    const char* what;
    CComVariant policies;
    LONG status;
    LONG detail;
    const char16_t* message;
  } cases[] = {
      {"valid", CComVariant(), 0, 0, nullptr},
      {"policy held", CComVariant(u"1.2.392.1.2"), 0, 0, nullptr},
      {"policy not held", CComVariant(u"1.2.392.9"), 10023, 203, u"証明書ポリシーが一致しません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Path p = checkPath(c.policies);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.certificates, 2u);
    if (c.message)
      expectError(p, c.detail, c.message);
    else
      EXPECT_EQ(p.error, nullptr);
  }
  // A revocation list of the CA naming the person.
  {
    auto crl = pki::crl(ca, {0x0A1B});
    StorePtr caStore(CertOpenSystemStoreA(0, "CA"));
    ASSERT_TRUE(CertAddEncodedCRLToStore(caStore.get(), X509_ASN_ENCODING, crl.data(),
                                         static_cast<DWORD>(crl.size()), CERT_STORE_ADD_ALWAYS, nullptr));
    Path p = checkPath(CComVariant());
    EXPECT_EQ(p.status, 10023);
    expectError(p, 121, u"証明書は失効しています。");
    EXPECT_EQ(textOf(call(p.error, u"Subject", {}, DISPATCH_PROPERTYGET).result),
              u"C=JP, O=Qebo Test, CN=Signer Person");
    fs::remove_all(qebo::dataRoot() / "certstores" / "CA");
  }
  // The CA held as an intermediate, not as a trust anchor.
  fs::remove_all(qebo::dataRoot() / "certstores" / "ROOT");
  StorePtr caStore(CertOpenSystemStoreA(0, "CA"));
  ASSERT_TRUE(
      CertAddCertificateContextToStore(caStore.get(), ca.context(false).get(), CERT_STORE_ADD_NEW, nullptr));
  Path p = checkPath(CComVariant());
  EXPECT_EQ(p.status, 10023);
  expectError(p, 201, u"信頼されていない認証局の証明書です。");
}

TEST(SignerUtility, CompareName) {
  CoInitialize(nullptr);
  auto u = create(u"pfj.CLCSignerUtility");
  struct Case {
    const char16_t* a;
    const char16_t* b;
    LONG result;
  } cases[] = {
      {u"C=JP, O=Qebo Test, CN=Test CA", u"C=JP, O=Qebo Test, CN=Test CA", 0},
      {u"C=JP, O=Qebo Test, CN=Test CA", u"CN=Test CA, O=Qebo Test, C=JP", 0},
      {u"c=jp,o=qebo test,cn=test ca", u"C=JP, O=Qebo Test, CN=Test CA", 0},
      {u"E=a@example.jp, CN=X", u"CN=X, EMAIL=a@example.jp", 0},
      {u"O=\"Beta, Inc.\", CN=X", u"CN=X, O=\"Beta, Inc.\"", 0},
      {u"C=JP, O=Qebo Test, CN=Test CA", u"C=JP, O=Qebo Test, CN=Other CA", 1},
      {u"C=JP, CN=Test CA", u"C=JP, O=Qebo Test, CN=Test CA", 1},
      {u"", u"", 1},
  };
  for (const auto& c : cases) {
    Call r = call(u, u"CompareName", {CComVariant(c.a), CComVariant(c.b)});
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.lVal, c.result) << std::string(c.a, c.a + std::char_traits<char16_t>::length(c.a));
  }
}

TEST(Surface, ReadingReportsACardThatCannotBeRead) {
  CoInitialize(nullptr);
  CComPtr<ICLISurface> surface;
  ASSERT_EQ(surface.CoCreateInstance(CLSID_CLISurface), S_OK);
  CComBSTR code, detail;
  EXPECT_EQ(surface->Read(CComBSTR(u"1234"), &code, &detail), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(std::u16string(code.m_str), u"HE10001E");
  EXPECT_EQ(std::u16string(detail.m_str), u"カードの券面情報を読み取れません。");
}

}  // namespace

namespace {

TEST_F(Signer, InstalledCertificatesAndIssuanceCheck) {
  {
    StorePtr caStore(CertOpenSystemStoreA(0, "CA"));
    ASSERT_TRUE(CertAddCertificateContextToStore(caStore.get(), person.context(false).get(),
                                                 CERT_STORE_ADD_NEW, nullptr));
  }
  auto s = create(u"pfj.CLCXtxSigner");
  Call info = call(signerWith("person.p12", u"pass-1234"), u"SetCertificate",
                   {CComVariant(path("person.p12").c_str()), CComVariant(u"pass-1234")});
  std::u16string ski =
      textOf(call(info.result.pdispVal, u"SubjectKeyIdentifier", {}, DISPATCH_PROPERTYGET).result);
  std::u16string spaced;
  for (size_t k = 0; k < ski.size(); k += 2) spaced += (k ? u" " : u"") + ski.substr(k, 2);
  struct Case {
    const char16_t* issuer;
    std::u16string key;
    LONG kind;
    const char16_t* found;  // subject name, or null for none
  } cases[] = {
      {u"CN=Test CA, O=Qebo Test, C=JP", ski, QBSIGNER_FIND_BY_SKI, u"Signer Person"},
      {u"C=JP, O=Qebo Test, CN=Test CA", spaced, QBSIGNER_FIND_BY_SKI, u"Signer Person"},
      {u"C=JP, O=Qebo Test, CN=Test CA", u"0a1b", QBSIGNER_FIND_BY_SERIAL, u"Signer Person"},
      {u"C=JP, O=Qebo Test, CN=Other CA", u"0A1B", QBSIGNER_FIND_BY_SERIAL, nullptr},
      {u"C=JP, O=Qebo Test, CN=Test CA", u"0A1C", QBSIGNER_FIND_BY_SERIAL, nullptr},
  };
  for (const auto& c : cases) {
    Call r =
        call(s, u"FindCertificate", {CComVariant(c.issuer), CComVariant(c.key.c_str()), CComVariant(c.kind)});
    if (!c.found) {
      EXPECT_EQ(r.hr, S_FALSE);
      EXPECT_TRUE(r.result.vt == VT_EMPTY || (r.result.vt == VT_DISPATCH && !r.result.pdispVal));
      continue;
    }
    ASSERT_EQ(r.result.vt, VT_DISPATCH);
    EXPECT_EQ(textOf(call(r.result.pdispVal, u"SubjectName", {}, DISPATCH_PROPERTYGET).result), c.found);
  }

  // The issuance check: signers whose issuer is not the one named are flagged.
  std::string signedDoc = sign(signerWith("person.p12", u"pass-1234"), kFiling);
  struct Check {
    const char16_t* issuer;
    HRESULT hr;
    LONG status;
  } checks[] = {
      {u"CN=Test CA, O=Qebo Test, C=JP", S_OK, 0},
      {u"C=JP, O=Other, CN=Other CA", S_OK, 0x04},
      {u"", S_OK, 0},
      {u"no name", DISP_E_EXCEPTION, 0},
  };
  for (const auto& c : checks) {
    auto v = create(u"pfj.CLCXtxSigner");
    EXPECT_EQ(call(v, u"SetIssuanceCheck", {CComVariant(c.issuer)}).hr, c.hr);
    EXPECT_EQ(call(v, u"VerifyData", {bytesVariant(signedDoc)}).result.lVal, c.status)
        << std::string(c.issuer, c.issuer + std::char_traits<char16_t>::length(c.issuer));
  }

  // A trust anchor from a certificate file.
  auto der = ca.der();
  write("anchor.cer", der);
  Call anchor = call(s, u"GetTrustAnchor", {CComVariant(path("anchor.cer").c_str()), CComVariant(u"")});
  ASSERT_EQ(anchor.result.vt, VT_DISPATCH);
  EXPECT_EQ(textOf(call(anchor.result.pdispVal, u"SubjectName", {}, DISPATCH_PROPERTYGET).result),
            u"Test CA");
}

}  // namespace
