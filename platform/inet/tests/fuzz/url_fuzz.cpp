// URLs and cookie texts as replies and callers hand them over: cracked into buffers and into
// pointers, composed again with escaping, and cookies set and read back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "inet/wininet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string url = text.substr(0, text.find('\0'));

  char scheme[64], host[256], user[64], password[64], path[1024], extra[1024];
  URL_COMPONENTSA u{};
  u.dwStructSize = sizeof u;
  u.lpszScheme = scheme, u.dwSchemeLength = sizeof scheme;
  u.lpszHostName = host, u.dwHostNameLength = sizeof host;
  u.lpszUserName = user, u.dwUserNameLength = sizeof user;
  u.lpszPassword = password, u.dwPasswordLength = sizeof password;
  u.lpszUrlPath = path, u.dwUrlPathLength = sizeof path;
  u.lpszExtraInfo = extra, u.dwExtraInfoLength = sizeof extra;
  if (InternetCrackUrlA(url.c_str(), 0, ICU_DECODE, &u)) {
    DWORD length = 0;
    InternetCreateUrlA(&u, ICU_ESCAPE, nullptr, &length);
    std::string composed(length, '\0');
    if (length && !InternetCreateUrlA(&u, ICU_ESCAPE, composed.data(), &length)) __builtin_trap();
  }

  URL_COMPONENTSA p{};
  p.dwStructSize = sizeof p;
  p.dwHostNameLength = p.dwUrlPathLength = p.dwExtraInfoLength = 1;
  if (InternetCrackUrlA(text.data(), DWORD(size), 0, &p)) {
    auto inside = [&](const char* part, DWORD n) {
      return !part || (part >= text.data() && part + n <= text.data() + size);
    };
    if (!inside(p.lpszHostName, p.dwHostNameLength) || !inside(p.lpszUrlPath, p.dwUrlPathLength) ||
        !inside(p.lpszExtraInfo, p.dwExtraInfoLength))
      __builtin_trap();
  }

  // The rest of the input as a cookie for a fixed site.
  const std::string cookie = text.substr(url.size() < text.size() ? url.size() + 1 : text.size());
  if (InternetSetCookieA("https://127.0.0.1/a/", nullptr, cookie.c_str())) {
    char jar[4096];
    DWORD n = sizeof jar;
    InternetGetCookieA("https://127.0.0.1/a/b", nullptr, jar, &n);
  }
  return 0;
}
