// Inheritance tax returns: the profile's inheritance tax block completed at opening, copies
// between it and a statement, and the values of the catalogue's reference forms.
#include "ResmgrTestSupport.h"
#include "ResourceSupport.h"

using namespace resmgrtest;

namespace {

class Inheritance : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Folder("inheritance");
    fs::copy(qebo::test::sourceDir() / "testdata" / "qbcatalog" / "prog" / "pfj", dir / "pfj",
             fs::copy_options::recursive);
    fs::copy_file(qebo::test::sourceDir() / "testdata" / "resmgr" / "souzoku" / "SouzokuShinkokuInfo.xml",
                  dir / "pfj" / "SouzokuShinkokuInfo.xml", fs::copy_options::overwrite_existing);
    setenv("QEBO_PROGRAM_DIR", dir.string().c_str(), 1);
    fs::copy_file(Fixture("several.xml"), dir / "user.xml");
    rm = NewManager();
    rm->put_BasePath(CComBSTR((WinPath(dir / "pfj") + u"\\").c_str()));
    LONG status = -1;
    ASSERT_EQ(Open(rm, dir / "user.xml", &status), S_OK);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    rm->CabinetCloseWithoutSave();
    unsetenv("QEBO_PROGRAM_DIR");
  }
  CComPtr<CLIItem> Block(const char16_t* name) {
    CComPtr<IDispatch> profile;
    EXPECT_EQ(rm->GetActiveProfile(&profile), S_OK);
    return Child<CLIItem>(CComQIPtr<CLIItem>(profile), name);
  }
  fs::path dir;
  CComPtr<CLIResourceManager> rm;
};

}  // namespace

TEST_F(Inheritance, BlockCompletedAtOpening) {
  auto ks = Block(u"納税者等情報内容部（相続税申告用）");
  EXPECT_EQ(GetText(ks, u"利用者識別番号"), u"1000000000000001");  // was empty: copied
  EXPECT_EQ(GetText(ks, u"氏名名称"), u"相続 花子");               // set: kept
  EXPECT_EQ(GetText(ks, u"個人法人フラグ"), u"2");                 // always the general block's
}

TEST_F(Inheritance, CopiesBetweenProfileAndStatement) {
  for (auto [flag, agent] : {std::pair{1, u"元の代理人"}, {0, u"税理士 丙"}}) {
    auto st = NewItem(u"pfj.CLCStatement.1");
    auto block = Child<CLIItem>(st, u"納税者等情報内容部");
    SetText(block, u"代理人等氏名", u"元の代理人");
    ASSERT_EQ(rm->CopyFromProfileForKS(CComQIPtr<IDispatch>(st), flag), S_OK);
    EXPECT_EQ(GetText(block, u"氏名名称"), u"相続 花子");
    EXPECT_EQ(GetText(block, u"代理人等氏名"), agent) << flag;
  }
  auto st = NewItem(u"pfj.CLCStatement.1");
  SetText(Child<CLIItem>(st, u"納税者等情報内容部"), u"氏名名称", u"変更後");
  ASSERT_EQ(rm->CopyToProfileForKS(CComQIPtr<IDispatch>(st)), S_OK);
  EXPECT_EQ(GetText(Block(u"納税者等情報内容部（相続税申告用）"), u"氏名名称"), u"変更後");
  rm->CabinetCloseWithoutSave();
  EXPECT_EQ(rm->CopyFromProfileForKS(CComQIPtr<IDispatch>(st), 0), E_POINTER);
  EXPECT_EQ(rm->CopyToProfileForKS(CComQIPtr<IDispatch>(st)), E_POINTER);
}

TEST_F(Inheritance, ReferenceFormsOfTheCatalogue) {
  auto statement = [&](LONG kind, const char16_t* tax, const char16_t* formVersion) {
    auto st = NewItem(u"pfj.CLCStatement.1");
    Set(st, u"申告等種類コード", CComVariant(kind));
    SetText(st, u"税目コード", tax);
    SetText(st, u"手続きID", u"SOZ0010");
    SetText(st, u"バージョン", u"1.0");
    auto doc = NewFilingDocument();
    std::u16string xml = u"<DATA id=\"DATA\"><SOZ0010 VR=\"1.0\" id=\"SOZ0010\"><CONTENTS><SOZ200 VR=\"" +
                         std::u16string(formVersion) +
                         u"\"><A><B>相続 一郎</B></A></SOZ200></CONTENTS></SOZ0010></DATA>";
    EXPECT_EQ(doc->LoadXml(CComBSTR(xml.c_str())), S_OK);
    st->SetVolatile(CComBSTR(u"C100.組み込みDOM"), CComVariant(doc.p));
    return st;
  };
  struct {
    LONG kind;
    const char16_t* tax;
    const char16_t* formVersion;
    LONG state;
  } cases[] = {
      {1, u"050", u"1.0", 0}, {1, u"050", u"2.0", 1}, {2, u"050", u"1.0", 1}, {1, u"020", u"1.0", 1}};
  for (auto& c : cases) {
    auto st = statement(c.kind, c.tax, c.formVersion);
    LONG state = -9;
    EXPECT_EQ(rm->IsInheritanceTaxStatement(CComQIPtr<IDispatch>(st), &state), S_OK);
    EXPECT_EQ(state, c.state) << c.kind << Utf8(c.tax) << Utf8(c.formVersion);
  }
  auto st = statement(1, u"050", u"1.0");
  SetText(st, u"申告相続税-被相続人-氏名（カナ）", u"消える");
  ASSERT_EQ(rm->LoadInheritanceDataFromXtx(CComQIPtr<IDispatch>(st)), S_OK);
  EXPECT_EQ(GetText(st, u"申告相続税-被相続人-氏名"), u"相続 一郎");
  EXPECT_EQ(GetText(st, u"申告相続税-被相続人-氏名（カナ）"), u"");  // no such node: emptied
  auto other = statement(1, u"050", u"2.0");
  ASSERT_EQ(rm->LoadInheritanceDataFromXtx(CComQIPtr<IDispatch>(other)), S_OK);
  EXPECT_EQ(GetText(other, u"申告相続税-被相続人-氏名"), u"");
}
