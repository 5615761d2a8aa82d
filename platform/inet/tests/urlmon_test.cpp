#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winapi/qeboroot.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inet/urlmon.h"
#include "service_env.h"

namespace qebo::inet::test {
namespace {

// Records what the download reports; answers `abortAt` with E_ABORT.
class Recorder : public IBindStatusCallback {
 public:
  ULONG abortAt = 0;
  std::vector<ULONG> codes;
  std::vector<ULONG> progress;
  HRESULT stopped = E_PENDING;
  int starts = 0;

  STDMETHODIMP QueryInterface(REFIID, void** pp) override {
    *pp = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnStartBinding(DWORD, IBinding*) override {
    ++starts;
    return S_OK;
  }
  STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
  STDMETHODIMP OnProgress(ULONG p, ULONG, ULONG code, LPCWSTR) override {
    codes.push_back(code);
    progress.push_back(p);
    return code == abortAt ? E_ABORT : S_OK;
  }
  STDMETHODIMP OnStopBinding(HRESULT hr, LPCWSTR) override {
    stopped = hr;
    return S_OK;
  }
  STDMETHODIMP GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
  STDMETHODIMP OnDataAvailable(DWORD, DWORD, tagFORMATETC*, tagSTGMEDIUM*) override { return S_OK; }
  STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }
};

const std::string kNotice =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA><NOTICE>受付番号 "
    "20240131090507123456</NOTICE></DATA>\n";

std::string Contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::u16string Url(const std::string& path) { return Wide(g_service->baseUrl() + path); }

TEST(UrlDownload, ToAFileCreatedPrivate) {
  const auto target = qebo::test::dataRoot() / "notice.xml";
  Recorder cb;
  ASSERT_EQ(URLDownloadToFileW(nullptr, Url("/download").c_str(), Wide(target.string()).c_str(), 0, &cb),
            S_OK);
  EXPECT_EQ(Contents(target), kNotice);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(cb.starts, 1);
  EXPECT_EQ(cb.stopped, S_OK);
  ASSERT_GE(cb.codes.size(), 4u);
  EXPECT_EQ(cb.codes.front(), ULONG(BINDSTATUS_CONNECTING));
  EXPECT_EQ(cb.codes[1], ULONG(BINDSTATUS_BEGINDOWNLOADDATA));
  EXPECT_EQ(cb.codes.back(), ULONG(BINDSTATUS_ENDDOWNLOADDATA));
  EXPECT_EQ(cb.progress.back(), kNotice.size());
}

TEST(UrlDownload, FailuresLeaveNoFile) {
  struct Case {
    const char* path;
    ULONG abortAt;
    HRESULT result;
  };
  const Case cases[] = {
      {"/status/404", 0, INET_E_RESOURCE_NOT_FOUND},    {"/status/500", 0, INET_E_DOWNLOAD_FAILURE},
      {"/fault/truncated", 0, INET_E_DOWNLOAD_FAILURE}, {"/download", BINDSTATUS_DOWNLOADINGDATA, E_ABORT},
      {"/download", BINDSTATUS_CONNECTING, E_ABORT},
  };
  const auto target = qebo::test::dataRoot() / "failed.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Recorder cb;
    cb.abortAt = c.abortAt;
    EXPECT_EQ(URLDownloadToFileW(nullptr, Url(c.path).c_str(), Wide(target.string()).c_str(), 0, &cb),
              c.result);
    EXPECT_EQ(cb.stopped, c.result);
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  EXPECT_EQ(URLDownloadToFileW(nullptr, u"file:///etc/passwd", Wide(target.string()).c_str(), 0, nullptr),
            INET_E_UNKNOWN_PROTOCOL);
}

TEST(UrlDownload, ALinkAtTheTargetIsNotFollowed) {
  const auto victim = qebo::test::dataRoot() / "victim.txt";
  const auto link = qebo::test::dataRoot() / "link.xml";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, link);
  EXPECT_EQ(URLDownloadToFileW(nullptr, Url("/download").c_str(), Wide(link.string()).c_str(), 0, nullptr),
            HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Contents(victim), "keep");
}

TEST(UrlDownload, ToTheCacheUnderANameFromTheUrl) {
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case& c :
       {Case{"/download", "download"}, Case{"/download/escape", "escape"}, Case{"/download/ja", "ja"}}) {
    char16_t buffer[512];
    ASSERT_EQ(URLDownloadToCacheFileW(nullptr, Url(c.path).c_str(), buffer, 512, 0, nullptr), S_OK);
    std::filesystem::path file = qebo::nativePath(buffer);
    EXPECT_EQ(file.filename(), c.name);
    EXPECT_EQ(file.parent_path().parent_path(), qebo::tempFolder() / "inetcache");
    EXPECT_EQ(Contents(file), kNotice);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  char16_t small[4];
  EXPECT_EQ(URLDownloadToCacheFileW(nullptr, Url("/download").c_str(), small, 4, 0, nullptr), E_OUTOFMEMORY);
}

}  // namespace
}  // namespace qebo::inet::test
