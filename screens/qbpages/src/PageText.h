#pragma once
// Text helpers of the page control: the escaping of page contents (markup sections kept), the
// blanks trimmed from report contents, and the XML namespaces written around pages.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace qebo::qbpages {

// The five markup characters as entities, except inside CDATA sections, comments and processing
// instructions, which are copied unchanged.
std::u16string EscapeContent(std::u16string_view text);
// The reverse: the five entities decoded outside those sections. An ampersand that begins none of
// the five is kept as it is.
std::u16string UnescapeContent(std::u16string_view text);
// The five markup characters as entities everywhere.
std::u16string EscapeAll(std::u16string_view text);

// Without leading and trailing spaces, ideographic spaces, tabs and line feeds (carriage returns
// stay).
std::u16string TrimReportBlanks(std::u16string_view text);
// Without leading and trailing half-width spaces.
std::u16string TrimSpaces(std::u16string_view text);
// The text before its first space (all of it when it has none).
std::u16string BeforeFirstSpace(std::u16string_view text);
// The text before its last "-" (all of it when it has none).
std::u16string BeforeLastHyphen(std::u16string_view text);

// "<base>/XSD/general" and its siblings.
std::u16string ServiceNamespace(std::u16string_view path);
inline constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char16_t kXlinkNamespace[] = u"http://www.w3.org/1999/xlink";
inline constexpr char16_t kDsigNamespace[] = u"http://www.w3.org/2000/09/xmldsig#";

// The stored text forms of the kinds: `<tag a="..." b="...">inner</tag>`, each attribute after one
// space, its value escaped (& < " as entities) so that no value can break the text.
struct Attribute {
  std::u16string_view name;
  std::u16string* value;
};
std::u16string WriteEnvelope(
    std::u16string_view tag,
    std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> attributes,
    std::u16string_view inner);
// Reads such a text: the values of the attributes in this order (decoded), the one character
// after the last value skipped unchecked, and the text up to the first end tag. False when the
// text differs; the values read before the difference are kept.
bool ReadEnvelope(std::u16string_view text, std::u16string_view tag,
                  std::initializer_list<Attribute> attributes, std::u16string_view& inner);
// Reads ` name="value"` at pos (the value decoded) and moves past it; false when the text differs.
bool ReadAttribute(std::u16string_view text, size_t& pos, std::u16string_view name, std::u16string& value);
// A value as the stored texts write it.
std::u16string AttributeValue(std::u16string_view value);

// An attribute written as one space, the name, "=" and the value between double quotes.
void AppendAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value);
std::u16string Decimal(long value);
// A decimal integer at the start of the text; 0 when there is none.
long ParseDecimal(std::u16string_view text);

}  // namespace qebo::qbpages
