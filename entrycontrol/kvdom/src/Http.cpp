#include <fcntl.h>
#include <inet/wininet.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Codec.h"
#include "kvdom.h"

namespace qebo::kvdom {

namespace {

struct Handles {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    for (HINTERNET h : {request, connection, session})
      if (h) InternetCloseHandle(h);
  }
};

// Opens and sends one request; false on any failure or a status other than 200.
bool Exchange(Handles& h, const std::string& url, const char* verb, const std::string& headers,
              const std::string& body, DWORD access, const char* agent, const std::string& proxy,
              const std::string& bypass) {
  char host[256] = {}, path[4096] = {}, extra[4096] = {};
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  if (!InternetCrackUrlA(url.c_str(), DWORD(url.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  h.session = InternetOpenA(agent, access, proxy.empty() ? nullptr : proxy.c_str(),
                            bypass.empty() ? nullptr : bypass.c_str(), 0);
  if (!h.session) return false;
  h.connection =
      InternetConnectA(h.session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1);
  if (!h.connection) return false;
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  std::string object = std::string(path) + extra;
  if (object.empty()) object = "/";
  h.request = HttpOpenRequestA(h.connection, verb, object.c_str(), nullptr, nullptr, nullptr, flags, 1);
  if (!h.request) return false;
  if (!HttpSendRequestA(h.request, headers.c_str(), DWORD(headers.size()),
                        body.empty() ? nullptr : const_cast<char*>(body.data()), DWORD(body.size())))
    return false;
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return false;
  return status == 200;
}

bool ReadBody(HINTERNET request, std::string& out) {
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, buffer, sizeof buffer, &got)) return false;
    if (got == 0) return true;
    out.append(buffer, got);
  }
}

bool IsGzipResponse(HINTERNET request) {
  DWORD size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  if (size == 0) return false;
  std::string headers(size, '\0');
  if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size, nullptr)) return false;
  headers.resize(size);
  return IsGzipHeaders(headers);
}

// Creates path for writing, readable by nobody else.
FILE* CreatePrivate(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

// Body into localPath (unpacked when gzip). 0 on success.
int SaveResponse(HINTERNET request, const std::string& localPath) {
  bool gzip = IsGzipResponse(request);
  std::string target = gzip ? localPath + ".gz" : localPath;
  std::string body;
  if (!ReadBody(request, body)) return -102;
  FILE* f = CreatePrivate(target);
  if (!f) return -101;
  bool ok = std::fwrite(body.data(), 1, body.size(), f) == body.size();
  if (std::fclose(f) != 0 || !ok) return -102;
  if (gzip) {
    int r = CZlibControl().Gunzip(target, localPath);
    if (r != 0) return r;
    std::remove(target.c_str());
  }
  return 0;
}

std::string Hex(unsigned char c) {
  char b[4];
  std::snprintf(b, sizeof b, "%%%02X", c);
  return b;
}

bool Plain(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '*'; }

std::string TempName(const std::string& extension) {
  std::string templ = (std::filesystem::temp_directory_path() / ("TXXXXXXX." + extension)).string();
  int fd = ::mkstemps(templ.data(), int(extension.size()) + 1);
  if (fd < 0) return {};
  ::close(fd);
  return templ;
}

}  // namespace

bool IsGzipHeaders(const std::string& rawHeaders) {
  std::string upper = rawHeaders;
  for (char& c : upper) c = char(std::toupper(uint8_t(c)));
  size_t a = upper.find("CONTENT-ENCODING:"), b = upper.find("GZIP");
  return a != std::string::npos && a > 0 && b != std::string::npos && b > 0;
}

int CZlibControl::Gunzip(const std::string& source, const std::string& target) {
  gzFile in = gzopen(source.c_str(), "rb");
  if (!in) return 21;
  FILE* out = CreatePrivate(target);
  if (!out) {
    gzclose(in);
    return 22;
  }
  char buffer[16384];
  for (;;) {
    int n = gzread(in, buffer, sizeof buffer);
    if (n < 0) {
      int err = 0;
      gzerror(in, &err);
      std::fclose(out);
      gzclose(in);
      return err < 0 ? err : -1;
    }
    if (n == 0) break;
    if (std::fwrite(buffer, 1, size_t(n), out) != size_t(n)) {
      std::fclose(out);
      gzclose(in);
      return 11;
    }
  }
  if (std::fclose(out) != 0) {
    gzclose(in);
    return 12;
  }
  if (gzclose(in) != Z_OK) return 13;
  return 0;
}

int CTxHttpFile::Download(const std::string& url, const std::string& localPath, bool useProxy,
                          const std::string& proxyName, const std::string& proxyBypass) {
  Handles h;
  if (!Exchange(h, url, "GET", "Accept-Encoding: gzip\r\n", {},
                useProxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT, "Ruxlib",
                useProxy ? proxyName : std::string(), useProxy ? proxyBypass : std::string()))
    return 0;
  return SaveResponse(h.request, localPath) == 0 ? 1 : 0;
}

unsigned DownloadThreadProc(DownloadArgs* args) {
  if (!args) return 0;
  return unsigned(CTxHttpFile().Download(args->url, args->localPath, args->useProxy != 0, args->proxyName,
                                         args->proxyBypass));
}

std::string UrlEncodeShiftJIS(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char c = uint8_t(in[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      out += Hex(c);
      if (i + 1 < in.size()) out += Hex(uint8_t(in[++i]));
    } else if (Plain(c) && c < 0x80) {
      out.push_back(char(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out += Hex(c);
    }
  }
  return out;
}

std::string UrlEncodeBytes(const std::string& in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80 && Plain(c))
      out.push_back(char(c));
    else if (c == ' ')
      out.push_back('+');
    else
      out += Hex(c);
  }
  return out;
}

std::string UrlEncodeUtf16(const std::string& in) {
  std::string out;
  for (size_t i = 0; i + 1 < in.size(); i += 2) {
    unsigned lo = uint8_t(in[i]), hi = uint8_t(in[i + 1]);
    if (lo == 0x20 && hi == 0)
      out.push_back('+');
    else
      out += Hex(uint8_t(hi)) + Hex(uint8_t(lo));
  }
  return out;
}

bool UrlEncodeBody(const std::string& in, std::string& out, int encoding) {
  if (encoding == 1)
    out = UrlEncodeShiftJIS(in);
  else if (encoding == 2)
    out = UrlEncodeBytes(in);
  else if (encoding == 3)
    out = UrlEncodeUtf16(in);
  return true;
}

bool HttpPostForm(const std::string& url, const std::string& form, std::string& answer, int encoding) {
  answer.clear();
  std::string body;
  UrlEncodeBody(form, body, encoding);
  Handles h;
  if (!Exchange(h, url, "POST", "Content-Type: application/x-www-form-urlencoded\r\n", body,
                INTERNET_OPEN_TYPE_PRECONFIG, nullptr, {}, {}))
    return false;
  return ReadBody(h.request, answer);
}

bool HttpPostFormGzip(const std::string& url, const std::string& form, std::string& answer, int encoding,
                      const std::string& tempExtension) {
  answer.clear();
  std::string body;
  UrlEncodeBody(form, body, encoding);
  Handles h;
  if (!Exchange(h, url, "POST",
                "Content-Type: application/x-www-form-urlencoded\r\nAccept-Encoding: gzip\r\n", body,
                INTERNET_OPEN_TYPE_PRECONFIG, nullptr, {}, {}))
    return false;
  if (!IsGzipResponse(h.request)) return ReadBody(h.request, answer);
  std::string name = TempName(tempExtension);
  if (name.empty()) return false;
  int r = SaveResponse(h.request, name);
  std::this_thread::yield();
  bool ok = r == 0 && ReadFileBytes(name, answer);
  std::remove(name.c_str());
  std::remove((name + ".gz").c_str());
  if (!ok) answer.clear();
  return ok;
}

}  // namespace qebo::kvdom
