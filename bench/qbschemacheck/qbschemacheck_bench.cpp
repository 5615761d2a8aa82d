// Validating a 20 MB filing document (validate2 with the location handler, the limit and the
// message table, as the resource manager calls it) beside a bare Xerces SAX2 validation of the
// same bytes with the same schemas. Both run in turn in one process; the last line is
//   RATIO <goal> <median> <min> <max> <limit>
// the validator's time over the bare time per pair of runs, with the limit it must stay within.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>
#include "CLCXSValidator.h"

namespace {

using qebo::qbschemacheck::CLCXSValidator;
constexpr char kFixtures[] = QEBO_FIXTURES;

const std::string& Document() {
  static const std::string doc = [] {
    std::string d =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATA xmlns=\"urn:qebo:test:proc\" id=\"DATA\">\r\n"
        "<PROC001 id=\"PROC001\" VR=\"1.0\">\r\n<CONTENTS>\r\n<IT VR=\"1.0\" id=\"IT\"><ZEIMUSHO>"
        "\xe9\xba\xb9\xe7\x94\xba</ZEIMUSHO></IT>\r\n";
    for (int i = 1; d.size() < 20u * 1024 * 1024; ++i)
      d += "<ABC010 VR=\"1.0\" id=\"ABC010-" + std::to_string(i) + "\" page=\"" + std::to_string(i) +
           "\"><AAA00010>" + std::to_string(i * 7) +
           "</AAA00010><AAA00020>\xe3\x81\x82\xe3\x81\x84</AAA00020>"
           "</ABC010>\r\n";
    d += "</CONTENTS>\r\n</PROC001>\r\n</DATA>\r\n";
    return d;
  }();
  return doc;
}

std::string Path(const char* name) { return std::string(kFixtures) + "/" + name; }

double Ours() {
  CComObject<CLCXSValidator>* v = nullptr;
  CComObject<CLCXSValidator>::CreateInstance(&v);
  v->AddRef();
  const auto start = std::chrono::steady_clock::now();
  v->setDispMode(1);
  v->setDictionary(CComBSTR(qebo::utf8ToWide(Path("changeJapaneseTab.txt")).c_str()));
  v->setExternalSchemaLocationFilename(CComBSTR(qebo::utf8ToWide(Path("schema/PROC001.xsd")).c_str()));
  v->setExternalSchemaLocationNS(CComBSTR(u"urn:qebo:test:proc"));
  v->setMaxErrorCount(50);
  LONG status = -1;
  std::string& doc = const_cast<std::string&>(Document());
  v->validate2(doc.data(), static_cast<LONG>(doc.size()), &status);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "unexpected status %ld\n", static_cast<long>(status));
  v->Release();
  return seconds;
}

double Bare() {
  using namespace xercesc;
  const auto start = std::chrono::steady_clock::now();
  SAX2XMLReader* reader = XMLReaderFactory::createXMLReader();
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  reader->setFeature(XMLUni::fgXercesSchema, true);
  reader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
  reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
  reader->setFeature(XMLUni::fgXercesDynamic, true);
  const std::u16string location = u"urn:qebo:test:proc " + qebo::utf8ToWide(Path("schema/PROC001.xsd"));
  reader->setProperty(XMLUni::fgXercesSchemaExternalSchemaLocation, const_cast<char16_t*>(location.c_str()));
  DefaultHandler handler;
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  const std::string& doc = Document();
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(doc.data()), doc.size(), u"bare", false);
  reader->parse(source);
  delete reader;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Validate2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Ours());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}
void BareSax2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Bare());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BareSax2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Validate2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  xercesc::XMLPlatformUtils::Initialize();
  Document();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::vector<double> ratios;
  for (int i = 0; i < 7; ++i) {
    const double bare = Bare();
    ratios.push_back(Ours() / bare);
  }
  qebo::bench::printRatio("validate2_vs_bare_sax2", ratios, 1.2);
  benchmark::Shutdown();
  xercesc::XMLPlatformUtils::Terminate();
  return 0;
}
