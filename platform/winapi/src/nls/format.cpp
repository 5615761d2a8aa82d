// FormatMessage and the message expander behind it.
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "nls/sysmessages.h"
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/winformat.h>
#include <winapi/winnls.h>

namespace {

constexpr int kMaxInsert = 99;
constexpr int kMaxFieldWidth = 4096;  // width and precision, also when given by an argument

int clampField(std::int64_t v) { return int(std::clamp<std::int64_t>(v, -kMaxFieldWidth, kMaxFieldWidth)); }

// snprintf into a string of the size it needs.
template <typename T>
std::u16string cFormat(const std::string& format, T value) {
  const int n = std::snprintf(nullptr, 0, format.c_str(), value);
  if (n <= 0) return {};
  std::string out(std::size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value);
  out.resize(std::size_t(n));
  return std::u16string(out.begin(), out.end());
}

// The printf-style format between the '!'s of an insert ("%1!-8.3s!").
struct FieldFormat {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool widthStar = false;
  bool precisionStar = false;
  std::string length;  // "", "h", "l", "w", "ll", "I", "I32", "I64"
  char conv = 's';

  int stars() const { return int(widthStar) + int(precisionStar); }
  bool isString() const { return conv == 's' || conv == 'S'; }
  bool isChar() const { return conv == 'c' || conv == 'C'; }
  bool isFloat() const { return std::strchr("eEfgGaA", conv) != nullptr; }
  bool is64() const { return length == "ll" || length == "I64" || length == "I" || conv == 'p'; }
};

bool parseFieldFormat(std::u16string_view s, FieldFormat& field) {
  std::size_t i = 0;
  auto digits = [&](int& value, bool& star) {
    if (i < s.size() && s[i] == u'*') {
      star = true;
      ++i;
      return;
    }
    if (i < s.size() && s[i] >= u'0' && s[i] <= u'9') value = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
      value = std::min(value * 10 + (s[i++] - u'0'), kMaxFieldWidth);
  };
  while (i < s.size() && std::u16string_view(u"-+0 #").find(s[i]) != std::u16string_view::npos)
    field.flags.push_back(char(s[i++]));
  digits(field.width, field.widthStar);
  if (i < s.size() && s[i] == u'.') {
    ++i;
    field.precision = 0;
    digits(field.precision, field.precisionStar);
  }
  for (const char* prefix : {"I64", "I32", "ll", "I", "h", "l", "w"}) {
    const std::size_t n = std::strlen(prefix);
    if (s.size() - i > n && std::equal(prefix, prefix + n, s.begin() + i)) {
      field.length = prefix;
      i += n;
      break;
    }
  }
  if (i + 1 != s.size() || s[i] == 0 || s[i] > 0x7F || !std::strchr("sScCdiuxXopeEfgGaA", char(s[i])))
    return false;
  field.conv = char(s[i]);
  return true;
}

// One argument as the caller passed it.
struct Value {
  std::uint64_t bits = 0;
  double real = 0;
};

void pad(std::u16string& text, const FieldFormat& field, int width) {
  if (width < 0 || std::size_t(width) <= text.size()) return;
  const std::u16string fill(width - text.size(), u' ');
  text = field.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

// Formats a typed argument. wideDefault: whether 's'/'c' mean wide text (the W entry point).
std::u16string formatValue(const FieldFormat& field, const Value& v, bool wideDefault) {
  const int width = field.width, precision = field.precision;
  if (field.isString() || field.isChar()) {
    bool wide = (field.conv == 's' || field.conv == 'c') == wideDefault;
    if (field.length == "h") wide = false;
    if (field.length == "l" || field.length == "w") wide = true;
    std::u16string text;
    if (field.isChar()) {
      text = wide ? std::u16string(1, char16_t(v.bits)) : qebo::acpToWide(std::string(1, char(v.bits)));
    } else if (!v.bits) {
      text = u"(null)";
    } else if (wide) {
      text = reinterpret_cast<const char16_t*>(v.bits);
    } else {
      text = qebo::acpToWide(reinterpret_cast<const char*>(v.bits));
    }
    if (field.isString() && precision >= 0 && std::size_t(precision) < text.size()) text.resize(precision);
    pad(text, field, width);
    return text;
  }
  std::string format = "%" + field.flags;
  if (width >= 0) format += std::to_string(width);
  if (precision >= 0) format += "." + std::to_string(precision);
  if (field.isFloat()) return cFormat(format + field.conv, v.real);
  if (field.conv == 'p') return cFormat("%016llX", static_cast<unsigned long long>(v.bits));
  if (field.is64()) return cFormat(format + "ll" + field.conv, static_cast<long long>(v.bits));
  if (field.length == "h") {
    const bool isSigned = field.conv == 'd' || field.conv == 'i';
    return cFormat(format + field.conv, isSigned ? int(std::int16_t(v.bits)) : int(std::uint16_t(v.bits)));
  }
  // int and long are 32 bits in the Windows API.
  return cFormat(format + field.conv, static_cast<std::uint32_t>(v.bits));
}

// Collects the output; wraps lines when a maximum width is given.
class Output {
 public:
  explicit Output(unsigned maxWidth) : maxWidth_(maxWidth) {}

  void put(char16_t c) {
    if (c == u'\r' || c == u'\n') {
      out_.push_back(c);
      lineStart_ = out_.size();
      return;
    }
    if (maxWidth_ && maxWidth_ != FORMAT_MESSAGE_MAX_WIDTH_MASK && out_.size() - lineStart_ >= maxWidth_)
      wrap();
    out_.push_back(c);
  }
  void put(std::u16string_view s) {
    for (char16_t c : s) put(c);
  }
  // A line break written in the message text: kept as it is, or a blank when lines are
  // re-flowed (any width given).
  void sourceBreak(std::u16string_view seq) {
    if (maxWidth_)
      put(u' ');
    else
      put(seq);
  }
  // %n and %r: always kept.
  void hardBreak(std::u16string_view seq) { put(seq); }
  std::u16string take() { return std::move(out_); }

 private:
  void wrap() {
    const std::size_t space = out_.find_last_of(u' ');
    if (space != std::u16string::npos && space > lineStart_) {
      out_.replace(space, 1, u"\r\n");
      lineStart_ = space + 2;
    } else {
      out_ += u"\r\n";
      lineStart_ = out_.size();
    }
  }

  unsigned maxWidth_;
  std::u16string out_;
  std::size_t lineStart_ = 0;
};

// An insert's value: the formatted text, or none to leave the insert as written.
using InsertFetch = std::function<std::optional<std::u16string>(int index, const FieldFormat& field)>;

std::u16string expand(std::u16string_view t, bool ignoreInserts, unsigned maxWidth,
                      const InsertFetch& fetch) {
  Output out(maxWidth);
  for (std::size_t i = 0; i < t.size();) {
    const char16_t c = t[i];
    if (c == u'\r' || c == u'\n') {
      const std::size_t n = (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ? 2 : 1;
      out.sourceBreak(t.substr(i, n));
      i += n;
      continue;
    }
    if (c != u'%') {
      out.put(c);
      ++i;
      continue;
    }
    if (i + 1 >= t.size()) break;  // a lone '%' at the end
    const char16_t d = t[i + 1];
    if (d == u'0') break;  // %0 ends the message
    if (d >= u'1' && d <= u'9') {
      std::size_t j = i + 2;
      int index = d - u'0';
      if (j < t.size() && t[j] >= u'0' && t[j] <= u'9') index = index * 10 + (t[j++] - u'0');
      FieldFormat field;
      if (j < t.size() && t[j] == u'!') {
        const std::size_t close = t.find(u'!', j + 1);
        FieldFormat parsed;
        if (close != std::u16string_view::npos && parseFieldFormat(t.substr(j + 1, close - j - 1), parsed)) {
          field = parsed;
          j = close + 1;
        }
      }
      std::optional<std::u16string> value;
      if (!ignoreInserts) value = fetch(index, field);
      out.put(value ? std::u16string_view(*value) : t.substr(i, j - i));
      i = j;
      continue;
    }
    switch (d) {
      case u'n':
        out.hardBreak(u"\r\n");
        break;
      case u'r':
        out.hardBreak(u"\r");
        break;
      case u't':
        out.put(u'\t');
        break;
      default:  // %% %. %! "% " and anything else: the character itself
        out.put(d);
    }
    i += 2;
  }
  return out.take();
}

// The indices a text's inserts use, each with the format that reads it (stars read ints).
std::vector<FieldFormat> argumentKinds(std::u16string_view text) {
  std::vector<FieldFormat> kinds;
  expand(text, false, 0, [&](int index, const FieldFormat& field) -> std::optional<std::u16string> {
    const int last = index + field.stars();
    if (last > int(kinds.size())) kinds.resize(last, FieldFormat{});
    FieldFormat starValue;
    starValue.conv = 'd';
    for (int k = index; k < last; ++k) kinds[k - 1] = starValue;
    kinds[last - 1] = field;
    return std::nullopt;
  });
  return kinds;
}

// The values of a va_list, read in order with the types the text gives them.
std::vector<Value> readVaList(std::u16string_view text, va_list* arguments) {
  const std::vector<FieldFormat> kinds = argumentKinds(text);
  std::vector<Value> values(kinds.size());
  va_list ap;
  va_copy(ap, *arguments);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const FieldFormat& s = kinds[k];
    if (s.isFloat())
      values[k].real = va_arg(ap, double);
    else if (s.isString() || s.conv == 'p')
      values[k].bits = reinterpret_cast<std::uintptr_t>(va_arg(ap, void*));
    else if (s.is64())
      values[k].bits = static_cast<std::uint64_t>(va_arg(ap, long long));
    else
      values[k].bits = static_cast<std::uint32_t>(va_arg(ap, int));
  }
  va_end(ap);
  return values;
}

struct Request {
  DWORD flags;
  LPCVOID source;
  DWORD messageId;
  DWORD languageId;
  va_list* arguments;
  bool wide;
};

// Expands the message a call asks for; no value (and error set) when it cannot.
std::optional<std::u16string> formatRequest(const Request& r, DWORD& error) {
  const DWORD sourceFlags =
      r.flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM);
  if (!sourceFlags || ((r.flags & FORMAT_MESSAGE_FROM_STRING) && sourceFlags != FORMAT_MESSAGE_FROM_STRING)) {
    error = ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  std::u16string text;
  if (r.flags & FORMAT_MESSAGE_FROM_STRING) {
    if (!r.source) {
      error = ERROR_INVALID_PARAMETER;
      return std::nullopt;
    }
    text = r.wide ? std::u16string(static_cast<const char16_t*>(r.source))
                  : qebo::acpToWide(static_cast<const char*>(r.source));
  } else if (r.flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    // Libraries carry no message tables here, so a module search finds nothing and falls
    // through to the system table.
    auto found = qebo::nls::lookupSystemMessage(r.messageId, r.languageId, error);
    if (!found) return std::nullopt;
    text = std::move(*found);
  } else {
    error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    return std::nullopt;
  }

  const bool ignoreInserts = (r.flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
  const unsigned maxWidth = r.flags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
  bool missingArguments = false;
  std::vector<Value> fromVaList;
  const DWORD_PTR* array = nullptr;
  if (!ignoreInserts && r.arguments) {
    if (r.flags & FORMAT_MESSAGE_ARGUMENT_ARRAY)
      array = reinterpret_cast<const DWORD_PTR*>(r.arguments);
    else
      fromVaList = readVaList(text, r.arguments);
  }
  auto valueAt = [&](int k) {
    if (array) return Value{array[k - 1], std::bit_cast<double>(std::uint64_t(array[k - 1]))};
    return std::size_t(k) <= fromVaList.size() ? fromVaList[k - 1] : Value{};
  };
  std::u16string result = expand(text, ignoreInserts, maxWidth, [&](int index, const FieldFormat& field) {
    if (!r.arguments) {
      missingArguments = true;
      return std::optional<std::u16string>();
    }
    // '*' takes the width or precision from the next argument; a negative width left-aligns.
    FieldFormat effective = field;
    int k = index;
    if (field.widthStar) {
      effective.width = clampField(std::int32_t(valueAt(k++).bits));
      if (effective.width < 0) effective.flags += '-', effective.width = -effective.width;
    }
    if (field.precisionStar) effective.precision = std::max(-1, clampField(std::int32_t(valueAt(k++).bits)));
    if (k > kMaxInsert) return std::optional<std::u16string>();
    return std::optional<std::u16string>(formatValue(effective, valueAt(k), r.wide));
  });
  if (missingArguments) {
    error = ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  return result;
}

template <typename Char>
DWORD deliver(const std::basic_string<Char>& text, DWORD flags, Char* buffer, DWORD size) {
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    const std::size_t units = std::max<std::size_t>(size, text.size() + 1);
    auto* block = static_cast<Char*>(LocalAlloc(LMEM_FIXED, units * sizeof(Char)));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(Char));
    *reinterpret_cast<Char**>(buffer) = block;
  } else {
    if (text.size() + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
  }
  return DWORD(text.size());
}

}  // namespace

DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, va_list* Arguments) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) *reinterpret_cast<LPWSTR*>(lpBuffer) = nullptr;
  DWORD error = 0;
  const auto text = formatRequest({dwFlags, lpSource, dwMessageId, dwLanguageId, Arguments, true}, error);
  if (!text) {
    SetLastError(error);
    return 0;
  }
  return deliver<char16_t>(*text, dwFlags, lpBuffer, nSize);
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, va_list* Arguments) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) *reinterpret_cast<LPSTR*>(lpBuffer) = nullptr;
  DWORD error = 0;
  const auto text = formatRequest({dwFlags, lpSource, dwMessageId, dwLanguageId, Arguments, false}, error);
  if (!text) {
    SetLastError(error);
    return 0;
  }
  return deliver<char>(qebo::wideToAcp(*text), dwFlags, lpBuffer, nSize);
}

namespace qebo {

std::u16string formatMessage(std::u16string_view text, std::span<const std::u16string> inserts) {
  return expand(text, false, 0, [&](int index, const FieldFormat& field) -> std::optional<std::u16string> {
    if (index < 1 || std::size_t(index) > inserts.size()) return std::nullopt;
    std::u16string value = inserts[index - 1];
    if (field.isString()) {
      if (field.precision >= 0 && std::size_t(field.precision) < value.size()) value.resize(field.precision);
      pad(value, field, field.width);
    }
    return value;
  });
}

}  // namespace qebo
