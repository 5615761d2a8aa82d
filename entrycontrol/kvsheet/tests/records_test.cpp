#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "CItem.h"
#include "FieldReader.h"
#include "FileControlClass.h"
#include "Items.h"
#include "PathUtil.h"
#include "RecordControlClass.h"

using namespace qebo::kvsheet;

namespace {

struct Sheet {
  Items items;
  RecordSheet info;
  Sheet() {
    FieldReader key(u"1,key,x,0,0,0,0,0,0,0,0,0,0,0,0,1,0,1,1,1,S,,10,\"\"");
    FieldReader amount(u"2,amount,x,0,0,0,0,0,0,0,0,0,0,0,0,1,0,1,1,0,N,,10,\"\"");
    items.Add(key, Items::kItem);
    items.Add(amount, Items::kItem);
    info = {u"Sheet.txt", u"申告書", &items};
  }
  void set(std::u16string_view key, std::u16string_view amount) {
    items.SetItemText(u"key", key);
    items.SetItemText(u"amount", amount);
  }
};

std::string slurp(const std::u16string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The date of writing varies.
  return std::regex_replace(s.str(), std::regex("\\*DATE [0-9-]+ [0-9:]+"), "*DATE X");
}

int append(Sheet& sheet, const std::u16string& path) {
  FileControlClass source(path);
  RecordControlClass pass;
  int rc = pass.Open(&source);
  if (!rc) rc = pass.CopyHeader();
  if (!rc) rc = pass.CopySheets(-1);
  if (!rc) rc = pass.WriteSheet({1}, sheet.info);
  if (!rc) rc = pass.WriteTrailer();
  if (!rc) rc = pass.CopyData(-1);
  if (!rc) rc = pass.WriteData({1, 2}, sheet.info);
  if (!rc) return pass.Commit();
  pass.Abort();
  return rc;
}

// Deletes record k; with a sheet, replaces it instead.
int remove(const std::u16string& path, int k, Sheet* replace = nullptr) {
  FileControlClass source(path);
  RecordControlClass pass;
  int rc = pass.Open(&source);
  if (!rc) rc = pass.CopyHeader();
  if (!rc) rc = pass.CopySheets(k - 1);
  if (!rc) rc = pass.SkipSheet();
  if (!rc && replace) rc = pass.WriteSheet({1}, replace->info);
  if (!rc) rc = pass.CopySheets(-1);
  if (!rc) rc = pass.WriteTrailer();
  if (!rc) rc = pass.CopyData(k - 1);
  if (!rc) rc = pass.SkipData();
  if (!rc && replace) rc = pass.WriteData({1, 2}, replace->info);
  if (!rc) rc = pass.CopyData(-1);
  if (!rc) return pass.Commit();
  pass.Abort();
  return rc;
}

class Records : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateUniqueTempFolder(folder)); }
  void TearDown() override { std::filesystem::remove_all(NativePath(folder)); }
  std::u16string folder;
};

}  // namespace

TEST_F(Records, AppendReplaceDelete) {
  Sheet sheet;
  std::u16string path = folder + u"db/Sheet.txt";
  std::filesystem::create_directories(NativePath(folder + u"db"));
  sheet.set(u"a\"1", u"-12.50");
  ASSERT_EQ(append(sheet, path), 0);
  EXPECT_EQ(
      slurp(path),
      "*FILEINFHDR\r\n*SHEETNAME \"Sheet.txt\", \"\x90\\\x8D\x90\x8F\x91\"\r\n*DATE X\r\nkey = \"a\"\"1\"\r\n"
      "*FILEINFTRL\r\n*DATAHDR\r\nkey = \"a\"\"1\"\r\namount = -12.5\r\n*DATATRL\r\n");
  sheet.set(u"b", u"7");
  ASSERT_EQ(append(sheet, path), 0);
  sheet.set(u"c", u"8");
  ASSERT_EQ(remove(path, 1, &sheet), 0);
  EXPECT_EQ(
      slurp(path),
      "*FILEINFHDR\r\n*SHEETNAME \"Sheet.txt\", \"\x90\\\x8D\x90\x8F\x91\"\r\n*DATE X\r\nkey = \"c\"\r\n"
      "*SHEETNAME \"Sheet.txt\", \"\x90\\\x8D\x90\x8F\x91\"\r\n*DATE X\r\nkey = \"b\"\r\n"
      "*FILEINFTRL\r\n*DATAHDR\r\nkey = \"c\"\r\namount = 8\r\n*DATATRL\r\n"
      "*DATAHDR\r\nkey = \"b\"\r\namount = 7\r\n*DATATRL\r\n");
  ASSERT_EQ(remove(path, 2), 0);
  ASSERT_EQ(remove(path, 1), 0);
  EXPECT_FALSE(FileExistsNotEmpty(path, true));  // the last record took the file with it
  EXPECT_TRUE(std::filesystem::is_empty(NativePath(folder + u"db")));
}

TEST_F(Records, ForeignLinesMarkersAndLeftovers) {
  std::u16string path = folder + u"Sheet.txt";
  std::ofstream(NativePath(path), std::ios::binary)
      << "note before\r\n*fileinfhdr\r\n *SheetName \"x\", \"y\"\r\nk = 1\r\n*FileInfTrl\r\n*DATAHDR\r\nk = "
         "1\r\n"
         "*datatrl\r\n";
  std::ofstream(NativePath(folder + u"@0")) << "leftover";
  Sheet sheet;
  sheet.set(u"z", u"1");
  ASSERT_EQ(append(sheet, path), 0);
  EXPECT_EQ(slurp(path),
            "note before\r\n*fileinfhdr\r\n *SheetName \"x\", \"y\"\r\nk = 1\r\n*SHEETNAME \"Sheet.txt\", "
            "\"\x90\\\x8D\x90\x8F\x91\"\r\n*DATE X\r\nkey = \"z\"\r\n*FileInfTrl\r\n*DATAHDR\r\nk = "
            "1\r\n*datatrl\r\n"
            "*DATAHDR\r\nkey = \"z\"\r\namount = 1\r\n*DATATRL\r\n");
  EXPECT_EQ(slurp(folder + u"@0"), "leftover");
  EXPECT_FALSE(FileExistsNotEmpty(folder + u"@1", true));  // the pass's output took the source's place

  // A source without its header marker, or ending inside the data part, is refused untouched.
  std::ofstream(NativePath(path), std::ios::binary) << "no markers\r\n";
  EXPECT_EQ(append(sheet, path), RecordControlClass::kErrMarker);
  std::ofstream(NativePath(path), std::ios::binary) << "*FILEINFHDR\r\n*SHEETNAME \"a\"\r\n*FILEINFTRL\r\n";
  EXPECT_EQ(remove(path, 1), RecordControlClass::kErrMarker);
  EXPECT_EQ(slurp(path), "*FILEINFHDR\r\n*SHEETNAME \"a\"\r\n*FILEINFTRL\r\n");
  EXPECT_FALSE(FileExistsNotEmpty(folder + u"@1", true));
}

TEST_F(Records, TextFileErrors) {
  FileControlClass missing(folder + u"none.txt");
  EXPECT_EQ(missing.OpenRead(), -29696);
  FileControlClass badPath(folder + u"no/such/none.txt");
  EXPECT_EQ(badPath.OpenRead(), -29676);
  FileControlClass deep(folder + u"a\\b\\c.txt");
  ASSERT_EQ(deep.OpenWrite(), 0);  // folders made, parents first
  EXPECT_EQ(deep.WriteString(u"12345"), 0);
  EXPECT_EQ(deep.WriteLineEnd(), 0);
  deep.Close();
  ASSERT_EQ(deep.OpenShared(), 0);
  FileControlClass second(folder + u"a\\b\\c.txt");
  EXPECT_EQ(second.OpenWrite(), -29688);  // others may read but not write
  char16_t buffer[5];
  size_t size = 5;
  EXPECT_EQ(deep.ReadLine(buffer, size), -29997);
  EXPECT_EQ(size, 5u);
  FileControlClass web(u"http://127.0.0.1/x.txt");
  EXPECT_EQ(web.OpenWrite(), -29699);
  EXPECT_EQ(web.OpenRead(), -29676);
}
