// The document object's overhead over bare libxml2 on the same work: loading a 5 MB report
// document, 10,000 selections of the kinds the report documents make, and serialising. Each
// pair runs several times; a line per pair gives
//   RATIO <goal> <median> <min> <max> <limit>
// where the ratio is the object's time over the bare library's (median, min and max over the
// alternating runs) and the limit is 1.2.
#include <benchmark/benchmark.h>
#include <benchratio.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <winapi/winnls.h>

#include "Dom.h"

using namespace qebo::msxml;

namespace {

constexpr int kSelections = 10000;
constexpr int kRepetitions = 7;

// A report document of about 5 MB: returns of pages, each with its taxpayer block.
const std::string& ReportXml() {
  static const std::string xml = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA>\n";
    for (int i = 0; s.size() < 5 * 1024 * 1024; ++i) {
      s += "  <CONTENTS id=\"R" + std::to_string(i % 40) + "-" + std::to_string(i) + "\" status=\"1\">\n";
      s += "    <IT>\n";
      for (int k = 0; k < 12; ++k)
        s += "      <F" + std::to_string(k) + ">\xe5\x80\xa4" + std::to_string(i * k) + "</F" +
             std::to_string(k) + ">\n";
      s += "    </IT>\n    <ATTACH name=\"a" + std::to_string(i) + ".pdf\"/>\n  </CONTENTS>\n";
    }
    return s + "</DATA>\n";
  }();
  return xml;
}

const char* const kQueries[] = {"/DATA/CONTENTS", "/DATA/CONTENTS[@id='R3-3']", "/DATA/CONTENTS/ATTACH",
                                "/DATA/CONTENTS/IT", "//F7"};

// The document object driven through IDispatch by name, as scripts drive it.
CComVariant Invoke(IDispatch* d, const char16_t* name, std::vector<CComVariant> args = {}) {
  DISPID id = 0;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  d->GetIDsOfNames(IID_NULL, &n, 1, 0, &id);
  std::reverse(args.begin(), args.end());
  DISPPARAMS dp{args.empty() ? nullptr : reinterpret_cast<VARIANT*>(args.data()), nullptr,
                static_cast<UINT>(args.size()), 0};
  CComVariant r;
  d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp, &r, nullptr, nullptr);
  return r;
}

// A small document for the selections (the report documents are small; the 5 MB one is for load).
std::string SmallXml() {
  std::string s = "<DATA>";
  for (int i = 0; i < 40; ++i)
    s += "<CONTENTS id=\"R" + std::to_string(i) + "-" + std::to_string(i) +
         "\"><IT><F7>v</F7></IT><ATTACH/></CONTENTS>";
  return s + "</DATA>";
}

void BareLoad(benchmark::State& st) {
  const std::string& xml = ReportXml();
  for (auto _ : st) {
    xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(d);
    xmlFreeDoc(d);
  }
}

void ObjectLoad(benchmark::State& st) {
  const std::string& xml = ReportXml();
  for (auto _ : st) {
    Document* d = Document::create();
    benchmark::DoNotOptimize(d->loadBytes(xml, false, u""));
    d->Release();
  }
}

void BareSelect(benchmark::State& st) {
  std::string xml = SmallXml();
  xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  for (auto _ : st) {
    for (int i = 0; i < kSelections; ++i) {
      xmlXPathContextPtr ctx = xmlXPathNewContext(d);
      xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST kQueries[i % 5], ctx);
      benchmark::DoNotOptimize(r->nodesetval ? r->nodesetval->nodeNr : 0);
      xmlXPathFreeObject(r);
      xmlXPathFreeContext(ctx);
    }
  }
  xmlFreeDoc(d);
}

void ObjectSelect(benchmark::State& st) {
  std::string xml = SmallXml();
  Document* d = Document::create();
  d->loadBytes(xml, true, u"");
  std::vector<CComVariant> queries;
  for (const char* q : kQueries) queries.emplace_back(qebo::utf8ToWide(q));
  for (auto _ : st) {
    for (int i = 0; i < kSelections; ++i) {
      CComVariant list = Invoke(d, u"selectNodes", {queries[i % 5]});
      benchmark::DoNotOptimize(Invoke(list.pdispVal, u"length").lVal);
    }
  }
  d->Release();
}

void BareSerialise(benchmark::State& st) {
  const std::string& xml = ReportXml();
  xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  for (auto _ : st) {
    xmlChar* out = nullptr;
    int len = 0;
    xmlDocDumpMemory(d, &out, &len);
    // Callers of the object get UTF-16 text; the bare caller converts the same way.
    std::u16string text = qebo::utf8ToWide(std::string_view(reinterpret_cast<char*>(out), len));
    benchmark::DoNotOptimize(text.data());
    xmlFree(out);
  }
  xmlFreeDoc(d);
}

void ObjectSerialise(benchmark::State& st) {
  Document* d = Document::create();
  d->loadBytes(ReportXml(), false, u"");
  for (auto _ : st) benchmark::DoNotOptimize(Invoke(d, u"xml").bstrVal);
  d->Release();
}

}  // namespace

int main(int argc, char** argv) {
  struct Pair {
    const char* goal;
    void (*bare)(benchmark::State&);
    void (*object)(benchmark::State&);
  } pairs[] = {{"load-5MB", BareLoad, ObjectLoad},
               {"selectNodes-10000", BareSelect, ObjectSelect},
               {"serialise-5MB", BareSerialise, ObjectSerialise}};
  // One run of each first warms caches and the allocator; it counts in no ratio.
  for (const Pair& p : pairs) {
    benchmark::RegisterBenchmark((std::string("warm-up-bare/") + p.goal).c_str(), p.bare);
    benchmark::RegisterBenchmark((std::string("warm-up-object/") + p.goal).c_str(), p.object);
  }
  // Bare and object runs alternate, so that a change in the machine's load falls on both.
  for (int rep = 0; rep < kRepetitions; ++rep)
    for (const Pair& p : pairs) {
      benchmark::RegisterBenchmark((std::string("bare/") + p.goal).c_str(), p.bare)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((std::string("object/") + p.goal).c_str(), p.object)
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  qebo::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  for (const Pair& p : pairs) {
    auto& bare = collector.times[std::string("bare/") + p.goal];
    auto& obj = collector.times[std::string("object/") + p.goal];
    if (!bare.empty()) qebo::bench::printRatio(p.goal, qebo::bench::pairedRatios(obj, bare), 1.2);
  }
  benchmark::Shutdown();
  return 0;
}
