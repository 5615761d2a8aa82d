// The local heap, kept here only while no memory module provides it.
#include "winapi/winformat.h"

#if !__has_include("winapi/memoryapi.h")
#include <cstdlib>
#include <cstring>

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  void* p = std::malloc(uBytes ? uBytes : 1);
  if (p && (uFlags & LMEM_ZEROINIT)) std::memset(p, 0, uBytes);
  return p;
}

HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}
#endif
