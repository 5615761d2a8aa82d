// The process's cookie jar, as the Internet functions show it: the cookies of the share that
// every transfer uses.
#include <curl/curl.h>
#include <strings.h>
#include <winapi/errhandlingapi.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine.h"
#include "inet/wininet.h"

using namespace qebo::inet;

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

struct Target {
  bool secure = false;
  std::string host, path;
};

bool Split(LPCSTR url, Target& t) {
  if (!url) return false;
  char host[256] = {}, path[2048] = {};
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  c.lpszHostName = host;
  c.dwHostNameLength = sizeof host;
  c.lpszUrlPath = path;
  c.dwUrlPathLength = sizeof path;
  if (!InternetCrackUrlA(url, 0, 0, &c) || !*host) return false;
  if (c.nScheme != INTERNET_SCHEME_HTTP && c.nScheme != INTERNET_SCHEME_HTTPS) return false;
  t.secure = c.nScheme == INTERNET_SCHEME_HTTPS;
  t.host = host;
  for (char& ch : t.host) ch = char(tolower(static_cast<unsigned char>(ch)));
  t.path = *path ? path : "/";
  return true;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t i = 0;
  for (;;) {
    size_t tab = line.find('\t', i);
    f.push_back(line.substr(i, tab - i));
    if (tab == std::string::npos) break;
    i = tab + 1;
  }
  return f;
}

bool DomainMatches(const std::string& host, std::string domain, bool tail) {
  if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
  if (strcasecmp(host.c_str(), domain.c_str()) == 0) return true;
  return tail && host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.' &&
         strcasecmp(host.c_str() + host.size() - domain.size(), domain.c_str()) == 0;
}

bool PathMatches(const std::string& path, const std::string& cookiePath) {
  if (path.compare(0, cookiePath.size(), cookiePath) != 0) return false;
  return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

}  // namespace

BOOL InternetGetCookieA(LPCSTR lpszUrl, LPCSTR lpszCookieName, LPSTR lpszCookieData, LPDWORD lpdwSize) {
  Target t;
  if (!lpdwSize) return Fail(ERROR_INVALID_PARAMETER);
  if (!Split(lpszUrl, t)) return Fail(ERROR_INTERNET_INVALID_URL);
  CURL* easy = curl_easy_init();
  if (!easy) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  curl_easy_setopt(easy, CURLOPT_SHARE, Share());
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  curl_slist* list = nullptr;
  curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list);
  std::string value;
  const time_t now = time(nullptr);
  // Netscape lines: domain, tail match, path, secure, expiry, name, value. Cookies the server
  // kept from scripts (HttpOnly) are not handed out.
  for (curl_slist* p = list; p; p = p->next) {
    auto f = Fields(p->data);
    if (f.size() < 7 || f[0].rfind("#HttpOnly_", 0) == 0) continue;
    if (!DomainMatches(t.host, f[0], f[1] == "TRUE") || !PathMatches(t.path, f[2])) continue;
    if (f[3] == "TRUE" && !t.secure) continue;
    long long expires = std::atoll(f[4].c_str());
    if (expires != 0 && expires < now) continue;
    if (lpszCookieName && *lpszCookieName && f[5] != lpszCookieName) continue;
    if (!value.empty()) value += "; ";
    value += f[5] + "=" + f[6];
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(easy);
  if (value.empty()) return Fail(ERROR_NO_MORE_ITEMS);
  if (!lpszCookieData) {
    *lpdwSize = DWORD(value.size() + 1);
    return TRUE;
  }
  if (*lpdwSize < value.size() + 1) {
    *lpdwSize = DWORD(value.size() + 1);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpszCookieData, value.c_str(), value.size() + 1);
  *lpdwSize = DWORD(value.size());
  return TRUE;
}

BOOL InternetSetCookieA(LPCSTR lpszUrl, LPCSTR lpszCookieName, LPCSTR lpszCookieData) {
  Target t;
  if (!lpszCookieData) return Fail(ERROR_INVALID_PARAMETER);
  if (!Split(lpszUrl, t)) return Fail(ERROR_INTERNET_INVALID_URL);
  std::string text = lpszCookieName && *lpszCookieName ? std::string(lpszCookieName) + "=" + lpszCookieData
                                                       : std::string(lpszCookieData);
  if (text.find('=') == std::string::npos || text.find_first_of("\r\n\t") != std::string::npos)
    return Fail(ERROR_INVALID_PARAMETER);
  // The jar takes the cookie as if the URL's server had sent it (a domain it names must be one
  // the URL's host belongs to, as for a reply).
  CURL* easy = curl_easy_init();
  if (!easy) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  curl_easy_setopt(easy, CURLOPT_SHARE, Share());
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  std::string domain = t.host, path = "/", name, value, expires;
  bool secure = false, tail = false;
  size_t i = 0;
  bool first = true;
  while (i <= text.size()) {
    size_t semi = text.find(';', i);
    std::string item = text.substr(i, semi == std::string::npos ? std::string::npos : semi - i);
    i = semi == std::string::npos ? text.size() + 1 : semi + 1;
    size_t b = item.find_first_not_of(' ');
    item = b == std::string::npos ? "" : item.substr(b);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    size_t eq = item.find('=');
    std::string key = item.substr(0, eq), val = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (first) {
      name = key;
      value = val;
      first = false;
    } else if (strcasecmp(key.c_str(), "domain") == 0 && !val.empty()) {
      if (!DomainMatches(t.host, val, true)) {
        curl_easy_cleanup(easy);
        return Fail(ERROR_INVALID_PARAMETER);
      }
      domain = val[0] == '.' ? val.substr(1) : val;
      tail = true;
    } else if (strcasecmp(key.c_str(), "path") == 0 && !val.empty()) {
      path = val;
    } else if (strcasecmp(key.c_str(), "expires") == 0) {
      time_t when = curl_getdate(val.c_str(), nullptr);
      if (when != time_t(-1)) expires = std::to_string(static_cast<long long>(when));
    } else if (strcasecmp(key.c_str(), "secure") == 0) {
      secure = true;
    }
  }
  if (name.empty()) {
    curl_easy_cleanup(easy);
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::string line = (tail ? "." : "") + domain + "\t" + (tail ? "TRUE" : "FALSE") + "\t" + path + "\t" +
                     (secure ? "TRUE" : "FALSE") + "\t" + (expires.empty() ? "0" : expires) + "\t" + name +
                     "\t" + value;
  curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
  curl_easy_cleanup(easy);
  return TRUE;
}
