#include <httplib.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "certs.h"
#include "sign.h"

#include "flows.h"
#include "requests.h"
#include "proxy.h"
#include "qbservice/service.h"

namespace qebo::qbservice {

namespace {

// The business sections of the service-URL ini, each given an address of this service.
constexpr const char* kSections[] = {"Login",
                                     "DataSendRequest",
                                     "MessageBoxes",
                                     "ChangPassword",
                                     "RegistMailAddress",
                                     "RegistCertificate",
                                     "RegistTaxPass",
                                     "RefundConf",
                                     "RegistSecretQA",
                                     "DataSend2Request",
                                     "TransferTaxResult",
                                     "IninTouroku",
                                     "IninZrsList",
                                     "RegistZrsKnNm",
                                     "IninNzsMsynnList",
                                     "EtrnShns",
                                     "YonouInfRegist",
                                     "YonouInfList",
                                     "MessageBoxFldCreateChgList",
                                     "NoticeList",
                                     "EcertSelectReqCorrNtc",
                                     "BnnouInfRegist",
                                     "BnnouInfList",
                                     "NtcListAgentRecpt",
                                     "EcertSelectNtcListAgentRecpt",
                                     "SvrSignatureInf"};

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes));
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : raw) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string Replace(std::string_view body, const std::string& token) {
  std::string out(body);
  for (size_t p; (p = out.find("{token}")) != std::string::npos;) out.replace(p, 7, token);
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

}  // namespace

struct Service::State {
  Options options;
  Certificates certs;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  std::unique_ptr<Proxy> proxy;
  uint16_t port = 0;
  std::mutex lock;
  std::condition_variable wake;
  bool stopping = false;
  std::map<std::string, std::string> sessions;  // cookie value -> hand-over token

  std::string SessionToken(const httplib::Request& req) {
    std::string cookies = req.get_header_value("Cookie");
    std::lock_guard guard(lock);
    for (auto& [id, token] : sessions)
      if (cookies.find("QBSESSION=" + id) != std::string::npos) return token;
    return {};
  }

  // Waits up to `ms`; false when the service stops meanwhile.
  bool Pause(int ms) {
    std::unique_lock guard(lock);
    return !wake.wait_for(guard, std::chrono::milliseconds(ms), [&] { return stopping; });
  }

  void Answer(const Flow& flow, const httplib::Request& req, httplib::Response& res) {
    res.status = flow.status;
    for (size_t i = 0; i < flow.headers.size();) {
      size_t nl = flow.headers.find('\n', i);
      std::string_view line = flow.headers.substr(i, nl - i);
      i = nl == std::string_view::npos ? flow.headers.size() : nl + 1;
      size_t colon = line.find(':');
      if (colon != std::string_view::npos)
        res.set_header(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
    }
    const std::string type(flow.contentType);
    switch (flow.handler) {
      case Handler::Fixed:
        res.set_content(std::string(flow.body), type);
        break;
      case Handler::Login: {
        const std::string id = req.get_param_value("oStInputUserId");
        const std::string password = req.get_param_value("oStInputPwd");
        const bool handOver = req.get_param_value("oStHktgInf") == GBizHandOver();
        for (auto& user : TestUsers()) {
          if ((id == user.id && password == user.password) || handOver) {
            std::string session = RandomHex(16), token = RandomHex(48);
            {
              std::lock_guard guard(lock);
              sessions[session] = token;
            }
            res.set_header("Set-Cookie", "QBSESSION=" + session + "; Path=/; Secure; HttpOnly");
            res.headers.emplace("Set-Cookie", "QBLANG=ja; Path=/");
            res.set_content(Replace(flow.body, token), type);
            return;
          }
        }
        res.set_content(std::string(LoginRefused()), type);
        break;
      }
      case Handler::Session: {
        std::string token = SessionToken(req);
        if (token.empty()) {
          res.status = 403;
          res.set_content("<html><body>SE00S190</body></html>\n", "text/html");
        } else {
          res.set_content(Replace(flow.body, token), type);
        }
        break;
      }
      case Handler::UploadEcho: {
        std::string out;
        for (auto& [name, file] : req.files)
          out += "name=" + name + "; filename=" + file.filename + "; type=" + file.content_type +
                 "; size=" + std::to_string(file.content.size()) +
                 (file.filename.empty() ? "; value=" + file.content : std::string()) + "\n";
        res.set_content(out, type);
        break;
      }
      case Handler::Echo: {
        std::string out = req.method + " " + req.path + "\n";
        for (auto& [name, value] : req.headers)
          if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
            out += name + ": " + value + "\n";
        out += "\n" + req.body;
        res.set_content(out, type);
        break;
      }
      case Handler::Truncated: {
        auto body = std::make_shared<std::string>(flow.body);
        res.set_content_provider(body->size() + 1000, type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset < body->size())
                                     sink.write(body->data() + offset, body->size() - offset);
                                   return offset < body->size();  // then the connection is dropped
                                 });
        break;
      }
      case Handler::Received:
        res.set_content(DescribeReceived(req), type);
        break;
      case Handler::ServerSign: {
        std::string reply;
        if (!ServerSignatureReply(certs, req.get_param_value("signBaseXml"), reply)) {
          res.status = 400;
          res.set_content("<html><body>SE00S180<br></body></html>\n", "text/html");
          break;
        }
        res.set_content(reply, type);
        break;
      }
      case Handler::Slow: {
        int ms = req.has_param("ms") ? std::atoi(req.get_param_value("ms").c_str()) : 2000;
        auto body = std::make_shared<std::string>(flow.body);
        res.set_content_provider(body->size(), type,
                                 [this, body, ms](size_t offset, size_t, httplib::DataSink& sink) {
                                   size_t half = body->size() / 2;
                                   if (offset == 0) return sink.write(body->data(), half);
                                   if (!Pause(ms)) return false;
                                   return sink.write(body->data() + offset, body->size() - offset);
                                 });
        break;
      }
    }
  }
};

Service::Service(Options options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
}

Service::~Service() { stop(); }

bool Service::start(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  State& s = *state_;
  std::error_code ec;
  std::filesystem::create_directories(s.options.stateDir, ec);
  if (ec || chmod(s.options.stateDir.c_str(), 0700) != 0) return fail("cannot make the state folder");
  if (!MakeCertificates(s.certs)) return fail("cannot make the certificates");
  s.server = std::make_unique<httplib::SSLServer>(s.certs.server, s.certs.serverKey);
  if (!s.server->is_valid()) return fail("cannot set up TLS");
  s.server->set_keep_alive_max_count(1000);
  s.server->set_tcp_nodelay(true);
  // A port in use is refused rather than shared with the other server (no SO_REUSEPORT).
  s.server->set_socket_options([](socket_t sock) {
    int one = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  });  // replies in one go, not held back for the client's acknowledgement
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    for (const Flow& flow : Flows()) {
      if (flow.path == req.path && (flow.method.empty() || flow.method == req.method)) {
        state_->Answer(flow, req, res);
        return;
      }
    }
    res.status = 404;
    res.set_content("<html><body>not found</body></html>\n", "text/html");
  };
  s.server->Get(".*", handler);
  s.server->Post(".*", handler);
  if (s.options.port) {
    if (!s.server->bind_to_port("127.0.0.1", s.options.port)) return fail("cannot bind the port");
    s.port = s.options.port;
  } else {
    int port = s.server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return fail("cannot bind a port");
    s.port = uint16_t(port);
  }
  s.proxy = std::make_unique<Proxy>(s.options.proxyUser, s.options.proxyPassword);
  if (!s.proxy->start(s.options.proxyPort)) return fail("cannot start the proxy");

  std::string ini = "[Server]\r\npath=" + baseUrl() + "\r\n";
  for (const char* section : kSections) {
    std::string url = std::string(section) == "Login" ? "/login" : "/svc/" + std::string(section);
    ini += "\r\n[" + std::string(section) + "]\r\nurl=" + url + "\r\nurl2=" + url + "/card\r\n";
  }
  if (!WriteFile(caFile(), Pem(s.certs.ca)) || !WriteFile(iniFile(), ini))
    return fail("cannot write the files");
  s.thread = std::thread([&s] { s.server->listen_after_bind(); });
  for (int i = 0; i < 5000 && !s.server->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void Service::stop() {
  State& s = *state_;
  {
    std::lock_guard guard(s.lock);
    s.stopping = true;
  }
  s.wake.notify_all();
  if (s.server) s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  if (s.proxy) s.proxy->stop();
}

uint16_t Service::port() const { return state_->port; }
uint16_t Service::proxyPort() const { return state_->proxy ? state_->proxy->port() : 0; }
std::string Service::baseUrl() const { return "https://127.0.0.1:" + std::to_string(state_->port); }
std::filesystem::path Service::caFile() const { return state_->options.stateDir / "ca.pem"; }
std::filesystem::path Service::iniFile() const { return state_->options.stateDir / "qbwire.ini"; }
int Service::proxyRefusals() const { return state_->proxy ? state_->proxy->refusals() : 0; }
int Service::proxyTunnels() const { return state_->proxy ? state_->proxy->tunnels() : 0; }

}  // namespace qebo::qbservice
