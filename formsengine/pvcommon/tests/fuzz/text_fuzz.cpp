// Text from outside through the common library: the bytes decoded by every converter, the
// encoding sniffed and the character-set name looked up, and the text read as a length.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroException.h>
#include <pvcommon/kroUnitSpan.h>

using namespace qebo::pvcommon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  kroDetectEncodingName(bytes);
  std::u16string text;
  for (int32_t cp : {kCpShiftJis, kCpUtf8, kCpUtf16, kCpUtf16BE, kCpUtf16LE}) {
    auto converter = kroCodePage::ForNumber(cp);
    std::u16string wide = converter->ToWide(bytes);
    converter->ToMultiByte(wide);
    if (cp == kCpUtf8) text = wide;
  }
  kroCodePage::NumberForName(text.substr(0, 64));
  try {
    kroUnitSpan length = kroUnitSpan::Parse(text.substr(0, 64));
    length.Format();
    kroUnitSpan::UnitFromName(text.substr(0, 64));
  } catch (const kroExFull&) {
  }
  return 0;
}
