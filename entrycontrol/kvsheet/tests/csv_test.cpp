#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CStdioCSVFile.h"
#include "Download.h"
#include "PathUtil.h"

using qebo::kvsheet::CStdioCSVFile;

namespace {

std::vector<std::u16string> fields(std::u16string_view line, int n) {
  CStdioCSVFile f;
  f.SetLine(line);
  std::vector<std::u16string> out;
  for (int i = 0; i < n; ++i) out.push_back(f.NextField());
  return out;
}

std::string slurp(const std::u16string& path) {
  std::ifstream in(qebo::kvsheet::NativePath(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::u16string tempName(const char16_t* ext) {
  std::u16string p;
  EXPECT_TRUE(qebo::kvsheet::GetTempFileNameWithExt(ext, p));
  return p;
}

}  // namespace

TEST(Csv, ReadingDialect) {
  using V = std::vector<std::u16string>;
  struct Case {
    const char16_t* line;
    V expected;
  } cases[] = {
      {u"  a b  ,\t c", {u"a b", u"c", u""}},
      {u"\" a, b \" , x", {u" a, b ", u"x", u""}},
      {u"\"a\"\"b\",c\"\"d", {u"a\"b", u"c\"d", u""}},
      {u"a,,b,", {u"a", u"", u"b"}},
      {u"a,", {u"a", u"", u""}},
      {u"\"x\"y,z", {u"", u"", u""}},
      {u"ok,\"open,z", {u"ok", u"", u""}},
      {u"\"q\"  ,r", {u"q", u"r", u""}},
      {u"", {u"", u"", u""}},
  };
  for (const auto& c : cases) EXPECT_EQ(fields(c.line, 3), c.expected);
}

TEST(Csv, WritesQuotedFieldsAndReadsThemBack) {
  std::u16string path = tempName(u"csv");
  {
    CStdioCSVFile f;
    ASSERT_TRUE(f.OpenMode(path, CStdioCSVFile::WriteMode));
    f.AppendField(u"x");
    f.AppendField(u"y\"z");
    f.AppendField(u"");
    EXPECT_EQ(f.WriteLine(), 1);
    f.AppendField(u"あ");
    f.AppendField(u"1\r\n2");
    EXPECT_EQ(f.WriteLine(), 1);
  }
  EXPECT_EQ(slurp(path), "\"x\",\"y\"\"z\",\"\"\r\n\"\x82\xA0\",\"1\r\n2\"\r\n");
  {
    CStdioCSVFile f;
    ASSERT_TRUE(f.OpenMode(path, CStdioCSVFile::AddMode));
    f.AppendField(u"tail");
    EXPECT_EQ(f.WriteLine(), 1);
  }
  CStdioCSVFile f;
  ASSERT_TRUE(f.OpenMode(path, CStdioCSVFile::ReadMode));
  std::u16string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(f.NextField(), u"x");
  EXPECT_EQ(f.NextField(), u"y\"z");
  EXPECT_EQ(f.NextField(), u"");
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(f.NextField(), u"あ");
  EXPECT_EQ(f.NextField(), u"");  // the quotes are not closed on this line
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, u"2\"");
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(f.NextField(), u"tail");
  EXPECT_FALSE(f.ReadLine(line));
  f.Close();
  unlink(qebo::kvsheet::NativePath(path).c_str());
}

TEST(Csv, LockFileAndAddresses) {
  std::u16string folder;
  ASSERT_TRUE(qebo::kvsheet::CreateUniqueTempFolder(folder));
  std::u16string data = folder + u"data.csv";
  std::ofstream(qebo::kvsheet::NativePath(data)) << "a\n";
  CStdioCSVFile f;
  EXPECT_TRUE(f.OpenMode(data, CStdioCSVFile::ReadMode));
  f.Close();
  std::ofstream(qebo::kvsheet::NativePath(folder + u"data.LOC")) << "";
  EXPECT_FALSE(f.OpenMode(data, CStdioCSVFile::ReadMode));
  // A web address is never opened for writing; reading fetches a private copy, gone on close.
  EXPECT_FALSE(f.OpenMode(u"http://127.0.0.1/x.csv", CStdioCSVFile::WriteMode));
  EXPECT_FALSE(f.OpenMode(u"http://127.0.0.1/x.csv", CStdioCSVFile::ReadMode));  // no transfer installed
  qebo::kvsheet::SetDownloadFunction([](std::u16string_view, std::u16string_view local) {
    std::ofstream(qebo::kvsheet::NativePath(local)) << "\"from\",web\r\n";
    return true;
  });
  ASSERT_TRUE(f.OpenMode(u"https://127.0.0.1/x.csv", CStdioCSVFile::ReadMode));
  std::u16string copy = f.LocalPath();
  EXPECT_TRUE(qebo::kvsheet::FileExistsNotEmpty(copy, false));
  std::u16string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(f.NextField(), u"from");
  EXPECT_EQ(f.NextField(), u"web");
  f.Close();
  EXPECT_FALSE(qebo::kvsheet::FileExistsNotEmpty(copy, true));
  qebo::kvsheet::SetDownloadFunction(nullptr);
  std::filesystem::remove_all(qebo::kvsheet::NativePath(folder));
}
