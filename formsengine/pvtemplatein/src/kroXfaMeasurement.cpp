#include "kroXfaMeasurement.h"

#include <cmath>
#include <limits>
#include <string>

#include <pvcommon/kroString.h>

#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

// Inches per unit, in unit order cm, in, mm, pc, pt.
constexpr double kPerInch[] = {2.54, 1.0, 25.4, 6.0, 72.0};

bool IsSpace(char16_t c) { return pvcommon::kroString::IsWhiteSpace(c); }

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The C library's base-10 conversion: leading blanks, a sign, digits; the rest ignored.
long long LeadingInteger(std::u16string_view text) {
  std::string s = Narrow(text);
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  return v;
}

int32_t Clamp32(long long v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

double kroXfaConvertUnits(int32_t from, int32_t to, double value) {
  if (from == to) return value;
  if (from < 0 || from > 4 || to < 0 || to > 4) return 0;
  return value * (kPerInch[to] / kPerInch[from]);
}

double kroXfaNumberFromText(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::u16string_view t = text.substr(b, e - b);
  double sign = 1;
  if (!t.empty() && (t[0] == u'+' || t[0] == u'-')) {
    if (t[0] == u'-') sign = -1;
    t.remove_prefix(1);
  }
  size_t dot = t.find(u'.');
  std::u16string_view whole = t.substr(0, dot);
  std::u16string_view fraction = dot == std::u16string_view::npos ? std::u16string_view() : t.substr(dot + 1);
  double integer = 0;
  if (!whole.empty()) {
    std::string s = Narrow(whole);
    integer = std::strtod(s.c_str(), nullptr);
  }
  double part = 0;
  if (!fraction.empty()) {
    std::string s = Narrow(fraction);
    part = static_cast<double>(Clamp32(std::strtoll(s.c_str(), nullptr, 10)));
    for (size_t i = 0; i < fraction.size(); ++i) part *= 0.1;
  }
  return (integer + part) * sign;
}

std::u16string kroXfaNumberToText(double number) {
  std::u16string out;
  if (!(number >= 0)) {
    out = u"-";
    number = -number;
  }
  if (!std::isfinite(number)) number = 0;  // no digits exist for these
  number += 0.0000005;
  double whole = std::floor(number);
  std::u16string digits;
  if (whole < 1) {
    digits = u"0";
  } else if (whole < 9007199254740992.0) {
    std::string s = std::to_string(static_cast<unsigned long long>(whole));
    digits.assign(s.begin(), s.end());
  } else {
    // Beyond 2^53 the digits are those of the double's own decimal form.
    char buffer[400];
    int n = std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    digits.assign(buffer, buffer + (n > 0 ? n : 0));
  }
  out += digits;
  double rest = std::fmod(number, 1.0);
  long long six = static_cast<long long>(rest * 1000000) + 1000000;
  std::u16string fraction = kroXfaIntegerToText(static_cast<int32_t>(six)).substr(1);
  while (!fraction.empty() && fraction.back() == u'0') fraction.pop_back();
  if (!fraction.empty()) out += u"." + fraction;
  return out;
}

std::u16string kroXfaIntegerToText(int32_t number) {
  std::string s = std::to_string(number);
  return std::u16string(s.begin(), s.end());
}

void kroXfaMeasurement::Parse(std::u16string_view text) {
  unit = kXfaPt;
  if (text.size() >= 2) {
    std::u16string_view last = text.substr(text.size() - 2);
    for (int u = 0; u < 4; ++u)
      if (last == kroXfaUnitName(u)) unit = u;
    text.remove_suffix(2);
  }
  value = kroXfaNumberFromText(text);
}

std::u16string kroXfaMeasurement::ToText() const {
  if (unit == kXfaNoUnit) return u"";
  return kroXfaNumberToText(value) + std::u16string(unit >= 0 && unit < 4 ? kroXfaUnitName(unit) : u"pt");
}

bool kroXfaMeasurement::Equals(const kroXfaMeasurement& other) const {
  if (unit == other.unit) return unit == kXfaNoUnit || value == other.value;
  if (unit == kXfaNoUnit || other.unit == kXfaNoUnit) return false;
  return value == kroXfaConvertUnits(other.unit, unit, other.value);
}

void kroXfaMeasurement::Add(const kroXfaMeasurement& other) {
  if (other.unit == kXfaNoUnit) return;
  if (unit == kXfaNoUnit) {
    *this = other;
    return;
  }
  value += kroXfaConvertUnits(other.unit, unit, other.value);
}

void kroXfaMeasurement::Subtract(const kroXfaMeasurement& other) {
  kroXfaMeasurement negated = other;
  negated.value = -negated.value;
  Add(negated);
}

kroXfaRgb kroXfaRgbFromText(std::u16string_view text) {
  kroXfaRgb rgb;
  size_t first = text.find(u',');
  rgb.red = Clamp32(LeadingInteger(text.substr(0, first)));
  if (first == std::u16string_view::npos) return rgb;
  size_t second = text.find(u',', first + 1);
  rgb.green = Clamp32(LeadingInteger(text.substr(
      first + 1, second == std::u16string_view::npos ? std::u16string_view::npos : second - first - 1)));
  if (second == std::u16string_view::npos) return rgb;
  rgb.blue = Clamp32(LeadingInteger(text.substr(second + 1)));
  return rgb;
}

std::u16string kroXfaRgbToText(int32_t red, int32_t green, int32_t blue) {
  return kroXfaIntegerToText(red) + u"," + kroXfaIntegerToText(green) + u"," + kroXfaIntegerToText(blue);
}

}  // namespace qebo::pvtemplatein
