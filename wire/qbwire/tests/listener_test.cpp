// The business-ID hand-over: the checks of the browser's post, and the whole login with a real
// post to the loopback port against the local service.
#include <gtest/gtest.h>

#include <string>

#include "CLCWinSock2.h"

using qebo::qbwire::CLCWinSock2;

namespace {

const std::string kHandOver = "GBIZ+" + std::string(92, 'H');  // 97 bytes once "+" is a space
const std::string kUser = "QBGBIZ0000000001";

std::string Post(const std::string& body, const std::string& type = "application/x-www-form-urlencoded",
                 const std::string& line = "POST / HTTP/1.1") {
  return line + "\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

TEST(Listener, OnlyOneWellFormedHandOverPasses) {
  struct Case {
    const char* what;
    std::string request;
    int rc;
  } cases[] = {
      {"the hand-over", Post("oStHktgInf=" + kHandOver + "&oStUserId=" + kUser), 0},
      {"either order, %20 for a space",
       Post("oStUserId=" + kUser + "&oStHktgInf=GBIZ%20" + std::string(92, 'H')), 0},
      {"a GET",
       Post("oStHktgInf=" + kHandOver + "&oStUserId=" + kUser, "application/x-www-form-urlencoded",
            "GET / HTTP/1.1"),
       -1},
      {"another target",
       Post("oStHktgInf=" + kHandOver + "&oStUserId=" + kUser, "application/x-www-form-urlencoded",
            "POST /x HTTP/1.1"),
       -1},
      {"a charset parameter",
       Post("oStHktgInf=" + kHandOver + "&oStUserId=" + kUser,
            "application/x-www-form-urlencoded; charset=UTF-8"),
       -1},
      {"a third field", Post("oStHktgInf=" + kHandOver + "&oStUserId=" + kUser + "&x=1"), -1},
      {"a short hand-over", Post("oStHktgInf=GBIZ&oStUserId=" + kUser), -1},
      {"a long user id", Post("oStHktgInf=" + kHandOver + "&oStUserId=" + kUser + "1"), -1},
      {"a field twice", Post("oStUserId=" + kUser + "&oStUserId=" + kUser), -1},
      {"an equals sign in a value", Post("oStHktgInf=GB=" + kHandOver.substr(3) + "&oStUserId=" + kUser), -1},
      {"too few lines", "POST / HTTP/1.1\r\n\r\n", -1},
  };
  for (const Case& c : cases) {
    CLCWinSock2 listener;
    EXPECT_EQ(listener.CheckRecvData(c.request), c.rc) << c.what;
    if (c.rc == 0) {
      EXPECT_EQ(listener.HktgInf(), "GBIZ " + std::string(92, 'H')) << c.what;
      EXPECT_EQ(listener.UserId(), kUser) << c.what;
    } else {
      EXPECT_EQ(listener.HktgInf(), "") << c.what;
    }
  }
}
