#pragma once
// A proxy on 127.0.0.1 that asks for credentials (Basic) before it opens a CONNECT tunnel, and
// tunnels only to loopback addresses.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

namespace qebo::qbservice {

// A CONNECT request's head (up to and including its last header line's CR LF): the target and
// the Proxy-Authorization value (empty when absent). No value for any other request.
struct ConnectRequest {
  std::string host;
  uint16_t port = 0;
  std::string authorization;
};
std::optional<ConnectRequest> ParseConnect(std::string_view head);

class Proxy {
 public:
  Proxy(std::string user, std::string password);
  ~Proxy();
  bool start(uint16_t port);  // 0: a free port
  void stop();
  uint16_t port() const { return port_; }
  int refusals() const { return refusals_; }
  int tunnels() const { return tunnels_; }

 private:
  void Accept();
  void Serve(int fd);

  std::string expected_;  // "Basic <base64 of user:password>"
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> refusals_{0}, tunnels_{0};
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> workers_;
};

}  // namespace qebo::qbservice
