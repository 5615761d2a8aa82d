#pragma once
// Environment, threads and processes.
#include "winapi/errhandlingapi.h"
#include "winapi/winerror.h"
#include "winapi/wintypes.h"

// ---- Environment ---------------------------------------------------------------------------
// Variables are the process's environment in UTF-8. Names are matched exactly first, then
// case-insensitively, as Windows names are case-insensitive.
QEBO_API DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
QEBO_API BOOL SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue);
// "%NAME%" replaced by the variable's value; an undefined name stays as written.
QEBO_API DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize);

// "A" forms: text in the ANSI code page (932); sizes in bytes.
QEBO_API DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
QEBO_API BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
QEBO_API DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize);
