// Signed documents from outside: parsing and checking every signature they carry.
#include <xercesc/framework/MemBufInputSource.hpp>

#include <cstddef>
#include <cstdint>

#include "crypto/xmlsig.h"
#include "xmlsafe/xmlsafe.h"

using namespace xercesc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qebo::crypto::xmlsig::initialise();
  XercesDOMParser parser;
  qebo::xml::RefusingResolver resolver;
  SecurityManager security;
  qebo::xml::guardParser(parser, resolver, security);
  parser.setDoNamespaces(true);
  parser.setErrorHandler(nullptr);
  MemBufInputSource in(data, size, "fuzz");
  try {
    parser.parse(in);
  } catch (...) {
    return 0;
  }
  DOMDocument* doc = parser.getDocument();
  if (!doc || parser.getErrorCount()) return 0;
  qebo::crypto::xmlsig::verifyAll(doc);
  return 0;
}
