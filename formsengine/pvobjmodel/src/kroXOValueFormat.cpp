#include "kroXOValueFormat.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <pvcommon/kroString.h>

#include "XoMessages.h"

namespace qebo::pvobjmodel {

namespace {

constexpr size_t kMaxLiteral = 160;
// Widths and precisions beyond this are refused: a format from a file must not make the
// formatter produce megabytes of padding.
constexpr int kMaxWidth = 1024;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string Conversion(const kroXOFormatSpec& spec, const char* size, char type) {
  std::string f = "%" + spec.flags;
  if (spec.width >= 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
  return f + size + type;
}

template <class T>
std::string Print(const std::string& conversion, T value) {
  int n = std::snprintf(nullptr, 0, conversion.c_str(), value);
  if (n <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), conversion.c_str(), value);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::u16string Pad(const kroXOFormatSpec& spec, std::u16string_view value) {
  std::u16string body(
      value.substr(0, spec.precision >= 0 ? static_cast<size_t>(spec.precision) : value.size()));
  if (spec.width > 0 && body.size() < static_cast<size_t>(spec.width)) {
    std::u16string fill(static_cast<size_t>(spec.width) - body.size(), u' ');
    body = spec.flags.find('-') != std::string::npos ? body + fill : fill + body;
  }
  return body;
}

bool IsIntegerType(char t) { return t && std::string_view("cCdiouxX").find(t) != std::string_view::npos; }
bool IsFloatType(char t) { return t && std::string_view("eEfgG").find(t) != std::string_view::npos; }

std::u16string Body(const kroXOFormatSpec& spec, long value) {
  if (spec.type == 'c' || spec.type == 'C') return Pad(spec, std::u16string(1, static_cast<char16_t>(value)));
  if (IsIntegerType(spec.type)) return Widen(Print(Conversion(spec, "l", spec.type), value));
  if (IsFloatType(spec.type))
    return Widen(Print(Conversion(spec, "", spec.type), static_cast<double>(value)));
  // "s", "p" and "n": the decimal text ("n" never reaches the runtime's printf).
  return Pad(spec, Widen(std::to_string(value)));
}

std::u16string Body(const kroXOFormatSpec& spec, double value) {
  if (IsFloatType(spec.type)) return Widen(Print(Conversion(spec, "", spec.type), value));
  if (IsIntegerType(spec.type)) return Body(spec, static_cast<long>(value));
  return Pad(spec, Widen(Print("%f", value)));
}

void ExpectPrefix(const kroXOFormatSpec& spec, std::u16string_view text) {
  if (text.substr(0, spec.prefix.size()) != spec.prefix) XoThrow(kXoTextMismatch, {text});
}

void ExpectSuffix(const kroXOFormatSpec& spec, std::u16string_view text, size_t at) {
  if (text.substr(std::min(at, text.size()), spec.suffix.size()) != spec.suffix)
    XoThrow(kXoTextMismatch, {text});
}

// After the prefix: an optional sign and digits, as far as a given width allows; the position
// behind them.
size_t ScanWhole(const kroXOFormatSpec& spec, std::u16string_view text) {
  ExpectPrefix(spec, text);
  size_t start = spec.prefix.size(), i = start;
  auto room = [&] { return spec.width < 0 || i - start < static_cast<size_t>(spec.width); };
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+') && room()) ++i;
  while (i < text.size() && IsDigit(text[i]) && room()) ++i;
  return i;
}

}  // namespace

kroXOFormatSpec kroXOParseFormatSpec(std::u16string_view format) {
  kroXOFormatSpec spec;
  size_t i = format.find(u'%');
  if (i == std::u16string_view::npos || i > kMaxLiteral) XoThrow(kXoBadFormat, {format});
  spec.prefix = format.substr(0, i);
  ++i;
  while (i < format.size() && std::u16string_view(u"-+0 #").find(format[i]) != std::u16string_view::npos)
    spec.flags += static_cast<char>(format[i++]);
  auto number = [&](int& out) {
    if (i >= format.size() || !IsDigit(format[i])) return;
    out = 0;
    while (i < format.size() && IsDigit(format[i])) {
      out = out * 10 + (format[i++] - u'0');
      if (out > kMaxWidth) XoThrow(kXoBadFormat, {format});
    }
  };
  number(spec.width);
  if (i < format.size() && format[i] == u'.') {
    ++i;
    spec.precision = 0;
    number(spec.precision);
  }
  if (i < format.size() && (format[i] == u'L' || format[i] == u'h' || format[i] == u'l')) ++i;
  if (i >= format.size() ||
      std::u16string_view(u"cCdiouxXeEfgGnps").find(format[i]) == std::u16string_view::npos)
    XoThrow(kXoBadFormat, {format});
  spec.type = static_cast<char>(format[i++]);
  spec.suffix = format.substr(i);
  if (spec.suffix.size() > kMaxLiteral) XoThrow(kXoBadFormat, {format});
  return spec;
}

std::u16string kroXOFormatLong(std::u16string_view format, long value) {
  kroXOFormatSpec spec = kroXOParseFormatSpec(format);
  return spec.prefix + Body(spec, value) + spec.suffix;
}

std::u16string kroXOFormatDouble(std::u16string_view format, double value) {
  kroXOFormatSpec spec = kroXOParseFormatSpec(format);
  return spec.prefix + Body(spec, value) + spec.suffix;
}

std::u16string kroXOFormatText(std::u16string_view format, std::u16string_view value) {
  kroXOFormatSpec spec = kroXOParseFormatSpec(format);
  return spec.prefix + Pad(spec, value) + spec.suffix;
}

size_t kroXOScanInteger(std::u16string_view format, std::u16string_view text, int32_t& value) {
  kroXOFormatSpec spec = kroXOParseFormatSpec(format);
  if (spec.width == 0) return 0;
  size_t start = spec.prefix.size();
  size_t i = ScanWhole(spec, text);
  if (spec.width > 0 && i - start < static_cast<size_t>(spec.width)) XoThrow(kXoTextMismatch, {text});
  ExpectSuffix(spec, text, i);
  std::string digits(text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(i));
  value = static_cast<int32_t>(std::strtoll(digits.c_str(), nullptr, 10));
  return i + spec.suffix.size();
}

size_t kroXOScanFloat(std::u16string_view format, std::u16string_view text, double& value) {
  kroXOFormatSpec spec = kroXOParseFormatSpec(format);
  if (spec.width == 0) return 0;
  size_t start = spec.prefix.size();
  size_t i = ScanWhole(spec, text);
  auto room = [&] { return spec.width < 0 || i - start < static_cast<size_t>(spec.width); };
  int fraction = 0;
  if (i < text.size() && text[i] == u'.' && room()) {
    ++i;
    while (i < text.size() && IsDigit(text[i]) && room() &&
           (spec.precision < 0 || fraction < spec.precision)) {
      ++i;
      ++fraction;
    }
  }
  if (spec.width > 0 && i - start != static_cast<size_t>(spec.width)) XoThrow(kXoTextMismatch, {text});
  if (spec.precision >= 0 && fraction != spec.precision) XoThrow(kXoTextMismatch, {text});
  ExpectSuffix(spec, text, i);
  std::string digits(text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(i));
  value = std::strtod(digits.c_str(), nullptr);
  return i + spec.suffix.size();
}

size_t kroXOScanString(std::u16string_view format, std::u16string_view text, std::u16string_view terminator,
                       std::u16string& value) {
  kroXOFormatSpec spec = kroXOParseFormatSpec(format);
  if (spec.type != 's') XoThrow(kXoBadFormat, {format});
  value.clear();
  if (text.substr(0, spec.prefix.size()) != spec.prefix) return 0;
  size_t i = spec.prefix.size();
  if (spec.width >= 0) {
    if (text.size() - i < static_cast<size_t>(spec.width)) XoThrow(kXoTextMismatch, {text});
    value = text.substr(i, static_cast<size_t>(spec.width));
    return i + static_cast<size_t>(spec.width);
  }
  char16_t quote = spec.prefix.size() == 1 && spec.prefix == spec.suffix ? spec.prefix[0] : 0;
  auto terminatorAt = [&](size_t at) {
    if (terminator.empty()) return false;
    for (size_t k = 0; k < terminator.size(); ++k) {
      if (at + k >= text.size()) return terminator.substr(k) == u"\n";
      if (text[at + k] != terminator[k]) return false;
      if (text[at + k] == u'\n') return true;
    }
    return true;
  };
  while (i < text.size()) {
    if (quote && text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) {
      value += quote;
      i += 2;
      continue;
    }
    if (terminatorAt(i) &&
        (spec.suffix.empty() || text.substr(i).find(spec.suffix) == std::u16string_view::npos))
      break;
    if (!spec.suffix.empty() && text.substr(i, spec.suffix.size()) == spec.suffix)
      return i + spec.suffix.size();
    if (terminator.empty() && spec.suffix.empty() && pvcommon::kroString::IsWhiteSpace(text[i])) break;
    value += text[i++];
  }
  return i;
}

}  // namespace qebo::pvobjmodel
