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

std::string Conversion(const kroXOFormatSpec& fmt, const char* size, char type) {
  std::string f = "%" + fmt.flags;
  if (fmt.width >= 0) f += std::to_string(fmt.width);
  if (fmt.precision >= 0) f += "." + std::to_string(fmt.precision);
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

std::u16string Pad(const kroXOFormatSpec& fmt, std::u16string_view value) {
  std::u16string body(
      value.substr(0, fmt.precision >= 0 ? static_cast<size_t>(fmt.precision) : value.size()));
  if (fmt.width > 0 && body.size() < static_cast<size_t>(fmt.width)) {
    std::u16string fill(static_cast<size_t>(fmt.width) - body.size(), u' ');
    body = fmt.flags.find('-') != std::string::npos ? body + fill : fill + body;
  }
  return body;
}

bool IsIntegerType(char t) { return t && std::string_view("cCdiouxX").find(t) != std::string_view::npos; }
bool IsFloatType(char t) { return t && std::string_view("eEfgG").find(t) != std::string_view::npos; }

std::u16string Body(const kroXOFormatSpec& fmt, long value) {
  if (fmt.type == 'c' || fmt.type == 'C') return Pad(fmt, std::u16string(1, static_cast<char16_t>(value)));
  if (IsIntegerType(fmt.type)) return Widen(Print(Conversion(fmt, "l", fmt.type), value));
  if (IsFloatType(fmt.type)) return Widen(Print(Conversion(fmt, "", fmt.type), static_cast<double>(value)));
  // "s", "p" and "n": the decimal text ("n" never reaches the runtime's printf).
  return Pad(fmt, Widen(std::to_string(value)));
}

std::u16string Body(const kroXOFormatSpec& fmt, double value) {
  if (IsFloatType(fmt.type)) return Widen(Print(Conversion(fmt, "", fmt.type), value));
  if (IsIntegerType(fmt.type)) return Body(fmt, static_cast<long>(value));
  return Pad(fmt, Widen(Print("%f", value)));
}

void ExpectPrefix(const kroXOFormatSpec& fmt, std::u16string_view text) {
  if (text.substr(0, fmt.prefix.size()) != fmt.prefix) XoThrow(kXoTextMismatch, {text});
}

void ExpectSuffix(const kroXOFormatSpec& fmt, std::u16string_view text, size_t at) {
  if (text.substr(std::min(at, text.size()), fmt.suffix.size()) != fmt.suffix)
    XoThrow(kXoTextMismatch, {text});
}

// After the prefix: an optional sign and digits, as far as a given width allows; the position
// behind them.
size_t ScanWhole(const kroXOFormatSpec& fmt, std::u16string_view text) {
  ExpectPrefix(fmt, text);
  size_t start = fmt.prefix.size(), i = start;
  auto room = [&] { return fmt.width < 0 || i - start < static_cast<size_t>(fmt.width); };
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+') && room()) ++i;
  while (i < text.size() && IsDigit(text[i]) && room()) ++i;
  return i;
}

}  // namespace

kroXOFormatSpec kroXOParseFormatSpec(std::u16string_view format) {
  kroXOFormatSpec fmt;
  size_t i = format.find(u'%');
  if (i == std::u16string_view::npos || i > kMaxLiteral) XoThrow(kXoBadFormat, {format});
  fmt.prefix = format.substr(0, i);
  ++i;
  while (i < format.size() && std::u16string_view(u"-+0 #").find(format[i]) != std::u16string_view::npos)
    fmt.flags += static_cast<char>(format[i++]);
  auto number = [&](int& out) {
    if (i >= format.size() || !IsDigit(format[i])) return;
    out = 0;
    while (i < format.size() && IsDigit(format[i])) {
      out = out * 10 + (format[i++] - u'0');
      if (out > kMaxWidth) XoThrow(kXoBadFormat, {format});
    }
  };
  number(fmt.width);
  if (i < format.size() && format[i] == u'.') {
    ++i;
    fmt.precision = 0;
    number(fmt.precision);
  }
  if (i < format.size() && (format[i] == u'L' || format[i] == u'h' || format[i] == u'l')) ++i;
  if (i >= format.size() ||
      std::u16string_view(u"cCdiouxXeEfgGnps").find(format[i]) == std::u16string_view::npos)
    XoThrow(kXoBadFormat, {format});
  fmt.type = static_cast<char>(format[i++]);
  fmt.suffix = format.substr(i);
  if (fmt.suffix.size() > kMaxLiteral) XoThrow(kXoBadFormat, {format});
  return fmt;
}

std::u16string kroXOFormatLong(std::u16string_view format, long value) {
  kroXOFormatSpec fmt = kroXOParseFormatSpec(format);
  return fmt.prefix + Body(fmt, value) + fmt.suffix;
}

std::u16string kroXOFormatDouble(std::u16string_view format, double value) {
  kroXOFormatSpec fmt = kroXOParseFormatSpec(format);
  return fmt.prefix + Body(fmt, value) + fmt.suffix;
}

std::u16string kroXOFormatText(std::u16string_view format, std::u16string_view value) {
  kroXOFormatSpec fmt = kroXOParseFormatSpec(format);
  return fmt.prefix + Pad(fmt, value) + fmt.suffix;
}

size_t kroXOScanInteger(std::u16string_view format, std::u16string_view text, int32_t& value) {
  kroXOFormatSpec fmt = kroXOParseFormatSpec(format);
  if (fmt.width == 0) return 0;
  size_t start = fmt.prefix.size();
  size_t i = ScanWhole(fmt, text);
  if (fmt.width > 0 && i - start < static_cast<size_t>(fmt.width)) XoThrow(kXoTextMismatch, {text});
  ExpectSuffix(fmt, text, i);
  std::string digits(text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(i));
  value = static_cast<int32_t>(std::strtoll(digits.c_str(), nullptr, 10));
  return i + fmt.suffix.size();
}

size_t kroXOScanFloat(std::u16string_view format, std::u16string_view text, double& value) {
  kroXOFormatSpec fmt = kroXOParseFormatSpec(format);
  if (fmt.width == 0) return 0;
  size_t start = fmt.prefix.size();
  size_t i = ScanWhole(fmt, text);
  auto room = [&] { return fmt.width < 0 || i - start < static_cast<size_t>(fmt.width); };
  int fraction = 0;
  if (i < text.size() && text[i] == u'.' && room()) {
    ++i;
    while (i < text.size() && IsDigit(text[i]) && room() && (fmt.precision < 0 || fraction < fmt.precision)) {
      ++i;
      ++fraction;
    }
  }
  if (fmt.width > 0 && i - start != static_cast<size_t>(fmt.width)) XoThrow(kXoTextMismatch, {text});
  if (fmt.precision >= 0 && fraction != fmt.precision) XoThrow(kXoTextMismatch, {text});
  ExpectSuffix(fmt, text, i);
  std::string digits(text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(i));
  value = std::strtod(digits.c_str(), nullptr);
  return i + fmt.suffix.size();
}

size_t kroXOScanString(std::u16string_view format, std::u16string_view text, std::u16string_view terminator,
                       std::u16string& value) {
  kroXOFormatSpec fmt = kroXOParseFormatSpec(format);
  if (fmt.type != 's') XoThrow(kXoBadFormat, {format});
  value.clear();
  if (text.substr(0, fmt.prefix.size()) != fmt.prefix) return 0;
  size_t i = fmt.prefix.size();
  if (fmt.width >= 0) {
    if (text.size() - i < static_cast<size_t>(fmt.width)) XoThrow(kXoTextMismatch, {text});
    value = text.substr(i, static_cast<size_t>(fmt.width));
    return i + static_cast<size_t>(fmt.width);
  }
  char16_t quote = fmt.prefix.size() == 1 && fmt.prefix == fmt.suffix ? fmt.prefix[0] : 0;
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
        (fmt.suffix.empty() || text.substr(i).find(fmt.suffix) == std::u16string_view::npos))
      break;
    if (!fmt.suffix.empty() && text.substr(i, fmt.suffix.size()) == fmt.suffix) return i + fmt.suffix.size();
    if (terminator.empty() && fmt.suffix.empty() && pvcommon::kroString::IsWhiteSpace(text[i])) break;
    value += text[i++];
  }
  return i;
}

}  // namespace qebo::pvobjmodel
