// Check digits, the era calendar and version texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qbcommon.h"

namespace {

struct NumberCase {
  const char16_t* number;
  bool valid;
};

std::string show(const char16_t* s) { return std::string(s, s + std::char_traits<char16_t>::length(s)); }

TEST(NumberCheck, IndividualNumber) {
  const NumberCase cases[] = {
      {u"123456789018", true},
      {u"123456789017", false},  // published example: check digit 8
      {u"000000000000", true},   // remainder 0 -> 0
      {u"000000000060", true},
      {u"000000000061", false},  // remainder 1 -> 0
      {u"000000000019", true},   // remainder 2 -> 9
      {u"000000000051", true},
      {u"000000000050", false},  // remainder 10 -> 1
      {u"000005000009", true},
      {u"000005000002", false},  // sixth weight is 7
      {u"000050000001", true},
      {u"000050000004", false},  // seventh weight falls back to 2
      {u"000000500003", true},   // fifth weight is 6
      {u"999999999996", true},
      {u"12345678901", false},
      {u"1234567890180", false},
      {u"12345678901a", false},
      {u"１２３４５６７８９０１８", false},  // full-width digits
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CLCUtil::IsValidKojinNumber(c.number), c.valid) << show(c.number);
  EXPECT_FALSE(CLCUtil::IsValidKojinNumber(nullptr));
}

TEST(NumberCheck, CorporateNumber) {
  const NumberCase cases[] = {
      {u"7000012050002", true},   {u"8000012050002", false},  // published example
      {u"9000000000000", true},   {u"0000000000000", false},  // a sum divisible by 9 gives 9
      {u"9000000000009", true},   {u"7100000000000", true},   // leftmost of the twelve weighs 2
      {u"7000000000010", true},   {u"8000000000010", false}, {u"700001205000", false},
      {u"70000120500020", false}, {u"700001205000x", false}, {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CLCUtil::IsValidHoujinNumber(c.number), c.valid) << show(c.number);
  EXPECT_FALSE(CLCUtil::IsValidHoujinNumber(nullptr));
}

TEST(NumberCheck, Separators) {
  EXPECT_EQ(CLCUtil::GetKojinNumberWithSeparate(u"123456789018", 1), u"1234 5678 9018");
  EXPECT_EQ(CLCUtil::GetKojinNumberWithSeparate(u"************", 1), u"**** **** ****");
  EXPECT_EQ(CLCUtil::GetHojinNumberWithSeparate(u"7000012050002", 1), u"7 0000 1205 0002");
  EXPECT_EQ(CLCUtil::GetKojinNumberWithSeparate(u"123456789018", 0), u"123456789018");
  EXPECT_EQ(CLCUtil::GetHojinNumberWithSeparate(u"12345", 1), u"12345");
  EXPECT_EQ(CLCUtil::GetKojinNumberWithSeparate(nullptr, 1), u"");
}

// Era dates around each change of era, and the days that do not exist.
TEST(EraCalendar, ValidDates) {
  struct Case {
    int era, year, month, day;
    bool valid;
  } cases[] = {
      {1, 1, 1, 1, true},     {1, 45, 7, 29, true},  {1, 45, 7, 30, false},  // 明治 ends 1912-07-29
      {2, 1, 7, 29, false},   {2, 1, 7, 30, true},   {2, 15, 12, 24, true}, {2, 15, 12, 25, false},
      {3, 1, 12, 24, false},  {3, 1, 12, 25, true},  {3, 64, 1, 7, true},   {3, 64, 1, 8, false},
      {3, 65, 1, 1, false},   {4, 1, 1, 7, false},   {4, 1, 1, 8, true},    {4, 31, 4, 30, true},
      {4, 31, 5, 1, false},   {4, 32, 1, 1, false},  {5, 1, 4, 30, false},  {5, 1, 5, 1, true},
      {5, 2, 2, 29, true},    {5, 3, 2, 29, false},  {4, 12, 2, 29, true},  {5, 82, 2, 29, false},  // 2100
      {4, 11, 2, 29, false},  {4, 10, 4, 31, false}, {4, 10, 13, 1, false}, {4, 10, 0, 1, false},
      {4, 10, 1, 0, false},   {4, 0, 1, 1, false},   {0, 10, 1, 1, false},  {6, 1, 1, 1, false},
      {5, 100, 12, 31, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CLCUtil::IsValidDate(c.era, c.year, c.month, c.day), c.valid)
        << c.era << "/" << c.year << "/" << c.month << "/" << c.day;
}

TEST(EraCalendar, CompareDate) {
  int order = 0;
  ASSERT_TRUE(CLCUtil::CompareDate(3, 64, 1, 7, 4, 1, 1, 8, &order));  // 昭和の最終日 < 平成元日
  EXPECT_LT(order, 0);
  ASSERT_TRUE(CLCUtil::CompareDate(5, 1, 5, 1, 4, 31, 4, 30, &order));
  EXPECT_GT(order, 0);
  ASSERT_TRUE(CLCUtil::CompareDate(4, 2, 3, 4, 4, 2, 3, 4, &order));
  EXPECT_EQ(order, 0);
  ASSERT_TRUE(CLCUtil::CompareDate(2, 15, 12, 1, 3, 1, 12, 30, &order));  // eras, not years, decide
  EXPECT_LT(order, 0);
  order = 7;
  EXPECT_FALSE(CLCUtil::CompareDate(4, 31, 5, 1, 5, 1, 5, 1, &order));  // first date does not exist
  EXPECT_FALSE(CLCUtil::CompareDate(5, 1, 5, 1, 4, 2, 2, 30, &order));
  EXPECT_EQ(order, 7);
  EXPECT_FALSE(CLCUtil::CompareDate(5, 1, 5, 1, 5, 1, 5, 1, nullptr));
}

TEST(EraCalendar, ConvertAD) {
  struct Case {
    int y, m, d;
    int era, eraYear;
  } cases[] = {
      {1989, 1, 7, 3, 64},   {1989, 1, 8, 4, 1},   {2019, 4, 30, 4, 31}, {2019, 5, 1, 5, 1},
      {1926, 12, 24, 2, 15}, {1926, 12, 25, 3, 1}, {1912, 7, 29, 1, 45}, {1912, 7, 30, 2, 1},
      {1868, 1, 1, 1, 1},    {2026, 12, 17, 5, 8},
  };
  for (const auto& c : cases) {
    int era = 0, year = 0, month = 0, day = 0;
    ASSERT_TRUE(CLCUtil::ConvertAD(c.y, c.m, c.d, &era, &year, &month, &day))
        << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(era, c.era) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(year, c.eraYear) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(month, c.m);
    EXPECT_EQ(day, c.d);
  }
  int era, year, month, day;
  EXPECT_FALSE(CLCUtil::ConvertAD(1867, 12, 31, &era, &year, &month, &day));
  EXPECT_FALSE(CLCUtil::ConvertAD(2023, 2, 29, &era, &year, &month, &day));
  EXPECT_FALSE(CLCUtil::ConvertAD(2023, 2, 28, nullptr, &year, &month, &day));

  ASSERT_TRUE(CLCUtil::ConvertAD("20190501", &era, &year, &month, &day));
  EXPECT_EQ(era * 1000000 + year * 10000 + month * 100 + day, 5010501);
  ASSERT_TRUE(CLCUtil::ConvertAD(u"19890107", &era, &year, &month, &day));
  EXPECT_EQ(era * 1000000 + year * 10000 + month * 100 + day, 3640107);
  for (const char* bad : {"2019051", "201905011", "2019-5-1", "20190230", "", "2019O501"})
    EXPECT_FALSE(CLCUtil::ConvertAD(bad, &era, &year, &month, &day)) << bad;
  EXPECT_FALSE(CLCUtil::ConvertAD(static_cast<const char*>(nullptr), &era, &year, &month, &day));
}

TEST(Versions, BothFormsAreTheVersionText) {
  for (const char* v : {"23.0.0", "1.5", "4", "123.45.67"}) {
    char internal[10] = {}, external[10] = {};
    ASSERT_TRUE(CLCUtil::ConvertExtVerToIntVer(v, internal)) << v;
    EXPECT_STREQ(internal, v);
    ASSERT_TRUE(CLCUtil::ConvertIntVerToExtVer(internal, external)) << v;
    EXPECT_STREQ(external, v);
  }
  // Never more than nine characters: the buffer holds ten bytes with its terminator.
  char buffer[10];
  memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(CLCUtil::ConvertExtVerToIntVer("1234.5678.9", buffer));
  EXPECT_STREQ(buffer, "1234.5678");
  EXPECT_FALSE(CLCUtil::ConvertIntVerToExtVer("", buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(CLCUtil::ConvertIntVerToExtVer(nullptr, buffer));
}

}  // namespace
