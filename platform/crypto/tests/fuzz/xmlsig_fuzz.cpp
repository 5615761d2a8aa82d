// Signed documents from outside: parsing and checking every signature they carry.
#include <cstddef>
#include <cstdint>

#include "crypto/xmlsig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = qebo::crypto::xmlsig::parse(data, size);
  if (doc) qebo::crypto::xmlsig::verifyAll(doc.get());
  return 0;
}
