// Signed documents from outside: parsing and checking every signature they carry.
#include <cstddef>
#include <cstdint>

#include "crypto/xmlsig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qebo::crypto::xmlsig::Document parsed(data, size);
  if (parsed.doc) qebo::crypto::xmlsig::verifyAll(parsed.doc);
  return 0;
}
