#pragma once
// The numeric and financial built-ins' routines, and the rounding and fixed-point text that the
// string built-ins share.
#include <cstdint>
#include <string>
#include <vector>

#include "kroCalcValue.h"

namespace qebo::pvformulas {

class kroCalcNumeric {
 public:
  // (1 + x) to the power n by successive multiplication (by squaring beyond a million steps).
  static double Compound(double x, uint32_t n);
  // Halves away from zero; a negative d rounds to tens, hundreds ...
  static double RoundValue(double x, int d);
  // Fixed point with exactly max(decimals, 0) digits, '.' as separator, "-" for negatives.
  static std::u16string FixedText(double value, int decimals);

  static void NPV(const std::vector<double>& values, kroCComVariant& result);
  static void LoanAnnualRate(double principal, double payment, double periods, kroCComVariant& result);
  static void CTerm(double rate, double future, double present, kroCComVariant& result);
  static void FV(double payment, double rate, double periods, kroCComVariant& result);
  static void PMT(double principal, double rate, double periods, kroCComVariant& result);
  static void PV(double payment, double rate, double periods, kroCComVariant& result);
  static void Rate(double future, double present, double periods, kroCComVariant& result);
  static void Term(double payment, double rate, double future, kroCComVariant& result);
  // interest true: IPmt, else PPMT.
  static void Installments(bool interest, double principal, double annualRate, double payment, double first,
                           double months, kroCComVariant& result);
  static HRESULT PayoffPeriods(double principal, double monthlyRate, double payment, uint64_t limit,
                               uint64_t& count);
};

}  // namespace qebo::pvformulas
