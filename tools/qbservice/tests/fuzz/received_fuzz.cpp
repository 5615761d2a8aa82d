// Form bodies as requests bring them to the service's request addresses.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  httplib::Request req;
  req.body.assign(reinterpret_cast<const char*>(data), size);
  const std::string described = qebo::qbservice::DescribeReceived(req);
  if (described.rfind("form\n", 0) != 0) __builtin_trap();
  return 0;
}
