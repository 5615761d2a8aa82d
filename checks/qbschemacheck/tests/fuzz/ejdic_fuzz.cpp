// The message table's reader on arbitrary file contents, then a translation with what it read.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include <windows.h>
#include <winapi/qeboroot.h>
#include "CLCEJDic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = qebo::dataRoot() / "ejdic_fuzz.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qebo::qbschemacheck::CLCEJDic dic;
  dic.setFileName(qebo::utf8ToWide(file.string()));
  (void)dic.translate(u"value 'abc' does not match regular expression facet '[0-9]+' element 'x'");
  (void)dic.load();
  return 0;
}
