#pragma once
// The library's HTTP(S) client: one object per exchange, over the Internet layer. Every request
// is a POST; a proxy that answers 407 gets the caller's credentials or, without them, the
// proxy-credentials dialog.
#include <atlbase.h>
#include <inet/urlmon.h>
#include <inet/wininet.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CEncoder.h"

namespace qebo::qbwire {

// Proxy credentials have been applied once and not yet been refused (cleared by the session when
// a reply carries 407).
extern std::atomic<bool> g_bProxy;

class MInternet {
 public:
  MInternet();
  virtual ~MInternet();
  MInternet(const MInternet&) = delete;
  MInternet& operator=(const MInternet&) = delete;

  // POST of a body with extra header lines. 1 when the request could not be completed, else 0;
  // the reply (converted by the encoder when one is given) in `reply`.
  int Download(const std::string& url, const char* headers, std::string_view body,
               std::optional<std::string>& reply, std::u16string_view proxyUser,
               std::u16string_view proxyPass, const CEncoder* encoder);
  // POST of the URL's query (the text after "?") as a form body. 0 on success, else the error
  // code of the first failed step (1 when the request could not be completed).
  int Download(const std::string& url, std::optional<std::string>& reply, std::u16string_view proxyUser,
               std::u16string_view proxyPass, const CEncoder* encoder);
  // The bytes of a byte-array VARIANT taken as the reply: status 200, no connection.
  int ReadMsgBoxXml(const VARIANT& bytes, std::optional<std::string>& reply, const CEncoder* encoder);
  // Downloads into a file (created 0600 without following links) or into a byte array. 0 on
  // success; E_UNEXPECTED when the service did not answer 200 with a reply; the callback's
  // failing result (E_ABORT to cancel); a system error number when the file cannot be made.
  int DownloadFile(const std::string& url, std::u16string_view savePath, std::u16string& receivedName,
                   IBindStatusCallback* callback);
  int DownloadData(const std::string& url, VARIANT* data, std::u16string& receivedName,
                   IBindStatusCallback* callback);

  int GetResultCode() const { return m_resultCode; }
  LONG m_nHttpStatus = -1;
  CComVariant m_vtOriginal;  // the reply as received, less a leading UTF-8 byte-order mark

 private:
  struct Handles;
  bool Open(Handles& h, const std::string& url, const char* headers, const char* op, int* error);
  bool SendWithBody(Handles& h, std::string_view body, std::u16string_view proxyUser,
                    std::u16string_view proxyPass, const char* op);
  bool HttpSendRequestExProxy(HINTERNET request, INTERNET_BUFFERSA* buffers, std::u16string_view proxyUser,
                              std::u16string_view proxyPass);
  bool AddRequestHeadersProxyOneTime(HINTERNET request, std::u16string_view proxyUser,
                                     std::u16string_view proxyPass, DWORD& status);
  BOOL HttpSendRequestProxy(HINTERNET request, std::u16string_view proxyUser, std::u16string_view proxyPass);
  BOOL HttpSendRequestProxyWith(HINTERNET request, const char* headers, std::string_view data,
                                std::u16string_view proxyUser, std::u16string_view proxyPass);
  void ReadReply(HINTERNET request, std::optional<std::string>& reply, const CEncoder* encoder,
                 const char* op);
  bool GetErrorCode(HINTERNET request, LONG& status);
  int Fetch(const std::string& url, IBindStatusCallback* callback, std::u16string& receivedName,
            const std::function<bool(std::string_view)>& sink);

  int m_resultCode = 0;
  bool m_trace = false;
  bool m_hasTime = false;
  SYSTEMTIME m_time{};
};

// The server's file name of a download reduced to a plain name: the text between the first and
// the last double quote of the header, without any folder part; empty when nothing usable is left.
std::u16string PlainDownloadName(std::string_view contentDisposition);

}  // namespace qebo::qbwire
