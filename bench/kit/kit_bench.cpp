// The kit's costs: a trace call site that is off should cost a load; a property through
// IDispatch and the attribute walk are what every data class pays.
#include <benchmark/benchmark.h>

#include <string>

#include "kit_entry.h"

namespace {

void BM_TraceOff(benchmark::State& state) {
  qebo::diag::SetTraceAreas("");
  int n = 0;
  for (auto _ : state) {
    QEBO_TRACE("com", std::to_string(++n));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_TraceOff);

CComPtr<IKitEntry> MakeEntry() {
  CComObject<CKitEntry>* object = nullptr;
  CComObject<CKitEntry>::CreateInstance(&object);
  CComPtr<IKitEntry> entry;
  object->QueryInterface(IID_IKitEntry, reinterpret_cast<void**>(&entry.p));
  return entry;
}

void BM_PropertyGetThroughDispatch(benchmark::State& state) {
  CComPtr<IKitEntry> entry = MakeEntry();
  entry->put_Name(CComBSTR(u"申告書"));
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  for (auto _ : state) {
    CComVariant result;
    entry->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.bstrVal);
  }
}
BENCHMARK(BM_PropertyGetThroughDispatch);

void BM_ReadXmlAttributes(benchmark::State& state) {
  CComPtr<IKitEntry> entry = MakeEntry();
  const std::u16string value = u"12";
  for (auto _ : state) {
    HRESULT hr =
        qebo::com::ReadXmlAttributes<IKitEntry>(entry, [&](std::u16string_view, std::u16string& out) {
          out = value;
          return true;
        });
    benchmark::DoNotOptimize(hr);
  }
}
BENCHMARK(BM_ReadXmlAttributes);

}  // namespace

BENCHMARK_MAIN();
