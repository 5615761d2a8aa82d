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
