// 100,000 evaluations of typical form arithmetic through the test form's callbacks: a sum over
// the occurrences of a field, a condition, rounding, and the result assigned to a field. The
// yardstick is the same arithmetic written in C++, reading and writing the same fields through
// the same callbacks, so the ratio is what scanning and evaluating the text costs.
// Before the library's own timings the two are run in turns (warmed up first, the order
// alternating), and the line
//   RATIO formula-evaluation <median> <min> <max> <limit>
// gives the median, least and greatest of the per-round ratios engine / C++.
#include <benchmark/benchmark.h>

#include <atlbase.h>
#include <objbase.h>

#include <cmath>
#include <vector>

#include "benchratio.h"
#include "calc_double.h"
#include "kroCopvformulas.h"

using namespace qebo::pvformulas;
using qebo::pvformulas::testing::FakeForm;

namespace {

constexpr int kEvaluations = 100000;
constexpr int kWarmUp = 1;
constexpr int kRounds = 5;
// No speed goal is set for formulas; measured near 16, this bound catches a gross slowdown.
constexpr double kLimit = 40.0;

const char16_t* const kFormulas[] = {
    u"Tax = If(Sum(Amount) > 1000, Round(Sum(Amount) * 0.1, 0), 0)",
    u"Net = (Price[1] * Quantity[1]) + (Price[2] * Quantity[2]) - Discount",
    u"If (Kind = 2) THEN Total = Net + Tax ELSE Total = Net ENDIF",
};

void Fill(FakeForm& form) {
  form.logging = false;
  std::vector<CComVariant> amounts;
  for (int i = 1; i <= 12; ++i) amounts.emplace_back(static_cast<double>(i * 97));
  form.Set(u"Amount", amounts);
  form.Set(u"Price", {CComVariant(120.5), CComVariant(99.0)});
  form.Set(u"Quantity", {CComVariant(3L), CComVariant(u"4")});
  form.Set(u"Discount", {CComVariant(10L)});
  form.Set(u"Kind", {CComVariant(2L)});
  form.Set(u"Tax", {CComVariant()});
  form.Set(u"Net", {CComVariant()});
  form.Set(u"Total", {CComVariant()});
}

struct Engine {
  FakeForm form;
  CComPtr<ICalculationEngine> engine;
  std::vector<CComBSTR> texts;
  Engine() {
    Fill(form);
    CComObject<kroCopvformulas>* object = nullptr;
    CComObject<kroCopvformulas>::CreateInstance(&object);
    object->QueryInterface(__uuidof(ICalculationEngine), reinterpret_cast<void**>(&engine.p));
    for (const char16_t* f : kFormulas) texts.emplace_back(f);
  }
  bool Run(int count) {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
      CComVariant result;
      ok = SUCCEEDED(
               engine->Calculate(nullptr, nullptr, &result, texts[static_cast<size_t>(i % 3)], &form, 1)) &&
           ok;
    }
    return ok;
  }
};

// The same three calculations by hand, through the same callbacks.
struct ByHand {
  FakeForm form;
  ByHand() { Fill(form); }
  double Get(const char16_t* name, long occurrence, bool relative) {
    CComVariant object(name), value;
    form.GetValueCB(object, occurrence, relative ? VARIANT_TRUE : VARIANT_FALSE, &value, 1);
    value.ChangeType(VT_R8);
    return value.vt == VT_R8 ? value.dblVal : 0.0;
  }
  void Set(const char16_t* name, double v) {
    form.SetValueCB(CComVariant(name), 0, VARIANT_TRUE, CComVariant(v), 1);
  }
  double Sum(const char16_t* name) {
    long count = 0;
    form.CountCB(CComBSTR(name), &count, 1);
    double sum = 0;
    for (long k = 1; k <= count; ++k) sum += Get(name, k, false);
    return sum;
  }
  bool Run(int count) {
    for (int i = 0; i < count; ++i) {
      switch (i % 3) {
        case 0: {
          double s = Sum(u"Amount");
          Set(u"Tax", s > 1000 ? std::round(Sum(u"Amount") * 0.1) : 0);
          break;
        }
        case 1:
          Set(u"Net", Get(u"Price", 1, false) * Get(u"Quantity", 1, false) +
                          Get(u"Price", 2, false) * Get(u"Quantity", 2, false) - Get(u"Discount", 0, true));
          break;
        default:
          if (Get(u"Kind", 0, true) == 2)
            Set(u"Total", Get(u"Net", 0, true) + Get(u"Tax", 0, true));
          else
            Set(u"Total", Get(u"Net", 0, true));
          break;
      }
    }
    return true;
  }
};

void PrintRatio() {
  Engine engine;
  ByHand hand;
  bool ok = true;
  std::vector<double> ratios = qebo::bench::interleavedRatios(
      kWarmUp, kRounds, [&] { ok = engine.Run(kEvaluations) && ok; }, [&] { hand.Run(kEvaluations); });
  // Both ways must agree on what they computed.
  ok = ok && engine.form.Field(u"Total").vt != VT_EMPTY;
  CComVariant a = engine.form.Field(u"Total"), b = hand.form.Field(u"Total");
  a.ChangeType(VT_R8);
  b.ChangeType(VT_R8);
  if (!ok || a.dblVal != b.dblVal) ratios.clear();
  qebo::bench::printRatio("formula-evaluation", ratios, kLimit);
}

void BM_Formulas(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.Run(3));
  state.SetItemsProcessed(state.iterations() * 3);
}

void BM_ByHand(benchmark::State& state) {
  ByHand hand;
  for (auto _ : state) benchmark::DoNotOptimize(hand.Run(3));
  state.SetItemsProcessed(state.iterations() * 3);
}

}  // namespace

BENCHMARK(BM_ByHand);
BENCHMARK(BM_Formulas);

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  benchmark::Initialize(&argc, argv);
  PrintRatio();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
