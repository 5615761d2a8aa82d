// Task memory and the text form of GUIDs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <com/runtime.h>

#include "variant_internal.h"

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return std::realloc(pv, cb ? cb : 1); }

void CoTaskMemFree(LPVOID pv) { std::free(pv); }

int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < 39) return 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  for (int k = 0; k < 39; ++k) lpsz[k] = static_cast<OLECHAR>(buf[k]);
  return 39;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (!*lplpsz) return E_OUTOFMEMORY;
  StringFromGUID2(rclsid, *lplpsz, 39);
  return S_OK;
}

HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return StringFromCLSID(riid, lplpsz); }

namespace qebo::com {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" exactly (braces required), any case of hex digits.
bool parseGuid(const OLECHAR* s, GUID& g) {
  if (!s) return false;
  static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  uint8_t nib[32];
  int n = 0;
  for (int k = 0; k < 38; ++k) {
    OLECHAR c = s[k];
    if (kShape[k] == 'X') {
      int v = c >= u'0' && c <= u'9'   ? c - u'0'
              : c >= u'a' && c <= u'f' ? c - u'a' + 10
              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                       : -1;
      if (v < 0) return false;
      nib[n++] = static_cast<uint8_t>(v);
    } else if (c != static_cast<OLECHAR>(kShape[k])) {
      return false;
    }
  }
  if (s[38] != 0) return false;
  auto take = [&](int from, int count) {
    uint32_t v = 0;
    for (int k = 0; k < count; ++k) v = v * 16 + nib[from + k];
    return v;
  };
  g.Data1 = take(0, 8);
  g.Data2 = static_cast<uint16_t>(take(8, 4));
  g.Data3 = static_cast<uint16_t>(take(12, 4));
  for (int k = 0; k < 8; ++k) g.Data4[k] = static_cast<uint8_t>(take(16 + 2 * k, 2));
  return true;
}

}  // namespace qebo::com

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  if (!lpsz) {
    *lpiid = GUID_NULL;
    return S_OK;
  }
  return qebo::com::parseGuid(lpsz, *lpiid) ? S_OK : CO_E_IIDSTRING;
}

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  uint64_t a = gen(), b = gen();
  std::memcpy(pguid, &a, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(pguid) + 8, &b, 8);
  // Version 4 (random), variant 1.
  pguid->Data3 = static_cast<uint16_t>((pguid->Data3 & 0x0FFF) | 0x4000);
  pguid->Data4[0] = static_cast<uint8_t>((pguid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}
