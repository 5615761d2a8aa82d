#include <atomic>
#include <climits>
#include <cmath>

#include <pvcommon/kroException.h>
#include <pvcommon/kroUnitSpan.h>

namespace qebo::pvcommon {

namespace {

std::atomic<int32_t> gDefaultUnit{3};

[[noreturn]] void UnknownUnit(int32_t unit) {
  kroMessage m(kMsgUnknownUnit);
  m << unit;
  throw kroExFull(m);
}

// Grid steps per presentation unit, and the decimals shown.
struct Presentation {
  int64_t steps;
  const char16_t* suffix;
  int decimals;
};
bool PresentationOf(int32_t unit, Presentation& p) {
  switch (unit) {
    case 0:
      p = {1000000, u"in", 6};
      return true;
    case 1:
      p = {250000, u"cm", 5};
      return true;
    case 2:
      p = {10000, u"pt", 4};
      return true;
    case 3:
      p = {72000, u"in", 6};
      return true;
    case 17:
      p = {25000, u"mm", 4};
      return true;
    case 19:
      p = {1000, u"pt", 3};
      return true;
    case 35:
      p = {1, u"mp", 0};
      return true;
    default:
      return false;
  }
}

// Rounded half away from zero; values beyond 32 bits are clamped rather than left undefined.
int64_t RoundHalfAway(double x) {
  double r = x >= 0 ? x + 0.5 : x - 0.5;
  if (!(r > -2147483648.0)) return INT32_MIN;
  if (!(r < 2147483648.0)) return INT32_MAX;
  return static_cast<int64_t>(r);
}

}  // namespace

kroUnitSpan::kroUnitSpan() : unit_(gDefaultUnit.load()), value_(0) {}

kroUnitSpan::kroUnitSpan(double presentation, int32_t unit) : unit_(unit) {
  Presentation p;
  if (!PresentationOf(unit, p)) UnknownUnit(unit);
  value_ = static_cast<int32_t>(RoundHalfAway(presentation * static_cast<double>(p.steps)));
}

int32_t kroUnitSpan::DefaultUnit() { return gDefaultUnit.load(); }
void kroUnitSpan::SetDefaultUnit(int32_t unit) { gDefaultUnit.store(unit); }

int32_t kroUnitSpan::UnitsPerInch(int32_t unit) {
  switch (unit) {
    case 0:
      return 1000000;
    case 1:
    case 17:
      return 635000;
    case 2:
      return 720000;
    case 3:
    case 19:
    case 35:
      return 72000;
    default:
      UnknownUnit(unit);
  }
}

int32_t kroUnitSpan::ConvertGrid(int32_t from, int32_t to, int32_t value) {
  // g / f by [target grid][source grid].
  static constexpr int64_t kG[4][4] = {
      {1, 200, 25, 125}, {127, 1, 127, 635}, {18, 144, 1, 10}, {9, 72, 1, 1}};
  static constexpr int64_t kF[4][4] = {
      {1, 127, 18, 9}, {200, 1, 144, 72}, {25, 127, 1, 1}, {125, 635, 10, 1}};
  int32_t d = from & 15, e = to & 15;
  if (d == e) return value;
  if (e > 3) UnknownUnit(to);
  if (d > 3) return value;
  int64_t g = kG[e][d], f = kF[e][d], c = value;
  int64_t r = g * (c / f) + (g * (c % f) * 10 / f + (c > 0 ? 5 : -5)) / 10;
  return static_cast<int32_t>(r);
}

double kroUnitSpan::ToDouble() const {
  Presentation p;
  if (!PresentationOf(unit_, p)) UnknownUnit(unit_);
  return static_cast<double>(value_) / static_cast<double>(p.steps);
}

kroUnitSpan kroUnitSpan::MulDiv(int32_t a, int32_t b) const {
  int64_t v = value_, x = a, y = b;
  if (y != 0 && x % y == 0) return {unit_, static_cast<int32_t>(v * (x / y))};
  if (y != 0 && v % y == 0) return {unit_, static_cast<int32_t>(x * (v / y))};
  while (y != 0 && x % 10 == 0 && y % 10 == 0) {
    x /= 10, y /= 10;
    if (v % y == 0) return {unit_, static_cast<int32_t>(v / y * x)};
  }
  return {unit_, static_cast<int32_t>(RoundHalfAway(static_cast<double>(value_) * a / b))};
}

std::u16string kroUnitSpan::Format(int maxDecimals) const {
  if (unit_ == 255) {
    std::string s = std::to_string(value_);
    return std::u16string(s.begin(), s.end());
  }
  Presentation p;
  if (!PresentationOf(unit_, p)) UnknownUnit(unit_);
  int64_t v = value_;
  if (unit_ == 1 || unit_ == 17) {
    int64_t m = v % 25;
    v = (m * 100 / 25 + (m >= 0 ? 5 : -5)) / 10 + (v - m) / 25 * 10;
  } else if (unit_ == 3) {
    v = ConvertGrid(3, 0, value_);
  }
  bool minus = v < 0;
  if (minus) v = -v;
  int decimals = p.decimals;
  if (maxDecimals < 0) maxDecimals = 0;
  while (decimals > maxDecimals) v /= 10, --decimals;
  std::string digits = std::to_string(v);
  std::string whole, frac;
  if (static_cast<int>(digits.size()) > decimals) {
    whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    frac = digits.substr(digits.size() - static_cast<size_t>(decimals));
  } else {
    whole = "0";
    frac = std::string(static_cast<size_t>(decimals) - digits.size(), '0') + digits;
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string text = (minus ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
  std::u16string out(text.begin(), text.end());
  return out + p.suffix;
}

kroUnitSpan kroUnitSpan::Parse(std::u16string_view text, int32_t defaultUnit) {
  auto isNumberChar = [](char16_t c) { return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'); };
  auto isSeparator = [](char16_t c) { return c == 0 || c == u' ' || c == u',' || c == u'.'; };
  size_t start = 0;
  while (start < text.size() && !isNumberChar(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && isNumberChar(text[end])) ++end;
  size_t at = start < text.size() ? end : 0;
  while (at < text.size() && isSeparator(text[at])) ++at;
  std::u16string letters;
  while (at < text.size() && !isSeparator(text[at]) && letters.size() < 5) letters += text[at++];
  int32_t unit = defaultUnit == 255 ? DefaultUnit() : defaultUnit;
  if (letters.size() >= 2) {
    char16_t a = letters[0] | 0x20, b = letters[1] | 0x20;
    if (a == u'c')
      unit = 1;
    else if (a == u'i')
      unit = 3;
    else if (a == u'm')
      unit = b == u'p' ? 35 : 17;
    else if (a == u'p')
      unit = 19;
  }
  Presentation p;
  if (!PresentationOf(unit, p)) {
    if (unit == 255)
      p = {1, u"", 0};
    else
      UnknownUnit(unit);
  }
  // Unsigned arithmetic: an overlong number wraps like the 32-bit original instead of overflowing.
  uint64_t s = static_cast<uint64_t>(p.steps), value = 0, fraction = 0, pow10 = 1;
  bool negative = false, inFraction = false;
  for (size_t i = start; i < end; ++i) {
    char16_t c = text[i];
    if (c == u'-') {
      negative = true;
    } else if (c == u'.') {
      inFraction = true;
      pow10 = 1;
    } else if (!inFraction) {
      value = value * 10 + s * static_cast<uint64_t>(c - u'0');
    } else {
      // The k-th fractional digit adds s * digit / 10^(k-1) to a sum held at ten times the scale.
      if (pow10 <= 1000000000000ULL) fraction += s * static_cast<uint64_t>(c - u'0') / pow10;
      pow10 *= 10;
    }
  }
  value += (fraction + 5) / 10;
  auto v32 = static_cast<uint32_t>(value);
  return {unit, static_cast<int32_t>(negative ? 0u - v32 : v32)};
}

int32_t kroUnitSpan::UnitFromName(std::u16string_view text, int32_t defaultUnit) {
  static constexpr struct {
    int32_t unit;
    std::u16string_view names;
  } kLists[] = {{3, u"in, inches"},
                {1, u"cm, centimeters"},
                {17, u"mm, millimeters"},
                {19, u"pt, points, picas"},
                {35, u"mp, millipoints"}};
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  if (!text.empty()) {
    for (const auto& l : kLists) {
      for (size_t i = 0; i + text.size() <= l.names.size(); ++i) {
        size_t k = 0;
        while (k < text.size() && fold(l.names[i + k]) == fold(text[k])) ++k;
        if (k == text.size()) return l.unit;
      }
    }
  }
  return defaultUnit == 255 ? DefaultUnit() : defaultUnit;
}

void kroAngle::SetDegrees(double degrees) {
  double thousandths = std::trunc(degrees * 1000.0);
  if (!(degrees >= 0) || thousandths > 359999) throw kroExFull(kMsgAngleRange);
  value_ = static_cast<int32_t>(thousandths);
}

void kroAngle::SetMillidegrees(int32_t value) {
  if (value < 0 || value > 359999) throw kroExFull(kMsgAngleRange);
  value_ = value;
}

int32_t kroAngle::WholeDegrees() const { return static_cast<int32_t>((value_ + 500) / 1000); }

kroAngle kroAngle::operator+(const kroAngle& o) const {
  kroAngle r;
  r.value_ = value_ + o.value_;
  if (r.value_ >= 360000) r.value_ -= 360000;
  return r;
}

kroAngle kroAngle::operator-(const kroAngle& o) const {
  kroAngle r;
  r.value_ = value_ - o.value_;
  if (r.value_ < 0) r.value_ += 360000;
  return r;
}

}  // namespace qebo::pvcommon
