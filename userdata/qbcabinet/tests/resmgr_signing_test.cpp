// Signing a statement's filing data with a certificate of a test PKI through the signer
// library, counting and verifying the signatures.
#include <qbsigner.h>

#include "ResmgrTestSupport.h"
#include "ResourceSupport.h"
#include "testpki.h"

using namespace resmgrtest;
namespace pki = qebo::test::pki;
using qebo::crypto::StorePtr;

namespace {

class Signing : public ::testing::Test {
 protected:
  void SetUp() override {
    pki::CertPlan plan;
    plan.subject = {{"C", "JP"}, {"O", "Qebo Test"}, {"CN", "Resmgr Test CA"}};
    plan.ca = true;
    ca = pki::make(plan);
    StorePtr root(CertOpenSystemStoreA(0, "ROOT"));
    CertAddCertificateContextToStore(root.get(), ca.context(false).get(), CERT_STORE_ADD_REPLACE_EXISTING,
                                     nullptr);
    pki::CertPlan person;
    person.subject = {{"C", "JP"}, {"O", "Qebo Test"}, {"CN", "Taxpayer One"}};
    person.serial = 0x51;
    person.keyIndex = 1;
    person.extensions = {{"keyUsage", "critical,digitalSignature,nonRepudiation"}};
    taxpayer = pki::make(person, &ca);
    dir = Folder("signing");
    auto bytes = pki::pfx(taxpayer, {&ca}, "pass-5678");
    WriteBytes(dir / "taxpayer.p12", std::string(bytes.begin(), bytes.end()));
    // The catalogue tells attachment documents from forms.
    fs::copy(qebo::test::sourceDir() / "testdata" / "qbcatalog" / "prog" / "pfj", dir / "pfj",
             fs::copy_options::recursive);
    setenv("QEBO_PROGRAM_DIR", dir.string().c_str(), 1);
    rm = NewManager();
    rm->put_BasePath(CComBSTR((WinPath(dir / "pfj") + u"\\").c_str()));
  }
  void TearDown() override { unsetenv("QEBO_PROGRAM_DIR"); }
  // A filing document of our own, as text.
  static std::u16string Filing() {
    auto doc = NewFilingDocument();
    EXPECT_EQ(doc->CreateXtx(CComBSTR(u"http://xml.example.invalid/XSD/shotoku"), CComBSTR(u""),
                             CComBSTR(u"RSH0010"), CComBSTR(u"1.0"), Missing(), Missing()),
              S_OK);
    CComBSTR xtx;
    EXPECT_EQ(doc->get_XTX(&xtx), S_OK);
    return std::u16string(BstrView(xtx));
  }

  pki::Cert ca, taxpayer;
  fs::path dir;
  CComPtr<CLIResourceManager> rm;
};

}  // namespace

TEST_F(Signing, SignCountVerifyAndRemove) {
  CComPtr<IDispatch> signer, info;
  ASSERT_EQ(rm->SetCertificate(CComBSTR(WinPath(dir / "taxpayer.p12").c_str()), CComBSTR(u"pass-5678"),
                               &signer, &info),
            S_OK);
  CComBSTR subject;
  ASSERT_EQ(CComQIPtr<ICLCCertificateInfo>(info)->get_SubjectName(&subject), S_OK);
  EXPECT_EQ(BstrView(subject), u"Taxpayer One");

  const std::u16string filing = Filing();
  CComBSTR signedXml;
  ASSERT_EQ(rm->AddSignature(signer, CComBSTR(filing.c_str()), CComBSTR(u"1000000000000001"), Missing(),
                             &signedXml),
            S_OK);
  LONG count = -1;
  ASSERT_EQ(rm->GetSignatureCount(signedXml, &count), S_OK);
  EXPECT_EQ(count, 1);

  // What the signer signs is the document's save form: signed so, it verifies as a file and as
  // data, and names the signer's certificate.
  auto doc = NewFilingDocument();
  ASSERT_EQ(doc->LoadXml(CComBSTR(filing.c_str())), S_OK);
  UINT length = 0;
  BYTE* block = nullptr;
  ASSERT_EQ(doc->GetConvertXml(&length, &block), S_OK);
  CComVariant saveForm, signedForm;
  ASSERT_EQ(CLCUtil::ConvertLPBYTEtoVARIANT(block, length, &saveForm), 0);
  HeapFree(GetProcessHeap(), 0, block);
  ASSERT_EQ(
      CComQIPtr<ICLCXtxSigner2>(signer)->Sign(saveForm, &signedForm, nullptr, CComBSTR(u"1000000000000001")),
      S_OK);
  DWORD signedLength = 0;
  BYTE* signedBytes = nullptr;
  ASSERT_EQ(CLCUtil::ConvertVARIANTtoLPBYTE(signedForm, &signedLength, &signedBytes), 0);
  std::string bytes(reinterpret_cast<const char*>(signedBytes), signedLength);
  CLCUtil::FreeByteArray(signedBytes);
  WriteBytes(dir / "signed.xtx", bytes);
  CComVariant certificates;
  LONG status = 99;
  ASSERT_EQ(rm->VerifySignature(CComBSTR(WinPath(dir / "signed.xtx").c_str()), &certificates, &status), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_NE(certificates.vt, VT_EMPTY);
  status = 99;
  ASSERT_EQ(rm->VerifySignatureFromData(&signedForm, nullptr, &status), S_OK);
  EXPECT_EQ(status, 0);
  // Changed after signing: the signature no longer verifies.
  size_t at = bytes.find("VR=\"1.0\"");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 8, "VR=\"1.9\"");
  CComVariant data;
  ASSERT_EQ(CLCUtil::ConvertLPBYTEtoVARIANT(reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size()), &data),
            0);
  status = 99;
  ASSERT_EQ(rm->VerifySignatureFromData(&data, nullptr, &status), S_OK);
  EXPECT_LT(status, 0);
  EXPECT_NE(status, QBSIGNER_NOT_XML);
  // Not XML: no certificates asked for.
  CComVariant junk(u"not a document");
  certificates = CComVariant(u"left over");
  ASSERT_EQ(rm->VerifySignatureFromData(&junk, &certificates, &status), S_OK);
  EXPECT_EQ(status, QBSIGNER_NOT_XML);
  EXPECT_EQ(certificates.vt, VT_EMPTY);

  // Removing every signature leaves the statement without signed data.
  auto statement = NewItem(u"pfj.CLCStatement.1");
  SetText(statement, u"申告等データ本体", BstrView(signedXml));
  ASSERT_EQ(rm->DeleteSignature(CComQIPtr<IDispatch>(statement), Missing()), S_OK);
  EXPECT_EQ(GetText(statement, u"申告等データ本体"), u"");
}

TEST_F(Signing, Refusals) {
  CComPtr<IDispatch> signer, info;
  EXPECT_EQ(
      rm->SetCertificate(CComBSTR(WinPath(dir / "taxpayer.p12").c_str()), CComBSTR(u"x"), nullptr, &info),
      E_POINTER);
  EXPECT_TRUE(FAILED(rm->SetCertificate(CComBSTR(WinPath(dir / "taxpayer.p12").c_str()), CComBSTR(u"wrong"),
                                        &signer, &info)));
  EXPECT_EQ(signer, nullptr);
  EXPECT_EQ(info, nullptr);
  CComBSTR out;
  EXPECT_EQ(rm->AddSignature(nullptr, CComBSTR(u"<A/>"), CComBSTR(u"1"), Missing(), &out), E_POINTER);
  LONG status = 0;
  EXPECT_EQ(rm->VerifySignatureFromData(nullptr, nullptr, &status), E_POINTER);
  EXPECT_EQ(rm->VerifySignature(CComBSTR(u"x"), nullptr, nullptr), E_POINTER);
  EXPECT_EQ(rm->InitSignature(), S_OK);
}
