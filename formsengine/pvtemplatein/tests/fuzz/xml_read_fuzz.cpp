// Template text from outside: the bytes taken as UTF-16 (and, from an odd first byte, as
// UTF-8) and read through the XML layer into a tree that records every event.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pvcommon/kroCodePage.h>

#include "kroXmlReader.h"
#include "recorder.h"

using namespace qebo::pvtemplatein;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  std::u16string text;
  if (data[0] & 1) {
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    text = qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(bytes);
  } else {
    for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  test::Log log;
  log.skip = u"skip";
  test::RecordingHandler handler(log);
  kroXmlStringSource source(text.data(), text.size());
  kroXmlParse(handler, source);
  return 0;
}
