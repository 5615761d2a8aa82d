// A login and 100 round trips through the session (request created from the menu's business
// link, sent, reply classified and read into its response class) beside the same exchanges made
// with one bare libcurl handle that keeps the same cookies, in the same run.
//
// Goal, printed as "RATIO <goal> <median> <min> <max> <limit>" (see bench/run):
//   qbwire-roundtrips  the session's time over bare libcurl's for a login and 100 round trips:
//                      at most 1.2
// Run it with QEBO_ROOT set to the build's data root (bench/run does), where the classes are
// registered.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <curl/curl.h>
#include <unistd.h>
#include <winapi/winnls.h>
#include <winapi/winreg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qbwire.h"
#include "inet/settings.h"
#include "qbservice/service.h"

namespace {

constexpr int kRoundTrips = 100;
qebo::qbservice::Service* g_service = nullptr;

// The session's side: a login, then the message-box business of the menu again and again.
std::string SessionRun() {
  CComPtr<CLICommunication> session;  // the registered library, as the client creates it
  if (FAILED(session.CoCreateInstance(CLSID_CLCCommunication))) return {};
  session->put_AttestationUrl(CComBSTR(qebo::utf8ToWide(g_service->iniFile().string()).c_str()));
  session->SetConversionClassName(CComBSTR(u"pfj.CLCDisplayIdConversion"));
  CComPtr<IDispatch> dispatch;
  session->CreateRequest(CComBSTR(u"XU00S010"), CComVariant(), &dispatch);
  CComQIPtr<CLIHttpRequest> login(dispatch);
  login->SetParameter(CComBSTR(u"sUserId"), CComBSTR(u"QBTEST0000000001"));
  login->SetParameter(CComBSTR(u"sPwd"), CComBSTR(u"password-1"));
  CComVariant display;
  session->Send(&display);
  for (int i = 0; i < kRoundTrips; ++i) {
    CComPtr<IDispatch> request;
    session->CreateRequest(CComBSTR(u"XU00S020_BUSINESS_2"), CComVariant(), &request);
    session->Send(&display);
  }
  return display.vt == VT_BSTR ? qebo::wideToUtf8(display.bstrVal) : std::string();
}

size_t Collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// The bare side: the same posts with one libcurl handle and its cookie jar.
std::string BareRun() {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Pragma: no-cache");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  std::string reply;
  curl_easy_setopt(easy, CURLOPT_CAINFO, g_service->caFile().c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  auto post = [&](const std::string& path, const std::string& body) {
    reply.clear();
    const std::string url = g_service->baseUrl() + path;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_perform(easy);
  };
  post("/login", "oStInputPwd=password-1&oStInputUserId=QBTEST0000000001");
  const size_t at = reply.find("<XBB020>") + 8;
  const std::string token = reply.substr(at, reply.find('<', at) - at);
  for (int i = 0; i < kRoundTrips; ++i) post("/svc/MessageBoxes", "oStHktgInf=" + token);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return reply;
}

template <class F>
double Seconds(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Session(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SessionRun());
}
BENCHMARK(BM_Session)->Unit(benchmark::kMillisecond);

void BM_BareCurl(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareRun());
}
BENCHMARK(BM_BareCurl)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (const char* v : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}) unsetenv(v);
  CoInitialize(nullptr);
  const auto state =
      std::filesystem::temp_directory_path() / ("qebo-qbwire-bench-" + std::to_string(getpid()));
  qebo::qbservice::Options options;
  options.stateDir = state;
  qebo::qbservice::Service service(options);
  std::string error;
  if (!service.start(&error)) {
    std::fprintf(stderr, "qbwire_bench: %s\n", error.c_str());
    return 1;
  }
  g_service = &service;
  const std::u16string ca = qebo::utf8ToWide(service.caFile().string());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, qebo::inet::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS ||
      RegSetValueExW(key, u"CAFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(ca.c_str()),
                     DWORD((ca.size() + 1) * sizeof(char16_t))) != ERROR_SUCCESS) {
    std::fprintf(stderr, "qbwire_bench: cannot write the settings\n");
    return 1;
  }
  RegCloseKey(key);
  qebo::inet::ForgetSettings();
  if (SessionRun() != "pfj.CLCK010" || BareRun().find("<XIB010>SU00S090</XIB010>") == std::string::npos) {
    std::fprintf(stderr, "qbwire_bench: the exchanges did not reach the message box\n");
    return 1;
  }
  constexpr int kRepetitions = 11;
  std::vector<double> ratios;
  for (int r = 0; r < kRepetitions; ++r) {
    double ours, theirs;
    if (r % 2) {
      theirs = Seconds(BareRun);
      ours = Seconds(SessionRun);
    } else {
      ours = Seconds(SessionRun);
      theirs = Seconds(BareRun);
    }
    ratios.push_back(ours / theirs);
  }
  qebo::bench::printRatio("qbwire-roundtrips", ratios, 1.2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service.stop();
  std::filesystem::remove_all(state);
  CoUninitialize();
  return 0;
}
