// Typed text through every check: the bytes are read as UTF-16 code units.
#include <cstddef>
#include <cstdint>
#include <string>

#include "screenkit/CLCCodeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  CLCCodeCheck check;
  check.IsValidChar(text.c_str());
  check.IsValidCharNoKanji(text.c_str());
  CLCCodeCheck::IsValidCharMultiLine(text.c_str());
  for (int kind = 0; kind < 5; ++kind) check.CheckByKind(text.c_str(), kind, kind % 2 == 0);
  check.IsValidUserIdNumber(text.c_str());
  check.IsValidCheckCode(text.c_str());
  std::u16string trimmed, code;
  check.CheckItemName(text.c_str(), &trimmed, &code);
  check.CheckFileName(text.c_str());
  check.HasNoForbiddenChar(text.c_str());
  std::string raw(reinterpret_cast<const char*>(data), size);
  CLCCodeCheck::HasReservedDeviceName(raw);
  std::u16string a = text, b = text;
  CLCCodeCheck::TrimBlank(a);
  CLCCodeCheck::TrimFileName(b);
  CLCCodeCheck::ReplaceAmpersand(text.c_str());
  return 0;
}
