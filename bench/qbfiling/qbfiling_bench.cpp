// Load a generated filing of a few MB, write 1,000 fields by XPath (creating half of them), and
// save it; the yardstick is a bare parse and serialise of the same bytes with the XML library.
#include <benchmark/benchmark.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <string>

#include "CLCXTXDOM.h"
#include <xmlkit/text.h>

namespace {

constexpr int kForms = 400;
constexpr int kFields = 250;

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

void LoadEditSave(benchmark::State& state) {
  const std::string& bytes = Filing();
  for (auto _ : state) {
    qebo::qbfiling::CLCXTXDOM dom;
    dom.InitDOM();
    if (!dom.LoadXml2(bytes.c_str())) state.SkipWithError("load failed");
    for (int i = 0; i < 1000; ++i) {
      int f = 1 + (i * 7) % kForms;
      // Even: an existing field; odd: a new one.
      std::u16string field = i % 2 ? u"N" + std::u16string(1, u'A' + i % 26)
                                   : u"V" + qebo::xml::fromUtf8(std::to_string(1 + i % kFields));
      std::u16string id = qebo::xml::fromUtf8("F" + std::to_string(f));
      std::u16string path = u"/abc:DATA/P1/CONTENTS/" + id + u"/" + id + u"-1/" + field;
      if (!dom.SelectNode(path, true) || !dom.SetText(u"123", false)) state.SkipWithError("edit failed");
    }
    std::string out;
    if (!dom.SaveToBytes(out)) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BareParseSerialise(benchmark::State& state) {
  using namespace xercesc;
  const std::string& bytes = Filing();
  XMLPlatformUtils::Initialize();
  for (auto _ : state) {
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
    benchmark::DoNotOptimize(target.getLen());
    output->release();
    writer->release();
  }
  XMLPlatformUtils::Terminate();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BareParseSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadEditSave)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
