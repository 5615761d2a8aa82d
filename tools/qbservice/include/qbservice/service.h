#pragma once
// The local filing service: an HTTPS server on 127.0.0.1 that answers as the filing service does
// for the flows it knows (kept as a table, see flows.cpp), with a loopback proxy that asks for
// credentials. It makes its own CA and server certificate at start and writes, into its state
// folder, the CA ("ca.pem") and a service-URL ini ("qbwire.ini") that points at itself.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qebo::qbservice {

struct Options {
  uint16_t port = 0;               // 0: a free port
  uint16_t proxyPort = 0;          // 0: a free port
  std::filesystem::path stateDir;  // created 0700 when missing
  std::string proxyUser = "proxyuser";
  std::string proxyPassword = "proxypass";
};

class Service {
 public:
  explicit Service(Options options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Makes the certificates, binds both ports, writes the files and starts serving. False with a
  // reason when any step fails.
  bool start(std::string* error);
  void stop();

  uint16_t port() const;
  uint16_t proxyPort() const;
  std::string baseUrl() const;  // "https://127.0.0.1:<port>"
  std::filesystem::path caFile() const;
  std::filesystem::path iniFile() const;
  // CONNECT requests the proxy refused for want of credentials, and tunnels it opened.
  int proxyRefusals() const;
  int proxyTunnels() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qebo::qbservice
