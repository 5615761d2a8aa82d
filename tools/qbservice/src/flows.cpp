#include "flows.h"

#include "requests.h"

#include <string>
#include <string_view>

namespace qebo::qbservice {

using namespace std::string_view_literals;

namespace {

constexpr auto kXml = "application/xml; charset=UTF-8"sv;

// The login screen (a refused login answers with it again) and the menu a login reaches. Element
// names are the screen's element code, a letter and three digits.
constexpr auto kLoginScreen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S010><XAA000>login.xsl</XAA000><XAB000><XAB010>SU00S010</XAB010><XAB020></XAB020></XAB000>"
    "<XAC000><XAC010>ログイン</XAC010><XAC020>利用者識別番号と暗証番号を入力してください</XAC020>"
    "<XAC080><XAC090>/login</XAC090><XAC120>/svc/reset</XAC120></XAC080></XAC000>"
    "<status>100</status></XU00S010>\n"sv;
constexpr auto kMessageList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S090><XIA000>list.xsl</XIA000><XIB000><XIB010>SU00S090</XIB010><XIB020>{token}</XIB020></XIB000>"
    "<XIC000><XIC010>メッセージボックス</XIC010></XIC000><status>000</status></XU00S090>\n"sv;
constexpr auto kPlainXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S090><XIB000><XIB010>SU00S090</XIB010><XIB020>HKTG0001</XIB020></XIB000>"
    "<XIC000><XIC010>メッセージボックス</XIC010></XIC000><status>000</status></XU00S090>\n"sv;
constexpr auto kErrorScreen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S260><html><body><p>ただいま混み合っています。</p><br/><p>しばらくしてから再度実行してください。</"
    "p>"
    "</body></html></XU00S260>\n"sv;
constexpr auto kSignature =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XE00S010><signatureElement>&lt;dsig:Signature Id=\"SVR\"/&gt;</signatureElement></XE00S010>\n"sv;

// The menu: the hand-over value, the unread count and the 28 business entries with their links.
const std::string& Menu() {
  static const std::string menu = [] {
    std::string m =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<XU00S020><XBA000>menu.xsl</XBA000><XBB000><XBB010>SU00S020</XBB010><XBB020>{token}</XBB020>"
        "<XBB030>未読件数は2件です。</XBB030></XBB000><XBC000><XBC010>メインメニュー</XBC010>";
    for (int i = 1; i <= 28; ++i)
      m += "<XBC030><XBC040>業務" + std::to_string(i) + "</XBC040><XBC050>/svc/business/" +
           std::to_string(i) + "</XBC050></XBC030>";
    m += "<XBC080><XBC090>/menu/end</XBC090></XBC080></XBC000><status>000</status></XU00S020>\n";
    return m;
  }();
  return menu;
}

constexpr auto kDownload =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA><NOTICE>受付番号 20240131090507123456</NOTICE></DATA>\n"sv;

}  // namespace

const std::vector<Flow>& Flows() {
  static const std::vector<Flow> flows = {
      {"POST", "/login", Handler::Login, 200, kXml, "", Menu()},
      {"POST", "/menu", Handler::Session, 200, kXml, "", Menu()},
      {"POST", "/svc/MessageBoxes", Handler::Session, 200, kXml, "", kMessageList},
      {"POST", "/svc/business/2", Handler::Session, 200, kXml, "", kMessageList},
      {"POST", "/svc/SvrSignatureInf", Handler::ServerSign, 200, kXml, "", ""},
      {"", "/fault/signature", Handler::Fixed, 200, kXml, "", kSignature},
      {"", "/xml", Handler::Fixed, 200, kXml, "", kPlainXml},
      {"", "/json/ok", Handler::Fixed, 200, "application/json", "",
       "{\"Result\":\"ok\",\"ErrorCode\":\"\",\"HktgInf\":\"JSONHKTG\",\"UserId\":\"QBTEST0000000001\"}"},
      {"", "/json/upper", Handler::Fixed, 200, "application/json", "", "{\"Result\":\"OK\"}"},
      {"", "/fault/errorscreen", Handler::Fixed, 200, kXml, "", kErrorScreen},
      {"", "/fault/errorpage", Handler::Fixed, 403, "text/html", "",
       "<html><body>SE00S200<br>SE00S171</body></html>\n"},
      {"", "/download", Handler::Fixed, 200, "application/octet-stream",
       "Content-Disposition: attachment; filename=\"notice-20240131.xml\"\n"
       "Last-Modified: Wed, 31 Jan 2024 09:05:07 GMT\n",
       kDownload},
      {"", "/download/ja", Handler::Fixed, 200, "application/octet-stream",
       "Content-Disposition: attachment; filename=\"受付通知.xml\"\n"
       "Last-Modified: Wed, 31 Jan 2024 09:05:07 GMT\n",
       kDownload},
      {"", "/download/escape", Handler::Fixed, 200, "application/octet-stream",
       "Content-Disposition: attachment; filename=\"../../.bashrc\"\n", kDownload},
      {"POST", "/upload", Handler::UploadEcho, 200, "text/plain; charset=UTF-8", "", ""},
      {"", "/echo", Handler::Echo, 200, "text/plain; charset=UTF-8", "", ""},
      {"", "/redirect", Handler::Fixed, 302, "text/plain", "Location: /echo\n", "moved\n"},
      {"", "/status/404", Handler::Fixed, 404, "text/html", "", "<html><body>not found</body></html>\n"},
      {"", "/status/500", Handler::Fixed, 500, "text/html", "", "<html><body>SE00S180</body></html>\n"},
      {"", "/fault/nonxml", Handler::Fixed, 200, "text/plain", "", "this is not XML\n"},
      {"", "/fault/bom", Handler::Fixed, 200, kXml, "", "\xEF\xBB\xBF<?xml version=\"1.0\"?><XU00S090/>\n"},
      {"", "/fault/badutf8", Handler::Fixed, 200, kXml, "",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XU00S090>\xC3\x28\xE3\x81</XU00S090>\n"},
      {"", "/fault/unknownroot", Handler::Fixed, 200, kXml, "", "<?xml version=\"1.0\"?><XZ99S999/>\n"},
      {"", "/fault/truncated", Handler::Truncated, 200, kXml, "",
       "<?xml version=\"1.0\"?><XU00S090><CCB000>"},
      {"", "/fault/slow", Handler::Slow, 200, kXml, "", "<?xml version=\"1.0\"?><XU00S090>slow</XU00S090>\n"},
  };
  static const std::vector<Flow> all = [] {
    std::vector<Flow> rows = flows;
    rows.insert(rows.end(), RequestFlows().begin(), RequestFlows().end());
    return rows;
  }();
  return all;
}

std::string_view LoginRefused() { return kLoginScreen; }

std::string_view GBizHandOver() {
  static const std::string value = "GBIZ " + std::string(92, 'H');
  return value;
}
std::string_view GBizUserId() { return "QBGBIZ0000000001"; }

const std::vector<TestUser>& TestUsers() {
  static const std::vector<TestUser> users = {
      {"QBTEST0000000001", "password-1"},
      {"QBTEST0000000002", "パスワード2"},
  };
  return users;
}

}  // namespace qebo::qbservice
