#include "inet/winsock2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SOCKET Listener(sockaddr_in& addr) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_NE(s, INVALID_SOCKET);
  addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  EXPECT_EQ(bind(int(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(listen(int(s), SOMAXCONN), 0);
  EXPECT_EQ(getsockname(int(s), reinterpret_cast<sockaddr*>(&addr), &len), 0);
  return s;
}

TEST(Winsock, OneExchangeOnLoopback) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, 0x0202);
  sockaddr_in addr;
  SOCKET listener = Listener(addr);

  // Nothing waiting yet: the poll times out.
  WSAPOLLFD wait{int(listener), POLLIN, 0};
  EXPECT_EQ(WSAPoll(&wait, 1, 10), 0);

  SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(connect(int(client), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(WSAPoll(&wait, 1, 1000), 1);
  SOCKET server = accept(int(listener), nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  ASSERT_EQ(send(int(client), "POST / HTTP/1.1\r\n", 17, 0), 17);
  char buffer[64] = {};
  EXPECT_EQ(recv(int(server), buffer, sizeof buffer, 0), 17);
  EXPECT_STREQ(buffer, "POST / HTTP/1.1\r\n");

  // Non-blocking with nothing to read: the Windows code for "would block".
  u_long on = 1;
  ASSERT_EQ(ioctlsocket(server, FIONBIO, &on), 0);
  EXPECT_EQ(recv(int(server), buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  for (SOCKET s : {server, client, listener}) EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(WSACleanup(), 0);
}

TEST(Winsock, ErrorsByTheirWindowsNumbers) {
  sockaddr_in addr;
  SOCKET listener = Listener(addr);
  // A second bind to the port in use is refused.
  SOCKET second = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_EQ(bind(int(second), reinterpret_cast<sockaddr*>(&addr), sizeof addr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
  closesocket(second);
  closesocket(listener);
  // Now nobody listens there.
  SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_EQ(connect(int(client), reinterpret_cast<sockaddr*>(&addr), sizeof addr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  closesocket(client);
}

}  // namespace
