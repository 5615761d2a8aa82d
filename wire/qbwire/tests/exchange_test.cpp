// The session against the local filing service: login with the session cookie, business links,
// request ids, the kinds of reply and their faults, the asynchronous send with progress and
// cancel, downloads, and a proxy that asks for credentials.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <com/text.h>
#include <inet/settings.h>
#include <qbservice/service.h>
#include <winapi/winnls.h>
#include <winapi/winreg.h>
#include "CLCCommunication.h"
#include "CLCHttpRequestBase.h"
#include "MInternet.h"
#include "OutputErrorLog.h"
#include "ServiceTables.h"
#include "qbwire.h"
#include "uitest.h"

namespace {

using qebo::qbwire::CLCCommunication;

qebo::qbservice::Service* g_service = nullptr;

void SetSetting(const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, qebo::inet::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 DWORD((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  qebo::inet::ForgetSettings();
}

void ClearSetting(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, qebo::inet::kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
  qebo::inet::ForgetSettings();
}

class ServiceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* v :
         {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      unsetenv(v);
    CoInitialize(nullptr);
    qebo::qbservice::Options options;
    options.stateDir = qebo::test::dataRoot() / "qbservice";
    service_ = std::make_unique<qebo::qbservice::Service>(options);
    std::string error;
    ASSERT_TRUE(service_->start(&error)) << error;
    g_service = service_.get();
    SetSetting(u"CAFile", qebo::utf8ToWide(service_->caFile().string()));
  }
  void TearDown() override {
    g_service = nullptr;
    service_.reset();
    CoUninitialize();
  }

 private:
  std::unique_ptr<qebo::qbservice::Service> service_;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
std::u16string Text(const VARIANT& v) { return v.vt == VT_BSTR ? Text(v.bstrVal) : u"(not a text)"; }

// A session over the service's own ini, or over one whose login address is `loginPath`.
struct Session {
  CComObject<CLCCommunication>* object = nullptr;
  CComPtr<CLICommunication> itf;

  explicit Session(const std::string& loginPath = "") {
    EXPECT_EQ(CComObject<CLCCommunication>::CreateInstance(&object), S_OK);
    itf = object;
    std::filesystem::path ini = g_service->iniFile();
    if (!loginPath.empty()) {
      ini = qebo::test::dataRoot() / "fault.ini";
      std::ofstream out(ini, std::ios::binary);
      out << "[Server]\r\npath=" << g_service->baseUrl() << "\r\n[Login]\r\nurl=" << loginPath
          << "\r\n[SvrSignatureInf]\r\nurl=" << loginPath << "\r\n";
    }
    itf->put_AttestationUrl(CComBSTR(qebo::utf8ToWide(ini.string()).c_str()));
    EXPECT_EQ(itf->SetConversionClassName(CComBSTR(u"pfj.CLCDisplayIdConversion")), S_OK);
  }

  HRESULT Create(const char16_t* id, CComPtr<CLIHttpRequest>& request, VARIANT reserve = CComVariant()) {
    CComPtr<IDispatch> dispatch;
    HRESULT hr = itf->CreateRequest(CComBSTR(id), reserve, &dispatch);
    request = CComQIPtr<CLIHttpRequest>(dispatch);
    return hr;
  }

  HRESULT Login(const char16_t* user, const char16_t* password, std::u16string* display) {
    CComPtr<CLIHttpRequest> request;
    HRESULT hr = Create(u"XU00S010", request);
    if (FAILED(hr)) return hr;
    request->SetParameter(CComBSTR(u"sUserId"), CComBSTR(user));
    request->SetParameter(CComBSTR(u"sPwd"), CComBSTR(password));
    CComVariant id;
    hr = itf->Send(&id);
    if (display) *display = id.vt == VT_BSTR ? Text(id) : u"(none)";
    return hr;
  }

  std::u16string Field(const char16_t* name, VARIANT index = CComVariant()) {
    CComPtr<IDispatch> response;
    if (itf->GetResponse(&response) != S_OK) return u"(no response)";
    CComBSTR value;
    CComQIPtr<CLIHttpResponse>(response)->GetValue(CComBSTR(name), index, &value);
    return Text(value);
  }

  LONG Status() {
    LONG status = 0;
    itf->GetHttpStatusCode(&status);
    return status;
  }
};

std::u16string ErrorText() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return {};
  CComBSTR text;
  info->GetDescription(&text);
  return Text(text);
}

}  // namespace

TEST(Tables, SizesOfTheServiceTables) {
  EXPECT_EQ(qebo::qbwire::RequestIdCount(), 294u);
  EXPECT_EQ(qebo::qbwire::RequestServiceCount(), 85u);
  EXPECT_EQ(qebo::qbwire::ResponseRootCount(), 86u);
  struct Case {
    const char16_t* id;
    const char16_t* service;
  } cases[] = {{u"XU00S010", u"SU00S010"}, {u"XU00S110", u"SU00S100"}, {u"XU00S290_2", u"SU00S290"},
               {u"XU00S290", nullptr},     {u"xu00s010", nullptr},     {u"XU00SK10_3_8", u"SU00SK10"},
               {u"XU00SK10_3_9", nullptr}, {u"XE00S010", u"XE00S010"}, {u"XU00S020_BUSINESS_14", nullptr}};
  for (const Case& c : cases) {
    const char16_t* found = qebo::qbwire::RequestServiceOf(c.id);
    EXPECT_EQ(found ? std::u16string(found) : u"(none)", c.service ? c.service : u"(none)")
        << qebo::wideToUtf8(c.id);
  }
  EXPECT_EQ(qebo::qbwire::ServiceIdCount(), 86u);
  struct Screen {
    const char16_t* service;
    const char16_t* screen;
  } screens[] = {{u"SU00S100", u"XU00S100"},
                 {u"SU00S110", u"XU00S100"},
                 {u"SU00S120", u"XU00S100"},
                 {u"SU00S140", u"XU00S140"},
                 {u"SU00SO10", u"XU00SO10"},
                 {u"SU00S010", u"XU00S010"},
                 {u"su00s010", u""},
                 {u"SU00S010 ", u""},
                 {u"XU00S010", u""},
                 {u"SU00S260", u""},
                 {u"", u""}};
  for (const Screen& c : screens)
    EXPECT_EQ(qebo::qbwire::ServiceIdToDisplayId(c.service), c.screen) << qebo::wideToUtf8(c.service);
  EXPECT_TRUE(qebo::qbwire::IsResponseRoot(u"XU00SO10"));
  EXPECT_FALSE(qebo::qbwire::IsResponseRoot(u"XU00S110"));
}

TEST(Exchange, LoginReachesTheMenuAndTheSessionCookieCarriesTheNextRequest) {
  Session s;
  std::u16string display;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"password-1", &display), S_OK);
  EXPECT_EQ(display, u"PFJ_MENU");
  EXPECT_EQ(s.Status(), 200);
  EXPECT_EQ(s.Field(u"raw画面ＩＤ"), u"SU00S020");
  EXPECT_EQ(s.Field(u"画面ＩＤ"), u"PFJ_MENU");
  EXPECT_EQ(s.Field(u"未読件数"), u"未読件数は2件です。");
  EXPECT_EQ(s.Field(u"リンク項目"), u"28");
  EXPECT_EQ(s.Field(u"業務リンク情報", CComVariant(24)), u"/svc/business/25");
  const std::u16string token = s.Field(u"引継ぎ情報");
  ASSERT_EQ(token.size(), 96u);

  // The action of the menu, then the business link: its configured URL, the hand-over value and
  // the cookie of the login (the service refuses the list without it).
  CComBSTR id;
  EXPECT_EQ(s.itf->GetRequestId(CComBSTR(u"メッセージボックス一覧"), &id), S_OK);
  EXPECT_EQ(Text(id), u"XU00S020_BUSINESS_2");
  EXPECT_EQ(s.itf->GetRequestId(CComBSTR(u"認証実行"), &id), E_FAIL);  // not an action of the menu
  CComPtr<CLIHttpRequest> request;
  ASSERT_EQ(s.Create(u"XU00S020_BUSINESS_2", request), S_OK);
  CComBSTR hktg;
  request->GetParameter(CComBSTR(u"sHktg"), &hktg);
  EXPECT_EQ(Text(hktg), token);
  CComVariant display2;
  ASSERT_EQ(s.itf->Send(&display2), S_OK);
  EXPECT_EQ(Text(display2), u"pfj.CLCK010");
  EXPECT_EQ(s.Field(u"引継ぎ情報"), token);
  EXPECT_EQ(s.Field(u"タイトル"), u"メッセージボックス");

  CComVariant logged;
  EXPECT_EQ(s.itf->IsLogined(&logged), S_OK);
  EXPECT_EQ(logged.iVal, -1);
  EXPECT_EQ(s.itf->Logout(), S_OK);  // nothing is sent; the session forgets the login
  EXPECT_EQ(s.itf->IsLogined(&logged), S_OK);
  EXPECT_EQ(logged.iVal, 0);
  CComPtr<IDispatch> none;
  EXPECT_EQ(s.itf->GetResponse(&none), E_FAIL);
}

TEST(Exchange, RefusedLoginAnswersWithTheLoginScreen) {
  Session s;
  std::u16string display;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"wrong", &display), S_OK);
  EXPECT_EQ(display, u"pfj.CLCA051Call");
  EXPECT_EQ(s.Field(u"ステータス"), u"100");
  EXPECT_EQ(s.Field(u"リンク_実行"), u"/login");
  CComVariant logged;
  s.itf->IsLogined(&logged);
  EXPECT_EQ(logged.iVal, 0);
  // The next login follows the screen's own link.
  CComPtr<CLIHttpRequest> request;
  ASSERT_EQ(s.Create(u"XU00S010_1", request), S_OK);
  request->SetParameter(CComBSTR(u"sUserId"), CComBSTR(u"QBTEST0000000002"));
  request->SetParameter(CComBSTR(u"sPwd"), CComBSTR(u"パスワード2"));
  CComVariant id;
  ASSERT_EQ(s.itf->Send(&id), S_OK);
  EXPECT_EQ(Text(id), u"PFJ_MENU");
}

TEST(Exchange, CreateRequestRefusals) {
  Session s;
  CComPtr<CLIHttpRequest> request;
  EXPECT_EQ(s.Create(u"XU00S290", request), E_INVALIDARG);
  EXPECT_EQ(s.Create(u"xu00s010", request), E_INVALIDARG);
  EXPECT_EQ(s.itf->CreateRequest(CComBSTR(u"XU00S010"), CComVariant(), nullptr), E_OUTOFMEMORY);
  // Before any reply only the login and the signature have an address; a business link has none.
  ASSERT_EQ(s.Create(u"XU00S020_BUSINESS_2", request), S_OK);
  EXPECT_EQ(s.Create(u"XU00S030", request), S_OK);
  ASSERT_EQ(s.Create(u"XE00S010", request), S_OK);
  CComBSTR hktg;
  EXPECT_EQ(request->SetParameter(CComBSTR(u"sHktg"), CComBSTR(u"x")), E_INVALIDARG);  // not declared
  CComVariant none;
  EXPECT_EQ(s.itf->Send(nullptr), E_OUTOFMEMORY);
}

TEST(Exchange, KindsOfReplyAndTheirFaults) {
  struct Case {
    const char* path;
    HRESULT hr;
    const char16_t* display;  // null: none written
    const char16_t* comError;
    LONG status;
  } cases[] = {
      {"/xml", S_OK, u"pfj.CLCK010", nullptr, 200},
      {"/fault/bom", S_OK, u"", nullptr, 200},  // a root without a screen id converts to nothing
      {"/fault/unknownroot", E_INVALIDARG, nullptr, u"受付システムから正しいデータが取得できませんでした",
       200},
      {"/fault/nonxml", E_INVALIDARG, nullptr, u"受付システムから正しいデータが取得できませんでした", 200},
      // Bytes that are no UTF-8 are replaced before the reply is read: the reply still counts.
      {"/fault/badutf8", S_OK, u"", nullptr, 200},
      {"/fault/truncated", E_INVALIDARG, nullptr, u"受付システムから正しいデータが取得できませんでした", 200},
      {"/fault/errorpage", E_INVALIDARG, nullptr, u"受付システムから正しいデータが取得できませんでした", 403},
      {"/fault/errorscreen", E_ACCESSDENIED, nullptr, nullptr, 200},
      {"/json/ok", S_OK, u"JSON", nullptr, 200},
      {"/json/upper", E_FAIL, nullptr, u"受付システムから正しいデータが取得できませんでした", 200},
      {"/status/404", E_INVALIDARG, nullptr, u"受付システムから正しいデータが取得できませんでした", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Session s(c.path);
    CComPtr<CLIHttpRequest> request;
    ASSERT_EQ(s.Create(u"XU00S010", request), S_OK);
    SetErrorInfo(0, nullptr);
    CComVariant display(u"untouched");
    EXPECT_EQ(s.itf->Send(&display), c.hr);
    EXPECT_EQ(Text(display), c.display ? c.display : u"untouched");
    if (c.comError) {
      EXPECT_EQ(ErrorText(), c.comError);
    }
    EXPECT_EQ(s.Status(), c.status);
    CComPtr<IDispatch> error;
    EXPECT_EQ(s.itf->GetErrorResponse(&error), c.hr == E_ACCESSDENIED ? S_OK : S_FALSE);
  }
}

TEST(Exchange, JsonReplyGoesToItsOwnSlot) {
  Session s("/json/ok");
  CComPtr<CLIHttpRequest> request;
  ASSERT_EQ(s.Create(u"XU00S010", request), S_OK);
  CComVariant display;
  ASSERT_EQ(s.itf->Send(&display), S_OK);
  CComPtr<IDispatch> current, json;
  EXPECT_EQ(s.itf->GetResponse(&current), E_FAIL);
  ASSERT_EQ(s.itf->GetJSONResponse(&json), S_OK);
  CComBSTR value;
  CComQIPtr<CLIHttpResponse>(json)->GetValue(CComBSTR(u"引継ぎ情報"), CComVariant(), &value);
  EXPECT_EQ(Text(value), u"JSONHKTG");
}

TEST(Exchange, SignatureRequestAnswersWithItsElementAndErrorPages) {
  {
    Session s("/fault/signature");
    CComPtr<CLIHttpRequest> request;
    ASSERT_EQ(s.Create(u"XE00S010", request), S_OK);
    CComVariant display;
    ASSERT_EQ(s.itf->Send(&display), S_OK);
    EXPECT_EQ(Text(display), u"XE00S010");
  }
  {
    Session s("/fault/errorpage");  // "SE00S171" comes first of the ids
    CComPtr<CLIHttpRequest> request;
    ASSERT_EQ(s.Create(u"XE00S010", request), S_OK);
    CComVariant display;
    EXPECT_EQ(s.itf->Send(&display), S_OK);
    EXPECT_EQ(Text(display), u"SE00S171");
  }
}

namespace {

// A callback that records what it is told and answers OnProgress as told.
class Callback : public IBindStatusCallback {
 public:
  std::atomic<HRESULT> answer{S_OK};
  std::mutex lock;
  std::condition_variable done;
  bool stopped = false;
  HRESULT stopStatus = S_OK;
  std::u16string stopText;
  std::vector<std::pair<ULONG, std::u16string>> progress;  // status code, text
  int started = 0;

  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnStartBinding(DWORD, IBinding*) override {
    ++started;
    return S_OK;
  }
  STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
  STDMETHODIMP OnProgress(ULONG, ULONG, ULONG code, LPCWSTR text) override {
    std::lock_guard guard(lock);
    progress.emplace_back(code, text ? text : u"");
    return answer;
  }
  STDMETHODIMP OnStopBinding(HRESULT hr, LPCWSTR text) override {
    std::lock_guard guard(lock);
    stopped = true;
    stopStatus = hr;
    stopText = text ? text : u"";
    done.notify_all();
    return S_OK;
  }
  STDMETHODIMP GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
  STDMETHODIMP OnDataAvailable(DWORD, DWORD, tagFORMATETC*, tagSTGMEDIUM*) override { return S_OK; }
  STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  bool Wait() {
    std::unique_lock guard(lock);
    return done.wait_for(guard, std::chrono::seconds(20), [&] { return stopped; });
  }
};

}  // namespace

TEST(Exchange, AsynchronousSendReportsProgressAndItsEnd) {
  Session s;
  CComPtr<CLIHttpRequest> request;
  ASSERT_EQ(s.Create(u"XU00S010", request), S_OK);
  request->SetParameter(CComBSTR(u"sUserId"), CComBSTR(u"QBTEST0000000001"));
  request->SetParameter(CComBSTR(u"sPwd"), CComBSTR(u"password-1"));
  Callback callback;
  ASSERT_EQ(s.itf->SendAsync(&callback), S_OK);
  ASSERT_TRUE(callback.Wait());
  EXPECT_EQ(callback.started, 1);
  EXPECT_EQ(callback.stopStatus, S_OK);
  EXPECT_EQ(callback.stopText, u"ダウンロード完了");
  ASSERT_FALSE(callback.progress.empty());
  EXPECT_EQ(callback.progress.back(),
            std::make_pair(ULONG(BINDSTATUS_ENDDOWNLOADDATA), std::u16string(u"通信が終了しました")));
  EXPECT_EQ(s.Field(u"raw画面ＩＤ"), u"SU00S020");  // the body path posts the same form
}

TEST(Exchange, CancelFromTheCallbackEndsASlowSend) {
  Session s("/fault/slow");
  CComPtr<CLIHttpRequest> request;
  ASSERT_EQ(s.Create(u"XU00S010", request), S_OK);
  Callback callback;
  callback.answer = E_ABORT;
  ASSERT_EQ(s.itf->SendAsync(&callback), S_OK);
  ASSERT_TRUE(callback.Wait());
  EXPECT_EQ(callback.stopStatus, E_ABORT);
  EXPECT_EQ(callback.stopText, u"処理は中断されました");
  ASSERT_EQ(callback.progress.size(), 1u);  // the first tick said stop; no more ticks, no end report
  EXPECT_EQ(callback.progress[0],
            std::make_pair(ULONG(BINDSTATUS_SENDINGREQUEST), std::u16string(u"送信中")));
  CComPtr<IDispatch> response;
  EXPECT_EQ(s.itf->GetResponse(&response), E_FAIL);
}

TEST(Exchange, DownloadsIntoAFileAndIntoMemory) {
  Session s;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"password-1", nullptr), S_OK);
  const auto target = qebo::test::dataRoot() / "notice.xml";
  ASSERT_EQ(s.itf->DownloadFile(CComBSTR(u"/download"), CComBSTR(qebo::utf8ToWide(target.string()).c_str()),
                                nullptr),
            S_OK);
  std::ifstream in(target, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_NE(content.str().find("受付番号 20240131090507123456"), std::string::npos);
  EXPECT_EQ(std::filesystem::last_write_time(target).time_since_epoch().count() != 0, true);
  CComBSTR name;
  s.itf->get_DLFilename(&name);
  EXPECT_EQ(Text(name), u"notice-20240131.xml");

  // A name that points elsewhere is reduced to a plain name.
  Callback callback;
  ASSERT_EQ(s.itf->DownloadData(CComBSTR(u"/download/escape"), &callback), S_OK);
  ASSERT_TRUE(callback.Wait());
  EXPECT_EQ(callback.stopStatus, S_OK);
  EXPECT_EQ(callback.stopText, u"ダウンロード完了");
  CComBSTR plain;
  s.itf->get_DLFilename(&plain);
  EXPECT_EQ(Text(plain), u".bashrc");
  CComVariant data;
  ASSERT_EQ(s.itf->GetDownloadData(&data), S_OK);
  EXPECT_EQ(data.vt, VT_ARRAY | VT_UI1);

  // Not 200: nothing is left behind.
  const auto missing = qebo::test::dataRoot() / "missing.xml";
  EXPECT_EQ(s.itf->DownloadFile(CComBSTR(u"/status/404"),
                                CComBSTR(qebo::utf8ToWide(missing.string()).c_str()), nullptr),
            E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(Exchange, DownloadParametersTravelEscapedOneByOne) {
  Session s;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"password-1", nullptr), S_OK);
  const std::string url = s.object->DownloadUrl(u"/download?x=1");
  const std::string token = qebo::wideToUtf8(s.Field(u"引継ぎ情報"));
  EXPECT_EQ(url, g_service->baseUrl() + "/download?x=1&oStHktgInf=" + token);
}

TEST(Exchange, ProxyThatAsksForCredentials) {
  SetSetting(u"ProxyServer", u"127.0.0.1:" + qebo::utf8ToWide(std::to_string(g_service->proxyPort())));
  qebo::qbwire::g_bProxy = false;
  {
    // Without credentials of the caller the user is asked, and the send goes on with the answer.
    Session s;
    int asked = 0;
    qebo::ui::onNextModal([&](HWND dialog) {
      ++asked;
      SetDlgItemTextW(dialog, 1001, u"proxyuser");
      SetDlgItemTextW(dialog, 1002, u"proxypass");
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    std::u16string display;
    EXPECT_EQ(s.Login(u"QBTEST0000000001", u"password-1", &display), S_OK);
    EXPECT_EQ(display, u"PFJ_MENU");
    EXPECT_EQ(asked, 1);
    qebo::ui::clearModalHandlers();
  }
  qebo::qbwire::g_bProxy = false;
  {
    Session s;
    s.itf->put_ProxyUser(CComBSTR(u"proxyuser"));
    s.itf->put_ProxyPass(CComBSTR(u"proxypass"));
    const int refusals = g_service->proxyRefusals();
    std::u16string display;
    EXPECT_EQ(s.Login(u"QBTEST0000000001", u"password-1", &display), S_OK);
    EXPECT_EQ(display, u"PFJ_MENU");
    EXPECT_GE(g_service->proxyRefusals(), refusals);
    EXPECT_GE(g_service->proxyTunnels(), 1);
  }
  ClearSetting(u"ProxyServer");
}

namespace {

// The browser's side of the hand-over: one post to the loopback port, and the listener's answer.
std::string PostToLoopback(int port, const std::string& request) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int s = -1;
  // The worker starts listening a moment after GBizIdLogin returns.
  for (int attempt = 0; attempt < 100; ++attempt) {
    s = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    close(s);
    s = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (s < 0) return "(no connection)";
  // In two pieces, as a browser may send it.
  const size_t half = request.size() / 2;
  send(s, request.data(), half, MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  send(s, request.data() + half, request.size() - half, MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  timeval timeout{5, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<size_t>(n));
    if (answer.find("</html>") != std::string::npos) break;
  }
  close(s);
  return answer;
}

std::string HandOverPost(const std::string& body) {
  return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

TEST(BusinessId, LoginThroughTheLoopbackPort) {
  Session s;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"wrong", nullptr), S_OK);  // the login screen is shown
  Callback refused;
  EXPECT_EQ(s.itf->GBizIdLogin(&refused), E_FAIL);  // no port yet
  CComVariant port;
  ASSERT_EQ(s.itf->SetPortNumGBizIdLogin(CComVariant(), &port), S_OK);
  ASSERT_EQ(port.vt, VT_INT);
  EXPECT_GE(port.intVal, 49152);
  EXPECT_LE(port.intVal, 65535);
  EXPECT_EQ(s.itf->GBizIdLogin(nullptr), E_FAIL);

  Callback callback;
  ASSERT_EQ(s.itf->GBizIdLogin(&callback), S_OK);
  EXPECT_EQ(s.itf->GBizIdLogin(&callback), E_FAIL);  // already waiting
  const std::string answer = PostToLoopback(
      port.intVal, HandOverPost("oStHktgInf=GBIZ+" + std::string(92, 'H') + "&oStUserId=QBGBIZ0000000001"));
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Length: ", 0), 0u);
  ASSERT_TRUE(callback.Wait());
  EXPECT_EQ(callback.stopStatus, S_OK);
  EXPECT_EQ(callback.stopText, u"ＧビズＩＤログイン完了");
  CComVariant flag;
  s.itf->IsGBizIdLogin(&flag);
  EXPECT_EQ(flag.iVal, -1);
  CComBSTR user;
  s.itf->get_UserId(&user);
  EXPECT_EQ(Text(user), u"QBGBIZ0000000001");
  EXPECT_EQ(s.Field(u"raw画面ＩＤ"), u"SU00S020");
  EXPECT_EQ(s.itf->FreePortNumGBizIdLogin(), S_OK);
  EXPECT_EQ(s.itf->FreePortNumGBizIdLogin(), S_OK);
}

TEST(BusinessId, AMalformedPostOrACancelEndsTheWait) {
  Session s;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"wrong", nullptr), S_OK);
  CComVariant port;
  ASSERT_EQ(s.itf->SetPortNumGBizIdLogin(CComVariant(), &port), S_OK);
  Callback callback;
  ASSERT_EQ(s.itf->GBizIdLogin(&callback), S_OK);
  PostToLoopback(port.intVal, HandOverPost("oStHktgInf=short&oStUserId=QBGBIZ0000000001"));
  ASSERT_TRUE(callback.Wait());
  EXPECT_EQ(callback.stopStatus, E_FAIL);
  CComVariant flag;
  s.itf->IsGBizIdLogin(&flag);
  EXPECT_EQ(flag.iVal, 0);

  CComVariant named;
  EXPECT_EQ(s.itf->SetPortNumGBizIdLogin(CComVariant(80), &named), S_FALSE);
  EXPECT_EQ(named.intVal, -1);
  ASSERT_EQ(s.itf->SetPortNumGBizIdLogin(CComVariant(), &port), S_OK);
  Callback cancel;
  cancel.answer = E_ABORT;
  ASSERT_EQ(s.itf->GBizIdLogin(&cancel), S_OK);
  ASSERT_TRUE(cancel.Wait());
  EXPECT_EQ(cancel.stopStatus, E_ABORT);
  EXPECT_EQ(cancel.stopText, u"処理は中断されました");
  s.itf->FreePortNumGBizIdLogin();
}

TEST(Trace, HoldsNoSecretsNoBodiesAndNoCookies) {
  setenv("PFJCLIENT_COMMLOG", "", 1);
  Session s;
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"password-1", nullptr), S_OK);
  const std::string token = qebo::wideToUtf8(s.Field(u"引継ぎ情報"));
  unsetenv("PFJCLIENT_COMMLOG");
  std::ifstream in(qebo::qbwire::TraceLogPath(), std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::string trace =
      qebo::acpToWide(read.str()).empty() ? "" : qebo::wideToUtf8(qebo::acpToWide(read.str()));
  EXPECT_NE(trace.find("[Send前]\u3000"), std::string::npos);
  EXPECT_NE(trace.find(g_service->baseUrl() + "/login\r\n"), std::string::npos);  // no query: no body
  EXPECT_NE(trace.find("[HTTPステータス]"), std::string::npos);
  EXPECT_NE(trace.find("Set-Cookie:\r\n"), std::string::npos);
  EXPECT_NE(trace.find("<XBB020>***</XBB020>"), std::string::npos);
  for (const std::string& secret :
       {std::string("password-1"), std::string("QBSESSION="), token, std::string("oStInputPwd")})
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
  EXPECT_EQ(std::filesystem::status(qebo::qbwire::TraceLogPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

namespace {

const char kFiling[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://example.jp/filing\" xmlns:gen=\"http://example.jp/general\">"
    "<ABC0010 id=\"ABC0010\"><gen:NAME>山田</gen:NAME></ABC0010></DATA>";

CComVariant Bytes(std::string_view bytes) {
  CComVariant v;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = array;
  return v;
}

std::string BytesOf(const VARIANT& v) {
  if (v.vt != (VT_ARRAY | VT_UI1)) return "(not bytes)";
  void* data = nullptr;
  SafeArrayAccessData(v.parray, &data);
  std::string bytes(static_cast<const char*>(data), v.parray->rgsabound[0].cElements);
  SafeArrayUnaccessData(v.parray);
  return bytes;
}

// A session of the registered library, beside which the signing library is installed.
CComPtr<CLICommunication> RegisteredSession(const std::filesystem::path& ini) {
  CComPtr<CLICommunication> session;
  EXPECT_EQ(session.CoCreateInstance(CLSID_CLCCommunication), S_OK);
  if (!session) return session;
  session->put_AttestationUrl(CComBSTR(qebo::utf8ToWide(ini.string()).c_str()));
  session->SetConversionClassName(CComBSTR(u"pfj.CLCDisplayIdConversion"));
  return session;
}

}  // namespace

TEST(ServerSignature, RoundTripThroughTheService) {
  CComPtr<CLICommunication> session = RegisteredSession(g_service->iniFile());
  ASSERT_TRUE(session);
  CComVariant signedData, result;
  ASSERT_EQ(session->SvrSignatureData(Bytes(kFiling), &signedData, &result), S_OK);
  EXPECT_EQ(result.vt, VT_INT);
  EXPECT_EQ(result.intVal, 0);
  const std::string signedText = BytesOf(signedData);
  const size_t signature = signedText.find("Signature");
  ASSERT_NE(signature, std::string::npos);
  EXPECT_LT(signature, signedText.rfind("</DATA>"));
  EXPECT_EQ(signedText.substr(0, signedText.find("<ABC0010")),
            std::string(kFiling).substr(0, signedText.find("<ABC0010")));

  // Signed data is not signed twice.
  CComVariant again, again_result;
  ASSERT_EQ(session->SvrSignatureData(signedData, &again, &again_result), S_OK);
  EXPECT_EQ(again_result.intVal, -2);

  // The file form replaces the file it read, whole.
  const auto file = qebo::test::dataRoot() / "filing.xtx";
  std::ofstream(file, std::ios::binary) << kFiling;
  CComVariant file_result;
  CComVariant omitted;
  omitted.vt = VT_ERROR;
  omitted.scode = DISP_E_PARAMNOTFOUND;
  ASSERT_EQ(session->SvrSignature(CComBSTR(qebo::utf8ToWide(file.string()).c_str()), omitted, &file_result),
            S_OK);
  EXPECT_EQ(file_result.intVal, 0);
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find("Signature"), std::string::npos);

  EXPECT_EQ(session->SvrSignatureData(CComVariant(u"text"), &again, &again_result), E_INVALIDARG);
  EXPECT_EQ(session->SvrSignature(CComBSTR(u""), omitted, &again_result), E_INVALIDARG);
  EXPECT_EQ(session->SvrSignature(CComBSTR(u"x"), omitted, nullptr), E_OUTOFMEMORY);
}

TEST(ServerSignature, ErrorPagesOfTheServiceBecomeResultCodes) {
  struct Case {
    const char* path;
    int result;
  } cases[] = {{"/fault/errorpage", -201}, {"/fault/nonxml", -103}, {"/fault/signature", -200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto ini = qebo::test::dataRoot() / "sign.ini";
    {
      std::ofstream out(ini, std::ios::binary);
      out << "[Server]\r\npath=" << g_service->baseUrl() << "\r\n[SvrSignatureInf]\r\nurl=" << c.path
          << "\r\n";
    }
    CComPtr<CLICommunication> session = RegisteredSession(ini);
    ASSERT_TRUE(session);
    CComVariant signedData, result;
    ASSERT_EQ(session->SvrSignatureData(Bytes(kFiling), &signedData, &result), S_OK);
    EXPECT_EQ(result.intVal, c.result);
  }
}

TEST(MailDetail, OnlyOnAScreenWithAReceiptNotice) {
  Session s;
  CComBSTR xml;
  LONG status = 7;
  EXPECT_EQ(s.itf->GetMailDetailStatus(&xml, &status), E_FAIL);  // no current screen
  ASSERT_EQ(s.Login(u"QBTEST0000000001", u"password-1", nullptr), S_OK);
  EXPECT_EQ(s.itf->GetMailDetailStatus(&xml, &status), E_ABORT);  // the menu has none
  EXPECT_EQ(status, 7);
}
