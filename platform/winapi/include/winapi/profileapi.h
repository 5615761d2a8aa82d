#pragma once
// Profile (ini) files in the ANSI code page (932).
//
// As on Windows: sections and keys are found without regard to case (the first of duplicates
// wins); blanks around keys and values are trimmed; a value in matching double or single quotes
// loses them; lines starting with ";" are comments. A file named without a folder is in the
// Windows folder; a missing file reads as empty. A write changes only the line concerned and
// keeps every other byte of the file; it replaces the file through a temporary file and a
// rename, under a lock shared by all processes of the data root.
//
// Buffers: a value that does not fit is cut to nSize - 1 characters and nSize - 1 is returned;
// a list (of sections, keys or lines, each terminated, with one more terminator at the end)
// that does not fit is cut and doubly terminated and nSize - 2 is returned.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

QEBO_API DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                        LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
QEBO_API UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// A null key deletes the section; a null value deletes the key.
QEBO_API BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                         LPCWSTR lpFileName);
QEBO_API DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);
// The section's "key=value" lines (blanks trimmed), each terminated.
QEBO_API DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                         LPCWSTR lpFileName);

QEBO_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                        LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
QEBO_API UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
QEBO_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                         LPCSTR lpFileName);
QEBO_API DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
QEBO_API DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                         LPCSTR lpFileName);

// The user's "win.ini" in the Windows folder.
QEBO_API DWORD GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                 LPWSTR lpReturnedString, DWORD nSize);
QEBO_API UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault);
QEBO_API BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString);
QEBO_API DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                 DWORD nSize);
QEBO_API BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
