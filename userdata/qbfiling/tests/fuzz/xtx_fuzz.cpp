// The filing document's reader on arbitrary bytes: load (the namespace moved into the in-memory
// form), print, count, save both ways (the same bytes) and prune.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CLCXTXDOM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* dom = [] {  // the XML library stays up between runs
    auto* d = new qebo::qbfiling::CLCXTXDOM;
    d->InitDOM();
    return d;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);  // ends with a NUL
  if (!dom->LoadXml2(bytes.c_str())) return 0;
  std::u16string text;
  dom->GetXml(u"/", text);
  dom->GetNodeCount(u"//*");
  // The saved form written straight from the document is the one made the long way.
  std::string saved, longWay;
  const bool ok = dom->SaveToBytes(saved);
  if (ok != dom->ReparseSavedForm(longWay) || saved != longWay) __builtin_trap();
  dom->DeleteEmptyNodes(u"/*", true);
  return 0;
}
