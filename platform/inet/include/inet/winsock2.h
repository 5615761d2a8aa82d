#pragma once
// The Windows sockets calls the loopback listener makes, over POSIX sockets. socket, bind,
// listen, accept, recv, send, setsockopt and getaddrinfo are the POSIX calls themselves; this
// adds the Windows names around them. There is no SO_EXCLUSIVEADDRUSE: without SO_REUSEADDR a
// second bind to a port in use is refused here anyway. Waiting for a connection goes through
// WSAPoll (select on POSIX needs the highest descriptor, which Windows code does not pass).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <winapi/wintypes.h>

#include <cerrno>
#include <cstring>

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (~SOCKET(0))
#define SOCKET_ERROR (-1)
#define SD_RECEIVE SHUT_RD
#define SD_SEND SHUT_WR
#define SD_BOTH SHUT_RDWR

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA, *LPWSADATA;

typedef struct pollfd WSAPOLLFD;

#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSANOTINITIALISED 10093

// Sockets need no start-up here; the version asked for is given back.
inline int WSAStartup(WORD version, LPWSADATA data) {
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = data->wHighVersion = version;
  }
  return 0;
}
inline int WSACleanup() { return 0; }

// The Windows code of the calling thread's last socket error.
inline int WSAGetLastError() {
  switch (errno) {
    case 0:
      return 0;
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAEBADF;
    case EACCES:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
      return WSAEMFILE;
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return WSAEINPROGRESS;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EMSGSIZE:
      return WSAEMSGSIZE;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
      return WSAECONNRESET;
    case ENOBUFS:
      return WSAENOBUFS;
    case ENOTCONN:
      return WSAENOTCONN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    default:
      return WSAEINVAL;
  }
}

inline int closesocket(SOCKET s) { return close(int(s)); }
inline int ioctlsocket(SOCKET s, long cmd, u_long* arg) {
  int value = arg ? int(*arg) : 0;
  return ioctl(int(s), cmd, &value);
}
inline int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeoutMs) { return poll(fds, nfds_t(count), timeoutMs); }
