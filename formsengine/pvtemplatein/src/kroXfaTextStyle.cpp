#include "kroXfaTextStyle.h"

#include <iterator>

#include "kroXfaNode.h"
#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

constexpr const char16_t* kCssNames[] = {
    u"font-family",     u"font-style",    u"font-weight", u"font-size",    u"font",
    u"text-decoration", u"margin-bottom", u"margin-left", u"margin-right", u"margin-top"};

// One token of style text, taken from the front of `text`.
std::u16string_view NextToken(std::u16string_view& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  text.remove_prefix(i);
  if (text.empty()) return {};
  char16_t c = text[0];
  if (c == u'"' || c == u'\'') {
    size_t close = text.find(c, 1);
    std::u16string_view token =
        text.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1);
    text.remove_prefix(close == std::u16string_view::npos ? text.size() : close + 1);
    return token;
  }
  if (c == u',' || c == u':' || c == u';') {
    std::u16string_view token = text.substr(0, 1);
    text.remove_prefix(1);
    return token;
  }
  size_t end = text.find_first_of(u" \"',:;");
  if (end == std::u16string_view::npos) end = text.size();
  std::u16string_view token = text.substr(0, end);
  text.remove_prefix(end);
  return token;
}

int32_t KeywordCode(std::u16string_view word, bool style) {
  if (word == u"normal") return 1;
  if (style && (word == u"italic" || word == u"oblique")) return 2;
  if (!style && word == u"bold") return 2;
  return 0;
}

kroXfaMeasurement Measured(std::u16string_view text) {
  kroXfaMeasurement m;
  m.Parse(text);
  return m;
}

}  // namespace

void kroXfaTextStyle::SetTypeface(std::u16string_view text) {
  BeforeChange();
  typeface = text;
}
void kroXfaTextStyle::SetPosture(int32_t code) {
  BeforeChange();
  posture = code;
}
void kroXfaTextStyle::SetWeight(int32_t code) {
  BeforeChange();
  weight = code;
}
void kroXfaTextStyle::SetSize(const kroXfaMeasurement& m) {
  BeforeChange();
  size = m;
}
void kroXfaTextStyle::SetUnderline(int32_t code) {
  BeforeChange();
  underline = code;
}
void kroXfaTextStyle::SetLineThrough(int32_t code) {
  BeforeChange();
  lineThrough = code;
}
void kroXfaTextStyle::SetMarginBottom(const kroXfaMeasurement& m) {
  BeforeChange();
  marginBottom = m;
}
void kroXfaTextStyle::SetMarginLeft(const kroXfaMeasurement& m) {
  BeforeChange();
  marginLeft = m;
}
void kroXfaTextStyle::SetMarginRight(const kroXfaMeasurement& m) {
  BeforeChange();
  marginRight = m;
}
void kroXfaTextStyle::SetMarginTop(const kroXfaMeasurement& m) {
  BeforeChange();
  marginTop = m;
}

bool kroXfaTextStyle::Equals(const kroXfaTextStyle& o) const {
  return typeface == o.typeface && posture == o.posture && weight == o.weight && underline == o.underline &&
         lineThrough == o.lineThrough && size.Equals(o.size) && marginBottom.Equals(o.marginBottom) &&
         marginLeft.Equals(o.marginLeft) && marginRight.Equals(o.marginRight) &&
         marginTop.Equals(o.marginTop);
}

void kroXfaTextStyle::CopyFrom(const kroXfaTextStyle& o) {
  typeface = o.typeface;
  posture = o.posture;
  weight = o.weight;
  size = o.size;
  underline = o.underline;
  lineThrough = o.lineThrough;
  marginBottom = o.marginBottom;
  marginLeft = o.marginLeft;
  marginRight = o.marginRight;
  marginTop = o.marginTop;
}

void kroXfaTextStyle::FillUnsetFrom(const kroXfaTextStyle& o) {
  if (typeface.empty()) typeface = o.typeface;
  if (!posture) posture = o.posture;
  if (!weight) weight = o.weight;
  if (size.unit == kXfaNoUnit) size = o.size;
  if (!underline) underline = o.underline;
  if (!lineThrough) lineThrough = o.lineThrough;
  for (auto [mine, theirs] :
       {std::pair{&marginBottom, &o.marginBottom}, std::pair{&marginLeft, &o.marginLeft},
        std::pair{&marginRight, &o.marginRight}, std::pair{&marginTop, &o.marginTop}})
    if (mine->unit == kXfaNoUnit) *mine = *theirs;
}

void kroXfaTextStyle::ClearEqual(const kroXfaTextStyle& o) {
  if (typeface == o.typeface) typeface.clear();
  if (posture == o.posture) posture = 0;
  if (weight == o.weight) weight = 0;
  if (size.Equals(o.size)) size = {};
  if (underline == o.underline) underline = 0;
  if (lineThrough == o.lineThrough) lineThrough = 0;
  for (auto [mine, theirs] :
       {std::pair{&marginBottom, &o.marginBottom}, std::pair{&marginLeft, &o.marginLeft},
        std::pair{&marginRight, &o.marginRight}, std::pair{&marginTop, &o.marginTop}})
    if (mine->Equals(*theirs)) *mine = {};
}

void kroXfaTextStyle::ApplyTo(kroXfaStyleSink& sink) const {
  sink.SetTypeface(typeface);
  sink.SetPosture(posture);
  sink.SetWeight(weight);
  sink.SetSize(size);
  sink.SetUnderline(underline);
  sink.SetLineThrough(lineThrough);
  sink.SetMarginBottom(marginBottom);
  sink.SetMarginLeft(marginLeft);
  sink.SetMarginRight(marginRight);
  sink.SetMarginTop(marginTop);
}

void kroXfaTextStyle::ReadCss(std::u16string_view style) {
  std::u16string_view rest = style;
  std::u16string_view name = NextToken(rest);
  while (!name.empty()) {
    if (NextToken(rest) != u":") return;
    int property = -1;
    for (int i = 0; i < static_cast<int>(std::size(kCssNames)); ++i)
      if (name == kCssNames[i]) property = i;
    std::u16string_view value = NextToken(rest);
    if (!value.empty()) {
      bool given = value != u";";
      switch (property) {
        case 0:
          if (given) SetTypeface(value);
          break;
        case 1:
          if (given) SetPosture(KeywordCode(value, true));
          break;
        case 2:
          if (given) SetWeight(KeywordCode(value, false));
          break;
        case 3:
          if (given) SetSize(Measured(value));
          break;
        case 5:
          while (!value.empty() && value != u";") {
            if (value == u"none") {
              SetUnderline(1);
              SetLineThrough(1);
            } else if (value == u"underline") {
              SetUnderline(2);
            } else if (value == u"line-through") {
              SetLineThrough(2);
            }
            value = NextToken(rest);
          }
          break;
        case 6:
          if (given) SetMarginBottom(Measured(value));
          break;
        case 7:
          if (given) SetMarginLeft(Measured(value));
          break;
        case 8:
          if (given) SetMarginRight(Measured(value));
          break;
        case 9:
          if (given) SetMarginTop(Measured(value));
          break;
        default:
          break;
      }
      while (!value.empty() && value != u";") value = NextToken(rest);
    }
    name = NextToken(rest);
  }
}

std::u16string kroXfaTextStyle::CssText() const {
  if (IsDefault()) return {};
  std::u16string out;
  auto add = [&](std::u16string_view property, std::u16string_view value) {
    if (value.empty()) return;
    if (!out.empty()) out += u"; ";
    out += property;
    out += u": ";
    out += value;
  };
  if (!typeface.empty()) add(u"font-family", u"'" + typeface + u"'");
  if (posture) add(u"font-style", posture == 1 ? u"normal" : posture == 2 ? u"italic" : u"");
  if (weight) add(u"font-weight", weight == 1 ? u"normal" : weight == 2 ? u"bold" : u"");
  if (size.unit != kXfaNoUnit) add(u"font-size", size.ToText());
  std::u16string decoration;
  if (underline == 1)
    decoration = u"none";
  else if (underline)
    decoration = u"underline";
  if (lineThrough) {
    if (decoration.empty())
      decoration = lineThrough == 2 ? u"line-through" : u"none";
    else if (lineThrough == 2)
      decoration += u" line-through";
  }
  add(u"text-decoration", decoration);
  add(u"margin-bottom", marginBottom.ToText());
  add(u"margin-left", marginLeft.ToText());
  add(u"margin-right", marginRight.ToText());
  add(u"margin-top", marginTop.ToText());
  return out;
}

void kroXfaTextStyle::WriteCss(kroXfaNode& node) const {
  std::u16string text = CssText();
  if (!text.empty()) node.SetAttribute(66, text);
}

void kroXfaTextStyle::ReadFontElement(kroXfaNode& font) {
  std::u16string face = font.GetAttribute(53);
  if (!face.empty()) SetTypeface(face);
  std::u16string sizeText = font.GetAttribute(41);
  if (!sizeText.empty()) SetSize(Measured(sizeText));
  if (int32_t c = kroXfaEnumCode(32, font.GetAttribute(32))) SetPosture(c);
  if (int32_t c = kroXfaEnumCode(63, font.GetAttribute(63))) SetWeight(c);
  if (int32_t c = kroXfaEnumCode(54, font.GetAttribute(54))) SetUnderline(c);
  if (int32_t c = kroXfaEnumCode(21, font.GetAttribute(21))) SetLineThrough(c);
}

void kroXfaTextStyle::WriteFontElement(kroXfaNode& font) const {
  if (!typeface.empty()) font.SetAttribute(53, typeface);
  if (size.unit != kXfaNoUnit) font.SetAttribute(41, size.ToText());
  if (posture) font.SetAttribute(32, kroXfaEnumText(32, posture));
  if (weight) font.SetAttribute(63, kroXfaEnumText(63, weight));
  if (underline) font.SetAttribute(54, kroXfaEnumText(54, underline));
  if (lineThrough) font.SetAttribute(21, kroXfaEnumText(21, lineThrough));
  if (underline == 2 || underline == 3) font.SetAttribute(55, kroXfaEnumText(55, 2));
}

}  // namespace qebo::pvtemplatein
