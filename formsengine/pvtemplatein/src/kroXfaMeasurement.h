#pragma once
// Lengths, numbers and colours as XFA templates write them.
#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::pvtemplatein {

enum XfaUnit : int32_t { kXfaNoUnit = -1, kXfaCm = 0, kXfaIn = 1, kXfaMm = 2, kXfaPc = 3, kXfaPt = 4 };

double kroXfaConvertUnits(int32_t from, int32_t to, double value);
double kroXfaNumberFromText(std::u16string_view text);
std::u16string kroXfaNumberToText(double number);
std::u16string kroXfaIntegerToText(int32_t number);

struct kroXfaMeasurement {
  int32_t unit = kXfaNoUnit;
  double value = 0;

  void Parse(std::u16string_view text);
  std::u16string ToText() const;
  bool Equals(const kroXfaMeasurement& other) const;
  void Add(const kroXfaMeasurement& other);
  void Subtract(const kroXfaMeasurement& other);
};

struct kroXfaRgb {
  int32_t red = 0, green = 0, blue = 0;
};
kroXfaRgb kroXfaRgbFromText(std::u16string_view text);
std::u16string kroXfaRgbToText(int32_t red, int32_t green, int32_t blue);

}  // namespace qebo::pvtemplatein
