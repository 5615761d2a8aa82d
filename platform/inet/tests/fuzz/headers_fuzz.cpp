// Header text as callers and replies hand it over: added to a request under each modifier and
// read back by name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "inet/wininet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  static HINTERNET connection =
      InternetConnectA(session, "127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "POST", "/", nullptr, nullptr, nullptr, 0, 0);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (DWORD modifiers :
       {DWORD(0), DWORD(HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE), DWORD(HTTP_ADDREQ_FLAG_ADD_IF_NEW),
        DWORD(HTTP_ADDREQ_FLAG_COALESCE), DWORD(HTTP_ADDREQ_FLAG_REPLACE)})
    HttpAddRequestHeadersA(request, text.data(), DWORD(size), modifiers);
  // Each line's name, asked for again.
  for (size_t i = 0; i < size;) {
    size_t end = text.find('\n', i);
    if (end == std::string::npos) end = size;
    std::string name = text.substr(i, std::min(text.find(':', i), end) - i);
    i = end + 1;
    char buffer[256] = {};
    std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
    DWORD length = sizeof buffer;
    HttpQueryInfoA(request, HTTP_QUERY_CUSTOM | HTTP_QUERY_FLAG_REQUEST_HEADERS, buffer, &length, nullptr);
  }
  InternetCloseHandle(request);
  return 0;
}
