#pragma once
// The text form of values in the user file's XML, over the kit's escaping. Whatever a user
// types must read back exactly through the resource reader, so:
//  - element content keeps a CDATA section, comment or processing instruction unchanged only
//    when that run is itself well-formed and reads back character for character; any other
//    run is escaped like plain text;
//  - a carriage return is written as "&#13;" (the parser would turn it into a line feed);
//  - a character XML 1.0 cannot carry at all (most C0 controls, U+FFFE, U+FFFF, a lone
//    surrogate) is written as the instruction <?qebo-char XXXX?>, which the reader turns back;
//  - attribute values are escaped fully (no run is kept), tab and line breaks as character
//    references; a value XML cannot carry is refused.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qebo::qbcabinet {

// Target of the instruction that stands for a character XML cannot carry.
inline constexpr std::u16string_view kCharInstructionTarget = u"qebo-char";

std::u16string EscapeXmlText(std::u16string_view text);

// The same, handed on in pieces: escaped text in pieces of at most about 1,048,576
// characters, each kept run as a piece of its own.
void EscapeXmlTextTo(std::u16string_view text, const std::function<void(std::u16string_view)>& sink);

// Attribute value; nullopt when it holds a character XML cannot carry.
std::optional<std::u16string> EscapeXmlAttribute(std::u16string_view text);

// The reverse of the five entity replacements, one step only; everything else is kept.
std::u16string UnescapeXml(std::u16string_view text);

// True when XML 1.0 can carry the code point c as a character.
bool IsXmlChar(char32_t c);

}  // namespace qebo::qbcabinet
