#pragma once
// Kernel object handles: files, events, mutexes, semaphores, threads, processes.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

QEBO_API BOOL CloseHandle(HANDLE hObject);
// Within this process only: the new handle refers to the same object.
QEBO_API BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                              LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle,
                              DWORD dwOptions);
