// Folders, menu entries, the reader object through COM, and damaged or foreign user files.
#include "StoreClasses.h"
#include "StoreTestSupport.h"
#include "qbresdefs/qbresdefs.h"

using namespace storetest;

TEST(Folder, ContainersFollowTheItem) {
  auto folders = NewContainer(u"pfj.CLCFolderManager.1");
  Bstr base(u"C:\\data\\");
  folders->put_BasePath(base.get());
  auto folder = AddItem(folders.get(), u"F");
  Bstr file;
  folder->get_FileName(file.out());
  EXPECT_EQ(file.view(), u"C:\\data\\F.xml");
  const char16_t* names[] = {u"添付書類管理", u"サブフォルダ", u"申告等管理"};
  for (auto n : names) {
    Bstr b;
    Child<CLIContainer>(folder.get(), n)->get_BasePath(b.out());
    EXPECT_EQ(b.view(), u"C:\\data\\") << Utf8(n);
  }
  EXPECT_EQ(Get(folder.get(), u"ステータス").get().lVal, 0);
  folder->SetComplete();
  auto sub = AddItem(Child<CLIContainer>(folder.get(), u"サブフォルダ").get(), u"S");
  folder->SetComplete();
  EXPECT_EQ(folder->IsDirty(), S_FALSE);
  SetText(sub.get(), u"サブフォルダ名", u"x");
  EXPECT_EQ(folder->IsDirty(), S_OK);
  EXPECT_EQ(folder->SetComplete(), S_OK);
  EXPECT_EQ(sub->IsDirty(), S_FALSE);
  // A sub-folder item writes both containers in its file form too.
  auto path = qebo::test::dataRoot() / "sub.xml";
  ASSERT_EQ(WriteUserFile(sub.get(), path), S_OK);
  std::string text = ReadBytes(path);
  EXPECT_NE(text.find("\t\t<container name=\"サブフォルダ\" progId=\"pfj.CLCSubFolder.1\"/>\n"),
            std::string::npos);
  EXPECT_NE(text.find("\t\t<container name=\"申告等管理\" progId=\"pfj.CLCStatementManager.1\"/>\n"),
            std::string::npos);
}

TEST(Menu, EntriesNest) {
  auto menu = NewContainer(u"pfj.CLCMenuManager.1");
  auto top = AddItem(menu.get(), u"申告");
  SetText(top.get(), u"表示名称", u"申告・申請");
  auto sub = AddItem(Child<CLIContainer>(top.get(), u"メニュー管理").get(), u"所得税");
  SetText(sub.get(), u"画面ID", u"S001");
  std::string xml = Utf8(ToXml(menu.get()));
  EXPECT_NE(
      xml.find(
          "<param name=\"メニュー管理\"><container name=\"メニュー管理\" progId=\"pfj.CLCMenuManager.1\">\n"),
      std::string::npos);
  auto back = NewContainer(u"pfj.CLCMenuManager.1");
  ASSERT_EQ(FromXml(back.get(), Wide(xml)), S_OK);
  EXPECT_EQ(Utf8(ToXml(back.get())), xml);
  Bstr f(u"C:\\menu\\top.xml");
  top->put_FileName(f.get());
  Bstr b;
  Child<CLIContainer>(top.get(), u"メニュー管理")->get_BasePath(b.out());
  EXPECT_EQ(b.view(), u"C:\\menu\\");
}

TEST(Reader, ThroughCom) {
  Ptr<IDispatch> d;
  ASSERT_EQ(CreateResourceReader(d.out()), S_OK);
  auto reader = d.As<CLIResourceReader>();
  Bstr text(u"<itemclass progId=\"pfj.CLCSignature.1\"><param name=\"署名者名\">x</param></itemclass>");
  EXPECT_EQ(reader->LoadFromString(text.get()), E_FAIL);  // no resource yet
  Bstr progId;
  reader->get_ProgId(progId.out());
  EXPECT_EQ(progId.get(), nullptr);
  auto sig = NewItem(u"pfj.CLCSignature.1");
  ASSERT_EQ(reader->put_Resource(sig.As<IDispatch>().get()), S_OK);
  EXPECT_EQ(reader->LoadFromString(text.get()), S_OK);
  reader->get_ProgId(progId.out());
  EXPECT_EQ(progId.view(), u"pfj.CLCSignature.1");
  EXPECT_EQ(GetText(sig.get(), u"署名者名"), u"x");
  auto path = qebo::test::dataRoot() / "reader.xml";
  std::ofstream(path, std::ios::binary)
      << "<other><itemclass><param name=\"署名日時\">t</param></itemclass></other>";
  Bstr file(qebo::windowsPath(path.string()));
  EXPECT_EQ(reader->LoadFromFile(file.get()), S_OK);
  reader->get_ProgId(progId.out());
  EXPECT_EQ(progId.get(), nullptr);
  EXPECT_EQ(GetText(sig.get(), u"署名日時"), u"t");
}

TEST(UserFile, DamagedAndForeignFiles) {
  struct Case {
    const char* file;
    HRESULT hr;
  } cases[] = {
      {"foreign-root.xml", STG_E_INVALIDHEADER},
      {"duplicate-statement.xml", E_INVALIDARG},
      {"truncated.xml", E_FAIL},
      {"external-entity.xml", E_FAIL},
      {"unknown-value.xml", E_INVALIDARG},
      {"newer-revision.xml", STG_E_NOTCURRENT},
  };
  for (const auto& c : cases) {
    auto path = qebo::test::sourceDir() / "testdata" / "qbcabinet" / c.file;
    std::u16string text;
    ASSERT_TRUE(ReadUserText(qebo::windowsPath(path.string()), text)) << c.file;
    auto cab = NewItem(u"pfj.CLCCabinet.1");
    EXPECT_EQ(FromXml(cab.get(), text), c.hr) << c.file;
    if (c.hr == STG_E_NOTCURRENT) {
      // Kept for showing: the entry with an empty mode is there with mode 0.
      Bstr name(u"新しい申告");
      Ptr<IDispatch> st;
      ASSERT_EQ(Child<CLIContainer>(cab.get(), u"申告等管理")->GetItem(name.get(), st.out()), S_OK);
      Variant mode;
      st.As<CLIItem>()->get_Mode(mode.out());
      EXPECT_EQ(mode.get().lVal, 0);
    }
  }
}
