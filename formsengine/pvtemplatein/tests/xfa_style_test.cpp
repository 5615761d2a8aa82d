#include <gtest/gtest.h>

#include "kroXfaNode.h"
#include "kroXfaTextStyle.h"

using namespace qebo::pvtemplatein;

namespace {

kroXfaTextStyle Css(std::u16string_view text) {
  kroXfaTextStyle s;
  s.ReadCss(text);
  return s;
}

}  // namespace

TEST(XfaTextStyle, ReadsStyleText) {
  kroXfaTextStyle s = Css(u"font-family: 'Times New Roman'; font-size: 12pt");
  EXPECT_EQ(s.typeface, u"Times New Roman");
  EXPECT_EQ(s.size.unit, kXfaPt);
  EXPECT_EQ(s.size.value, 12);
  EXPECT_EQ(Css(u"font-family: Times New Roman").typeface, u"Times");
  EXPECT_EQ(Css(u"font-style:oblique").posture, 2);
  EXPECT_EQ(Css(u"color: red; font-weight: bold").weight, 2);
  EXPECT_TRUE(Css(u"font-weight bold").IsDefault());
  s = Css(u"text-decoration: underline line-through");
  EXPECT_EQ(s.underline, 2);
  EXPECT_EQ(s.lineThrough, 2);
  s = Css(u"text-decoration: none; text-decoration: underline");
  EXPECT_EQ(s.underline, 2);
  EXPECT_EQ(s.lineThrough, 1);
  EXPECT_EQ(Css(u"font-size: ;").size.unit, kXfaNoUnit);
  EXPECT_EQ(Css(u"margin-top: 0pt; margin-bottom: 2mm").marginBottom.ToText(), u"2mm");
}

TEST(XfaTextStyle, WritesStyleText) {
  kroXfaTextStyle s;
  s.typeface = u"Arial";
  s.weight = 2;
  s.size = {kXfaPt, 10};
  s.underline = 2;
  s.lineThrough = 2;
  EXPECT_EQ(
      s.CssText(),
      u"font-family: 'Arial'; font-weight: bold; font-size: 10pt; text-decoration: underline line-through");
  struct Case {
    int32_t underline, lineThrough;
    const char16_t* text;
  } cases[] = {{0, 2, u"text-decoration: line-through"},
               {1, 2, u"text-decoration: none line-through"},
               {3, 0, u"text-decoration: underline"},
               {0, 1, u"text-decoration: none"}};
  for (const Case& c : cases) {
    kroXfaTextStyle d;
    d.underline = c.underline;
    d.lineThrough = c.lineThrough;
    EXPECT_EQ(d.CssText(), c.text);
  }
  EXPECT_EQ(Css(u"font-style: oblique").CssText(), u"font-style: italic");
  kroXfaDocument doc;
  kroXfaNode* p = doc.NewNode(nullptr, 66);
  kroXfaTextStyle{}.WriteCss(*p);
  EXPECT_FALSE(p->Find(66)->Present());
  s.WriteCss(*p);
  EXPECT_EQ(p->GetAttribute(66), s.CssText());
}

TEST(XfaTextStyle, FontElements) {
  kroXfaDocument doc;
  kroXfaNode* font = doc.NewNode(nullptr, 26);
  kroXfaTextStyle s;
  s.underline = 3;
  s.typeface = u"MS Mincho";
  s.size = {kXfaPt, 9};
  s.WriteFontElement(*font);
  EXPECT_EQ(font->GetAttribute(54), u"2");
  EXPECT_EQ(font->GetAttribute(55), u"all");
  EXPECT_EQ(font->GetAttribute(53), u"MS Mincho");
  EXPECT_EQ(font->GetAttribute(41), u"9pt");
  kroXfaNode* plain = doc.NewNode(nullptr, 26);
  kroXfaTextStyle none;
  none.underline = 1;
  none.WriteFontElement(*plain);
  EXPECT_EQ(plain->GetAttribute(54), u"0");
  EXPECT_EQ(plain->GetAttribute(55), u"");

  kroXfaNode* read = doc.NewNode(nullptr, 26);
  read->SetAttributeByName(u"weight", u"heavy");
  read->SetAttributeByName(u"posture", u"italic");
  kroXfaTextStyle r;
  r.weight = 2;
  r.ReadFontElement(*read);
  EXPECT_EQ(r.weight, 2);
  EXPECT_EQ(r.posture, 2);
}

TEST(XfaTextStyle, MergingRules) {
  kroXfaTextStyle a = Css(u"font-weight: bold; font-size: 10pt");
  kroXfaTextStyle b = Css(u"font-weight: normal; font-style: italic; font-size: 10pt");
  kroXfaTextStyle filled = a;
  filled.FillUnsetFrom(b);
  EXPECT_EQ(filled.weight, 2);
  EXPECT_EQ(filled.posture, 2);
  kroXfaTextStyle cleared = b;
  cleared.ClearEqual(a);
  EXPECT_EQ(cleared.size.unit, kXfaNoUnit);
  EXPECT_EQ(cleared.weight, 1);
  EXPECT_EQ(cleared.posture, 2);
  EXPECT_TRUE(a.Equals(Css(u"font-size: 10pt; font-weight: bold")));
}
