// Folders, menu entries, the reader object through COM, and damaged or foreign user files.
#include "StoreClasses.h"
#include "StoreTestSupport.h"
#include "qbresdefs.h"

using namespace storetest;

TEST(Folder, ContainersFollowTheItem) {
  auto folders = NewContainer(u"pfj.CLCFolderManager.1");
  CComBSTR base = TextBstr(u"C:\\data\\");
  folders->put_BasePath(base);
  auto folder = AddItem(folders, u"F");
  CComBSTR file;
  folder->get_FileName(&file);
  EXPECT_EQ(BstrView(file), u"C:\\data\\F.xml");
  const char16_t* names[] = {u"添付書類管理", u"サブフォルダ", u"申告等管理"};
  for (auto n : names) {
    CComBSTR b;
    Child<CLIContainer>(folder, n)->get_BasePath(&b);
    EXPECT_EQ(BstrView(b), u"C:\\data\\") << Utf8(n);
  }
  EXPECT_EQ(Get(folder, u"ステータス").lVal, 0);
  folder->SetComplete();
  auto sub = AddItem(Child<CLIContainer>(folder, u"サブフォルダ"), u"S");
  folder->SetComplete();
  EXPECT_EQ(folder->IsDirty(), S_FALSE);
  SetText(sub, u"サブフォルダ名", u"x");
  EXPECT_EQ(folder->IsDirty(), S_OK);
  EXPECT_EQ(folder->SetComplete(), S_OK);
  EXPECT_EQ(sub->IsDirty(), S_FALSE);
  // A sub-folder item writes both containers in its file form too.
  auto path = qebo::test::dataRoot() / "sub.xml";
  ASSERT_EQ(WriteUserFile(sub, path), S_OK);
  std::string text = ReadBytes(path);
  EXPECT_NE(text.find("\t\t<container name=\"サブフォルダ\" progId=\"pfj.CLCSubFolder.1\"/>\n"),
            std::string::npos);
  EXPECT_NE(text.find("\t\t<container name=\"申告等管理\" progId=\"pfj.CLCStatementManager.1\"/>\n"),
            std::string::npos);
}

TEST(Menu, EntriesNest) {
  auto menu = NewContainer(u"pfj.CLCMenuManager.1");
  auto top = AddItem(menu, u"申告");
  SetText(top, u"表示名称", u"申告・申請");
  auto sub = AddItem(Child<CLIContainer>(top, u"メニュー管理"), u"所得税");
  SetText(sub, u"画面ID", u"S001");
  std::string xml = Utf8(ToXml(menu));
  EXPECT_NE(
      xml.find(
          "<param name=\"メニュー管理\"><container name=\"メニュー管理\" progId=\"pfj.CLCMenuManager.1\">\n"),
      std::string::npos);
  auto back = NewContainer(u"pfj.CLCMenuManager.1");
  ASSERT_EQ(FromXml(back, Wide(xml)), S_OK);
  EXPECT_EQ(Utf8(ToXml(back)), xml);
  CComBSTR f = TextBstr(u"C:\\menu\\top.xml");
  top->put_FileName(f);
  CComBSTR b;
  Child<CLIContainer>(top, u"メニュー管理")->get_BasePath(&b);
  EXPECT_EQ(BstrView(b), u"C:\\menu\\");
}

TEST(Reader, ThroughCom) {
  CComPtr<IDispatch> d;
  ASSERT_EQ(CreateResourceReader(&d), S_OK);
  auto reader = CComQIPtr<CLIResourceReader>(d);
  CComBSTR text =
      TextBstr(u"<itemclass progId=\"pfj.CLCSignature.1\"><param name=\"署名者名\">x</param></itemclass>");
  EXPECT_EQ(reader->LoadFromString(text), E_FAIL);  // no resource yet
  CComBSTR progId;
  reader->get_ProgId(&progId);
  EXPECT_EQ(progId.m_str, nullptr);
  auto sig = NewItem(u"pfj.CLCSignature.1");
  ASSERT_EQ(reader->put_Resource(CComQIPtr<IDispatch>(sig)), S_OK);
  EXPECT_EQ(reader->LoadFromString(text), S_OK);
  progId.Empty();
  reader->get_ProgId(&progId);
  EXPECT_EQ(BstrView(progId), u"pfj.CLCSignature.1");
  EXPECT_EQ(GetText(sig, u"署名者名"), u"x");
  auto path = qebo::test::dataRoot() / "reader.xml";
  std::ofstream(path, std::ios::binary)
      << "<other><itemclass><param name=\"署名日時\">t</param></itemclass></other>";
  CComBSTR file = TextBstr(qebo::windowsPath(path.string()));
  EXPECT_EQ(reader->LoadFromFile(file), S_OK);
  progId.Empty();
  reader->get_ProgId(&progId);
  EXPECT_EQ(progId.m_str, nullptr);
  EXPECT_EQ(GetText(sig, u"署名日時"), u"t");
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
    EXPECT_EQ(FromXml(cab, text), c.hr) << c.file;
    if (c.hr == STG_E_NOTCURRENT) {
      // Kept for showing: the entry with an empty mode is there with mode 0.
      CComBSTR name = TextBstr(u"新しい申告");
      CComPtr<IDispatch> st;
      ASSERT_EQ(Child<CLIContainer>(cab, u"申告等管理")->GetItem(name, &st), S_OK);
      CComVariant mode;
      CComQIPtr<CLIItem>(st)->get_Mode(&mode);
      EXPECT_EQ(mode.lVal, 0);
    }
  }
}
