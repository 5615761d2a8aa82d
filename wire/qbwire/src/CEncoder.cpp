#include "CEncoder.h"

#include <winapi/winnls.h>

namespace qebo::qbwire {

std::optional<std::string> CShiftJISEncoder::Encode(std::string_view input) const {
  input = UpToZero(input);
  if (input.empty()) return std::nullopt;
  return wideToUtf8(acpToWide(input));
}

std::optional<std::string> CUTF_8Encoder::Encode(std::string_view input) const {
  input = UpToZero(input);
  if (input.empty()) return std::nullopt;
  return wideToAcp(utf8ToWide(input));
}

}  // namespace qebo::qbwire
