#pragma once
// The libcurl side shared by the Internet functions and the URL-moniker downloads: one share
// (cookies, connections, TLS sessions, DNS) for the process, the settings every transfer gets,
// and the mapping of libcurl's results to Windows error codes.
#include <curl/curl.h>

#include <string>

#include "inet/settings.h"

namespace qebo::inet {

// The process's share; curl_global_init runs once before it is made.
CURLSH* Share();

// A transfer handle from the process's pool (made when the pool is empty), and back into it
// when the transfer is done: making one anew for every exchange costs more than the exchange
// itself on a kept connection. A handle from the pool has every option a transfer here may set
// back at its default; ConfigureTransfer must follow.
CURL* AcquireTransfer();
void ReleaseTransfer(CURL* easy);

// Sets on `easy` what every transfer has: the share, HTTP/1.1, verified TLS (system store plus
// settings.caFile), the proxy, the connect time-out, redirects only to http and https.
// `proxyServer`/`proxyBypass`: the session's own (INTERNET_OPEN_TYPE_PROXY), or empty for the
// settings and then the environment; `direct` ignores every proxy.
void ConfigureTransfer(CURL* easy, const Settings& settings, bool direct, const std::string& proxyServer,
                       const std::string& proxyBypass);

// The Windows Internet error for a failed transfer.
unsigned long ErrorFor(CURLcode code, CURL* easy);

}  // namespace qebo::inet
