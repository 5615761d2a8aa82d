// HTTP transfer against the local filing service (real HTTPS, verified against the CA the service
// makes, which our settings add), the form encodings and the gzip unpacking.
#include <gtest/gtest.h>
#include <winapi/winreg.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "inet/settings.h"
#include "kvdom.h"
#include "qbservice/service.h"
#include "testsupport/testroot.h"

namespace qebo::kvdom::test {
namespace {

namespace fs = std::filesystem;

qbservice::Service* g_service = nullptr;

class ServiceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* v :
         {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      unsetenv(v);
    qbservice::Options options;
    options.stateDir = qebo::test::dataRoot() / "qbservice";
    service_ = std::make_unique<qbservice::Service>(options);
    std::string error;
    ASSERT_TRUE(service_->start(&error)) << error;
    g_service = service_.get();
    std::string ca = service_->caFile().string();
    std::u16string value(ca.begin(), ca.end());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, inet::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"CAFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    inet::ForgetSettings();
  }
  void TearDown() override {
    g_service = nullptr;
    service_.reset();
  }

 private:
  std::unique_ptr<qbservice::Service> service_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Url(const std::string& path) { return g_service->baseUrl() + path; }

TEST(Http, DownloadStoresTheBodyOf200Only) {
  fs::path dir = qebo::test::dataRoot() / "http";
  fs::create_directories(dir);
  struct Case {
    std::string path;
    int result;
    bool stored;
  } cases[] = {
      {"/xml", 1, true}, {"/status/404", 0, false}, {"/status/500", 0, false}, {"/redirect", 1, true}};
  for (auto& c : cases) {
    fs::path target = dir / ("out" + std::to_string(&c - cases));
    EXPECT_EQ(CTxHttpFile().Download(Url(c.path), target.string()), c.result) << c.path;
    EXPECT_EQ(fs::exists(target), c.stored) << c.path;
  }
  EXPECT_EQ(ReadAll(dir / "out3").substr(0, 10), "GET /echo\n");  // redirects are followed
  EXPECT_NE(ReadAll(dir / "out0").find("<CCC010>メッセージボックス</CCC010>"), std::string::npos);
  EXPECT_EQ(fs::status(dir / "out0").permissions() & fs::perms::others_read, fs::perms::none);
  DownloadArgs args{Url("/xml"), (dir / "thread").string(), 0, {}, {}};
  EXPECT_EQ(DownloadThreadProc(&args), 1u);
  EXPECT_EQ(DownloadThreadProc(nullptr), 0u);
  EXPECT_EQ(CTxHttpFile().Download("ftp://127.0.0.1/x", (dir / "ftp").string()), 0);
}

TEST(Http, PostFormSendsTheEncodedBody) {
  std::string answer;
  ASSERT_TRUE(HttpPostForm(Url("/echo"), "a b*\x82\xA0", answer, 1));
  EXPECT_EQ(answer.substr(0, 11), "POST /echo\n");
  EXPECT_NE(answer.find("Content-Type: application/x-www-form-urlencoded\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.find("\n\n") + 2), "a+b*%82%A0");
  ASSERT_TRUE(HttpPostFormGzip(Url("/echo"), "x=1", answer, 2, "xml"));
  EXPECT_NE(answer.find("Accept-Encoding: gzip\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.find("\n\n") + 2), "x%3D1");
  EXPECT_FALSE(HttpPostForm(Url("/status/404"), "", answer, 2));
  EXPECT_TRUE(answer.empty());
}

TEST(Http, Encodings) {
  struct Case {
    int encoding;
    std::string in, out;
  } cases[] = {
      {1, "a b*_-.", "a+b*_-."},
      {1, std::string("\x82\xA0~", 3), "%82%A0%7E"},
      {1, "\x81", "%81"},
      {2, "\x82\xA0 =", "%82%A0+%3D"},
      {3, std::string("\x42\x30\x20\x00\x41", 5), "%30%42+"},
      {9, "abc", "unchanged"},
  };
  for (auto& c : cases) {
    std::string out = "unchanged";
    EXPECT_TRUE(UrlEncodeBody(c.in, out, c.encoding));
    EXPECT_EQ(out, c.out) << c.encoding << " " << c.in;
  }
  EXPECT_TRUE(IsGzipHeaders("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"));
  EXPECT_FALSE(IsGzipHeaders("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX: gzip\r\n"));
}

TEST(Http, Gunzip) {
  fs::path dir = qebo::test::dataRoot() / "gunzip";
  fs::create_directories(dir);
  std::string packed = (dir / "a.gz").string();
  gzFile gz = gzopen(packed.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  std::string content(40000, 'x');
  content += "終わり";
  gzwrite(gz, content.data(), unsigned(content.size()));
  gzclose(gz);
  std::ofstream((dir / "plain.txt").string(), std::ios::binary) << "not gzip";
  std::ofstream((dir / "broken.gz").string(), std::ios::binary) << std::string("\x1F\x8B\x08\x00\x00\x00", 6);
  struct Case {
    std::string source, target;
    int result;
    std::string content;
  } cases[] = {
      {packed, (dir / "a").string(), 0, content},
      {(dir / "plain.txt").string(), (dir / "b").string(), 0, "not gzip"},
      {(dir / "missing.gz").string(), (dir / "c").string(), 21, ""},
      {packed, (dir / "no" / "such" / "d").string(), 22, ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(CZlibControl().Gunzip(c.source, c.target), c.result) << c.source;
    if (c.result == 0) EXPECT_EQ(ReadAll(c.target), c.content);
  }
  EXPECT_NE(CZlibControl().Gunzip((dir / "broken.gz").string(), (dir / "e").string()), 0);
}

}  // namespace
}  // namespace qebo::kvdom::test
