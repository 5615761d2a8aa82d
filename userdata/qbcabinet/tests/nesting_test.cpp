// Deeply nested sub-folders and menus: what a file may carry, what the model accepts, and that
// whatever loads also saves, in both forms.
#include <utility>

#include "StoreTestSupport.h"

using namespace storetest;

namespace {

// A folder whose sub-folders nest `levels` deep, one sub-folder at each level.
std::u16string FolderText(int levels) {
  std::u16string open, close;
  for (int i = 0; i < levels; ++i) {
    open +=
        u"<param name=\"サブフォルダ\"><container name=\"サブフォルダ\" progId=\"pfj.CLCSubFolder.1\">"
        u"<item name=\"F\">"
        u"<itemclass name=\"サブフォルダアイテム\" progId=\"pfj.CLCSubFolderItem.1\">";
    close = u"</itemclass></item></container></param>" + close;
  }
  return u"<itemclass name=\"申告等フォルダ\" progId=\"pfj.CLCFolder.1\"><param "
         u"name=\"申告等フォルダ名\">x</param>" +
         open + u"<param name=\"サブフォルダ名\">底</param>" + close + u"</itemclass>";
}

// Builds sub-folders below `folder` through the containers, one per level, until one is
// refused; the number built and the refusal.
std::pair<int, HRESULT> BuildSubFolders(CLIItem* folder, int most) {
  CComPtr<CLIContainer> c = Child<CLIContainer>(folder, u"サブフォルダ");
  for (int i = 0; i < most; ++i) {
    HRESULT hr = S_OK;
    auto item = AddItem(c, u"F", &hr);
    if (FAILED(hr)) return {i, hr};
    c = Child<CLIContainer>(item, u"サブフォルダ");
  }
  return {most, S_OK};
}

// Saves in both forms: the string form, and the file form read back as text.
void ExpectSaves(CLIItem* folder, const char* what) {
  CComBSTR xml;
  EXPECT_EQ(folder->ToXmlString(&xml), S_OK) << what;
  auto path = qebo::test::dataRoot() / "deep.xml";
  EXPECT_EQ(WriteUserFile(folder, path), S_OK) << what;
}

}  // namespace

TEST(Nesting, FileDepthIsBounded) {
  // A folder holds 127 levels of sub-folders (each a container and an item, the deepest item's
  // containers at the 256th level); a deeper file is damaged. 1,000 and 5,000 levels once took
  // a minute to write and overflowed the stack while saving.
  struct Case {
    int levels;
    HRESULT hr;
  } cases[] = {{1, S_OK}, {127, S_OK}, {128, E_FAIL}, {1000, E_FAIL}, {5000, E_FAIL}};
  for (const auto& c : cases) {
    auto folder = NewItem(u"pfj.CLCFolder.1");
    EXPECT_EQ(FromXml(folder, FolderText(c.levels)), c.hr) << c.levels;
    ExpectSaves(folder, "after reading");
    if (c.hr != S_OK) continue;
    // What was read writes back as it was, and reads back again.
    std::u16string xml = ToXml(folder);
    EXPECT_NE(xml.find(u"<param name=\"サブフォルダ名\">底</param>"), std::u16string::npos);
    auto back = NewItem(u"pfj.CLCFolder.1");
    ASSERT_EQ(FromXml(back, xml), S_OK) << c.levels;
    EXPECT_EQ(ToXml(back), xml);
    auto path = qebo::test::dataRoot() / "deep.xml";
    ASSERT_EQ(WriteUserFile(back, path), S_OK);
    auto again = NewItem(u"pfj.CLCFolder.1");
    std::string file = ReadBytes(path);
    ASSERT_EQ(FromXml(again, Wide(file.substr(file.find('\n') + 1))), S_OK);
    EXPECT_EQ(ToXml(again), xml);
  }
}

TEST(Nesting, ModelDepthIsBounded) {
  // The same bound when sub-folders are made one by one: the 128th level is refused and the
  // tree still saves, in both forms.
  auto folder = NewItem(u"pfj.CLCFolder.1");
  auto [built, hr] = BuildSubFolders(folder, 1000);
  EXPECT_EQ(built, 127);
  EXPECT_EQ(hr, E_INVALIDARG);
  ExpectSaves(folder, "built");
  // And what was saved reads back whole.
  auto back = NewItem(u"pfj.CLCFolder.1");
  std::u16string xml = ToXml(folder);
  EXPECT_EQ(FromXml(back, xml), S_OK);
  EXPECT_EQ(ToXml(back), xml);
}
