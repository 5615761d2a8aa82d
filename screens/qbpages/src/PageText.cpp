#include "PageText.h"

#include <string>

#include <xmlkit/escape.h>

#include "qbpages.h"

namespace qebo::qbpages {

namespace {

// The end of the markup section that starts at `pos` (one past its closer), or npos when none
// starts there or its closer is missing.
size_t SectionEnd(std::u16string_view text, size_t pos) {
  struct Kind {
    std::u16string_view open, close;
  };
  static constexpr Kind kinds[] = {{u"<![CDATA[", u"]]>"}, {u"<!--", u"-->"}, {u"<?", u"?>"}};
  for (const Kind& k : kinds) {
    if (text.substr(pos, k.open.size()) != k.open) continue;
    size_t close = text.find(k.close, pos + k.open.size());
    if (close == std::u16string_view::npos) return std::u16string_view::npos;
    return close + k.close.size();
  }
  return std::u16string_view::npos;
}

const char16_t* EntityOf(char16_t c) {
  switch (c) {
    case u'"':
      return u"&quot;";
    case u'&':
      return u"&amp;";
    case u'\'':
      return u"&apos;";
    case u'<':
      return u"&lt;";
    case u'>':
      return u"&gt;";
    default:
      return nullptr;
  }
}

bool IsReportBlank(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\n'; }

}  // namespace

std::u16string EscapeContent(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u'<') {
      size_t end = SectionEnd(text, i);
      if (end != std::u16string_view::npos) {
        out.append(text.substr(i, end - i));
        i = end;
        continue;
      }
    }
    if (const char16_t* e = EntityOf(text[i]))
      out += e;
    else
      out += text[i];
    ++i;
  }
  return out;
}

std::u16string UnescapeContent(std::u16string_view text) {
  static constexpr struct {
    std::u16string_view entity;
    char16_t c;
  } entities[] = {{u"&quot;", u'"'}, {u"&amp;", u'&'}, {u"&apos;", u'\''}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u'<') {
      size_t end = SectionEnd(text, i);
      if (end != std::u16string_view::npos) {
        out.append(text.substr(i, end - i));
        i = end;
        continue;
      }
    }
    if (text[i] == u'&') {
      bool decoded = false;
      for (const auto& e : entities)
        if (text.substr(i, e.entity.size()) == e.entity) {
          out += e.c;
          i += e.entity.size();
          decoded = true;
          break;
        }
      if (decoded) continue;
    }
    out += text[i++];
  }
  return out;
}

std::u16string EscapeAll(std::u16string_view text) { return xml::escape(text, xml::kEscapeMarkup); }

std::u16string TrimReportBlanks(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsReportBlank(text[b])) ++b;
  while (e > b && IsReportBlank(text[e - 1])) --e;
  return std::u16string(text.substr(b, e - b));
}

std::u16string TrimSpaces(std::u16string_view text) {
  size_t b = text.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  size_t e = text.find_last_not_of(u' ');
  return std::u16string(text.substr(b, e - b + 1));
}

std::u16string BeforeFirstSpace(std::u16string_view text) {
  return std::u16string(text.substr(0, text.find(u' ')));
}

std::u16string BeforeLastHyphen(std::u16string_view text) {
  size_t p = text.rfind(u'-');
  return std::u16string(p == std::u16string_view::npos ? text : text.substr(0, p));
}

std::u16string ServiceNamespace(std::u16string_view path) {
  return std::u16string(kQbpagesNamespaceBase) + std::u16string(path);
}

void AppendAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  out += u' ';
  out += name;
  out += u"=\"";
  out += value;
  out += u'"';
}

std::u16string Decimal(long value) {
  std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

long ParseDecimal(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    if (v > 0x7fffffffLL) {
      v = 0x7fffffffLL;  // an overlong number saturates as the C library's conversion does
      break;
    }
  }
  return static_cast<long>(negative ? -v : v);
}

std::u16string AttributeValue(std::u16string_view value) { return xml::escape(value, xml::kEscapeAttribute); }

bool ReadAttribute(std::u16string_view text, size_t& pos, std::u16string_view name, std::u16string& value) {
  const std::u16string head = u" " + std::u16string(name) + u"=\"";
  if (text.substr(pos, head.size()) != head) return false;
  const size_t start = pos + head.size();
  const size_t end = text.find(u'"', start);
  if (end == std::u16string_view::npos) return false;
  value = UnescapeContent(text.substr(start, end - start));
  pos = end + 1;
  return true;
}

std::u16string WriteEnvelope(
    std::u16string_view tag,
    std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> attributes,
    std::u16string_view inner) {
  std::u16string out = u"<" + std::u16string(tag);
  for (const auto& [name, value] : attributes) AppendAttribute(out, name, AttributeValue(value));
  out += u">";
  out += inner;
  out += u"</" + std::u16string(tag) + u">";
  return out;
}

bool ReadEnvelope(std::u16string_view text, std::u16string_view tag,
                  std::initializer_list<Attribute> attributes, std::u16string_view& inner) {
  const std::u16string open = u"<" + std::u16string(tag);
  if (text.substr(0, open.size()) != open) return false;
  size_t pos = open.size();
  for (const Attribute& a : attributes)
    if (!ReadAttribute(text, pos, a.name, *a.value)) return false;
  if (pos >= text.size()) return false;
  ++pos;  // the end of the start tag
  const size_t end = text.find(u"</" + std::u16string(tag) + u">", pos);
  if (end == std::u16string_view::npos) return false;
  inner = text.substr(pos, end - pos);
  return true;
}

}  // namespace qebo::qbpages
