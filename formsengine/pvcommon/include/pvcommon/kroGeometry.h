#pragma once
// Points and rectangles of lengths (each component keeps its own unit), rotation about a centre
// (y grows downward; a positive angle turns counter-clockwise on the screen).
#include <pvcommon/kroUnitSpan.h>

namespace qebo::pvcommon {

class kroCoordPair {
 public:
  kroCoordPair() = default;
  kroCoordPair(kroUnitSpan x, kroUnitSpan y) : x_(x), y_(y) {}
  const kroUnitSpan& X() const { return x_; }
  const kroUnitSpan& Y() const { return y_; }
  void SetX(kroUnitSpan x) { x_ = x; }
  void SetY(kroUnitSpan y) { y_ = y; }
  bool operator==(const kroCoordPair& o) const { return x_ == o.x_ && y_ == o.y_; }
  // Row first, then column.
  bool operator<(const kroCoordPair& o) const { return y_ == o.y_ ? x_ < o.x_ : y_ < o.y_; }
  kroCoordPair& operator+=(const kroCoordPair& o) {
    x_ += o.x_, y_ += o.y_;
    return *this;
  }
  kroCoordPair& operator-=(const kroCoordPair& o) {
    x_ -= o.x_, y_ -= o.y_;
    return *this;
  }
  // The point turned about the centre, in millipoints (unit 3).
  kroCoordPair Rotate(const kroCoordPair& centre, const kroAngle& angle) const;

 private:
  kroUnitSpan x_, y_;
};

class kroRect {
 public:
  kroRect() = default;
  kroRect(kroUnitSpan left, kroUnitSpan top, kroUnitSpan right, kroUnitSpan bottom) {
    Set(left, top, right, bottom);
  }
  kroRect(const kroCoordPair& a, const kroCoordPair& b) { Set(a.X(), a.Y(), b.X(), b.Y()); }

  void SetHorizontal(kroUnitSpan a, kroUnitSpan b);
  void SetVertical(kroUnitSpan a, kroUnitSpan b);
  void Set(kroUnitSpan left, kroUnitSpan top, kroUnitSpan right, kroUnitSpan bottom) {
    SetHorizontal(left, right);
    SetVertical(top, bottom);
  }
  const kroUnitSpan& Left() const { return left_; }
  const kroUnitSpan& Top() const { return top_; }
  const kroUnitSpan& Right() const { return right_; }
  const kroUnitSpan& Bottom() const { return bottom_; }
  kroUnitSpan Width() const;
  kroUnitSpan Height() const;
  kroCoordPair TopLeft() const { return {left_, top_}; }
  kroCoordPair BottomRight() const { return {right_, bottom_}; }
  kroCoordPair Centre() const;
  bool IsEmpty() const { return right_ <= left_ || bottom_ <= top_; }
  bool Contains(const kroCoordPair& p) const;
  bool Contains(const kroRect& r) const { return Contains(r.TopLeft()) && Contains(r.BottomRight()); }
  bool Overlaps(const kroRect& o) const;
  bool IsDisjoint(const kroRect& o) const;
  bool operator==(const kroRect& o) const;
  kroRect& operator|=(const kroRect& o);  // union
  kroRect& operator&=(const kroRect& o);  // intersection; the default rectangle when none
  // The bounding box of the turned corners, in millipoints.
  void Rotate(const kroCoordPair& centre, const kroAngle& angle);

 private:
  kroUnitSpan left_, top_, right_, bottom_;
};

}  // namespace qebo::pvcommon
