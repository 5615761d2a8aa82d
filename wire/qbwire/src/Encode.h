#pragma once
// Escaping of request values: the URL composer's percent-escaping of a narrow text, and the two
// replacement passes of the parameter string.
#include <string>
#include <string_view>

namespace qebo::qbwire {

// Every byte outside printable ASCII, and the characters that cannot stand in a URL as themselves
// ("%" included), as "%XX"; empty for an empty input.
std::string Encode(std::string_view text);
// "=", "&", "?" and "+" as escapes, after Encode.
std::string StrReplace(std::string_view text);
// The 23 characters of raw values as escapes, on CP932 text (second bytes of double-byte
// characters are never taken for ASCII).
std::string StrReplaceEx(std::string_view text);

}  // namespace qebo::qbwire
