// The checks made on a user file's bytes before it is parsed: the UTF-8 decoding (replacing
// what is not UTF-8) and the revision scan of the decoded text.
#include <cstddef>
#include <cstdint>

#include "CLCFileIO.h"
#include "CLCResourceManager.h"

using namespace qebo::qbcabinet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  if (!CLCCrypt::DecodeUtf8({}, data, size, text)) return 0;
  qebo::com::Guard(u"fuzz", [&] {
    CheckRevision(text);
    // The text as both sides of a comparison: malformed first parts raise, never crash.
    CompareDllVersion(text, text);
    return S_OK;
  });
  return 0;
}
