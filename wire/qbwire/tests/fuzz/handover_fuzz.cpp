// The loopback listener's checks of the browser's post, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CLCWinSock2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* listener = new qebo::qbwire::CLCWinSock2;
  std::string request(reinterpret_cast<const char*>(data), size);
  listener->CheckRecvData(request.substr(0, request.find('\0')));
  return 0;
}
