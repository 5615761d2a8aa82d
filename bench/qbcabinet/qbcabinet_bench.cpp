// Writing and reading a large user file through the store, beside bare Xerces work on the
// same bytes: a SAX parse with empty handlers and a DOM serialisation to a file. Run it with
// QEBO_ROOT set to the build's data root (<build>/qebo-root), where the reader is registered.
#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CLCXmlWriterToFile.h"
#include "StoreSupport.h"

using namespace qebo::qbcabinet;

namespace {

constexpr int kStatements = 1000;
constexpr int kReports = 10;

std::filesystem::path Folder() {
  auto p = std::filesystem::temp_directory_path() / ("qbcabinet-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(p);
  return p;
}

CComPtr<CLIItem> Make(std::u16string_view progId) {
  CComPtr<IDispatch> d;
  CreateStoreObject(progId, &d);
  return CComQIPtr<CLIItem>(d);
}
void SetText(CLIItem* item, std::u16string_view name, std::u16string_view text) {
  CComBSTR n = TextBstr(name);
  item->SetValue(n, TextVariant(text));
}
CComPtr<CLIContainer> Container(CLIItem* item, std::u16string_view name) {
  CComBSTR n = TextBstr(name);
  CComVariant v;
  item->GetValue(n, &v);
  return CComQIPtr<CLIContainer>(v.pdispVal);
}
CComPtr<CLIItem> Add(CLIContainer* c, std::u16string_view name) {
  CComBSTR n = TextBstr(name);
  CComPtr<IDispatch> d;
  c->CreateItem(n, &d);
  return CComQIPtr<CLIItem>(d);
}

CComPtr<CLIItem> BuildCabinet() {
  auto cab = Make(u"pfj.CLCCabinet.1");
  SetText(cab, u"リビジョン", u"2.12.0.0");
  auto statements = Container(cab, u"申告等管理");
  std::u16string data = u"<帳票><項目 id=\"1\">売上 &amp; 仕入</項目>";
  for (int i = 0; i < 40; ++i) data += u"<値>1234567890</値>";
  data += u"</帳票>";
  for (int s = 0; s < kStatements; ++s) {
    std::string n = std::to_string(s);
    auto st = Add(statements, u"申告" + std::u16string(n.begin(), n.end()));
    SetText(st, u"申告等名", u"所得税及び復興特別所得税の申告");
    SetText(st, u"申告等データ本体", u"<DATA><IT>納税者</IT></DATA>");
    auto reports = Container(st, u"帳票等管理");
    for (int r = 0; r < kReports; ++r) {
      std::string m = std::to_string(r);
      auto rep = Add(reports, u"帳票" + std::u16string(m.begin(), m.end()));
      SetText(rep, u"様式名称", u"申告書第一表");
      SetText(rep, u"帳票データ", data);
    }
  }
  return cab;
}

void Write(CLIItem* cab, const std::filesystem::path& path) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  CLCXmlWriterToFile writer(path);
  {
    CLCXmlWriterToFile::Installation installed(writer);
    cab->ToXmlFile();
  }
  writer.Close();
}

struct Fixture {
  std::filesystem::path folder = Folder();
  std::filesystem::path file = folder / "user.data";
  CComPtr<CLIItem> cabinet;
  std::string bytes;
  std::u16string text;
  Fixture() {
    xercesc::XMLPlatformUtils::Initialize();
    cabinet = BuildCabinet();
    Write(cabinet, file);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    text = qebo::utf8ToWide(bytes);
  }
  ~Fixture() {
    cabinet.Release();
    xercesc::XMLPlatformUtils::Terminate();
    std::filesystem::remove_all(folder);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_StoreWrite(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) Write(f.cabinet, f.folder / "out.data");
  state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMillisecond);

void BM_StoreRead(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) {
    auto cab = Make(u"pfj.CLCCabinet.1");
    CComBSTR xml = TextBstr(f.text);
    if (cab->FromXmlString(xml) != S_OK) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMillisecond);

void BM_XercesSaxParse(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    xercesc::DefaultHandler handler;
    reader->setContentHandler(&handler);
    xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(f.bytes.data()), f.bytes.size(), "bench");
    reader->parse(src);
  }
  state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_XercesSaxParse)->Unit(benchmark::kMillisecond);

void BM_XercesDomWrite(benchmark::State& state) {
  auto& f = Data();
  xercesc::XercesDOMParser parser;
  xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(f.bytes.data()), f.bytes.size(), "bench");
  parser.parse(src);
  xercesc::DOMImplementation* impl =
      xercesc::DOMImplementationRegistry::getDOMImplementation(reinterpret_cast<const XMLCh*>(u"LS"));
  auto out = (f.folder / "dom.data").string();
  for (auto _ : state) {
    xercesc::DOMLSSerializer* serializer =
        static_cast<xercesc::DOMImplementationLS*>(impl)->createLSSerializer();
    xercesc::DOMLSOutput* output = static_cast<xercesc::DOMImplementationLS*>(impl)->createLSOutput();
    xercesc::LocalFileFormatTarget target(out.c_str());
    output->setByteStream(&target);
    serializer->write(parser.getDocument(), output);
    output->release();
    serializer->release();
  }
  state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_XercesDomWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
