// HTTP transfer against the local filing service (real HTTPS, verified against the CA the service
// makes, which our settings add), the form encodings and the gzip unpacking.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvdom.h"
#include "service_env.h"  // the local filing service of the Internet layer's tests
#include "testsupport/testroot.h"

namespace qebo::kvdom::test {
namespace {

namespace fs = std::filesystem;

using inet::test::g_service;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new inet::test::ServiceEnvironment);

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
  EXPECT_NE(ReadAll(dir / "out0").find(">メッセージボックス</"), std::string::npos);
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
