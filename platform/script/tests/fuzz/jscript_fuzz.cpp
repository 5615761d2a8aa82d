// JScript source through the engine: compile and run with a small memory cap and a short
// time-out; any outcome but a crash or a sanitizer report is fine.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "JsRuntime.h"
#include "ScriptText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qebo::script;
  std::u16string code = FromCesu8(std::string_view(reinterpret_cast<const char*>(data), size));
  JsRuntime rt;
  rt.memoryLimit = size_t(32) << 20;
  if (FAILED(rt.open())) return 0;
  rt.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  VARIANT result;
  EXCEPINFO excep{};
  rt.runText(code, 0, 0, true, &result, &excep);
  VariantClear(&result);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  rt.close();
  return 0;
}
