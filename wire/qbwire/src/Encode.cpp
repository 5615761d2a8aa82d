#include "Encode.h"

#include <inet/wininet.h>
#include <winapi/winnls.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "OutputErrorLog.h"

namespace qebo::qbwire {

std::string Encode(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return {};
  std::string extra(text);
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  c.lpszScheme = const_cast<char*>("http");
  c.dwSchemeLength = 4;
  c.lpszExtraInfo = extra.data();
  c.dwExtraInfoLength = static_cast<DWORD>(extra.size());
  DWORD length = 0;
  InternetCreateUrlA(&c, ICU_ESCAPE, nullptr, &length);
  if (length == 0) return {};
  std::vector<char> url(length + 1);
  if (!InternetCreateUrlA(&c, ICU_ESCAPE, url.data(), &length)) {
    OutputErrorLog("CLCHttpRequestBase", __LINE__, "グローバル関数Encode InternetCreateUrl(2)失敗",
                   ErrorCodeDetail(static_cast<long>(GetLastError())));
    return {};
  }
  const std::string_view composed(url.data());
  const size_t sep = composed.find("://");
  return sep == std::string_view::npos ? std::string() : std::string(composed.substr(sep + 3));
}

std::string StrReplace(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 + 1);
  for (char c : text) {
    switch (c) {
      case '=':
        out += "%3D";
        break;
      case '&':
        out += "%26";
        break;
      case '?':
        out += "%3F";
        break;
      case '+':
        out += "%2B";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string StrReplaceEx(std::string_view text) {
  static constexpr char kRaw[] = "%\t\n\r \"#&+/<=>?[\\]^`{|}~";
  std::string out;
  out.reserve(text.size() * 3 + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (isAcpLeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (c && std::strchr(kRaw, c)) {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace qebo::qbwire
