// Texts in the form of the request-class table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RequestClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto rows =
      qebo::qbwire::ParseRequestTable(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!rows.empty() && !error.empty()) __builtin_trap();
  for (const auto& row : rows)
    if (row.name.rfind(u"CLCHttpRequest", 0) != 0 || row.service().empty()) __builtin_trap();
  return 0;
}
