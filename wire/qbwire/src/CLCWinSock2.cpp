#include "CLCWinSock2.h"

#include <winapi/winnls.h>

#include <cstdio>
#include <string_view>

#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCWinSock2";

void Log(const char* method, const std::string& message) {
  OutputErrorLog(kSource, __LINE__, method, message);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) parts.emplace_back(text.substr(start));  // no empty last part
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string Trim(std::string_view s) {
  const char* blanks = " \t\v\r\n";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(blanks) - b + 1));
}

// The completion page the browser shows (Shift_JIS).
std::string CompletionPage() {
  const std::u16string page =
      u"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta "
      u"charset=\"Shift_JIS\"><title>GビズIDログイン完了</title>"
      u"<style>body{font-family:sans-serif;margin:2em;}h1{font-size:1.4em;}</style></head>"
      u"<body oncontextmenu=\"return false\"><h1>GビズIDログイン完了</h1>"
      u"<p>GビズIDログインが完了しました。元のウィンドウに戻って画面をご確認ください。</p></body></html>\n";
  return wideToAcp(page);
}

// Where the headers end and how long the body says it is (or -1).
bool RequestComplete(const std::string& data) {
  const size_t end = data.find("\r\n\r\n") != std::string::npos ? data.find("\r\n\r\n") + 4
                     : data.find("\n\n") != std::string::npos   ? data.find("\n\n") + 2
                                                                : std::string::npos;
  if (end == std::string::npos) return false;
  const std::string head = data.substr(0, end);
  size_t at = 0;
  while ((at = head.find('\n', at)) != std::string::npos) {
    ++at;
    static constexpr std::string_view kLength = "content-length:";
    if (head.size() - at >= kLength.size()) {
      std::string name = head.substr(at, kLength.size());
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name == kLength) {
        const long length = std::strtol(head.c_str() + at + kLength.size(), nullptr, 10);
        return length >= 0 && data.size() >= end + static_cast<size_t>(length);
      }
    }
  }
  return data.size() > end;  // no length given: the body is what has arrived with the headers
}

}  // namespace

CLCWinSock2::CLCWinSock2() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

CLCWinSock2::~CLCWinSock2() {
  if (m_nPort) FreePortNumGBizIdLogin();
  WSACleanup();
}

int CLCWinSock2::SetPortNum(int port) {
  addrinfo hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo("127.0.0.1", service.c_str(), &hints, &found)) {
    Log("CLCWinSock2::CreateSock", "getaddrinfo failed with error: " + std::to_string(rc) + "\n");
    return m_nLastError = rc;
  }
  SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (s == INVALID_SOCKET) {
    m_nLastError = WSAGetLastError();
    Log("CLCWinSock2::CreateSock", "socket failed with error: " + std::to_string(m_nLastError) + "\n");
    freeaddrinfo(found);
    return m_nLastError;
  }
  if (bind(static_cast<int>(s), found->ai_addr, found->ai_addrlen) != 0) {
    m_nLastError = WSAGetLastError();
    Log("CLCWinSock2::Bind", "bind failed with error: " + std::to_string(m_nLastError) + "\n");
    freeaddrinfo(found);
    closesocket(s);
    return m_nLastError;
  }
  freeaddrinfo(found);
  m_listen = s;
  m_nPort = port;
  return 0;
}

HRESULT CLCWinSock2::GBizIdLogin(std::u16string& hktgInf, std::u16string& userId,
                                 IBindStatusCallback* callback) {
  constexpr char op[] = "CLCWinSock2::GBizIdLogin";
  auto progress = [&](ULONG pos, ULONG code, const char16_t* text) {
    return callback ? callback->OnProgress(pos, 100, code, text) : S_OK;
  };
  if (HRESULT hr = progress(10, 0, u"接続中..."); FAILED(hr)) return hr;
  if (m_listen == INVALID_SOCKET || listen(static_cast<int>(m_listen), SOMAXCONN) != 0) {
    m_nLastError = WSAGetLastError();
    Log("CLCWinSock2::Listen", "listen failed with error: " + std::to_string(m_nLastError) + "\n");
    CleanUp();
    return E_FAIL;
  }
  for (;;) {
    WSAPOLLFD fd{static_cast<int>(m_listen), POLLIN, 0};
    const int ready = WSAPoll(&fd, 1, 500);
    if (ready < 0) {
      m_nLastError = WSAGetLastError();
      Log("CLCWinSock2::Select", "select failed with error: " + std::to_string(m_nLastError) + "\n");
      CleanUp();
      return E_FAIL;
    }
    if (ready > 0) break;
    if (progress(25, BINDSTATUS_CONNECTING, u"") == E_ABORT) {
      Log("CLCWinSock2::Select", "cancel: " + std::to_string(static_cast<long>(E_ABORT)) + "\n");
      m_nLastError = 0;
      return E_ABORT;
    }
  }
  sockaddr_in peer{};
  socklen_t peerSize = sizeof peer;
  SOCKET conn = accept(static_cast<int>(m_listen), reinterpret_cast<sockaddr*>(&peer), &peerSize);
  if (conn == INVALID_SOCKET) {
    m_nLastError = WSAGetLastError();
    Log("CLCWinSock2::Accept", "accept failed with error: " + std::to_string(m_nLastError) + "\n");
    CleanUp();
    return E_FAIL;
  }
  closesocket(m_listen);  // no second connection is taken
  m_listen = INVALID_SOCKET;
  m_conn = conn;
  // A browser that connects but never finishes its post cannot hold the login forever.
  timeval timeout{kReceiveTimeoutMs / 1000, (kReceiveTimeoutMs % 1000) * 1000};
  setsockopt(static_cast<int>(m_conn), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string data;
  char buffer[512];
  for (;;) {
    if (HRESULT hr = progress(50, 0, u"データ受信中..."); FAILED(hr)) return hr;
    const ssize_t n = recv(static_cast<int>(m_conn), buffer, sizeof buffer, 0);
    if (n < 0) {
      m_nLastError = WSAGetLastError();
      Log(op, "recv failed with error: " + std::to_string(m_nLastError) + "\n");
      CleanUp();
      return E_FAIL;
    }
    if (n == 0) break;
    Log(op, "Bytes received: " + std::to_string(n) + "\n");
    data.append(buffer, static_cast<size_t>(n));
    if (data.size() > kMaxRequest) {
      Log(op, "受信データチェックでエラー");
      CleanUp();
      return E_FAIL;
    }
    // The request is complete when its headers and the body they announce have arrived, however
    // the browser split it into packets.
    if (RequestComplete(data)) break;
  }
  if (CheckRecvData(data.substr(0, data.find('\0'))) != 0) {
    Log(op, "受信データチェックでエラー");
    CleanUp();
    return E_FAIL;
  }
  hktgInf = acpToWide(m_hktgInf);
  userId = acpToWide(m_userId);
  if (SendResponse() != 0) return E_FAIL;
  return progress(50, 0, u"待ち受け処理終了");
}

int CLCWinSock2::CheckRecvData(const std::string& request) {
  std::vector<std::string> lines;
  for (std::string line : Split(request, '\n')) {
    const size_t cr = line.find('\r');
    if (cr != std::string::npos) line.erase(cr);
    lines.push_back(line);
  }
  if (lines.size() < 4) {
    Log("CLCWinSock2::CheckRecvData", "recv data size error: " + std::to_string(lines.size()) + "\n");
    return -1;
  }
  if (CheckHttpRequestPart(lines[0]) != 0) return -1;
  if (CheckHttpRequestHeadersPart(lines) != 0) return -1;
  return CheckHttpRequestDataPart(lines.back());
}

int CLCWinSock2::CheckHttpRequestPart(const std::string& line) {
  constexpr char op[] = "CLCWinSock2::CheckHttpRequestPart";
  const std::vector<std::string> parts = Split(line, ' ');
  if (parts.size() != 3) {
    Log(op, "HTTPリクエスト行のパースに失敗。");
    return -1;
  }
  int rc = 0;
  if (parts[0] != "POST") Log(op, "想定外の値が指定されている。"), rc = -1;
  if (parts[1] != "/") Log(op, "想定外の値が指定されている。"), rc = -1;
  if (parts[2].rfind("HTTP", 0) != 0) Log(op, "想定外の値が指定されている。"), rc = -1;
  return rc;
}

int CLCWinSock2::CheckHttpRequestHeadersPart(const std::vector<std::string>& lines) {
  constexpr char op[] = "CLCWinSock2::CheckHttpRequestHeadersPart";
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      Log(op, "チェック対象のHTTPリクエストヘッダが見つからなかった。");
      return -1;
    }
    const std::vector<std::string> parts = Split(lines[i], ':');
    if (parts.size() == 2 && parts[0] == "Content-Type") {
      if (Trim(parts[1]) == "application/x-www-form-urlencoded") return 0;
      Log(op, "HTTPリクエストヘッダ[Content-Type]の設定値が想定と異なる。");
      return -1;
    }
  }
  return 0;
}

int CLCWinSock2::CheckHttpRequestDataPart(const std::string& line) {
  constexpr char op[] = "CLCWinSock2::CheckHttpRequestDataPart";
  m_hktgInf.clear();
  m_userId.clear();
  const std::vector<std::string> fields = Split(line, '&');
  if (fields.size() != 2) {
    Log(op, "Request Parameter Count error: " + std::to_string(fields.size()) + "\n");
    return -1;
  }
  for (const std::string& field : fields) {
    const std::vector<std::string> parts = Split(field, '=');
    if (parts.size() != 2) {
      Log(op, "Request Parameter data error: 2\n");
      m_hktgInf.clear();
      m_userId.clear();
      return -1;
    }
    if (parts[0] == "oStHktgInf") {
      std::string value = parts[1];
      for (char& c : value)
        if (c == '+') c = ' ';
      for (size_t at; (at = value.find("%20")) != std::string::npos;) value.replace(at, 3, " ");
      if (value.size() != 97) {
        Log(op, "Request Parameter data size error: " + std::to_string(value.size()) + "\n");
        m_hktgInf.clear();
        m_userId.clear();
        return -1;
      }
      m_hktgInf = value;
    } else if (parts[0] == "oStUserId") {
      if (parts[1].size() != 16) {
        Log(op, "Request Parameter data size error: " + std::to_string(parts[1].size()) + "\n");
        m_hktgInf.clear();
        m_userId.clear();
        return -1;
      }
      m_userId = parts[1];
    }
  }
  if (m_hktgInf.empty() || m_userId.empty()) {
    Log(op, std::string("Request Parameter data lack error: ") + (m_hktgInf.empty() ? "x" : "o") + ", " +
                (m_userId.empty() ? "x" : "o") + "\n");
    m_hktgInf.clear();
    m_userId.clear();
    return -1;
  }
  return 0;
}

int CLCWinSock2::SendResponse() {
  static const std::string page = CompletionPage();
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) +
                               "\r\nContent-Type: text/html\r\n\r\n" + page;
  const ssize_t sent = send(static_cast<int>(m_conn), response.data(), response.size(), MSG_NOSIGNAL);
  if (sent < 0) {
    m_nLastError = WSAGetLastError();
    Log("CLCWinSock2::SendResponse", "send failed with error: " + std::to_string(m_nLastError) + "\n");
    CleanUp();
    return m_nLastError;
  }
  Log("CLCWinSock2::SendResponse", "Bytes sent: " + std::to_string(sent) + "\n");
  return 0;
}

void CLCWinSock2::CleanUp() {
  if (!m_nPort) return;
  if (m_listen != INVALID_SOCKET) closesocket(m_listen);
  if (m_conn != INVALID_SOCKET) closesocket(m_conn);
  m_listen = m_conn = INVALID_SOCKET;
  m_nPort = 0;
}

int CLCWinSock2::FreePortNumGBizIdLogin() {
  if (!m_nPort) {
    Log("CLCWinSock2::FreePortNumGBizIdLogin", "確保ポートが存在しない。");
    return 0;
  }
  if (m_conn != INVALID_SOCKET) shutdown(static_cast<int>(m_conn), SD_SEND);
  CleanUp();
  return 0;
}

}  // namespace qebo::qbwire
