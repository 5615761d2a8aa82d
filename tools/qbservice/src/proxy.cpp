#include "proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace qebo::qbservice {
namespace {

std::string Base64(const std::string& in) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < in.size()) {
    unsigned v = (unsigned char)in[i] << 16 | (i + 1 < in.size() ? (unsigned char)in[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace

std::optional<ConnectRequest> ParseConnect(std::string_view head) {
  constexpr std::string_view kVerb = "CONNECT ";
  size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  if (line.substr(0, kVerb.size()) != kVerb) return std::nullopt;
  line.remove_prefix(kVerb.size());
  size_t space = line.find(' ');
  if (space == std::string_view::npos || line.substr(space + 1, 7) != "HTTP/1.") return std::nullopt;
  std::string_view target = line.substr(0, space);
  size_t colon = target.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == target.size() ||
      target.size() - colon > 6)
    return std::nullopt;
  unsigned port = 0;
  for (char c : target.substr(colon + 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + unsigned(c - '0');
  }
  if (port == 0 || port > 65535) return std::nullopt;
  ConnectRequest request{std::string(target.substr(0, colon)), uint16_t(port), {}};
  constexpr std::string_view kAuth = "proxy-authorization:";
  for (size_t pos = lineEnd; pos != std::string_view::npos && pos + 2 < head.size();) {
    size_t start = pos + 2;
    size_t end = head.find("\r\n", start);
    std::string_view header =
        head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (header.size() >= kAuth.size() && strncasecmp(header.data(), kAuth.data(), kAuth.size()) == 0) {
      std::string_view value = header.substr(kAuth.size());
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      request.authorization = std::string(value);
    }
    pos = end;
  }
  return request;
}

Proxy::Proxy(std::string user, std::string password) : expected_("Basic " + Base64(user + ":" + password)) {}

Proxy::~Proxy() { stop(); }

bool Proxy::start(uint16_t port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  socklen_t len = sizeof addr;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return false;
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
  return true;
}

void Proxy::stop() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard guard(lock_);
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
}

void Proxy::Accept() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard guard(lock_);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

// Reads request heads on one connection: 407 until the credentials match, then the tunnel.
void Proxy::Serve(int client) {
  std::string buffer;
  char chunk[4096];
  while (!stopping_) {
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      int ready = poll(&p, 1, 100);
      if (stopping_ || ready < 0 || buffer.size() > 16384) return (void)close(client);
      if (ready == 0) continue;
      ssize_t n = recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) return (void)close(client);
      buffer.append(chunk, size_t(n));
    }
    std::string head = buffer.substr(0, end + 2);
    buffer.erase(0, end + 4);
    std::optional<ConnectRequest> request = ParseConnect(head);
    if (!request) {
      SendAll(client, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return (void)close(client);
    }
    if (request->authorization != expected_) {
      ++refusals_;
      if (!SendAll(client,
                   "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                   "realm=\"qbservice\"\r\n"
                   "Content-Length: 0\r\n\r\n"))
        return (void)close(client);
      continue;
    }
    // Loopback only: the proxy never reaches beyond this machine.
    if (request->host != "127.0.0.1" && request->host != "localhost") {
      SendAll(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return (void)close(client);
    }
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(request->port);
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      if (server >= 0) close(server);
      return (void)close(client);
    }
    ++tunnels_;
    SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
    if (!buffer.empty()) SendAll(server, buffer);
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stopping_) {
      int ready = poll(fds, 2, 100);
      if (ready < 0) break;
      if (ready == 0) continue;
      bool done = false;
      for (int i = 0; i < 2 && !done; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = recv(fds[i].fd, chunk, sizeof chunk, 0);
        done = n <= 0 || !SendAll(fds[1 - i].fd, std::string_view(chunk, size_t(n)));
      }
      if (done) break;
    }
    close(server);
    return (void)close(client);
  }
  close(client);
}

}  // namespace qebo::qbservice
