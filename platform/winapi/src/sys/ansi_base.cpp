// "A" forms of the registry, modules, environment, files and paths: CP932 over the "W" forms.
#include <cstring>
#include <vector>

#include "sys/ansi.h"
#include <winapi/fileapi.h>
#include <winapi/libloaderapi.h>
#include <winapi/processthreadsapi.h>
#include <winapi/winreg.h>

using qebo::sys::copyOutAnsi;
using qebo::sys::fail;
using qebo::sys::Wide;
using qebo::sys::wideResult;

namespace {

bool isString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A value's data as the "A" forms give it: strings in ANSI.
std::vector<BYTE> ansiData(DWORD type, const std::vector<BYTE>& data) {
  if (!isString(type)) return data;
  std::u16string w(data.size() / 2, u'\0');
  if (!w.empty()) std::memcpy(w.data(), data.data(), w.size() * 2);
  std::string a = qebo::wideToAcp(w);
  return std::vector<BYTE>(a.begin(), a.end());
}

LSTATUS deliver(DWORD type, const std::vector<BYTE>& out, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpType) *lpType = type;
  if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(out.size());
  if (!lpData) {
    *lpcbData = size;
    return ERROR_SUCCESS;
  }
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(lpData, out.data(), size);
  if (isString(type) && *lpcbData > size && (size == 0 || out[size - 1] != 0)) lpData[size] = 0;
  *lpcbData = size;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR, DWORD dwOptions, REGSAM samDesired,
                        const LPSECURITY_ATTRIBUTES sa, PHKEY phkResult, LPDWORD lpdwDisposition) {
  return RegCreateKeyExW(hKey, Wide(lpSubKey), Reserved, nullptr, dwOptions, samDesired, sa, phkResult,
                         lpdwDisposition);
}

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  return RegOpenKeyExW(hKey, Wide(lpSubKey), ulOptions, samDesired, phkResult);
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  Wide name(lpValueName);
  DWORD type = 0, size = 0;
  LSTATUS rc = RegQueryValueExW(hKey, name, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<BYTE> data(size);
  rc = RegQueryValueExW(hKey, name, nullptr, &type, data.data(), &size);
  if (rc != ERROR_SUCCESS) return rc;
  data.resize(size);
  return deliver(type, ansiData(type, data), lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  if (!isString(dwType) || !lpData)
    return RegSetValueExW(hKey, Wide(lpValueName), Reserved, dwType, lpData, cbData);
  std::u16string w = qebo::acpToWide(std::string_view(reinterpret_cast<const char*>(lpData), cbData));
  return RegSetValueExW(hKey, Wide(lpValueName), Reserved, dwType, reinterpret_cast<const BYTE*>(w.data()),
                        static_cast<DWORD>(w.size() * 2));
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) { return RegDeleteValueW(hKey, Wide(lpValueName)); }
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return RegDeleteKeyW(hKey, Wide(lpSubKey)); }

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  char16_t name[256];
  DWORD len = 256;
  LSTATUS rc = RegEnumKeyExW(hKey, dwIndex, name, &len, nullptr, nullptr, nullptr, lpftLastWriteTime);
  if (rc != ERROR_SUCCESS) return rc;
  std::string a = qebo::wideToAcp(std::u16string_view(name, len));
  if (*lpcchName < a.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(lpName, a.c_str(), a.size() + 1);
  *lpcchName = static_cast<DWORD>(a.size());
  if (lpClass && lpcchClass && *lpcchClass) {
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
  std::u16string name(16384, u'\0');
  DWORD len = static_cast<DWORD>(name.size()), type = 0, size = 0;
  LSTATUS rc = RegEnumValueW(hKey, dwIndex, name.data(), &len, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  name.resize(len);
  std::vector<BYTE> data(size);
  len = 16384;
  std::u16string again(16384, u'\0');
  rc = RegEnumValueW(hKey, dwIndex, again.data(), &len, nullptr, &type, data.data(), &size);
  if (rc != ERROR_SUCCESS) return rc;
  std::string a = qebo::wideToAcp(name);
  if (*lpcchValueName < a.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(lpValueName, a.c_str(), a.size() + 1);
  *lpcchValueName = static_cast<DWORD>(a.size());
  data.resize(size);
  return deliver(type, ansiData(type, data), lpType, lpData, lpcbData);
}

// ---- Modules and environment ---------------------------------------------------------------

HMODULE LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryW(Wide(lpLibFileName)); }
HMODULE GetModuleHandleA(LPCSTR lpModuleName) { return GetModuleHandleW(Wide(lpModuleName)); }

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  auto path = wideResult([&](char16_t* b, DWORD n) {
    DWORD r = GetModuleFileNameW(hModule, b, n);
    return r == n ? n : r;  // cut: ask again with more room
  });
  if (!path) return 0;
  std::string a = qebo::wideToAcp(*path);
  if (!lpFilename || nSize == 0) return fail(ERROR_INSUFFICIENT_BUFFER, 0u);
  if (a.size() + 1 > nSize) {
    std::memcpy(lpFilename, a.data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    return fail(ERROR_INSUFFICIENT_BUFFER, nSize);
  }
  std::memcpy(lpFilename, a.c_str(), a.size() + 1);
  return static_cast<DWORD>(a.size());
}

DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  Wide name(lpName);
  auto value = wideResult([&](char16_t* b, DWORD n) { return GetEnvironmentVariableW(name, b, n); });
  if (!value) return 0;
  if (value->empty()) {
    if (lpBuffer && nSize) lpBuffer[0] = 0;
    return 0;
  }
  return copyOutAnsi(*value, lpBuffer, nSize);
}

BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  return SetEnvironmentVariableW(Wide(lpName), Wide(lpValue));
}

DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  Wide src(lpSrc);
  DWORD need = ExpandEnvironmentStringsW(src, nullptr, 0);
  if (!need) return 0;
  std::u16string out(need, u'\0');
  ExpandEnvironmentStringsW(src, out.data(), need);
  std::string a = qebo::wideToAcp(out.c_str());
  if (lpDst && nSize >= a.size() + 1) std::memcpy(lpDst, a.c_str(), a.size() + 1);
  return static_cast<DWORD>(a.size() + 1);
}

// ---- Files and paths -----------------------------------------------------------------------

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES sa,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  return CreateFileW(Wide(lpFileName), dwDesiredAccess, dwShareMode, sa, dwCreationDisposition,
                     dwFlagsAndAttributes, hTemplateFile);
}
BOOL CopyFileA(LPCSTR a, LPCSTR b, BOOL bFailIfExists) { return CopyFileW(Wide(a), Wide(b), bFailIfExists); }
BOOL MoveFileA(LPCSTR a, LPCSTR b) { return MoveFileW(Wide(a), Wide(b)); }
BOOL MoveFileExA(LPCSTR a, LPCSTR b, DWORD dwFlags) { return MoveFileExW(Wide(a), Wide(b), dwFlags); }
BOOL DeleteFileA(LPCSTR a) { return DeleteFileW(Wide(a)); }
DWORD GetFileAttributesA(LPCSTR a) { return GetFileAttributesW(Wide(a)); }
BOOL SetFileAttributesA(LPCSTR a, DWORD attrs) { return SetFileAttributesW(Wide(a), attrs); }
BOOL GetFileAttributesExA(LPCSTR a, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  return GetFileAttributesExW(Wide(a), level, info);
}
BOOL CreateDirectoryA(LPCSTR a, LPSECURITY_ATTRIBUTES sa) { return CreateDirectoryW(Wide(a), sa); }
BOOL RemoveDirectoryA(LPCSTR a) { return RemoveDirectoryW(Wide(a)); }
BOOL SetCurrentDirectoryA(LPCSTR a) { return SetCurrentDirectoryW(Wide(a)); }

namespace {

void toAnsi(const WIN32_FIND_DATAW& w, WIN32_FIND_DATAA& a) {
  std::memset(&a, 0, sizeof a);
  a.dwFileAttributes = w.dwFileAttributes;
  a.ftCreationTime = w.ftCreationTime;
  a.ftLastAccessTime = w.ftLastAccessTime;
  a.ftLastWriteTime = w.ftLastWriteTime;
  a.nFileSizeHigh = w.nFileSizeHigh;
  a.nFileSizeLow = w.nFileSizeLow;
  std::string name = qebo::wideToAcp(w.cFileName);
  std::memcpy(a.cFileName, name.data(), std::min<size_t>(name.size(), MAX_PATH - 1));
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFindFileData) return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAW w;
  HANDLE h = FindFirstFileW(Wide(lpFileName), &w);
  if (h != INVALID_HANDLE_VALUE) toAnsi(w, *lpFindFileData);
  return h;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFindFileData) return fail(ERROR_INVALID_PARAMETER, FALSE);
  WIN32_FIND_DATAW w;
  if (!FindNextFileW(hFindFile, &w)) return FALSE;
  toAnsi(w, *lpFindFileData);
  return TRUE;
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  auto p = wideResult([](char16_t* b, DWORD n) { return GetTempPathW(n, b); });
  return p ? copyOutAnsi(*p, lpBuffer, nBufferLength) : 0;
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (!lpTempFileName) return fail(ERROR_INVALID_PARAMETER, 0u);
  char16_t name[MAX_PATH];
  UINT n = GetTempFileNameW(Wide(lpPathName), Wide(lpPrefixString), uUnique, name);
  if (!n) return 0;
  std::string a = qebo::wideToAcp(name);
  if (a.size() >= MAX_PATH) return fail(ERROR_BUFFER_OVERFLOW, 0u);
  std::memcpy(lpTempFileName, a.c_str(), a.size() + 1);
  return n;
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  Wide name(lpFileName);
  auto full = wideResult([&](char16_t* b, DWORD n) { return GetFullPathNameW(name, n, b, nullptr); });
  if (!full) return 0;
  DWORD rc = copyOutAnsi(*full, lpBuffer, nBufferLength);
  if (lpFilePart && lpBuffer && rc < nBufferLength) {
    // "/" is never the second byte of a CP932 character, so the last one is a separator.
    char* slash = std::strrchr(lpBuffer, '/');
    *lpFilePart = (slash && slash[1]) ? slash + 1 : nullptr;
  }
  return rc;
}

DWORD GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
  Wide name(lpszShortPath);
  auto p = wideResult([&](char16_t* b, DWORD n) { return GetLongPathNameW(name, b, n); });
  return p ? copyOutAnsi(*p, lpszLongPath, cchBuffer) : 0;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  auto p = wideResult([](char16_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); });
  return p ? copyOutAnsi(*p, lpBuffer, nBufferLength) : 0;
}
