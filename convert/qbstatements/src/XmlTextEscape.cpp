#include "XmlTextEscape.h"

#include <xmlkit/escape.h>

namespace qebo::qbstatements {

XmlSection FindXmlSpecialSection(std::u16string_view text, size_t from) {
  constexpr struct {
    std::u16string_view open, close;
  } kinds[] = {{u"<![CDATA[", u"]]>"}, {u"<!--", u"-->"}, {u"<?", u"?>"}};
  XmlSection best{std::u16string_view::npos, std::u16string_view::npos};
  for (const auto& k : kinds) {
    const size_t b = text.find(k.open, from);
    if (b == std::u16string_view::npos || b >= best.begin) continue;
    // The end marker is looked for from the first character of the start marker on.
    const size_t e = text.find(k.close, b);
    if (e == std::u16string_view::npos) continue;
    best = {b, e + k.close.size()};
  }
  return best;
}

void EscapeXmlChars(std::u16string_view text, std::u16string& out) {
  xml::appendEscaped(out, text, xml::kEscapeMarkup);
}

void EscapeXmlText(std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 4);
  const std::u16string_view in(text);
  size_t at = 0;
  for (;;) {
    const XmlSection s = FindXmlSpecialSection(in, at);
    if (s.begin == std::u16string_view::npos) {
      EscapeXmlChars(in.substr(at), out);
      break;
    }
    EscapeXmlChars(in.substr(at, s.begin - at), out);
    out.append(in.substr(s.begin, s.end - s.begin));
    at = s.end;
  }
  text = std::move(out);
}

}  // namespace qebo::qbstatements
