#pragma once
// Shared libraries as modules, over dlopen.
//
// A module handle is the handle dlopen gives. A name without a folder is looked for in the
// program's folder first, then by the dynamic linker's search; a name ending in ".dll" is also
// tried as "<name>.so" and "lib<name>.so", so the system's code keeps its library names.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

typedef INT_PTR (*FARPROC)();

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

QEBO_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
QEBO_API HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
QEBO_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
QEBO_API BOOL FreeLibrary(HMODULE hLibModule);
// Null gives the program itself. A loaded module is found by its file name, with or without
// the folder, compared case-insensitively.
QEBO_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
QEBO_API BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
// The full native path of a module (null: the program). When the buffer is too small the path
// is cut to nSize - 1 characters, terminated, nSize is returned and the last error is
// ERROR_INSUFFICIENT_BUFFER.
QEBO_API DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

// "A" forms: names in the ANSI code page (932).
QEBO_API HMODULE LoadLibraryA(LPCSTR lpLibFileName);
QEBO_API HMODULE GetModuleHandleA(LPCSTR lpModuleName);
QEBO_API DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
