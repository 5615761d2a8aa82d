// Checking 20 MB of UTF-8 filing data for unusable characters (CheckCharCodeInData with the
// callers' maximum of 50, no skip list) and converting the same data (ConvCharCodeInData). The
// goal is a rate of at least 200 MB/s: each RATIO line is the measured time over the time that
// rate allows, per run, so the goal is met while the median stays at or below 1.
#include <benchmark/benchmark.h>
#include <benchratio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CLCCharCodeCheck.h"

namespace {

using qebo::qbcharcheck::CLCCharCodeCheck;
constexpr double kGoalBytesPerSecond = 200.0 * 1000 * 1000;

// Filing data as the service receives it: ASCII markup around Japanese values (kana, kanji,
// full-width digits) and half-width numbers, with one unusable character (U+00E9) every 2 MB.
const std::string& Document() {
  static const std::string doc = [] {
    std::string d =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA id=\"DATA\">\n<CONTENTS>\n";
    size_t nextRefused = 2u * 1000 * 1000;
    for (int i = 1; d.size() < 20u * 1000 * 1000; ++i) {
      d += "<ABC010 VR=\"1.0\" id=\"ABC010-" + std::to_string(i) + "\" page=\"" + std::to_string(i) +
           "\"><AAA00010>" + std::to_string(i * 7919) +
           "</AAA00010><AAA00020>\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0"
           "\xE5\x8C\xBA\xEF\xBC\x91\xE3\x83\xBC\xEF\xBC\x92</AAA00020><AAA00030>\xE3\x81\x82\xE3\x81\x84"
           "\xE3\x82\xA2\xE3\x82\xA4\xEF\xBD\xB1</AAA00030></ABC010>\n";
      if (d.size() >= nextRefused) {
        d += "<AAA00040>caf\xC3\xA9</AAA00040>\n";
        nextRefused += 2u * 1000 * 1000;
      }
    }
    d += "</CONTENTS>\n</DATA>\n";
    return d;
  }();
  return doc;
}

CComObject<CLCCharCodeCheck>* MakeChecker() {
  CComObject<CLCCharCodeCheck>* c = nullptr;
  CComObject<CLCCharCodeCheck>::CreateInstance(&c);
  c->AddRef();
  c->SetMaxErrorCount(50);
  return c;
}

double Check(CLCCharCodeCheck* checker) {
  std::string& doc = const_cast<std::string&>(Document());
  VARIANT none;
  VariantInit(&none);
  CComVariant errors;
  const auto start = std::chrono::steady_clock::now();
  const HRESULT hr = checker->CheckCharCodeInData(reinterpret_cast<BYTE*>(doc.data()),
                                                  static_cast<ULONG>(doc.size()), none, &errors);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (FAILED(hr) || errors.vt == VT_EMPTY) std::fprintf(stderr, "unexpected check result %x\n", unsigned(hr));
  return seconds;
}

double Convert(CLCCharCodeCheck* checker) {
  std::string& doc = const_cast<std::string&>(Document());
  VARIANT none;
  VariantInit(&none);
  CComBSTR text;
  const auto start = std::chrono::steady_clock::now();
  const HRESULT hr = checker->ConvCharCodeInData(reinterpret_cast<BYTE*>(doc.data()),
                                                 static_cast<ULONG>(doc.size()), none, &text);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (FAILED(hr) || text.Length() == 0)
    std::fprintf(stderr, "unexpected conversion result %x\n", unsigned(hr));
  return seconds;
}

void CheckCharCodeInData(benchmark::State& state) {
  auto* checker = MakeChecker();
  for (auto _ : state) benchmark::DoNotOptimize(Check(checker));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
  checker->Release();
}
void ConvCharCodeInData(benchmark::State& state) {
  auto* checker = MakeChecker();
  for (auto _ : state) benchmark::DoNotOptimize(Convert(checker));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
  checker->Release();
}
BENCHMARK(CheckCharCodeInData)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ConvCharCodeInData)->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintRatio(const char* goal, double (*run)(CLCCharCodeCheck*)) {
  auto* checker = MakeChecker();
  const double allowed = static_cast<double>(Document().size()) / kGoalBytesPerSecond;
  run(checker);  // warm-up
  std::vector<double> ratios;
  for (int i = 0; i < 9; ++i) ratios.push_back(run(checker) / allowed);
  qebo::bench::printRatio(goal, ratios, 1.0);
  checker->Release();
}

}  // namespace

int main(int argc, char** argv) {
  Document();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio("charcheck_vs_200MBps", Check);
  PrintRatio("charconv_vs_200MBps", Convert);
  benchmark::Shutdown();
  return 0;
}
