#include "UserFileText.h"

#include <array>
#include <cstdio>

#include <xmlkit/escape.h>

namespace qebo::qbcabinet {
namespace {

constexpr size_t kPieceLimit = 1048575;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsAsciiNameStart(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool IsAsciiName(char16_t c) {
  return IsAsciiNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// Every character of the run is carried as itself: XML characters, paired surrogates, no CR.
bool CarriedAsIs(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u'\r') return false;
    if (IsHigh(c)) {
      if (i + 1 >= s.size() || !IsLow(s[i + 1])) return false;
      ++i;
      continue;
    }
    if (IsLow(c) || !IsXmlChar(c)) return false;
  }
  return true;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// A run the parser reads back exactly as these characters.
bool RunReadsBack(std::u16string_view run) {
  if (!CarriedAsIs(run)) return false;
  if (run.starts_with(u"<![CDATA[")) return true;  // ends at the first "]]>" by construction
  if (run.starts_with(u"<!--")) {
    if (run.size() < 7) return false;
    std::u16string_view body = run.substr(4, run.size() - 7);
    return body.find(u"--") == std::u16string_view::npos && (body.empty() || body.back() != u'-');
  }
  // Processing instruction: an ASCII target that is not reserved, then nothing or one blank
  // and data that does not start with white space (the reader rebuilds exactly this form).
  if (run.size() < 4) return false;
  std::u16string_view inner = run.substr(2, run.size() - 4);
  size_t n = 0;
  if (inner.empty() || !IsAsciiNameStart(inner[0])) return false;
  while (n < inner.size() && IsAsciiName(inner[n])) ++n;
  std::u16string_view target = inner.substr(0, n);
  if (EqualsNoCase(target, u"xml") || target == kCharInstructionTarget) return false;
  std::u16string_view rest = inner.substr(n);
  if (rest.empty()) return true;
  return rest.size() >= 2 && rest[0] == u' ' && !IsSpace(rest[1]);
}

// The earliest complete run at or after pos: [begin, end), or npos.
std::pair<size_t, size_t> NextRun(std::u16string_view text, size_t pos) {
  static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 3> kinds = {
      {{u"<![CDATA[", u"]]>"}, {u"<!--", u"-->"}, {u"<?", u"?>"}}};
  size_t best = std::u16string_view::npos, bestEnd = 0;
  for (const auto& [open, close] : kinds) {
    size_t b = text.find(open, pos);
    if (b == std::u16string_view::npos || b >= best) continue;
    size_t e = text.find(close, b);  // the closer may overlap the opener
    if (e == std::u16string_view::npos) continue;
    best = b;
    bestEnd = e + close.size();
  }
  return {best, bestEnd};
}

void AppendCharInstruction(std::u16string& out, char16_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
  out += u"<?";
  out += kCharInstructionTarget;
  out += u' ';
  for (const char* p = buf; *p; ++p) out += static_cast<char16_t>(*p);
  out += u"?>";
}

// Appends s with `chars` replaced by the kit's escaping; a character XML cannot carry goes to
// `bad` (which appends its own form, or answers false to refuse the text).
template <class Bad>
bool AppendCarried(std::u16string& out, std::u16string_view s, unsigned chars, Bad bad) {
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
      ++i;
      continue;
    }
    if (!IsHigh(c) && !IsLow(c) && IsXmlChar(c)) continue;
    qebo::xml::appendEscaped(out, s.substr(start, i - start), chars);
    if (!bad(c)) return false;
    start = i + 1;
  }
  qebo::xml::appendEscaped(out, s.substr(start), chars);
  return true;
}

// Escapes plain text (no run kept) for element content: the five entities and CR.
void EscapePlain(std::u16string_view s, std::u16string& out) {
  AppendCarried(out, s, qebo::xml::kEscapeMarkup | qebo::xml::kEscapeCr, [&](char16_t c) {
    AppendCharInstruction(out, c);
    return true;
  });
}

}  // namespace

bool IsXmlChar(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  if (c <= 0xD7FF) return true;
  if (c <= 0xDFFF) return false;
  if (c <= 0xFFFD) return true;
  if (c <= 0xFFFF) return false;
  return c <= 0x10FFFF;
}

void EscapeXmlTextTo(std::u16string_view text, const std::function<void(std::u16string_view)>& sink) {
  std::u16string buf;
  auto flush = [&] {
    if (!buf.empty()) sink(buf);
    buf.clear();
  };
  auto plain = [&](std::u16string_view s) {
    // Escape in slices so that the buffer stays near the limit; never split a pair.
    while (!s.empty()) {
      size_t take = std::min<size_t>(s.size(), 1024);
      if (take < s.size() && IsHigh(s[take - 1])) ++take;
      EscapePlain(s.substr(0, take), buf);
      s.remove_prefix(take);
      if (buf.size() > kPieceLimit) flush();
    }
  };
  size_t pos = 0;
  while (pos < text.size()) {
    auto [b, e] = NextRun(text, pos);
    if (b == std::u16string_view::npos) break;
    plain(text.substr(pos, b - pos));
    std::u16string_view run = text.substr(b, e - b);
    if (RunReadsBack(run)) {
      flush();
      sink(run);
    } else {
      plain(run);
    }
    pos = e;
  }
  plain(text.substr(pos));
  flush();
}

std::u16string EscapeXmlText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  EscapeXmlTextTo(text, [&](std::u16string_view piece) { out += piece; });
  return out;
}

std::optional<std::u16string> EscapeXmlAttribute(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  if (!AppendCarried(out, s, qebo::xml::kEscapeAll, [](char16_t) { return false; })) return std::nullopt;
  return out;
}

std::u16string UnescapeXml(std::u16string_view s) {
  static constexpr std::array<std::pair<std::u16string_view, char16_t>, 5> entities = {
      {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&quot;", u'"'}, {u"&gt;", u'>'}, {u"&apos;", u'\''}}};
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') {
      bool done = false;
      for (const auto& [entity, ch] : entities) {
        if (s.substr(i).starts_with(entity)) {
          out += ch;
          i += entity.size() - 1;
          done = true;
          break;
        }
      }
      if (done) continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace qebo::qbcabinet
