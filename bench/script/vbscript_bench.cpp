// The VBScript interpreter on the same work as the JScript benchmarks beside it (same loop
// counts, same COM object): plain script work, script function calls, and calls into the object
// by name, as a named item and through its global members.
#include <benchmark/benchmark.h>

#include <atlcom.h>

#include "bench_host.h"
#include "vbscript/vbscript.h"

namespace {

using qebo::bench::BenchHost;
using qebo::bench::IBenchHost;

constexpr int kLoop = 1000;

struct VbFixture {
  qebo::vbscript::Engine engine;
  CComPtr<IBenchHost> host;
  VbFixture() {
    CComObject<BenchHost>* p = nullptr;
    CComObject<BenchHost>::CreateInstance(&p);
    host = p;
    engine.AddObject(u"host", host, true);
    engine.AddCode(
        u"Function Work(n)\n Dim s, t, i\n s = \"\" : t = 0\n For i = 0 To n - 1\n  t = t + i * 3 Mod 7\n"
        u"  s = s & Chr(65 + i Mod 26)\n  If Len(s) > 64 Then s = Mid(s, 33)\n Next\n Work = t + Len(s)\nEnd "
        u"Function\n"
        u"Function F(i)\n F = i + 1\nEnd Function\n"
        u"Function Calls(n)\n Dim t, i\n t = 0\n For i = 0 To n - 1\n  t = F(t)\n Next\n Calls = t\nEnd "
        u"Function\n"
        u"Function Com(n)\n Dim t, i\n t = 0\n For i = 0 To n - 1\n  t = host.Add(t, 1)\n Next\n Com = "
        u"t\nEnd Function\n"
        u"Function ComGlobal(n)\n Dim t, i\n t = 0\n For i = 0 To n - 1\n  t = Add(t, 1)\n Next\n ComGlobal "
        u"= t\nEnd "
        u"Function\n"
        u"Function ComProperty(n)\n Dim s, i\n For i = 0 To n - 1\n  s = host.Text\n Next\n ComProperty = "
        u"s\nEnd "
        u"Function\n");
  }
  void run(const char16_t* proc) {
    CComVariant n(kLoop), r;
    engine.Run(proc, &n, 1, &r);
    benchmark::DoNotOptimize(r.lVal);
  }
};

void bench(benchmark::State& state, const char16_t* proc) {
  VbFixture f;
  for (auto _ : state) f.run(proc);
  state.SetItemsProcessed(state.iterations() * kLoop);
}

void BM_VbScriptWork(benchmark::State& s) { bench(s, u"Work"); }
void BM_VbScriptFunctionCalls(benchmark::State& s) { bench(s, u"Calls"); }
void BM_VbComMethodCalls(benchmark::State& s) { bench(s, u"Com"); }
void BM_VbComGlobalMemberCalls(benchmark::State& s) { bench(s, u"ComGlobal"); }
void BM_VbComPropertyGets(benchmark::State& s) { bench(s, u"ComProperty"); }
BENCHMARK(BM_VbScriptWork);
BENCHMARK(BM_VbScriptFunctionCalls);
BENCHMARK(BM_VbComMethodCalls);
BENCHMARK(BM_VbComGlobalMemberCalls);
BENCHMARK(BM_VbComPropertyGets);

}  // namespace
