// The catalogue at realistic size: 12 taxes with 3 versions each, every form set with 10 groups
// of 3 procedures and 8 reports per procedure (1,080 procedures and 8,640 reports in all).
// Measures loading every form set through the server, a mix of lookups, and a bare Xerces
// parse of the same files for comparison.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <windows.h>

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <winapi/qeboroot.h>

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
  static void* module = dlopen(QBCATALOG_MODULE, RTLD_NOW);
  static auto getClass =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(module, "DllGetClassObject"));
  CComPtr<IClassFactory> cf;
  getClass(CLSID_CLCStyleManager, IID_IClassFactory, reinterpret_cast<void**>(&cf));
  CComPtr<CLIStyleManager> m;
  cf->CreateInstance(nullptr, IID_CLIStyleManager, reinterpret_cast<void**>(&m));
  m->put_ProcKind(1);
  m->put_StyleType(1);
  const std::u16string list = qebo::utf8ToWide((Files().dir / "CLYOUSHIKISHU.pjs").string());
  m->Load(CComBSTR(list.c_str()));
  return m;
}

// Every form set loaded through the server's tax entries.
void BM_LoadCatalogue(benchmark::State& state) {
  Files();
  for (auto _ : state) {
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
  state.counters["files"] = static_cast<double>(Files().files.size());
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

// The same files parsed by a bare Xerces DOM parser.
void BM_BareXercesParse(benchmark::State& state) {
  xercesc::XMLPlatformUtils::Initialize();
  {
    xercesc::XercesDOMParser parser;
    for (auto _ : state) {
      for (const fs::path& f : Files().files) {
        parser.parse(f.string().c_str());
        benchmark::DoNotOptimize(parser.getDocument());
      }
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
}
BENCHMARK(BM_BareXercesParse)->Unit(benchmark::kMillisecond);

// A mix of lookups as the screens make them, on a loaded catalogue.
void BM_LookupMix(benchmark::State& state) {
  CComPtr<CLIStyleManager> m = NewManager();
  std::vector<CComPtr<CLIStyleTax>> taxes;
  for (int t = 0; t < kTaxes; ++t) {
    CComPtr<CLIStyleTax> tax;
    m->GetTaxByCode(CComBSTR(qebo::utf8ToWide(Code(t)).c_str()), CComBSTR(u"3.0"), &tax);
    LONG n = 0;
    tax->get_Count(&n);
    taxes.push_back(tax);
  }
  int i = 0;
  for (auto _ : state) {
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
  state.SetItemsProcessed(state.iterations() * 6);  // six lookups per round
}
BENCHMARK(BM_LookupMix);

}  // namespace

BENCHMARK_MAIN();
