// The process environment with Windows names: case-insensitive, UTF-16.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "sys/textutil.h"
#include <winapi/processthreadsapi.h>

extern char** environ;

namespace {

std::mutex g_envMutex;

// The environment entry's name as it is spelled in the environment, for `name` matched exactly
// first and then case-insensitively.
std::optional<std::string> findName(const std::string& name) {
  if (std::getenv(name.c_str())) return name;
  std::u16string want = qebo::sys::toUtf16(name);
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    std::string n(*e, static_cast<size_t>(eq - *e));
    if (qebo::sys::equalsNoCase(qebo::sys::toUtf16(n), want)) return n;
  }
  return std::nullopt;
}

std::optional<std::u16string> lookup(std::u16string_view name) {
  auto n = findName(qebo::sys::toUtf8(name));
  if (!n) return std::nullopt;
  return qebo::sys::toUtf16(std::getenv(n->c_str()));
}

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  if (!lpName) return qebo::sys::fail(ERROR_INVALID_PARAMETER, 0u);
  std::lock_guard<std::mutex> lock(g_envMutex);
  auto value = lookup(lpName);
  if (!value) return qebo::sys::fail(ERROR_ENVVAR_NOT_FOUND, 0u);
  SetLastError(ERROR_SUCCESS);
  return qebo::sys::copyOutOrNeeded(*value, lpBuffer, nSize);
}

BOOL SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
  if (!lpName || !*lpName || std::u16string_view(lpName).find(u'=') != std::u16string_view::npos)
    return qebo::sys::fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard<std::mutex> lock(g_envMutex);
  std::string name = qebo::sys::toUtf8(lpName);
  auto existing = findName(name);
  if (!lpValue) {
    if (!existing) return qebo::sys::fail(ERROR_ENVVAR_NOT_FOUND, FALSE);
    ::unsetenv(existing->c_str());
    return TRUE;
  }
  if (::setenv(existing ? existing->c_str() : name.c_str(), qebo::sys::toUtf8(lpValue).c_str(), 1) != 0)
    return qebo::sys::fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
  if (!lpSrc) return qebo::sys::fail(ERROR_INVALID_PARAMETER, 0u);
  std::u16string_view src(lpSrc);
  std::u16string out;
  {
    std::lock_guard<std::mutex> lock(g_envMutex);
    size_t i = 0;
    while (i < src.size()) {
      size_t open = src.find(u'%', i);
      if (open == std::u16string_view::npos) {
        out += src.substr(i);
        break;
      }
      out += src.substr(i, open - i);
      size_t close = src.find(u'%', open + 1);
      if (close == std::u16string_view::npos) {
        out += src.substr(open);
        break;
      }
      std::u16string_view name = src.substr(open + 1, close - open - 1);
      std::optional<std::u16string> value;
      if (!name.empty()) value = lookup(name);
      if (value) {
        out += *value;
        i = close + 1;
      } else if (name.empty()) {
        out += u'%';  // "%%" keeps one "%" and the second may open a name
        i = close;
      } else {
        out += src.substr(open, close - open + 1);
        i = close + 1;
      }
    }
  }
  DWORD need = static_cast<DWORD>(out.size() + 1);
  if (lpDst && nSize >= need) std::memcpy(lpDst, out.c_str(), need * sizeof(char16_t));
  return need;
}
