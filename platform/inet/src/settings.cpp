#include "inet/settings.h"

#include <winapi/winnls.h>
#include <winapi/winreg.h>

#include <string>

namespace qebo::inet {
namespace {

std::string text(const char16_t* name) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
          ERROR_SUCCESS ||
      size < sizeof(char16_t))
    return {};
  std::u16string value(size / sizeof(char16_t), u'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS)
    return {};
  value.resize(size / sizeof(char16_t));
  while (!value.empty() && value.back() == u'\0') value.pop_back();
  return wideToUtf8(value);
}

void number(const char16_t* name, uint32_t& out) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
      ERROR_SUCCESS)
    out = value;
}

}  // namespace

Settings LoadSettings() {
  Settings s;
  s.caFile = text(u"CAFile");
  s.proxyServer = text(u"ProxyServer");
  s.proxyBypass = text(u"ProxyBypass");
  number(u"ConnectTimeout", s.connectTimeoutMs);
  number(u"IdleTimeout", s.idleTimeoutMs);
  return s;
}

}  // namespace qebo::inet
