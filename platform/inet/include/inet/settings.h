#pragma once
// Our own Internet settings, in place of the system's: read from the registry key
// HKEY_CURRENT_USER\Software\Qebo\Internet of the data root when a session handle opens, at most
// once a second (reading the registry for every exchange would cost more than the exchange).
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

// The settings (defaults where a value is missing), read anew when the last reading is a second
// old or ForgetSettings was called since.
__attribute__((visibility("default"))) Settings LoadSettings();
// The next LoadSettings reads the registry: for a caller that has just changed it.
__attribute__((visibility("default"))) void ForgetSettings();

}  // namespace qebo::inet
