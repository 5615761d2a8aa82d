#pragma once
// What the service answers, as data: one row per address. The handler names the few kinds of
// answer that need code (a login, a session check, an echo, a broken or slow transfer); every
// other answer is the row's status, headers and body as they stand.
#include <string_view>
#include <vector>

namespace qebo::qbservice {

enum class Handler {
  Fixed,       // status, headers and body of the row
  Login,       // the row's answer when oStInputUserId/oStInputPwd name a test user, with a
               // session cookie; else LoginRefused()
  Session,     // the row's answer only with the session cookie of a login, else 403
  UploadEcho,  // one line per multipart part: name, file name, content type, size
  Echo,        // method, request headers and body, as text
  Truncated,   // announces the row's body length plus 1000 bytes and closes after the body
  Slow,        // the body in two halves with a pause (query "ms", default 2000) between
  Received,    // what arrived, one line per parameter (requests.h)
  ServerSign,  // the signature template of "signBaseXml" completed with the service's key, as the
               // signature element of an "XE00S010" reply; 400 without a usable template
};

struct Flow {
  std::string_view method;  // "POST", "GET" or "" for both
  std::string_view path;
  Handler handler;
  int status;
  std::string_view contentType;
  std::string_view headers;  // extra header lines, "Name: value\n" each
  std::string_view body;     // "{token}" is replaced by the session's hand-over value
};

struct TestUser {
  std::string_view id;
  std::string_view password;
};

const std::vector<Flow>& Flows();
const std::vector<TestUser>& TestUsers();
// The answer to a login with an unknown user or a wrong password.
std::string_view LoginRefused();
// The hand-over information a business-ID sign-in gives the browser (97 bytes) and the user id
// it belongs to: a login that carries it as oStHktgInf is accepted like a password login.
std::string_view GBizHandOver();
std::string_view GBizUserId();

}  // namespace qebo::qbservice
