// Loading outside documents: as bytes (a file) and as text (loadXML), then their text forms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Dom.h"

using namespace qebo::msxml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool fromString : {false, true}) {
    Document* d = Document::create();
    d->settings.preserveWhiteSpace = size > 0 && (data[0] & 1);
    if (d->loadBytes(bytes, fromString, u"") == S_OK) {
      (void)xmlOf(d->xml());
      (void)textOf(d->xml(), d->settings.preserveWhiteSpace);
    }
    d->Release();
  }
  return 0;
}
