#include "CLCInvalidInfo.h"

namespace qebo::qbschemacheck {

namespace {
std::optional<std::u16string> Text(const char16_t* s) {
  if (!s || !*s) return std::nullopt;
  return std::u16string(s);
}
}  // namespace

void CLCInvalidInfo::setData(int t, long l, long c, const char16_t* pub, const char16_t* sys,
                             const char16_t* msg, int cd) {
  type = t;
  line = l;
  column = c;
  code = cd;
  publicId = Text(pub);
  systemId = Text(sys);
  message = Text(msg);
}

int CLCInvalidInfo::TypeOfCode(int code) {
  if (code >= 1 && code <= 4) return kWarning;
  if (code >= 5 && code <= 357) return kFatalError;
  if (code == 358 || code == 359) return kError;
  return kUnknown;
}

}  // namespace qebo::qbschemacheck
