// Global, local and process-heap blocks over malloc, each with its size on record so sizes can
// be asked and bad handles refused.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "sys/textutil.h"
#include <winapi/memoryapi.h>

using qebo::sys::fail;

namespace {

#define ERROR_NOT_LOCKED_CODE 158

struct Moveable {
  void* data = nullptr;
  size_t size = 0;
  UINT locks = 0;
  UINT flags = 0;
};

std::mutex g_memMutex;
std::unordered_map<void*, size_t> g_fixed;                        // address -> size
std::unordered_map<void*, std::unique_ptr<Moveable>> g_moveable;  // handle -> block

void* rawAlloc(size_t n, bool zero) {
  void* p = zero ? std::calloc(n ? n : 1, 1) : std::malloc(n ? n : 1);
  return p;
}

// Grows or shrinks a block, zeroing new bytes when asked.
void* rawResize(void* p, size_t oldSize, size_t n, bool zero) {
  void* q = std::realloc(p, n ? n : 1);
  if (q && zero && n > oldSize) std::memset(static_cast<char*>(q) + oldSize, 0, n - oldSize);
  return q;
}

void* fixedAlloc(size_t n, bool zero) {
  void* p = rawAlloc(n, zero);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(g_memMutex);
  g_fixed[p] = n;
  return p;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  bool zero = uFlags & GMEM_ZEROINIT;
  if (!(uFlags & GMEM_MOVEABLE)) {
    void* p = fixedAlloc(dwBytes, zero);
    return p ? p : fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL(nullptr));
  }
  auto block = std::make_unique<Moveable>();
  block->data = rawAlloc(dwBytes, zero);
  if (!block->data) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL(nullptr));
  block->size = dwBytes;
  block->flags = uFlags;
  std::lock_guard<std::mutex> lock(g_memMutex);
  HGLOBAL h = block.get();
  g_moveable.emplace(h, std::move(block));
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  bool zero = uFlags & GMEM_ZEROINIT;
  std::lock_guard<std::mutex> lock(g_memMutex);
  if (auto it = g_moveable.find(hMem); it != g_moveable.end()) {
    if (uFlags & GMEM_MODIFY) return hMem;
    void* q = rawResize(it->second->data, it->second->size, dwBytes, zero);
    if (!q) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL(nullptr));
    it->second->data = q;
    it->second->size = dwBytes;
    return hMem;
  }
  auto it = g_fixed.find(hMem);
  if (it == g_fixed.end()) return fail(ERROR_INVALID_HANDLE, HGLOBAL(nullptr));
  if (uFlags & GMEM_MODIFY) return hMem;
  if (dwBytes <= it->second) {  // shrinking keeps the address
    it->second = dwBytes;
    return hMem;
  }
  // A fixed block may move only when the caller allows it.
  if (!(uFlags & GMEM_MOVEABLE)) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL(nullptr));
  size_t old = it->second;
  void* q = rawResize(hMem, old, dwBytes, zero);
  if (!q) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL(nullptr));
  g_fixed.erase(it);
  g_fixed[q] = dwBytes;
  return q;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_memMutex);
  if (auto it = g_moveable.find(hMem); it != g_moveable.end()) {
    ++it->second->locks;
    return it->second->data;
  }
  if (g_fixed.count(hMem)) return hMem;
  return fail(ERROR_INVALID_HANDLE, LPVOID(nullptr));
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_memMutex);
  if (auto it = g_moveable.find(hMem); it != g_moveable.end()) {
    if (it->second->locks == 0) return fail(ERROR_NOT_LOCKED_CODE, FALSE);
    if (--it->second->locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
  }
  if (g_fixed.count(hMem)) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return fail(ERROR_INVALID_HANDLE, FALSE);
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_memMutex);
  if (auto it = g_moveable.find(hMem); it != g_moveable.end()) return it->second->size;
  if (auto it = g_fixed.find(hMem); it != g_fixed.end()) return it->second;
  return fail(ERROR_INVALID_HANDLE, SIZE_T(0));
}

UINT GlobalFlags(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_memMutex);
  if (auto it = g_moveable.find(hMem); it != g_moveable.end()) return it->second->locks & 0xFF;
  if (g_fixed.count(hMem)) return 0;
  return fail(ERROR_INVALID_HANDLE, UINT(GMEM_INVALID_HANDLE));
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  std::lock_guard<std::mutex> lock(g_memMutex);
  void* p = const_cast<void*>(pMem);
  if (g_fixed.count(p)) return p;
  for (auto& [h, block] : g_moveable)
    if (block->data == p) return h;
  return fail(ERROR_INVALID_HANDLE, HGLOBAL(nullptr));
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  std::lock_guard<std::mutex> lock(g_memMutex);
  if (auto it = g_moveable.find(hMem); it != g_moveable.end()) {
    std::free(it->second->data);
    g_moveable.erase(it);
    return nullptr;
  }
  if (auto it = g_fixed.find(hMem); it != g_fixed.end()) {
    g_fixed.erase(it);
    std::free(hMem);
    return nullptr;
  }
  return fail(ERROR_INVALID_HANDLE, hMem);
}

// Local memory is global memory: the flags have the same values.
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return GlobalReAlloc(hMem, uBytes, uFlags); }
LPVOID LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
HLOCAL LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }

namespace {
int g_processHeap;
}

HANDLE GetProcessHeap() { return &g_processHeap; }

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  if (hHeap != &g_processHeap) return fail(ERROR_INVALID_HANDLE, LPVOID(nullptr));
  void* p = fixedAlloc(dwBytes, dwFlags & HEAP_ZERO_MEMORY);
  return p ? p : fail(ERROR_NOT_ENOUGH_MEMORY, LPVOID(nullptr));
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  if (hHeap != &g_processHeap) return fail(ERROR_INVALID_HANDLE, LPVOID(nullptr));
  std::lock_guard<std::mutex> lock(g_memMutex);
  auto it = g_fixed.find(lpMem);
  if (it == g_fixed.end()) return fail(ERROR_INVALID_PARAMETER, LPVOID(nullptr));
  bool zero = dwFlags & HEAP_ZERO_MEMORY;
  if (dwBytes <= it->second) {
    it->second = dwBytes;
    return lpMem;
  }
  if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) return fail(ERROR_NOT_ENOUGH_MEMORY, LPVOID(nullptr));
  void* q = rawResize(lpMem, it->second, dwBytes, zero);
  if (!q) return fail(ERROR_NOT_ENOUGH_MEMORY, LPVOID(nullptr));
  g_fixed.erase(it);
  g_fixed[q] = dwBytes;
  return q;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem) {
  if (hHeap != &g_processHeap) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (!lpMem) return TRUE;
  std::lock_guard<std::mutex> lock(g_memMutex);
  auto it = g_fixed.find(lpMem);
  if (it == g_fixed.end()) return fail(ERROR_INVALID_PARAMETER, FALSE);
  g_fixed.erase(it);
  std::free(lpMem);
  return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD, LPCVOID lpMem) {
  if (hHeap != &g_processHeap) return fail(ERROR_INVALID_HANDLE, SIZE_T(-1));
  std::lock_guard<std::mutex> lock(g_memMutex);
  auto it = g_fixed.find(const_cast<void*>(lpMem));
  return it == g_fixed.end() ? fail(ERROR_INVALID_PARAMETER, SIZE_T(-1)) : it->second;
}
