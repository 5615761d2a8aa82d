// The "A" forms take and give CP932 text.
#include <gtest/gtest.h>

#include <fstream>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語 in CP932
}

TEST(AnsiForms, RegistryStringsAreConverted) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QeboTest\\\x93\xFA\x96\x7B", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExA(key, kNihongo, 0, REG_SZ, reinterpret_cast<const BYTE*>(kNihongo), 7));
  // Stored as UTF-16 under a UTF-16 name.
  char16_t wide[8];
  DWORD size = sizeof wide, type = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(key, u"日本語", nullptr, &type, reinterpret_cast<BYTE*>(wide), &size));
  EXPECT_EQ(8u, size);
  EXPECT_EQ(u"日本語", std::u16string(wide));
  // Read back as CP932, the size in bytes.
  char ansi[16];
  size = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, kNihongo, nullptr, &type, nullptr, &size));
  EXPECT_EQ(7u, size);
  size = 3;
  EXPECT_EQ(ERROR_MORE_DATA,
            RegQueryValueExA(key, kNihongo, nullptr, &type, reinterpret_cast<BYTE*>(ansi), &size));
  EXPECT_EQ(7u, size);
  size = sizeof ansi;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryValueExA(key, kNihongo, nullptr, &type, reinterpret_cast<BYTE*>(ansi), &size));
  EXPECT_EQ(std::string(kNihongo), std::string(ansi));
  char name[16];
  DWORD len = sizeof name;
  size = sizeof ansi;
  ASSERT_EQ(ERROR_SUCCESS,
            RegEnumValueA(key, 0, name, &len, nullptr, &type, reinterpret_cast<BYTE*>(ansi), &size));
  EXPECT_EQ(6u, len);
  EXPECT_EQ(std::string(kNihongo), std::string(name));
  RegCloseKey(key);
  HKEY parent;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QeboTest", 0, KEY_ALL_ACCESS, &parent));
  len = sizeof name;
  bool found = false;
  for (DWORD i = 0; RegEnumKeyExA(parent, i, name, &(len = sizeof name), nullptr, nullptr, nullptr,
                                  nullptr) == ERROR_SUCCESS;
       ++i)
    found = found || std::string(name) == "\x93\xFA\x96\x7B";
  EXPECT_TRUE(found);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(parent, "\x93\xFA\x96\x7B"));
  RegCloseKey(parent);
}

TEST(AnsiForms, FileNamesAndEnvironment) {
  fs::path dir = qebo::test::dataRoot() / "ansi";
  fs::create_directories(dir);
  std::string path = dir.string() + "\\" + kNihongo + ".txt";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
  EXPECT_TRUE(fs::exists(dir / "日本語.txt"));  // UTF-8 on disk
  WIN32_FIND_DATAA d;
  h = FindFirstFileA((dir.string() + "\\*.TXT").c_str(), &d);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(std::string(kNihongo) + ".txt", d.cFileName);
  FindClose(h);
  char full[MAX_PATH];
  char* part = nullptr;
  DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, &part);
  EXPECT_EQ(dir.string() + "/" + kNihongo + ".txt", std::string(full, n));
  EXPECT_EQ(std::string(kNihongo) + ".txt", part);

  ASSERT_TRUE(SetEnvironmentVariableA("QEBO_ANSI", kNihongo));
  char value[16];
  EXPECT_EQ(6u, GetEnvironmentVariableA("QEBO_ANSI", value, sizeof value));
  EXPECT_EQ(std::string(kNihongo), value);
  EXPECT_EQ(7u, GetEnvironmentVariableA("QEBO_ANSI", value, 6));
  EXPECT_EQ(std::string("日本語"), std::getenv("QEBO_ANSI"));
}
