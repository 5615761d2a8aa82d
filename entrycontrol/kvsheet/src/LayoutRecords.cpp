#include "LayoutRecords.h"

#include <cmath>

#include "FieldReader.h"

namespace qebo::kvsheet {

int32_t ScaledDecimal(std::u16string_view text, int scale) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t whole = 0, fraction = 0;
  int fractionScale = 1;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    whole = std::min<int64_t>(whole * 10 + (text[i] - u'0'), INT32_MAX);
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      if (fractionScale < scale) {
        fraction = fraction * 10 + (text[i] - u'0');
        fractionScale *= 10;
      }
    }
  }
  int64_t v = whole * scale + fraction * (scale / fractionScale);
  v = std::min<int64_t>(v, INT32_MAX);
  return int32_t(negative ? -v : v);
}

int PointsToLength(int s) {
  int hundredthsMm = int(std::floor(double(s) * 254 / 720 + 5));
  return hundredthsMm / 10;
}

void ClsFont::Read(FieldReader& r) {
  number = r.ReadInt();
  face = r.ReadField();
  width = ScaledDecimal(r.ReadField(), 100);
  height = ScaledDecimal(r.ReadField(), 100);
  for (char16_t c : r.ReadField()) {
    if (c == u'B') bold = 1;
    if (c == u'I') italic = 1;
    if (c == u'U') underline = 1;
    if (c == u'S') strikeout = 1;
  }
}

int ClsFont::HalfWidth() const { return PointsToLength(width / 2); }
int ClsFont::FullWidth() const { return PointsToLength(width); }
int ClsFont::Height() const { return PointsToLength(height); }

void ClsHatch::Read(FieldReader& r) {
  number = r.ReadInt();
  style = r.ReadInt();
  colour = r.ReadColour();
}

void ClsMargin::Read(FieldReader& r) {
  number = r.ReadInt();
  left = r.ReadInt();
  right = r.ReadInt();
  top = r.ReadInt();
  bottom = r.ReadInt();
}

void ClsRuleLine::Read(FieldReader& r) {
  number = r.ReadInt();
  style = r.ReadInt();
  width = r.ReadInt();
  colour = r.ReadColour();
}

void ClsSepLine::Read(FieldReader& r) {
  number = r.ReadInt();
  offset = r.ReadInt();
  interval = r.ReadInt();
  style = r.ReadInt();
  colour = r.ReadColour();
}

void ClsSeparate::Read(FieldReader& r) {
  number = r.ReadInt();
  name = r.ReadField();
  colour = r.ReadColour();
}

void ClsKey::Read(FieldReader& r) {
  keyCode = int16_t(r.ReadInt());
  modifier = int16_t(r.ReadInt());
  command = int16_t(r.ReadInt());
}

void Keys::AddLine(FieldReader& r) {
  ClsKey k;
  k.Read(r);
  keys_.push_back(k);
}

void Keys::Add(int16_t keyCode, int16_t modifier, int16_t command) {
  keys_.push_back({command, modifier, keyCode});
}

int16_t Keys::Lookup(int keyCode, int modifier) const {
  for (const ClsKey& k : keys_) {
    if (k.keyCode == keyCode && k.modifier == modifier) return k.command;
  }
  return 0;
}

}  // namespace qebo::kvsheet
