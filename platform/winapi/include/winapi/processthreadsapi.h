#pragma once
// Environment, threads and processes.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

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

// ---- Threads --------------------------------------------------------------------------------
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif
#define CREATE_SUSPENDED 0x00000004
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define THREAD_PRIORITY_NORMAL 0

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

// Thread ids are the kernel's thread ids.
QEBO_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                             LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                             LPDWORD lpThreadId);
QEBO_API DWORD ResumeThread(HANDLE hThread);
// Ends the calling thread. On a thread made by CreateThread it unwinds the thread's stack (it
// throws an object the thread's start catches), so destructors run.
QEBO_API void ExitThread(DWORD dwExitCode) __attribute__((noreturn));
QEBO_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
QEBO_API DWORD GetCurrentThreadId();
QEBO_API DWORD GetCurrentProcessId();
QEBO_API HANDLE GetCurrentThread();
QEBO_API HANDLE GetCurrentProcess();
QEBO_API DWORD GetThreadId(HANDLE Thread);

QEBO_API DWORD TlsAlloc();
QEBO_API LPVOID TlsGetValue(DWORD dwTlsIndex);
QEBO_API BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
QEBO_API BOOL TlsFree(DWORD dwTlsIndex);

// ---- Processes ------------------------------------------------------------------------------
// A program is found as Windows finds it: a path with a folder as given (native paths, see
// qeboroot.h), else in the program's folder, the current folder and PATH; a trailing ".exe"
// is dropped when only the name without it exists. The command line is split into arguments by
// the Windows rules. Exit codes are the child's 8-bit exit status (or the code given to
// TerminateProcess). CREATE_SUSPENDED is not supported for processes.
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NO_WINDOW 0x08000000
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define DETACHED_PROCESS 0x00000008
#define NORMAL_PRIORITY_CLASS 0x00000020
#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100
#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_ALL_ACCESS 0x1FFFFF

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

QEBO_API BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                             LPSECURITY_ATTRIBUTES lpProcessAttributes,
                             LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                             DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                             LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
QEBO_API BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                             LPSECURITY_ATTRIBUTES lpProcessAttributes,
                             LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                             DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                             LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
QEBO_API BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
QEBO_API BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
QEBO_API void ExitProcess(UINT uExitCode) __attribute__((noreturn));
QEBO_API DWORD GetProcessId(HANDLE Process);
// The program's arguments joined with Windows quoting.
QEBO_API LPWSTR GetCommandLineW();
QEBO_API LPSTR GetCommandLineA();
// The arguments of a command line by the Windows rules, in one block freed with LocalFree.
QEBO_API LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs);

// ---- System information ---------------------------------------------------------------------
#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

// The user's login name.
QEBO_API BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer);
QEBO_API BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
// The host name in capitals.
QEBO_API BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize);
// Always Windows 10 (10.0, build 19045).
QEBO_API BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
QEBO_API DWORD GetVersion();
// "windows" and "windows/system32" in the data root.
QEBO_API UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
QEBO_API UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
QEBO_API UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
