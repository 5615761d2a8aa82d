// Lists, texts and paths of CLCUtil.
#include <gtest/gtest.h>

#include <cstring>

#include "qbcommon.h"

namespace {

std::u16string format(const char16_t* text, const CLCWStringList& args) {
  WCHAR* out = nullptr;
  EXPECT_TRUE(CLCUtil::stringFormat(text, args, &out));
  std::u16string result = out ? out : u"(null)";
  CLCUtil::Dealloc(out);
  return result;
}

TEST(StringFormat, ReplacesNumberedPlaceholders) {
  EXPECT_EQ(format(u"<a href=\"{0}\">ログイン</a>{1}", {u"https://x/login", u"?r=1"}),
            u"<a href=\"https://x/login\">ログイン</a>?r=1");
  EXPECT_EQ(format(u"{1}{0}{1}", {u"a", u"b"}), u"bab");
  // An inserted text is not expanded again.
  EXPECT_EQ(format(u"{0}-{1}", {u"{1}", u"z"}), u"{1}-z");
  // Placeholders without an argument and stray braces stay as they are.
  EXPECT_EQ(format(u"{2} {x} { } {0", {u"a", u"b"}), u"{2} {x} { } {0");
  EXPECT_EQ(format(u"{10}{1}", {u"a", u"b"}), u"{10}b");
  EXPECT_EQ(format(u"", {u"a"}), u"");
  WCHAR* out = reinterpret_cast<WCHAR*>(1);
  EXPECT_FALSE(CLCUtil::stringFormat(nullptr, {}, &out));
  EXPECT_EQ(out, nullptr);
}

CLCWStringList splitText(const char16_t* text, const char16_t* separator) {
  CLCWStringList* list = nullptr;
  EXPECT_TRUE(CLCUtil::split(text, separator, &list));
  CLCWStringList copy = list ? *list : CLCWStringList{u"(null)"};
  CLCUtil::Dealloc(list);
  return copy;
}

TEST(Split, KeepsEmptyPieces) {
  EXPECT_EQ(splitText(u"HCL1,HCL2,,HCL4,", u","), (CLCWStringList{u"HCL1", u"HCL2", u"", u"HCL4", u""}));
  EXPECT_EQ(splitText(u"a", u","), (CLCWStringList{u"a"}));
  EXPECT_EQ(splitText(u"", u","), CLCWStringList{});
  EXPECT_EQ(splitText(u"a::b", u"::"), (CLCWStringList{u"a", u"b"}));
  EXPECT_EQ(splitText(u"a,b", u""), (CLCWStringList{u"a,b"}));
}

CLCTableList rowsOf(const char* text) {
  CLCTableList* list = nullptr;
  EXPECT_TRUE(CLCUtil::convertList(text, &list));
  CLCTableList copy = list ? *list : CLCTableList{};
  CLCUtil::Dealloc(list);
  return copy;
}

TEST(ConvertList, RowsAndFields) {
  EXPECT_EQ(rowsOf("a,b,c\nd,,f\n"), (CLCTableList{{"a", "b", "c"}, {"d", "", "f"}}));
  // Carriage returns before line feeds, empty lines and a last line without a break.
  EXPECT_EQ(rowsOf("a,b\r\n\r\n\nc,\r\nlast"), (CLCTableList{{"a", "b"}, {"c", ""}, {"last"}}));
  // Quoted fields keep commas, line feeds and doubled quotes.
  EXPECT_EQ(rowsOf("\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\"\n\"\",z"),
            (CLCTableList{{"x,y", "say \"hi\"", "two\nlines"}, {"", "z"}}));
  // A quote inside an unquoted field is an ordinary character.
  EXPECT_EQ(rowsOf("12\"5,a\"b\"\n"), (CLCTableList{{"12\"5", "a\"b\""}}));
  // Shift_JIS text whose second bytes are not separators stays intact ("表" is 0x95 0x5C).
  EXPECT_EQ(rowsOf("\x95\x5C,\x83\x65\n"), (CLCTableList{{"\x95\x5C", "\x83\x65"}}));
  EXPECT_EQ(rowsOf(""), CLCTableList{});
  CLCTableList* list = reinterpret_cast<CLCTableList*>(1);
  EXPECT_FALSE(CLCUtil::convertList(nullptr, &list));
  EXPECT_EQ(list, nullptr);
}

TEST(PathRemoveFileSpecE, CutsToTheFolder) {
  struct Case {
    const char* in;
    const char* out;
    bool cut;
  } cases[] = {
      {"c:\\pfj\\bin\\qbdesk.exe", "c:\\pfj\\bin", true},
      {"c:\\qbdesk.exe", "c:\\", true},
      {"c:\\", "c:\\", false},
      {"c:\\pfj\\", "c:\\pfj", true},
      {"/home/user/x.txt", "/home/user", true},
      {"dir/sub\\file", "dir/sub", true},
      {"\\file", "\\", true},
      {"file.txt", "file.txt", false},
      {"c:file.txt", "c:", true},
      // "表" ends in 0x5C; it must not be taken for a separator.
      {"c:\\\x95\x5C\\a.txt", "c:\\\x95\x5C", true},
      {"c:\\d\\\x95\x5C.txt", "c:\\d", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    char buffer[MAX_PATH];
    strcpy(buffer, c.in);
    EXPECT_EQ(CLCUtil::PathRemoveFileSpecE(buffer), c.cut) << c.in;
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
  EXPECT_FALSE(CLCUtil::PathRemoveFileSpecE(nullptr));
}

}  // namespace
