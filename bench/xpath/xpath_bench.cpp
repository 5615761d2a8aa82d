// Typical expressions over a filing-sized document (a few MB): this engine, with the expression
// compiled once, beside libxml2's XPath on the same document text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "xpath/xpath.h"

namespace {

using namespace qebo::xpath;

// A procedure root in its own namespace, thousands of forms with fields and attributes, and a
// catalogue of report items.
std::string makeDocument() {
  std::string s;
  s.reserve(4 << 20);
  auto add = [&s](auto&&... parts) { (s.append(parts), ...); };
  add("<?xml version='1.0' encoding='UTF-8'?>\n");
  add("<p:DATA xmlns:p='http://ns.example.test/XSD/abc' xmlns:gen='http://ns.example.test/XSD/gen' id='P1' ",
      "VR='1.0'><P1 VR='1.0'><CONTENTS>");
  add("<IT VR='1.0'><NAME>Sample "
      "Taro</NAME><ZEIMUSHO><gen:zeimusho_CD>01234</gen:zeimusho_CD></ZEIMUSHO></IT>");
  for (int f = 0; f < 3000; ++f) {
    std::string fid = std::to_string(f % 40);
    add("<F", fid, " VR='2.0' page='", std::to_string(f / 40 + 1), "' fid='id", std::to_string(f), "'>");
    for (int v = 1; v <= 8; ++v) {
      std::string n = std::to_string(v);
      add("<V", n, " kind='n'>", std::to_string(f * 10 + v), "</V", n, ">");
    }
    add("<NOTE><![CDATA[remark ", std::to_string(f), "]]></NOTE></F", fid, ">");
  }
  add("</CONTENTS><CATALOG>");
  for (int i = 0; i < 2000; ++i) {
    add("<item id='", i % 3 ? "FORM" : "REPORT", "' reportId='R", std::to_string(i % 50),
        "'><item id='PAGE' n='", std::to_string(i), "'/></item>");
  }
  add("</CATALOG></P1></p:DATA>");
  return s;
}

const std::string& documentText() {
  static const std::string text = makeDocument();
  return text;
}

struct XercesDoc {
  XercesDoc() {
    xercesc::XMLPlatformUtils::Initialize();
    parser = std::make_unique<xercesc::XercesDOMParser>();
    parser->setDoNamespaces(true);
    const std::string& t = documentText();
    xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(t.data()), t.size(), "bench");
    parser->parse(src);
    doc = parser->getDocument();
    ns = NamespaceResolver::fromElement(doc->getDocumentElement());
  }
  std::unique_ptr<xercesc::XercesDOMParser> parser;
  xercesc::DOMDocument* doc = nullptr;
  NamespaceResolver ns;
};

XercesDoc& xerces() {
  static XercesDoc d;
  return d;
}

xmlDocPtr libxml() {
  static xmlDocPtr d = [] {
    const std::string& t = documentText();
    return xmlReadMemory(t.data(), static_cast<int>(t.size()), "bench.xml", nullptr, 0);
  }();
  return d;
}

const char* const kExpressions[] = {
    "/p:DATA/P1/CONTENTS/IT/NAME",
    "/p:DATA/P1/CONTENTS/IT/ZEIMUSHO/gen:zeimusho_CD",
    "//F7[@fid='id2087']",
    "count(//V3)",
    "/*[1]/*[1]/CONTENTS/*[5]",
    "/*[1]/*[1]/CONTENTS/*[2900]/V8",
    "/p:DATA/P1/CATALOG/descendant::item[(@id='REPORT') and (@reportId='R7')]",
    "//CONTENTS/F3[@page='2']/V1/text()",
    "count(/p:DATA/P1/CONTENTS/*[V1 > 29000])",
    "sum(/p:DATA/P1/CONTENTS/F1/V2)",
};

// Result size, to check both engines select the same and to keep the work observable.
double resultSize(const Value& v) {
  return v.type() == Value::Type::NodeSet ? static_cast<double>(v.nodeSet().size()) : v.asNumber();
}
double resultSize(xmlXPathObjectPtr r) {
  if (!r) return -1;
  if (r->type == XPATH_NODESET) return r->nodesetval ? r->nodesetval->nodeNr : 0;
  return xmlXPathCastToNumber(r);
}

void label(benchmark::State& state, const char* expr, double size) {
  std::string l(expr);
  l.append(" -> ");
  l.append(std::to_string(size));
  state.SetLabel(l);
}

void BM_Ours(benchmark::State& state) {
  XercesDoc& d = xerces();
  const char* text = kExpressions[state.range(0)];
  std::u16string expr(text, text + std::char_traits<char>::length(text));
  Error err;
  auto e = Expression::compile(expr, d.ns, &err);
  if (!e) {
    state.SkipWithError("compile failed");
    return;
  }
  Value v;
  for (auto _ : state) {
    e->evaluate(d.doc, nullptr, &v, &err);
    benchmark::DoNotOptimize(v);
  }
  label(state, text, resultSize(v));
}

// Compiled on each call, as callers that keep no compiled expression do: no plans of earlier
// walks to go by.
void BM_OursOneShot(benchmark::State& state) {
  XercesDoc& d = xerces();
  const char* text = kExpressions[state.range(0)];
  std::u16string expr(text, text + std::char_traits<char>::length(text));
  Error err;
  Value v;
  for (auto _ : state) {
    if (!evaluate(expr, d.doc, d.ns, nullptr, &v, &err)) {
      state.SkipWithError("evaluation failed");
      return;
    }
    benchmark::DoNotOptimize(v);
  }
  label(state, text, resultSize(v));
}

xmlXPathContextPtr libxmlContext() {
  xmlXPathContextPtr ctx = xmlXPathNewContext(libxml());
  xmlXPathRegisterNs(ctx, BAD_CAST "p", BAD_CAST "http://ns.example.test/XSD/abc");
  xmlXPathRegisterNs(ctx, BAD_CAST "gen", BAD_CAST "http://ns.example.test/XSD/gen");
  ctx->node = reinterpret_cast<xmlNodePtr>(libxml());
  return ctx;
}

// xmlXPathEval: compiled on each call, as callers of that API do.
void BM_Libxml2Eval(benchmark::State& state) {
  const char* text = kExpressions[state.range(0)];
  xmlXPathContextPtr ctx = libxmlContext();
  double size = -1;
  for (auto _ : state) {
    ctx->node = reinterpret_cast<xmlNodePtr>(libxml());
    xmlXPathObjectPtr r = xmlXPathEval(BAD_CAST text, ctx);
    size = resultSize(r);
    xmlXPathFreeObject(r);
  }
  label(state, text, size);
  xmlXPathFreeContext(ctx);
}

// Compiled once, like ours.
void BM_Libxml2Compiled(benchmark::State& state) {
  const char* text = kExpressions[state.range(0)];
  xmlXPathContextPtr ctx = libxmlContext();
  xmlXPathCompExprPtr comp = xmlXPathCompile(BAD_CAST text);
  double size = -1;
  for (auto _ : state) {
    ctx->node = reinterpret_cast<xmlNodePtr>(libxml());
    xmlXPathObjectPtr r = xmlXPathCompiledEval(comp, ctx);
    size = resultSize(r);
    xmlXPathFreeObject(r);
  }
  label(state, text, size);
  xmlXPathFreeCompExpr(comp);
  xmlXPathFreeContext(ctx);
}

constexpr int kCount = static_cast<int>(std::size(kExpressions));
BENCHMARK(BM_Ours)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursOneShot)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2Eval)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2Compiled)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
