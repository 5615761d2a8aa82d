// The entry control's exact signed decimal number: a mantissa of at most 16 limbs in base
// 32768 (two's complement, least significant limb first, the top limb signed) and a count of
// decimal places. Overflow gives the error state (sixteen limbs of 0x7FFF), which propagates,
// compares greater than every number and equals nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

class BigNum;

class CMultPrec {
 public:
  static constexpr int kMaxLimbs = 16;

  CMultPrec();
  CMultPrec(const CMultPrec& other);
  CMultPrec& operator=(const CMultPrec& other);
  virtual ~CMultPrec();

  CMultPrec& Assign(const CMultPrec& other);
  CMultPrec& SetLong(int32_t value);
  CMultPrec& SetString(std::u16string_view text);
  CMultPrec& SetDigits(std::u16string_view text, int length);
  void SetError();

  CMultPrec& Add(const CMultPrec& other);
  CMultPrec& Sub(const CMultPrec& other);
  CMultPrec& Mul(const CMultPrec& other);
  CMultPrec& Div(const CMultPrec& other);
  CMultPrec& Mod(const CMultPrec& other);

  CMultPrec Quotient(const CMultPrec& other) const;
  CMultPrec Remainder(const CMultPrec& other) const;
  CMultPrec Abs() const;
  CMultPrec RoundUp(int32_t places) const;
  CMultPrec RoundDown(int32_t places) const;
  CMultPrec Round(int32_t places) const;

  int IsEqual(const CMultPrec& other) const;
  int IsNotEqual(const CMultPrec& other) const;
  int IsGreater(const CMultPrec& other) const;
  int IsGreaterEqual(const CMultPrec& other) const;
  int IsLess(const CMultPrec& other) const;
  int IsLessEqual(const CMultPrec& other) const;
  int GetSign() const;
  int IsError() const;

  // The formatted text, owned by the number until the next call or its destruction.
  const char16_t* GetString();

  int16_t LimbCount() const { return count_; }
  uint16_t Limb(int i) const { return limbs_[i]; }  // 0 = least significant
  int32_t DecimalCount() const { return decimals_; }

 private:
  friend struct MultPrecAccess;
  BigNum value() const;
  void setValue(const BigNum& v);  // the error state when out of range
  // Compare after alignment: -1, 0, 1; 2 when this is in the error state, -2 when other is.
  int compareAligned(const CMultPrec& other) const;
  CMultPrec rounded(int32_t places, int mode) const;

  int16_t count_ = 0;
  uint16_t limbs_[kMaxLimbs] = {};
  int32_t decimals_ = 0;
  std::unique_ptr<char16_t[]> text_;
};

}  // namespace qebo::kvsheet
