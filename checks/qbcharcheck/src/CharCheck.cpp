#include "CharCheck.h"

#include <cstring>

#include "CLCTagScanner.h"
#include "InvoiceForms.h"
#include "SkipRanges.h"
#include "UsableChars.h"

namespace qebo::qbcharcheck {

namespace {
void AppendHex(std::u16string& out, unsigned value) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%x", value);
  out.append(buf, buf + n);
}
}  // namespace

std::u16string Finding::Utf8Text() const {
  std::u16string out;
  for (int i = 0; i < length; ++i) AppendHex(out, bytes[i]);
  return out;
}

std::u16string Finding::WideText() const {
  std::u16string out;
  AppendHex(out, code);
  return out;
}

CheckResult CharCheck::Check(const uint8_t* data, size_t size, const std::vector<LONG>& skips, LONG max) {
  const UsableChars& chars = UsableChars::Get();
  SkipRanges cursor(skips);
  CheckResult result;
  LONG errors = 0;
  LONG line = 1;
  size_t start = 0;
  while (start < size && errors <= max) {
    // The line runs up to and including its line feed, or to the end of the data.
    const void* lf = std::memchr(data + start, '\n', size - start);
    const size_t end = lf ? static_cast<const uint8_t*>(lf) - data + 1 : size;
    size_t from = start;
    if (start == 0 && end >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) from = 3;
    const uint8_t* lineEnd = data + end;
    for (size_t at = from; at < end && errors <= max;) {
      const Unit u = ReadUnit(data + at, lineEnd);
      if (!cursor.Inside(static_cast<long long>(at)) && chars.Unusable(u.code)) {
        if (errors < max) {
          Finding f{line, static_cast<LONG>(at - from + 1), {0, 0, 0}, u.length, u.code};
          for (int k = 0; k < u.length; ++k) f.bytes[k] = at + k < end ? data[at + k] : 0;
          result.findings.push_back(f);
        } else {
          result.overMax = true;
        }
        ++errors;
      }
      at += u.length;
    }
    ++line;
    start = end;
  }
  return result;
}

std::u16string CharCheck::Convert(const uint8_t* data, size_t size, const std::vector<LONG>& skips) {
  const UsableChars& chars = UsableChars::Get();
  // Each unit takes at least one byte: the text never has more units than the data has bytes.
  std::u16string out(size, u'\0');
  const size_t length = [&] {
    char16_t* const begin = out.data();
    char16_t* w = begin;
    const uint8_t* end = data + size;
    if (skips.empty()) {
      // Without skip ranges every unit is replaced by its table entry; single bytes need no decoding.
      for (const uint8_t* p = data; p < end;) {
        if (*p < 0x80) {
          const char16_t c = chars.Replacement(*p++);
          *w = c;
          w += c != 0;
          continue;
        }
        const Unit u = ReadUnit(p, end);
        const char16_t c = chars.Replacement(u.code);
        *w = c;
        w += c != 0;
        p += u.length;
      }
      return static_cast<size_t>(w - begin);
    }
    SkipRanges cursor(skips);
    for (size_t at = 0; at < size;) {
      const Unit u = ReadUnit(data + at, end);
      const char16_t c = cursor.Inside(static_cast<long long>(at)) ? u.code : chars.Replacement(u.code);
      *w = c;
      w += c != 0;
      at += u.length;
    }
    return static_cast<size_t>(w - begin);
  }();
  out.resize(length);
  return out;
}

std::optional<std::vector<LONG>> CharCheck::SkipTagPositions(const uint8_t* data, size_t size) {
  static const CLCTagScanner scanner(InvoiceForms::WantedNames());
  std::vector<CLCTagNode> found;
  try {
    found = scanner.Scan(data, size);
  } catch (const TagScanError&) {
    return std::nullopt;  // a malformed document is checked without skip ranges
  }
  if (found.empty()) return std::nullopt;
  const auto& table = InvoiceForms::Table();
  std::vector<LONG> offsets;
  for (const CLCTagNode& element : found) {
    if (!table.count(element.name)) continue;
    for (const CLCTagNode& child : element.children) {
      offsets.push_back(static_cast<LONG>(child.startLt));
      offsets.push_back(static_cast<LONG>(child.endGt));
    }
  }
  return offsets;
}

}  // namespace qebo::qbcharcheck
