#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "CCharConvertor.h"
#include "CStdioFileEx.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

TEST(PathHelpers, TempNamesAndFolders) {
  std::u16string a, b;
  ASSERT_TRUE(GetTempFileNameWithExt(u"kvp", a));
  ASSERT_TRUE(GetTempFileNameWithExt(u".kvp", b));
  EXPECT_TRUE(a.ends_with(u".kvp") && !a.ends_with(u"..kvp"));
  EXPECT_TRUE(b.ends_with(u".kvp") && !b.ends_with(u"..kvp"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(GetPathTitle(a).starts_with(u"TX"));
  EXPECT_FALSE(FileExistsNotEmpty(a, true));  // the name is free
  std::u16string plain;
  ASSERT_TRUE(GetTempFileNameWithExt(u"", plain));
  EXPECT_EQ(GetPathExt(plain), u"");
  std::u16string folder;
  ASSERT_TRUE(CreateUniqueTempFolder(folder));
  EXPECT_TRUE(IsFolder(folder));
  EXPECT_EQ(folder.back(), u'/');
  rmdir(NativePath(folder).c_str());
}

TEST(PathHelpers, PartsAndResolution) {
  EXPECT_EQ(GetPathTitle(u"C:\\a\\b.x.kvp"), u"b.x");
  EXPECT_EQ(GetPathExt(u"C:\\a\\b.x.kvp"), u".kvp");
  EXPECT_EQ(GetPathFolder(u"C:\\a\\b.kvp"), u"C:\\a\\");
  EXPECT_EQ(GetPathNameExt(u"C:\\a\\b.kvp"), u"b.kvp");
  EXPECT_EQ(ChangePathExt(u"C:\\a\\b.kvp", u"kvm"), u"C:\\a\\b.kvm");
  EXPECT_EQ(ChangePathExt(u"C:\\a\\b.kvp", u".kvx"), u"C:\\a\\b.kvx");
  EXPECT_EQ(ChangePathFolder(u"C:\\a\\b.kvp", u"D:\\z"), u"D:\\z\\b.kvp");
  EXPECT_EQ(ChangePathName(u"C:\\a\\b.kvp", u"c"), u"C:\\a\\c");
  std::u16string p = u"C:\\a";
  EXPECT_TRUE(AddTrailingBackslash(p));
  EXPECT_FALSE(AddTrailingBackslash(p));
  EXPECT_TRUE(RemoveTrailingBackslash(p));
  EXPECT_EQ(p, u"C:\\a");

  struct Case {
    const char16_t* base;
    const char16_t* path;
    bool ok;
    const char16_t* out;
  } cases[] = {
      {u"C:\\a\\b\\", u"..\\..\\x.kvp", true, u"C:\\x.kvp"},
      {u"C:\\a\\b\\", u"..\\..\\..\\x.kvp", true, u"C:\\x.kvp"},
      {u"C:\\a\\", u"./s/t.kvp", true, u"C:\\a\\s\\t.kvp"},
      {u"http://h/f/g/", u"..\\..\\..\\p.kvp", true, u"http://h/p.kvp"},
      {u"C:\\a\\", u"D:\\x", false, u"D:\\x"},
      {u"C:\\a\\", u"\\x", false, u"\\x"},
      {u"C:\\a\\", u"https://h/x", false, u"https://h/x"},
      {u"", u"x", false, u"x"},
  };
  for (const auto& c : cases) {
    std::u16string path = c.path;
    EXPECT_EQ(ResolveRelativePath(c.base, path), c.ok);
    EXPECT_EQ(path, c.out);
  }
}

TEST(PathHelpers, Texts) {
  std::vector<std::u16string> parts;
  EXPECT_EQ(SplitString(u"/a/b", u'/', parts), 3);
  EXPECT_EQ(parts, (std::vector<std::u16string>{u"", u"a", u"b"}));
  EXPECT_EQ(SplitString(u"a/", u'/', parts), 1);
  EXPECT_EQ(SplitString(u"a//b", u'/', parts), 3);
  EXPECT_EQ(SplitString(u"", u'/', parts), 0);
  std::u16string joined;
  EXPECT_EQ(JoinStrings({u"", u"", u"a", u"", u"b"}, u';', joined), 4);
  EXPECT_EQ(joined, u"a;;b");
  EXPECT_EQ(CountChars(u"a\r\nb", true), 3);
  EXPECT_EQ(CountChars(u"a\r\nb", false), 4);
  EXPECT_EQ(CharAt(u"ab", 2), 0);
  EXPECT_EQ(FindTextIgnoringLineEnds(u"xx1\n2", u"1\r\n2"), 2);
  EXPECT_EQ(FindTextIgnoringLineEnds(u"x", u"xy"), -1);
  EXPECT_TRUE(IsHttpURL(u"https://x"));
  EXPECT_FALSE(IsHttpURL(u"HTTP://x"));
}

TEST(CharConversion, ClassesAndEscapes) {
  std::u16string t = u"①漢\uE000a";
  EXPECT_TRUE(EscapeUnmappableChars(t));
  EXPECT_EQ(t, u"&#x2460;漢&#xE000;a");
  EXPECT_TRUE(IsVendorChar(u'①'));
  EXPECT_FALSE(IsUserDefinedChar(u'①'));
  EXPECT_TRUE(IsUserDefinedChar(0xE000));
  EXPECT_TRUE(IsUserDefinedChar(0xE03F));  // CP932 F080
  EXPECT_FALSE(IsVendorChar(u'A'));
  EXPECT_TRUE(ContainsHalfwidthKatakana(u"aｱ"));
  EXPECT_TRUE(IsAllKatakana(u"カタカナー"));
  EXPECT_FALSE(IsAllKatakana(u"カタかな"));
  EXPECT_TRUE(IsAllHiragana(u""));
  EXPECT_TRUE(IsNameStartChar(u'_'));
  EXPECT_FALSE(IsNameStartChar(u'1'));
  EXPECT_TRUE(IsNameChar(u'1'));
  EXPECT_TRUE(IsNameStartChar(u'漢'));
  std::u16string full;
  ToFullWidth(u"a1*ｶﾞ", full, true);
  EXPECT_EQ(full, u"ａ１*ｶﾞ");
  ToFullWidth(u"a1*\"ｶﾞ ", full, false);
  EXPECT_EQ(full, u"ａ１＊\u201Dカ\u309B\u3000");
  CCharConvertor conv;
  EXPECT_FALSE(conv.ToWideCounted(nullptr, 3).has_value());
  EXPECT_EQ(conv.GetError(), CCharConvertor::kErrNullInput);
  EXPECT_EQ(conv.ToNarrow(u"あ\U0001F600"), "\x82\xA0?");
}

TEST(TextFile, LinesInTheAnsiCodePage) {
  std::u16string path;
  ASSERT_TRUE(GetTempFileNameWithExt(u"txt", path));
  {
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
    EXPECT_TRUE(f.WriteString(u"a\r\nb\rc\nあ"));
  }
  std::ifstream in(NativePath(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "a\r\nb\r\nc\r\n\x82\xA0");
  std::string longLine(3000, 'x');
  std::ofstream(NativePath(path), std::ios::binary) << longLine << "\r\nlast";
  CStdioFileEx f;
  ASSERT_TRUE(f.Open(path, CStdioFileEx::modeRead));
  std::u16string line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line.size(), 3000u);
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, u"last");
  EXPECT_FALSE(f.ReadString(line));
  f.Close();
  unlink(NativePath(path).c_str());
}
