#include <gtest/gtest.h>

#include "XoMessages.h"
#include "kroXOArrayProperty.h"
#include "kroXOScalarProperties.h"
#include "kroXOValueFormat.h"
#include "xo_support.h"

using namespace qebo::pvobjmodel;

TEST(XoValueFormat, IntegersReadAndWrite) {
  struct Case {
    const char16_t* format;
    const char16_t* text;
    int32_t value;
    size_t taken;
  } cases[] = {
      {u"%03d", u"007", 7, 3}, {u"%d", u"-42x", -42, 3},       {u"[%d]", u"[5]", 5, 3},
      {u"%2d", u"123", 12, 2}, {u"Id=%d", u"Id=9 rest", 9, 4}, {u"%d", u"", 0, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(kroXOScanInteger(c.format, c.text, v), c.taken) << U8(c.format) << " " << U8(c.text);
    if (c.taken) {
      EXPECT_EQ(v, c.value) << U8(c.format);
    }
  }
  EXPECT_EQ(kroXOFormatLong(u"%03d", 7), u"007");
  EXPECT_EQ(kroXOFormatLong(u"x=%-4d|", 7), u"x=7   |");
  EXPECT_EQ(kroXOFormatLong(u"%X", 255), u"FF");
  EXPECT_EQ(kroXOFormatLong(u"%n", 3), u"3");  // never handed to the runtime's printf
}

TEST(XoValueFormat, Mismatches) {
  struct Case {
    const char16_t* format;
    const char16_t* text;
    int32_t number;
  } cases[] = {
      {u"%3d", u"12", kXoTextMismatch}, {u"[%d]", u"5]", kXoTextMismatch}, {u"[%d]", u"[5", kXoTextMismatch},
      {u"abc", u"1", kXoBadFormat},     {u"%q", u"1", kXoBadFormat},       {u"%99999d", u"1", kXoBadFormat},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(Failure([&] { kroXOScanInteger(c.format, c.text, v); }).number, c.number) << U8(c.format);
  }
  EXPECT_EQ(Failure([] {
              int32_t v;
              kroXOScanInteger(u"%3d", u"12", v);
            }).text,
            "The text does not match the value format: 12\n");
}

TEST(XoValueFormat, Floats) {
  double v = 0;
  EXPECT_EQ(kroXOScanFloat(u"%.2f", u"1.50", v), 4u);
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_EQ(kroXOScanFloat(u"%.2f", u"1.505", v), 4u);
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_EQ(kroXOScanFloat(u"%f", u"2e5", v), 1u);
  EXPECT_DOUBLE_EQ(v, 2);
  for (const char16_t* text : {u"1.5", u"2"})
    EXPECT_EQ(Failure([&] { kroXOScanFloat(u"%.2f", text, v); }).number, kXoTextMismatch) << U8(text);
  EXPECT_EQ(kroXOFormatDouble(u"%.2f", 1.5), u"1.50");
}

TEST(XoValueFormat, QuotedStrings) {
  std::u16string v;
  struct Case {
    const char16_t* text;
    const char16_t* terminator;
    const char16_t* value;
    size_t taken;
  } cases[] = {
      {u"\"Hello\" rest", u"", u"Hello", 7},
      {u"\"a \"\"b\"\" c\"", u"", u"a \"b\" c", 11},
      {u"no quote", u"", u"", 0},
      {u"\"open", u"", u"open", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kroXOScanString(u"\"%s\"", c.text, c.terminator, v), c.taken) << U8(c.text);
    EXPECT_EQ(v, c.value) << U8(c.text);
  }
  EXPECT_EQ(kroXOScanString(u"%s", u"word next", u"", v), 4u);
  EXPECT_EQ(v, u"word");
  EXPECT_EQ(kroXOScanString(u"%s", u"a b;c", u";", v), 3u);
  EXPECT_EQ(v, u"a b");
  EXPECT_EQ(kroXOScanString(u"%3s", u"abcdef", u"", v), 3u);
  EXPECT_EQ(Failure([&] { kroXOScanString(u"%3s", u"ab", u"", v); }).number, kXoTextMismatch);
  EXPECT_EQ(Failure([&] { kroXOScanString(u"%d", u"ab", u"", v); }).number, kXoBadFormat);
}

TEST(XoProperties, StringOverTwoLines) {
  kroXOStringProperty p;
  p.SetFormat(u"\"%s\"");
  p.AssignText(u"say \"hi\"\r\nbye");
  EXPECT_EQ(p.Text(), u"\"say \"\"hi\"\"~\"\n\"bye\"");
  EXPECT_EQ(p.Text(u"#CHARCOUNT"), u"19");
  kroXOStringProperty q;
  q.SetFormat(u"\"%s\"");
  int state = 0;
  size_t taken = 0;
  q.Parse(u"\"say \"\"hi\"\"~\"", {}, {}, {}, state, taken);
  state = 1;
  q.Parse(u"\"bye\"", {}, {}, {}, state, taken);
  EXPECT_EQ(q.AsText(), u"say \"hi\"\r\nbye");
  EXPECT_EQ(Failure([&] { q.Text(u"#COUNT"); }).number, kXoBadSpecialName);
}

TEST(XoProperties, NumberAndFloatKinds) {
  kroXONumberProperty n;
  n.SetName(u"width");
  n.SetFormat(u"%03d");
  n.SetText(u"007");
  EXPECT_EQ(n.AsLong(), 7);
  EXPECT_EQ(n.Text(), u"007");
  n.OrLong(8);
  EXPECT_EQ(n.AsLong(), 15);
  EXPECT_EQ(Failure([&] { n.AssignText(u"x"); }).text,
            "Property width of type NUMBER cannot take a string value: x\n");
  EXPECT_EQ(Failure([&] { n.AsDouble(); }).number, kXoCannotGive);
  kroXOQualifiedValue s(u"x", u"");
  EXPECT_EQ(Failure([&] { n.Assign(s); }).text, "Property width of type STRING cannot be given as Number\n");
  kroXOFloatProperty f;
  kroXOQualifiedValue whole;
  whole.number = 3;
  f.Assign(whole);
  EXPECT_DOUBLE_EQ(f.AsDouble(), 3.0);
  EXPECT_EQ(f.Text(), u"3.000000");
}

TEST(XoProperties, ArraysWithSeparators) {
  kroXOArrayProperty a;
  a.AddElement(std::make_unique<kroXONumberProperty>());
  a.DeleteElements();
  a.SetFormat(u"%d|,");
  int state = 0;
  size_t taken = 0;
  EXPECT_EQ(a.Parse(u"1,2,3", {}, {}, {}, state, taken), 0);
  EXPECT_EQ(taken, 5u);
  ASSERT_EQ(a.ElementCount(), 3u);
  EXPECT_EQ(a.Element(2)->AsLong(), 3);
  EXPECT_EQ(a.Text(), u"1,2,3");
  EXPECT_EQ(a.Text(u"#COUNT"), u"3");
  EXPECT_EQ(Failure([&] { a.Element(3); }).text, "Index 3 is not below the element count 3\n");

  kroXOArrayProperty lines;
  lines.AddElement(std::make_unique<kroXONumberProperty>());
  lines.DeleteElements();
  lines.SetFormat(u"%d|,\n");
  state = 0;
  EXPECT_EQ(lines.Parse(u"1,", {}, {}, {}, state, taken), 1);
  EXPECT_EQ(lines.Parse(u"2", {}, {}, {}, state, taken), 0);
  ASSERT_EQ(lines.ElementCount(), 2u);
  EXPECT_EQ(lines.Element(1)->AsLong(), 2);
}

TEST(XoProperties, StringArrayChunks) {
  kroXOArrayProperty a;
  a.AddElement(std::make_unique<kroXOStringProperty>());
  std::u16string text(300, u'x');
  a.AssignText(text);
  EXPECT_EQ(a.ElementCount(), 3u);
  EXPECT_EQ(a.AsText(), text);
  EXPECT_EQ(a.Element(0)->AsText().size(), 128u);
}
