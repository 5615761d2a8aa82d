#include "AnsiKey.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace qebo::cabinet {
namespace {

// One character (one code unit or a surrogate pair) to CP932.
std::string ConvertOne(iconv_t cd, std::u16string_view ch) {
  char in[4];
  for (size_t i = 0; i < ch.size(); ++i) {
    in[2 * i] = static_cast<char>(ch[i] & 0xFF);
    in[2 * i + 1] = static_cast<char>(ch[i] >> 8);
  }
  char out[8];
  char* pin = in;
  char* pout = out;
  size_t inLeft = 2 * ch.size(), outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return "?";
  return std::string(out, pout);
}

}  // namespace

std::string AnsiKey(std::u16string_view name) {
  // ASCII maps to itself; the rest goes through a small per-character cache.
  static std::mutex lock;
  static std::unordered_map<char32_t, std::string> cache;
  static iconv_t cd = iconv_open("CP932", "UTF-16LE");
  std::string key;
  key.reserve(name.size() * 2);
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c < 0x80) {
      key.push_back(static_cast<char>(c));
      continue;
    }
    size_t n = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
      n = 2;
    char32_t id = n == 2 ? (char32_t(c) << 16) | name[i + 1] : c;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(id);
    if (it == cache.end()) {
      std::string bytes = cd == reinterpret_cast<iconv_t>(-1) ? "?" : ConvertOne(cd, name.substr(i, n));
      it = cache.emplace(id, std::move(bytes)).first;
    }
    key += it->second;
    i += n - 1;
  }
  return key;
}

}  // namespace qebo::cabinet
