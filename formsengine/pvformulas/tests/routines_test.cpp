#include <gtest/gtest.h>

#include <string>

#include "calc_double.h"
#include "kroCalcDates.h"
#include "kroCalcNumeric.h"
#include "kroCalcScanner.h"
#include "kroCalcWordNum.h"

using namespace qebo::pvformulas;
using qebo::pvformulas::testing::Narrow;
using qebo::pvformulas::testing::Show;

namespace {

TEST(Scanner, LongestOperatorWinsAndKeywordsNeedTheirSwitchAndABoundary) {
  struct Case {
    const char16_t* text;
    bool keywords;
    kroCalcOp op;
    size_t length;
  };
  const Case cases[] = {
      {u"== 1", true, kOpEqEq, 2},
      {u"= 1", true, kOpAssign, 1},
      {u"<> 1", true, kOpNotEq, 2},
      {u"<= 1", true, kOpLessEq, 2},
      {u"< 1", true, kOpLess, 1},
      {u") THEN 1", true, kOpCloseThen, 6},
      {u")then", true, kOpCloseThenTight, 5},
      {u") 1", true, kOpClose, 1},
      {u"and b", true, kOpAnd, 3},
      {u"AND b", false, kOpNone, 0},
      {u"ANDB", true, kOpNone, 0},
      {u"ORDER", true, kOpNone, 0},
      {u"OR(", true, kOpOr, 2},
      {u"EndIf", true, kOpEndIf, 5},
      {u"[1]", false, kOpSubscript, 1},
      {u"x", true, kOpNone, 0},
      {u"", true, kOpNone, 0},
  };
  for (const Case& c : cases) {
    size_t length = 99;
    EXPECT_EQ(kroCalcMatchOperator(c.keywords, c.text, length), c.op) << Narrow(c.text);
    EXPECT_EQ(length, c.length) << Narrow(c.text);
  }
}

TEST(Scanner, LiteralsAndComments) {
  struct Case {
    const char16_t* text;
    bool quoted;
    size_t length;
    const char* value;
  };
  const Case cases[] = {
      {u"\"a b\" + 1", true, 5, "s:a b"},
      {u"\"open", true, 5, "s:open"},
      {u"\"\"", true, 2, "s:"},
      {u"-12x", false, 3, "i:-12"},
      {u"+7", false, 2, "i:7"},
      {u"1.25.", false, 4, "d:1.25"},
      {u"-.5", false, 3, "d:-0.5"},
      {u".", false, 1, "empty"},
      {u"-", false, 1, "s:-"},
      {u"2147483648", false, 10, "s:2147483648"},
      {u"abc", false, 0, "empty"},
  };
  for (const Case& c : cases) {
    kroCComVariant value;
    size_t length = 99;
    EXPECT_EQ(kroCalcScanLiteral(c.text, value, length), c.quoted) << Narrow(c.text);
    EXPECT_EQ(length, c.length) << Narrow(c.text);
    EXPECT_EQ(Show(value), c.value) << Narrow(c.text);
  }
  EXPECT_EQ(kroCalcSkipBlanks(u"  ' note\r\n// more\n x"), 19u);
  EXPECT_EQ(kroCalcSkipBlanks(u"/ 2"), 0u);
}

TEST(Scanner, OccurrenceSubscripts) {
  struct Case {
    const char16_t* text;
    HRESULT hr;
    const char* name;
    int32_t occurrence;
    bool relative, all;
  };
  const Case cases[] = {
      {u" Amount ", S_OK, "Amount", 0, true, false},      {u"Amount[2]", S_OK, "Amount", 2, false, false},
      {u"Amount[-1]", S_OK, "Amount", -1, true, false},   {u"Amount[ +3 ]", S_OK, "Amount", 3, true, false},
      {u"Amount[*]", S_OK, "Amount", 0, false, true},     {u"Amount[]", S_OK, "Amount", 0, false, false},
      {u"Amount[+]", S_OK, "Amount", 0, true, false},     {u"Amount[2]x", S_OK, "Amount", 2, false, false},
      {u"Amount[+ 3]", E_FAIL, "Amount", 0, true, false}, {u"Amount[2", E_FAIL, "Amount", 2, false, false},
      {u"Amount[x]", E_FAIL, "Amount", 0, false, false},
  };
  for (const Case& c : cases) {
    kroCalcReference ref;
    EXPECT_EQ(kroCalcParseReference(c.text, ref), c.hr) << Narrow(c.text);
    if (FAILED(c.hr)) continue;
    EXPECT_EQ(Narrow(ref.name), c.name);
    EXPECT_EQ(ref.occurrence, c.occurrence) << Narrow(c.text);
    EXPECT_EQ(ref.relative, c.relative) << Narrow(c.text);
    EXPECT_EQ(ref.all, c.all) << Narrow(c.text);
  }
}

// The amounts as WordNum passes them: the argument plus one thousandth.
TEST(WordNum, NumeralsByCodePage) {
  struct Case {
    double amount;
    int32_t format;
    uint32_t codePage;
    const char* text;
  };
  const Case cases[] = {
      {12345.001, 4, 932, "s:壱萬弐千参百四拾五円"},
      {1005.001, 3, 932, "s:壱千五"},
      {0.051, 5, 932, "s:零円五銭"},
      {3.001, 5, 932, "s:参円零銭"},
      {12.341, 5, 932, "s:壱拾弐円参拾四銭"},
      {1e16, 3, 932, "s:*********"},
      {123456789.001, 3, 932, "s:壱億弐千参百四拾五萬六千七百八拾九"},
      {21.001, 4, 949, "s:이십일원"},
      {10005.001, 4, 936, "s:壹万零伍元"},
      {100000.001, 3, 936, "s:壹拾万"},
      {1.101, 5, 936, "s:壹元壹角"},
      {2.001, 5, 936, "s:贰元零角零分"},
      {0.051, 5, 936, "s:零元零伍分"},
      {300000000.001, 4, 950, "s:參億圓"},
      {1e13, 3, 936, "s:*********"},
      {12.001, 4, 1252, "s:Twelve"},
      {12.001, 1, 936, "s:Twelve Dollars"},
  };
  for (const Case& c : cases) {
    kroCComVariant result;
    EXPECT_EQ(kroCalcWordNum(result, c.amount, c.format, c.codePage), S_OK) << c.amount;
    EXPECT_EQ(Show(result), c.text) << c.amount << " " << c.codePage;
  }
  kroCComVariant result;
  EXPECT_EQ(kroCalcWordNum(result, 0.9951, 2, 1252), E_FAIL);
  EXPECT_EQ(kroCalcWordNum(result, 0.9951, 5, 932), E_FAIL);
}

TEST(Dates, DayNumbersBothWays) {
  struct Case {
    int64_t day;
    kroCalcDate date;
  };
  const Case cases[] = {
      {0, {1900, 1, 1}},         {1, {1900, 1, 2}},     {-1, {1899, 12, 31}},  {-366, {1898, 12, 31}},
      {36524, {2000, 1, 1}},     {59, {1900, 3, 1}},    {36584, {2000, 3, 1}}, {-693595, {1, 1, 1}},
      {2958463, {9999, 12, 31}}, {43584, {2019, 5, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kroCalcDayNumberToDate(c.day), c.date) << c.day;
    EXPECT_EQ(kroCalcDateToDayNumber(c.date), c.day) << c.day;
  }
  for (int64_t d = -800; d < 800; ++d) EXPECT_EQ(kroCalcDateToDayNumber(kroCalcDayNumberToDate(d)), d);
  EXPECT_EQ(kroCalcTimeText(9, 5, 30), u"09:05:30");
}

TEST(Numeric, LoanRateRoundingAndCompound) {
  kroCComVariant r;
  kroCalcLoanAnnualRate(1200, 100, 12, r);
  EXPECT_EQ(Show(r), "d:0");
  kroCalcLoanAnnualRate(1000, 100, 12, r);
  EXPECT_NEAR(r.dblVal, 0.35074, 0.00001);
  kroCalcLoanAnnualRate(0, 100, 12, r);
  EXPECT_EQ(Show(r), "d:0");
  EXPECT_EQ(kroCalcCompound(0.1, 0), 1.0);
  EXPECT_EQ(kroCalcCompound(0.5, 3), 3.375);
  EXPECT_EQ(kroCalcCompound(0.0, 4000000000u), 1.0);
  EXPECT_EQ(kroCalcRoundValue(-1234.5, -2), -1200.0);
  EXPECT_EQ(kroCalcFixedText(-0.001, 2), u"0.00");
  EXPECT_EQ(kroCalcFixedText(1e20, 0), u"100000000000000000000");
  uint64_t count = 0;
  EXPECT_EQ(kroCalcPayoffPeriods(1000, 0.01, 100, 1000, count), S_OK);
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(kroCalcPayoffPeriods(1000, 0.1, 100, 1000, count), E_FAIL);
}

}  // namespace
