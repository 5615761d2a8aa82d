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

// The value of a header in a request head, or empty.
std::string Header(const std::string& head, const char* name) {
  size_t pos = 0;
  const size_t len = std::strlen(name);
  while ((pos = head.find("\r\n", pos)) != std::string::npos) {
    pos += 2;
    if (strncasecmp(head.c_str() + pos, name, len) == 0 && head[pos + len] == ':') {
      size_t start = head.find_first_not_of(' ', pos + len + 1);
      size_t end = head.find("\r\n", pos);
      return head.substr(start, end - start);
    }
  }
  return {};
}

}  // namespace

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
    char target[256] = {};
    unsigned port = 0;
    if (std::sscanf(head.c_str(), "CONNECT %255[^:]:%u HTTP/1.", target, &port) != 2) {
      SendAll(client, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return (void)close(client);
    }
    if (Header(head, "Proxy-Authorization") != expected_) {
      ++refusals_;
      if (!SendAll(client,
                   "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                   "realm=\"qbservice\"\r\n"
                   "Content-Length: 0\r\n\r\n"))
        return (void)close(client);
      continue;
    }
    // Loopback only: the proxy never reaches beyond this machine.
    if (std::strcmp(target, "127.0.0.1") != 0 && std::strcmp(target, "localhost") != 0) {
      SendAll(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return (void)close(client);
    }
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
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
