// Filing data handed to the server-signing library: the digest and template computation and the
// check of signed data.
#include <atlbase.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sigling.h"

extern "C" int WINAPI ComputeDigestValueFromData(VARIANT, LPWSTR*, LPWSTR*, LPWSTR*);
extern "C" int WINAPI VerifyDigestAndSignatureValueFromData(VARIANT, LPCSTR);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CComVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
  if (size) std::memcpy(v.parray->pvData, data, size);
  LPWSTR digest = nullptr, id = nullptr, tmpl = nullptr;
  ComputeDigestValueFromData(v, &digest, &id, &tmpl);
  for (LPWSTR p : {digest, id, tmpl})
    if (p) GlobalFree(p);
  VerifyDigestAndSignatureValueFromData(v, "AAAA");
  return 0;
}
