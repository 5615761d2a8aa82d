#include "CItemFormat.h"

namespace qebo::kvsheet {

int CharColumns(char16_t c) { return c <= 0x7F || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2; }

int TextColumns(std::u16string_view text) {
  int n = 0;
  for (char16_t c : text) n += CharColumns(c);
  return n;
}

void CItemFormat::Reset() {
  CItemFormat fresh;
  fresh.decimalFill = 0;
  *this = fresh;
}

void CItemFormat::CopyFrom(const CItemFormat& other) {
  std::u16string p = prefix, s = suffix;
  *this = other;
  prefix = p;
  suffix = s;
}

int CItemFormat::Parse(std::u16string_view text) {
  if (kind > 5) return -3;
  cleared = 0;
  currency = grouping = decimals = signStyle = signPosition = fill = 0;
  zeroText = further1 = further2 = 0;
  decimalFill = 1;
  hidePoint = rounding = mask = 0;
  enum Given { kSign, kPoint, kYen, kGroup, kFill, kDecFill, kRound, kZero, kMask, kB, kA, kCount };
  bool given[kCount] = {};
  const bool number = kind == 1;
  size_t i = 0;
  auto next = [&]() -> int { return i < text.size() ? int(text[i++]) : -1; };
  auto digit = [&](int lo, int hi) -> int {
    int c = next();
    return c >= '0' + lo && c <= '0' + hi ? c - '0' : -1;
  };
  auto take = [&](Given g, bool allowed) -> int {
    if (!allowed) return -102;
    if (given[g]) return -103;
    given[g] = true;
    return 0;
  };
  while (i < text.size()) {
    char16_t c = text[i++];
    if (c == u' ' || c == u'\t') continue;
    int rc = 0;
    switch (c) {
      case u'+':
      case u'-':
      case u'D':
      case u'd': {
        if ((rc = take(kSign, number))) return rc;
        int d = digit(0, 2);
        if (d < 0) return -2;
        signStyle = c == u'-' ? 0 : c == u'D' ? 1 : 2;
        signPosition = uint8_t(d);
        break;
      }
      case u'.':
      case u':': {
        if ((rc = take(kPoint, number))) return rc;
        int value = 0, n = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
          value = value * 10 + (text[i++] - u'0');
          if (value > 255) return -2;
          ++n;
        }
        if (n == 0) return -2;
        decimals = uint8_t(value);
        if (c == u':') hidePoint = 1;
        break;
      }
      case u'\\':
        if ((rc = take(kYen, number))) return rc;
        currency = 1;
        break;
      case u'K':
      case u'k':
        if ((rc = take(kGroup, number))) return rc;
        grouping = 1;
        break;
      case u'F':
      case u'f':
      case u'P':
      case u'p':
      case u'R':
      case u'r': {
        bool isRound = c == u'R' || c == u'r';
        Given g = (c == u'F' || c == u'f') ? kFill : isRound ? kRound : kDecFill;
        if ((rc = take(g, number))) return rc;
        int d = isRound ? digit(1, 3) : digit(0, 2);
        if (d < 0) return -2;
        (g == kFill ? fill : g == kRound ? rounding : decimalFill) = uint8_t(d);
        break;
      }
      case u'Z':
      case u'z': {
        if ((rc = take(kZero, number))) return rc;
        int ch = next();
        if (ch < 0) return -2;
        zeroText = char16_t(ch);
        break;
      }
      case u'E':
      case u'e':
        if ((rc = take(kMask, true))) return rc;
        if (digit(1, 1) < 0) return -2;
        mask |= 1;
        break;
      case u'B':
      case u'b':
      case u'A':
      case u'a': {
        bool isB = c == u'B' || c == u'b';
        if ((rc = take(isB ? kB : kA, kind != 4))) return rc;
        int ch = next();
        if (ch < 0) return -2;
        if (ch == u' ') return -1;
        (isB ? further1 : further2) = char16_t(ch);
        break;
      }
      case u'/':
      case u'C':
      case u'c':
      case u'H':
      case u'h':
      case u'J':
      case u'j':
      case u'S':
      case u's':
        return kind == 2 || kind == 3 ? -103 : -102;
      default:
        return -101;
    }
  }
  if (decimalFill == 0) hidePoint = 0;
  return 0;
}

}  // namespace qebo::kvsheet
