// Reads every field of a 1,000-row certificate list through GetValue (the field map, the routing
// and the index lookup) and the same values with bare Xerces calls on the response's own DOM:
// for each field the elements of its name, then the row's element and its text.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <winapi/winnls.h>
#include <xercesc/dom/DOM.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CLCHttpResponseBase.h"
#include "CLCXercesUtility.h"
#include "ResponseTables.h"
#include "qbservice/replies.h"

namespace {

constexpr int kRows = 1000;
const char16_t* const kFields[] = {
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_格納日",
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_年分",
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_通知内容",
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_引受番号",
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_未読フラグ",
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_住宅借入金等特別控除証明書詳細閲覧可否フラグ",
    u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_未既読情報",
};

struct Fixture {
  CComPtr<CLIHttpResponse> response;
  xercesc::DOMDocument* document = nullptr;  // the response's own
  std::vector<std::u16string> tags;          // the element name of each field
};
Fixture* g_fixture = nullptr;

const qebo::qbwire::FieldEntry* EntryOf(const qebo::qbwire::ResponseClassRow& row, std::u16string_view name) {
  for (const auto& e : row.entries)
    if (e.name == name) return &e;
  return nullptr;
}

size_t ReadOurs() {
  size_t total = 0;
  for (int i = 0; i < kRows; ++i)
    for (const char16_t* name : kFields) {
      BSTR value = nullptr;
      g_fixture->response->GetValue(CComBSTR(name), CComVariant(i), &value);
      total += SysStringLen(value);
      SysFreeString(value);
    }
  return total;
}

size_t ReadBare() {
  size_t total = 0;
  for (int i = 0; i < kRows; ++i)
    for (const std::u16string& tag : g_fixture->tags) {
      xercesc::DOMNodeList* list = g_fixture->document->getElementsByTagName(tag.c_str());
      if (i < static_cast<int>(list->getLength())) {
        const XMLCh* text = list->item(i)->getTextContent();
        total += xercesc::XMLString::stringLen(text);
      }
    }
  return total;
}

double Seconds(size_t (*run)()) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(run());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GetValue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadOurs());
}
BENCHMARK(BM_GetValue)->Unit(benchmark::kMillisecond);
void BM_BareXerces(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadBare());
}
BENCHMARK(BM_BareXerces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  qebo::qbwire::CLCXercesUtility::InitializeXMLPlatform();
  const auto* row = qebo::qbwire::FindResponseClass(u"SU00SB10");
  Fixture fixture;
  {
    qebo::qbservice::ReplyBuilder reply("XU00SB10");
    for (int i = 0; i < kRows; ++i) {
      for (const char16_t* name : kFields) {
        const std::string path = qebo::wideToUtf8(EntryOf(*row, name)->path);
        if (name == kFields[0] && i) reply.repeat(path.substr(0, path.rfind('/')));
        reply.set(path, "値" + std::to_string(i));
      }
    }
    const std::string xml = reply.xml();
    if (FAILED(qebo::qbwire::CLCHttpResponse::Create(*row, IID_CLIHttpResponse,
                                                     reinterpret_cast<void**>(&fixture.response))) ||
        FAILED(
            fixture.response->Initialize(CComBSTR(qebo::utf8ToWide(xml).c_str()), CComVariant(), nullptr))) {
      std::fprintf(stderr, "qbwire_fields_bench: the reply did not load\n");
      return 1;
    }
  }
  // The bare reader walks the response's own document.
  for (const char16_t* name : kFields) {
    const std::u16string& path = EntryOf(*row, name)->path;
    fixture.tags.push_back(path.substr(path.rfind(u'/') + 1));
  }
  g_fixture = &fixture;
  fixture.document = static_cast<qebo::qbwire::CLCHttpResponse*>(fixture.response.p)->Document();
  if (ReadOurs() != ReadBare() || ReadOurs() == 0) {
    std::fprintf(stderr, "qbwire_fields_bench: the two readers disagree\n");
    return 1;
  }
  constexpr int kRepetitions = 11;
  std::vector<double> ratios;
  for (int r = 0; r < kRepetitions; ++r) {
    double ours, theirs;
    if (r % 2) {
      theirs = Seconds(ReadBare);
      ours = Seconds(ReadOurs);
    } else {
      ours = Seconds(ReadOurs);
      theirs = Seconds(ReadBare);
    }
    ratios.push_back(ours / theirs);
  }
  qebo::bench::printRatio("qbwire-fields", ratios, 1.5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture.response.Release();
  CoUninitialize();
  return 0;
}
