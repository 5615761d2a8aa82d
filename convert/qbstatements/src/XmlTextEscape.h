#pragma once
// Turning serialised XML into character data that a form item can store: everything is escaped
// except the sections that must stay markup (CDATA sections, comments, processing instructions,
// the XML declaration among them).
#include <string>
#include <string_view>

namespace qebo::qbstatements {

// The nearest complete protected section at or after `from`: its start and the position after
// its end marker; npos when there is none. Of two kinds found, the one starting first wins.
struct XmlSection {
  size_t begin, end;
};
XmlSection FindXmlSpecialSection(std::u16string_view text, size_t from);

// " & ' < > as the five predefined entities; every other character as it is.
void EscapeXmlChars(std::u16string_view text, std::u16string& out);

// Escapes the text in place, keeping the protected sections unchanged.
void EscapeXmlText(std::u16string& text);

}  // namespace qebo::qbstatements
