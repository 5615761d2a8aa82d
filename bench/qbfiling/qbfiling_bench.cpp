// Load a generated filing of a few MB, write 1,000 fields by XPath (creating half of them), and
// save it; the yardstick is a bare parse and serialise of the same bytes with the XML library.
// Before the library's own timings, the two are run in turns (warmed up first, the order
// alternating), and the line
//   RATIO filing-load-edit-save <median> <min> <max> <limit>
// gives the median, least and greatest of the per-round ratios project / yardstick.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <xmlkit/platform.h>
#include <xmlkit/text.h>

#include "CLCXTXDOM.h"

namespace {

constexpr int kForms = 400;
constexpr int kFields = 250;
constexpr double kLimit = 1.3;

// The saved form of a filing with kForms forms of kFields fields each.
const std::string& Filing() {
  static const std::string text = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" "
        "id=\"DATA\">\n<P1 VR=\"1.0\" id=\"P1\"><CATALOG id=\"CATALOG\"/><CONTENTS id=\"CONTENTS\">\n";
    for (int f = 1; f <= kForms; ++f) {
      std::string id = "F" + std::to_string(f);
      s += "<" + id + " id=\"" + id + "-1\" page=\"1\"><" + id + "-1>\n";
      for (int k = 1; k <= kFields; ++k) {
        s += "  <V" + std::to_string(k) + ">値" + std::to_string(k * 1000 + f) + "</V" + std::to_string(k) +
             ">\n";
      }
      s += "</" + id + "-1></" + id + ">\n";
    }
    s += "</CONTENTS></P1></DATA>\n";
    return s;
  }();
  return text;
}

// The project: load, 1,000 edits by XPath, save. False when a step fails.
bool LoadEditSave(std::string& out) {
  qebo::qbfiling::CLCXTXDOM dom;
  if (!dom.InitDOM() || !dom.LoadXml2(Filing().c_str())) return false;
  for (int i = 0; i < 1000; ++i) {
    int f = 1 + (i * 7) % kForms;
    // Even: an existing field; odd: a new one.
    std::u16string field = i % 2 ? u"N" + std::u16string(1, u'A' + i % 26)
                                 : u"V" + qebo::xml::fromUtf8(std::to_string(1 + i % kFields));
    std::u16string id = qebo::xml::fromUtf8("F" + std::to_string(f));
    std::u16string path = u"/abc:DATA/P1/CONTENTS/" + id + u"/" + id + u"-1/" + field;
    if (!dom.SelectNode(path, true) || !dom.SetText(u"123", false)) return false;
  }
  return dom.SaveToBytes(out);
}

// The yardstick: parse with namespaces, serialise pretty-printed to UTF-8.
size_t BareParseSerialise() {
  using namespace xercesc;
  const std::string& bytes = Filing();
  XercesDOMParser parser;
  parser.setDoNamespaces(true);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"bench", false);
  parser.parse(src);
  DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
  DOMLSSerializer* writer = impl->createLSSerializer();
  writer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
  DOMLSOutput* output = impl->createLSOutput();
  MemBufFormatTarget target(1023);
  output->setEncoding(u"UTF-8");
  output->setByteStream(&target);
  writer->write(parser.getDocument(), output);
  size_t n = target.getLen();
  output->release();
  writer->release();
  return n;
}

template <class F>
double Seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rounds of project and yardstick in turns; prints the ratio line.
void PrintRatio() {
  constexpr int kWarmUp = 3, kRounds = 15;
  std::vector<double> ratios;
  std::string out;
  bool ok = true;
  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    double project = 0, bare = 0;
    auto runProject = [&] { project = Seconds([&] { ok = LoadEditSave(out) && ok; }); };
    auto runBare = [&] { bare = Seconds([&] { benchmark::DoNotOptimize(BareParseSerialise()); }); };
    if (round % 2) {
      runProject();
      runBare();
    } else {
      runBare();
      runProject();
    }
    if (round >= kWarmUp) ratios.push_back(project / bare);
  }
  if (!ok) ratios.clear();
  qebo::bench::printRatio("filing-load-edit-save", ratios, kLimit);
}

void BM_LoadEditSave(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    if (!LoadEditSave(out)) state.SkipWithError("load, edit or save failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Filing().size()));
}

void BM_BareParseSerialise(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareParseSerialise());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Filing().size()));
}

}  // namespace

BENCHMARK(BM_BareParseSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEditSave)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qebo::xml::Platform xml;  // the library up for the whole run, as in the client
  if (!xml.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  PrintRatio();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
