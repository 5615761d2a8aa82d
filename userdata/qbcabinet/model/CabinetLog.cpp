#include "CabinetLog.h"

#include <cstdio>
#include <cstdlib>

namespace qebo::cabinet {

void CabinetLog(int errorType, std::string_view source, std::string_view where, std::string_view detail) {
  // Written to standard error when QEBO_CABINET_LOG is set; the store never logs values.
  static const bool enabled = std::getenv("QEBO_CABINET_LOG") != nullptr;
  if (!enabled) return;
  std::fprintf(stderr, "[%d] %.*s %.*s %.*s\n", errorType, static_cast<int>(source.size()), source.data(),
               static_cast<int>(where.size()), where.data(), static_cast<int>(detail.size()), detail.data());
}

}  // namespace qebo::cabinet
