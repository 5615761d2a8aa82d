// Request heads as clients send them to the service's proxy.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto request = qebo::qbservice::ParseConnect(std::string_view(reinterpret_cast<const char*>(data), size));
  if (request && (request->port == 0 || request->host.empty())) __builtin_trap();
  return 0;
}
