#include <gtest/gtest.h>

#include <string>

#include "CMultPrec.h"

using qebo::kvsheet::CMultPrec;

namespace {

CMultPrec num(const char* text) {
  CMultPrec n;
  std::u16string t(text, text + std::char_traits<char>::length(text));
  n.SetString(t);
  return n;
}

std::string str(CMultPrec n) {
  const char16_t* t = n.GetString();
  return std::string(t, t + std::char_traits<char16_t>::length(t));
}

const std::string kMax =
    "1766847064778384329583297500742918515827483896875618958121606201292619775";  // 2^240 - 1

}  // namespace

TEST(MultPrec, ParsesAndFormats) {
  struct Case {
    const char* in;
    const char* out;
    int decimals;
  } cases[] = {
      {" \t-12.50", "-12.5", 2}, {"+3", "3", 0},      {"1,000", "1", 0},
      {"abc", "0", 0},           {"", "0", 0},        {".5", "0.5", 1},
      {"1.2.3", "1.2", 1},       {"0.000", "0", 3},   {"-0", "0", 0},
      {"1.20000", "1.2", 5},     {"0.05", "0.05", 2}, {"1000", "1000", 0},
      {"-.5", "-0.5", 1},        {"12 34", "12", 0},
  };
  for (const auto& c : cases) {
    CMultPrec n = num(c.in);
    EXPECT_EQ(str(n), c.out) << c.in;
    EXPECT_EQ(n.DecimalCount(), c.decimals) << c.in;
  }
}

TEST(MultPrec, LimbsInNormalForm) {
  struct Case {
    int32_t value;
    std::vector<uint16_t> limbs;
  } cases[] = {
      {0, {}},         {-1, {0xFFFF}},     {-32768, {0x8000}},        {32767, {0x7FFF}},
      {32768, {0, 1}}, {40000, {7232, 1}}, {-32769, {32767, 0xFFFE}}, {INT32_MIN, {0, 0, 0xFFFE}},
  };
  for (const auto& c : cases) {
    CMultPrec n;
    n.SetLong(c.value);
    ASSERT_EQ(n.LimbCount(), int(c.limbs.size())) << c.value;
    for (size_t i = 0; i < c.limbs.size(); ++i) EXPECT_EQ(n.Limb(int(i)), c.limbs[i]) << c.value;
    EXPECT_EQ(str(n), std::to_string(c.value));
  }
}

TEST(MultPrec, Arithmetic) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* out;
    int decimals;
  } cases[] = {
      {"0.1", '+', "0.25", "0.35", 2},
      {"1", '-', "1.00", "0", 2},
      {"-5", '+', "3", "-2", 0},
      {"32767", '+', "1", "32768", 0},
      {"-32768", '-', "1", "-32769", 0},
      {"1.5", '*', "-0.2", "-0.3", 2},
      {"123456789012345678901234567890", '*', "987654321098765432109876543210",
       "121932631137021795226185032733622923332237463801111263526900", 0},
      {"1", '/', "3", "0.333333333333333", 15},
      {"10", '/', "4", "2.5", 15},
      {"1", '/', "0", "0", 15},
      {"-0.000000000000001", '/', "1", "-0.000000000000001", 15},
      {"-7", '/', "2", "-3.5", 15},
      {"2", '/', "-3", "-0.666666666666666", 15},
      {"1", '/', "0.0000000000000003", "3333333333333333.333333333333333", 15},
      {"7.5", '%', "2", "1.5", 1},
      {"-7", '%', "2", "-1", 0},
      {"7", '%', "-2", "1", 0},
      {"5", '%', "0", "0", 0},
      {"1.25", '%', "0.5", "0.25", 3},
  };
  for (const auto& c : cases) {
    CMultPrec a = num(c.a), b = num(c.b);
    switch (c.op) {
      case '+':
        a.Add(b);
        break;
      case '-':
        a.Sub(b);
        break;
      case '*':
        a.Mul(b);
        break;
      case '/':
        a.Div(b);
        break;
      case '%':
        a.Mod(b);
        break;
    }
    EXPECT_EQ(str(a), c.out) << c.a << c.op << c.b;
    EXPECT_EQ(a.DecimalCount(), c.decimals) << c.a << c.op << c.b;
  }
  // The operand-preserving forms give the same results.
  EXPECT_EQ(str(num("10").Quotient(num("4"))), "2.5");
  EXPECT_EQ(str(num("7.5").Remainder(num("2"))), "1.5");
  EXPECT_EQ(str(num("-2.50").Abs()), "2.5");
}

TEST(MultPrec, Rounding) {
  struct Case {
    const char* in;
    char mode;  // u up, d down, r half away from zero
    int places;
    const char* out;
    int decimals;
  } cases[] = {
      {"2.5", 'r', 0, "3", 0},        {"-2.5", 'r', 0, "-3", 0},      {"2.345", 'r', 2, "2.35", 2},
      {"-2.345", 'r', 2, "-2.35", 2}, {"2.344", 'r', 2, "2.34", 2},   {"2.01", 'u', 1, "2.1", 1},
      {"-2.01", 'u', 1, "-2.1", 1},   {"2.00", 'u', 1, "2", 1},       {"-2.09", 'd', 1, "-2", 1},
      {"1250", 'r', -2, "1300", 0},   {"1234.5", 'd', -2, "1200", 0}, {"1201", 'u', -2, "1300", 0},
      {"-1249", 'r', -2, "-1200", 0}, {"1.5", 'r', 3, "1.5", 1},      {"49", 'r', -2, "0", 0},
      {"9.99", 'r', 1, "10", 1},
  };
  for (const auto& c : cases) {
    CMultPrec n = num(c.in);
    CMultPrec r = c.mode == 'u'   ? n.RoundUp(c.places)
                  : c.mode == 'd' ? n.RoundDown(c.places)
                                  : n.Round(c.places);
    EXPECT_EQ(str(r), c.out) << c.in << c.mode << c.places;
    EXPECT_EQ(r.DecimalCount(), c.decimals) << c.in << c.mode << c.places;
    EXPECT_EQ(str(n), str(num(c.in))) << "operand unchanged";
  }
}

TEST(MultPrec, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int cmp;
  } cases[] = {
      {"1.50", "1.5", 0},       {"-1", "1", -1},  {"2", "1.999", 1},
      {"-32769", "-32768", -1}, {"0", "-0.0", 0}, {"100000", "99999.99999", 1},
  };
  for (const auto& c : cases) {
    CMultPrec a = num(c.a), b = num(c.b);
    EXPECT_EQ(a.IsEqual(b), c.cmp == 0) << c.a << " " << c.b;
    EXPECT_EQ(a.IsNotEqual(b), c.cmp != 0);
    EXPECT_EQ(a.IsGreater(b), c.cmp > 0);
    EXPECT_EQ(a.IsGreaterEqual(b), c.cmp >= 0);
    EXPECT_EQ(a.IsLess(b), c.cmp < 0);
    EXPECT_EQ(a.IsLessEqual(b), c.cmp <= 0);
  }
  EXPECT_EQ(num("-3").GetSign(), -1);
  EXPECT_EQ(num("0.00").GetSign(), 0);
  EXPECT_EQ(num("0.01").GetSign(), 1);
}

TEST(MultPrec, ErrorState) {
  CMultPrec top = num(kMax.c_str());  // exactly the error pattern
  EXPECT_TRUE(top.IsError());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(top.Limb(i), 0x7FFF);
  EXPECT_EQ(str(top), kMax);

  CMultPrec below = num("1766847064778384329583297500742918515827483896875618958121606201292619774");
  EXPECT_FALSE(below.IsError());
  CMultPrec sum = below;
  sum.Add(num("2"));  // reaches 2^240
  EXPECT_TRUE(sum.IsError());
  sum.Sub(num("5"));  // propagates
  EXPECT_TRUE(sum.IsError());

  // Parsing overflows at a magnitude of 2^240 whatever the sign, but -2^240 itself fits.
  EXPECT_TRUE(num("-1766847064778384329583297500742918515827483896875618958121606201292619776").IsError());
  CMultPrec lowest = num(("-" + kMax).c_str());
  EXPECT_FALSE(lowest.IsError());
  lowest.Sub(num("1"));
  EXPECT_FALSE(lowest.IsError());
  EXPECT_EQ(lowest.LimbCount(), 16);
  EXPECT_EQ(lowest.Limb(15), 0x8000);
  EXPECT_TRUE(CMultPrec(lowest).Sub(num("1")).IsError());
  EXPECT_TRUE(lowest.Abs().IsError());

  std::string eighty(80, '7');
  EXPECT_TRUE(num(eighty.c_str()).IsError());
  EXPECT_TRUE(num(("-" + eighty).c_str()).IsError());

  // Greater than everything, equal to nothing, itself included.
  CMultPrec err;
  err.SetError();
  CMultPrec big = num(("9" + std::string(70, '0')).c_str());
  EXPECT_EQ(err.IsGreater(big), 1);
  EXPECT_EQ(err.IsGreaterEqual(big), 1);
  EXPECT_EQ(err.IsLess(big), 0);
  EXPECT_EQ(big.IsLess(err), 1);
  EXPECT_EQ(big.IsGreater(err), 0);
  EXPECT_EQ(err.IsEqual(err), 0);
  EXPECT_EQ(err.IsNotEqual(err), 1);
  // Alignment overflow makes the scaled operand the error state.
  EXPECT_EQ(big.IsGreater(num("0.0001")), 1);
  EXPECT_EQ(big.IsLess(num("1.0000")), 0);
  EXPECT_EQ(num("1.0000").IsGreater(big), 0);

  // Products beyond 16 limbs, scaled dividends and rounding of the error state.
  CMultPrec p = num(("1" + std::string(40, '0')).c_str());
  EXPECT_TRUE(CMultPrec(p).Mul(p).IsError());
  EXPECT_TRUE(big.Quotient(num("1")).IsError());
  EXPECT_TRUE(err.Round(2).IsError());
  EXPECT_EQ(err.Round(2).DecimalCount(), 0);
  EXPECT_TRUE(big.RoundDown(-1).IsError() == 0);
  err.Assign(num("1.5")).SetError();
  EXPECT_EQ(str(err), kMax.substr(0, kMax.size() - 1) + "." + kMax.substr(kMax.size() - 1));
}

TEST(MultPrec, SetDigitsAndCopies) {
  CMultPrec n;
  n.SetDigits(u"-123.45xyz", 7);
  EXPECT_EQ(str(n), "-123.45");
  n.SetDigits(u"123", 99);  // never past the text
  EXPECT_EQ(str(n), "123");
  CMultPrec copy(n);
  EXPECT_EQ(copy.IsEqual(n), 1);
  const char16_t* first = n.GetString();
  const char16_t* second = n.GetString();
  EXPECT_EQ(std::u16string(second), u"123");
  (void)first;
}
