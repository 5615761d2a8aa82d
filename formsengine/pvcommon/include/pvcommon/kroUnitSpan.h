#pragma once
// Lengths: an integer on the grid of a unit code, converted only when two lengths meet (into
// the left operand's unit). Codes: 0 micro-inches, 1 (1/250,000 cm), 2 (1/10,000 pt),
// 3 millipoints, 17 mm, 19 points, 35 millipoints shown as "mp", 255 a plain number.
#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::pvcommon {

class kroUnitSpan {
 public:
  kroUnitSpan();
  kroUnitSpan(int32_t unit, int32_t value) : unit_(unit), value_(value) {}
  kroUnitSpan(double presentation, int32_t unit);  // rounds half away from zero
  static kroUnitSpan Plain(int32_t value) { return {255, value}; }

  int32_t Unit() const { return unit_; }
  int32_t Value() const { return value_; }
  void Set(int32_t unit, int32_t value) { unit_ = unit, value_ = value; }
  int32_t ValueIn(int32_t unit) const { return ConvertGrid(unit_, unit, value_); }
  void ConvertTo(int32_t unit) { value_ = ValueIn(unit), unit_ = unit; }
  double ToDouble() const;

  bool operator==(const kroUnitSpan& o) const { return value_ == o.ValueIn(unit_); }
  bool operator<(const kroUnitSpan& o) const { return value_ < o.ValueIn(unit_); }
  bool operator<=(const kroUnitSpan& o) const { return value_ <= o.ValueIn(unit_); }
  bool operator>(const kroUnitSpan& o) const { return value_ > o.ValueIn(unit_); }
  bool operator>=(const kroUnitSpan& o) const { return value_ >= o.ValueIn(unit_); }
  kroUnitSpan& operator+=(const kroUnitSpan& o) {
    value_ += o.ValueIn(unit_);
    return *this;
  }
  kroUnitSpan& operator-=(const kroUnitSpan& o) {
    value_ -= o.ValueIn(unit_);
    return *this;
  }
  kroUnitSpan MulDiv(int32_t a, int32_t b) const;

  // "12.5pt", "0.25in", "-3mm", "0" for a plain zero; at most maxDecimals decimals (truncated).
  std::u16string Format(int maxDecimals = 8) const;
  // Reads "12.5pt", ".5in", "7 Mp"; a text without a unit of two or more letters takes
  // defaultUnit (255: the process default unit).
  static kroUnitSpan Parse(std::u16string_view text, int32_t defaultUnit = 255);
  static int32_t UnitFromName(std::u16string_view text, int32_t defaultUnit = 255);
  static int32_t UnitsPerInch(int32_t unit);
  static int32_t DefaultUnit();
  static void SetDefaultUnit(int32_t unit);

  // A value of grid `from` in grid `to` (low four bits of the codes); whole multiples scale
  // exactly, the remainder rounds half away from zero. Unknown target grid: message 17107.
  static int32_t ConvertGrid(int32_t from, int32_t to, int32_t value);

 private:
  int32_t unit_;
  int32_t value_;
};

// An angle in thousandths of a degree, 0 to 359,999.
class kroAngle {
 public:
  kroAngle() = default;
  void SetDegrees(double degrees);  // message 17174 out of range
  void SetMillidegrees(int32_t value);
  int32_t Millidegrees() const { return value_; }
  double Degrees() const { return value_ * 0.001; }
  int32_t WholeDegrees() const;
  kroAngle operator+(const kroAngle& o) const;
  kroAngle operator-(const kroAngle& o) const;
  bool operator==(const kroAngle&) const = default;

 private:
  int32_t value_ = 0;
};

}  // namespace qebo::pvcommon
