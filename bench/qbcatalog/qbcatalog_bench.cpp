// The catalogue at realistic size: 12 taxes with 3 versions each, every form set with 10 groups
// of 3 procedures and 8 reports per procedure (1,080 procedures and 8,640 reports in all).
//
// Goals, printed as "RATIO <goal> <median> <min> <max> <limit>" (see bench/run):
//   qbcatalog-load     loading the list and every form set through the tax entries, against a
//                      bare parse of the same files with the same parser settings, each document
//                      released as the catalogue releases it: at most 1.2
//   qbcatalog-lookups  the time of one lookup of a realistic mix against 10 us (100,000 lookups
//                      a second): at most 1.0
// Project and baseline run interleaved, each warmed up first; every repetition gives one ratio.
// The Google Benchmark cases after the ratios show the absolute times.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <time.h>
#include <unistd.h>
#include <windows.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <winapi/qeboroot.h>
#include <xmlkit/parse.h>
#include <xmlkit/platform.h>

#include "CLCStyleManager.h"
#include "qbcatalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTaxes = 12, kVersions = 3, kGroups = 10, kProcs = 3, kReports = 8;

std::string Code(int t) { return std::to_string(100 + t); }  // three digits for t < 900
std::string ProcId(int t, int g, int p) {
  return "P" + Code(t) + "G" + std::to_string(g) + "N" + std::to_string(p);
}

struct Catalogue {
  fs::path dir;
  std::vector<fs::path> files;
  Catalogue() {
    dir = fs::temp_directory_path() / ("qbcatalog_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream list(dir / "CLYOUSHIKISHU.pjs");
    list << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<procs><prockind kind=\"001\">\n";
    for (int t = 0; t < kTaxes; ++t) {
      list << "<tax kind=\"001\" code=\"" << Code(t) << "\" name=\"税目" << t << "\" order=\"" << t
           << "\" visible_Flg=\"1\">\n";
      for (int v = 1; v <= kVersions; ++v) {
        const std::string href = "T" + Code(t) + "_" + std::to_string(v) + ".xml";
        list << "  <taxInfo version=\"" << v << ".0\" href=\"" << href << "\" order=\"" << v << "\" name=\"v"
             << v << "\" term=\"\" termDefault=\"\" businessYear_Kanji=\"令和" << v << "年分\"/>\n";
        std::ofstream set(dir / href);
        set << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tax>\n";
        for (int g = 0; g < kGroups; ++g) {
          set << "<item id=\"GROUP\" name=\"グループ" << g << "\" canRoot=\"true\">\n";
          for (int p = 0; p < kProcs; ++p) {
            set << " <item id=\"PROC\" procId=\"" << ProcId(t, g, p) << "\" name=\"手続き\" version=\"" << v
                << ".0\" href=\"" << ProcId(t, g, p) << ".xml\" procType=\"01\">\n";
            for (int r = 0; r < kReports; ++r)
              set << "  <item id=\"REPORT\" reportId=\"R" << r << "\" name=\"帳票\" version=\"1.0\" "
                  << "reportKind_Node=\"1\" reportKind_View=\"1\" occurs=\"1\" required=\"true\">"
                  << "<nextLeaf leafType=\"0\"/></item>\n";
            set << " </item>\n";
          }
          set << "</item>\n";
        }
        set << "</tax>\n";
        files.push_back(dir / href);
      }
      list << "</tax>\n";
    }
    list << "</prockind></procs>\n";
    files.push_back(dir / "CLYOUSHIKISHU.pjs");
  }
  ~Catalogue() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Catalogue& Files() {
  static Catalogue c;
  return c;
}

CComPtr<CLIStyleManager> NewManager() {
  CComObject<qebo::qbcatalog::CLCStyleManager>* raw = nullptr;
  CComObject<qebo::qbcatalog::CLCStyleManager>::CreateInstance(&raw);
  CComPtr<CLIStyleManager> m(raw);
  m->put_ProcKind(1);
  m->put_StyleType(1);
  const std::u16string list = qebo::utf8ToWide((Files().dir / "CLYOUSHIKISHU.pjs").string());
  m->Load(CComBSTR(list.c_str()));
  return m;
}

// The list and every form set loaded through the tax entries; each form set is released with
// its entry, the list with the manager.
void LoadCatalogue() {
  CComPtr<CLIStyleManager> m = NewManager();
  for (int t = 0; t < kTaxes; ++t) {
    for (int v = 1; v <= kVersions; ++v) {
      CComPtr<CLIStyleTax> tax;
      m->GetTaxByCode(CComBSTR(qebo::utf8ToWide(Code(t)).c_str()),
                      CComBSTR(qebo::utf8ToWide(std::to_string(v) + ".0").c_str()), &tax);
      LONG n = 0;
      tax->get_Count(&n);
      benchmark::DoNotOptimize(n);
    }
  }
}

// The same files parsed by one guarded parser with the catalogue's settings, each document
// released as the catalogue releases it (the list last).
struct BareParser {
  struct FatalOnly : xercesc::HandlerBase {
    void fatalError(const xercesc::SAXParseException& e) override { throw e; }
  } handler;
  qebo::xml::DomParser parser{{.refuseDoctype = true}};
  BareParser() {
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setErrorHandler(&handler);
  }
  xercesc::DOMDocument* Parse(const fs::path& file) {
    const std::u16string name = qebo::utf8ToWide(file.string());
    xercesc::LocalFileInputSource source(name.c_str());
    parser.parse(source);
    xercesc::DOMDocument* doc = parser.adoptDocument();
    parser.reset();
    return doc;
  }
  void ParseAll() {
    const std::vector<fs::path>& files = Files().files;
    xercesc::DOMDocument* list = Parse(files.back());
    for (size_t i = 0; i + 1 < files.size(); ++i) Parse(files[i])->release();
    list->release();
  }
};

void BM_LoadCatalogue(benchmark::State& state) {
  Files();
  for (auto _ : state) LoadCatalogue();
  state.counters["files"] = static_cast<double>(Files().files.size());
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_BareParse(benchmark::State& state) {
  qebo::xml::Platform xml;
  BareParser bare;
  for (auto _ : state) bare.ParseAll();
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// A mix of lookups as the screens make them, on a loaded catalogue: six per round.
struct LookupMix {
  static constexpr int kPerRound = 6;
  CComPtr<CLIStyleManager> m = NewManager();
  std::vector<CComPtr<CLIStyleTax>> taxes;
  int i = 0;
  LookupMix() {
    for (int t = 0; t < kTaxes; ++t) {
      CComPtr<CLIStyleTax> tax;
      m->GetTaxByCode(CComBSTR(qebo::utf8ToWide(Code(t)).c_str()), CComBSTR(u"3.0"), &tax);
      LONG n = 0;
      tax->get_Count(&n);
      taxes.push_back(tax);
    }
  }
  void Round() {
    const int t = i % kTaxes, g = (i / kTaxes) % kGroups, p = i % kProcs;
    CComBSTR code(qebo::utf8ToWide(Code(t)).c_str());
    // The tax, its newest version, a procedure's group, the procedure's reports.
    CComPtr<CLIStyleTax> tax;
    m->GetTaxByCode(code, CComBSTR(u""), &tax);
    CComBSTR current;
    m->GetCurrentVersion(code, &current);
    CComPtr<CLIStyleGroup> proc;
    taxes[t]->FindProcGroup(CComBSTR(qebo::utf8ToWide(ProcId(t, g, p)).c_str()), &proc);
    LONG reports = 0;
    proc->get_Count(&reports);
    CComPtr<CLIStyleGroup> report;
    proc->GetItemByIndex(reports - 1, &report);
    LONG cmp = 0;
    m->CompareVerString(current, CComBSTR(u"2.0"), &cmp);
    benchmark::DoNotOptimize(cmp);
    ++i;
  }
};

void BM_LookupMix(benchmark::State& state) {
  LookupMix mix;
  for (auto _ : state) mix.Round();
  state.SetItemsProcessed(state.iterations() * LookupMix::kPerRound);
}
BENCHMARK(BM_LookupMix);

// ---- the goals' ratios ---------------------------------------------------------------------

// The thread's CPU time of `run`: on a shared machine, time spent waiting for a processor is not
// the code's.
double Seconds(const std::function<void()>& run) {
  auto now = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  };
  const double start = now();
  run();
  return now() - start;
}

void Ratios() {
  constexpr int kRepetitions = 31, kWarmUp = 3;
  qebo::xml::Platform xml;
  BareParser bare;
  std::vector<double> load;
  for (int r = 0; r < kWarmUp + kRepetitions; ++r) {
    // Project, baseline, baseline, project: a drift of the machine's speed within the
    // repetition weighs on both alike, and neither always meets a cache the other left.
    double project = Seconds(LoadCatalogue);
    double baseline = Seconds([&] { bare.ParseAll(); });
    baseline += Seconds([&] { bare.ParseAll(); });
    project += Seconds(LoadCatalogue);
    if (r >= kWarmUp) load.push_back(project / baseline);
  }
  qebo::bench::printRatio("qbcatalog-load", load, 1.2);

  constexpr int kRounds = 2000;
  LookupMix mix;
  std::vector<double> lookups;
  for (int r = 0; r < kWarmUp + kRepetitions; ++r) {
    const double s = Seconds([&] {
      for (int k = 0; k < kRounds; ++k) mix.Round();
    });
    if (r >= kWarmUp) lookups.push_back(s / (kRounds * LookupMix::kPerRound) / 10e-6);
  }
  qebo::bench::printRatio("qbcatalog-lookups", lookups, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  Ratios();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
