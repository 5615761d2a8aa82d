#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "flows.h"
#include "proxy.h"
#include "qbservice/service.h"
#include "testsupport/testroot.h"

namespace qebo::qbservice {
namespace {

std::string Contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Service, WritesItsCaAndAnIniPointingAtItself) {
  Options options;
  options.stateDir = qebo::test::dataRoot() / "state";
  Service service(options);
  std::string error;
  ASSERT_TRUE(service.start(&error)) << error;
  EXPECT_EQ(service.baseUrl(), "https://127.0.0.1:" + std::to_string(service.port()));
  EXPECT_NE(service.proxyPort(), 0);

  struct stat st {};
  ASSERT_EQ(stat(options.stateDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string ca = Contents(service.caFile());
  EXPECT_EQ(ca.rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
  EXPECT_EQ(ca.substr(ca.size() - 26), "-----END CERTIFICATE-----\n");

  const std::string ini = Contents(service.iniFile());
  EXPECT_EQ(
      ini.substr(0, ini.find("[DataSendRequest]")),
      "[Server]\r\npath=" + service.baseUrl() + "\r\n\r\n[Login]\r\nurl=/login\r\nurl2=/login/card\r\n\r\n");
  EXPECT_NE(
      ini.find("\r\n[SvrSignatureInf]\r\nurl=/svc/SvrSignatureInf\r\nurl2=/svc/SvrSignatureInf/card\r\n"),
      std::string::npos);
  size_t sections = 0;
  for (size_t p = 0; (p = ini.find("\r\nurl2=", p)) != std::string::npos; ++p) ++sections;
  EXPECT_EQ(sections, 26u);

  // Its port is taken while it runs.
  Options same = options;
  same.stateDir = qebo::test::dataRoot() / "state2";
  same.port = service.port();
  Service second(same);
  EXPECT_FALSE(second.start(&error));
  EXPECT_EQ(error, "cannot bind the port");
}

TEST(Flows, EachAddressAnsweredOnce) {
  std::set<std::string> seen;
  for (const Flow& f : Flows()) {
    EXPECT_TRUE(seen.insert(std::string(f.method) + " " + std::string(f.path)).second) << f.path;
    EXPECT_EQ(f.path.substr(0, 1), "/");
  }
}

TEST(Proxy, ReadsConnectHeads) {
  struct Case {
    const char* head;
    bool ok;
    std::string host;
    uint16_t port;
    std::string authorization;
  };
  const Case cases[] = {
      {"CONNECT 127.0.0.1:8443 HTTP/1.1\r\nHost: x\r\nProxy-Authorization: Basic YTpi\r\n", true, "127.0.0.1",
       8443, "Basic YTpi"},
      {"CONNECT localhost:1 HTTP/1.0\r\nPROXY-AUTHORIZATION:   z\r\n", true, "localhost", 1, "z"},
      {"CONNECT [::1]:443 HTTP/1.1\r\n", true, "[::1]", 443, ""},
      {"GET http://127.0.0.1/ HTTP/1.1\r\n", false, "", 0, ""},
      {"CONNECT 127.0.0.1 HTTP/1.1\r\n", false, "", 0, ""},
      {"CONNECT 127.0.0.1:0 HTTP/1.1\r\n", false, "", 0, ""},
      {"CONNECT 127.0.0.1:65536 HTTP/1.1\r\n", false, "", 0, ""},
      {"CONNECT :80 HTTP/1.1\r\n", false, "", 0, ""},
      {"CONNECT 127.0.0.1:80 SPDY/3\r\n", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    auto r = ParseConnect(c.head);
    ASSERT_EQ(r.has_value(), c.ok);
    if (!r) continue;
    EXPECT_EQ(r->host, c.host);
    EXPECT_EQ(r->port, c.port);
    EXPECT_EQ(r->authorization, c.authorization);
  }
}

}  // namespace
}  // namespace qebo::qbservice
