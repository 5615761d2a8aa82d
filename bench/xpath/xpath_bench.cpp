// Every kind of expression the client uses, over two generated documents, by this engine and by
// libxml2's XPath on the same document text:
// - "filing": a filing-sized document (a few MB) with a DTD that makes the form ids ID-typed;
// - "list": a list of entries checked against a table of codes (a predicate whose path walks
//   another part of the document once per context node) and long runs of siblings.
//
// Four ways of evaluating: ours with the expression compiled once (BM_Ours), ours compiling the
// text on every call (BM_OursCompileEach), ours through the one-shot helpers (BM_OursOneShot),
// libxml2 compiled once (BM_Libxml2Compiled) and compiling on every call (BM_Libxml2Eval).
//
// Goals, one per kind, printed as "RATIO xpath-<kind> <median> <min> <max> 1.0" (see bench/run):
// ours compiled once against libxml2 compiled once, run in turn five times over; no kind slower.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>
#include <cstdlib>
#include <memory>
#include <string>

#include "xpath/xpath.h"

namespace {

using namespace qebo::xpath;

enum class Doc { Filing, List };

// A procedure root in its own namespace, thousands of forms with fields and attributes, and a
// catalogue of report items.
std::string makeFiling() {
  std::string s;
  s.reserve(4 << 20);
  auto add = [&s](auto&&... parts) { (s.append(parts), ...); };
  add("<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE p:DATA [\n");
  for (int f = 0; f < 40; ++f) add("<!ATTLIST F", std::to_string(f), " fid ID #IMPLIED>\n");
  add("]>\n");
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

// 100 codes and 1,000 entries, one in seven of them with a listed code.
std::string makeList() {
  std::string s = "<r><cfg>";
  for (int z = 0; z < 100; ++z) s += "<z>" + std::to_string(z * 70) + "</z>";
  s += "</cfg><list>";
  for (int e = 0; e < 1000; ++e)
    s += "<e n='" + std::to_string(e) + "'><v>" + std::to_string(e * 10) + "</v></e>";
  s += "</list></r>";
  return s;
}

const std::string& documentText(Doc d) {
  static const std::string filing = makeFiling();
  static const std::string list = makeList();
  return d == Doc::Filing ? filing : list;
}

struct XercesDoc {
  explicit XercesDoc(Doc which) {
    xercesc::XMLPlatformUtils::Initialize();
    parser = std::make_unique<xercesc::XercesDOMParser>();
    parser->setDoNamespaces(true);
    const std::string& t = documentText(which);
    xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(t.data()), t.size(), "bench");
    parser->parse(src);
    doc = parser->getDocument();
    ns = NamespaceResolver::fromElement(doc->getDocumentElement());
  }
  std::unique_ptr<xercesc::XercesDOMParser> parser;
  xercesc::DOMDocument* doc = nullptr;
  NamespaceResolver ns;
};

XercesDoc& xerces(Doc d) {
  static XercesDoc filing(Doc::Filing);
  static XercesDoc list(Doc::List);
  return d == Doc::Filing ? filing : list;
}

xmlDocPtr libxml(Doc which) {
  auto read = [](Doc w) {
    const std::string& t = documentText(w);
    return xmlReadMemory(t.data(), static_cast<int>(t.size()), "bench.xml", nullptr, 0);
  };
  static xmlDocPtr filing = read(Doc::Filing);
  static xmlDocPtr list = read(Doc::List);
  return which == Doc::Filing ? filing : list;
}

struct Case {
  const char* goal;  // name of its goal: no slower than libxml2
  Doc doc;
  const char* expr;
};

const Case kCases[] = {
    // Child paths, names in namespaces, positions as literals.
    {"child-path", Doc::Filing, "/p:DATA/P1/CONTENTS/IT/NAME"},
    {"child-path-ns", Doc::Filing, "/p:DATA/P1/CONTENTS/IT/ZEIMUSHO/gen:zeimusho_CD"},
    {"child-positions", Doc::Filing, "/*[1]/*[1]/CONTENTS/*[5]"},
    {"child-position-deep", Doc::Filing, "/*[1]/*[1]/CONTENTS/*[2900]/V8"},
    // Descendants with and without predicates.
    {"desc-attr-pred", Doc::Filing, "//F7[@fid='id2087']"},
    {"count-desc", Doc::Filing, "count(//V3)"},
    {"desc-axis-pred", Doc::Filing,
     "/p:DATA/P1/CATALOG/descendant::item[(@id='REPORT') and (@reportId='R7')]"},
    {"desc-text", Doc::Filing, "//CONTENTS/F3[@page='2']/V1/text()"},
    // Positions under '//', attribute scans.
    {"desc-first", Doc::Filing, "count(//V1[1])"},
    {"desc-first-item", Doc::Filing, "count(//item[1])"},
    {"count-attr-scan", Doc::Filing, "count(//@fid)"},
    {"count-attrs-of", Doc::Filing, "count(//F3/@*)"},
    // position() and last().
    {"position-gt", Doc::Filing, "count(/p:DATA/P1/CONTENTS/*[position() > 2990])"},
    {"last-attr", Doc::Filing, "/p:DATA/P1/CONTENTS/*[last()]/@fid"},
    {"position-last", Doc::Filing, "count(/p:DATA/P1/CONTENTS/*/*[position() = last()])"},
    // Comparisons, sums, string functions.
    {"compare-num", Doc::Filing, "count(/p:DATA/P1/CONTENTS/*[V1 > 29000])"},
    {"sum", Doc::Filing, "sum(/p:DATA/P1/CONTENTS/F1/V2)"},
    {"starts-contains", Doc::Filing,
     "count(/p:DATA/P1/CATALOG/item[starts-with(@reportId, 'R1') and contains(@id, 'OR')])"},
    {"substring-after", Doc::Filing,
     "count(/p:DATA/P1/CONTENTS/*/NOTE[substring-after(., 'remark ') = '2087'])"},
    {"string-length", Doc::Filing,
     "count(/p:DATA/P1/CONTENTS/*[string-length(normalize-space(translate(@fid, 'id', ''))) = 4])"},
    // Sibling, following and preceding axes.
    {"following-sibling", Doc::Filing, "count(/p:DATA/P1/CONTENTS/*[2900]/following-sibling::*)"},
    {"preceding-sibling", Doc::Filing, "/p:DATA/P1/CONTENTS/*[2900]/preceding-sibling::*[1]/@fid"},
    {"following", Doc::Filing, "count(/p:DATA/P1/CONTENTS/*[2900]/following::V1)"},
    {"preceding", Doc::Filing, "count(/p:DATA/P1/CONTENTS/*[100]/preceding::V2)"},
    // Unions and ancestors.
    {"union-desc", Doc::Filing, "count(//F1/V1 | //F2/V2)"},
    {"union-3", Doc::Filing,
     "count(/p:DATA/P1/CONTENTS/F1 | /p:DATA/P1/CONTENTS/F3 | /p:DATA/P1/CONTENTS/IT)"},
    {"union-mixed", Doc::Filing, "/p:DATA/P1/CONTENTS/F1/V1 | /p:DATA/P1/CONTENTS/F3/@fid"},
    {"ancestors", Doc::Filing, "count(//NOTE/ancestor::*)"},
    {"ancestor-nth", Doc::Filing, "name(//gen:zeimusho_CD/ancestor::*[3])"},
    // id() through the DTD's ID attributes.
    {"id-one", Doc::Filing, "id('id2087')/V1"},
    {"id-count", Doc::Filing, "count(id('id5 id17 id2999 id404'))"},
    // A path in the predicate walked once per context node; runs of siblings from many nodes.
    {"pred-path-v", Doc::List, "count(/r/list/e[v = /r/cfg/z])"},
    {"pred-path-attr", Doc::List, "count(/r/list/e[@n = /r/cfg/z])"},
    {"pred-path-rel", Doc::List, "count(/r/list/e[v = ../../cfg/z])"},
    {"following-sibling-run", Doc::List, "count(/r/list/e/following-sibling::e)"},
    {"preceding-sibling-run", Doc::List, "count(/r/list/e/preceding-sibling::e[1])"},
};

std::u16string widen(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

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
  const Case& k = kCases[state.range(0)];
  XercesDoc& d = xerces(k.doc);
  Error err;
  auto e = Expression::compile(widen(k.expr), d.ns, &err);
  if (!e) {
    state.SkipWithError("compile failed");
    return;
  }
  Value v;
  for (auto _ : state) {
    e->evaluate(d.doc, nullptr, &v, &err);
    benchmark::DoNotOptimize(v);
  }
  label(state, k.expr, resultSize(v));
}

// Evaluates the case's text through once(text, document, resolver, value, error) per iteration.
template <class F>
void evaluateEach(benchmark::State& state, F&& once) {
  const Case& k = kCases[state.range(0)];
  XercesDoc& d = xerces(k.doc);
  std::u16string expr = widen(k.expr);
  Error err;
  Value v;
  for (auto _ : state) {
    if (!once(expr, d, v, err)) {
      state.SkipWithError("evaluation failed");
      return;
    }
    benchmark::DoNotOptimize(v);
  }
  label(state, k.expr, resultSize(v));
}

// Compiled and evaluated on every call, as xmlXPathEval does: compilation cost included, no
// walk plans of the expression's own.
void BM_OursCompileEach(benchmark::State& state) {
  evaluateEach(state, [](const std::u16string& expr, XercesDoc& d, Value& v, Error& err) {
    auto e = Expression::compile(expr, d.ns, &err);
    return e && e->evaluate(d.doc, nullptr, &v, &err);
  });
}

// The one-shot helpers, as callers that keep no compiled expression use them: the text is
// compiled on the first call only and then found in the helpers' per-thread cache, which drops
// the expression's walk plans after each call; so this measures a cache lookup plus an
// evaluation as a freshly compiled expression makes it (helped only by the thread's record of
// recent long walks).
void BM_OursOneShot(benchmark::State& state) {
  evaluateEach(state, [](const std::u16string& expr, XercesDoc& d, Value& v, Error& err) {
    return evaluate(expr, d.doc, d.ns, nullptr, &v, &err);
  });
}

xmlXPathContextPtr libxmlContext(Doc which) {
  xmlXPathContextPtr ctx = xmlXPathNewContext(libxml(which));
  xmlXPathRegisterNs(ctx, BAD_CAST "p", BAD_CAST "http://ns.example.test/XSD/abc");
  xmlXPathRegisterNs(ctx, BAD_CAST "gen", BAD_CAST "http://ns.example.test/XSD/gen");
  ctx->node = reinterpret_cast<xmlNodePtr>(libxml(which));
  return ctx;
}

// xmlXPathEval: compiled on each call, as callers of that API do.
void BM_Libxml2Eval(benchmark::State& state) {
  const Case& k = kCases[state.range(0)];
  xmlXPathContextPtr ctx = libxmlContext(k.doc);
  double size = -1;
  for (auto _ : state) {
    ctx->node = reinterpret_cast<xmlNodePtr>(libxml(k.doc));
    xmlXPathObjectPtr r = xmlXPathEval(BAD_CAST k.expr, ctx);
    size = resultSize(r);
    xmlXPathFreeObject(r);
  }
  label(state, k.expr, size);
  xmlXPathFreeContext(ctx);
}

// Compiled once, like ours.
void BM_Libxml2Compiled(benchmark::State& state) {
  const Case& k = kCases[state.range(0)];
  xmlXPathContextPtr ctx = libxmlContext(k.doc);
  xmlXPathCompExprPtr comp = xmlXPathCompile(BAD_CAST k.expr);
  double size = -1;
  for (auto _ : state) {
    ctx->node = reinterpret_cast<xmlNodePtr>(libxml(k.doc));
    xmlXPathObjectPtr r = xmlXPathCompiledEval(comp, ctx);
    size = resultSize(r);
    xmlXPathFreeObject(r);
  }
  label(state, k.expr, size);
  xmlXPathFreeCompExpr(comp);
  xmlXPathFreeContext(ctx);
}

constexpr int kCount = static_cast<int>(std::size(kCases));
BENCHMARK(BM_Ours)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursCompileEach)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursOneShot)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2Eval)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2Compiled)->DenseRange(0, kCount - 1)->Unit(benchmark::kMicrosecond);

// The goals: each kind, compiled once, no slower than libxml2 compiled once. The two run in turn
// for each kind, several times over, and the ratio of each pair counts.
constexpr int kRepetitions = 5;

}  // namespace

int main(int argc, char** argv) {
  for (int rep = 0; rep < kRepetitions; ++rep)
    for (int k = 0; k < kCount; ++k) {
      std::string goal = kCases[k].goal;
      benchmark::RegisterBenchmark(("goal-ours/" + goal).c_str(), BM_Ours)->Arg(k)->MinTime(0.05);
      benchmark::RegisterBenchmark(("goal-libxml2/" + goal).c_str(), BM_Libxml2Compiled)
          ->Arg(k)
          ->MinTime(0.05);
    }
  benchmark::Initialize(&argc, argv);
  qebo::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  for (const Case& c : kCases) {
    auto& ours = collector.times[std::string("goal-ours/") + c.goal];
    auto& theirs = collector.times[std::string("goal-libxml2/") + c.goal];
    if (!theirs.empty())
      qebo::bench::printRatio(std::string("xpath-") + c.goal, qebo::bench::pairedRatios(ours, theirs), 1.0);
  }
  benchmark::Shutdown();
  return 0;
}
