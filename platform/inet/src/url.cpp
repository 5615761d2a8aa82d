// Splitting and composing URLs.
#include <strings.h>
#include <winapi/errhandlingapi.h>

#include <cstring>
#include <string>
#include <string_view>

#include "inet/wininet.h"

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

struct Scheme {
  const char* name;
  INTERNET_SCHEME number;
  INTERNET_PORT port;
};
constexpr Scheme kSchemes[] = {
    {"http", INTERNET_SCHEME_HTTP, INTERNET_DEFAULT_HTTP_PORT},
    {"https", INTERNET_SCHEME_HTTPS, INTERNET_DEFAULT_HTTPS_PORT},
    {"ftp", INTERNET_SCHEME_FTP, 21},
    {"gopher", INTERNET_SCHEME_GOPHER, 70},
    {"file", INTERNET_SCHEME_FILE, 0},
};

const Scheme* SchemeByName(std::string_view name) {
  for (const auto& s : kSchemes)
    if (name.size() == std::strlen(s.name) && strncasecmp(name.data(), s.name, name.size()) == 0) return &s;
  return nullptr;
}
const Scheme* SchemeByNumber(INTERNET_SCHEME n) {
  if (n == INTERNET_SCHEME_DEFAULT) n = INTERNET_SCHEME_HTTP;
  for (const auto& s : kSchemes)
    if (s.number == n) return &s;
  return nullptr;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int h, l;
    if (s[i] == '%' && i + 2 < s.size() && (h = Hex(s[i + 1])) >= 0 && (l = Hex(s[i + 2])) >= 0) {
      out += char(h * 16 + l);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A byte ICU_ESCAPE writes as "%XX": controls, the space, bytes above 0x7E, and the characters
// that cannot stand in a URL as themselves ("%" included, so escaped text is never read back as
// different bytes).
bool Unsafe(unsigned char c) { return c <= 0x20 || c >= 0x7F || std::strchr("\"#%<>\\^`{|}", c); }

std::string Escape(std::string_view s) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (Unsafe(c)) {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Hands a part out as the caller asked: copied into its buffer, pointed at inside the URL, or not
// at all (neither buffer nor length).
bool Give(std::string_view part, const char* urlBase, std::string_view url, LPSTR& buffer, DWORD& length,
          bool decode) {
  if (buffer) {
    std::string value = decode ? Unescape(part) : std::string(part);
    if (length < value.size() + 1) {
      length = DWORD(value.size() + 1);
      return false;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    length = DWORD(value.size());
  } else if (length) {
    // Empty parts have no place in the URL: no pointer for them.
    buffer = part.empty() ? nullptr : const_cast<LPSTR>(urlBase + (part.data() - url.data()));
    length = DWORD(part.size());
  }
  return true;
}

// A part of the components: its text up to the given length or its first NUL.
std::string_view Part(LPCSTR p, DWORD length) {
  if (!p) return {};
  return length ? std::string_view(p, strnlen(p, length)) : std::string_view(p);
}

}  // namespace

BOOL InternetCrackUrlA(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTSA c) {
  if (!lpszUrl || !c || c->dwStructSize < sizeof(URL_COMPONENTSA)) return Fail(ERROR_INVALID_PARAMETER);
  const std::string_view url(lpszUrl, dwUrlLength ? dwUrlLength : std::strlen(lpszUrl));
  const bool decode = dwFlags & ICU_DECODE;
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  std::string_view scheme = url.substr(0, colon);
  for (char ch : scheme)
    if (!isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.')
      return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  const Scheme* known = SchemeByName(scheme);
  std::string_view rest = url.substr(colon + 1);
  std::string_view user, password, host, path, extra;
  INTERNET_PORT port = known ? known->port : 0;
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view info = authority.substr(0, at);
      authority.remove_prefix(at + 1);
      size_t c2 = info.find(':');
      user = info.substr(0, c2);
      if (c2 != std::string_view::npos) password = info.substr(c2 + 1);
    }
    size_t portColon = authority.rfind(':');
    if (!authority.empty() && authority[0] == '[') {
      size_t close = authority.find(']');
      if (close == std::string_view::npos) return Fail(ERROR_INTERNET_INVALID_URL);
      host = authority.substr(1, close - 1);
      portColon =
          authority.size() > close + 1 && authority[close + 1] == ':' ? close + 1 : std::string_view::npos;
    } else {
      host = authority.substr(0, portColon);
    }
    if (portColon != std::string_view::npos) {
      std::string_view digits = authority.substr(portColon + 1);
      if (!digits.empty()) {
        unsigned long n = 0;
        for (char ch : digits) {
          if (ch < '0' || ch > '9' || (n = n * 10 + unsigned(ch - '0')) > 65535)
            return Fail(ERROR_INTERNET_INVALID_URL);
        }
        port = INTERNET_PORT(n);
      }
    }
    if (host.empty() && known && known->number != INTERNET_SCHEME_FILE)
      return Fail(ERROR_INTERNET_INVALID_URL);
  }
  size_t q = rest.find_first_of("?#");
  path = rest.substr(0, q);
  if (q != std::string_view::npos) extra = rest.substr(q);

  bool fits = true;
  fits &= Give(scheme, lpszUrl, url, c->lpszScheme, c->dwSchemeLength, false);
  fits &= Give(host, lpszUrl, url, c->lpszHostName, c->dwHostNameLength, false);
  fits &= Give(user, lpszUrl, url, c->lpszUserName, c->dwUserNameLength, decode);
  fits &= Give(password, lpszUrl, url, c->lpszPassword, c->dwPasswordLength, decode);
  fits &= Give(path, lpszUrl, url, c->lpszUrlPath, c->dwUrlPathLength, decode);
  fits &= Give(extra, lpszUrl, url, c->lpszExtraInfo, c->dwExtraInfoLength, decode);
  c->nScheme = known ? known->number : INTERNET_SCHEME_UNKNOWN;
  c->nPort = port;
  if (!fits) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return TRUE;
}

BOOL InternetCreateUrlA(LPURL_COMPONENTSA c, DWORD dwFlags, LPSTR lpszUrl, LPDWORD lpdwUrlLength) {
  if (!c || !lpdwUrlLength || c->dwStructSize < sizeof(URL_COMPONENTSA)) return Fail(ERROR_INVALID_PARAMETER);
  std::string_view schemeText = Part(c->lpszScheme, c->dwSchemeLength);
  const Scheme* known = schemeText.empty() ? SchemeByNumber(c->nScheme) : SchemeByName(schemeText);
  if (schemeText.empty() && !known) return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  const bool escape = dwFlags & ICU_ESCAPE;
  std::string url(schemeText.empty() ? std::string_view(known->name) : schemeText);
  url += "://";
  std::string_view user = Part(c->lpszUserName, c->dwUserNameLength);
  std::string_view password = Part(c->lpszPassword, c->dwPasswordLength);
  if (!user.empty()) {
    url += user;
    if (!password.empty()) url.append(":").append(password);
    url += '@';
  }
  std::string_view host = Part(c->lpszHostName, c->dwHostNameLength);
  if (host.find(':') != std::string_view::npos)
    url.append("[").append(host).append("]");
  else
    url += host;
  if (!host.empty() && c->nPort != 0 && (!known || c->nPort != known->port))
    url += ":" + std::to_string(c->nPort);
  std::string_view path = Part(c->lpszUrlPath, c->dwUrlPathLength);
  std::string_view extra = Part(c->lpszExtraInfo, c->dwExtraInfoLength);
  if (!host.empty() && !path.empty() && path[0] != '/') url += '/';
  url += escape ? Escape(path) : std::string(path);
  url += escape ? Escape(extra) : std::string(extra);

  if (!lpszUrl || *lpdwUrlLength < url.size() + 1) {
    *lpdwUrlLength = DWORD(url.size() + 1);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpszUrl, url.c_str(), url.size() + 1);
  *lpdwUrlLength = DWORD(url.size());
  return TRUE;
}
