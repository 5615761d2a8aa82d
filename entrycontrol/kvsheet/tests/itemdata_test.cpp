#include <gtest/gtest.h>

#include "CItemData.h"
#include "CItemFormat.h"
#include "kvsheet.h"

using qebo::kvsheet::CItemData;
using qebo::kvsheet::CItemFormat;

namespace {

CItemFormat format(int kind, std::u16string_view letters) {
  CItemFormat f;
  f.kind = uint8_t(kind);
  EXPECT_EQ(f.Parse(letters), 0);
  return f;
}

}  // namespace

TEST(ItemFormat, ParseResults) {
  struct Case {
    int kind;
    const char16_t* text;
    int rc;
  } cases[] = {
      {1, u"-0.2K\\F1P2R3Z0E1BxAy", 0},
      {1, u" d2 :3 ", 0},
      {0, u"E1BxAy", 0},
      {4, u"E1", 0},
      {0, u"Bx Ay", 0},
      {0, u"B ", -1},
      {0, u"A", -2},
      {1, u"+3", -2},
      {1, u".", -2},
      {1, u".256", -2},
      {1, u"R0", -2},
      {1, u"F3", -2},
      {1, u"E2", -2},
      {1, u"Z", -2},
      {6, u"", -3},
      {1, u"Q", -101},
      {0, u"K", -102},
      {4, u"Bx", -102},
      {1, u"S", -102},
      {2, u"C", -103},
      {1, u"-0D1", -103},
      {1, u".2:3", -103},
      {1, u"KK", -103},
  };
  for (const auto& c : cases) {
    CItemFormat f;
    f.kind = uint8_t(c.kind);
    EXPECT_EQ(f.Parse(c.text), c.rc)
        << c.kind << " " << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str();
  }
  CItemFormat f = format(1, u"D2:3\\KF1P2R3Z-");
  EXPECT_EQ(f.signStyle, 1);
  EXPECT_EQ(f.signPosition, 2);
  EXPECT_EQ(f.decimals, 3);
  EXPECT_EQ(f.hidePoint, 1);
  EXPECT_EQ(f.currency, 1);
  EXPECT_EQ(f.grouping, 1);
  EXPECT_EQ(f.fill, 1);
  EXPECT_EQ(f.decimalFill, 2);
  EXPECT_EQ(f.rounding, 3);
  EXPECT_EQ(f.zeroText, u'-');
  EXPECT_EQ(format(1, u":2P0").hidePoint, 0);  // no point to hide with the value's own decimals
}

TEST(ItemData, ParsesNumbers) {
  struct Case {
    const char16_t* text;
    int rc;
    const char16_t* value;
    int intDigits, decDigits;
  } cases[] = {
      {u"1,234.50", 0, u"1234.5", 4, 1},
      {u"1234,567", 0, u"1234567", 7, 0},
      {u"12,34", -29584, u"", 0, 0},
      {u"-0", 0, u"0", 1, 0},
      {u"0.000", 0, u"0", 1, 0},
      {u"12-", 0, u"-12", 2, 0},
      {u"1-2", -29584, u"", 0, 0},
      {u"\\-5", 0, u"-5", 1, 0},
      {u"-\\5", 0, u"-5", 1, 0},
      {u"5\\", -29584, u"", 0, 0},
      {u"\u25B23", 0, u"-3", 1, 0},
      {u" .50 ", 0, u"0.5", 1, 1},
      {u"007.10", 0, u"7.1", 1, 1},
      {u"1 2", -29584, u"", 0, 0},
      {u"1.2.3", -29584, u"", 0, 0},
      {u",1", -29584, u"", 0, 0},
      {u"1.2,3", -29584, u"", 0, 0},
      {u"--1", -29584, u"", 0, 0},
      {u"x", -29584, u"", 0, 0},
      {u"", 0, u"", 0, 0},
      {u"+", 0, u"0", 1, 0},
  };
  CItemFormat f = format(1, u"");
  for (const auto& c : cases) {
    CItemData d;
    EXPECT_EQ(d.SetValue(c.text, f), c.rc);
    std::u16string v;
    d.GetValue(v, f);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(d.IntegerDigits(), c.intDigits);
    EXPECT_EQ(d.DecimalDigits(), c.decDigits);
  }
  // Packed symbols: digit d as d + 1, the point as 11, high nibble first.
  CItemData d;
  d.SetValue(u"90.1", f);
  EXPECT_EQ(d.Bytes(), (std::vector<uint8_t>{0xA1, 0xB2}));
  EXPECT_EQ(d.Length(), 4);
  // The zero text stands for zero.
  CItemFormat z = format(1, u"Z*");
  d.SetValue(u"***", z);
  std::u16string v;
  d.GetValue(v, z);
  EXPECT_EQ(v, u"0");
  // Digit limits of typed input.
  EXPECT_EQ(d.SetValueChecked(std::u16string(64, u'1'), f), qebo::kvsheet::kErrTooManyDigits);
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(d.SetValueChecked(std::u16string(63, u'1'), f), 0);
  EXPECT_EQ(d.SetValueChecked(u"0." + std::u16string(100, u'1'), f), qebo::kvsheet::kErrTooManyDigits);
  EXPECT_EQ(d.SetValue(u"0." + std::u16string(100, u'1'), f), 0);
  CItemFormat reserved;
  reserved.kind = 2;
  EXPECT_EQ(d.SetValue(u"1", reserved), -3);
}

TEST(ItemData, FormatsNumbers) {
  struct Case {
    const char16_t* letters;
    const char16_t* value;
    int width, second;
    const char16_t* shown;
  } cases[] = {
      {u".2K", u"1,234.50", 0, 0, u"1,234.50"},
      {u"R3", u"2.5", 0, 0, u"3"},
      {u"R3", u"2.4", 0, 0, u"2"},
      {u"R1", u"2.1", 0, 0, u"3"},
      {u"", u"2.9", 0, 0, u"2"},
      {u".1R3", u"9.99", 0, 0, u"10.0"},
      {u".1R3", u"-9.96", 0, 0, u"-10.0"},
      {u"F1K", u"1234", 9, 0, u"0,001,234"},
      {u"F1K", u"1234", 8, 0, u" 001,234"},
      {u"F2-0", u"-12", 6, 0, u"-   12"},
      {u"F2-2", u"-12", 6, 0, u"   -12"},
      {u"F2-1", u"-12", 6, 0, u"   12-"},
      {u"F1D0", u"-12", 6, 0, u"\u25B20012"},
      {u"F1+0", u"12", 0, 5, u"+0012"},
      {u"\\-2F2", u"-5", 5, 0, u"\\  -5"},
      {u"\\K", u"1234567", 0, 0, u"\\1,234,567"},
      {u"Z-", u"0", 0, 0, u"-"},
      {u"Z-.2", u"-0.00", 0, 0, u"-.00"},
      {u"+0", u"0", 0, 0, u"0"},
      {u"+0", u"3", 0, 0, u"+3"},
      {u".3P2", u"1.5", 0, 0, u"1.5  "},
      {u".3P2", u"1", 0, 0, u"1    "},
      {u".3P0", u"1.23456", 0, 0, u"1.234"},
      {u".3P0", u"1", 0, 0, u"1"},
      {u":2", u"1.5", 0, 0, u"150"},
      {u"", u"12345", 4, 0, u"****"},
      {u"", u"12345", 0, 3, u"***"},
      {u"E1", u"-12", 0, 0, u"***"},
      {u"E1", u"-12", 2, 0, u"**"},
  };
  for (const auto& c : cases) {
    CItemFormat f = format(1, c.letters);
    CItemData d;
    ASSERT_EQ(d.SetValue(c.value, f), 0);
    std::u16string out;
    EXPECT_EQ(d.Format(out, f, c.width, c.second), 0);
    EXPECT_EQ(out, c.shown)
        << std::string(c.letters, c.letters + std::char_traits<char16_t>::length(c.letters)).c_str();
  }
  // Overflow mode cuts to the second width.
  CItemFormat f = format(1, u"");
  f.overflowMode = 1;
  CItemData d;
  d.SetValue(u"123456", f);
  std::u16string out;
  d.Format(out, f, 4, 3);
  EXPECT_EQ(out, u"123");
  // An empty number with fill shows blanks (stars when masked) between prefix and suffix.
  CItemFormat e = format(1, u"F2");
  e.prefix = u"[";
  e.suffix = u"]";
  d.Clear();
  d.Format(out, e, 3, 0);
  EXPECT_EQ(out, u"[   ]");
  e.mask = 1;
  d.Format(out, e, 3, 0);
  EXPECT_EQ(out, u"[***]");
}

TEST(ItemData, FormatsTexts) {
  CItemFormat t = format(0, u"");
  t.prefix = u"<";
  t.suffix = u">";
  CItemData d;
  d.SetValue(u"あいabc", t);
  std::u16string out;
  d.Format(out, t, 5, 0);
  EXPECT_EQ(out, u"<あいa>");
  d.Format(out, t, 0, 3);
  EXPECT_EQ(out, u"<あ>");
  t.mask = 1;
  d.SetValue(u"あ", t);
  d.Format(out, t, 0, 0);
  EXPECT_EQ(out, u"<**>");
  CItemFormat l = format(4, u"");
  l.prefix = u"<";
  d.SetValue(u"ｱｲｳｴ", l);
  d.Format(out, l, 3, 0);
  EXPECT_EQ(out, u"ｱｲｳ");
}

TEST(ItemData, DiffersAndAssign) {
  CItemFormat n = format(1, u"");
  CItemData a, b;
  EXPECT_EQ(a.Differs(b), 0);
  a.SetValue(u"1.50", n);
  b.SetValue(u"1.5", n);
  EXPECT_EQ(a.Differs(b), 0);
  b.SetValue(u"-1.5", n);
  EXPECT_EQ(a.Differs(b), 1);
  b.SetValue(u"1.6", n);
  EXPECT_EQ(a.Differs(b), 1);
  b.Assign(a);
  EXPECT_EQ(a.Differs(b), 0);
  b.Clear();
  EXPECT_EQ(a.Differs(b), 1);
}
