// A formula text from any bytes, evaluated against the test form: the first byte chooses the
// calculation flags, every further byte is one character (Latin-1).
#include <atlbase.h>
#include <objbase.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc_double.h"
#include "kroCopvformulas.h"

using namespace qebo::pvformulas;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = SUCCEEDED(CoInitialize(nullptr));
  (void)started;
  if (size == 0 || size > 4096) return 0;
  testing::FakeForm form;
  form.logging = false;
  form.Set(u"A", {CComVariant()});
  form.Set(u"N", {CComVariant(10L)});
  form.Set(u"S", {CComVariant(u"abc")});
  form.Set(u"Amount", {CComVariant(1L), CComVariant(), CComVariant(2.5)});
  form.methodResult = CComVariant(u"r");
  form.selfValue = CComVariant(3L);
  CComObject<kroCopvformulas>* object = nullptr;
  if (FAILED(CComObject<kroCopvformulas>::CreateInstance(&object))) return 0;
  CComPtr<ICalculationEngine> engine;
  object->QueryInterface(__uuidof(ICalculationEngine), reinterpret_cast<void**>(&engine.p));
  long flags = data[0] & 0x5F;
  std::u16string text(data + 1, data + size);
  CComBSTR source(static_cast<int>(text.size()), text.data());
  VARIANT result;
  VariantInit(&result);
  engine->Calculate(nullptr, nullptr, &result, source, &form, flags);
  VariantClear(&result);
  return 0;
}
