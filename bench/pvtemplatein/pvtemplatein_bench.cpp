// A template of 200 fields on 10 pages read into the form's property bags (every property of
// each object's kind asked for, as the form's objects do) and written back as XFA text, beside a bare expat
// parse of the same bytes that writes each element straight back out.
//
// Goal, printed as "RATIO <goal> <median> <min> <max> <limit>" (see bench/run):
//   read-write  reading into bags and writing back over the bare parse and write: at most 3
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <atlbase.h>
#include <benchratio.h>
#include <pvcommon/kroCodePage.h>

#include "kroXfaBagReader.h"
#include "kroXfaBagWriter.h"
#include "kroXfaParseJob.h"
#include "kroXfaWriter.h"
#include "recorded.h"

using namespace qebo::pvtemplatein;
using qebo::pvtemplatein::test::Recorded;

namespace {

std::string TemplateText() {
  std::string t =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xfa generator=\"Qlt99V310\" APIVersion=\"3.1.0.0\"?>\n"
      "<xfa>\n <template>\n  <subform>\n";
  for (int page = 0; page < 10; ++page) {
    t += "   <area name=\"page" + std::to_string(page) + "\" w=\"210mm\" h=\"297mm\">\n";
    for (int i = 0; i < 20; ++i) {
      std::string n = std::to_string(page * 20 + i);
      t += "    <field name=\"field" + n + "\" x=\"" + std::to_string(10 + i % 4 * 45) + "mm\" y=\"" +
           std::to_string(20 + i / 4 * 12) +
           "mm\" w=\"40mm\" h=\"8mm\">\n"
           "     <ui><textEdit/></ui>\n"
           "     <font typeface=\"MS Gothic\" size=\"10pt\"/>\n"
           "     <caption><value><text>項目" +
           n +
           "</text></value></caption>\n"
           "     <border><edge thickness=\"0.5pt\"/><fill><solid/><color "
           "value=\"255,255,255\"/></fill></border>\n"
           "     <value><text maxChars=\"20\">値" +
           n +
           "</text></value>\n"
           "     <calculate><script contentType=\"application/x-formcalc\">field" +
           n +
           " + 1</script></calculate>\n"
           "    </field>\n";
    }
    t += "   </area>\n";
  }
  return t + "  </subform>\n  <desc><text name=\"DC.Title\">bench</text></desc>\n </template>\n</xfa>\n";
}

std::u16string Wide(const std::string& s) {
  return qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(s);
}

// Ours: the template text into bags, every property read, the form saved back as text.
size_t ReadWrite(const std::u16string& text) {
  auto document = std::make_unique<kroXfaDocument>();
  kroXfaParseJob job(*document, text, false);
  if (!job.Run()) std::abort();
  auto reader = std::make_shared<kroXfaTemplateReader>(std::move(document), nullptr);
  CComPtr<IPropertyBag> bag = reader->TemplateBag();
  CComPtr<Recorded> form;
  form.Attach(new Recorded(20));  // each object reads the properties of its kind
  form->Load(bag, nullptr);
  kroXfaWriterModel model;
  CComPtr<IPropertyBag> out;
  out.Attach(new qebo::pvtemplatein::test::ModelBag(model));
  form->Save(out, TRUE, TRUE);
  return model.Text(true, true).size();
}

// The bare work: expat over the same bytes, each element and its text written straight back.
struct Echo {
  std::string out;
  int depth = 0;
};

void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* e = static_cast<Echo*>(data);
  e->out.append(static_cast<size_t>(e->depth++), ' ');
  e->out += '<';
  e->out += name;
  for (const XML_Char** a = attributes; *a; a += 2) {
    e->out += ' ';
    e->out += a[0];
    e->out += "=\"";
    e->out += a[1];
    e->out += '"';
  }
  e->out += ">\n";
}

void End(void* data, const XML_Char* name) {
  auto* e = static_cast<Echo*>(data);
  e->out.append(static_cast<size_t>(--e->depth), ' ');
  e->out += "</";
  e->out += name;
  e->out += ">\n";
}

void Characters(void* data, const XML_Char* s, int len) { static_cast<Echo*>(data)->out.append(s, len); }

size_t BareParseWrite(const std::string& bytes) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  Echo echo;
  echo.out.reserve(bytes.size() * 2);
  XML_SetUserData(parser, &echo);
  XML_SetElementHandler(parser, Start, End);
  XML_SetCharacterDataHandler(parser, Characters);
  if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK) std::abort();
  XML_ParserFree(parser);
  return echo.out.size();
}

void BM_ReadWrite(benchmark::State& state) {
  std::u16string text = Wide(TemplateText());
  for (auto _ : state) benchmark::DoNotOptimize(ReadWrite(text));
}
BENCHMARK(BM_ReadWrite)->Unit(benchmark::kMillisecond);

// The share of the template tree: parsing alone.
void BM_ParseOnly(benchmark::State& state) {
  std::u16string text = Wide(TemplateText());
  for (auto _ : state) {
    kroXfaDocument document;
    kroXfaParseJob job(document, text, false);
    benchmark::DoNotOptimize(job.Run());
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The share of writing: the parsed tree written as text.
void BM_WriteOnly(benchmark::State& state) {
  std::u16string text = Wide(TemplateText());
  kroXfaDocument document;
  kroXfaParseJob job(document, text, false);
  job.Run();
  for (auto _ : state) benchmark::DoNotOptimize(kroXfaTemplateText(document, true));
}
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond);

void BM_BareParseWrite(benchmark::State& state) {
  std::string bytes = TemplateText();
  for (auto _ : state) benchmark::DoNotOptimize(BareParseWrite(bytes));
}
BENCHMARK(BM_BareParseWrite)->Unit(benchmark::kMillisecond);

// Rounds of a batch of ours and a batch of the bare work in turns (see the shared kit).
void Ratios() {
  constexpr int kWarmUp = 1, kRounds = 11, kBatch = 3;
  std::string bytes = TemplateText();
  std::u16string text = Wide(bytes);
  auto ours = [&] {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(ReadWrite(text));
  };
  auto bare = [&] {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(BareParseWrite(bytes));
  };
  qebo::bench::printRatio("read-write", qebo::bench::interleavedRatios(kWarmUp, kRounds, ours, bare), 3);
}

}  // namespace

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  Ratios();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
