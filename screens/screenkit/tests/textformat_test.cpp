// Amount, era-date and replacement texts.
#include <gtest/gtest.h>

#include "screenkit/TextFormat.h"

using namespace qebo::screenkit;

namespace {

TEST(TextFormat, Amounts) {
  struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"0001234567", u"1,234,567円"},
      {u"1234567", u"1,234,567円"},
      {u"-500", u"△500円"},
      {u"-1500", u"△1,500円"},
      {u"000", u"0円"},
      {u"-0", u"△0円"},
      {u"12 34", u"12円"},
      {u" 12 34", u"12円"},
      {u"12-34", u"△1,234円"},
      {u"", u""},
      {u"  \t", u""},
      {u"-", u""},
      {u"abc", u""},
      {u"1,234", u"1円"},
      {u"000123", u"123円"},
      {u"1000", u"1,000円"},
      {u"100", u"100円"},
      {u"--5", u"△5円"},
      {u"x-1-2", u"△1円"},
      {u"\r\n42\n", u"42円"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAmountWithSeparate(c.in), c.out);
  EXPECT_EQ(FormatYenAmount(u"1234567890"), u"1,234,567,890円");
}

TEST(TextFormat, EraDates) {
  struct {
    const char16_t *era, *year, *month, *day, *out;
  } cases[] = {
      {u"5", u"6", u"3", u"1", u"令和6年03月01日"},
      {u"4", u"", u"", u"", u"平成  年  月  日"},
      {u"9", u"12", u"10", u"20",
       u"\x3000\x3000"
       u"12年10月20日"},
      {u"1", u" ", u"12", u" ", u"明治  年12月  日"},
      {u"", u"1", u"1", u"1",
       u"\x3000\x3000"
       u"1年01月01日"},
      {u"3", u"64", u"01", u"7", u"昭和64年01月07日"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeDateString(c.era, c.year, c.month, c.day), c.out);
}

TEST(TextFormat, Replacements) {
  EXPECT_EQ(ReplaceString(u"aaa", u"a", u"aa"), u"aaaaaa");
  EXPECT_EQ(ReplaceString(u"a.b.c", u".", u""), u"abc");
  EXPECT_EQ(ReplaceString(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(ReplaceString(u"申告書申告", u"申告", u"届出"), u"届出書届出");
}

}  // namespace
