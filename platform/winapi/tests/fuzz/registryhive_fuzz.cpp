// The registry's hive file reader: the input is the user hive's file. Every key is walked and
// every value read, then a value is written, which writes the whole tree back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzroot.h"
#include "windows.h"

namespace {

// Walks the tree below `key` without recursion, reading what each key holds.
void walk(HKEY top) {
  std::vector<HKEY> pending{top};
  size_t visited = 0;
  while (!pending.empty() && visited < 4096) {
    HKEY key = pending.back();
    pending.pop_back();
    ++visited;
    DWORD subkeys = 0, values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    for (DWORD i = 0; i < values; ++i) {
      WCHAR name[256];
      DWORD len = 256, type = 0, size = 0;
      BYTE data[512];
      size = sizeof data;
      RegEnumValueW(key, i, name, &len, nullptr, &type, data, &size);
    }
    for (DWORD i = 0; i < subkeys; ++i) {
      WCHAR name[512];
      DWORD len = 512;
      HKEY sub;
      if (RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
          RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS)
        pending.push_back(sub);
    }
    if (key != top) RegCloseKey(key);
  }
  for (HKEY k : pending)
    if (k != top) RegCloseKey(k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qebo::fuzz::replaceFile(qebo::fuzz::dataRoot() / "registry" / "HKCU.reg", data, size);
  walk(HKEY_CURRENT_USER);
  DWORD v = 1;
  RegSetValueExW(HKEY_CURRENT_USER, u"Fuzz", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  return 0;
}
