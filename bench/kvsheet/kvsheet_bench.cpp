// Goal line:
//   RATIO kvsheet-decimal-sums <median> <min> <max> <limit>
// the time of 2,000 rows of amount x rate, summed and divided, with CMultPrec over the time of
// the same computation on 128-bit integers at a fixed scale.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "CMultPrec.h"
#include "benchratio.h"

using qebo::kvsheet::CMultPrec;

namespace {

constexpr int kRows = 2000;
constexpr int kWarmUp = 2;
constexpr int kRounds = 9;
constexpr double kLimit = 250.0;

struct Row {
  std::u16string amount, rate;  // "12345.67", "0.08"
  __int128 amountCents, ratePermille;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    for (int i = 0; i < kRows; ++i) {
      int cents = 100000 + i * 7919 % 9000000;
      int permille = 10 + i % 90;
      std::string a = std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
      std::string p = "0." + std::to_string(1000 + permille).substr(1);
      r.push_back({std::u16string(a.begin(), a.end()), std::u16string(p.begin(), p.end()), cents, permille});
    }
    return r;
  }();
  return rows;
}

std::u16string Decimal() {
  CMultPrec sum;
  for (const Row& row : Rows()) {
    CMultPrec a, b;
    a.SetString(row.amount);
    b.SetString(row.rate);
    sum.Add(a.Mul(b).Round(0));
  }
  CMultPrec count;
  count.SetLong(kRows);
  return sum.Div(count).GetString();
}

__int128 Plain() {
  __int128 sum = 0;
  for (const Row& row : Rows()) {
    __int128 product = row.amountCents * row.ratePermille;  // scale 5
    sum += (product + 50000) / 100000 * 100000;             // rounded to units (positive values)
  }
  return sum * 1000000000000000LL / 100000 / kRows;  // 15 decimals
}

double Seconds(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PrintRatio() {
  std::vector<double> ratios;
  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    double ours = 0, plain = 0;
    auto runOurs = [&] { ours = Seconds([] { benchmark::DoNotOptimize(Decimal()); }); };
    auto runPlain = [&] { plain = Seconds([] { benchmark::DoNotOptimize(Plain()); }); };
    if (round % 2) {
      runOurs();
      runPlain();
    } else {
      runPlain();
      runOurs();
    }
    if (round >= kWarmUp) ratios.push_back(ours / plain);
  }
  qebo::bench::printRatio("kvsheet-decimal-sums", ratios, kLimit);
}

void BM_DecimalSums(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decimal());
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Int128Sums(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Plain());
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_Int128Sums)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecimalSums)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PrintRatio();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
