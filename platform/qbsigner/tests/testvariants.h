#pragma once
// Byte arrays in VARIANTs for the signer's tests.
#include <atlbase.h>

#include <cstring>
#include <string>

inline CComVariant bytesVariant(const std::string& s) {
  CComVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(s.size()));
  if (!s.empty()) std::memcpy(v.parray->pvData, s.data(), s.size());
  return v;
}
