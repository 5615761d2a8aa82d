// Files read through the buffered stream: the first byte picks text or binary mode and the
// reader (lines with byte-order-mark detection, or compact integers), the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <pvcommon/kroBufferedStream.h>
#include <pvcommon/kroException.h>
#include <pvcommon/kroFileUrl.h>

using namespace qebo::pvcommon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  // One scratch file for the run, removed at exit.
  static const std::u16string name = kroCreateTempFile({}, u"fuzz");
  static const struct Scratch {
    std::string path;
    ~Scratch() { std::remove(path.c_str()); }
  } scratch{std::string(name.begin(), name.end())};
  const std::string& path = scratch.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  try {
    kroBufferedStream s;
    s.Open(name, {0, data[0] & 1, 1, 0});
    switch ((data[0] >> 1) % 4) {
      case 0: {
        std::u16string line;
        while (s.ReadLine(line)) {
        }
        break;
      }
      case 1:
        s.ReadText();
        break;
      case 2:
        for (;;) s.ReadInt();
      default:
        for (;;) s.ReadUInt16();
    }
  } catch (const kroExFull&) {
  }
  return 0;
}
