// Whole-file conversion between Shift_JIS (CP932), UTF-8 without byte order mark, UTF-16 and
// "XML" (the encoding the document declares), in the six modes the control uses:
//   0 Shift_JIS to UTF-8n, 1 Shift_JIS to UTF-16, 2 XML to Shift_JIS, 3 UTF-16 to Shift_JIS,
//   4 UTF-16 to UTF-8n, 5 XML to UTF-16.
// Characters the target cannot carry become "?". UTF-16 is written little-endian with a byte
// order mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qebo::kvsheet {

bool ConvertFileEncoding(std::u16string_view source, std::u16string_view target, int mode, int option);
bool ConvertFileEncodingInPlace(std::u16string_view path, int mode, int option);
// Inserts the document type declaration before the first element of a UTF-16 XML file.
bool InsertDoctype(std::u16string_view path, std::u16string_view declaration);

// Decoding of whole texts, for callers that hold the bytes already.
std::optional<std::u16string> DecodeXml(std::string_view bytes);  // by byte order mark or declaration
std::u16string DecodeUtf16(std::string_view bytes);               // by byte order mark, else little-endian

}  // namespace qebo::kvsheet
