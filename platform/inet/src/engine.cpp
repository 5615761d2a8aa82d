#include "engine.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "inet/wininet.h"

namespace qebo::inet {
namespace {

// One lock per kind of shared data, as the share asks for.
std::mutex g_shareLocks[CURL_LOCK_DATA_LAST];

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { g_shareLocks[data].lock(); }
void UnlockShare(CURL*, curl_lock_data data, void*) { g_shareLocks[data].unlock(); }

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
using CertList = std::vector<std::unique_ptr<X509, X509Free>>;

// The extra CA certificates, read once per file.
const CertList& ExtraCertificates(const std::string& file) {
  static std::mutex lock;
  static std::map<std::string, CertList> loaded;
  std::lock_guard guard(lock);
  auto it = loaded.find(file);
  if (it != loaded.end()) return it->second;
  CertList certs;
  if (BIO* bio = BIO_new_file(file.c_str(), "r")) {
    while (X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) certs.emplace_back(x);
    BIO_free(bio);
  }
  ERR_clear_error();
  return loaded.emplace(file, std::move(certs)).first->second;
}

// Adds the configured CA certificates to the store libcurl has filled from the system's.
CURLcode AddCertificates(CURL*, void* sslctx, void* userdata) {
  const auto* certs = static_cast<const CertList*>(userdata);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
  for (const auto& cert : *certs) X509_STORE_add_cert(store, cert.get());
  ERR_clear_error();
  return CURLE_OK;
}

std::string ProxyUrl(const std::string& server) {
  if (server.find("://") != std::string::npos) return server;
  return "http://" + server;
}

// Made once and never destroyed: handles in it stay valid (and reachable) until the process ends.
std::mutex g_poolLock;
std::vector<CURL*>& g_pool = *new std::vector<CURL*>;

// Every option a transfer of this library may set, back at its default. (curl_easy_reset would
// also drop the cookie engine's file list without freeing it.)
void Unset(CURL* easy) {
  for (CURLoption o :
       {CURLOPT_URL, CURLOPT_CUSTOMREQUEST, CURLOPT_POSTFIELDS, CURLOPT_HTTPHEADER, CURLOPT_USERNAME,
        CURLOPT_PASSWORD, CURLOPT_PROXYUSERNAME, CURLOPT_PROXYPASSWORD, CURLOPT_PROXY, CURLOPT_NOPROXY,
        CURLOPT_SSL_CTX_FUNCTION, CURLOPT_SSL_CTX_DATA, CURLOPT_HEADERFUNCTION, CURLOPT_HEADERDATA,
        CURLOPT_WRITEFUNCTION, CURLOPT_WRITEDATA, CURLOPT_XFERINFOFUNCTION, CURLOPT_XFERINFODATA})
    curl_easy_setopt(easy, o, nullptr);
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 0L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
  curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
}

}  // namespace

CURL* AcquireTransfer() {
  Share();
  {
    std::lock_guard guard(g_poolLock);
    if (!g_pool.empty()) {
      CURL* easy = g_pool.back();
      g_pool.pop_back();
      return easy;
    }
  }
  CURL* easy = curl_easy_init();
  // The cookie engine on, the jar in the share; set once, since each setting adds to a list.
  if (easy) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  return easy;
}

void ReleaseTransfer(CURL* easy) {
  if (!easy) return;
  Unset(easy);
  std::lock_guard guard(g_poolLock);
  if (g_pool.size() < 16) {
    g_pool.push_back(easy);
    return;
  }
  curl_easy_cleanup(easy);
}

CURLSH* Share() {
  static CURLSH* share = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH* s = curl_share_init();
    curl_share_setopt(s, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(s, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    return s;
  }();
  return share;
}

void ConfigureTransfer(CURL* easy, const Settings& settings, bool direct, const std::string& proxyServer,
                       const std::string& proxyBypass) {
  curl_easy_setopt(easy, CURLOPT_SHARE, Share());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, AddCertificates);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &ExtraCertificates(settings.caFile));
  }
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));
  if (direct) {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  } else if (!proxyServer.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXY, ProxyUrl(proxyServer).c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, proxyBypass.c_str());
  } else if (!settings.proxyServer.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXY, ProxyUrl(settings.proxyServer).c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, settings.proxyBypass.c_str());
  }
  // Otherwise libcurl takes https_proxy, http_proxy and no_proxy from the environment.
  curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 0L);
}

unsigned long ErrorFor(CURLcode code, CURL* easy) {
  switch (code) {
    case CURLE_OK:
      return ERROR_SUCCESS;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_PEER_FAILED_VERIFICATION: {
      long result = 0;
      curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &result);
      if (result == X509_V_ERR_HOSTNAME_MISMATCH || result == X509_V_ERR_IP_ADDRESS_MISMATCH)
        return ERROR_INTERNET_SEC_CERT_CN_INVALID;
      if (result == X509_V_ERR_CERT_HAS_EXPIRED || result == X509_V_ERR_CERT_NOT_YET_VALID)
        return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
      return ERROR_INTERNET_INVALID_CA;
    }
    case CURLE_SSL_CONNECT_ERROR:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_SEND_ERROR:
      return ERROR_INTERNET_CONNECTION_RESET;
    default:
      return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

}  // namespace qebo::inet
