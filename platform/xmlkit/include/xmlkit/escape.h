#pragma once
// The one escaping helper for XML written as text. Which characters are replaced is the
// caller's choice (a writer must keep the exact form its files have always had):
//
//   qebo::xml::escape(u"a<b & \"c\"", qebo::xml::kEscapeText)        // a&lt;b &amp; "c"
//   qebo::xml::appendEscaped(out, value, qebo::xml::kEscapeAttribute);
#include <string>
#include <string_view>

namespace qebo::xml {

enum EscapeChar : unsigned {
  kEscapeAmp = 1u << 0,   // & as &amp;
  kEscapeLt = 1u << 1,    // < as &lt;
  kEscapeGt = 1u << 2,    // > as &gt;
  kEscapeQuot = 1u << 3,  // " as &quot;
  kEscapeApos = 1u << 4,  // ' as &apos;
  kEscapeTab = 1u << 5,   // tab as &#9;
  kEscapeLf = 1u << 6,    // line feed as &#10;
  kEscapeCr = 1u << 7,    // carriage return as &#13;
};

// Element content: & < >.
inline constexpr unsigned kEscapeText = kEscapeAmp | kEscapeLt | kEscapeGt;
// An attribute value between double quotes: & < ".
inline constexpr unsigned kEscapeAttribute = kEscapeAmp | kEscapeLt | kEscapeQuot;
// The five predefined entities.
inline constexpr unsigned kEscapeMarkup = kEscapeAmp | kEscapeLt | kEscapeGt | kEscapeQuot | kEscapeApos;
// The five, and tab and line breaks as character references (they survive attribute
// normalisation).
inline constexpr unsigned kEscapeAll = kEscapeMarkup | kEscapeTab | kEscapeLf | kEscapeCr;

void appendEscaped(std::u16string& out, std::u16string_view text, unsigned chars = kEscapeText);
std::u16string escape(std::u16string_view text, unsigned chars = kEscapeText);

}  // namespace qebo::xml
