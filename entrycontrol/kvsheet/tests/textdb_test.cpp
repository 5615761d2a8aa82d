#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "CItem.h"
#include "CSheetParam.h"
#include "CStdioFileEx.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {

class TextDatabase : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateUniqueTempFolder(folder)); }
  void TearDown() override { std::filesystem::remove_all(NativePath(folder)); }

  // A sheet with a key item, a numeric item and an item whose value is not the record's.
  std::unique_ptr<CSheetParam> sheet(int mode = 0) {
    std::u16string path = folder + u"form.txt";
    {
      CStdioFileEx f;
      EXPECT_TRUE(f.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
      f.WriteString(u"NAME 申告,申告書\nDATABASE 1,様式A,0," + std::u16string(1, char16_t(u'0' + mode)) +
                    u",db\\Sheet.txt\n"
                    u"ITEM 1,key,x,0,0,1,1,0,0,0,0,0,,0,0,1,0,1,1,1,S,,10,\"\"\n"
                    u"ITEM 2,amount,x,0,0,1,1,0,0,0,0,0,,0,0,2,0,1,1,0,N,,10,\"5\"\n"
                    u"ITEM 3,scratch,x,0,0,1,1,0,0,0,0,0,,0,0,3,0,1,0,0,S,,10,\"\"\n");
    }
    auto s = std::make_unique<CSheetParam>();
    s->SetFileNames(path);
    EXPECT_EQ(s->Load(), 0);
    EXPECT_EQ(s->OpenDatabase(), 0);
    return s;
  }
  std::string records() {
    std::ifstream in(NativePath(folder + u"db/Sheet.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return std::regex_replace(s.str(), std::regex("\\*DATE [0-9-]+ [0-9:]+"), "*DATE X");
  }
  std::u16string folder;
};

}  // namespace

TEST_F(TextDatabase, AppendReadUpdateDelete) {
  auto s = sheet();
  ASSERT_NE(s->Database(), nullptr);
  EXPECT_EQ(s->Database()->DataItems(), (std::vector<int>{1, 2}));
  EXPECT_EQ(s->Database()->KeyItems(), (std::vector<int>{1}));
  EXPECT_EQ(s->DbRead(), TextSheetControl::kErrNoRecord);  // no record file yet
  EXPECT_EQ(s->DbUpdate(), TextSheetControl::kErrNoCurrent);
  s->items.SetItemText(u"key", u"A");
  s->items.SetItemText(u"amount", u"1,200");
  ASSERT_EQ(s->DbAdd(), 0);  // the folder of the record file is made
  EXPECT_EQ(s->DbAdd(), TextSheetControl::kErrDuplicate);
  EXPECT_EQ(records(),
            "*FILEINFHDR\r\n*SHEETNAME \"\x97l\x8E\xAE"
            "A\", \"\x90\\\x8D\x90\x8F\x91\"\r\n*DATE X\r\nkey = \"A\"\r\n"
            "*FILEINFTRL\r\n*DATAHDR\r\nkey = \"A\"\r\namount = 1200\r\n*DATATRL\r\n");
  s->items.SetItemText(u"key", u"B");
  s->items.SetItemText(u"amount", u"7");
  ASSERT_EQ(s->DbWrite(), 0);  // no record with these keys: appended
  EXPECT_EQ(s->Database()->CurrentRecord(), 2);
  s->CloseDatabase();

  auto reader = sheet();
  reader->items.SetItemText(u"key", u"A");
  ASSERT_EQ(reader->DbRead(), 0);
  EXPECT_EQ(reader->items.GetItemText(u"amount"), u"1200");
  EXPECT_EQ(reader->Database()->CurrentRecord(), 1);
  reader->items.SetItemText(u"amount", u"99");
  ASSERT_EQ(reader->DbUpdate(), 0);
  reader->items.SetItemText(u"key", u"B");
  EXPECT_EQ(reader->DbUpdate(), TextSheetControl::kErrDuplicate);  // another record has these keys
  ASSERT_EQ(reader->DbReadFirst(), 0);
  EXPECT_EQ(reader->items.GetItemText(u"key"), u"A");
  EXPECT_EQ(reader->items.GetItemText(u"amount"), u"99");
  ASSERT_EQ(reader->DbDelete(), 0);
  reader->items.SetItemText(u"key", u"B");
  ASSERT_EQ(reader->DbDelete(), 0);
  EXPECT_EQ(reader->DbDelete(), TextSheetControl::kErrNoRecord);
  EXPECT_FALSE(FileExistsNotEmpty(folder + u"db/Sheet.txt", true));
}

TEST_F(TextDatabase, ReadOnlyAndDamagedFiles) {
  std::filesystem::create_directories(NativePath(folder + u"db"));
  std::ofstream(NativePath(folder + u"db/Sheet.txt"), std::ios::binary)
      << "foreign\r\n*fileinfhdr\r\n*SHEETNAME \"\x97l\x8E\xAE"
         "A\"\r\nkey = \"A\"\r\n*FILEINFTRL\r\n"
      << "*DATAHDR\r\nkey = \"A\"\r\nunknown = 1\r\namount = x\r\n*DATATRL\r\n";
  auto s = sheet(2);
  s->items.SetItemText(u"key", u"A");
  ASSERT_EQ(s->DbRead(), 0);
  EXPECT_EQ(s->items.GetItemText(u"amount"), u"5");  // a refused value leaves the initial one
  EXPECT_EQ(s->DbAdd(), TextSheetControl::kErrReadOnly);
  EXPECT_EQ(s->DbWrite(), TextSheetControl::kErrReadOnly);
  EXPECT_EQ(s->DbDelete(), TextSheetControl::kErrReadOnly);
  std::ofstream(NativePath(folder + u"db/Sheet.txt"), std::ios::binary)
      << "*FILEINFHDR\r\n*SHEETNAME \"\x97l\x8E\xAE"
         "A\"\r\nkey = \"A\"\r\n*FILEINFTRL\r\n*DATAHDR\r\nkey = \"A\"\r\n";
  EXPECT_EQ(s->DbRead(), TextSheetControl::kErrMarker);
  std::ofstream(NativePath(folder + u"db/Sheet.txt"), std::ios::binary)
      << "*FILEINFHDR\r\n*SHEETNAME \"" << std::string(5000, 'x') << "\"\r\n";
  EXPECT_EQ(s->DbRead(), -29997);
  CSheetParam none;
  EXPECT_EQ(none.DbRead(), -29794);
  // A relative record file never lies outside the definition's folder.
  auto w = sheet();
  w->databaseFile = u"db\\..\\..\\escape.txt";
  EXPECT_EQ(w->Database()->FullPath(), u"");
  w->items.SetItemText(u"key", u"Z");
  EXPECT_EQ(w->DbAdd(), -29676);  // bad path
  EXPECT_FALSE(std::filesystem::exists(NativePath(folder + u"../escape.txt")));
  w->databaseFile = u"db\\..\\inside.txt";
  EXPECT_EQ(w->Database()->FullPath(), folder + u"db\\..\\inside.txt");
}
