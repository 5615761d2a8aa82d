// The guarded parsers on arbitrary bytes: the DOM parser with and without a DOCTYPE allowed,
// then the SAX2 reader; each written back out when it loads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include <xmlkit/parse.h>
#include <xmlkit/platform.h>
#include <xmlkit/write.h>

namespace {
class Quiet : public xercesc::DefaultHandler {
 public:
  void fatalError(const xercesc::SAXParseException& e) override { throw e; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* platform = new qebo::xml::Platform;
  (void)platform;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool refuse : {false, true}) {
    qebo::xml::ParseError error;
    auto doc =
        qebo::xml::parseMemory(bytes, error, {.guard = {.refuseDoctype = refuse}, .namespaces = refuse});
    if (doc) (void)qebo::xml::writeText(*doc);
  }
  auto reader = qebo::xml::createReader();
  Quiet handler;
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->setEntityResolver(&handler);
  xercesc::MemBufInputSource source(data, size, "fuzz");
  try {
    reader->parse(source);
  } catch (...) {
  }
  return 0;
}
