// A signed integer of up to 544 bits for the decimal numbers' intermediate results: wide
// enough for the exact product of two 240-bit mantissas.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qebo::kvsheet {

class BigNum {
 public:
  static constexpr int kWords = 17;

  BigNum() = default;
  static BigNum fromInt(int64_t v);

  bool isZero() const;
  bool negative() const { return neg_ && !isZero(); }
  void setNegative(bool n) { neg_ = n; }
  BigNum abs() const;
  BigNum operator-() const;

  // Magnitude comparison and signed comparison.
  static int compareMag(const BigNum& a, const BigNum& b);
  static int compare(const BigNum& a, const BigNum& b);

  BigNum operator+(const BigNum& o) const;
  BigNum operator-(const BigNum& o) const;
  BigNum operator*(const BigNum& o) const;
  // Truncating division: quotient toward zero, remainder with the dividend's sign. A zero
  // divisor gives 0 and 0.
  static void divMod(const BigNum& a, const BigNum& b, BigNum* q, BigNum* r);
  // Multiply or divide (truncating) by 10^n; false when the product does not fit.
  bool mulPow10(int n);
  uint32_t divSmall(uint32_t d);  // magnitude divided in place, returns the remainder

  // The value times m plus a (a may be negative); false when the magnitude overflows.
  bool mulAdd(uint32_t m, int64_t a);
  // Two's complement limbs of 15 bits (the top one a signed 16-bit digit) to a value and back.
  static BigNum fromLimbs(const uint16_t* limbs, int count);
  // The fewest limbs holding the value; false when more than maxLimbs are needed.
  bool toLimbs(uint16_t* limbs, int16_t& count, int maxLimbs) const;

  // Bit length of the magnitude.
  int bits() const;
  uint32_t word(int i) const { return w_[i]; }
  std::string decimal() const;  // magnitude in decimal digits

 private:
  static BigNum addMag(const BigNum& a, const BigNum& b);
  static BigNum subMag(const BigNum& a, const BigNum& b);  // |a| >= |b|
  bool mulSmall(uint32_t m);

  std::array<uint32_t, kWords> w_{};
  bool neg_ = false;
};

}  // namespace qebo::kvsheet
