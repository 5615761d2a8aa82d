// The usable-character check on arbitrary bytes: the invoice forms' skip ranges (tag scanner),
// then the check and the conversion with those ranges and with a maximum from the first byte.
#include <cstddef>
#include <cstdint>

#include "CharCheck.h"

using qebo::qbcharcheck::CharCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto skips = CharCheck::SkipTagPositions(data, size);
  const std::vector<LONG> none;
  const std::vector<LONG>& ranges = skips && skips->size() % 2 == 0 ? *skips : none;
  const LONG max = size ? data[0] % 8 + 1 : 100;
  auto result = CharCheck::Check(data, size, ranges, max);
  if (result.findings.size() > static_cast<size_t>(max)) __builtin_trap();
  for (const auto& f : result.findings) (void)f.Utf8Text();
  (void)CharCheck::Convert(data, size, ranges);
  return 0;
}
