// The session object and the display-id converter through their registered server: the fresh
// state, the properties, the service URL file, the dispatch identifiers and the error log.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <fstream>
#include <sstream>
#include <string>

#include <com/text.h>
#include <winapi/winnls.h>
#include "CLCCommunication.h"
#include "CLCDisplayIdConversion.h"
#include "OutputErrorLog.h"
#include "qbwire.h"

namespace {

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

class ComScope : public ::testing::Environment {
 public:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};
const auto* const g_com = ::testing::AddGlobalTestEnvironment(new ComScope);

CComPtr<CLICommunication> NewSession() {
  CComPtr<CLICommunication> session;
  EXPECT_EQ(session.CoCreateInstance(CLSID_CLCCommunication), S_OK);
  return session;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(Conversion, TableAnswers) {
  CComPtr<CLIConversion> conversion;
  ASSERT_EQ(conversion.CoCreateInstance(u"pfj.CLCDisplayIdConversion"), S_OK);
  EXPECT_EQ(qebo::qbwire::CLCDisplayIdConversion::RowCount(), 84u);
  struct Case {
    const char16_t* id;
    const char16_t* to;
    HRESULT hr;
  } cases[] = {
      {u"SU00S010", u"pfj.CLCA051Call", S_OK},
      {u"SU00S020", u"PFJ_MENU", S_OK},
      {u"SU00S180", u"PFJ_CLOSED", S_OK},
      {u"SU00S750", u"SU00S750", S_OK},
      {u"JSON", u"JSON", S_OK},
      {u"SU00S430", u"pfj.CLCG010", S_OK},
      {u"SU00S240", u"", S_FALSE},
      {u"XU00S010", u"", S_FALSE},
      {u"su00s010", u"", S_FALSE},
      {u"", u"", S_FALSE},
  };
  for (const Case& c : cases) {
    CComBSTR out;
    EXPECT_EQ(conversion->Convert(CComBSTR(c.id), &out), c.hr) << qebo::wideToUtf8(c.id);
    ASSERT_NE(out.m_str, nullptr);
    EXPECT_EQ(Text(out), c.to);
  }
  CComBSTR before(u"x");
  BSTR out = before.m_str;  // an out-parameter: whatever it held is not the converter's to free
  EXPECT_EQ(conversion->Convert(nullptr, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(conversion->Convert(CComBSTR(u"SU00S010"), nullptr), S_OK);
}

TEST(Session, FreshState) {
  CComPtr<CLICommunication> session = NewSession();
  CComVariant unread;
  EXPECT_EQ(session->get_UnreadCount(&unread), S_OK);
  EXPECT_EQ(unread.vt, VT_BSTR);
  EXPECT_EQ(Text(unread.bstrVal), u"未読件数は0件です。");
  LONG status = 0;
  EXPECT_EQ(session->GetHttpStatusCode(&status), S_OK);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(session->GetHttpStatusCode(nullptr), S_OK);
  CComBSTR user;
  EXPECT_EQ(session->get_ProxyUser(&user), S_OK);
  EXPECT_EQ(Text(user), u"");
  CComVariant fail(7);
  EXPECT_EQ(session->GetLastFail(&fail), S_OK);
  EXPECT_EQ(fail.vt, VT_I4);
  EXPECT_EQ(fail.lVal, 0);
  EXPECT_EQ(session->GetLastFail(nullptr), E_OUTOFMEMORY);

  CComPtr<IDispatch> response;
  EXPECT_EQ(session->GetResponse(&response), E_FAIL);
  EXPECT_EQ(session->GetResponse(nullptr), E_OUTOFMEMORY);
  IDispatch* slot = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(session->GetErrorResponse(&slot), S_FALSE);
  EXPECT_EQ(slot, nullptr);
  slot = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(session->GetJSONResponse(&slot), S_FALSE);
  EXPECT_EQ(slot, nullptr);
  CComVariant flag;
  EXPECT_EQ(session->IsMyNumberCard(&flag), S_OK);
  EXPECT_EQ(flag.vt, VT_I2);
  EXPECT_EQ(flag.iVal, 0);
  CComVariant logged(5);
  EXPECT_EQ(session->IsLogined(&logged), S_OK);
  EXPECT_EQ(logged.vt, VT_I2);
  EXPECT_EQ(logged.iVal, 0);
  EXPECT_EQ(session->get_DLFilename(nullptr), E_INVALIDARG);
  EXPECT_EQ(session->get_UserId(nullptr), E_INVALIDARG);
  EXPECT_EQ(session->SetDownloadParameter(CComBSTR(u"sUkeNum"), CComBSTR(u"1")),
            E_FAIL);  // no current screen
  EXPECT_EQ(session->SetDownloadParameter(CComBSTR(u""), CComBSTR(u"1")), E_INVALIDARG);
}

TEST(Session, ProxyCredentialsAndPassword) {
  CComPtr<CLICommunication> session = NewSession();
  EXPECT_EQ(session->put_ProxyUser(CComBSTR(u"ユーザ")), S_OK);
  EXPECT_EQ(session->put_ProxyPass(CComBSTR(u"pw")), S_OK);
  CComBSTR user, pass;
  session->get_ProxyUser(&user);
  session->get_ProxyPass(&pass);
  EXPECT_EQ(Text(user), u"ユーザ");
  EXPECT_EQ(Text(pass), u"pw");
  EXPECT_EQ(session->get_ProxyUser(nullptr), E_POINTER);
}

TEST(Session, ServiceUrlFile) {
  const auto ini = qebo::test::dataRoot() / "qbwire.ini";
  std::string longValue(600, 'x');
  {
    std::ofstream out(ini, std::ios::binary);
    out << "[server]\r\nPATH=https://127.0.0.1:8443\r\n"
           "[Login]\r\nurl=/login\r\nurl2=/login2\r\n"
           "[ChangePassword]\r\nurl=/wrong\r\n[ChangPassword]\r\nurl=/pin\r\n"
           "[SvrSignatureInf]\r\nurl=https://sign.example/x\r\n"
           "[NoticeList]\r\nurl=/"
        << longValue << "\r\n";
  }
  CComObject<qebo::qbwire::CLCCommunication>* object = nullptr;
  ASSERT_EQ(CComObject<qebo::qbwire::CLCCommunication>::CreateInstance(&object), S_OK);
  CComPtr<CLICommunication> holder(object);
  ASSERT_EQ(object->put_AttestationUrl(CComBSTR(qebo::utf8ToWide(ini.string()).c_str())), S_OK);
  const auto& urls = object->BusinessUrls();
  EXPECT_EQ(urls.GetCount(), 26u);
  EXPECT_EQ(urls.Text(u"ログイン"), u"/login");
  EXPECT_EQ(object->LoginAddress(), u"https://127.0.0.1:8443/login");
  EXPECT_EQ(urls.Text(u"暗証番号更新"), u"/pin");
  EXPECT_EQ(urls.Text(u"サーバ署名要求"), u"https://sign.example/x");
  EXPECT_EQ(urls.Text(u"通知書等一覧画面表示").size(), 511u);
  EXPECT_EQ(urls.Text(u"データ送信要求"), u"");
  object->LoadBusinessUrls(1);
  EXPECT_EQ(urls.Text(u"ログイン"), u"/login2");
  EXPECT_EQ(urls.Text(u"暗証番号更新"), u"");  // no url2: empty
  EXPECT_EQ(object->LoginAddress(), u"https://127.0.0.1:8443/login2");

  ASSERT_EQ(object->put_AttestationUrl(CComBSTR(u"/nonexistent/qbwire.ini")), S_OK);
  EXPECT_EQ(object->ServerPath(), u"");
  EXPECT_EQ(object->LoginAddress(), u"");
  EXPECT_EQ(urls.Text(u"ログイン"), u"");
}

TEST(Session, LateBoundNamesAndIds) {
  CComPtr<CLICommunication> session = NewSession();
  struct Case {
    const char16_t* name;
    DISPID id;
  } cases[] = {{u"UserId", 32},       {u"IsMyNumberCard", 30}, {u"GetJSONResponse", 46},
               {u"put_Password", 20}, {u"ProxyUser", 18},      {u"Login", 1}};
  for (const Case& c : cases) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 0;
    EXPECT_EQ(session->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, c.id) << qebo::wideToUtf8(c.name);
  }
  CComVariant value(u"user1");
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &put, 1, 1};
  EXPECT_EQ(session->Invoke(18, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  CComVariant result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(session->Invoke(18, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(result.bstrVal), u"user1");
}

TEST(ErrorLog, LineFormatInTheAnsiCodePage) {
  std::error_code ec;
  std::filesystem::remove(qebo::qbwire::ErrorLogPath(), ec);
  qebo::qbwire::OutputErrorLog("MInternet", 12, "MInternet::GetSize HttpQueryInfo失敗", "ErrorCode: 5");
  qebo::qbwire::OutputErrorLog("CLCCommunication", 7, "CLCCommunication::GetResponse");
  const std::string text = ReadFile(qebo::qbwire::ErrorLogPath());
  const std::string expected =
      qebo::wideToAcp(u",  MInternet,  12,  MInternet::GetSize HttpQueryInfo失敗,  ErrorCode: 5\r\n");
  ASSERT_GE(text.size(), 19u);
  EXPECT_EQ(text[4], '/');
  EXPECT_EQ(text.substr(19, expected.size()), expected);
  EXPECT_NE(text.find(",  CLCCommunication,  7,  CLCCommunication::GetResponse,  (null)\r\n"),
            std::string::npos);
  EXPECT_EQ(std::filesystem::status(qebo::qbwire::ErrorLogPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Session, UserIdentificationNumberCheck) {
  CComPtr<CLICommunication> session = NewSession();
  struct Case {
    const char16_t* id;
    VARIANT_BOOL valid;
  } cases[] = {
      {u"1234567890123442", VARIANT_TRUE},   // weights 7..1, modulus 11
      {u"1234567890123443", VARIANT_FALSE},  // wrong sixteenth digit
      {u"2000001000205518",
       VARIANT_TRUE},  // eleventh and twelfth digits 2 and 0: weights 3 and 1, modulus 10
      {u"2000001000205519", VARIANT_FALSE},
      {u"3234567890123442", VARIANT_FALSE},  // neither individual nor corporation
      {u"123456789012344", VARIANT_FALSE},   // 15 digits
      {u"12345678901234A2", VARIANT_FALSE},
      {u"１234567890123442", VARIANT_FALSE},  // a full-width digit
  };
  for (const Case& c : cases) {
    VARIANT_BOOL answer = 7;
    EXPECT_EQ(session->IsValidNozeishaId(CComBSTR(c.id), &answer), S_OK);
    EXPECT_EQ(answer, c.valid) << qebo::wideToUtf8(c.id);
  }
  VARIANT_BOOL answer;
  EXPECT_EQ(session->IsValidNozeishaId(nullptr, &answer), E_INVALIDARG);
  EXPECT_EQ(session->IsValidNozeishaId(CComBSTR(u"1"), nullptr), E_POINTER);
}

TEST(Session, SubstituteMessageScreenIsWellFormedWhateverItsText) {
  CComObject<qebo::qbwire::CLCCommunication>* object = nullptr;
  ASSERT_EQ(CComObject<qebo::qbwire::CLCCommunication>::CreateInstance(&object), S_OK);
  CComPtr<CLICommunication> holder(object);
  ASSERT_EQ(object->MakeErrorSU00S190(u"E<1>", u"証明書 & \"鍵\" <なし>"), S_OK);
  CComPtr<IDispatch> response;
  ASSERT_EQ(holder->GetResponse(&response), S_OK);
  CComQIPtr<CLIHttpResponse> r(response);
  CComBSTR screen, status;
  r->GetValue(CComBSTR(u"raw画面ＩＤ"), CComVariant(), &screen);
  r->GetValue(CComBSTR(u"ステータス"), CComVariant(), &status);
  EXPECT_EQ(Text(screen), u"SU00S190");
  EXPECT_EQ(Text(status), u"E<1>");
  CComBSTR xml;
  r->get_XML(&xml);
  EXPECT_EQ(
      Text(xml),
      u"<?xml version=\"1.0\" "
      u"encoding=\"UTF-8\"?>\n<XU00S190><XOA000></XOA000><XOB000><XOB010>SU00S190</XOB010>"
      u"<XOB020></XOB020></XOB000><XOC000><XOC010>終了通知</XOC010><XOC020>証明書 &amp; \"鍵\" &lt;なし&gt;"
      u"</XOC020></XOC000><status>E&lt;1&gt;</status></XU00S190>");
  CComVariant logged;
  holder->IsLogined(&logged);
  EXPECT_EQ(logged.iVal, 0);  // no hand-over value

  ASSERT_EQ(object->MakeErrorSU00S190(u"ERR012", u"ignored"), S_OK);
  CComPtr<IDispatch> second;
  holder->GetResponse(&second);
  CComBSTR second_xml;
  CComQIPtr<CLIHttpResponse>(second)->get_XML(&second_xml);
  EXPECT_NE(Text(second_xml).find(u"<XOC020>マイナンバーカードの登録が行われていません。\n"),
            std::u16string::npos);
}
