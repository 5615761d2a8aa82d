// The Internet functions against the local filing service: real HTTPS, verified against the CA
// the service made, which our settings add.
#include <gtest/gtest.h>
#include <winapi/errhandlingapi.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "inet/wininet.h"
#include "service_env.h"
#include "uitest.h"

namespace qebo::inet::test {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

struct Reply {
  BOOL sent = FALSE;
  DWORD sendError = 0;
  long status = -1;
  std::string body;
  DWORD readError = 0;  // the last read's error, 0 when every read succeeded
};

std::string Port() { return std::to_string(g_service->port()); }

// Closes the handles it holds, request first.
struct Handles {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    for (HINTERNET h : {request, connection, session})
      if (h) InternetCloseHandle(h);
  }
};

void Open(Handles& h, const char* verb, const char* path, DWORD flags = INTERNET_FLAG_SECURE,
          DWORD access = INTERNET_OPEN_TYPE_PRECONFIG, const char* proxy = nullptr) {
  h.session = InternetOpenA(nullptr, access, proxy, nullptr, 0);
  ASSERT_NE(h.session, nullptr);
  h.connection = InternetConnectA(h.session, "127.0.0.1", g_service->port(), nullptr, nullptr,
                                  INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(h.connection, nullptr);
  h.request = HttpOpenRequestA(h.connection, verb, path, nullptr, nullptr, nullptr, flags, 0);
  ASSERT_NE(h.request, nullptr);
}

DWORD StatusOf(HINTERNET request) {
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return 0;
  return status;
}

void ReadAll(HINTERNET request, Reply& r) {
  char buffer[1024];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, buffer, sizeof buffer, &got)) {
      r.readError = GetLastError();
      break;
    }
    if (got == 0) break;
    r.body.append(buffer, got);
  }
}

Reply Send(HINTERNET request, const std::string& headers, const std::string& body) {
  Reply r;
  r.sent = HttpSendRequestA(request, headers.empty() ? nullptr : headers.c_str(), DWORD(headers.size()),
                            body.empty() ? nullptr : const_cast<char*>(body.data()), DWORD(body.size()));
  if (!r.sent) {
    r.sendError = GetLastError();
    return r;
  }
  r.status = long(StatusOf(request));
  ReadAll(request, r);
  return r;
}

Reply Exchange(const char* verb, const char* path, const std::string& headers = {},
               const std::string& body = {}) {
  Handles h;
  Open(h, verb, path);
  if (!h.request) return {};
  return Send(h.request, headers, body);
}

TEST(Exchange, PostsTheBodyWithTheCallersHeadersAndNoneOfItsOwn) {
  Handles h;
  Open(h, "POST", "/echo",
       INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION);
  ASSERT_TRUE(HttpAddRequestHeadersA(h.request, "Pragma: no-cache", DWORD(-1),
                                     HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
  ASSERT_TRUE(HttpAddRequestHeadersA(h.request, "Cache-Control: no-cache", DWORD(-1),
                                     HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
  Reply r = Send(h.request, "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 999\r\n\r\n",
                 "oStInputUserId=A%26B&x=%E3%81%82");
  ASSERT_TRUE(r.sent) << r.sendError;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body,
            "POST /echo\n"
            "Cache-Control: no-cache\n"
            "Content-Length: 32\n"
            "Content-Type: application/x-www-form-urlencoded\n"
            "Host: 127.0.0.1:" +
                Port() +
                "\n"
                "Pragma: no-cache\n"
                "\n"
                "oStInputUserId=A%26B&x=%E3%81%82");
  EXPECT_EQ(r.readError, 0u);
}

TEST(Exchange, BodyWrittenInPiecesAfterSendRequestExIsSentWhole) {
  Handles h;
  Open(h, "POST", "/echo");
  INTERNET_BUFFERSA buffers{};
  buffers.dwStructSize = sizeof buffers;
  buffers.dwBufferTotal = 11;
  ASSERT_TRUE(HttpSendRequestExA(h.request, &buffers, nullptr, HSR_INITIATE, 1));
  DWORD written = 0;
  ASSERT_TRUE(InternetWriteFile(h.request, "hello ", 6, &written));
  EXPECT_EQ(written, 6u);
  ASSERT_TRUE(InternetWriteFile(h.request, "world", 5, &written));
  ASSERT_TRUE(HttpEndRequestA(h.request, nullptr, 0, 0)) << GetLastError();
  Reply r;
  ReadAll(h.request, r);
  EXPECT_EQ(StatusOf(h.request), 200u);
  EXPECT_EQ(r.body, "POST /echo\nContent-Length: 11\nHost: 127.0.0.1:" + Port() + "\n\nhello world");
}

TEST(Exchange, MultipartBodyReachesTheServiceWhole) {
  const std::string boundary = "---------------------------------boundary";
  const std::string body =
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"oStHktgInf\"\r\n\r\nHKTG0001\r\n--" +
      boundary +
      "\r\nContent-Disposition: form-data; name=\"oStSendFileSel\"; filename=\"申告.xtx\"\r\n"
      "Content-Type: text/xml\r\n\r\n<DATA>\x82\xA0</DATA>\r\n--" +
      boundary + "--\r\n";
  Reply r =
      Exchange("POST", "/upload", "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n", body);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body,
            "name=oStHktgInf; filename=; type=; size=8; value=HKTG0001\n"
            "name=oStSendFileSel; filename=申告.xtx; type=text/xml; size=15\n");
}

TEST(Exchange, PostWithoutBodyHasNoContentType) {
  Reply r = Exchange("POST", "/echo");
  EXPECT_EQ(r.body, "POST /echo\nContent-Length: 0\nHost: 127.0.0.1:" + Port() + "\n\n");
}

TEST(Exchange, RedirectsAreFollowedUnlessTheRequestSaysNo) {
  Reply followed = Exchange("GET", "/redirect");
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "GET /echo\nHost: 127.0.0.1:" + Port() + "\n\n");

  Handles h;
  Open(h, "GET", "/redirect", INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_AUTO_REDIRECT);
  Reply kept = Send(h.request, {}, {});
  EXPECT_EQ(kept.status, 302);
  EXPECT_EQ(kept.body, "moved\n");
  char location[64];
  DWORD size = sizeof location;
  ASSERT_TRUE(HttpQueryInfoA(h.request, HTTP_QUERY_LOCATION, location, &size, nullptr));
  EXPECT_STREQ(location, "/echo");
}

// Replies as the service sends them: the transport hands out the bytes unchanged.
TEST(Exchange, RepliesAndFaults) {
  struct Case {
    const char* path;
    long status;
    std::string body;
    DWORD readError;
  };
  const Case cases[] = {
      {"/status/404", 404, "<html><body>not found</body></html>\n", 0},
      {"/fault/nonxml", 200, "this is not XML\n", 0},
      {"/fault/bom", 200, "\xEF\xBB\xBF<?xml version=\"1.0\"?><XU00S090/>\n", 0},
      {"/fault/badutf8", 200,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XU00S090>\xC3\x28\xE3\x81</XU00S090>\n", 0},
      {"/fault/unknownroot", 200, "<?xml version=\"1.0\"?><XZ99S999/>\n", 0},
      {"/fault/slow?ms=300", 200, "<?xml version=\"1.0\"?><XU00S090>slow</XU00S090>\n", 0},
      // Cut short: what came is read, then the read fails.
      {"/fault/truncated", 200, "<?xml version=\"1.0\"?><XU00S090><CCB000>",
       ERROR_INTERNET_CONNECTION_ABORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = Exchange("POST", c.path);
    ASSERT_TRUE(r.sent) << r.sendError;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.readError, c.readError);
  }
}

TEST(Exchange, ATransferStandingStillLongerThanTheIdleTimeOutFails) {
  Handles h;
  Open(h, "POST", "/fault/slow?ms=6000");
  // Long enough that a loaded machine still gets the head and the first half in time.
  DWORD ms = 2000;
  ASSERT_TRUE(InternetSetOptionA(h.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
  Reply r = Send(h.request, {}, {});
  ASSERT_TRUE(r.sent);
  EXPECT_EQ(r.body, "<?xml version=\"1.0\"?><X");  // the half sent before the pause
  EXPECT_EQ(r.readError, DWORD(ERROR_INTERNET_TIMEOUT));
}

TEST(Exchange, ReadsHandOutTheReplyInPieces) {
  Handles h;
  Open(h, "POST", "/download");
  ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
  DWORD available = 0;
  ASSERT_TRUE(InternetQueryDataAvailable(h.request, &available, 0, 0));
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA><NOTICE>受付番号 "
      "20240131090507123456</NOTICE></DATA>\n";
  EXPECT_EQ(available, expected.size());
  char piece[10];
  std::string got;
  DWORD n = 0, reads = 0;
  while (InternetReadFile(h.request, piece, sizeof piece, &n) && n) {
    got.append(piece, n);
    ++reads;
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(reads, (expected.size() + 9) / 10);
  ASSERT_TRUE(InternetQueryDataAvailable(h.request, &available, 0, 0));
  EXPECT_EQ(available, 0u);
}

TEST(QueryInfo, ReplyHeadersAsTextNumberAndTime) {
  Handles h;
  Open(h, "POST", "/download");
  ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
  struct Case {
    DWORD level;
    const char* custom;
    std::string text;
  };
  const Case texts[] = {
      {HTTP_QUERY_STATUS_CODE, nullptr, "200"},
      {HTTP_QUERY_STATUS_TEXT, nullptr, "OK"},
      {HTTP_QUERY_CONTENT_LENGTH, nullptr, "103"},
      {HTTP_QUERY_CONTENT_TYPE, nullptr, "application/octet-stream"},
      {HTTP_QUERY_CONTENT_DISPOSITION, nullptr, "attachment; filename=\"notice-20240131.xml\""},
      {HTTP_QUERY_LAST_MODIFIED, nullptr, "Wed, 31 Jan 2024 09:05:07 GMT"},
      {HTTP_QUERY_CUSTOM, "content-disposition", "attachment; filename=\"notice-20240131.xml\""},
  };
  for (const Case& c : texts) {
    SCOPED_TRACE(c.level);
    char buffer[256] = {};
    if (c.custom) std::strcpy(buffer, c.custom);
    DWORD size = sizeof buffer;
    ASSERT_TRUE(HttpQueryInfoA(h.request, c.level, buffer, &size, nullptr)) << GetLastError();
    EXPECT_EQ(std::string(buffer), c.text);
    EXPECT_EQ(size, c.text.size());
  }

  DWORD number = 0, size = sizeof number;
  ASSERT_TRUE(
      HttpQueryInfoA(h.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
  EXPECT_EQ(number, 103u);

  SYSTEMTIME time{};
  size = sizeof time;
  ASSERT_TRUE(HttpQueryInfoA(h.request, HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &time, &size,
                             nullptr));
  EXPECT_EQ((std::vector<int>{time.wYear, time.wMonth, time.wDay, time.wDayOfWeek, time.wHour, time.wMinute,
                              time.wSecond}),
            (std::vector<int>{2024, 1, 31, 3, 9, 5, 7}));

  // Too small a buffer gives the size with the terminator; a missing header its own error.
  char small[4];
  size = sizeof small;
  EXPECT_FALSE(HttpQueryInfoA(h.request, HTTP_QUERY_CONTENT_DISPOSITION, small, &size, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 43u);
  size = sizeof small;
  EXPECT_FALSE(HttpQueryInfoA(h.request, HTTP_QUERY_LOCATION, small, &size, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));

  std::string raw(1024, '\0');
  size = DWORD(raw.size());
  ASSERT_TRUE(HttpQueryInfoA(h.request, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &size, nullptr));
  raw.resize(size);
  EXPECT_EQ(raw.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_NE(raw.find("\r\nLast-Modified: Wed, 31 Jan 2024 09:05:07 GMT\r\n"), std::string::npos);
  EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");
}

TEST(QueryInfo, RequestHeadersFollowTheModifiers) {
  Handles h;
  Open(h, "POST", "/echo");
  auto value = [&](const char* name) {
    char buffer[128];
    std::strcpy(buffer, name);
    DWORD size = sizeof buffer;
    if (!HttpQueryInfoA(h.request, HTTP_QUERY_CUSTOM | HTTP_QUERY_FLAG_REQUEST_HEADERS, buffer, &size,
                        nullptr))
      return std::string("<") + std::to_string(GetLastError()) + ">";
    return std::string(buffer);
  };
  struct Step {
    const char* headers;
    DWORD modifiers;
    BOOL ok;
    DWORD error;
    const char* name;
    std::string after;
  };
  const Step steps[] = {
      {"X-A: 1", HTTP_ADDREQ_FLAG_ADD, TRUE, 0, "X-A", "1"},
      {"X-A: 2", HTTP_ADDREQ_FLAG_ADD_IF_NEW, FALSE, 12155, "X-A", "1"},
      {"X-A: 3", HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE, TRUE, 0, "X-A", "3"},
      {"X-A: 4", HTTP_ADDREQ_FLAG_COALESCE, TRUE, 0, "X-A", "3, 4"},
      {"X-B: 1", HTTP_ADDREQ_FLAG_REPLACE, FALSE, ERROR_HTTP_HEADER_NOT_FOUND, "X-B", "<12150>"},
      {"X-A:", HTTP_ADDREQ_FLAG_REPLACE, TRUE, 0, "X-A", "<12150>"},
      {"X-C: a\r\nX-D: b\r\n\r\n", 0, TRUE, 0, "X-D", "b"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.headers);
    SetLastError(0);
    EXPECT_EQ(HttpAddRequestHeadersA(h.request, s.headers, DWORD(-1), s.modifiers), s.ok);
    if (!s.ok) {
      EXPECT_EQ(GetLastError(), s.error);
    }
    EXPECT_EQ(value(s.name), s.after);
  }
}

TEST(Cookies, OneJarForTheProcess) {
  const std::string base = g_service->baseUrl();
  // No session yet: the menu is refused.
  EXPECT_EQ(Exchange("POST", "/menu").status, 403);

  Reply wrong = Exchange("POST", "/login", "Content-Type: application/x-www-form-urlencoded\r\n",
                         "oStInputUserId=QBTEST0000000001&oStInputPwd=wrong");
  EXPECT_NE(wrong.body.find("<XAB010>SU00S010</XAB010>"), std::string::npos);

  Handles h;
  Open(h, "POST", "/login");
  Reply login = Send(h.request, "Content-Type: application/x-www-form-urlencoded\r\n",
                     "oStInputUserId=QBTEST0000000001&oStInputPwd=password-1");
  ASSERT_EQ(login.status, 200);
  // Both Set-Cookie headers, by index.
  std::vector<std::string> set;
  for (DWORD index = 0;;) {
    char buffer[256];
    DWORD size = sizeof buffer;
    if (!HttpQueryInfoA(h.request, HTTP_QUERY_SET_COOKIE, buffer, &size, &index)) break;
    set.push_back(std::string(buffer).substr(0, 10));
  }
  EXPECT_EQ(set, (std::vector<std::string>{"QBSESSION=", "QBLANG=ja;"}));
  const size_t at = login.body.find("<XBB020>") + 8;
  const std::string token = login.body.substr(at, login.body.find('<', at) - at);
  ASSERT_EQ(token.size(), 96u);

  // Another session, connection and request: the session cookie goes with it.
  Reply menu = Exchange("POST", "/menu");
  EXPECT_EQ(menu.status, 200);
  EXPECT_NE(menu.body.find("<XBB020>" + token + "</XBB020>"), std::string::npos);

  // The jar as the functions show it: HttpOnly cookies stay inside.
  char jar[256];
  DWORD size = sizeof jar;
  ASSERT_TRUE(InternetGetCookieA(base.c_str(), nullptr, jar, &size));
  EXPECT_STREQ(jar, "QBLANG=ja");
  size = 0;
  ASSERT_TRUE(InternetGetCookieA(base.c_str(), nullptr, nullptr, &size));
  EXPECT_EQ(size, 10u);
  ASSERT_TRUE(InternetSetCookieA(base.c_str(), "QBMARK", "1; path=/echo"));
  size = sizeof jar;
  ASSERT_TRUE(InternetGetCookieA((base + "/echo").c_str(), "QBMARK", jar, &size));
  EXPECT_STREQ(jar, "QBMARK=1");
  size = sizeof jar;
  EXPECT_FALSE(InternetGetCookieA("https://example.invalid/", nullptr, jar, &size));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
  // A cookie for another site is refused.
  EXPECT_FALSE(InternetSetCookieA(base.c_str(), nullptr, "X=1; domain=example.invalid"));

  Reply echo = Exchange("GET", "/echo");
  const size_t cookie = echo.body.find("Cookie: ");
  ASSERT_NE(cookie, std::string::npos);
  const std::string line = echo.body.substr(cookie, echo.body.find('\n', cookie) - cookie);
  EXPECT_NE(line.find("QBMARK=1"), std::string::npos);
  EXPECT_NE(line.find("QBLANG=ja"), std::string::npos);
  EXPECT_NE(line.find("QBSESSION="), std::string::npos);
}

TEST(Tls, AServerWhoseCaIsNotConfiguredIsRefused) {
  qbservice::Options options;
  options.stateDir = qebo::test::dataRoot() / "other-service";
  qbservice::Service other(options);
  std::string error;
  ASSERT_TRUE(other.start(&error)) << error;
  HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection =
      InternetConnectA(session, "127.0.0.1", other.port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request =
      HttpOpenRequestA(connection, "POST", "/xml", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
  EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_CA));
  for (HINTERNET x : {request, connection, session}) InternetCloseHandle(x);
}

TEST(Proxy, AskedForCredentialsTheRequestIsSentAgainWithThem) {
  const std::string proxy = "127.0.0.1:" + std::to_string(g_service->proxyPort());
  Handles h;
  Open(h, "POST", "/xml", INTERNET_FLAG_SECURE, INTERNET_OPEN_TYPE_PROXY, proxy.c_str());
  const int refusals = g_service->proxyRefusals(), tunnels = g_service->proxyTunnels();

  Reply first = Send(h.request, {}, {});
  ASSERT_TRUE(first.sent) << first.sendError;
  EXPECT_EQ(first.status, 407);
  EXPECT_EQ(first.body, "");
  EXPECT_EQ(g_service->proxyRefusals(), refusals + 1);
  // The user closes the credentials dialog: nothing changes.
  qebo::ui::onNextModal([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(InternetErrorDlg(nullptr, h.request, ERROR_INTERNET_INCORRECT_PASSWORD, 7, nullptr),
            DWORD(ERROR_CANCELLED));
  EXPECT_EQ(InternetErrorDlg(nullptr, h.request, ERROR_INTERNET_INCORRECT_PASSWORD,
                             7 | FLAGS_ERROR_UI_FLAGS_NO_UI, nullptr),
            DWORD(ERROR_CANCELLED));

  struct Try {
    const char* user;
    const char* password;
    long status;
  };
  for (const Try& t : {Try{"proxyuser", "wrong", 407}, Try{"proxyuser", "proxypass", 200}}) {
    ASSERT_TRUE(InternetSetOptionA(h.request, INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(t.user),
                                   DWORD(std::strlen(t.user))));
    ASSERT_TRUE(InternetSetOptionA(h.request, INTERNET_OPTION_PROXY_PASSWORD, const_cast<char*>(t.password),
                                   DWORD(std::strlen(t.password))));
    Reply again = Send(h.request, {}, {});
    ASSERT_TRUE(again.sent) << again.sendError;
    EXPECT_EQ(again.status, t.status) << t.password;
  }
  EXPECT_EQ(g_service->proxyTunnels(), tunnels + 1);
  // The password is not given back.
  char buffer[32];
  DWORD size = sizeof buffer;
  EXPECT_FALSE(InternetQueryOptionA(h.request, INTERNET_OPTION_PROXY_PASSWORD, buffer, &size));
  size = sizeof buffer;
  ASSERT_TRUE(InternetQueryOptionA(h.request, INTERNET_OPTION_PROXY_USERNAME, buffer, &size));
  EXPECT_STREQ(buffer, "proxyuser");
}

TEST(Proxy, TheCredentialsDialogPutsWhatTheUserTypesOnTheRequest) {
  const std::string proxy = "127.0.0.1:" + std::to_string(g_service->proxyPort());
  Handles h;
  Open(h, "POST", "/xml", INTERNET_FLAG_SECURE, INTERNET_OPEN_TYPE_PROXY, proxy.c_str());
  Reply first = Send(h.request, {}, {});
  ASSERT_EQ(first.status, 407);
  std::u16string caption;
  qebo::ui::onNextModal([&](HWND dialog) {
    char16_t text[64] = {};
    GetWindowTextW(dialog, text, 64);
    caption = text;
    SetDlgItemTextW(dialog, 1001, u"proxyuser");
    SetDlgItemTextW(dialog, 1002, u"proxypass");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(InternetErrorDlg(nullptr, h.request, ERROR_INTERNET_INCORRECT_PASSWORD, 7, nullptr),
            DWORD(ERROR_INTERNET_FORCE_RETRY));
  EXPECT_EQ(caption, u"プロキシの認証");
  Reply again = Send(h.request, {}, {});
  EXPECT_EQ(again.status, 200);
  // A request its proxy did not refuse has nothing to ask.
  EXPECT_EQ(InternetErrorDlg(nullptr, h.request, ERROR_INTERNET_INCORRECT_PASSWORD, 7, nullptr),
            DWORD(ERROR_SUCCESS));
}

TEST(Proxy, FromOurSettingsThenFromTheEnvironment) {
  const std::string proxy = "127.0.0.1:" + std::to_string(g_service->proxyPort());
  struct Case {
    const char* setting;
    const char* bypass;
    const char* httpsProxy;
    const char* noProxy;
    long status;
  };
  const Case cases[] = {
      {"http://127.0.0.1:PROXY", nullptr, nullptr, nullptr, 407},
      {"127.0.0.1:PROXY", "127.0.0.1", nullptr, nullptr, 200},
      {nullptr, nullptr, "http://127.0.0.1:PROXY", nullptr, 407},
      {nullptr, nullptr, "http://127.0.0.1:PROXY", "127.0.0.1", 200},
  };
  auto fill = [&](const char* s) {
    std::string v = s;
    size_t p = v.find("PROXY");
    if (p != std::string::npos) v.replace(p, 5, std::to_string(g_service->proxyPort()));
    return v;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + " " + (c.httpsProxy ? c.httpsProxy : "-"));
    c.setting ? SetSetting(u"ProxyServer", Wide(fill(c.setting))) : ClearSetting(u"ProxyServer");
    c.bypass ? SetSetting(u"ProxyBypass", Wide(c.bypass)) : ClearSetting(u"ProxyBypass");
    c.httpsProxy ? setenv("https_proxy", fill(c.httpsProxy).c_str(), 1) : unsetenv("https_proxy");
    c.noProxy ? setenv("no_proxy", c.noProxy, 1) : unsetenv("no_proxy");
    EXPECT_EQ(Exchange("POST", "/xml").status, c.status);
  }
  ClearSetting(u"ProxyServer");
  ClearSetting(u"ProxyBypass");
  unsetenv("https_proxy");
  unsetenv("no_proxy");
  // INTERNET_OPEN_TYPE_DIRECT ignores the environment.
  setenv("https_proxy", ("http://" + proxy).c_str(), 1);
  Handles h;
  Open(h, "POST", "/xml", INTERNET_FLAG_SECURE, INTERNET_OPEN_TYPE_DIRECT);
  EXPECT_EQ(Send(h.request, {}, {}).status, 200);
  unsetenv("https_proxy");
}

// Status callbacks come on the thread that runs the exchange; closing the request from there, or
// from any other thread, cancels it.
std::atomic<int> g_received{0};
std::vector<DWORD> g_statuses;
HINTERNET g_request = nullptr;
void CALLBACK CancelOnData(HINTERNET h, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  if (h != g_request) return;         // the connection and session closing at the end
  EXPECT_EQ(context, DWORD_PTR(77));  // the request's, given when it was opened
  g_statuses.push_back(status);
  if (status == INTERNET_STATUS_RESPONSE_RECEIVED && g_received++ == 0) {
    // The reply is not there yet while the exchange runs; asking does not block.
    DWORD available = 0;
    EXPECT_FALSE(InternetQueryDataAvailable(h, &available, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    InternetCloseHandle(h);
  }
}

TEST(Cancel, FromTheStatusCallbackOnAWorkerThread) {
  HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectA(session, "127.0.0.1", g_service->port(), nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "POST", "/fault/slow?ms=20000", nullptr, nullptr, nullptr,
                                       INTERNET_FLAG_SECURE, 77);
  g_request = request;
  EXPECT_EQ(InternetSetStatusCallbackA(session, CancelOnData), nullptr);
  BOOL sent = TRUE;
  DWORD error = 0;
  std::thread worker([&] {
    sent = HttpSendRequestA(request, nullptr, 0, nullptr, 0);
    error = GetLastError();
  });
  worker.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(error, DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
  ASSERT_GE(g_statuses.size(), 3u);
  EXPECT_EQ(g_statuses.front(), DWORD(INTERNET_STATUS_SENDING_REQUEST));
  EXPECT_EQ(g_statuses[1], DWORD(INTERNET_STATUS_RESPONSE_RECEIVED));
  EXPECT_EQ(g_statuses[2], DWORD(INTERNET_STATUS_HANDLE_CLOSING));
  // The closed request is gone.
  DWORD n = 0;
  char c;
  EXPECT_FALSE(InternetReadFile(request, &c, 1, &n));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  InternetCloseHandle(connection);
  InternetCloseHandle(session);
}

TEST(Cancel, ClosingTheSessionFromAnotherThreadStopsItsRequest) {
  Handles h;
  Open(h, "POST", "/fault/slow?ms=20000");
  std::atomic<bool> done{false};
  BOOL sent = TRUE;
  DWORD error = 0;
  std::thread worker([&] {
    sent = HttpSendRequestA(h.request, nullptr, 0, nullptr, 0);
    error = GetLastError();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(InternetCloseHandle(h.session));
  h.session = nullptr;
  worker.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(error, DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
}

TEST(Handles, WrongHandlesAndStates) {
  DWORD n = 0;
  char c;
  HINTERNET bogus = reinterpret_cast<HINTERNET>(0x1234);
  EXPECT_FALSE(HttpSendRequestA(bogus, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(InternetCloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

  Handles h;
  Open(h, "POST", "/xml");
  EXPECT_FALSE(HttpSendRequestA(h.connection, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
  EXPECT_FALSE(InternetReadFile(h.request, &c, 1, &n));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
  EXPECT_FALSE(InternetWriteFile(h.request, "x", 1, &n));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
  EXPECT_FALSE(HttpEndRequestA(h.request, nullptr, 0, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
  DWORD size = sizeof n;
  EXPECT_FALSE(
      HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &n, &size, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
}

TEST(Options, TimeOutsComeFromTheSettingsUnlessAHandleSetsThem) {
  SetSetting(u"ConnectTimeout", DWORD(1234));
  SetSetting(u"IdleTimeout", DWORD(5678));
  Handles h;
  Open(h, "POST", "/xml");
  auto query = [](HINTERNET handle, DWORD option) {
    DWORD v = 0, size = sizeof v;
    EXPECT_TRUE(InternetQueryOptionA(handle, option, &v, &size));
    return v;
  };
  EXPECT_EQ(query(h.request, INTERNET_OPTION_CONNECT_TIMEOUT), 1234u);
  EXPECT_EQ(query(h.request, INTERNET_OPTION_RECEIVE_TIMEOUT), 5678u);
  DWORD ms = 700;
  ASSERT_TRUE(InternetSetOptionA(h.connection, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms));
  EXPECT_EQ(query(h.request, INTERNET_OPTION_CONNECT_TIMEOUT), 700u);
  EXPECT_EQ(query(h.session, INTERNET_OPTION_CONNECT_TIMEOUT), 1234u);
  EXPECT_EQ(query(h.request, INTERNET_OPTION_HANDLE_TYPE), DWORD(INTERNET_HANDLE_TYPE_HTTP_REQUEST));
  EXPECT_FALSE(InternetSetOptionA(h.request, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, 2));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_BAD_OPTION_LENGTH));
  ClearSetting(u"ConnectTimeout");
  ClearSetting(u"IdleTimeout");
  // A port nothing listens on: the connection is refused.
  HINTERNET closed =
      InternetConnectA(h.session, "127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request =
      HttpOpenRequestA(closed, "POST", "/", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
  EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
  InternetCloseHandle(request);
  InternetCloseHandle(closed);
}

}  // namespace
}  // namespace qebo::inet::test
