#include <algorithm>

#include <pvcommon/kroGeometry.h>

namespace qebo::pvcommon {

void kroRect::SetHorizontal(kroUnitSpan a, kroUnitSpan b) {
  if (b < a)
    left_ = b, right_ = a;
  else
    left_ = a, right_ = b;
}

void kroRect::SetVertical(kroUnitSpan a, kroUnitSpan b) {
  if (b < a)
    top_ = b, bottom_ = a;
  else
    top_ = a, bottom_ = b;
}

kroUnitSpan kroRect::Width() const { return {right_.Unit(), right_.Value() - left_.ValueIn(right_.Unit())}; }
kroUnitSpan kroRect::Height() const {
  return {bottom_.Unit(), bottom_.Value() - top_.ValueIn(bottom_.Unit())};
}

kroCoordPair kroRect::Centre() const {
  kroUnitSpan w = Width(), h = Height();
  kroUnitSpan x = left_, y = top_;
  x += kroUnitSpan(w.Unit(), w.Value() / 2);
  y += kroUnitSpan(h.Unit(), h.Value() / 2);
  return {x, y};
}

bool kroRect::Contains(const kroCoordPair& p) const {
  return left_ <= p.X() && right_ >= p.X() && top_ <= p.Y() && bottom_ >= p.Y();
}

bool kroRect::Overlaps(const kroRect& o) const {
  return o.right_ >= left_ && o.left_ <= right_ && o.bottom_ >= top_ && o.top_ <= bottom_;
}

bool kroRect::IsDisjoint(const kroRect& o) const {
  return o.right_ <= left_ || o.left_ >= right_ || o.bottom_ <= top_ || o.top_ >= bottom_;
}

bool kroRect::operator==(const kroRect& o) const {
  return left_ == o.left_ && top_ == o.top_ && right_ == o.right_ && bottom_ == o.bottom_;
}

kroRect& kroRect::operator|=(const kroRect& o) {
  if (o.left_ < left_) left_ = o.left_;
  if (o.top_ < top_) top_ = o.top_;
  if (o.right_ > right_) right_ = o.right_;
  if (o.bottom_ > bottom_) bottom_ = o.bottom_;
  return *this;
}

kroRect& kroRect::operator&=(const kroRect& o) {
  if (o.left_ > left_) left_ = o.left_;
  if (o.top_ > top_) top_ = o.top_;
  if (o.right_ < right_) right_ = o.right_;
  if (o.bottom_ < bottom_) bottom_ = o.bottom_;
  if (left_ > right_ || top_ > bottom_) *this = kroRect();
  return *this;
}

void kroRect::Rotate(const kroCoordPair& centre, const kroAngle& angle) {
  int32_t degrees = angle.WholeDegrees();
  if (degrees == 0) return;
  kroCoordPair corners[4] = {
      TopLeft().Rotate(centre, angle), kroCoordPair(right_, top_).Rotate(centre, angle),
      kroCoordPair(left_, bottom_).Rotate(centre, angle), BottomRight().Rotate(centre, angle)};
  int32_t x0 = corners[0].X().Value(), x1 = x0, y0 = corners[0].Y().Value(), y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.X().Value()), x1 = std::max(x1, c.X().Value());
    y0 = std::min(y0, c.Y().Value()), y1 = std::max(y1, c.Y().Value());
  }
  left_ = {3, x0}, top_ = {3, y0}, right_ = {3, x1}, bottom_ = {3, y1};
}

}  // namespace qebo::pvcommon
