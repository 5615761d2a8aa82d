// BSTR: a 4-byte byte count, the UTF-16 text, then a 16-bit terminator. The pointer handed out
// is the start of the text.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <oleauto.h>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

BSTR allocBytes(const void* data, UINT bytes) {
  // Room for the prefix, the bytes and a whole terminating character.
  size_t total = kPrefix + static_cast<size_t>(bytes) + sizeof(OLECHAR) + 1;
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (!block) return nullptr;
  uint32_t count = bytes;
  std::memcpy(block, &count, kPrefix);
  unsigned char* text = block + kPrefix;
  if (data)
    std::memcpy(text, data, bytes);
  else
    std::memset(text, 0, bytes);
  std::memset(text + bytes, 0, sizeof(OLECHAR) + 1);
  return reinterpret_cast<BSTR>(text);
}

unsigned char* blockOf(BSTR b) { return reinterpret_cast<unsigned char*>(b) - kPrefix; }

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  UINT n = 0;
  while (psz[n]) ++n;
  return SysAllocStringLen(psz, n);
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > 0x7FFFFFF0u / sizeof(OLECHAR)) return nullptr;
  return allocBytes(strIn, ui * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
  if (len > 0x7FFFFFF0u) return nullptr;
  return allocBytes(psz, len);
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  UINT n = 0;
  if (psz)
    while (psz[n]) ++n;
  return SysReAllocStringLen(pbstr, psz, n);
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  // The source may lie inside the old string, so copy before freeing it.
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(blockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  uint32_t count;
  std::memcpy(&count, blockOf(bstr), kPrefix);
  return count;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

// Strings compared as CompareString does for the locale, with the given flags; with LCID 0 and
// no flags, byte by byte. A null string is an empty one, and trailing NULs do not count.
HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID lcid, ULONG dwFlags) {
  UINT la = SysStringLen(bstrLeft), lb = SysStringLen(bstrRight);
  while (la && bstrLeft[la - 1] == 0) --la;
  while (lb && bstrRight[lb - 1] == 0) --lb;
  if (lcid == 0 && dwFlags == 0) {
    const size_t bytes = std::min(la, lb) * sizeof(OLECHAR);
    const int c = bytes ? std::memcmp(bstrLeft, bstrRight, bytes) : 0;
    if (c) return c < 0 ? VARCMP_LT : VARCMP_GT;
    return la == lb ? VARCMP_EQ : la < lb ? VARCMP_LT : VARCMP_GT;
  }
  const int c = CompareStringW(lcid, dwFlags, bstrLeft ? bstrLeft : u"", static_cast<int>(la),
                               bstrRight ? bstrRight : u"", static_cast<int>(lb));
  if (!c) return E_INVALIDARG;
  return c - CSTR_LESS_THAN + VARCMP_LT;
}
