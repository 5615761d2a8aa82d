// Test helper: runs one command given on its command line and exits with its result.
//   regwrite <subkey> <prefix> <count>  sets DWORD values <prefix>0..<prefix>count-1 under
//                                       HKCU\<subkey>, one call each
//   regcheck <subkey> <name> <type> [hex]  exits 0 when that value has that type and bytes
#include <cstdio>
#include <cstdlib>
#include <string>

#include "windows.h"

namespace {

// Command-line words are ASCII.
std::u16string wide(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

int regWrite(const char* subkey, const char* prefix, int count) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 2;
  for (int i = 0; i < count; ++i) {
    DWORD v = static_cast<DWORD>(i);
    std::u16string name = wide(prefix) + wide(std::to_string(i).c_str());
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v) !=
        ERROR_SUCCESS)
      return 3;
  }
  RegCloseKey(key);
  return 0;
}

int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; }

// Exits 0 when HKCU\<subkey> has value <name> of <type> with exactly the bytes <hex>.
int regCheck(const char* subkey, const char* name, int type, const std::string& hex) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 2;
  BYTE data[4096];
  DWORD size = sizeof data, actualType = 0;
  LSTATUS rc = RegQueryValueExW(key, wide(name).c_str(), nullptr, &actualType, data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return 3;
  if (static_cast<int>(actualType) != type) return 4;
  std::string want;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    want += static_cast<char>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
  if (want.size() != size || want.compare(0, size, reinterpret_cast<char*>(data), size) != 0) return 5;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::string cmd = argv[1];
  if (cmd == "regwrite" && argc == 5) return regWrite(argv[2], argv[3], std::atoi(argv[4]));
  if (cmd == "regcheck" && argc >= 5)
    return regCheck(argv[2], argv[3], std::atoi(argv[4]), argc > 5 ? argv[5] : "");
  std::fprintf(stderr, "unknown command %s\n", cmd.c_str());
  return 100;
}
