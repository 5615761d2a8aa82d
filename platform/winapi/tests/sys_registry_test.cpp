// The registry: typed values, error codes, enumeration order, access, the classes view, files
// shared by processes.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;
using systest::w;

namespace {

// A fresh key HKCU\Software\QeboTest\<name>, closed and deleted at the end.
class TestKey {
 public:
  explicit TestKey(const std::string& name) : path_(u"Software\\QeboTest\\" + w(name)) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key_, nullptr));
  }
  ~TestKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  HKEY get() const { return key_; }
  const std::u16string& path() const { return path_; }

 private:
  std::u16string path_;
  HKEY key_ = nullptr;
};

std::vector<BYTE> bytes(const void* p, size_t n) {
  auto b = static_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

std::string hex(const std::vector<BYTE>& v) {
  std::string out;
  for (BYTE b : v) {
    static const char* d = "0123456789abcdef";
    out += d[b >> 4];
    out += d[b & 15];
  }
  return out;
}

std::vector<BYTE> query(HKEY key, const char16_t* name, DWORD* type) {
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, name, nullptr, type, nullptr, &size));
  std::vector<BYTE> data(size);
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, name, nullptr, type, data.data(), &size));
  data.resize(size);
  return data;
}

}  // namespace

TEST(Registry, TypedValuesRoundTripInThisAndAnotherProcess) {
  TestKey key("Types");
  DWORD dw = 0x12345678;
  ULONGLONG qw = 0x0102030405060708ull;
  const char16_t sz[] = u"日本語テキスト";
  const char16_t multi[] = u"one\0二\0";
  const BYTE bin[] = {0, 1, 0xFE, 0xFF};
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"Sz", REG_SZ, bytes(sz, sizeof sz)},
      {u"Expand", REG_EXPAND_SZ, bytes(u"%HOME%\\x", 18)},
      {u"Multi", REG_MULTI_SZ, bytes(multi, sizeof multi)},
      {u"Dword", REG_DWORD, bytes(&dw, 4)},
      {u"Qword", REG_QWORD, bytes(&qw, 8)},
      {u"Binary", REG_BINARY, bytes(bin, sizeof bin)},
      {u"None", REG_NONE, {}},
      {u"", REG_SZ, bytes(u"default", 16)},
      {u"with space=and\\slash%", REG_BINARY, bytes("\n\r", 2)},
  };
  for (const auto& c : cases)
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key.get(), c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())));
  std::string subkey = "Software\\QeboTest\\Types";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    DWORD type = 99;
    EXPECT_EQ(c.data, query(key.get(), c.name, &type));
    EXPECT_EQ(c.type, type);
    std::string name(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    if (name.find(' ') == std::string::npos && !name.empty()) {
      EXPECT_EQ(0, systest::runHelper({"regcheck", subkey, name, std::to_string(c.type), hex(c.data)}));
    }
  }
}

TEST(Registry, ErrorCodes) {
  TestKey key("Errors");
  HKEY h;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(key.get(), u"Missing", 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\NoSuch\\Key", 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueExW(key.get(), u"Missing", nullptr, nullptr, nullptr, nullptr));
  // The default value is missing until set.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key.get(), u"Missing"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(key.get(), u"Missing"));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExW(reinterpret_cast<HKEY>(0x1234), u"x", 0, KEY_READ, &h));

  // Too small a buffer: ERROR_MORE_DATA and the size needed.
  const char16_t text[] = u"0123456789";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key.get(), u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
  BYTE small[4];
  DWORD size = sizeof small;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key.get(), u"Text", nullptr, nullptr, small, &size));
  EXPECT_EQ(sizeof text, size);

  // A closed handle is no longer valid.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(key.get(), nullptr, 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(h, u"Text", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(h));
}

TEST(Registry, NamesAreCaseInsensitiveAndKeepTheirCase) {
  TestKey key("Case");
  HKEY sub;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key.get(), u"MixedCase\\Inner", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &sub, nullptr));
  DWORD v = 7;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(sub, u"ValueName", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
  RegCloseKey(sub);
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key.get(), u"MIXEDCASE\\inner", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &sub, &disposition));
  EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
  DWORD out = 0, size = 4;
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(sub, u"VALUENAME", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size));
  EXPECT_EQ(7u, out);
  // Setting through another case replaces the value rather than adding one.
  v = 8;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(sub, u"valuename", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(sub, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            &values, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1u, values);
  RegCloseKey(sub);
  char16_t name[32];
  DWORD len = 32;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExW(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(u"MixedCase", std::u16string(name));
}

TEST(Registry, EnumerationOrder) {
  TestKey key("Enum");
  for (const char16_t* k : {u"beta", u"Alpha", u"gamma", u"DELTA"}) {
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(key.get(), k, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    RegCloseKey(h);
  }
  for (const char16_t* v : {u"zeta", u"Eta", u"alpha"}) {
    DWORD d = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), v, 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  }
  std::vector<std::u16string> keys, values;
  char16_t name[64];
  for (DWORD i = 0;; ++i) {
    DWORD len = 64;
    LSTATUS rc = RegEnumKeyExW(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    EXPECT_EQ(std::char_traits<char16_t>::length(name), len);
    keys.push_back(name);
  }
  for (DWORD i = 0;; ++i) {
    DWORD len = 64, type = 0, data = 0, size = 4;
    LSTATUS rc =
        RegEnumValueW(key.get(), i, name, &len, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    values.push_back(name);
  }
  // Subkeys sorted without regard to case; values in the order they were first set.
  EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"beta", u"DELTA", u"gamma"}), keys);
  EXPECT_EQ((std::vector<std::u16string>{u"zeta", u"Eta", u"alpha"}), values);

  DWORD len = 3;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr));
  len = 2;
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr));

  DWORD subkeys = 0, maxSub = 0, count = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr,
                                            &count, &maxName, &maxData, nullptr, nullptr));
  EXPECT_EQ(4u, subkeys);
  EXPECT_EQ(5u, maxSub);
  EXPECT_EQ(3u, count);
  EXPECT_EQ(5u, maxName);
  EXPECT_EQ(4u, maxData);
}

TEST(Registry, KeyOpenedReadOnlyRefusesWrites) {
  TestKey key("ReadOnly");
  DWORD d = 1;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  HKEY ro;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, key.path().c_str(), 0, KEY_READ, &ro));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExW(ro, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueW(ro, u"V"));
  HKEY sub;
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            RegCreateKeyExW(ro, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr));
  DWORD size = 4;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(ro, u"V", nullptr, nullptr, reinterpret_cast<BYTE*>(&d), &size));
  RegCloseKey(ro);
  // Write-only access cannot read.
  HKEY wo;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, key.path().c_str(), 0, KEY_SET_VALUE, &wo));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueExW(wo, u"V", nullptr, nullptr, nullptr, &size));
  RegCloseKey(wo);
}

TEST(Registry, DeletingKeys) {
  TestKey key("Delete");
  HKEY child, grandchild;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(key.get(), u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(child, u"Grandchild", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                           &grandchild, nullptr));
  RegCloseKey(grandchild);
  // A key with subkeys is not deleted.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(key.get(), u"Child"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key.get(), u"child\\GRANDCHILD"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key.get(), u"Child"));
  // The handle to the deleted key now fails.
  DWORD d = 1;
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(child, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  RegCloseKey(child);
  HKEY h;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(key.get(), u"Child", 0, KEY_READ, &h));
}

TEST(Registry, ClassesRootIsTheMachineClassesKey) {
  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Qebo.RegistryTest", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &h, nullptr));
  const char16_t text[] = u"test";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
  RegCloseKey(h);
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\qebo.registrytest", 0, KEY_READ, &h));
  DWORD type = 0;
  EXPECT_EQ(bytes(text, sizeof text), query(h, u"", &type));
  RegCloseKey(h);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Qebo.RegistryTest"));
  // The classes key itself is always there, even in a machine hive without it.
  auto file = qebo::test::dataRoot() / "registry" / "HKLM.reg";
  auto saved = qebo::test::dataRoot() / "registry" / "HKLM.saved";
  fs::rename(file, saved);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueExW(HKEY_CLASSES_ROOT, u"None", nullptr, nullptr, nullptr, nullptr));
  char16_t name[64];
  DWORD len = 64;
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumKeyExW(HKEY_CLASSES_ROOT, 0, name, &len, nullptr, nullptr, nullptr, nullptr));
  fs::rename(saved, file);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\Qebo.RegistryTest", 0, KEY_READ, &h));
}

TEST(Registry, GetValueChecksTypesAndTerminatesStrings) {
  TestKey key("GetValue");
  // A string stored without its terminator.
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key.get(), u"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"abc"), 6));
  char16_t buf[64];
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(key.get(), nullptr, u"Bare", RRF_RT_REG_SZ, &type, buf, &size));
  EXPECT_EQ(8u, size);
  EXPECT_EQ(u"abc", std::u16string(buf));
  DWORD d = 0;
  size = 4;
  EXPECT_EQ(ERROR_UNSUPPORTED_TYPE,
            RegGetValueW(key.get(), nullptr, u"Bare", RRF_RT_REG_DWORD, nullptr, &d, &size));
  // Expanded on the way out unless asked not to.
  SetEnvironmentVariableW(u"QEBO_REG_TEST", u"xyz");
  const char16_t expand[] = u"a%QEBO_REG_TEST%b";
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), u"Exp", 0, REG_EXPAND_SZ,
                                          reinterpret_cast<const BYTE*>(expand), sizeof expand));
  size = sizeof buf;
  ASSERT_EQ(ERROR_SUCCESS,
            RegGetValueW(HKEY_CURRENT_USER, key.path().c_str(), u"Exp", RRF_RT_REG_SZ, &type, buf, &size));
  EXPECT_EQ(u"axyzb", std::u16string(buf));
  size = sizeof buf;
  ASSERT_EQ(ERROR_SUCCESS,
            RegGetValueW(key.get(), nullptr, u"Exp", RRF_RT_ANY | RRF_NOEXPAND, &type, buf, &size));
  EXPECT_EQ(std::u16string(expand), std::u16string(buf));
  EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), type);
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  TestKey key("Race");
  std::string subkey = "Software\\QeboTest\\Race";
  constexpr int kCount = 120;
  pid_t a = systest::startHelper({"regwrite", subkey, "a", std::to_string(kCount)});
  pid_t b = systest::startHelper({"regwrite", subkey, "b", std::to_string(kCount)});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  for (int i = 0; i < kCount; ++i) {
    DWORD v = static_cast<DWORD>(i);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), (u"c" + w(std::to_string(i))).c_str(), 0, REG_DWORD,
                                            reinterpret_cast<BYTE*>(&v), 4));
  }
  EXPECT_EQ(0, systest::waitHelper(a));
  EXPECT_EQ(0, systest::waitHelper(b));
  std::set<std::u16string> names;
  char16_t name[32];
  for (DWORD i = 0;; ++i) {
    DWORD len = 32;
    if (RegEnumValueW(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(name);
  }
  EXPECT_EQ(3u * kCount, names.size());
  for (const char* p : {"a", "b", "c"})
    for (int i : {0, kCount - 1}) EXPECT_TRUE(names.count(w(p + std::to_string(i)))) << p << i;
  DWORD last = kCount - 1;
  EXPECT_EQ(0,
            systest::runHelper({"regcheck", subkey, "b" + std::to_string(last), "4", hex(bytes(&last, 4))}));
}

TEST(Registry, DamagedFileIsReportedAndNeverOverwritten) {
  auto file = qebo::test::dataRoot() / "registry" / "HKCU.reg";
  TestKey key("Damaged");  // makes sure the file exists
  std::string saved;
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    saved = ss.str();
  }
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a registry\n"; }
  DWORD d = 1;
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT,
            RegSetValueExW(key.get(), u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  HKEY h;
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &h));
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ("not a registry\n", ss.str());
  }
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << saved; }
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
}

namespace {
// A key path of `depth` levels, "d\d\...".
std::string deepPath(size_t depth) {
  std::string p;
  for (size_t i = 0; i < depth; ++i) p += i ? "\\d" : "d";
  return p;
}
}  // namespace

TEST(Registry, KeysLieAtMost512LevelsDeep) {
  TestKey key("Deep");
  // The test key is three levels below the root: 509 more make 512.
  const std::u16string fits = w(deepPath(509)), tooDeep = w(deepPath(510));
  HKEY h;
  DWORD disposition = 0;
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExW(key.get(), tooDeep.c_str(), 0, nullptr, 0,
                                                     KEY_ALL_ACCESS, nullptr, &h, &disposition));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(key.get(), u"d", 0, KEY_READ, &h));  // nothing made
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key.get(), fits.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                           &h, &disposition));
  EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
  DWORD d = 7;
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(h, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  HKEY below;
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExW(h, u"d", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr));
  RegCloseKey(h);
  // The deepest key was written and reads back.
  DWORD type = 0;
  HKEY again;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(key.get(), fits.c_str(), 0, KEY_READ, &again));
  EXPECT_EQ("07000000", hex(query(again, u"V", &type)));
  RegCloseKey(again);
}

// Hives with keys deeper than a registry can hold once crashed the reader (recursive
// destruction) and the next write (recursive serialisation). They are damaged files now:
// reported on every call and left as they are.
TEST(Registry, TooDeepHiveFileIsDamaged) {
  auto file = qebo::test::dataRoot() / "registry" / "HKCU.reg";
  TestKey key("TooDeep");
  std::string saved;
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    saved = ss.str();
  }
  for (size_t depth : {513, 20000, 100000}) {
    const std::string text = "QEBOREG 1\nK " + deepPath(depth) + "\nV 4 :V =07000000\n";
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
    DWORD d = 1;
    EXPECT_EQ(ERROR_REGISTRY_CORRUPT,
              RegSetValueExW(HKEY_CURRENT_USER, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4))
        << depth;
    HKEY h;
    EXPECT_EQ(ERROR_REGISTRY_CORRUPT, RegOpenKeyExW(HKEY_CURRENT_USER, u"d", 0, KEY_READ, &h)) << depth;
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(text, ss.str()) << depth;
  }
  // 512 levels are a sound hive.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "QEBOREG 1\nK " + deepPath(512) + "\n"; }
  HKEY h;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, w(deepPath(512)).c_str(), 0, KEY_READ, &h));
  RegCloseKey(h);
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << saved; }
}
