#include <gtest/gtest.h>
#include <winapi/errhandlingapi.h>

#include <cstring>
#include <string>

#include "inet/wininet.h"

namespace {

struct Cracked {
  std::string scheme, host, user, password, path, extra;
  int nScheme;
  int port;
  bool operator==(const Cracked&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cracked& c) {
  return os << c.scheme << "|" << c.host << "|" << c.user << "|" << c.password << "|" << c.path << "|"
            << c.extra << "|" << c.nScheme << "|" << c.port;
}

TEST(CrackUrl, PartsIntoTheCallersBuffers) {
  struct Case {
    const char* url;
    Cracked parts;
  };
  const Case cases[] = {
      {"https://e-tax.example:8443/a/b.do?x=1&y=%41",
       {"https", "e-tax.example", "", "", "/a/b.do", "?x=1&y=%41", INTERNET_SCHEME_HTTPS, 8443}},
      {"http://u:p%40w@host/", {"http", "host", "u", "p%40w", "/", "", INTERNET_SCHEME_HTTP, 80}},
      {"HTTPS://host", {"HTTPS", "host", "", "", "", "", INTERNET_SCHEME_HTTPS, 443}},
      {"http://[::1]:81/p#frag", {"http", "::1", "", "", "/p", "#frag", INTERNET_SCHEME_HTTP, 81}},
      {"https://host/a b", {"https", "host", "", "", "/a b", "", INTERNET_SCHEME_HTTPS, 443}},
      {"res://lib.dll/page.htm", {"res", "lib.dll", "", "", "/page.htm", "", INTERNET_SCHEME_UNKNOWN, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    char scheme[32], host[64], user[32], password[32], path[64], extra[64];
    URL_COMPONENTSA u{};
    u.dwStructSize = sizeof u;
    u.lpszScheme = scheme, u.dwSchemeLength = sizeof scheme;
    u.lpszHostName = host, u.dwHostNameLength = sizeof host;
    u.lpszUserName = user, u.dwUserNameLength = sizeof user;
    u.lpszPassword = password, u.dwPasswordLength = sizeof password;
    u.lpszUrlPath = path, u.dwUrlPathLength = sizeof path;
    u.lpszExtraInfo = extra, u.dwExtraInfoLength = sizeof extra;
    ASSERT_TRUE(InternetCrackUrlA(c.url, 0, 0, &u)) << GetLastError();
    EXPECT_EQ((Cracked{scheme, host, user, password, path, extra, u.nScheme, u.nPort}), c.parts);
    EXPECT_EQ(u.dwUrlPathLength, std::strlen(path));
  }
}

TEST(CrackUrl, PointersIntoTheUrlAndFailures) {
  const char* url = "https://host:99/p/q?z";
  URL_COMPONENTSA u{};
  u.dwStructSize = sizeof u;
  u.dwHostNameLength = 1;
  u.dwUrlPathLength = 1;
  ASSERT_TRUE(InternetCrackUrlA(url, 0, 0, &u));
  EXPECT_EQ(u.lpszHostName, url + 8);
  EXPECT_EQ(u.dwHostNameLength, 4u);
  EXPECT_EQ(std::string(u.lpszUrlPath, u.dwUrlPathLength), "/p/q");
  EXPECT_EQ(u.lpszExtraInfo, nullptr);  // not asked for

  struct Bad {
    const char* url;
    DWORD error;
  };
  for (const Bad& b :
       {Bad{"no scheme here", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        Bad{":x", ERROR_INTERNET_UNRECOGNIZED_SCHEME}, Bad{"http://host:65536/", ERROR_INTERNET_INVALID_URL},
        Bad{"http://h:8x/", ERROR_INTERNET_INVALID_URL}, Bad{"https:///path", ERROR_INTERNET_INVALID_URL}}) {
    SCOPED_TRACE(b.url);
    URL_COMPONENTSA v{};
    v.dwStructSize = sizeof v;
    EXPECT_FALSE(InternetCrackUrlA(b.url, 0, 0, &v));
    EXPECT_EQ(GetLastError(), b.error);
  }
  char tiny[3];
  URL_COMPONENTSA v{};
  v.dwStructSize = sizeof v;
  v.lpszHostName = tiny;
  v.dwHostNameLength = sizeof tiny;
  EXPECT_FALSE(InternetCrackUrlA(url, 0, 0, &v));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(v.dwHostNameLength, 5u);
}

// The form-value escaping the request classes build on: only extra information given, escaped,
// and the text after "://" taken.
std::string EscapeValue(const std::string& value) {
  std::string buffer(value.size() * 3 + 1, '\0');
  std::memcpy(buffer.data(), value.data(), value.size());
  URL_COMPONENTSA u{};
  u.dwStructSize = sizeof u;
  u.lpszExtraInfo = buffer.data();
  u.dwExtraInfoLength = DWORD(buffer.size());
  DWORD length = 0;
  EXPECT_FALSE(InternetCreateUrlA(&u, ICU_ESCAPE, nullptr, &length));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  std::string url(length, '\0');
  EXPECT_TRUE(InternetCreateUrlA(&u, ICU_ESCAPE, url.data(), &length));
  url.resize(length);
  size_t at = url.find("://");
  return at == std::string::npos ? "<no scheme>" : url.substr(at + 3);
}

TEST(CreateUrl, EscapesWhatCannotStandInAUrl) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"abcXYZ019", "abcXYZ019"},
      {"a b", "a%20b"},
      {"x=y?z&w+v,u", "x=y?z&w+v,u"},  // separators stay for the caller to handle
      {"\xE3\x81\x82", "%E3%81%82"},   // あ in UTF-8
      {"100%", "100%25"},              // never read back as another byte
      {"%41", "%2541"},
      {"#\"<>\\^`{|}", "%23%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\t\r\n\x7F", "%09%0D%0A%7F"},
      {"-._~!$'()*/:;@[]", "-._~!$'()*/:;@[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeValue(c.in), c.out) << c.in;
}

TEST(CreateUrl, ComposesTheParts) {
  struct Case {
    const char* scheme;
    INTERNET_SCHEME nScheme;
    const char* host;
    INTERNET_PORT port;
    const char* user;
    const char* path;
    const char* extra;
    DWORD flags;
    const char* url;
  };
  const Case cases[] = {
      {nullptr, INTERNET_SCHEME_HTTPS, "h", 443, nullptr, "/a b", "?q=1 2", 0, "https://h/a b?q=1 2"},
      {nullptr, INTERNET_SCHEME_HTTPS, "h", 8443, nullptr, "/a b", "?q=1 2", ICU_ESCAPE,
       "https://h:8443/a%20b?q=1%202"},
      {"http", INTERNET_SCHEME_DEFAULT, "h", 80, "u", "p", nullptr, 0, "http://u@h/p"},
      {nullptr, INTERNET_SCHEME_HTTP, "::1", 81, nullptr, "/", nullptr, 0, "http://[::1]:81/"},
  };
  for (const Case& c : cases) {
    URL_COMPONENTSA u{};
    u.dwStructSize = sizeof u;
    u.lpszScheme = const_cast<char*>(c.scheme);
    u.nScheme = c.nScheme;
    u.lpszHostName = const_cast<char*>(c.host);
    u.nPort = c.port;
    u.lpszUserName = const_cast<char*>(c.user);
    u.lpszUrlPath = const_cast<char*>(c.path);
    u.lpszExtraInfo = const_cast<char*>(c.extra);
    char url[128];
    DWORD length = sizeof url;
    ASSERT_TRUE(InternetCreateUrlA(&u, c.flags, url, &length));
    EXPECT_STREQ(url, c.url);
    EXPECT_EQ(length, std::strlen(c.url));
  }
}

}  // namespace
