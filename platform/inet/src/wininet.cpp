// The handle functions and the exchange: a request is sent and its whole reply received by
// HttpSendRequest (or HttpEndRequest); the reads then hand the reply out.
#include <curl/curl.h>
#include <strings.h>
#include <winapi/diag.h>
#include <winapi/errhandlingapi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "engine.h"
#include "handles.h"
#include "inet/wininet.h"

namespace qebo::inet {

Handle::~Handle() {
  for (std::string* secret : {&password, &proxyPassword})
    if (!secret->empty()) explicit_bzero(secret->data(), secret->size());
}

namespace {

std::mutex g_tableLock;
std::unordered_map<uintptr_t, std::shared_ptr<Handle>> g_table;
uintptr_t g_next = 0x1000;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

std::string Text(LPCSTR s) { return s ? std::string(s) : std::string(); }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

template <class T>
std::shared_ptr<T> FindAs(HINTERNET h, DWORD type) {
  auto handle = Find(h);
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (type && handle->type != type) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(handle);
}

// An option's value on this handle or the nearest parent that has one.
template <class Get>
auto Inherited(const Handle* h, Get get) -> decltype(get(h)) {
  for (; h; h = h->parent.get())
    if (auto v = get(h); v != decltype(v){}) return v;
  return {};
}

const Session& SessionOf(const Request& r) { return static_cast<const Session&>(*r.parent->parent); }
const Connection& ConnectionOf(const Request& r) { return static_cast<const Connection&>(*r.parent); }

void Notify(Handle& h, DWORD status, void* info, DWORD length) {
  INTERNET_STATUS_CALLBACK cb = Inherited(&h, [](const Handle* x) { return x->callback; });
  if (cb && cb != INTERNET_INVALID_STATUS_CALLBACK) cb(h.id, h.context, status, info, length);
}

// Parses "Name: value" lines (CR LF or LF separated) into pairs; empty lines are skipped.
std::vector<std::pair<std::string, std::string>> HeaderLines(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = text.find('\n', i);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = text.substr(i, e - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    i = e + 1;
    size_t colon = line.find(':');
    if (line.empty() || colon == std::string_view::npos || colon == 0) continue;
    lines.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return lines;
}

bool AddHeaders(Request& r, std::string_view text, DWORD modifiers) {
  auto lines = HeaderLines(text);
  if (lines.empty() && !text.empty() && text.find_first_not_of("\r\n ") != std::string_view::npos) {
    SetLastError(ERROR_HTTP_INVALID_HEADER);
    return false;
  }
  for (auto& line : lines) {
    const std::string& name = line.first;
    const std::string& value = line.second;
    auto it =
        std::find_if(r.headers.begin(), r.headers.end(), [&](auto& p) { return SameName(p.first, name); });
    const bool exists = it != r.headers.end();
    if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
      if (exists) {
        if (value.empty())
          r.headers.erase(it);
        else
          it->second = value;
      } else if (modifiers & HTTP_ADDREQ_FLAG_ADD) {
        if (!value.empty()) r.headers.emplace_back(name, value);
      } else {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return false;
      }
    } else if (modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
      if (exists) {
        SetLastError(12155 /* ERROR_HTTP_HEADER_ALREADY_EXISTS */);
        return false;
      }
      r.headers.emplace_back(name, value);
    } else if ((modifiers & HTTP_ADDREQ_FLAG_COALESCE) && exists) {
      it->second += ", " + value;
    } else {
      r.headers.emplace_back(name, value);
    }
  }
  return true;
}

// ---- the exchange ------------------------------------------------------------------------------

struct Transfer {
  Request* request;
  std::chrono::steady_clock::time_point lastMove;
  curl_off_t lastDown = 0, lastUp = 0;
  DWORD idleMs = 0;
  bool idleExpired = false;
  bool sentNoted = false;
};

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  Request& r = *t->request;
  if (line.substr(0, 5) == "HTTP/") {
    // A new response (after a redirect, a 100 Continue or a proxy's CONNECT answer).
    r.replyHeaders.clear();
    r.statusLine = Trim(line);
    r.status = 0;
    size_t sp = r.statusLine.find(' ');
    if (sp != std::string::npos) r.status = std::atol(r.statusLine.c_str() + sp + 1);
  } else {
    auto lines = HeaderLines(line);
    for (auto& l : lines) r.replyHeaders.push_back(std::move(l));
  }
  return size * n;
}

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->request->reply.append(data, size * n);
  return size * n;
}

// True when the request or a handle above it has been closed: the exchange stops.
bool Cancelled(const Handle& h) {
  for (const Handle* x = &h; x; x = x->parent.get())
    if (x->closed.load()) return true;
  return false;
}

int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  Request& r = *t->request;
  if (Cancelled(r)) return 1;
  auto now = std::chrono::steady_clock::now();
  if (dlnow != t->lastDown || ulnow != t->lastUp) {
    if (!t->sentNoted && ultotal > 0 && ulnow >= ultotal) {
      t->sentNoted = true;
      DWORD sent = DWORD(ulnow);
      Notify(r, INTERNET_STATUS_REQUEST_SENT, &sent, sizeof sent);
    }
    if (dlnow > t->lastDown) {
      DWORD got = DWORD(dlnow - t->lastDown);
      Notify(r, INTERNET_STATUS_RESPONSE_RECEIVED, &got, sizeof got);
    }
    t->lastDown = dlnow;
    t->lastUp = ulnow;
    t->lastMove = now;
  } else if (t->idleMs &&
             std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastMove).count() >= t->idleMs) {
    t->idleExpired = true;
    return 1;
  }
  return Cancelled(r) ? 1 : 0;
}

std::string RequestUrl(const Request& r) {
  const Connection& c = ConnectionOf(r);
  const bool secure = r.flags & INTERNET_FLAG_SECURE;
  std::string url = secure ? "https://" : "http://";
  const bool ipv6 = c.host.find(':') != std::string::npos;
  if (ipv6) url += '[';
  url += c.host;
  if (ipv6) url += ']';
  INTERNET_PORT port = c.port ? c.port : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  url += ':';
  url += std::to_string(port);
  if (r.object.empty() || r.object[0] != '/') url += '/';
  url += r.object;
  return url;
}

bool Perform(Request& r) {
  r.answered = false;
  r.status = 0;
  r.statusLine.clear();
  r.replyHeaders.clear();
  r.reply.clear();
  r.readPos = 0;
  r.deferredError = 0;

  const Session& s = SessionOf(r);
  CURL* easy = AcquireTransfer();
  if (!easy) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::string url = RequestUrl(r);
  ConfigureTransfer(easy, s.settings, s.accessType == INTERNET_OPEN_TYPE_DIRECT,
                    s.accessType == INTERNET_OPEN_TYPE_PROXY ? s.proxy : std::string(), s.proxyBypass);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  DWORD connectMs = Inherited(&r, [](const Handle* h) { return h->connectTimeoutMs; });
  if (connectMs) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, (r.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) ? 0L : 1L);

  const std::string verb = r.verb.empty() ? "GET" : r.verb;
  if (verb == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (verb == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    if (verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
  }

  // The caller's headers, and no header of libcurl's own the caller did not ask for. The body's
  // length is always that of the body sent.
  curl_slist* headers = nullptr;
  bool hasType = false, hasAccept = false;
  for (auto& [name, value] : r.headers) {
    if (SameName(name, "Content-Length") || SameName(name, "Host") || SameName(name, "Transfer-Encoding"))
      continue;
    hasType |= SameName(name, "Content-Type");
    hasAccept |= SameName(name, "Accept");
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  headers = curl_slist_append(headers, "Expect:");
  if (!hasAccept) headers = curl_slist_append(headers, "Accept:");
  if (!hasType) headers = curl_slist_append(headers, "Content-Type:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  std::string user = Inherited(&r, [](const Handle* h) { return h->user; });
  std::string password = Inherited(&r, [](const Handle* h) { return h->password; });
  if (!user.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
  }
  std::string proxyUser = Inherited(&r, [](const Handle* h) { return h->proxyUser; });
  std::string proxyPassword = Inherited(&r, [](const Handle* h) { return h->proxyPassword; });
  if (!proxyUser.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  }

  Transfer t{&r, std::chrono::steady_clock::now()};
  t.idleMs = Inherited(&r, [](const Handle* h) { return h->receiveTimeoutMs; });
  if (!t.idleMs) t.idleMs = s.settings.idleTimeoutMs;
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

  Notify(r, INTERNET_STATUS_SENDING_REQUEST, nullptr, 0);
  CURLcode rc = curl_easy_perform(easy);
  DWORD error = 0;
  if (rc != CURLE_OK) {
    long connectCode = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (Cancelled(r))
      error = ERROR_INTERNET_OPERATION_CANCELLED;
    else if (t.idleExpired || rc == CURLE_OPERATION_TIMEDOUT)
      error = ERROR_INTERNET_TIMEOUT;
    else
      error = ErrorFor(rc, easy);
    if (connectCode == HTTP_STATUS_PROXY_AUTH_REQ && r.status == HTTP_STATUS_PROXY_AUTH_REQ) {
      error = 0;  // the proxy's answer is the reply, as a proxy in the path would give it
      r.reply.clear();
    } else if (error != ERROR_INTERNET_OPERATION_CANCELLED && r.status > 0) {
      r.deferredError = error;  // headers came: the reply is read up to where it broke
      error = 0;
    }
  }
  char* effective = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    r.effectiveUrl = effective;
  ReleaseTransfer(easy);
  curl_slist_free_all(headers);
  QEBO_TRACE("inet", "transfer " + std::to_string(int(rc)) + " status " + std::to_string(r.status));
  if (error) return Fail(error);
  r.answered = true;
  return TRUE;
}

// ---- queries -----------------------------------------------------------------------------------

BOOL GiveText(const std::string& value, LPVOID buffer, LPDWORD length) {
  if (!buffer || *length < value.size() + 1) {
    *length = DWORD(value.size() + 1);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  *length = DWORD(value.size());
  return TRUE;
}

const char* HeaderName(DWORD level) {
  switch (level) {
    case HTTP_QUERY_CONTENT_TYPE:
      return "Content-Type";
    case HTTP_QUERY_CONTENT_LENGTH:
      return "Content-Length";
    case HTTP_QUERY_DATE:
      return "Date";
    case HTTP_QUERY_LAST_MODIFIED:
      return "Last-Modified";
    case HTTP_QUERY_LOCATION:
      return "Location";
    case HTTP_QUERY_SET_COOKIE:
      return "Set-Cookie";
    case HTTP_QUERY_CONTENT_DISPOSITION:
      return "Content-Disposition";
    default:
      return nullptr;
  }
}

}  // namespace

std::shared_ptr<Handle> Find(HINTERNET h) {
  std::lock_guard guard(g_tableLock);
  auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
  return it == g_table.end() ? nullptr : it->second;
}

HINTERNET Register(std::shared_ptr<Handle> handle) {
  std::lock_guard guard(g_tableLock);
  uintptr_t id = g_next;
  g_next += 4;
  handle->id = reinterpret_cast<HINTERNET>(id);
  g_table.emplace(id, std::move(handle));
  return reinterpret_cast<HINTERNET>(id);
}

bool Close(HINTERNET h) {
  std::shared_ptr<Handle> handle;
  {
    std::lock_guard guard(g_tableLock);
    auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
    if (it == g_table.end()) return false;
    handle = std::move(it->second);
    g_table.erase(it);
  }
  handle->closed.store(true);
  HINTERNET id = handle->id;
  Notify(*handle, INTERNET_STATUS_HANDLE_CLOSING, &id, sizeof id);
  return true;
}

}  // namespace qebo::inet

using namespace qebo::inet;

HINTERNET InternetOpenA(LPCSTR, DWORD dwAccessType, LPCSTR lpszProxy, LPCSTR lpszProxyBypass, DWORD) {
  if (dwAccessType != INTERNET_OPEN_TYPE_PRECONFIG && dwAccessType != INTERNET_OPEN_TYPE_DIRECT &&
      dwAccessType != INTERNET_OPEN_TYPE_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Share();
  auto s = std::make_shared<Session>();
  s->type = INTERNET_HANDLE_TYPE_INTERNET;
  s->settings = LoadSettings();
  s->accessType = dwAccessType;
  if (dwAccessType == INTERNET_OPEN_TYPE_PROXY) {
    s->proxy = Text(lpszProxy);
    s->proxyBypass = Text(lpszProxyBypass);
    std::replace(s->proxyBypass.begin(), s->proxyBypass.end(), ';', ',');
  }
  return Register(std::move(s));
}

HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD,
                           DWORD_PTR dwContext) {
  auto s = FindAs<Session>(hInternet, INTERNET_HANDLE_TYPE_INTERNET);
  if (!s) return nullptr;
  if (dwService != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!lpszServerName || !*lpszServerName) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto c = std::make_shared<Connection>();
  c->type = INTERNET_HANDLE_TYPE_CONNECT_HTTP;
  c->parent = s;
  c->context = dwContext;
  c->host = lpszServerName;
  c->port = nServerPort;
  c->user = Text(lpszUserName);
  c->password = Text(lpszPassword);
  return Register(std::move(c));
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR,
                           LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes, DWORD dwFlags,
                           DWORD_PTR dwContext) {
  auto c = FindAs<Connection>(hConnect, INTERNET_HANDLE_TYPE_CONNECT_HTTP);
  if (!c) return nullptr;
  auto r = std::make_shared<Request>();
  r->type = INTERNET_HANDLE_TYPE_HTTP_REQUEST;
  r->parent = c;
  r->context = dwContext;
  r->verb = lpszVerb && *lpszVerb ? lpszVerb : "GET";
  r->object = lpszObjectName && *lpszObjectName ? lpszObjectName : "/";
  r->flags = dwFlags;
  if (lpszReferrer && *lpszReferrer) r->headers.emplace_back("Referer", lpszReferrer);
  if (lplpszAcceptTypes) {
    std::string accept;
    for (LPCSTR* a = lplpszAcceptTypes; *a; ++a) accept += (accept.empty() ? "" : ", ") + std::string(*a);
    if (!accept.empty()) r->headers.emplace_back("Accept", accept);
  }
  return Register(std::move(r));
}

BOOL HttpAddRequestHeadersA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                            DWORD dwModifiers) {
  auto r = FindAs<Request>(hRequest, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  if (!lpszHeaders) return Fail(ERROR_INVALID_PARAMETER);
  size_t n = dwHeadersLength == DWORD(-1) ? std::strlen(lpszHeaders) : dwHeadersLength;
  std::lock_guard guard(r->lock);
  return AddHeaders(*r, std::string_view(lpszHeaders, n), dwModifiers);
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength) {
  auto r = FindAs<Request>(hRequest, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  std::lock_guard guard(r->lock);
  if (lpszHeaders) {
    size_t n = dwHeadersLength == DWORD(-1) ? std::strlen(lpszHeaders) : dwHeadersLength;
    // Headers given with the send are added for this request, as HttpAddRequestHeaders would.
    AddHeaders(*r, std::string_view(lpszHeaders, n), HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  }
  r->sending = false;
  r->body.assign(static_cast<const char*>(lpOptional), lpOptional ? dwOptionalLength : 0);
  return Perform(*r);
}

BOOL HttpSendRequestExA(HINTERNET hRequest, LPINTERNET_BUFFERSA lpBuffersIn, LPINTERNET_BUFFERSA, DWORD,
                        DWORD_PTR) {
  auto r = FindAs<Request>(hRequest, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  std::lock_guard guard(r->lock);
  r->body.clear();
  r->answered = false;
  if (lpBuffersIn) {
    if (lpBuffersIn->lpcszHeader) {
      size_t n = lpBuffersIn->dwHeadersLength == DWORD(-1) ? std::strlen(lpBuffersIn->lpcszHeader)
                                                           : lpBuffersIn->dwHeadersLength;
      AddHeaders(*r, std::string_view(lpBuffersIn->lpcszHeader, n),
                 HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
    }
    if (lpBuffersIn->lpvBuffer && lpBuffersIn->dwBufferLength)
      r->body.assign(static_cast<const char*>(lpBuffersIn->lpvBuffer), lpBuffersIn->dwBufferLength);
  }
  r->sending = true;
  return TRUE;
}

BOOL InternetWriteFile(HINTERNET hFile, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                       LPDWORD lpdwNumberOfBytesWritten) {
  auto r = FindAs<Request>(hFile, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  if (!lpdwNumberOfBytesWritten || (!lpBuffer && dwNumberOfBytesToWrite))
    return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(r->lock);
  if (!r->sending) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  r->body.append(static_cast<const char*>(lpBuffer), dwNumberOfBytesToWrite);
  *lpdwNumberOfBytesWritten = dwNumberOfBytesToWrite;
  return TRUE;
}

BOOL HttpEndRequestA(HINTERNET hRequest, LPINTERNET_BUFFERSA, DWORD, DWORD_PTR) {
  auto r = FindAs<Request>(hRequest, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  std::lock_guard guard(r->lock);
  if (!r->sending) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  r->sending = false;
  return Perform(*r);
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead) {
  auto r = FindAs<Request>(hFile, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead)) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(r->lock);
  *lpdwNumberOfBytesRead = 0;
  if (!r->answered) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  size_t n = std::min<size_t>(dwNumberOfBytesToRead, r->reply.size() - r->readPos);
  if (n == 0 && r->deferredError) {
    DWORD e = r->deferredError;
    r->deferredError = 0;  // reported once; later reads give the end
    return Fail(e);
  }
  std::memcpy(lpBuffer, r->reply.data() + r->readPos, n);
  r->readPos += n;
  *lpdwNumberOfBytesRead = DWORD(n);
  return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET hFile, LPDWORD lpdwNumberOfBytesAvailable, DWORD, DWORD_PTR) {
  auto r = FindAs<Request>(hFile, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  if (!lpdwNumberOfBytesAvailable) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(r->lock);
  if (!r->answered) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  *lpdwNumberOfBytesAvailable = DWORD(std::min<size_t>(r->reply.size() - r->readPos, 0xFFFFFFFFu));
  return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength,
                    LPDWORD lpdwIndex) {
  auto r = FindAs<Request>(hRequest, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
  if (!r) return FALSE;
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(r->lock);
  const DWORD level = dwInfoLevel & HTTP_QUERY_HEADER_MASK;
  const DWORD modifiers = dwInfoLevel & HTTP_QUERY_MODIFIER_FLAGS_MASK;
  const bool requestSide = modifiers & HTTP_QUERY_FLAG_REQUEST_HEADERS;
  if (!requestSide && !r->answered) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  const auto& headers = requestSide ? r->headers : r->replyHeaders;

  std::string value;
  bool found = false;
  if (!requestSide && (level == HTTP_QUERY_STATUS_CODE || level == HTTP_QUERY_STATUS_TEXT)) {
    found = true;
    if (level == HTTP_QUERY_STATUS_CODE) {
      value = std::to_string(r->status);
    } else {
      size_t a = r->statusLine.find(' ');
      size_t b = a == std::string::npos ? a : r->statusLine.find(' ', a + 1);
      value = b == std::string::npos ? std::string() : r->statusLine.substr(b + 1);
    }
  } else if (!requestSide && (level == HTTP_QUERY_RAW_HEADERS_CRLF || level == HTTP_QUERY_RAW_HEADERS)) {
    found = true;
    const char* end = level == HTTP_QUERY_RAW_HEADERS_CRLF ? "\r\n" : std::string_view("\0", 1).data();
    const size_t endLen = level == HTTP_QUERY_RAW_HEADERS_CRLF ? 2 : 1;
    value.append(r->statusLine).append(end, endLen);
    for (auto& [name, v] : headers) value.append(name).append(": ").append(v).append(end, endLen);
    value.append(end, endLen);
    if (level == HTTP_QUERY_RAW_HEADERS) value.pop_back();  // the closing NUL is the terminator
  } else {
    std::string name;
    if (level == HTTP_QUERY_CUSTOM) {
      if (!lpBuffer) return Fail(ERROR_INVALID_PARAMETER);
      name.assign(static_cast<const char*>(lpBuffer),
                  strnlen(static_cast<const char*>(lpBuffer), *lpdwBufferLength));
      if (!name.empty() && name.back() == ':') name.pop_back();
    } else if (const char* n = HeaderName(level)) {
      name = n;
    } else {
      return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
    }
    DWORD wanted = lpdwIndex ? *lpdwIndex : 0, seen = 0;
    for (auto& [n, v] : headers) {
      if (!SameName(n, name)) continue;
      if (seen++ == wanted) {
        value = v;
        found = true;
        break;
      }
    }
  }
  if (!found) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);

  if (modifiers & HTTP_QUERY_FLAG_NUMBER) {
    if (!lpBuffer || *lpdwBufferLength < sizeof(DWORD)) {
      *lpdwBufferLength = sizeof(DWORD);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    char* end = nullptr;
    unsigned long n = std::strtoul(value.c_str(), &end, 10);
    if (value.empty() || end == value.c_str()) return Fail(ERROR_HTTP_INVALID_HEADER);
    DWORD d = DWORD(n);
    std::memcpy(lpBuffer, &d, sizeof d);
    *lpdwBufferLength = sizeof d;
  } else if (modifiers & HTTP_QUERY_FLAG_SYSTEMTIME) {
    if (!lpBuffer || *lpdwBufferLength < sizeof(SYSTEMTIME)) {
      *lpdwBufferLength = sizeof(SYSTEMTIME);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    time_t t = curl_getdate(value.c_str(), nullptr);
    if (t == time_t(-1)) return Fail(ERROR_HTTP_INVALID_HEADER);
    // Seconds since 1970 as the 100-ns ticks since 1601 of a file time, then the layer's calendar.
    const uint64_t ticks = (uint64_t(int64_t(t) + 11644473600LL)) * 10000000ULL;
    FILETIME ft{DWORD(ticks), DWORD(ticks >> 32)};
    SYSTEMTIME st{};
    if (t < 0 || !FileTimeToSystemTime(&ft, &st)) return Fail(ERROR_HTTP_INVALID_HEADER);
    std::memcpy(lpBuffer, &st, sizeof st);
    *lpdwBufferLength = sizeof st;
  } else if (!GiveText(value, lpBuffer, lpdwBufferLength)) {
    return FALSE;
  }
  if (lpdwIndex) ++*lpdwIndex;
  return TRUE;
}

namespace {

BOOL GiveDword(DWORD value, LPVOID buffer, LPDWORD length) {
  if (!buffer || *length < sizeof(DWORD)) {
    *length = sizeof(DWORD);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, &value, sizeof value);
  *length = sizeof value;
  return TRUE;
}

}  // namespace

BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
  auto h = FindAs<Handle>(hInternet, 0);
  if (!h) return FALSE;
  if (!lpBuffer) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(h->lock);
  auto dword = [&](DWORD& field) {
    if (dwBufferLength < sizeof(DWORD)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    std::memcpy(&field, lpBuffer, sizeof field);
    return TRUE;
  };
  auto text = [&](std::string& field) {
    const char* p = static_cast<const char*>(lpBuffer);
    if (!field.empty()) explicit_bzero(field.data(), field.size());
    field.assign(p, strnlen(p, dwBufferLength ? dwBufferLength : 0xFFFF));
    return TRUE;
  };
  switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      return dword(h->connectTimeoutMs);
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      return dword(h->receiveTimeoutMs);
    case INTERNET_OPTION_SEND_TIMEOUT: {
      DWORD ignored = 0;  // sending is bounded by the idle time-out as well
      return dword(ignored);
    }
    case INTERNET_OPTION_USERNAME:
      return text(h->user);
    case INTERNET_OPTION_PASSWORD:
      return text(h->password);
    case INTERNET_OPTION_PROXY_USERNAME:
      return text(h->proxyUser);
    case INTERNET_OPTION_PROXY_PASSWORD:
      return text(h->proxyPassword);
    case INTERNET_OPTION_PROXY: {
      if (h->type != INTERNET_HANDLE_TYPE_INTERNET) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
      if (dwBufferLength < sizeof(INTERNET_PROXY_INFO)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
      auto* info = static_cast<INTERNET_PROXY_INFO*>(lpBuffer);
      auto& s = static_cast<Session&>(*h);
      s.accessType = info->dwAccessType;
      s.proxy = Text(info->lpszProxy);
      s.proxyBypass = Text(info->lpszProxyBypass);
      std::replace(s.proxyBypass.begin(), s.proxyBypass.end(), ';', ',');
      return TRUE;
    }
    default:
      return Fail(ERROR_INTERNET_INVALID_OPTION);
  }
}

BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
  auto h = FindAs<Handle>(hInternet, 0);
  if (!h) return FALSE;
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(h->lock);
  switch (dwOption) {
    case INTERNET_OPTION_HANDLE_TYPE:
      return GiveDword(h->type, lpBuffer, lpdwBufferLength);
    case INTERNET_OPTION_CONNECT_TIMEOUT: {
      DWORD v = Inherited(h.get(), [](const Handle* x) { return x->connectTimeoutMs; });
      if (!v) {
        const Handle* root = h.get();
        while (root->parent) root = root->parent.get();
        v = static_cast<const Session*>(root)->settings.connectTimeoutMs;
      }
      return GiveDword(v, lpBuffer, lpdwBufferLength);
    }
    case INTERNET_OPTION_RECEIVE_TIMEOUT: {
      DWORD v = Inherited(h.get(), [](const Handle* x) { return x->receiveTimeoutMs; });
      if (!v) {
        const Handle* root = h.get();
        while (root->parent) root = root->parent.get();
        v = static_cast<const Session*>(root)->settings.idleTimeoutMs;
      }
      return GiveDword(v, lpBuffer, lpdwBufferLength);
    }
    case INTERNET_OPTION_USERNAME:
      return GiveText(Inherited(h.get(), [](const Handle* x) { return x->user; }), lpBuffer,
                      lpdwBufferLength);
    case INTERNET_OPTION_PROXY_USERNAME:
      return GiveText(Inherited(h.get(), [](const Handle* x) { return x->proxyUser; }), lpBuffer,
                      lpdwBufferLength);
    case INTERNET_OPTION_URL: {
      if (h->type != INTERNET_HANDLE_TYPE_HTTP_REQUEST) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
      auto& r = static_cast<Request&>(*h);
      return GiveText(r.effectiveUrl.empty() ? RequestUrl(r) : r.effectiveUrl, lpBuffer, lpdwBufferLength);
    }
    default:
      // Passwords are write-only here.
      return Fail(ERROR_INTERNET_INVALID_OPTION);
  }
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackA(HINTERNET hInternet, INTERNET_STATUS_CALLBACK lpfn) {
  auto h = FindAs<Handle>(hInternet, 0);
  if (!h) return INTERNET_INVALID_STATUS_CALLBACK;
  std::lock_guard guard(h->lock);
  return std::exchange(h->callback, lpfn);
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  if (!Close(hInternet)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

DWORD InternetAttemptConnect(DWORD) { return ERROR_SUCCESS; }
