#pragma once
// Helpers of the "A" forms: ANSI (CP932) arguments turned to UTF-16 for the "W" forms, and
// results handed back in ANSI with the same buffer rules counted in bytes.
#include <cstring>
#include <optional>
#include <string>

#include "sys/textutil.h"
#include <winapi/winnls.h>

namespace qebo::sys {

// An ANSI argument as UTF-16; null stays null.
class Wide {
 public:
  explicit Wide(const char* s) {
    if (s) text_ = qebo::acpToWide(s);
  }
  const char16_t* get() const { return text_ ? text_->c_str() : nullptr; }
  operator const char16_t*() const { return get(); }

 private:
  std::optional<std::u16string> text_;
};

// As copyOutOrNeeded, in ANSI bytes.
inline DWORD copyOutAnsi(std::u16string_view text, char* buf, DWORD size) {
  std::string a = qebo::wideToAcp(text);
  if (!buf || size < a.size() + 1) return static_cast<DWORD>(a.size() + 1);
  std::memcpy(buf, a.c_str(), a.size() + 1);
  return static_cast<DWORD>(a.size());
}

// Calls a "W" function that follows the copyOutOrNeeded rules until its whole result fits.
// Returns nullopt when it fails (returns 0 with an error set).
template <typename F>
std::optional<std::u16string> wideResult(F call) {
  std::u16string buf(MAX_PATH, u'\0');
  for (int tries = 0; tries < 8; ++tries) {
    SetLastError(ERROR_SUCCESS);
    DWORD n = call(buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) {
      if (GetLastError() != ERROR_SUCCESS) return std::nullopt;
      return std::u16string();
    }
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.assign(n + 1, u'\0');
  }
  return std::nullopt;
}

}  // namespace qebo::sys
