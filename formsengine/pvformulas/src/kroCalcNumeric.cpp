#include "kroCalcNumeric.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "kroCalcBuiltins.h"
#include "kroCalcEvaluator.h"
#include "kroCalcTexts.h"

namespace qebo::pvformulas {

namespace {

// Loan schedules longer than this many months are not walked: they give "#NUM!".
constexpr uint64_t kMaxMonths = 1000000;

int32_t Periods(double n) {
  if (!(n > -2147483648.0)) return INT32_MIN;
  if (!(n < 2147483648.0)) return INT32_MAX;
  return static_cast<int32_t>(n);
}

}  // namespace

double kroCalcCompound(double x, uint32_t n) {
  double base = 1.0 + x, r = 1.0;
  if (n <= 1000000) {
    for (uint32_t i = 0; i < n; ++i) r *= base;
    return r;
  }
  for (; n; n >>= 1, base *= base)
    if (n & 1) r *= base;
  return r;
}

double kroCalcRoundValue(double x, int d) {
  double a = std::fabs(x), s = 1.0;
  for (int i = 0, n = d < 0 ? -d : d; i < n && std::isfinite(s); ++i) s *= 10.0;
  double magnitude;
  if (!std::isfinite(s)) {
    magnitude = d >= 0 ? a : 0.0;
  } else {
    double t = d >= 0 ? a * s : a / s;
    double f = std::fmod(t, 1.0), w = t - f;
    if (f >= 0.5) w += 1;
    magnitude = d >= 0 ? w / s : w * s;
  }
  return std::signbit(x) ? -magnitude : magnitude;
}

std::u16string kroCalcFixedText(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::u16string(kNumError);
  std::vector<char> buffer(static_cast<size_t>(decimals) + 400);
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::u16string(kNumError);
  std::u16string text;
  bool nonZero = false;
  for (char* c = buffer.data(); c < end; ++c) nonZero = nonZero || (*c >= '1' && *c <= '9');
  if (value < 0 && nonZero) text.push_back(u'-');
  text.append(buffer.data(), end);
  return text;
}

void kroCalcNPV(const std::vector<double>& v, kroCComVariant& result) {
  double r = v[0], factor = 1.0, sum = 0.0;
  for (size_t i = 1; i < v.size(); ++i) {
    factor *= 1.0 + r;
    sum += v[i] / factor;
  }
  result = sum;
}

void kroCalcLoanAnnualRate(double principal, double payment, double periods, kroCComVariant& result) {
  int32_t n = Periods(periods);
  result = 0.0;
  if (principal <= 0 || payment <= 0 || n <= 0) return;
  double m = principal / n;
  if (payment == m) return;
  double r = 0.05;
  double f = principal / ((1 - 1 / kroCalcCompound(0.05, static_cast<uint32_t>(n))) * 20.0);
  for (int step = 0; f != m && step < 500; ++step) {
    r = ((payment - m) / (f - m)) * r;
    f = principal / ((1 - 1 / kroCalcCompound(r, static_cast<uint32_t>(n))) / r);
    if (std::fabs(payment - f) < 0.0005) break;
  }
  result = f == m ? 0.0 : r * 12.0;
}

void kroCalcCTerm(double rate, double future, double present, kroCComVariant& result) {
  result = (rate <= 0 || future <= 0 || present < 0) ? 0.0 : std::log(future / present) / std::log(rate + 1);
}

void kroCalcFV(double payment, double rate, double periods, kroCComVariant& result) {
  int32_t n = Periods(periods);
  if (n <= 0 || payment <= 0 || rate < 0)
    result = 0.0;
  else if (rate == 0)
    result = n * payment;
  else
    result =
        (kroCalcCompound(rate, static_cast<uint32_t>(n - 1)) - 1) * (rate + 1) * payment / rate + payment;
}

void kroCalcPMT(double principal, double rate, double periods, kroCComVariant& result) {
  int32_t n = Periods(periods);
  if (principal <= 0 || rate <= 0 || n <= 0)
    result = 0.0;
  else
    result = principal / ((1 - 1 / kroCalcCompound(rate, static_cast<uint32_t>(n))) / rate);
}

void kroCalcPV(double payment, double rate, double periods, kroCComVariant& result) {
  int32_t n = Periods(periods);
  if (n <= 0 || payment <= 0)
    result = 0.0;
  else if (rate == 0)
    result = n * payment;
  else
    result = (1 - 1 / kroCalcCompound(rate, static_cast<uint32_t>(n))) * payment / rate;
}

void kroCalcRate(double future, double present, double periods, kroCComVariant& result) {
  if (periods <= 0 || future <= 0 || present < 0)
    result = 0.0;
  else
    result = std::exp(std::log(future / present) / periods) - 1;
}

void kroCalcTerm(double payment, double rate, double future, kroCComVariant& result) {
  if (payment <= 0 || rate <= 0 || future <= 0 || future < payment)
    result = 0.0;
  else
    result = std::log((future - payment) / payment * rate + (rate + 1)) / std::log(rate + 1);
}

HRESULT kroCalcPayoffPeriods(double principal, double i, double payment, uint64_t limit, uint64_t& count) {
  count = 0;
  if (principal * i >= payment) return E_FAIL;
  for (double b = principal; b > 0;) {
    if (++count >= limit) return E_FAIL;
    b = b * i + (b - payment);
  }
  return S_OK;
}

void kroCalcInstallments(bool interest, double principal, double annualRate, double payment, double first,
                         double months, kroCComVariant& result) {
  double i = annualRate * 0.08333333333333333;
  if (i <= 0 || principal <= 0) {
    result = 0.0;
    return;
  }
  constexpr double kMax = 4294967295.0;
  if (!(first <= kMax) || !(months <= kMax) || !(first + months <= kMax) || first < 1 || months < 1 ||
      principal * i >= payment) {
    kroCalcValue::SetText(result, kNumError);
    return;
  }
  uint64_t f = static_cast<uint32_t>(first), c = static_cast<uint32_t>(months), total = 0;
  if (f + c - 1 > kMaxMonths || FAILED(kroCalcPayoffPeriods(principal, i, payment, kMaxMonths + 1, total)) ||
      f + c - 1 > total) {
    kroCalcValue::SetText(result, kNumError);
    return;
  }
  double b = principal;
  for (uint64_t m = 1; m < f && b > 0; ++m) b = b - (payment - b * i);
  double sum = 0;
  for (uint64_t m = f; m < f + c; ++m) {
    double part = b * i, repaid = payment - part;
    b -= repaid;
    sum += interest ? part : repaid;
    if (b <= 0) break;
  }
  result = sum;
}

HRESULT kroCalcNumericFunction(const kroCalcCall& call, kroCComVariant& result) {
  const kroCalcBuiltin& builtin = call.builtin;
  std::u16string_view name = kroCalcText(builtin.id);
  std::vector<double> v;
  for (const kroCComVariant& a : call.args) {
    if (a.vt == VT_BSTR && kroCalcValue::View(a).empty()) {
      v.push_back(0.0);
      continue;
    }
    if (kroCalcValue::IsErrorValue(a)) {
      result = a;
      return S_OK;
    }
    double d = 0;
    if (!kroCalcValue::ToDouble(a, d))
      return call.engine.ReportBuiltin(name, call.callText, a.vt == VT_BSTR ? kroCalcValue::View(a) : u"",
                                       kroCalcText(kMsgTypeMismatch), DISP_E_TYPEMISMATCH);
    v.push_back(d);
  }
  switch (builtin.id) {
    case 292:
      result = std::fabs(v[0]);
      break;
    case 302:
      kroCalcLoanAnnualRate(v[0], v[1], v[2], result);
      break;
    case 307:
      kroCalcCTerm(v[0], v[1], v[2], result);
      break;
    case 314:
      result = std::ceil(v[0]);
      break;
    case 319:
      result = std::floor(v[0]);
      break;
    case 321:
      kroCalcFV(v[0], v[1], v[2], result);
      break;
    case 325:
    case 336:
      kroCalcInstallments(builtin.id == 325, v[0], v[1], v[2], v[3], v[4], result);
      break;
    case 333:
      if (v[0] < 0)
        kroCalcValue::SetText(result, kNumError);
      else
        result = std::sqrt(v[0]);
      break;
    case 334:
      kroCalcNPV(v, result);
      break;
    case 335:
      kroCalcPMT(v[0], v[1], v[2], result);
      break;
    case 337:
      kroCalcPV(v[0], v[1], v[2], result);
      break;
    case 338:
      kroCalcRate(v[0], v[1], v[2], result);
      break;
    case 346:
      if (v[1] == 0)
        kroCalcValue::SetText(result, kDivZero);
      else
        result = std::fmod(v[0], v[1]);
      break;
    case 347:
      result = 3.141592653589793;
      break;
    case 348: {
      double intPart = 0;
      if (v[1] == 0)
        result = static_cast<int32_t>(1);
      else if (v[0] == 0 && v[1] < 0)
        kroCalcValue::SetText(result, kDivZero);
      else if (v[0] < 0 && std::modf(v[1], &intPart) != 0)
        kroCalcValue::SetText(result, kNumError);
      else
        result = std::pow(v[0], v[1]);
      break;
    }
    case 349: {
      int d = 0;
      if (v.size() == 2 && std::isfinite(v[1])) {
        double t = std::fmod(std::trunc(v[1]), 65536.0);
        d = static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(t)));
      }
      kroCalcValue::SetText(result, kroCalcFixedText(kroCalcRoundValue(v[0], d), d));
      break;
    }
    case 408:
      kroCalcTerm(v[0], v[1], v[2], result);
      break;
    case 414:
      result = 2.71828182845904;
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace qebo::pvformulas
