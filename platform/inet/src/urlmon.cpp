// URL-moniker downloads into files.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winapi/errhandlingapi.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine.h"
#include "inet/urlmon.h"
#include "inet/wininet.h"

using namespace qebo::inet;

namespace {

struct Download {
  int fd = -1;
  IBindStatusCallback* callback = nullptr;
  HRESULT callbackResult = S_OK;
  bool begun = false;
  bool writeFailed = false;
  long status = 0;
  curl_off_t total = 0;
};

HRESULT Report(Download& d, ULONG progress, ULONG max, ULONG code, const char16_t* text) {
  if (!d.callback) return S_OK;
  HRESULT hr = d.callback->OnProgress(progress, max, code, text);
  if (FAILED(hr)) d.callbackResult = hr;
  return hr;
}

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* d = static_cast<Download*>(user);
  size_t len = size * n;
  for (size_t done = 0; done < len;) {
    ssize_t w = write(d->fd, data + done, len - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      d->writeFailed = true;
      return 0;
    }
    done += size_t(w);
  }
  return len;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* d = static_cast<Download*>(user);
  if (dlnow == 0 && !d->begun) return FAILED(d->callbackResult) ? 1 : 0;
  if (!d->begun) {
    d->begun = true;
    if (FAILED(Report(*d, 0, ULONG(dltotal), BINDSTATUS_BEGINDOWNLOADDATA, u""))) return 1;
  }
  if (dlnow != d->total) {
    d->total = dlnow;
    if (FAILED(Report(*d, ULONG(dlnow), ULONG(dltotal), BINDSTATUS_DOWNLOADINGDATA, u""))) return 1;
  }
  return 0;
}

HRESULT ResultFor(CURLcode rc, CURL* easy) {
  switch (ErrorFor(rc, easy)) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_CANNOT_CONNECT:
      return INET_E_CANNOT_CONNECT;
    case ERROR_INTERNET_TIMEOUT:
      return INET_E_CONNECTION_TIMEOUT;
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
      return INET_E_SECURITY_PROBLEM;
    case ERROR_INTERNET_INVALID_URL:
      return INET_E_INVALID_URL;
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
      return INET_E_UNKNOWN_PROTOCOL;
    default:
      return INET_E_DOWNLOAD_FAILURE;
  }
}

// The exchange into an open file; the file is the caller's to close and, on failure, remove.
HRESULT Fetch(const std::string& url, int fd, IBindStatusCallback* callback) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return INET_E_UNKNOWN_PROTOCOL;
  Download d;
  d.fd = fd;
  d.callback = callback;
  Settings settings = LoadSettings();
  CURL* easy = AcquireTransfer();
  if (!easy) return E_OUTOFMEMORY;
  ConfigureTransfer(easy, settings, false, {}, {});
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &d);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &d);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long((settings.idleTimeoutMs + 999) / 1000));

  if (callback) callback->OnStartBinding(0, nullptr);
  HRESULT hr = Report(d, 0, 0, BINDSTATUS_CONNECTING, u"");
  CURLcode rc = CURLE_OK;
  if (SUCCEEDED(hr)) {
    rc = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &d.status);
    if (FAILED(d.callbackResult))
      hr = d.callbackResult;
    else if (d.writeFailed)
      hr = STG_E_WRITEFAULT;
    else if (rc != CURLE_OK)
      hr = ResultFor(rc, easy);
    else if (d.status == 404 || d.status == 410)
      hr = INET_E_RESOURCE_NOT_FOUND;
    else if (d.status < 200 || d.status >= 300)
      hr = INET_E_DOWNLOAD_FAILURE;
    else
      hr = Report(d, ULONG(d.total), ULONG(d.total), BINDSTATUS_ENDDOWNLOADDATA, u"");
    if (SUCCEEDED(hr)) hr = S_OK;
  }
  ReleaseTransfer(easy);
  if (callback) callback->OnStopBinding(hr, nullptr);
  return hr;
}

// Creates or truncates the target 0600; a symbolic link at its place is refused.
HRESULT DownloadTo(const std::string& url, const std::string& path, IBindStatusCallback* callback) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return HRESULT_FROM_WIN32(errno == ELOOP ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
  HRESULT hr = Fetch(url, fd, callback);
  if (close(fd) != 0 && SUCCEEDED(hr)) hr = STG_E_WRITEFAULT;
  if (FAILED(hr)) unlink(path.c_str());
  return hr;
}

// The cache file's name: the URL's last path segment, plain characters only.
std::string CacheName(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name;
  for (unsigned char c : last)
    if (isalnum(c) || c == '.' || c == '-' || c == '_') name += char(c);
  while (!name.empty() && name[0] == '.') name.erase(0, 1);
  if (name.size() > 100) name.erase(0, name.size() - 100);
  return name.empty() ? "download" : name;
}

HRESULT DownloadToCache(const std::string& url, std::string& out, IBindStatusCallback* callback) {
  std::filesystem::path folder = qebo::tempFolder() / "inetcache";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  std::random_device random;
  const std::string name = CacheName(url);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", random());
    std::filesystem::path dir = folder / tag;
    if (mkdir(dir.c_str(), 0700) != 0) continue;
    std::string path = (dir / name).string();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    HRESULT hr = Fetch(url, fd, callback);
    close(fd);
    if (FAILED(hr)) {
      unlink(path.c_str());
      rmdir(dir.c_str());
      return hr;
    }
    out = path;
    return S_OK;
  }
  return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
}

}  // namespace

HRESULT URLDownloadToFileA(IUnknown*, LPCSTR szURL, LPCSTR szFileName, DWORD, IBindStatusCallback* lpfnCB) {
  if (!szURL || !szFileName) return E_INVALIDARG;
  return DownloadTo(szURL, qebo::nativePath(qebo::acpToWide(szFileName)), lpfnCB);
}

HRESULT URLDownloadToFileW(IUnknown*, LPCWSTR szURL, LPCWSTR szFileName, DWORD, IBindStatusCallback* lpfnCB) {
  if (!szURL || !szFileName) return E_INVALIDARG;
  return DownloadTo(qebo::wideToUtf8(szURL), qebo::nativePath(szFileName), lpfnCB);
}

HRESULT URLDownloadToCacheFileA(IUnknown*, LPCSTR szURL, LPSTR szFileName, DWORD cchFileName, DWORD,
                                IBindStatusCallback* pBSC) {
  if (!szURL || !szFileName || !cchFileName) return E_INVALIDARG;
  std::string path;
  HRESULT hr = DownloadToCache(szURL, path, pBSC);
  if (FAILED(hr)) return hr;
  std::string text = qebo::wideToAcp(qebo::windowsPath(path));
  if (text.size() + 1 > cchFileName) return E_OUTOFMEMORY;
  std::memcpy(szFileName, text.c_str(), text.size() + 1);
  return S_OK;
}

HRESULT URLDownloadToCacheFileW(IUnknown*, LPCWSTR szURL, LPWSTR szFileName, DWORD cchFileName, DWORD,
                                IBindStatusCallback* pBSC) {
  if (!szURL || !szFileName || !cchFileName) return E_INVALIDARG;
  std::string path;
  HRESULT hr = DownloadToCache(qebo::wideToUtf8(szURL), path, pBSC);
  if (FAILED(hr)) return hr;
  std::u16string text = qebo::windowsPath(path);
  if (text.size() + 1 > cchFileName) return E_OUTOFMEMORY;
  std::memcpy(szFileName, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return S_OK;
}
