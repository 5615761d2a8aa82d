#pragma once
// The one-shot listener on 127.0.0.1 that receives the business-ID hand-over from the browser:
// one form post with the hand-over information and the user id, answered with a completion page.
#include <inet/urlmon.h>
#include <inet/winsock2.h>

#include <string>
#include <vector>

namespace qebo::qbwire {

class CLCWinSock2 {
 public:
  CLCWinSock2();
  ~CLCWinSock2();
  CLCWinSock2(const CLCWinSock2&) = delete;
  CLCWinSock2& operator=(const CLCWinSock2&) = delete;

  // Binds the port on the loopback address and keeps it; 0 or the failing code.
  int SetPortNum(int port);
  // Waits for the browser's post (progress and cancel through the callback), checks it and
  // answers; S_OK with both values, E_ABORT, E_FAIL or the callback's failure.
  HRESULT GBizIdLogin(std::u16string& hktgInf, std::u16string& userId, IBindStatusCallback* callback);
  int FreePortNumGBizIdLogin();
  int LastError() const { return m_nLastError; }

  // The checks of a received request (also for the tests and the fuzz target): 0 when the
  // request is one well-formed hand-over, and then both values are filled.
  int CheckRecvData(const std::string& request);
  const std::string& HktgInf() const { return m_hktgInf; }
  const std::string& UserId() const { return m_userId; }

  // The largest request taken, and how long a connected browser may take to send it.
  static constexpr size_t kMaxRequest = 64 * 1024;
  static constexpr int kReceiveTimeoutMs = 10000;

 private:
  int CheckHttpRequestPart(const std::string& line);
  int CheckHttpRequestHeadersPart(const std::vector<std::string>& lines);
  int CheckHttpRequestDataPart(const std::string& line);
  int SendResponse();
  void CleanUp();

  int m_nLastError = 0;
  SOCKET m_listen = INVALID_SOCKET;
  SOCKET m_conn = INVALID_SOCKET;
  int m_nPort = 0;
  std::string m_hktgInf;
  std::string m_userId;
};

}  // namespace qebo::qbwire
