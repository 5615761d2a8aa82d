#pragma once
// Our own Internet settings, in place of the system's: read from the registry key
// HKEY_CURRENT_USER\Software\Qebo\Internet of the data root each time a session handle opens.
//
//   CAFile          REG_SZ     PEM file of CA certificates trusted besides the system's store
//   ProxyServer     REG_SZ     proxy for every request ("host:port" or "http://host:port");
//                              when absent, the https_proxy/http_proxy/no_proxy variables apply
//   ProxyBypass     REG_SZ     hosts that go direct, comma-separated (as no_proxy)
//   ConnectTimeout  REG_DWORD  milliseconds to wait for a connection (default 30000)
//   IdleTimeout     REG_DWORD  milliseconds a transfer may stand still (default 60000)
//
// Certificate verification cannot be switched off: there is no setting for it.
#include <cstdint>
#include <string>

namespace qebo::inet {

struct Settings {
  std::string caFile;
  std::string proxyServer;
  std::string proxyBypass;
  uint32_t connectTimeoutMs = 30000;
  uint32_t idleTimeoutMs = 60000;
};

// The registry key, below HKEY_CURRENT_USER.
inline constexpr char16_t kSettingsKey[] = u"Software\\Qebo\\Internet";

// The settings as they stand now (defaults where a value is missing).
__attribute__((visibility("default"))) Settings LoadSettings();

}  // namespace qebo::inet
