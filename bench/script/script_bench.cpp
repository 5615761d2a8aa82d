// JScript on Duktape: loops of plain script work beside loops of calls into a COM object, so that
// the bridge's cost per call is the difference of two lines of the report.
#include <benchmark/benchmark.h>

#include <atlcom.h>

#include "JsRuntime.h"
#include "bench_host.h"

namespace {

using qebo::bench::BenchHost;
using qebo::bench::IBenchHost;

constexpr int kLoop = 1000;

struct Fixture {
  qebo::script::JsRuntime rt;
  CComPtr<IBenchHost> host;
  Fixture() {
    rt.open();
    CComObject<BenchHost>* p = nullptr;
    CComObject<BenchHost>::CreateInstance(&p);
    host = p;
    rt.items.push_back(
        {u"host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS, CComPtr<IDispatch>(host), false});
    rt.bindItems();
    rt.runText(
        u"function work(n) { var s = '', t = 0; for (var i = 0; i < n; i++) { t += i * 3 % 7; "
        u"s += String.fromCharCode(65 + i % 26); if (s.length > 64) s = s.substring(32); } return t + "
        u"s.length; }\n"
        u"function f(i) { return i + 1; }\n"
        u"function calls(n) { var t = 0; for (var i = 0; i < n; i++) t = f(t); return t; }\n"
        u"function com(n) { var t = 0; for (var i = 0; i < n; i++) t = host.Add(t, 1); return t; }\n"
        u"function comGlobal(n) { var t = 0; for (var i = 0; i < n; i++) t = Add(t, 1); return t; }\n"
        u"function comProperty(n) { var s; for (var i = 0; i < n; i++) s = host.Text; return s; }\n",
        0, 0, false, nullptr, nullptr);
  }
  void run(const char16_t* call) {
    CComVariant r;
    rt.runText(call, 0, 0, true, &r, nullptr);
    benchmark::DoNotOptimize(r.lVal);
  }
};

void BM_ScriptWork(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run(u"work(1000)");
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ScriptWork);

void BM_ScriptFunctionCalls(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run(u"calls(1000)");
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ScriptFunctionCalls);

void BM_ComMethodCalls(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run(u"com(1000)");
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ComMethodCalls);

void BM_ComGlobalMemberCalls(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run(u"comGlobal(1000)");
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ComGlobalMemberCalls);

void BM_ComPropertyGets(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run(u"comProperty(1000)");
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ComPropertyGets);

}  // namespace

BENCHMARK_MAIN();
