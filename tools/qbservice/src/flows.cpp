#include "flows.h"

#include <string_view>

namespace qebo::qbservice {

using namespace std::string_view_literals;

namespace {

constexpr auto kXml = "application/xml; charset=UTF-8"sv;

// A login's answer and its refusal.
constexpr auto kLoginOk =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S020><CCB000><CCB010>SU00S020</CCB010><CCB020>{token}</CCB020></CCB000>"
    "<CCC000><CCC010>メインメニュー</CCC010></CCC000><status>000</status></XU00S020>\n"sv;
constexpr auto kLoginRefused =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S010><CCB000><CCB010>SU00S010</CCB010><CCB020></CCB020></CCB000>"
    "<CCC000><CCC010>ログイン</CCC010></CCC000><status>100</status></XU00S010>\n"sv;
constexpr auto kMenu =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S020><CCB000><CCB010>SU00S020</CCB010><CCB020>{token}</CCB020></CCB000>"
    "<status>000</status></XU00S020>\n"sv;
constexpr auto kPlainXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XU00S090><CCB000><CCB010>SU00S090</CCB010><CCB020>HKTG0001</CCB020></CCB000>"
    "<CCC000><CCC010>メッセージボックス</CCC010></CCC000><status>000</status></XU00S090>\n"sv;
constexpr auto kDownload =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA><NOTICE>受付番号 20240131090507123456</NOTICE></DATA>\n"sv;

}  // namespace

const std::vector<Flow>& Flows() {
  static const std::vector<Flow> flows = {
      {"POST", "/login", Handler::Login, 200, kXml, "", kLoginOk},
      {"POST", "/menu", Handler::Session, 200, kXml, "", kMenu},
      {"", "/xml", Handler::Fixed, 200, kXml, "", kPlainXml},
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
  return flows;
}

std::string_view LoginRefused() { return kLoginRefused; }

const std::vector<TestUser>& TestUsers() {
  static const std::vector<TestUser> users = {
      {"QBTEST0000000001", "password-1"},
      {"QBTEST0000000002", "パスワード2"},
  };
  return users;
}

}  // namespace qebo::qbservice
