// Profile files: reading CP932 ini files with Windows' rules, buffer limits, writes that keep
// the rest of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;
using systest::w;

namespace {

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A copy of the fixture in the data root, as a UTF-16 path.
std::u16string fixtureCopy(const std::string& name) {
  fs::path dir = qebo::test::dataRoot() / "profile";
  fs::create_directories(dir);
  fs::path to = dir / name;
  fs::copy_file(qebo::test::sourceDir() / "platform/winapi/tests/data/sys/settings.ini", to,
                fs::copy_options::overwrite_existing);
  return w(to.string());
}

std::u16string get(const char16_t* app, const char16_t* key, const char16_t* def,
                   const std::u16string& file) {
  char16_t buf[256];
  DWORD n = GetPrivateProfileStringW(app, key, def, buf, 256, file.c_str());
  return std::u16string(buf, n);
}

}  // namespace

TEST(Profile, ReadsValuesAsWindowsDoes) {
  std::u16string file = fixtureCopy("read.ini");
  struct Case {
    const char16_t* app;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {u"General", u"Name", u"山田 太郎"},     // blanks around the value trimmed
      {u"GENERAL", u"name", u"山田 太郎"},     // sections and keys without regard to case
      {u"General", u"Quoted", u"  spaced  "},  // quotes removed, what they held kept
      {u"General", u"Single", u"x"},
      {u"表示", u"フォント", u"ＭＳ ゴシック"},
      {u"表示", u"Size", u"12"},  // blanks around the key trimmed
      {u"General", u"NoEquals", u""},
      {u"General", u"Missing", u"default"},  // the default loses trailing blanks
      {u"Missing", u"Name", u"default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)));
    EXPECT_EQ(std::u16string(c.expected), get(c.app, c.key, u"default  ", file));
  }
  EXPECT_EQ(u"", get(u"General", u"Missing", nullptr, file));
  EXPECT_EQ(u"fallback",
            get(u"General", u"Name", u"fallback", w((qebo::test::dataRoot() / "none.ini").string())));

  struct IntCase {
    const char16_t* key;
    UINT expected;
  } ints[] = {
      {u"Count", 42}, {u"Hex", 31}, {u"Negative", static_cast<UINT>(-7)}, {u"Name", 0}, {u"Missing", 99}};
  for (const auto& c : ints)
    EXPECT_EQ(c.expected, GetPrivateProfileIntW(u"General", c.key, 99, file.c_str()));

  // CP932 forms give the bytes of the file.
  char abuf[64];
  std::string path = (qebo::test::dataRoot() / "profile" / "read.ini").string();
  DWORD n = GetPrivateProfileStringA("GENERAL", "Name", "", abuf, sizeof abuf, path.c_str());
  EXPECT_EQ("\x8E\x52\x93\x63\x20\x91\xBE\x98\x59", std::string(abuf, n));
}

TEST(Profile, ListsAndBufferLimits) {
  std::u16string file = fixtureCopy("lists.ini");
  char16_t buf[256];
  DWORD n = GetPrivateProfileSectionNamesW(buf, 256, file.c_str());
  EXPECT_EQ(std::u16string(u"General\0表示\0general\0", 19), std::u16string(buf, n));
  EXPECT_EQ(0, buf[n]);
  EXPECT_EQ(std::u16string(u"General\0表示\0general\0", 19),
            std::u16string(buf, GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 256, file.c_str())));
  n = GetPrivateProfileStringW(u"general", nullptr, nullptr, buf, 256, file.c_str());
  EXPECT_EQ(std::u16string(u"Name\0Quoted\0Single\0Count\0Hex\0Negative\0NoEquals\0", 47),
            std::u16string(buf, n));
  n = GetPrivateProfileSectionW(u"表示", buf, 256, file.c_str());
  EXPECT_EQ(std::u16string(u"フォント=ＭＳ ゴシック\0Size=12\0", 21), std::u16string(buf, n));
  n = GetPrivateProfileSectionW(u"Missing", buf, 256, file.c_str());
  EXPECT_EQ(0u, n);
  EXPECT_EQ(0, buf[0]);

  // A value cut to nSize - 1, a list to nSize - 2 with two terminators.
  EXPECT_EQ(2u, GetPrivateProfileStringW(u"General", u"Name", u"", buf, 3, file.c_str()));
  EXPECT_EQ(u"山田", std::u16string(buf));
  EXPECT_EQ(8u, GetPrivateProfileStringW(u"General", nullptr, u"", buf, 10, file.c_str()));
  EXPECT_EQ(std::u16string(u"Name\0Quo\0\0", 10), std::u16string(buf, 10));
  EXPECT_EQ(3u, GetPrivateProfileSectionNamesW(buf, 5, file.c_str()));
  EXPECT_EQ(0u, GetPrivateProfileStringW(u"General", u"Name", u"", buf, 0, file.c_str()));
  // In the CP932 forms the limits count bytes.
  char abuf[16];
  std::string path = (qebo::test::dataRoot() / "profile" / "lists.ini").string();
  EXPECT_EQ(4u, GetPrivateProfileStringA("General", "Name", "", abuf, 5, path.c_str()));
  EXPECT_EQ("\x8E\x52\x93\x63", std::string(abuf));
}

TEST(Profile, WritesKeepTheRestOfTheFile) {
  std::u16string file = fixtureCopy("write.ini");
  fs::path path = qebo::test::dataRoot() / "profile" / "write.ini";
  std::string original = readBytes(path);
  auto expectFile = [&](const std::string& from, const std::string& to) {
    size_t at = original.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    original.replace(at, from.size(), to);
    EXPECT_EQ(original, readBytes(path));
  };
  // Changing a value rewrites only its line.
  ASSERT_TRUE(WritePrivateProfileStringW(u"general", u"COUNT", u"43", file.c_str()));
  expectFile("Count=42\r\n", "COUNT=43\r\n");
  // A new key goes after the section's last line, before the blank line.
  ASSERT_TRUE(WritePrivateProfileStringW(u"表示", u"色", u"青", file.c_str()));
  expectFile("  Size = 12  \r\n", "  Size = 12  \r\n\x90\x46=\x90\xC2\r\n");
  // A new section goes at the end.
  ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"Key", u"Value", file.c_str()));
  expectFile("Name=second copy\r\n", "Name=second copy\r\n[New]\r\nKey=Value\r\n");
  EXPECT_EQ(u"Value", get(u"new", u"key", u"", file));
  // A null value deletes the key, a null key the section; the comment stays.
  ASSERT_TRUE(WritePrivateProfileStringW(u"General", u"Single", nullptr, file.c_str()));
  expectFile("Single='x'\r\n", "");
  ASSERT_TRUE(WritePrivateProfileStringW(u"表示", nullptr, nullptr, file.c_str()));
  expectFile(
      "[\x95\x5C\x8E\xA6]\r\n\x83\x74\x83\x48\x83\x93\x83\x67=\x82\x6C\x82\x72 "
      "\x83\x53\x83\x56\x83\x62\x83\x4E\r\n  Size = 12  \r\n\x90\x46=\x90\xC2\r\n\r\n",
      "");
  EXPECT_EQ(0u, original.find("; \x90\xDD\x92\xE8"));
  // Deleting what is not there changes nothing.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Nothing", u"Here", nullptr, file.c_str()));
  EXPECT_EQ(original, readBytes(path));
}

TEST(Profile, NewFilesAndFolders) {
  fs::path dir = qebo::test::dataRoot() / "profile";
  fs::create_directories(dir);
  std::u16string file = w((dir / "fresh.ini").string());
  fs::remove(dir / "fresh.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "\x92\x6C", "\x93\xFA\x96\x7B", (dir / "fresh.ini").c_str()));
  EXPECT_EQ("[Sec]\r\n\x92\x6C=\x93\xFA\x96\x7B\r\n", readBytes(dir / "fresh.ini"));
  EXPECT_EQ(u"日本", get(u"sec", u"値", u"", file));
  EXPECT_FALSE(WritePrivateProfileStringW(u"Sec", u"k", u"v", w((dir / "none" / "x.ini").string()).c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
  // A name without a folder is in the Windows folder.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"qebo-test.ini"));
  EXPECT_TRUE(fs::exists(qebo::windowsFolder() / "qebo-test.ini"));
  EXPECT_EQ(u"v", get(u"S", u"k", u"", u"QEBO-TEST.INI"));
}
