// Registry values through CLCRegistryKey and the settings read from them.
#include <gtest/gtest.h>

#include <oleauto.h>
#include <windows.h>

#include "qbcommon.h"

namespace {

TEST(RegistryKey, DwordValuesOfTheAppKey) {
  DWORD value = 77;
  EXPECT_EQ(CLCRegistryKey::GetValueDW("", "dwTestFlag", &value), -1);
  EXPECT_EQ(value, 77u);  // left alone on failure
  ASSERT_EQ(CLCRegistryKey::SetValueDW("", "dwTestFlag", 3, 1), 0);
  ASSERT_EQ(CLCRegistryKey::GetValueDW("", "dwTestFlag", &value), 0);
  EXPECT_EQ(value, 3u);

  // The empty key name is HKEY_CURRENT_USER "Software\pfj\pfj", whatever the root given.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\pfj\\pfj", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  DWORD type = 0, data = 0, size = sizeof data;
  EXPECT_EQ(RegQueryValueExW(key, u"dwTestFlag", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(data, 3u);
  RegCloseKey(key);
  EXPECT_EQ(CLCRegistryKey::GetValueDW(HKEY_LOCAL_MACHINE, "", "dwTestFlag", &value), 0);

  EXPECT_EQ(CLCRegistryKey::DeleteValue("", "dwTestFlag"), 0);
  EXPECT_EQ(CLCRegistryKey::DeleteValue("", "dwTestFlag"), -1);
  EXPECT_EQ(CLCRegistryKey::GetValueDW("", "dwTestFlag", &value), -1);
}

TEST(RegistryKey, RootAndKeyName) {
  DWORD value = 0;
  // Without the create flag a missing key is not made.
  EXPECT_EQ(CLCRegistryKey::SetValueDW(HKEY_LOCAL_MACHINE, "SOFTWARE\\qbtest\\a", "v", 1, 0), -1);
  EXPECT_EQ(CLCRegistryKey::GetValueDW(HKEY_LOCAL_MACHINE, "SOFTWARE\\qbtest\\a", "v", &value), -1);
  ASSERT_EQ(CLCRegistryKey::SetValueDW(HKEY_LOCAL_MACHINE, "SOFTWARE\\qbtest\\a", "v", 0xFFFFFFFFu, 1), 0);
  ASSERT_EQ(CLCRegistryKey::GetValueDW(HKEY_LOCAL_MACHINE, "software\\QBTEST\\a", "V", &value), 0);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_EQ(CLCRegistryKey::GetValueDW(HKEY_CURRENT_USER, "SOFTWARE\\qbtest\\a", "v", &value), -1);

  // A value of another type is not a DWORD.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\qbtest\\a", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const char16_t text[] = u"12";
  RegSetValueExW(key, u"s", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegCloseKey(key);
  EXPECT_EQ(CLCRegistryKey::GetValueDW(HKEY_LOCAL_MACHINE, "SOFTWARE\\qbtest\\a", "s", &value), -2);
  EXPECT_NE(CLCRegistryKey::GetValueDW(HKEY_LOCAL_MACHINE, "SOFTWARE\\qbtest\\a", "v", nullptr), 0);
}

TEST(RegistryKey, StringValues) {
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(CLCRegistryKey::GetValueSZ("", "szSelectedIC", &text), -1);
  EXPECT_EQ(text, nullptr);
  ASSERT_EQ(CLCRegistryKey::SetValueSZ("", "szSelectedIC", u"認証局A", 1), 0);
  ASSERT_EQ(CLCRegistryKey::GetValueSZ("", "szSelectedIC", &text), 0);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"認証局A");
  CLCRegistryKey::UnuseBstr(text);
  ASSERT_EQ(CLCRegistryKey::SetValueSZ("", "szSelectedIC", u"", 1), 0);
  ASSERT_EQ(CLCRegistryKey::GetValueSZ("", "szSelectedIC", &text), 0);
  EXPECT_EQ(SysStringLen(text), 0u);
  CLCRegistryKey::UnuseBstr(text);
  ASSERT_EQ(CLCRegistryKey::SetValueDW("", "dwNumber", 1, 1), 0);
  EXPECT_EQ(CLCRegistryKey::GetValueSZ("", "dwNumber", &text), -2);
  EXPECT_EQ(CLCRegistryKey::DeleteValue("", "szSelectedIC"), 0);
  EXPECT_EQ(CLCRegistryKey::DeleteValue("", "dwNumber"), 0);
}

TEST(RegistrySettings, SoftwareName) {
  BSTR name = nullptr;
  EXPECT_FALSE(CLCUtil::GetSoftNMFromRegistry(&name));
  EXPECT_EQ(name, nullptr);
  ASSERT_EQ(CLCRegistryKey::SetValueSZ("", "ApplicationName", u"利用者側ソフト", 1), 0);
  ASSERT_TRUE(CLCUtil::GetSoftNMFromRegistry(&name));
  EXPECT_EQ(std::u16string(name), u"利用者側ソフト");
  SysFreeString(name);
  // The machine's value comes first.
  ASSERT_EQ(CLCRegistryKey::SetValueSZ(HKEY_LOCAL_MACHINE, "Software\\pfj\\pfj", "ApplicationName", u"M", 1),
            0);
  ASSERT_TRUE(CLCUtil::GetSoftNMFromRegistry(&name));
  EXPECT_EQ(std::u16string(name), u"M");
  SysFreeString(name);
  CLCRegistryKey::DeleteValue(HKEY_LOCAL_MACHINE, "Software\\pfj\\pfj", "ApplicationName");
  CLCRegistryKey::DeleteValue("", "ApplicationName");
}

TEST(RegistrySettings, NetworkFlagAndEntryControl) {
  EXPECT_TRUE(CLCUtil::IsValidateAppliKsmwanFlg());
  for (DWORD v : {0u, 1u}) {
    CLCRegistryKey::SetValueDW("", "dwKsmwanFlg", v, 1);
    EXPECT_TRUE(CLCUtil::IsValidateAppliKsmwanFlg()) << v;
  }
  CLCRegistryKey::SetValueDW("", "dwKsmwanFlg", 2, 1);
  EXPECT_FALSE(CLCUtil::IsValidateAppliKsmwanFlg());
  CLCRegistryKey::DeleteValue("", "dwKsmwanFlg");

  EXPECT_FALSE(CLCUtil::IsKivoInstall());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"kvsheet.kvsheetCtrl.1\\CLSID", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(CLCUtil::IsKivoInstall());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, u"kvsheet.kvsheetCtrl.1\\CLSID");
}

}  // namespace
