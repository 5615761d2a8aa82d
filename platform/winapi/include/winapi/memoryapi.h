#pragma once
// Global, local and heap memory.
//
// A fixed block's handle is its address. A moveable block's handle is a separate record; its
// address is got with GlobalLock, which counts locks. Every block knows its size.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

QEBO_API HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
QEBO_API HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
QEBO_API LPVOID GlobalLock(HGLOBAL hMem);
QEBO_API BOOL GlobalUnlock(HGLOBAL hMem);
QEBO_API SIZE_T GlobalSize(HGLOBAL hMem);
QEBO_API UINT GlobalFlags(HGLOBAL hMem);
QEBO_API HGLOBAL GlobalHandle(LPCVOID pMem);
QEBO_API HGLOBAL GlobalFree(HGLOBAL hMem);

QEBO_API HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
QEBO_API HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);
QEBO_API LPVOID LocalLock(HLOCAL hMem);
QEBO_API BOOL LocalUnlock(HLOCAL hMem);
QEBO_API SIZE_T LocalSize(HLOCAL hMem);
QEBO_API HLOCAL LocalFree(HLOCAL hMem);

QEBO_API HANDLE GetProcessHeap();
QEBO_API LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
QEBO_API LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
QEBO_API BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
QEBO_API SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem);
