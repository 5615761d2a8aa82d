#pragma once
// The numeric and financial built-ins' routines, and the rounding and fixed-point text that the
// string built-ins share.
#include <cstdint>
#include <string>
#include <vector>

#include "kroCalcValue.h"

namespace qebo::pvformulas {

// (1 + x) to the power n by successive multiplication (by squaring beyond a million steps).
double kroCalcCompound(double x, uint32_t n);
// Halves away from zero; a negative d rounds to tens, hundreds ...
double kroCalcRoundValue(double x, int d);
// Fixed point with exactly max(decimals, 0) digits, '.' as separator, "-" for negatives.
std::u16string kroCalcFixedText(double value, int decimals);

void kroCalcNPV(const std::vector<double>& values, kroCComVariant& result);
void kroCalcLoanAnnualRate(double principal, double payment, double periods, kroCComVariant& result);
void kroCalcCTerm(double rate, double future, double present, kroCComVariant& result);
void kroCalcFV(double payment, double rate, double periods, kroCComVariant& result);
void kroCalcPMT(double principal, double rate, double periods, kroCComVariant& result);
void kroCalcPV(double payment, double rate, double periods, kroCComVariant& result);
void kroCalcRate(double future, double present, double periods, kroCComVariant& result);
void kroCalcTerm(double payment, double rate, double future, kroCComVariant& result);
// interest true: IPmt, else PPMT.
void kroCalcInstallments(bool interest, double principal, double annualRate, double payment, double first,
                         double months, kroCComVariant& result);
HRESULT kroCalcPayoffPeriods(double principal, double monthlyRate, double payment, uint64_t limit,
                             uint64_t& count);

}  // namespace qebo::pvformulas
