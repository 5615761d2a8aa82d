// Filing data handed to the server-signing library: the digest and template computation and the
// check of signed data against a digest.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SiglingCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  LPWSTR digest = nullptr, id = nullptr, tmpl = nullptr;
  qebo::qbsigner::sigling::compute(bytes, &digest, &id, &tmpl);
  for (LPWSTR p : {digest, id, tmpl})
    if (p) GlobalFree(p);
  qebo::qbsigner::sigling::verify(bytes, "AAAA");
  return 0;
}
