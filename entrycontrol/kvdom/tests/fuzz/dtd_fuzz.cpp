// The DTD import on arbitrary bytes: a DTD-only load (XML or SGML by the first byte), then every
// declaration printed, each content model run through its automata and its required content
// built.
#include <cstddef>
#include <cstdint>

#include "fuzzdir.h"
#include "kvdom.h"

using namespace qebo::kvdom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int kind = size && (data[0] & 1) ? 5 : 4;
  std::string path = fuzz::Put("input.dtd", size ? data + 1 : data, size ? size - 1 : 0);
  CDOMDocument doc;
  int result = doc.LoadFile(path, kind);
  if (result < 0 || result > 10) __builtin_trap();
  for (auto& [name, decl] : doc.ElementDecls()) {
    (void)decl->GetText();
    if (auto* attrs = doc.GetAttributeDecls(name))
      for (auto& [an, ad] : *attrs) (void)ad->GetText();
    CDOMElement* element = doc.CreateElement(name, true);
    if (element) (void)doc.ValidateChildren(element);
  }
  return 0;
}
