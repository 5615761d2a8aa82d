// 100 request/reply round trips against the local filing service, the way the transport makes
// them (session, connection and request handles opened and closed for every exchange, the
// reply read in pieces of 1024 bytes), beside the same exchanges made with one bare libcurl
// handle, in the same run.
//
// Goal, printed as "RATIO <goal> <median> <min> <max> <limit>" (see bench/run):
//   inet-roundtrips  our time over bare libcurl's for the 100 round trips: at most 1.2
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <curl/curl.h>
#include <unistd.h>
#include <winapi/winnls.h>
#include <winapi/winreg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "inet/settings.h"
#include "inet/wininet.h"
#include "qbservice/service.h"

namespace {

constexpr int kRoundTrips = 100;
const std::string kBody = "oStHktgInf=0123456789ABCDEF0123456789ABCDEF&oStSel=2&oStFldId=A%26B";

qebo::qbservice::Service* g_service = nullptr;

std::string Exchange(uint16_t port) {
  std::string reply;
  HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection =
      InternetConnectA(session, "127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(
      connection, "POST", "/xml", nullptr, nullptr, nullptr,
      INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION, 0);
  HttpAddRequestHeadersA(request, "Pragma: no-cache", DWORD(-1),
                         HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  HttpAddRequestHeadersA(request, "Cache-Control: no-cache", DWORD(-1),
                         HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  static const char kType[] = "Content-Type: application/x-www-form-urlencoded";
  if (HttpSendRequestA(request, kType, DWORD(sizeof kType - 1), const_cast<char*>(kBody.data()),
                       DWORD(kBody.size()))) {
    char buffer[1024];
    DWORD n = 0;
    while (InternetReadFile(request, buffer, sizeof buffer, &n) && n) reply.append(buffer, n);
  }
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  InternetCloseHandle(session);
  return reply;
}

size_t Collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

struct Bare {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  std::string reply;
  Bare(uint16_t port, const std::string& ca) {
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/xml";
    headers = curl_slist_append(headers, "Pragma: no-cache");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(kBody.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the service keeps its session in cookies
  }
  ~Bare() {
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  std::string Exchange() {
    reply.clear();
    curl_easy_perform(easy);
    return reply;
  }
};

template <class F>
double Seconds(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Inet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Exchange(g_service->port()));
}
BENCHMARK(BM_Inet);

void BM_BareCurl(benchmark::State& state) {
  Bare bare(g_service->port(), g_service->caFile().string());
  for (auto _ : state) benchmark::DoNotOptimize(bare.Exchange());
}
BENCHMARK(BM_BareCurl);

}  // namespace

int main(int argc, char** argv) {
  for (const char* v : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}) unsetenv(v);
  const auto state = std::filesystem::temp_directory_path() / ("qebo-inet-bench-" + std::to_string(getpid()));
  qebo::qbservice::Options options;
  options.stateDir = state;
  qebo::qbservice::Service service(options);
  std::string error;
  if (!service.start(&error)) {
    std::fprintf(stderr, "inet_bench: %s\n", error.c_str());
    return 1;
  }
  g_service = &service;
  // Our settings name the service's CA, as the client's would.
  const std::u16string ca = qebo::utf8ToWide(service.caFile().string());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, qebo::inet::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS ||
      RegSetValueExW(key, u"CAFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(ca.c_str()),
                     DWORD((ca.size() + 1) * sizeof(char16_t))) != ERROR_SUCCESS) {
    std::fprintf(stderr, "inet_bench: cannot write the settings\n");
    return 1;
  }
  RegCloseKey(key);
  qebo::inet::ForgetSettings();

  Bare bare(service.port(), service.caFile().string());
  if (Exchange(service.port()) != bare.Exchange() || bare.reply.empty()) {
    std::fprintf(stderr, "inet_bench: the two replies differ\n");
    return 1;
  }
  // Repetitions alternate which side goes first, so that neither always finds warm caches.
  constexpr int kRepetitions = 21;
  std::vector<double> ratios;
  for (int r = 0; r < kRepetitions; ++r) {
    auto ourRun = [&] {
      return Seconds([&] {
        for (int i = 0; i < kRoundTrips; ++i) Exchange(service.port());
      });
    };
    auto bareRun = [&] {
      return Seconds([&] {
        for (int i = 0; i < kRoundTrips; ++i) bare.Exchange();
      });
    };
    double ours, theirs;
    if (r % 2) {
      theirs = bareRun();
      ours = ourRun();
    } else {
      ours = ourRun();
      theirs = bareRun();
    }
    ratios.push_back(ours / theirs);
  }
  qebo::bench::printRatio("inet-roundtrips", ratios, 1.2);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service.stop();
  std::filesystem::remove_all(state);
  return 0;
}
