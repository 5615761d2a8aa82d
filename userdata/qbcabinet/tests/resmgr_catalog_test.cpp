// The resource manager's members over the catalogue, the tax-office table and the filing
// document: catalogue queries, size limits, empty nodes, signatures and filing data files.
#include <qbcatalog.h>

#include "CLCFileIO.h"
#include "ResmgrTestSupport.h"
#include "ResourceSupport.h"

using namespace resmgrtest;

namespace {

const fs::path kCatalog = qebo::test::sourceDir() / "testdata" / "qbcatalog" / "prog" / "pfj";

// A program folder of the test's own (tax offices, the Japanese-procedure list) and a manager
// whose base path is the catalogue fixture's folder.
class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    prog = Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::copy_file(qebo::test::sourceDir() / "testdata" / "qboffices" / "TaxOffices.xml",
                  prog / "TaxOffices.xml");
    // The catalogue's management files are the data folder "pfj" of the program folder, which is
    // the base path too.
    fs::copy(kCatalog, prog / "pfj", fs::copy_options::recursive);
    setenv("QEBO_PROGRAM_DIR", prog.string().c_str(), 1);
    rm = NewManager();
    ASSERT_EQ(rm->put_BasePath(CComBSTR((WinPath(prog / "pfj") + u"\\").c_str())), S_OK);
  }
  void TearDown() override { unsetenv("QEBO_PROGRAM_DIR"); }
  fs::path prog;
  CComPtr<CLIResourceManager> rm;
};

std::u16string Take(BSTR b) {
  std::u16string s(BstrView(b));
  SysFreeString(b);
  return s;
}

short YesNo(const CComVariant& v) { return v.vt == VT_I2 ? v.iVal : 99; }

}  // namespace

TEST_F(Services, CatalogueLoadedOnce) {
  CComPtr<IDispatch> first, second;
  ASSERT_EQ(rm->get_Styles(&first), S_OK);
  ASSERT_EQ(rm->get_Styles(&second), S_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(rm->get_Styles(nullptr), E_OUTOFMEMORY);
  // A base path without its backslash names no catalogue: the failure once, then the object.
  auto other = NewManager();
  other->put_BasePath(CComBSTR(WinPath(kCatalog).c_str()));
  CComPtr<IDispatch> unloaded;
  EXPECT_EQ(other->get_Styles(&unloaded), E_FAIL);
  EXPECT_EQ(other->get_Styles(&unloaded), S_OK);
}

TEST_F(Services, InstalledTaxCodes) {
  struct {
    LONG kind;
    const char16_t* code;
    LONG installed;
  } cases[] = {{1, u"020", 1}, {1, u"100", 1}, {1, u"777", 0}, {2, u"500", 1}, {2, u"020", 0}};
  for (auto& c : cases) {
    LONG res = -1;
    EXPECT_EQ(rm->IsInstallTaxCode(c.kind, CComBSTR(c.code), &res), S_OK);
    EXPECT_EQ(res, c.installed) << c.kind << " " << Utf8(c.code);
  }
}

TEST_F(Services, JapaneseProcedures) {
  CComVariant v;
  EXPECT_EQ(rm->IsJapaneseProc(CComBSTR(u"RSH0010"), &v), S_OK);
  EXPECT_EQ(YesNo(v), 0);
  // Found once it is there; a line too long for an ID ends the list.
  WriteBytes(prog / "proc_Japanese.txt", "RSH0010\r\nRSH0020\nABCDEFGHIJKLMNOPQRST\nRSH0030\n");
  for (auto [id, yes] : {std::pair{u"RSH0010", -1},
                         {u"RSH0020", -1},
                         {u"RSH0030", 0},
                         {u"RSH001", 0},
                         {u"ABCDEFGHIJKLMNOPQRST", 0}}) {
    EXPECT_EQ(rm->IsJapaneseProc(CComBSTR(id), &v), S_OK);
    EXPECT_EQ(YesNo(v), yes) << Utf8(id);
  }
  // Read once per manager.
  WriteBytes(prog / "proc_Japanese.txt", "RSH0030\n");
  EXPECT_EQ(rm->IsJapaneseProc(CComBSTR(u"RSH0010"), &v), S_OK);
  EXPECT_EQ(YesNo(v), -1);
  EXPECT_EQ(rm->IsJapaneseProc(CComBSTR(u"RSH0010"), nullptr), E_POINTER);
}

TEST_F(Services, RefmakeStyleRefusals) {
  LONG state = 7;
  EXPECT_EQ(
      rm->IsRefmakeStyleInstall(CComBSTR(u"PP09"), CComBSTR(u"1.0"), CComBSTR(u"0"), CComBSTR(u""), &state),
      S_FALSE);
  EXPECT_EQ(state, -2);
  state = 7;
  EXPECT_EQ(rm->IsRefmakeStyleInstall(CComBSTR(u""), CComBSTR(u"1.0"), CComBSTR(u"0"), CComBSTR(u""), &state),
            E_INVALIDARG);
  EXPECT_EQ(
      rm->IsRefmakeStyleInstall(CComBSTR(u"PP01"), CComBSTR(u"1.0"), CComBSTR(u"0"), CComBSTR(u""), nullptr),
      E_POINTER);
  EXPECT_EQ(state, 7);
  CComBSTR version;
  EXPECT_EQ(rm->get_RefmakeTaxInfoVR(&version), S_OK);
  EXPECT_EQ(version, nullptr);
}

TEST_F(Services, AttachedId) {
  struct {
    const char16_t* xml;
    HRESULT hr;
    const char16_t* id;
  } cases[] = {
      {u"<A id=\"TEN01\"><x/></A>", S_OK, u"TEN01"}, {u"<A><x/></A>", S_OK, u""}, {u"", S_FALSE, u""}};
  for (auto& c : cases) {
    BSTR id = nullptr;
    EXPECT_EQ(rm->GetAttachedId(CComBSTR(c.xml), &id), c.hr) << Utf8(c.xml);
    EXPECT_EQ(Take(id), c.id);
  }
  EXPECT_EQ(rm->GetAttachedId(CComBSTR(u"<A/>"), nullptr), E_POINTER);
  BSTR id = nullptr;
  EXPECT_TRUE(FAILED(rm->GetAttachedId(CComBSTR(u"<A>"), &id)));
}

TEST_F(Services, SizeLimitsAtTheirEdges) {
  // The saved size grows by one byte per ASCII character of the value.
  auto text = [](size_t n) { return u"<R id=\"R\"><V>" + std::u16string(n, u'a') + u"</V></R>"; };
  auto doc = NewFilingDocument();
  ASSERT_EQ(doc->LoadXml(CComBSTR(text(1).c_str())), S_OK);
  LONG base = 0;
  ASSERT_EQ(doc->GetSaveFileSize(&base), S_OK);
  --base;
  struct {
    LONG size;
    const char16_t* id;
    const char16_t* version;
    short fits;
  } cases[] = {
      {2202009, u"TEA900", u"1.0", -1},   {2202010, u"TEA900", u"1.0", 0},
      {2202010, u"TEA900", u"2.0", -1},   {2202010, u"RSH0010", u"1.0", -1},
      {20971520, u"RSH0010", u"1.0", -1}, {20971521, u"RSH0010", u"1.0", 0},
      {20971521, u"TEA900", u"2.0", 0},
  };
  for (auto& c : cases) {
    CComVariant fits;
    CComBSTR xml(text(static_cast<size_t>(c.size - base)).c_str());
    EXPECT_EQ(rm->IsValidXTXSize(xml, CComBSTR(c.id), CComBSTR(c.version), &fits), S_OK);
    EXPECT_EQ(YesNo(fits), c.fits) << c.size << " " << Utf8(c.id) << " " << Utf8(c.version);
  }
  EXPECT_EQ(rm->IsValidXTXSize(CComBSTR(u"<R/>"), CComBSTR(u"R"), CComBSTR(u"1"), nullptr), E_POINTER);

  fs::path dir = Folder("filesize");
  for (auto [size, fits] : {std::pair{2202009, -1}, {2202010, 0}, {0, -1}}) {
    WriteBytes(dir / "f.xtx", std::string(static_cast<size_t>(size), 'x'));
    CComVariant v;
    EXPECT_EQ(rm->IsValidXTXFileSize(CComBSTR(WinPath(dir / "f.xtx").c_str()), &v), S_OK);
    EXPECT_EQ(YesNo(v), fits) << size;
  }
  CComVariant v;
  EXPECT_EQ(rm->IsValidXTXFileSize(CComBSTR(WinPath(dir / "none.xtx").c_str()), &v), E_FAIL);
}

TEST_F(Services, SignaturesCountedAndRemoved) {
  const std::u16string sig1 =
      u"<dsig:Signature xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"SIG-1\"/>";
  const std::u16string sig2 =
      u"<dsig:Signature xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"SIG-2\"/>";
  const std::u16string signed2 = u"<DATA id=\"DATA\"><R/>" + sig1 + sig2 + u"</DATA>";
  LONG count = -1;
  EXPECT_EQ(rm->GetSignatureCount(CComBSTR(signed2.c_str()), &count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(rm->GetSignatureCount(CComBSTR(u"<DATA><R/></DATA>"), &count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(rm->GetSignatureCount(CComBSTR(u""), &count), S_FALSE);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(FAILED(rm->GetSignatureCount(CComBSTR(u"<DATA>"), &count)));

  auto statement = NewItem(u"pfj.CLCStatement.1");
  ASSERT_EQ(SetText(statement, u"申告等データ本体", signed2), S_OK);
  CComVariant id(u"SIG-1");
  ASSERT_EQ(rm->DeleteSignature(CComQIPtr<IDispatch>(statement), id), S_OK);
  std::u16string kept = GetText(statement, u"申告等データ本体");
  EXPECT_EQ(kept.find(u"SIG-1"), std::u16string::npos) << Utf8(kept);
  EXPECT_NE(kept.find(u"SIG-2"), std::u16string::npos) << Utf8(kept);
  ASSERT_EQ(rm->DeleteSignature(CComQIPtr<IDispatch>(statement), Missing()), S_OK);
  EXPECT_EQ(GetText(statement, u"申告等データ本体"), u"");
  // Nothing to remove from: nothing changes.
  ASSERT_EQ(rm->DeleteSignature(CComQIPtr<IDispatch>(statement), Missing()), S_OK);

  CComPtr<IDispatch> sigs;
  ASSERT_EQ(rm->GetSignatures(CComQIPtr<IDispatch>(statement), &sigs), S_OK);
  EXPECT_NE(CComQIPtr<CLIContainer>(sigs), nullptr);
  auto report = NewItem(u"pfj.CLCReport.1");
  EXPECT_TRUE(FAILED(rm->GetSignatures(CComQIPtr<IDispatch>(report), &sigs)));
}

TEST_F(Services, SaveXmlRenewsUnsignedAttachmentIds) {
  fs::path dir = Folder("savexml");
  struct {
    const char* file;
    const char16_t* xml;
    bool renewed;
  } cases[] = {
      {"attachment.xml", u"<A id=\"OLD\"><x/></A>", true},
      {"form.xml", u"<RSH0010 id=\"OLD\"><x/></RSH0010>", false},
      {"signed.xml",
       u"<A id=\"OLD\"><x/><dsig:Signature xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S\"/></A>",
       false},
  };
  for (auto& c : cases) {
    std::u16string path = WinPath(dir / c.file);
    ASSERT_EQ(rm->SaveXml(CComBSTR(path.c_str()), CComBSTR(c.xml)), S_OK) << c.file;
    std::string bytes = ReadBytes(dir / c.file);
    EXPECT_EQ(bytes.find("id=\"OLD\"") == std::string::npos, c.renewed) << bytes;
  }
  EXPECT_EQ(rm->SaveXml(CComBSTR(WinPath(dir / "bad.xml").c_str()), CComBSTR(u"<A>")), E_FAIL);
  EXPECT_FALSE(fs::exists(dir / "bad.xml"));
}

TEST_F(Services, EmptyNodes) {
  BSTR out = nullptr;
  ASSERT_EQ(
      rm->DeleteEmptyNodes(CComBSTR(u"<R><A/><B>x</B><C><D/></C></R>"), CComBSTR(u"/*"), Missing(), &out),
      S_OK);
  std::u16string xml = Take(out);
  EXPECT_EQ(xml.find(u"<A"), std::u16string::npos) << Utf8(xml);
  EXPECT_NE(xml.find(u"<B>x</B>"), std::u16string::npos) << Utf8(xml);
  EXPECT_EQ(rm->DeleteEmptyNodes(CComBSTR(u"<R/>"), CComBSTR(u"/*"), Missing(), nullptr), E_POINTER);
  EXPECT_EQ(rm->DeleteEmptyNodesInDirect(nullptr, nullptr, CComBSTR(u"/*"), Missing()), E_INVALIDARG);
  LONG status = 5;
  EXPECT_EQ(rm->CheckXtxBeforeSend(CComBSTR(u"x"), &status), S_OK);
  EXPECT_EQ(status, 0);
}

TEST_F(Services, TaxOfficeOfTheFiling) {
  auto filing = [](const char16_t* code) {
    auto doc = NewFilingDocument();
    EXPECT_EQ(doc->CreateXtx(CComBSTR(u"http://xml.example.invalid/XSD/abc"), CComBSTR(u""), CComBSTR(u"P1"),
                             CComBSTR(u"1.0"), Missing(), Missing()),
              S_OK);
    if (code) {
      EXPECT_EQ(
          doc->SetXmlValue(CComBSTR(u"/DATA/P1/CONTENTS/IT/ZEIMUSHO/gen:zeimusho_CD"), CComVariant(code)),
          S_OK);
    }
    return doc;
  };
  struct {
    const char16_t* code;
    LONG result;
    const char16_t* number;
    const char16_t* name;
  } cases[] = {{u"01101", 1, u"01101", u"試験第一税務署"}, {u"99999", 0, u"", u""}, {nullptr, 0, u"", u""}};
  for (auto& c : cases) {
    auto statement = NewItem(u"pfj.CLCStatement.1");
    CComPtr<CLIXTX> doc = filing(c.code);
    ASSERT_EQ(statement->SetVolatile(CComBSTR(u"C100.組み込みDOM"), CComVariant(doc.p)), S_OK);
    LONG result = -1;
    EXPECT_EQ(rm->LoadTaxOfficeFromXtx(CComQIPtr<IDispatch>(statement), &result), S_OK);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(GetText(statement, u"提出先税務署番号"), c.number);
    EXPECT_EQ(GetText(statement, u"提出先税務署"), c.name);
  }
  auto bare = NewItem(u"pfj.CLCStatement.1");
  LONG result = -1;
  EXPECT_TRUE(FAILED(rm->LoadTaxOfficeFromXtx(CComQIPtr<IDispatch>(bare), &result)));
  EXPECT_EQ(result, 0);
}

TEST_F(Services, SaveFormAndCharacters) {
  struct {
    const char16_t* in;
    const char16_t* present;
    const char16_t* absent;
  } cases[] = {
      {u"<A id=\"OLD\"><x/></A>", u"<A ", u"id=\"OLD\""},
      {u"<RSH0010 id=\"OLD\"><x/></RSH0010>", u"id=\"OLD\"", u"\uFFFF"},
  };
  for (auto& c : cases) {
    BSTR out = nullptr;
    ASSERT_EQ(rm->ConvertSaveFormatXtx(CComBSTR(c.in), &out), S_OK) << Utf8(c.in);
    std::u16string text(BstrView(out));
    SysFreeString(out);
    EXPECT_NE(text.find(c.present), std::u16string::npos) << Utf8(text);
    EXPECT_EQ(text.find(c.absent), std::u16string::npos) << Utf8(text);
  }
  BSTR out = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(rm->ConvertSaveFormatXtx(CComBSTR(u"<A>"), &out), E_FAIL);
  EXPECT_EQ(out, reinterpret_cast<BSTR>(1));
  EXPECT_EQ(rm->ConvertSaveFormatXtx(CComBSTR(u"<A/>"), nullptr), E_POINTER);

  auto* manager = static_cast<CLCResourceManager*>(rm.p);
  std::u16string text = u"<A>税€髙</A>";
  ASSERT_EQ(qebo::com::Guard(u"test", [&] { manager->ConvCharCodeInData(text); }), S_OK);
  EXPECT_EQ(text, u"<A>税?髙</A>");
  auto doc = NewFilingDocument();
  ASSERT_EQ(doc->LoadXml(CComBSTR(u"<R><V>€</V></R>")), S_OK);
  ASSERT_EQ(qebo::com::Guard(u"test", [&] { manager->ConvCharCodeInXtx(doc); }), S_OK);
  CComVariant v;
  ASSERT_EQ(doc->GetXmlValue(CComBSTR(u"/R/V"), &v), S_OK);
  EXPECT_EQ(std::u16string(BstrView(v.bstrVal)), u"?");
}
