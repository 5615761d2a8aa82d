#include "MInternet.h"
#include "ByteArray.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>

#include "OutputErrorLog.h"

namespace qebo::qbwire {

std::atomic<bool> g_bProxy{false};

namespace {

constexpr char kSource[] = "MInternet";

void LogStep(const char* op, const char* step, long code) {
  OutputErrorLog(kSource, __LINE__, std::string(op) + " " + step, ErrorCodeDetail(code));
}

struct UrlParts {
  std::string scheme, host, path, query;
  bool hasQuery = false;
  INTERNET_PORT port = 0;
};

// Splits at the first "?": what follows is the query (the form body).
bool SplitUrl(const std::string& url, UrlParts& parts) {
  const size_t q = url.find('?');
  const std::string base = q == std::string::npos ? url : url.substr(0, q);
  if (q != std::string::npos) {
    parts.hasQuery = true;
    parts.query = url.substr(q + 1);
  }
  char scheme[32] = {}, host[256] = {}, path[2048] = {};
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  c.lpszScheme = scheme;
  c.dwSchemeLength = sizeof scheme;
  c.lpszHostName = host;
  c.dwHostNameLength = sizeof host;
  c.lpszUrlPath = path;
  c.dwUrlPathLength = sizeof path;
  if (!InternetCrackUrlA(base.c_str(), static_cast<DWORD>(base.size()), 0, &c)) return false;
  parts.scheme = scheme;
  parts.host = host;
  parts.path = *path ? path : "/";
  parts.port = c.nPort;
  return true;
}

bool IsHttps(const std::string& scheme) { return strcasecmp(scheme.c_str(), "https") == 0; }

HRESULT Progress(IBindStatusCallback* callback, ULONG pos, ULONG max, ULONG code, const char16_t* text) {
  return callback ? callback->OnProgress(pos, max, code, text) : S_OK;
}

std::string Ansi(std::u16string_view s) { return wideToAcp(s); }

std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace

struct MInternet::Handles {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  UrlParts url;
  ~Handles() {
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    if (session) InternetCloseHandle(session);
  }
};

MInternet::MInternet() : m_trace(std::getenv("PFJCLIENT_COMMLOG") != nullptr) {}
MInternet::~MInternet() = default;

std::u16string PlainDownloadName(std::string_view value) {
  const size_t first = value.find('"'), last = value.rfind('"');
  if (first == std::string_view::npos || last == first) return {};
  std::u16string name = acpToWide(value.substr(first + 1, last - first - 1));
  // The service proposes a name, never a place: only what follows the last separator counts.
  const size_t sep = name.find_last_of(u"/\\");
  if (sep != std::u16string::npos) name = name.substr(sep + 1);
  if (name == u"." || name == u"..") name.clear();
  for (char16_t& c : name)
    if (c < 0x20 || c == u':') c = u'_';
  return name;
}

bool MInternet::Open(Handles& h, const std::string& url, const char* headers, const char* op, int* error) {
  auto fail = [&](const char* step) {
    const DWORD code = GetLastError();
    LogStep(op, step, static_cast<long>(code));
    if (error) *error = static_cast<int>(code ? code : ERROR_INTERNET_INTERNAL_ERROR);
    return false;
  };
  h.session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!h.session) return fail("InternetOpen失敗");
  if (!SplitUrl(url, h.url)) return fail("InternetConnect失敗");
  h.connection = InternetConnectA(h.session, h.url.host.c_str(), h.url.port, nullptr, nullptr,
                                  INTERNET_SERVICE_HTTP, 0, 0);
  if (!h.connection) return fail("InternetConnect失敗");
  const DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                      (IsHttps(h.url.scheme) ? INTERNET_FLAG_SECURE : 0);
  h.request = HttpOpenRequestA(h.connection, "POST", h.url.path.c_str(), nullptr, nullptr, nullptr, flags, 0);
  if (!h.request) return fail("HttpOpenRequest失敗");
  if (headers && *headers) HttpAddRequestHeadersA(h.request, headers, static_cast<DWORD>(-1), 0);
  constexpr DWORD kReplace = HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE;
  if (!HttpAddRequestHeadersA(h.request, "Pragma: no-cache", static_cast<DWORD>(-1), kReplace))
    LogStep(op, "HttpAddRequestHeaders(1)失敗", static_cast<long>(GetLastError()));
  if (!HttpAddRequestHeadersA(h.request, "Cache-Control: no-cache", static_cast<DWORD>(-1), kReplace))
    LogStep(op, "HttpAddRequestHeaders(2)失敗", static_cast<long>(GetLastError()));
  return true;
}

bool MInternet::AddRequestHeadersProxyOneTime(HINTERNET request, std::u16string_view proxyUser,
                                              std::u16string_view proxyPass, DWORD& status) {
  constexpr char op[] = "MInternet::AddRequestHeadersProxyOneTime InternetErrorDlg exit";
  DWORD size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_STATUS_CODE, &status, &size, nullptr)) {
    OutputErrorLog(kSource, __LINE__, "MInternet::AddRequestHeadersProxyOneTime HttpQueryInfo失敗",
                   "retvalue: false, ErrorCode: " + std::to_string(GetLastError()));
    return false;
  }
  if (status != 407) {
    OutputErrorLog(kSource, __LINE__, op, "retValue: false, dwCode: " + std::to_string(status));
    return false;
  }
  if (!proxyUser.empty() && !proxyPass.empty()) {
    const std::string user = Ansi(proxyUser), pass = Ansi(proxyPass);
    if (!InternetSetOptionA(request, INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(user.c_str()),
                            static_cast<DWORD>(user.size()))) {
      OutputErrorLog(kSource, __LINE__,
                     "MInternet::AddRequestHeadersProxyOneTime InternetSetOption(USERNAME)失敗",
                     "retValue: false, ErrorCode: " + std::to_string(GetLastError()));
      return false;
    }
    if (!InternetSetOptionA(request, INTERNET_OPTION_PROXY_PASSWORD, const_cast<char*>(pass.c_str()),
                            static_cast<DWORD>(pass.size()))) {
      OutputErrorLog(kSource, __LINE__,
                     "MInternet::AddRequestHeadersProxyOneTime InternetSetOption(PASSWORD)失敗",
                     "retValue: false, ErrorCode: " + std::to_string(GetLastError()));
      return false;
    }
    OutputErrorLog(kSource, __LINE__, op, "retValue: true");
    return true;
  }
  const DWORD answer =
      InternetErrorDlg(nullptr, request, ERROR_INTERNET_INCORRECT_PASSWORD,
                       FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                           FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                       nullptr);
  const bool retry = answer == ERROR_INTERNET_FORCE_RETRY;
  OutputErrorLog(
      kSource, __LINE__, op,
      std::string(retry ? "retValue: true" : "retValue: false") + ", dwRet: " + std::to_string(answer));
  return retry;
}

bool MInternet::HttpSendRequestExProxy(HINTERNET request, INTERNET_BUFFERSA* buffers,
                                       std::u16string_view proxyUser, std::u16string_view proxyPass) {
  if (g_bProxy) return false;
  DWORD status = 0;
  if (!AddRequestHeadersProxyOneTime(request, proxyUser, proxyPass, status)) return false;
  g_bProxy = true;
  BOOL ok = HttpSendRequestExA(request, buffers, nullptr, HSR_INITIATE, 1);
  if (!ok)
    OutputErrorLog(kSource, __LINE__, "MInternet::HttpSendRequestProxy HttpSendRequestEx失敗",
                   ErrorCodeDetail(static_cast<long>(GetLastError())));
  return ok;
}

bool MInternet::SendWithBody(Handles& h, std::string_view body, std::u16string_view proxyUser,
                             std::u16string_view proxyPass, const char* op) {
  INTERNET_BUFFERSA buffers{};
  buffers.dwStructSize = sizeof buffers;
  buffers.dwBufferTotal = static_cast<DWORD>(body.size());
  auto write = [&](const char* failure) {
    DWORD written = 0;
    if (!body.empty() &&
        !InternetWriteFile(h.request, body.data(), static_cast<DWORD>(body.size()), &written))
      LogStep(op, failure, static_cast<long>(GetLastError()));
  };
  // At most two passes: once credentials were applied, g_bProxy keeps the second from re-sending.
  for (;;) {
    if (!HttpSendRequestExA(h.request, &buffers, nullptr, HSR_INITIATE, 1)) {
      const DWORD code = GetLastError();
      LogStep(op, "HttpSendRequestEx(1)失敗", static_cast<long>(code));
      if (!m_resultCode) m_resultCode = static_cast<int>(code);
    }
    write("InternetWriteFile(1)失敗");
    if (!HttpEndRequestA(h.request, nullptr, 0, 0)) {
      const DWORD code = GetLastError();
      LogStep(op, "HttpEndRequest(1)失敗", static_cast<long>(code));
      if (!m_resultCode) m_resultCode = static_cast<int>(code ? code : 1);
      return false;
    }
    if (!HttpSendRequestExProxy(h.request, &buffers, proxyUser, proxyPass)) return true;
    write("InternetWriteFile(2)失敗");  // sent again with credentials: the body once more
    if (HttpEndRequestA(h.request, nullptr, 0, 0)) return true;
    LogStep(op, "HttpEndRequest(2)失敗", static_cast<long>(GetLastError()));
  }
}

void MInternet::ReadReply(HINTERNET request, std::optional<std::string>& reply, const CEncoder* encoder,
                          const char* op) {
  if (m_trace) {
    char headers[8192] = {};
    DWORD size = sizeof headers - 1;
    if (HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, headers, &size, nullptr))
      OutputTraceLog("HttpQueryInfo success", "HTTP_QUERY_RAW_HEADERS_CRLF pBuf(" + std::to_string(size) +
                                                  "): [" + MaskForTrace(std::string_view(headers, size)) +
                                                  "]");
  }
  std::string bytes;
  char buffer[1024];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request, buffer, sizeof buffer, &read)) {
      LogStep(op, "InternetReadFile失敗", static_cast<long>(GetLastError()));
      read = 0;
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  if (FAILED(SetByteArrayToVariant(bytes, &m_vtOriginal)))
    OutputErrorLog(kSource, __LINE__, "SetByteArrayToVariant失敗");
  if (m_trace) OutputTraceLog(std::string(op) + " 受信データ", MaskForTrace(bytes));
  if (encoder) {
    if (auto converted = encoder->Encode(bytes)) {
      reply = std::move(*converted);
      return;
    }
  }
  reply = std::move(bytes);
}

int MInternet::Download(const std::string& url, const char* headers, std::string_view body,
                        std::optional<std::string>& reply, std::u16string_view proxyUser,
                        std::u16string_view proxyPass, const CEncoder* encoder) {
  constexpr char op[] = "MInternet::Download(POST)";
  if (m_trace) OutputTraceLog("AsyncSend前", WithoutQuery(url));
  m_nHttpStatus = -1;
  reply.reset();
  Handles h;
  if (!Open(h, url, headers, op, nullptr)) return 0;
  if (!SendWithBody(h, body, proxyUser, proxyPass, op)) return 1;
  char status[64] = {};
  DWORD size = sizeof status;
  m_nHttpStatus =
      HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE, status, &size, nullptr) ? std::atol(status) : 0;
  ReadReply(h.request, reply, encoder, op);
  return 0;
}

int MInternet::Download(const std::string& url, std::optional<std::string>& reply,
                        std::u16string_view proxyUser, std::u16string_view proxyPass,
                        const CEncoder* encoder) {
  constexpr char op[] = "MInternet::Download(URL)";
  if (m_trace) OutputTraceLog("Send前", WithoutQuery(url));
  m_nHttpStatus = -1;
  m_resultCode = 0;
  reply.reset();
  Handles h;
  int error = 0;
  if (!Open(h, url, nullptr, op, &error)) return m_resultCode = error;
  if (h.url.hasQuery) {
    HttpAddRequestHeadersA(h.request, "Content-Type: application/x-www-form-urlencoded",
                           static_cast<DWORD>(-1), 0);
    if (!SendWithBody(h, h.url.query, proxyUser, proxyPass, op)) return 1;
  } else {
    HttpSendRequestProxy(h.request, proxyUser, proxyPass);
  }
  LONG status = 0;
  m_nHttpStatus = GetErrorCode(h.request, status) ? status : 0;
  ReadReply(h.request, reply, encoder, op);
  return m_resultCode;
}

BOOL MInternet::HttpSendRequestProxy(HINTERNET request, std::u16string_view proxyUser,
                                     std::u16string_view proxyPass) {
  return HttpSendRequestProxyWith(request, nullptr, {}, proxyUser, proxyPass);
}

BOOL MInternet::HttpSendRequestProxyWith(HINTERNET request, const char* headers, std::string_view data,
                                         std::u16string_view proxyUser, std::u16string_view proxyPass) {
  const DWORD headerLength = headers ? static_cast<DWORD>(std::strlen(headers)) : 0;
  auto send = [&](const char* failure) {
    BOOL ok = HttpSendRequestA(request, headers, headerLength, const_cast<char*>(data.data()),
                               static_cast<DWORD>(data.size()));
    if (!ok) OutputErrorLog(kSource, __LINE__, failure, ErrorCodeDetail(static_cast<long>(GetLastError())));
    return ok;
  };
  BOOL ok = send("MInternet::HttpSendRequestProxy HttpSendRequest(1)失敗");
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_STATUS_CODE, &status, &size, nullptr))
    OutputErrorLog(kSource, __LINE__, "MInternet::HttpSendRequestProxy HttpQueryInfo(1)失敗",
                   ErrorCodeDetail(static_cast<long>(GetLastError())));
  if (status != 407) return ok;
  if (!proxyUser.empty() && !proxyPass.empty()) {
    const std::string user = Ansi(proxyUser), pass = Ansi(proxyPass);
    if (!InternetSetOptionA(request, INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(user.c_str()),
                            static_cast<DWORD>(user.size()))) {
      OutputErrorLog(kSource, __LINE__, "MInternet::HttpSendRequestProxy InternetSetOption(USERNAME)失敗",
                     ErrorCodeDetail(static_cast<long>(GetLastError())));
      return ok;
    }
    if (!InternetSetOptionA(request, INTERNET_OPTION_PROXY_PASSWORD, const_cast<char*>(pass.c_str()),
                            static_cast<DWORD>(pass.size()))) {
      OutputErrorLog(kSource, __LINE__, "MInternet::HttpSendRequestProxy InternetSetOption(PASSWORD)失敗",
                     ErrorCodeDetail(static_cast<long>(GetLastError())));
      return ok;
    }
    return send("MInternet::HttpSendRequestProxy HttpSendRequest(2)失敗");
  }
  const DWORD answer =
      InternetErrorDlg(nullptr, request, ERROR_INTERNET_INCORRECT_PASSWORD,
                       FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                           FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                       nullptr);
  if (answer == ERROR_INTERNET_FORCE_RETRY)
    return send("MInternet::HttpSendRequestProxy HttpSendRequest(3)失敗");
  OutputErrorLog(kSource, __LINE__, "MInternet::HttpSendRequestProxy InternetErrorDlg after",
                 ErrorCodeDetail(static_cast<long>(answer)));
  return FALSE;
}

bool MInternet::GetErrorCode(HINTERNET request, LONG& status) {
  if (!request) {
    OutputErrorLog(kSource, __LINE__, "MInternet::GetErrorCode", "err hRequest: NULL");
    return false;
  }
  char text[64] = {};
  DWORD size = sizeof text;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr)) {
    OutputErrorLog(kSource, __LINE__, "MInternet::GetErrorCode HttpQueryInfo失敗",
                   ErrorCodeDetail(static_cast<long>(GetLastError())));
    return false;
  }
  status = std::atol(text);
  if (m_trace) OutputTraceLog("HTTPステータス", text);
  return true;
}

int MInternet::ReadMsgBoxXml(const VARIANT& content, std::optional<std::string>& reply,
                             const CEncoder* encoder) {
  m_nHttpStatus = -1;
  reply.reset();
  if (content.vt != (VT_ARRAY | VT_UI1) || !content.parray) {
    OutputErrorLog(kSource, __LINE__, "MInternet::ReadMsgBoxXml", "SafeArrayAccessData失敗");
    return -1;
  }
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(content.parray, &data))) {
    OutputErrorLog(kSource, __LINE__, "MInternet::ReadMsgBoxXml", "SafeArrayAccessData失敗");
    return -1;
  }
  std::string bytes(static_cast<const char*>(data), content.parray->rgsabound[0].cElements);
  SafeArrayUnaccessData(content.parray);
  if (FAILED(SetByteArrayToVariant(bytes, &m_vtOriginal))) {
    OutputErrorLog(kSource, __LINE__, "SetByteArrayToVariant失敗");
    return -1;
  }
  std::optional<std::string> converted = encoder ? encoder->Encode(bytes) : std::nullopt;
  reply = converted ? std::move(*converted) : std::move(bytes);
  m_nHttpStatus = 200;
  return 0;
}

int MInternet::Fetch(const std::string& url, IBindStatusCallback* callback, std::u16string& receivedName,
                     const std::function<bool(std::string_view)>& sink) {
  const char* op = "MInternet::Download";
  if (m_trace) OutputTraceLog("DownloadFile前", WithoutQuery(url));
  Handles h;
  if (!(h.session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0))) {
    LogStep(op, "InternetOpen失敗", static_cast<long>(GetLastError()));
    return E_UNEXPECTED;
  }
  Progress(callback, 0, 0, BINDSTATUS_CONNECTING, u"接続中...");
  if (!SplitUrl(url, h.url)) return E_UNEXPECTED;
  h.connection = InternetConnectA(h.session, h.url.host.c_str(), h.url.port, nullptr, nullptr,
                                  INTERNET_SERVICE_HTTP, 0, 0);
  if (!h.connection) {
    LogStep(op, "InternetConnect失敗", static_cast<long>(GetLastError()));
    return E_UNEXPECTED;
  }
  const DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                      (IsHttps(h.url.scheme) ? INTERNET_FLAG_SECURE : 0);
  h.request = HttpOpenRequestA(h.connection, "POST", h.url.path.c_str(), nullptr, nullptr, nullptr, flags, 0);
  if (!h.request) {
    LogStep(op, "HttpOpenRequest失敗", static_cast<long>(GetLastError()));
    return E_UNEXPECTED;
  }
  constexpr DWORD kReplace = HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE;
  HttpAddRequestHeadersA(h.request, "Pragma: no-cache", static_cast<DWORD>(-1), kReplace);
  HttpAddRequestHeadersA(h.request, "Cache-Control: no-cache", static_cast<DWORD>(-1), kReplace);
  if (h.url.hasQuery) {
    const std::string headers = "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(h.url.query.size()) + "\r\n\r\n";
    HttpSendRequestProxyWith(h.request, headers.c_str(), h.url.query, {}, {});
  } else {
    HttpSendRequestProxyWith(h.request, nullptr, {}, {}, {});
  }
  LONG status = 0;
  if (!GetErrorCode(h.request, status) || status != 200) return E_UNEXPECTED;
  Progress(callback, 0, 0, BINDSTATUS_CONNECTING, u"リクエストの送信に成功しました");
  char disposition[1024] = {};
  DWORD size = sizeof disposition - 1;
  if (HttpQueryInfoA(h.request, HTTP_QUERY_CONTENT_DISPOSITION, disposition, &size, nullptr))
    receivedName = PlainDownloadName(std::string_view(disposition, size));
  SYSTEMTIME modified{};
  size = sizeof modified;
  m_hasTime = HttpQueryInfoA(h.request, HTTP_QUERY_FLAG_SYSTEMTIME | HTTP_QUERY_LAST_MODIFIED, &modified,
                             &size, nullptr);
  m_time = modified;
  char length[64] = {};
  size = sizeof length;
  ULONG total = 0;
  if (HttpQueryInfoA(h.request, HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr))
    total = static_cast<ULONG>(std::strtoul(length, nullptr, 10));
  else
    OutputErrorLog(kSource, __LINE__, "MInternet::GetSize HttpQueryInfo失敗",
                   ErrorCodeDetail(static_cast<long>(GetLastError())));
  ULONG received = 0;
  char buffer[1024];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(h.request, buffer, sizeof buffer, &read)) {
      LogStep(op, "InternetReadFile失敗", static_cast<long>(GetLastError()));
      return E_UNEXPECTED;
    }
    received += read;
    HRESULT hr = Progress(callback, received, total, BINDSTATUS_DOWNLOADINGDATA, u"ダウンロードしています");
    if (FAILED(hr)) return hr;
    if (read == 0) return S_OK;
    if (!sink(std::string_view(buffer, read))) return -1;
  }
}

int MInternet::DownloadFile(const std::string& url, std::u16string_view savePath,
                            std::u16string& receivedName, IBindStatusCallback* callback) {
  const std::string path = nativePath(savePath);
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) std::filesystem::remove(path, ec);  // never written through
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int code = errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    OutputErrorLog(kSource, __LINE__, "MInternet::DownloadFile CreateFile失敗", ErrorCodeDetail(code));
    return code;
  }
  int writeError = 0;
  int result = Fetch(url, callback, receivedName, [&](std::string_view piece) {
    if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
      writeError = ERROR_WRITE_FAULT;
      OutputErrorLog(kSource, __LINE__, "MInternet::DownloadFile WriteFile失敗", ErrorCodeDetail(writeError));
      return false;
    }
    return true;
  });
  if (result == -1) result = writeError;
  if (result == S_OK && m_hasTime) {
    std::tm tm{};
    tm.tm_year = m_time.wYear - 1900;
    tm.tm_mon = m_time.wMonth - 1;
    tm.tm_mday = m_time.wDay;
    tm.tm_hour = m_time.wHour;
    tm.tm_min = m_time.wMinute;
    tm.tm_sec = m_time.wSecond;
    const timespec when{timegm(&tm), 0};
    const timespec times[2] = {when, when};
    futimens(fd, times);
  }
  ::close(fd);
  if (result != S_OK) std::filesystem::remove(path, ec);
  return result;
}

int MInternet::DownloadData(const std::string& url, VARIANT* data, std::u16string& receivedName,
                            IBindStatusCallback* callback) {
  VariantInit(data);
  std::string bytes;
  int result = Fetch(url, callback, receivedName, [&](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  if (result != S_OK) return result;
  if (FAILED(SetByteArrayToVariant(bytes, data))) {
    OutputErrorLog(kSource, __LINE__, "MInternet::DownloadData SetByteArrayToVariant失敗");
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace qebo::qbwire
