// Checking a 6,900-record statutory-records file against a property folder and converting it into
// a filing document with its schema check (the steps of HSCsvCheck2 and HSCsvConvXtx2), beside a
// bare split of the same CSV bytes into fields plus a bare SAX2 validation of the produced
// document with the same cached schemas. The last line is
//   RATIO <goal> <median> <min> <max> <limit>
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <unistd.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>
#include "CLCConvertInfo.h"
#include "CLCHSCsvXTXManager.h"
#include "CLCSAX2Parser.h"
#include "CLCValidResult.h"

namespace {

using namespace qebo::qbrecordconv;
constexpr char kFixtures[] = QEBO_FIXTURES;

const std::string& CsvPath() {
  static const std::string path = [] {
    const auto p =
        std::filesystem::temp_directory_path() / ("qbrc-bench-" + std::to_string(::getpid()) + ".csv");
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < 6900; ++i) out << "374,0,05,04,01,06,03,31,Line " << i << "\r\n";
    return p.string();
  }();
  return path;
}

std::u16string Folder() { return qebo::utf8ToWide(std::string(kFixtures) + "/prop"); }

std::u16string produced;

double Ours() {
  const auto start = std::chrono::steady_clock::now();
  CLCConvertInfo::Release();
  CLCValidResult::Release();
  {
    CLCHSCsvXTXManager check;
    if (check.InitForCheck2(qebo::utf8ToWide(CsvPath()), Folder(), u"0", u"", u"", u"050401", u"060331", 0,
                            u"374", u"", u"1") != 0 ||
        check.LoadCsvWithDefinitionEx(Folder(), 1) != 0 || CLCHSCsvXTXManager::ValidateCsv(1) != 0)
      std::fprintf(stderr, "check failed: %s\n", CLCValidResult::GetInstance().GetErrorList().c_str());
  }
  CLCHSCsvXTXManager convert;
  convert.InitForXtx2(u"", false, 1);
  CLCHSCsvXTXManager::SetITData(4, u"Name");
  CLCHSCsvXTXManager::SetITData(12, u"<IT VR=\"1.0\" id=\"IT\"/>");
  CLCHSCsvXTXManager::SetITData(13, u"<T>1</T>");
  CLCHSCsvXTXManager::SetITData(15, u"Soft");
  CLCHSCsvXTXManager::SetITData(11, u"PHS0401");
  std::u16string out;
  convert.MakeXtx2(Folder(), u"1");
  convert.GetXtx(out);
  CLCSAX2Parser parser;
  if (!parser.SetValidateSetting("PHS0401") || !parser.parse(out))
    std::fprintf(stderr, "schema check failed\n");
  produced = std::move(out);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Bare() {
  const auto start = std::chrono::steady_clock::now();
  std::ifstream in(CsvPath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  for (char c : bytes) {
    if (c == ',') {
      records.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      records.back().push_back(std::move(field));
      field.clear();
      records.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  benchmark::DoNotOptimize(records);
  CLCSAX2Parser parser;
  if (!parser.SetValidateSetting("PHS0401") || !parser.parse(produced))
    std::fprintf(stderr, "bare check failed\n");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CheckAndConvert(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Ours());
}
void BareSplitAndValidate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Bare());
}
BENCHMARK(CheckAndConvert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSplitAndValidate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  xercesc::XMLPlatformUtils::Initialize();
  Ours();  // the document the bare validation reads
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::vector<double> ratios;
  for (int i = 0; i < 7; ++i) {
    const double bare = Bare();
    ratios.push_back(Ours() / bare);
  }
  qebo::bench::printRatio("recordconv_vs_bare_csv_and_validation", ratios, 2.0);
  benchmark::Shutdown();
  std::filesystem::remove(CsvPath());
  xercesc::XMLPlatformUtils::Terminate();
  return 0;
}
