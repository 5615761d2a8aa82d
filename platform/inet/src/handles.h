#pragma once
// The handles of the Internet functions: a session (InternetOpen), a connection
// (InternetConnect) and a request (HttpOpenRequest). A handle is a number in a table of shared
// objects, so a handle closed on one thread while another thread still works with it stays
// alive until that thread is done, and a closed or made-up handle is refused.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "inet/settings.h"
#include "inet/wininet.h"

namespace qebo::inet {

struct Handle {
  virtual ~Handle();
  DWORD type = 0;
  HINTERNET id = nullptr;
  DWORD_PTR context = 0;
  std::shared_ptr<Handle> parent;
  std::atomic<bool> closed{false};
  // Guards the fields below and those of the derived handles; recursive, so that a status
  // callback may query its request while the exchange runs.
  std::recursive_mutex lock;
  INTERNET_STATUS_CALLBACK callback = nullptr;
  // Options set on this handle; 0 or empty means "ask the parent".
  DWORD connectTimeoutMs = 0;
  DWORD receiveTimeoutMs = 0;
  std::string user, password, proxyUser, proxyPassword;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

struct Session : Handle {
  Settings settings;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy, proxyBypass;
};

struct Connection : Handle {
  std::string host;
  INTERNET_PORT port = 0;
};

struct Request : Handle {
  std::string verb, object;
  DWORD flags = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // request headers, in order
  // The body of HttpSendRequestEx, gathered by InternetWriteFile until HttpEndRequest.
  bool sending = false;
  std::string body;
  // The reply.
  bool answered = false;
  long status = 0;
  std::string statusLine;                                         // "HTTP/1.1 200 OK"
  std::vector<std::pair<std::string, std::string>> replyHeaders;  // in order
  std::string reply;
  size_t readPos = 0;
  DWORD deferredError = 0;  // a transfer broken after the headers: the last read fails with it
  std::string effectiveUrl;
};

// The handle for a number, when it is open and of one of the types asked for (0: any).
std::shared_ptr<Handle> Find(HINTERNET h);
HINTERNET Register(std::shared_ptr<Handle> handle);
bool Close(HINTERNET h);

}  // namespace qebo::inet
