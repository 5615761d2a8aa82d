#include <xmlkit/escape.h>

namespace qebo::xml {

namespace {
struct Replacement {
  char16_t c;
  unsigned flag;
  std::u16string_view text;
};
constexpr Replacement kReplacements[] = {
    {u'&', kEscapeAmp, u"&amp;"},   {u'<', kEscapeLt, u"&lt;"},      {u'>', kEscapeGt, u"&gt;"},
    {u'"', kEscapeQuot, u"&quot;"}, {u'\'', kEscapeApos, u"&apos;"}, {u'\t', kEscapeTab, u"&#9;"},
    {u'\n', kEscapeLf, u"&#10;"},   {u'\r', kEscapeCr, u"&#13;"},
};
}  // namespace

void appendEscaped(std::u16string& out, std::u16string_view text, unsigned chars) {
  out.reserve(out.size() + text.size());
  for (char16_t c : text) {
    const Replacement* hit = nullptr;
    for (const Replacement& r : kReplacements) {
      if (r.c == c) {
        if (chars & r.flag) hit = &r;
        break;
      }
    }
    if (hit) {
      out += hit->text;
    } else {
      out += c;
    }
  }
}

std::u16string escape(std::u16string_view text, unsigned chars) {
  std::u16string out;
  appendEscaped(out, text, chars);
  return out;
}

}  // namespace qebo::xml
