// XO text from outside: the input read as a data text (first byte even) or as a definition
// followed by a data text after the first line "--" (first byte odd), then written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroException.h>

#include "kroXOContainer.h"

using namespace qebo::pvobjmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 32768) return 0;
  bool withDefinition = data[0] & 1;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::u16string text = qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(bytes);
  kroXOContainer container;
  std::u16string_view body = text;
  try {
    if (withDefinition) {
      size_t split = text.find(u"\n--\n");
      std::u16string_view definition = std::u16string_view(text).substr(0, split);
      body =
          split == std::u16string::npos ? std::u16string_view() : std::u16string_view(text).substr(split + 4);
      container.Definition().ParseText(definition, u"fuzz");
    }
  } catch (const qebo::pvcommon::kroExFull&) {
  }
  try {
    container.ParseString(body, data[0] & 2);
  } catch (const qebo::pvcommon::kroExFull&) {
  }
  try {
    qebo::pvcommon::kroString out;
    container.WriteString(out);
    kroXOContainer again;
    again.ParseString(out, false);
  } catch (const qebo::pvcommon::kroExFull&) {
  }
  return 0;
}
