// The input checks: character tables, names and paths, check digits.
#include <gtest/gtest.h>

#include <string>

#include "screenkit/CLCCodeCheck.h"

namespace {

std::u16string unit(char16_t c) { return std::u16string(1, c); }

struct CharCase {
  char16_t c;
  bool general, noKanji, multiLine;
};

// The edges of each block of the three tables.
const CharCase kChars[] = {
    {0x0001, true, false, false},  {0x0009, false, false, true},  {0x000A, true, false, true},
    {0x000D, true, false, true},   {0x001F, true, false, false},  {0x0020, true, true, true},
    {0x007E, true, true, true},    {0x007F, true, false, false},  {0x0080, true, true, false},
    {0x009F, true, true, false},   {0x00A0, true, true, true},    {0x00FF, true, true, true},
    {0x0100, false, false, false}, {0x036F, false, false, false}, {0x0370, true, true, true},
    {0x04FF, true, true, true},    {0x0500, false, false, false}, {0x2000, true, true, true},
    {0x206F, true, true, true},    {0x2070, false, false, false}, {0x2150, true, false, true},
    {0x218F, true, false, true},   {0x2190, true, true, true},    {0x22FF, true, true, true},
    {0x2300, false, false, false}, {0x2460, true, false, true},   {0x24FF, true, false, true},
    {0x2500, true, true, true},    {0x257F, true, true, true},    {0x2580, false, false, false},
    {0x25A0, true, true, true},    {0x25FF, true, true, true},    {0x3000, true, true, true},
    {0x3020, true, true, true},    {0x3021, true, false, true},   {0x3030, true, true, true},
    {0x3037, true, true, true},    {0x3038, true, false, true},   {0x303F, true, false, true},
    {0x3040, false, false, true},  {0x3041, true, false, true},   {0x3042, true, false, true},
    {0x3096, true, false, true},   {0x3097, false, false, true},  {0x3098, false, false, true},
    {0x3099, true, false, true},   {0x309F, true, false, true},   {0x30A0, true, false, true},
    {0x30A1, true, true, true},    {0x30A2, true, true, true},    {0x30FE, true, true, true},
    {0x30FF, true, false, true},   {0x3100, false, false, false}, {0x3200, true, false, true},
    {0x33FF, true, false, true},   {0x3400, false, false, false}, {0x4E00, true, false, true},
    {0x9FA5, true, false, true},   {0x9FA6, false, false, true},  {0x9FFF, false, false, true},
    {0xA000, false, false, false}, {0xF900, true, false, true},   {0xFA2D, true, false, true},
    {0xFA2E, false, false, true},  {0xFA2F, false, false, true},  {0xFA6A, true, false, true},
    {0xFA6B, false, false, true},  {0xFAFF, false, false, true},  {0xFF00, false, false, true},
    {0xFF01, true, true, true},    {0xFF10, true, true, true},    {0xFF5E, true, true, true},
    {0xFF5F, true, false, true},   {0xFF60, true, false, true},   {0xFF61, true, true, true},
    {0xFF64, true, true, true},    {0xFF65, true, false, true},   {0xFF66, false, false, false},
    {0xFF9F, false, false, false}, {0xFFA0, true, false, true},   {0xFFBE, true, false, true},
    {0xFFBF, false, false, true},  {0xFFC1, false, false, true},  {0xFFC2, true, false, true},
    {0xFFC8, false, false, true},  {0xFFC9, false, false, true},  {0xFFD0, false, false, true},
    {0xFFD1, false, false, true},  {0xFFD8, false, false, true},  {0xFFD9, false, false, true},
    {0xFFDC, true, false, true},   {0xFFDD, false, false, true},  {0xFFDF, false, false, true},
    {0xFFE0, true, true, true},    {0xFFE6, true, true, true},    {0xFFE7, false, false, true},
    {0xFFE8, true, true, true},    {0xFFEE, true, true, true},    {0xFFEF, false, false, true},
    {0xFFF0, false, false, false}, {0xD800, false, false, false},
};

TEST(CodeCheck, CharacterTables) {
  CLCCodeCheck check;
  for (const CharCase& c : kChars) {
    std::u16string t = u"a" + unit(c.c) + u"b";
    EXPECT_EQ(check.IsValidChar(t.c_str()), c.general) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(check.IsValidCharNoKanji(t.c_str()), c.noKanji) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(CLCCodeCheck::IsValidCharMultiLine(t.c_str()), c.multiLine)
        << std::hex << static_cast<int>(c.c);
  }
  // Empty and null texts pass; the check stops at the first NUL.
  EXPECT_TRUE(check.IsValidChar(nullptr));
  EXPECT_TRUE(check.IsValidCharNoKanji(u""));
  EXPECT_TRUE(CLCCodeCheck::IsValidTextChar(nullptr));
  EXPECT_TRUE(check.IsValidChar(u"申告書ひらがなカタカナ"));
  EXPECT_FALSE(check.IsValidChar(u"ｶﾀｶﾅ"));
}

TEST(CodeCheck, ByKind) {
  CLCCodeCheck check;
  struct {
    const char16_t* text;
    int kind;
    bool required, expected;
  } cases[] = {
      {u"2024", 1, true, true},  {u"２０２４", 1, true, false}, {u"12a", 1, true, false},
      {u"", 1, true, false},     {u"", 1, false, true},         {nullptr, 3, false, true},
      {nullptr, 3, true, false}, {u"カナ", 2, true, true},      {u"かな", 2, true, false},
      {u"漢字", 3, true, true},  {u"ｶﾅ", 3, true, false},       {u"ｶﾅ\t", 4, true, true},
      {u"x", 0, true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(check.CheckByKind(c.text, c.kind, c.required), c.expected) << c.kind;
}

TEST(CodeCheck, UserIdNumber) {
  CLCCodeCheck check;
  // Weights 7..1 and remainder 11: 1234567 gives 7*1+6*2+5*3+4*4+3*5+2*6+7 = 84, 84 mod 11 = 7,
  // check digit (11-7) mod 10 = 4; 8901234 gives 56+54+0+4+6+6+4 = 130, 130 mod 11 = 9, 2.
  // The "20" form (digits 11 and 12 are 2 and 0): weights 3 and 1, remainder 10.
  // 1000000 gives 3, check 7; 000 2 0 00: 3*(0+0+0+0)+(0+2+0) = 2, check 8.
  struct {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"1234567890123442", true},
      {u"1234567890123443", false},
      {u"1234567890123452", false},
      {u"1000000000200078", true},
      {u"1000000000200077", false},
      {u"3234567890123442", false},
      {u"0000000000000000", false},
      {u"123456789012344", false},
      {u"12345678901234420", false},
      {u"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(check.IsValidUserIdNumber(c.text), c.valid) << (c.text ? "" : "null");
}

TEST(CodeCheck, CheckCode) {
  CLCCodeCheck check;
  // abc = 10 + 11 + 12 = 33; with digits 0000000 the check digit is 3.
  struct {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"abc00000003", true},   {u"abc00000004", false}, {u"ab000000000", false}, {u"abi12345678", false},
      {u"abl00000003", false},  {u"abc0000000o", false}, {u"zzz12345674", true},  {u"abc0000003", false},
      {u"abc000000003", false}, {u"ABC00000003", false}, {u"abc-0000003", true},  {u"ａbc00000003", false},
  };
  // zzz = 96 and 1 to 7 = 28: the check digit is 124 mod 10 = 4.
  for (const auto& c : cases)
    EXPECT_EQ(check.IsValidCheckCode(c.text), c.valid) << static_cast<int>(c.text[1]);
  EXPECT_TRUE(check.IsValidEltaxId(u"abc00000003"));
  EXPECT_FALSE(check.IsValidLetterDigitCode(u"abc00000004"));
}

TEST(CodeCheck, ItemNames) {
  CLCCodeCheck check;
  struct {
    const char16_t* name;
    bool ok;
    const char16_t* result;  // the trimmed name, or the message code
  } cases[] = {
      {u"\x3000 申告書 \x3000", true, u"申告書"},
      {u" \x3000 ", false, u"HCL1210E"},
      {nullptr, false, u"HCL1210E"},
      {u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ", true,
       u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"},
      {u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほま", false, u"HCL3290E"},
      {u"  あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ  ", true,
       u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"},
      {u"a:b", false, u"HCL0210E"},
      {u"a\tb", false, u"HCL0210E"},
      {u"a|b", false, u"HCL0210E"},
      {u"表", true, u"表"},  // its trail byte is 0x5C, no backslash
      {u"a？b", true, u"a？b"},
  };
  for (const auto& c : cases) {
    std::u16string trimmed = u"unchanged", code = u"none";
    EXPECT_EQ(check.CheckItemName(c.name, &trimmed, &code), c.ok);
    EXPECT_EQ(c.ok ? trimmed : code, c.result);
    EXPECT_EQ(c.ok ? code : trimmed, c.ok ? u"none" : u"unchanged");
  }
  EXPECT_FALSE(check.CheckFileName(u"", nullptr, nullptr));  // absent outs are fine
}

TEST(CodeCheck, FilePaths) {
  CLCCodeCheck check;
  struct {
    const char16_t* path;
    int result;
  } cases[] = {
      {u"C:\\dir\\aux.txt", 2},
      {u"C:\\dir\\a*b.txt", 1},
      {u"C:\\dir\\auxiliary.txt", 0},
      {u"C:\\con\\file.txt", 0},
      {u"C:\\dir\\a?.txt", 1},
      {u"d/COM3", 2},
      {u"d/COM0", 0},
      {u"LPT10.txt", 0},
      {u"clock$", 2},
      {u"表\\con.txt", 2},
      {u"表.txt", 0},
      {u"", 0},
      {u"file.txt:NUL", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(check.CheckFileName(c.path), c.result);
  EXPECT_TRUE(check.HasNoForbiddenChar(u"表示"));
  EXPECT_FALSE(check.IsValidFileNameChar(u"a<b"));
}

TEST(CodeCheck, ReservedNames) {
  struct {
    const char* path;
    bool reserved;
  } cases[] = {
      {"con.txt", true},
      {"CoM1", true},
      {"com0", false},
      {"CONSOLE", false},
      {"LPT10", false},
      {"lpt9.log", true},
      {"data\\NUL\\x", true},
      {"x:NUL", true},
      {"file.txt:NUL", false},
      {"nul:stream", true},
      {"a/prn/b", true},
      {"CLOCK$.x", true},
      {"", false},
      {"aux.", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CLCCodeCheck::IsReservedPath(c.path), c.reserved) << c.path;
  EXPECT_TRUE(CLCCodeCheck::IsReservedDeviceName("AUX", 3));
  EXPECT_FALSE(CLCCodeCheck::IsReservedDeviceName("AUXX", 4));
  EXPECT_FALSE(CLCCodeCheck::IsReservedDeviceName(nullptr, 0));
}

TEST(CodeCheck, TrimsAndAmpersands) {
  struct {
    const char16_t* in;
    const char16_t* blank;
    const char16_t* fileName;
  } cases[] = {
      {u"\x3000name. . ", u"name. .", u"name"},
      {u" a b ", u"a b", u"a b"},
      {u"", u"", u""},
      {u"...", u"...", u""},
      {u".a.", u".a.", u".a"},
  };
  for (const auto& c : cases) {
    std::u16string a = c.in, b = c.in;
    EXPECT_TRUE(CLCCodeCheck::TrimBlank(a));
    EXPECT_TRUE(CLCCodeCheck::TrimFileName(b));
    EXPECT_EQ(a, c.blank);
    EXPECT_EQ(b, c.fileName);
  }
  EXPECT_EQ(CLCCodeCheck::ReplaceAmpersand(u"A&B"), u"A&&B");
  EXPECT_EQ(CLCCodeCheck::ReplaceAmpersand(u"&&"), u"&&&&");
  EXPECT_EQ(CLCCodeCheck::ReplaceAmpersand(u"申告"), u"申告");
  EXPECT_EQ(CLCCodeCheck::ReplaceAmpersand(nullptr), u"");
}

}  // namespace
