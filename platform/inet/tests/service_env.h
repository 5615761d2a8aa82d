#pragma once
// The local filing service for the tests of this program: started once, its CA added through our
// settings, no proxy from the environment.
#include <gtest/gtest.h>
#include <winapi/winreg.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "inet/settings.h"
#include "qbservice/service.h"
#include "testsupport/testroot.h"

namespace qebo::inet::test {

inline qbservice::Service* g_service = nullptr;

inline void SetSetting(const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           DWORD((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ForgetSettings();
}

inline void SetSetting(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ForgetSettings();
}

inline void ClearSetting(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
  ForgetSettings();
}

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ServiceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* v :
         {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      unsetenv(v);
    qbservice::Options options;
    options.stateDir = qebo::test::dataRoot() / "qbservice";
    service_ = std::make_unique<qbservice::Service>(options);
    std::string error;
    ASSERT_TRUE(service_->start(&error)) << error;
    g_service = service_.get();
    SetSetting(u"CAFile", Wide(service_->caFile().string()));
  }
  void TearDown() override {
    g_service = nullptr;
    service_.reset();
  }

 private:
  std::unique_ptr<qbservice::Service> service_;
};

}  // namespace qebo::inet::test
