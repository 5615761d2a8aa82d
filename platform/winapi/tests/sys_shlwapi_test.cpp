// Shell path and string helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;
using systest::w;

namespace {

// Runs an in-place path function on a MAX_PATH copy of `in`.
template <typename F>
std::u16string edit(const char16_t* in, F f) {
  char16_t buf[MAX_PATH];
  std::memcpy(buf, in, (std::char_traits<char16_t>::length(in) + 1) * sizeof(char16_t));
  f(buf);
  return buf;
}

}  // namespace

TEST(ShellPath, FileNamesAndExtensions) {
  struct Case {
    const char16_t* path;
    const char16_t* fileName;
    const char16_t* extension;
    const char16_t* withoutFileSpec;
  } cases[] = {
      {u"C:\\dir\\file.txt", u"file.txt", u".txt", u"C:\\dir"},
      {u"/home/u/a.b.c", u"a.b.c", u".c", u"/home/u"},
      {u"C:\\file.txt", u"file.txt", u".txt", u"C:\\"},
      {u"\\file", u"file", u"", u"\\"},
      {u"dir/sub\\", u"sub\\", u"", u"dir/sub"},
      {u"name.with space", u"name.with space", u"", u""},
      {u"dir.d\\name", u"name", u"", u"dir.d"},
      {u"C:\\", u"C:\\", u"", u"C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    EXPECT_EQ(std::u16string(c.fileName), PathFindFileNameW(c.path));
    EXPECT_EQ(std::u16string(c.extension), PathFindExtensionW(c.path));
    EXPECT_EQ(std::u16string(c.withoutFileSpec), edit(c.path, [](LPWSTR p) { PathRemoveFileSpecW(p); }));
  }
  char16_t root[] = u"C:\\";
  EXPECT_FALSE(PathRemoveFileSpecW(root));
  EXPECT_EQ(u"C:\\dir\\file", edit(u"C:\\dir\\file.txt", [](LPWSTR p) { PathRemoveExtensionW(p); }));
  EXPECT_EQ(u"a.exe", edit(u"a", [](LPWSTR p) { EXPECT_TRUE(PathAddExtensionW(p, nullptr)); }));
  EXPECT_EQ(u"a.txt", edit(u"a.txt", [](LPWSTR p) { EXPECT_FALSE(PathAddExtensionW(p, u".doc")); }));
  EXPECT_EQ(u"x/a.doc", edit(u"x/a.txt", [](LPWSTR p) { EXPECT_TRUE(PathRenameExtensionW(p, u".doc")); }));
  EXPECT_EQ(u"file.txt", edit(u"C:\\dir\\file.txt", [](LPWSTR p) { PathStripPathW(p); }));

  // In CP932 a second byte 0x5C ("表" is 95 5C) is not a separator.
  char a[MAX_PATH] = "C:\\\x95\x5C\\\x95\x5C.txt";
  EXPECT_STREQ("\x95\x5C.txt", PathFindFileNameA(a));
  EXPECT_STREQ(".txt", PathFindExtensionA(a));
  EXPECT_TRUE(PathRemoveFileSpecA(a));
  EXPECT_STREQ("C:\\\x95\x5C", a);
  EXPECT_NE(nullptr, PathAddBackslashA(a));
  EXPECT_STREQ("C:\\\x95\x5C\\", a);
}

TEST(ShellPath, JoiningAndSeparators) {
  EXPECT_EQ(u"C:\\dir\\", edit(u"C:\\dir", [](LPWSTR p) { PathAddBackslashW(p); }));
  EXPECT_EQ(u"/home/u/", edit(u"/home/u", [](LPWSTR p) { PathAddBackslashW(p); }));
  EXPECT_EQ(u"C:\\dir\\", edit(u"C:\\dir\\", [](LPWSTR p) { PathAddBackslashW(p); }));
  EXPECT_EQ(u"C:\\dir", edit(u"C:\\dir\\", [](LPWSTR p) { PathRemoveBackslashW(p); }));
  EXPECT_EQ(u"C:\\", edit(u"C:\\", [](LPWSTR p) { PathRemoveBackslashW(p); }));
  EXPECT_EQ(u"/", edit(u"/", [](LPWSTR p) { PathRemoveBackslashW(p); }));

  struct Case {
    const char16_t* dir;
    const char16_t* file;
    const char16_t* combined;
  } cases[] = {
      {u"C:\\dir", u"file.txt", u"C:\\dir\\file.txt"},
      {u"C:\\dir\\", u"..\\other\\.\\f", u"C:\\other\\f"},
      {u"/home/u", u"docs/a.txt", u"/home/u/docs/a.txt"},
      {u"C:\\dir", u"D:\\abs", u"D:\\abs"},
      {u"/home/u", u"/etc/x", u"/etc/x"},
      {u"C:\\a\\b", u"..\\..\\..", u"C:\\"},
      {u"C:\\dir", u"sub\\", u"C:\\dir\\sub\\"},  // a trailing separator stays
      {u"/home/u/", u"", u"/home/u/"},
  };
  for (const auto& c : cases) {
    char16_t out[MAX_PATH];
    ASSERT_EQ(out, PathCombineW(out, c.dir, c.file));
    EXPECT_EQ(std::u16string(c.combined), out);
  }
  EXPECT_EQ(u"C:\\dir\\sub", edit(u"C:\\dir", [](LPWSTR p) { EXPECT_TRUE(PathAppendW(p, u"\\sub")); }));
  char a[MAX_PATH] = "C:\\\x95\x5C";
  EXPECT_TRUE(PathAppendA(a, "x.txt"));
  EXPECT_STREQ("C:\\\x95\x5C\\x.txt", a);
  std::u16string longName(MAX_PATH, u'x');
  char16_t out[MAX_PATH];
  EXPECT_EQ(nullptr, PathCombineW(out, u"C:\\", longName.c_str()));

  EXPECT_TRUE(PathIsRelativeW(u"dir\\file"));
  EXPECT_FALSE(PathIsRelativeW(u"/abs"));
  EXPECT_FALSE(PathIsRelativeW(u"C:\\abs"));
  for (const char16_t* r : {u"C:\\", u"\\", u"/", u"\\\\server\\share"}) EXPECT_TRUE(PathIsRootW(r));
  for (const char16_t* r : {u"C:\\dir", u"dir", u"C:"}) EXPECT_FALSE(PathIsRootW(r));
}

TEST(ShellPath, ExistenceOnDisk) {
  fs::path dir = qebo::test::dataRoot() / "shell" / "Folder";
  fs::create_directories(dir);
  std::ofstream(dir / "File.txt") << "x";
  std::u16string d = w(dir.string());
  EXPECT_TRUE(PathFileExistsW((d + u"\\file.TXT").c_str()));
  EXPECT_FALSE(PathFileExistsW((d + u"\\none").c_str()));
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, PathIsDirectoryW(d.c_str()));
  EXPECT_FALSE(PathIsDirectoryW((d + u"\\File.txt").c_str()));
  EXPECT_TRUE(PathFileExistsA((dir.string() + "\\FILE.txt").c_str()));
}

TEST(ShellString, TrimToIntAndByteSizes) {
  EXPECT_EQ(u"abc", edit(u"  abc\t ", [](LPWSTR p) { EXPECT_TRUE(StrTrimW(p, u" \t")); }));
  EXPECT_EQ(u"abc", edit(u"abc", [](LPWSTR p) { EXPECT_FALSE(StrTrimW(p, u" ")); }));
  char a[] = "\"quoted\"";
  EXPECT_TRUE(StrTrimA(a, "\""));
  EXPECT_STREQ("quoted", a);
  EXPECT_EQ(123, StrToIntW(u"123abc"));
  EXPECT_EQ(-45, StrToIntW(u"-45"));
  EXPECT_EQ(0, StrToIntW(u"x1"));
  EXPECT_EQ(7, StrToIntA("7"));

  struct Case {
    LONGLONG bytes;
    const char16_t* text;
  } cases[] = {
      {0, u"0 バイト"},        {532, u"532 バイト"},      {1023, u"1023 バイト"},
      {1024, u"1.00 KB"},      {1240, u"1.21 KB"},        {12345, u"12.0 KB"},
      {126000, u"123 KB"},     {1023 * 1024, u"0.99 MB"}, {5 * 1024 * 1024 + 300 * 1024, u"5.29 MB"},
      {3LL << 30, u"3.00 GB"}, {1LL << 40, u"1.00 TB"},
  };
  for (const auto& c : cases) {
    char16_t buf[32];
    EXPECT_EQ(buf, StrFormatByteSizeW(c.bytes, buf, 32));
    EXPECT_EQ(std::u16string(c.text), buf) << c.bytes;
  }
  char16_t small[4];
  StrFormatByteSizeW(1240, small, 4);
  EXPECT_EQ(u"1.2", std::u16string(small));
}
