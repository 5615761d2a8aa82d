// The profile (ini) file reader: the input is the file. Its sections and keys are listed and
// read, then a key is written, which writes the file back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzroot.h"
#include "windows.h"

namespace {

// The strings of a NUL-separated list.
std::vector<std::u16string> items(const std::vector<WCHAR>& buf, DWORD n) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < n;) {
    std::u16string s(buf.data() + i);
    if (s.empty()) break;
    i += s.size() + 1;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = qebo::fuzz::dataRoot() / "fuzz.ini";
  qebo::fuzz::replaceFile(path, data, size);
  const std::string native = path.string();  // the root is a temporary folder: ASCII
  const std::u16string file(native.begin(), native.end());
  std::vector<WCHAR> buf(65536);
  DWORD n = GetPrivateProfileSectionNamesW(buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
  const std::vector<std::u16string> sections = items(buf, n);
  for (size_t s = 0; s < sections.size() && s < 64; ++s) {
    n = GetPrivateProfileSectionW(sections[s].c_str(), buf.data(), static_cast<DWORD>(buf.size()),
                                  file.c_str());
    n = GetPrivateProfileStringW(sections[s].c_str(), nullptr, u"", buf.data(),
                                 static_cast<DWORD>(buf.size()), file.c_str());
    const std::vector<std::u16string> keys = items(buf, n);
    for (size_t k = 0; k < keys.size() && k < 64; ++k) {
      WCHAR value[64];  // short on purpose: values are cut to the buffer
      GetPrivateProfileStringW(sections[s].c_str(), keys[k].c_str(), u"-", value, 64, file.c_str());
      GetPrivateProfileIntW(sections[s].c_str(), keys[k].c_str(), 7, file.c_str());
    }
  }
  WritePrivateProfileStringW(sections.empty() ? u"fuzz" : sections[0].c_str(), u"written", u"1",
                             file.c_str());
  return 0;
}
