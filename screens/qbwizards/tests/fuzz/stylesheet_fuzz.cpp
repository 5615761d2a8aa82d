// Downloaded documents through the style-sheet rewrite: the bytes as UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CLCStyleWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (CoInitialize(nullptr), true);
  (void)started;
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  qebo::qbwizards::CLCStyleWrapper wrapper;
  std::u16string out;
  wrapper.ReplaceStylesheetPath(text, size % 2 == 1, &out);
  return 0;
}
