// Script text of any shape goes through the VBScript compiler and, when it compiles, runs
// under a short time-out: a crash, a hang or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vbscript/vbscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes as UTF-16 code units where there are pairs of them, else one per byte.
  std::u16string text;
  if (size > 1 && data[0] == 0xFF) {
    for (size_t k = 1; k + 1 < size; k += 2) text += static_cast<char16_t>(data[k] | (data[k + 1] << 8));
  } else {
    for (size_t k = 0; k < size; ++k) text += static_cast<char16_t>(data[k]);
  }
  qebo::vbscript::Engine engine;
  engine.SetTimeout(200);
  engine.SetCreatePolicy([](const CLSID&, std::u16string_view) { return false; });
  qebo::vbscript::ScriptError error;
  engine.AddCode(text, &error);
  VARIANT result;
  VariantInit(&result);
  if (SUCCEEDED(engine.Eval(text, &result, &error))) VariantClear(&result);
  return 0;
}
