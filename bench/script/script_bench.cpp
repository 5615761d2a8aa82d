// The VBScript interpreter's costs: a loop of arithmetic and string work, calls of script
// functions, and calls into a COM object through IDispatch; with Duktape running the same work
// in JavaScript when it is built.
#include <benchmark/benchmark.h>

#include <oleauto.h>

#include <string>

#include "vbscript/vbscript.h"

#ifdef QEBO_BENCH_DUKTAPE
#include <duktape.h>
#endif

namespace {

// A COM object with one method: Add(n) returns n + 1.
class Adder : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    *ids = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* r, EXCEPINFO*,
                                   UINT*) override {
    VARIANT n;
    VariantInit(&n);
    VariantChangeType(&n, &p->rgvarg[0], 0, VT_I4);
    r->vt = VT_I4;
    r->lVal = n.lVal + 1;
    return S_OK;
  }
};

const char16_t kArith[] =
    u"Function Work(n)\n"
    u" Dim i, s, t\n"
    u" s = 0 : t = \"\"\n"
    u" For i = 1 To n\n"
    u"  s = s + i * 2 - (i \\ 3)\n"
    u"  If i Mod 100 = 0 Then t = t & Chr(65 + (i Mod 26))\n"
    u" Next\n"
    u" Work = s + Len(t)\n"
    u"End Function\n";

const char16_t kCalls[] =
    u"Function Inc(x)\n Inc = x + 1\nEnd Function\n"
    u"Function Calls(n)\n Dim i, s\n For i = 1 To n\n  s = Inc(s)\n Next\n Calls = s\nEnd Function\n";

const char16_t kCom[] =
    u"Function Com(n)\n Dim i, s\n For i = 1 To n\n  s = Obj.Add(s)\n Next\n Com = s\nEnd Function\n";

void runVb(benchmark::State& state, const char16_t* code, const char16_t* proc) {
  Adder adder;
  qebo::vbscript::Engine e;
  e.AddObject(u"Obj", &adder, false);
  e.AddCode(code);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = static_cast<LONG>(state.range(0));
  for (auto _ : state) {
    VARIANT r;
    VariantInit(&r);
    e.Run(proc, &arg, 1, &r);
    VariantClear(&r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VbArithmeticAndStrings(benchmark::State& s) { runVb(s, kArith, u"Work"); }
void BM_VbScriptCalls(benchmark::State& s) { runVb(s, kCalls, u"Calls"); }
void BM_VbComCalls(benchmark::State& s) { runVb(s, kCom, u"Com"); }
BENCHMARK(BM_VbArithmeticAndStrings)->Arg(10000);
BENCHMARK(BM_VbScriptCalls)->Arg(10000);
BENCHMARK(BM_VbComCalls)->Arg(10000);

#ifdef QEBO_BENCH_DUKTAPE
void runJs(benchmark::State& state, const char* code, const char* call) {
  duk_context* ctx = duk_create_heap_default();
  duk_push_c_function(
      ctx,
      [](duk_context* c) -> duk_ret_t {
        duk_push_int(c, duk_get_int(c, 0) + 1);
        return 1;
      },
      1);
  duk_put_global_string(ctx, "objAdd");
  duk_peval_string_noresult(ctx, code);
  std::string invoke = std::string(call) + "(" + std::to_string(state.range(0)) + ")";
  for (auto _ : state) {
    duk_peval_string(ctx, invoke.c_str());
    duk_pop(ctx);
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_JsArithmeticAndStrings(benchmark::State& s) {
  runJs(s,
        "function Work(n){var s=0,t='';for(var i=1;i<=n;i++){s=s+i*2-Math.floor(i/3);"
        "if(i%100==0)t=t+String.fromCharCode(65+(i%26));}return s+t.length;}",
        "Work");
}
void BM_JsScriptCalls(benchmark::State& s) {
  runJs(s, "function Inc(x){return x+1;}function Calls(n){var s=0;for(var i=1;i<=n;i++)s=Inc(s);return s;}",
        "Calls");
}
void BM_JsNativeCalls(benchmark::State& s) {
  runJs(s, "function Com(n){var s=0;for(var i=1;i<=n;i++)s=objAdd(s);return s;}", "Com");
}
BENCHMARK(BM_JsArithmeticAndStrings)->Arg(10000);
BENCHMARK(BM_JsScriptCalls)->Arg(10000);
BENCHMARK(BM_JsNativeCalls)->Arg(10000);
#endif

}  // namespace

BENCHMARK_MAIN();
