#pragma once
// Goal lines for bench/run: "RATIO <goal> <median> <min> <max> <limit>", the ratios being our time
// over the reference's time, one per repetition. The goal is met when the median is at most the
// limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qebo::bench {

inline void printRatio(const std::string& goal, std::vector<double> ratios, double limit) {
  if (ratios.empty()) {
    std::printf("RATIO %s failed\n", goal.c_str());
    std::fflush(stdout);
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("RATIO %s %.3f %.3f %.3f %.2f\n", goal.c_str(), median, ratios.front(), ratios.back(), limit);
  std::fflush(stdout);
}

// ours[i] / theirs[i] for the repetitions both have.
inline std::vector<double> pairedRatios(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) ratios.push_back(ours[i] / theirs[i]);
  return ratios;
}

// Times ours and theirs in turns, warmUp rounds first and the order alternating, and gives the
// per-round ratios ours / theirs of the rounds after the warm-up.
template <class Ours, class Theirs>
std::vector<double> interleavedRatios(int warmUp, int rounds, Ours&& ours, Theirs&& theirs) {
  auto seconds = [](auto& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (int round = 0; round < warmUp + rounds; ++round) {
    double a = 0, b = 0;
    if (round % 2) {
      a = seconds(ours);
      b = seconds(theirs);
    } else {
      b = seconds(theirs);
      a = seconds(ours);
    }
    if (round >= warmUp) ratios.push_back(a / b);
  }
  return ratios;
}

// Keeps each run's real time by benchmark name (without its arguments), reporting as usual.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> times;
};

}  // namespace qebo::bench
