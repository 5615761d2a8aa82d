#include "AnsiKey.h"

#include <windows.h>

#include <mutex>
#include <unordered_map>

namespace qebo::qbcabinet {

std::string AnsiKey(std::u16string_view name) {
  bool ascii = true;
  for (char16_t c : name) ascii = ascii && c < 0x80;
  if (ascii) return std::string(name.begin(), name.end());
  // Value names are a small fixed set looked up again and again: keep their keys. Other names
  // (children's names) are converted each time once the cache is full.
  static std::mutex lock;
  static std::unordered_map<std::u16string, std::string> cache;
  constexpr size_t kMaxEntries = 4096;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(std::u16string(name));
  if (it != cache.end()) return it->second;
  std::string key = qebo::wideToAcp(name);
  if (cache.size() < kMaxEntries) cache.emplace(name, key);
  return key;
}

}  // namespace qebo::qbcabinet
