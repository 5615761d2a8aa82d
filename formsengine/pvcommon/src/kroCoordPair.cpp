#include <cmath>

#include <pvcommon/kroGeometry.h>

namespace qebo::pvcommon {

kroCoordPair kroCoordPair::Rotate(const kroCoordPair& centre, const kroAngle& angle) const {
  int32_t degrees = angle.WholeDegrees();
  if (degrees == 0) return *this;
  int64_t x = x_.ValueIn(3), y = y_.ValueIn(3), cx = centre.x_.ValueIn(3), cy = centre.y_.ValueIn(3);
  int64_t dx = x - cx, dy = y - cy, rx, ry;
  auto round = [](double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); };
  if (degrees == 90) {
    rx = cx + dy, ry = cy - dx;
  } else if (degrees == 180) {
    rx = cx - dx, ry = cy - dy;
  } else if (degrees == 270) {
    rx = cx - dy, ry = cy + dx;
  } else {
    double t = angle.Degrees() * 3.14159265359 * (1.0 / 180);
    rx = round(static_cast<double>(cx) + static_cast<double>(dx) * std::cos(t) +
               static_cast<double>(dy) * std::sin(t));
    ry = round(static_cast<double>(cy) + static_cast<double>(dy) * std::cos(t) -
               static_cast<double>(dx) * std::sin(t));
  }
  return {kroUnitSpan(3, static_cast<int32_t>(rx)), kroUnitSpan(3, static_cast<int32_t>(ry))};
}

}  // namespace qebo::pvcommon
