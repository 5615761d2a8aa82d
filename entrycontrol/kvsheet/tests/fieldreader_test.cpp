#include <gtest/gtest.h>

#include "FieldReader.h"

using namespace qebo::kvsheet;

TEST(FieldReader, Fields) {
  FieldReader r(u"ITEM  1, \"a\"\"b\" ,\"x\\ny\\\\z\"junk, tail  ,BACK,-12x,,\"open");
  EXPECT_EQ(r.CutToken(u' '), u"ITEM");
  EXPECT_EQ(r.ReadInt(), 1);
  EXPECT_EQ(r.ReadField(), u"a\"b");
  EXPECT_EQ(r.ReadField(), u"x\r\ny\\z");
  EXPECT_EQ(r.ReadField(), u"tail  ");  // an unquoted field keeps its trailing blanks
  EXPECT_EQ(r.ReadColour(), 17);
  EXPECT_EQ(r.ReadInt(), -12);
  EXPECT_EQ(r.ReadInt(), 0);
  EXPECT_EQ(r.ReadField(), u"open");  // runs to the end without its closing quote
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadField(), u"");
  EXPECT_EQ(r.ReadColour(), 0);

  FieldReader t(u"  name  = \"v\"");
  EXPECT_EQ(t.CutToken(u'='), u"name");
  EXPECT_EQ(t.ReadField(), u"v");
}

TEST(FieldReader, ColoursAndNumbers) {
  struct Case {
    const char16_t* text;
    int code;
  } cases[] = {{u"FORE", 0},         {u"BACK", 17}, {u"OUTSIDE", 18}, {u"BOUNDARY", 19}, {u"CURRENT", 20},
               {u"TRANSPARENT", 21}, {u"back", 0},  {u"5", 5},        {u" +7z", 7}};
  for (const auto& c : cases) EXPECT_EQ(ParseColour(c.text), c.code);
  EXPECT_EQ(ColourToInterface(17), -1);
  EXPECT_EQ(ColourToInterface(21), -5);
  EXPECT_EQ(ColourToInterface(18), 18);
  EXPECT_EQ(ColourFromInterface(-1), 17);
  EXPECT_EQ(ColourFromInterface(-5), 21);
  EXPECT_EQ(ColourFromInterface(16), 16);
  EXPECT_EQ(ColourFromInterface(18), -1);
  EXPECT_EQ(WToI(u"99999999999"), 2147483647);
}

TEST(FieldReader, QuotedValuesReadBack) {
  struct Case {
    const char16_t* text;
    const char16_t* quoted;
  } cases[] = {
      {u"a\"b", u"\"a\"\"b\""},
      {u"1\r\n2\r3\n4", u"\"1\\n2\\n3\\n4\""},
      {u"c:\\n\\\\x", u"\"c:\\\\n\\\\\\\\x\""},
  };
  for (const auto& c : cases) {
    std::u16string out;
    size_t size = 100;
    EXPECT_EQ(QuoteTextValue(c.text, out, size), 0);
    EXPECT_EQ(out, c.quoted);
    EXPECT_EQ(size, out.size());
    FieldReader r(out);
    std::u16string back = r.ReadField();
    std::u16string expected = c.text;
    if (expected == u"1\r\n2\r3\n4") expected = u"1\r\n2\r\n3\r\n4";
    EXPECT_EQ(back, expected);
  }
  std::u16string out;
  size_t size = 3;
  EXPECT_EQ(QuoteTextValue(u"abcd", out, size), -1);
  EXPECT_EQ(out, u"\"ab");
  EXPECT_EQ(size, 6u);
}
