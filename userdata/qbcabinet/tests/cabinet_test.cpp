// The cabinet, the statement and the whole user file.
#include "StoreClasses.h"
#include "StoreTestSupport.h"

using namespace storetest;

namespace {

// A user file built through the interfaces.
CComPtr<CLIItem> BuildCabinet() {
  auto cab = NewItem(u"pfj.CLCCabinet.1");
  SetText(cab, u"リビジョン", u"2.12.0.0");
  auto profile = Child<CLIItem>(cab, u"納税者等情報");
  SetText(profile, u"利用者識別番号", u"1234567890123456");
  auto block = Child<CLIItem>(profile, u"納税者等情報内容部");
  SetText(block, u"氏名名称", u"国税 太郎 & 花子");
  SetText(block, u"納税者所在地", u"東京都千代田区<霞が関>");
  auto statements = Child<CLIContainer>(cab, u"申告等管理");
  for (int s = 1; s <= 2; ++s) {
    auto st = AddItem(statements, u"申告" + std::u16string(1, u'0' + s));
    SetText(st, u"申告等名", u"所得税 第" + std::u16string(1, u'0' + s) + u"期");
    SetText(st, u"申告等データ本体", u"<DATA><![CDATA[<raw>]]><!-- c --></DATA>");
    Set(st, u"申告等ステータス", CComVariant(static_cast<int>(24)));
    auto reports = Child<CLIContainer>(st, u"帳票等管理");
    for (auto r : {u"帳票B", u"帳票A"}) {
      auto rep = AddItem(reports, r);
      SetText(rep, u"帳票データ", u"<R>\n  <V>1 &amp; 2</V>\r\n</R>");
    }
    auto sigs = Child<CLIContainer>(st, u"署名管理");
    auto sig = AddItem(sigs, u"署名1");
    SetText(sig, u"署名者名", u"税理士 \"甲\"");
    auto atts = Child<CLIContainer>(st, u"添付書類管理");
    auto att = AddItem(atts, u"添付<?x?>");
    SetText(att, u"添付書類本体", u"<doc/>");
    auto attSigs = Child<CLIContainer>(att, u"署名管理");
    AddItem(attSigs, u"署名A");
  }
  auto trash = Child<CLIContainer>(cab, u"ゴミ箱");
  auto t = AddItem(trash, u"削除1");
  SetText(t, u"アイテム本体", ToXml(AddItem(statements, u"消す")));
  CComBSTR gone = TextBstr(u"消す");
  statements->DeleteItem(gone);
  SetText(t, u"削除日", u"2026-12-17 10:00:00");
  auto names = Child<CLIContainer>(cab, u"申告等名称管理");
  auto entry = AddItem(names, u"申告");
  Set(entry, u"個数", CComVariant(static_cast<int>(2)));
  return cab;
}

}  // namespace

TEST(Cabinet, NewCabinet) {
  auto cab = NewItem(u"pfj.CLCCabinet.1");
  CComBSTR name;
  cab->get_Name(&name);
  EXPECT_EQ(BstrView(name), u"キャビネット");
  EXPECT_EQ(GetText(cab, u"リビジョン"), u"1.0.0.0");
  std::string xml = Utf8(ToXml(cab));
  EXPECT_TRUE(xml.starts_with(
      "<itemclass name=\"キャビネット\" progId=\"pfj.CLCCabinet.1\">\n"
      "\t<param name=\"ごみ箱名称管理\"><container name=\"要素名称管理\" "
      "progId=\"pfj.CLCNameManager.1\"/>\n</param>\n"
      "\t<param name=\"ゴミ箱\"><container name=\"ゴミ箱\" progId=\"pfj.CLCTrashBox.1\"/>\n</param>\n"
      "\t<param name=\"リビジョン\">1.0.0.0</param>\n"))
      << xml;
  EXPECT_NE(xml.find("progId=\"pfj.CLCProfileContentFS.1\""), std::string::npos);
  EXPECT_TRUE(xml.ends_with("</param>\n</itemclass>\n"));
  // The child containers know the cabinet.
  auto statements = Child<CLIContainer>(cab, u"申告等管理");
  CComPtr<IDispatch> parent;
  cab->put_Parent(nullptr);
  EXPECT_EQ(statements->get_Parent(&parent), S_OK);
}

TEST(Cabinet, BasePathsFollowTheFileName) {
  auto cab = NewItem(u"pfj.CLCCabinet.1");
  CComBSTR file = TextBstr(u"C:\\Users\\me\\user.data");
  cab->put_FileName(file);
  for (auto n : {u"申告等管理", u"添付書類管理", u"ゴミ箱", u"ごみ箱名称管理"}) {
    CComBSTR base;
    Child<CLIContainer>(cab, n)->get_BasePath(&base);
    EXPECT_EQ(BstrView(base), u"C:\\Users\\me\\");
  }
  CComBSTR empty = TextBstr(u"");
  cab->put_FileName(empty);
  CComBSTR base;
  Child<CLIContainer>(cab, u"ゴミ箱")->get_BasePath(&base);
  EXPECT_EQ(BstrView(base), u"");
}

TEST(Cabinet, DirtyComesFromContainersNotTheProfile) {
  auto cab = NewItem(u"pfj.CLCCabinet.1");
  EXPECT_EQ(cab->IsDirty(), S_FALSE);
  auto block = Child<CLIItem>(Child<CLIItem>(cab, u"納税者等情報"), u"納税者等情報内容部");
  SetText(block, u"氏名名称", u"x");
  EXPECT_EQ(cab->IsDirty(), S_FALSE);
  auto st = AddItem(Child<CLIContainer>(cab, u"申告等管理"), u"S");
  cab->SetComplete();
  EXPECT_EQ(cab->IsDirty(), S_FALSE);
  auto rep = AddItem(Child<CLIContainer>(st, u"帳票等管理"), u"R");
  cab->SetComplete();
  SetText(rep, u"様式名称", u"y");
  EXPECT_EQ(st->IsDirty(), S_OK);
  EXPECT_EQ(cab->IsDirty(), S_OK);
  EXPECT_EQ(cab->SetComplete(), S_OK);
  EXPECT_EQ(rep->IsDirty(), S_FALSE);
}

TEST(Cabinet, RootClassAndRevision) {
  auto cab = NewItem(u"pfj.CLCCabinet.1");
  EXPECT_EQ(
      FromXml(
          cab,
          u"<itemclass progId=\"pfj.CLCStatement.1\"><param name=\"リビジョン\">2.0.0.0</param></itemclass>"),
      STG_E_INVALIDHEADER);
  EXPECT_EQ(GetText(cab, u"リビジョン"), u"1.0.0.0");
  struct Case {
    const char16_t* revision;
    HRESULT hr;
  } cases[] = {{u"2.12.0.0", S_OK},
               {u"2.11.9.9", S_OK},
               {u"2.12.0.1", STG_E_NOTCURRENT},
               {u"3.0.0.0", STG_E_NOTCURRENT},
               {u"2.12", E_FAIL},
               {u"a.b.c.d", E_FAIL}};
  for (const auto& c : cases) {
    auto cabinet = NewItem(u"pfj.CLCCabinet.1");
    std::u16string xml = u"<itemclass progId=\"pfj.CLCCabinet.1\"><param name=\"リビジョン\">" +
                         std::u16string(c.revision) + u"</param></itemclass>";
    EXPECT_EQ(FromXml(cabinet, xml), c.hr) << Utf8(c.revision);
    if (c.hr == STG_E_NOTCURRENT) {
      EXPECT_EQ(cabinet->IsLoaded(), S_OK);
      EXPECT_EQ(GetText(cabinet, u"リビジョン"), c.revision);
    }
  }
  auto doc = NewItem(u"pfj.CLCCabinet.1");
  EXPECT_EQ(
      FromXml(doc,
              u"<!DOCTYPE x SYSTEM \"http://127.0.0.1:9/x.dtd\"><itemclass progId=\"pfj.CLCCabinet.1\"/>"),
      E_FAIL);
}

TEST(Statement, ValueSet) {
  auto st = NewItem(u"pfj.CLCStatement.1");
  EXPECT_EQ(Get(st, u"署名数").lVal, -1);
  CComVariant id = Get(st, u"汎用手続きID");
  EXPECT_EQ(id.vt, VT_BSTR);
  HRESULT hr;
  Get(st, u"申告相続税-他の財産取得者(8)-住所", &hr);
  EXPECT_EQ(hr, S_OK);
  Get(st, u"申告相続税-他の財産取得者(9)-住所", &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  Get(st, u"申告相続税-他の財産取得者(0)-住所", &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(SetText(st, u"個人法人フラグ", u"1"), E_INVALIDARG);
  EXPECT_EQ(CLCStatementValues().size(), 328u);
  auto ks = NewItem(u"pfj.CLCProfileContentForKS.1");
  EXPECT_EQ(SetText(ks, u"所轄税務署番号", u"1"), E_INVALIDARG);
  EXPECT_EQ(Get(ks, u"個人法人フラグ").lVal, 1);
}

TEST(UserFile, WrittenAndReadBackByteExactly) {
  auto cab = BuildCabinet();
  auto path = qebo::test::dataRoot() / "user.data";
  ASSERT_EQ(WriteUserFile(cab, path), S_OK);
  std::string first = ReadBytes(path);
  ASSERT_TRUE(
      first.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<itemclass name=\"キャビネット\""));
  EXPECT_NE(first.find("\t\t\t\t<itemclass name=\"申告等\" progId=\"pfj.CLCStatement.1\">\n"),
            std::string::npos);
  EXPECT_NE(first.find("name=\"添付&lt;?x?&gt;\""), std::string::npos);

  std::u16string text;
  ASSERT_TRUE(ReadUserText(qebo::windowsPath(path.string()), text));
  auto back = NewItem(u"pfj.CLCCabinet.1");
  ASSERT_EQ(FromXml(back, text), S_OK);
  auto path2 = qebo::test::dataRoot() / "user2.data";
  ASSERT_EQ(WriteUserFile(back, path2), S_OK);
  EXPECT_EQ(ReadBytes(path2), first);
  // The string form agrees too, and values come back as typed.
  EXPECT_EQ(ToXml(back), ToXml(cab));
  auto statements = Child<CLIContainer>(back, u"申告等管理");
  CComBSTR s1 = TextBstr(u"申告1");
  CComPtr<IDispatch> d;
  ASSERT_EQ(statements->GetItem(s1, &d), S_OK);
  auto st = CComQIPtr<CLIItem>(d);
  EXPECT_EQ(GetText(st, u"申告等ステータス"), u"24");
  auto reports = Child<CLIContainer>(st, u"帳票等管理");
  CComBSTR a = TextBstr(u"帳票A");
  ASSERT_EQ(reports->GetItem(a, &d), S_OK);
  EXPECT_EQ(GetText(CComQIPtr<CLIItem>(d), u"帳票データ"), u"<R>\n  <V>1 &amp; 2</V>\r\n</R>");
  EXPECT_EQ(
      GetText(Child<CLIItem>(Child<CLIItem>(back, u"納税者等情報"), u"納税者等情報内容部"), u"氏名名称"),
      u"国税 太郎 & 花子");
  // The trash item's body restores the deleted statement as it was.
  auto trash = Child<CLIContainer>(back, u"ゴミ箱");
  CComBSTR t = TextBstr(u"削除1");
  ASSERT_EQ(trash->GetItem(t, &d), S_OK);
  auto restored = NewItem(u"pfj.CLCStatement.1");
  ASSERT_EQ(FromXml(restored, GetText(CComQIPtr<CLIItem>(d), u"アイテム本体")), S_OK);
  // A damaged file is refused and says so.
  auto damaged = NewItem(u"pfj.CLCCabinet.1");
  EXPECT_EQ(FromXml(damaged, text.substr(0, text.size() / 2)), E_FAIL);
}
