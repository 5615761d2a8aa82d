#include "inet/settings.h"

#include <winapi/winnls.h>
#include <winapi/winreg.h>

#include <chrono>
#include <mutex>
#include <string>

namespace qebo::inet {
namespace {

std::string Text(HKEY key, const char16_t* name) {
  char16_t buffer[1024];
  DWORD type = 0, size = sizeof buffer - sizeof(char16_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  std::u16string value(buffer, size / sizeof(char16_t));
  while (!value.empty() && value.back() == u'\0') value.pop_back();
  return wideToUtf8(value);
}

void Number(HKEY key, const char16_t* name, uint32_t& out) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    out = value;
}

Settings ReadSettings() {
  Settings s;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return s;
  s.caFile = Text(key, u"CAFile");
  s.proxyServer = Text(key, u"ProxyServer");
  s.proxyBypass = Text(key, u"ProxyBypass");
  Number(key, u"ConnectTimeout", s.connectTimeoutMs);
  Number(key, u"IdleTimeout", s.idleTimeoutMs);
  RegCloseKey(key);
  return s;
}

// The settings as last read, and when.
std::mutex g_lock;
Settings g_settings;
std::chrono::steady_clock::time_point g_readAt;
bool g_read = false;

}  // namespace

Settings LoadSettings() {
  std::lock_guard guard(g_lock);
  const auto now = std::chrono::steady_clock::now();
  if (!g_read || now - g_readAt >= std::chrono::seconds(1)) {
    g_settings = ReadSettings();
    g_readAt = now;
    g_read = true;
  }
  return g_settings;
}

void ForgetSettings() {
  std::lock_guard guard(g_lock);
  g_read = false;
}

}  // namespace qebo::inet
