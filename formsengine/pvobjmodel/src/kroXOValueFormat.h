#pragma once
// The printf-like value formats of XO properties: a literal prefix, one conversion and a
// literal suffix. The same format writes a value and reads it back.
#include <cstdint>
#include <string>
#include <string_view>

namespace qebo::pvobjmodel {

struct kroXOFormatSpec {
  std::u16string prefix;
  std::u16string suffix;
  std::string flags;   // of "-+0 #"
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  char type = 0;       // one of "cCdiouxXeEfgGnps"
};

// Splits a format; message 10005 with the format when it cannot be split.
kroXOFormatSpec kroXOParseFormatSpec(std::u16string_view format);

// The format filled with a value (the conversion takes whichever kind it names).
std::u16string kroXOFormatLong(std::u16string_view format, long value);
std::u16string kroXOFormatDouble(std::u16string_view format, double value);
std::u16string kroXOFormatText(std::u16string_view format, std::u16string_view value);

// Scanners: the characters taken; messages 10003 (text) and 10005 (format) on failure.
size_t kroXOScanInteger(std::u16string_view format, std::u16string_view text, int32_t& value);
size_t kroXOScanFloat(std::u16string_view format, std::u16string_view text, double& value);
size_t kroXOScanString(std::u16string_view format, std::u16string_view text, std::u16string_view terminator,
                       std::u16string& value);

}  // namespace qebo::pvobjmodel
