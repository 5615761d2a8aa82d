#pragma once
// Shell path and string helpers. "\" and "/" are both separators; a separator added to a path
// is "/" when the path already uses "/" and no "\", else "\". The "A" forms walk CP932 text by
// characters, so a second byte 0x5C is never taken for a separator. Buffers are MAX_PATH long.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

QEBO_API BOOL PathFileExistsW(LPCWSTR pszPath);
QEBO_API BOOL PathFileExistsA(LPCSTR pszPath);
// FILE_ATTRIBUTE_DIRECTORY for a folder, else FALSE.
QEBO_API BOOL PathIsDirectoryW(LPCWSTR pszPath);
QEBO_API BOOL PathIsDirectoryA(LPCSTR pszPath);
QEBO_API LPWSTR PathAddBackslashW(LPWSTR pszPath);
QEBO_API LPSTR PathAddBackslashA(LPSTR pszPath);
QEBO_API LPWSTR PathRemoveBackslashW(LPWSTR pszPath);
QEBO_API BOOL PathRemoveFileSpecW(LPWSTR pszPath);
QEBO_API BOOL PathRemoveFileSpecA(LPSTR pszPath);
QEBO_API void PathStripPathW(LPWSTR pszPath);
QEBO_API LPWSTR PathFindFileNameW(LPCWSTR pszPath);
QEBO_API LPSTR PathFindFileNameA(LPCSTR pszPath);
QEBO_API LPWSTR PathFindExtensionW(LPCWSTR pszPath);
QEBO_API LPSTR PathFindExtensionA(LPCSTR pszPath);
QEBO_API void PathRemoveExtensionW(LPWSTR pszPath);
QEBO_API void PathRemoveExtensionA(LPSTR pszPath);
// Adds `pszExt` (".exe" when null) unless the path has an extension already.
QEBO_API BOOL PathAddExtensionW(LPWSTR pszPath, LPCWSTR pszExt);
QEBO_API BOOL PathAddExtensionA(LPSTR pszPath, LPCSTR pszExt);
QEBO_API BOOL PathRenameExtensionW(LPWSTR pszPath, LPCWSTR pszExt);
// Joins and removes "." and ".." components.
QEBO_API LPWSTR PathCombineW(LPWSTR pszDest, LPCWSTR pszDir, LPCWSTR pszFile);
QEBO_API LPSTR PathCombineA(LPSTR pszDest, LPCSTR pszDir, LPCSTR pszFile);
QEBO_API BOOL PathAppendW(LPWSTR pszPath, LPCWSTR pszMore);
QEBO_API BOOL PathAppendA(LPSTR pszPath, LPCSTR pszMore);
QEBO_API BOOL PathIsRelativeW(LPCWSTR pszPath);
QEBO_API BOOL PathIsRootW(LPCWSTR pszPath);

// Removes the characters of `pszTrimChars` from both ends; TRUE if any were removed.
QEBO_API BOOL StrTrimW(LPWSTR psz, LPCWSTR pszTrimChars);
QEBO_API BOOL StrTrimA(LPSTR psz, LPCSTR pszTrimChars);
// A decimal number with an optional leading "-", up to the first other character.
QEBO_API int StrToIntW(LPCWSTR pszSrc);
QEBO_API int StrToIntA(LPCSTR pszSrc);
// The size as a Japanese Windows shows it: "532 バイト", "1.21 KB", "12.3 MB", "123 GB" (three
// significant digits, cut rather than rounded).
QEBO_API LPWSTR StrFormatByteSizeW(LONGLONG qdw, LPWSTR pszBuf, UINT cchBuf);
