#pragma once
// Text helpers shared by the system part of the layer: UTF-16/UTF-8 conversion for native
// names, case folding for the case-insensitive names of the registry, files and profiles, and
// the Windows rules for handing a string back in a caller's buffer.
#include <cstring>
#include <string>
#include <string_view>

#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

namespace qebo::sys {

// Native names are UTF-8: the code-page part's converters, by shorter names.
std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

// Upper-case form used to compare names case-insensitively, as Windows compares file, key and
// value names (the layer's own case mapping).
char16_t foldChar(char16_t c);
std::u16string fold(std::u16string_view text);
bool equalsNoCase(std::u16string_view a, std::u16string_view b);
int compareNoCase(std::u16string_view a, std::u16string_view b);

// "*" and "?" matched case-insensitively against a whole name.
bool wildcardMatch(std::u16string_view pattern, std::u16string_view name);

inline std::u16string_view view(const char16_t* s) {
  return s ? std::u16string_view(s) : std::u16string_view();
}

// Copies `text` with its terminator into a buffer of `size` characters the way most "W"
// functions do: on success returns the length without the terminator; when it does not fit,
// returns the size needed including the terminator and leaves the buffer alone.
inline DWORD copyOutOrNeeded(std::u16string_view text, char16_t* buf, DWORD size) {
  if (!buf || size < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buf, text.data(), text.size() * sizeof(char16_t));
  buf[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Sets the last error and returns `result`, for one-line failure paths.
template <typename T>
inline T fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// The Win32 error for an errno value.
DWORD errorFromErrno(int err);

}  // namespace qebo::sys
