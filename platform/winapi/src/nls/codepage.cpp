// CP932 and UTF-8 conversions with the results Windows gives, including its handling of
// invalid input.
#include "nls/codepage.h"

#include <bitset>
#include <type_traits>

#include "nls/cp932_data.h"
#include <winapi/winerror.h>
#include <winapi/winnls.h>

namespace qebo::nls {
namespace {

constexpr char16_t kCp932UnicodeDefault = 0x30FB;  // KATAKANA MIDDLE DOT
constexpr char kCp932Default = '?';
constexpr char16_t kReplacement = 0xFFFD;
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLeadRows = 0xFC - kFirstLead + 1;

constexpr bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Lookup arrays built once from the table's pairs.
struct Cp932Tables {
  char16_t single[256] = {};
  std::bitset<256> singleValid;
  char16_t dbl[kLeadRows][256] = {};  // 0: not in the table
  std::bitset<kLeadRows * 256> dblValid;
  std::uint16_t wide[0x10000] = {};  // 0: no mapping (except U+0000 itself)
  std::bitset<0x10000> exact;        // the mapping round-trips (not a best fit)

  Cp932Tables() {
    for (std::size_t i = 0; i < kCp932WideCount; ++i) wide[kCp932Wide[i].from] = kCp932Wide[i].to;
    for (std::size_t i = 0; i < kCp932SingleCount; ++i) {
      const auto [b, u] = kCp932Single[i];
      single[b] = u;
      // The bytes the table leaves undefined (parked on U+F8F0..U+F8F3) convert, but count as
      // invalid input for MB_ERR_INVALID_CHARS, as on Windows.
      singleValid[b] = !(u >= 0xF8F0 && u <= 0xF8F3);
    }
    for (std::size_t i = 0; i < kCp932DoubleCount; ++i) {
      const auto [code, u] = kCp932Double[i];
      const unsigned row = (code >> 8) - kFirstLead;
      dbl[row][code & 0xFF] = u;
      // An unassigned code listed with the default character is not valid input.
      dblValid[row * 256 + (code & 0xFF)] = u != kCp932UnicodeDefault || wide[kCp932UnicodeDefault] == code;
    }
    for (std::size_t i = 0; i < kCp932WideCount; ++i) {
      const auto [u, code] = kCp932Wide[i];
      exact[u] = unit(code) == u;
    }
  }

  char16_t unit(unsigned code) const {
    if (code < 0x100) return single[code];
    const unsigned lead = code >> 8;
    if (!qebo::isAcpLeadByte(static_cast<unsigned char>(lead))) return kCp932UnicodeDefault;
    const char16_t u = dbl[lead - kFirstLead][code & 0xFF];
    return u ? u : kCp932UnicodeDefault;
  }
};

// Trivially destructible, so conversions stay usable while other libraries shut down.
static_assert(std::is_trivially_destructible_v<Cp932Tables>);
const Cp932Tables& cp932() {
  static const Cp932Tables tables;
  return tables;
}

// Output into a caller's buffer, or only counting when there is none.
template <typename Unit>
struct Output {
  Unit* out;
  std::size_t cap;
  std::size_t count = 0;
  bool full = false;

  // Writes a whole character or nothing.
  bool fits(std::size_t n) {
    if (out && count + n > cap) full = true;
    return !full;
  }
  void put(Unit u) {
    if (out) out[count] = u;
    ++count;
  }
};

ConvertResult finish(const Output<char16_t>& o) {
  return {o.count, o.full ? static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER) : 0u, false};
}

ConvertResult decodeCp932(const unsigned char* s, std::size_t len, char16_t* out, std::size_t cap,
                          bool strict) {
  const Cp932Tables& t = cp932();
  Output<char16_t> o{out, cap};
  for (std::size_t i = 0; i < len;) {
    const unsigned char b = s[i];
    char16_t u;
    bool valid;
    if (!qebo::isAcpLeadByte(b)) {
      u = t.single[b];
      valid = t.singleValid[b];
      i += 1;
    } else if (i + 1 < len && s[i + 1] != 0) {
      // A lead byte and the byte after it are one character, as in Windows' tables, which
      // give every such pair a value: the default character where the table assigns none
      // (including a second byte outside the trail ranges).
      const unsigned row = b - kFirstLead;
      const unsigned char trail = s[i + 1];
      u = t.dbl[row][trail];
      valid = u != 0 && t.dblValid[row * 256 + trail];
      if (!u) u = kCp932UnicodeDefault;
      i += 2;
    } else {
      // A lead byte at the end, or before a zero byte: the lead byte alone becomes the default
      // character; a terminating zero is never swallowed.
      u = kCp932UnicodeDefault;
      valid = false;
      i += 1;
    }
    if (!valid && strict) return {0, ERROR_NO_UNICODE_TRANSLATION, false};
    if (!o.fits(1)) break;
    o.put(u);
  }
  return finish(o);
}

// UTF-8 decoding; each maximal invalid subpart becomes one U+FFFD.
ConvertResult decodeUtf8(const unsigned char* s, std::size_t len, char16_t* out, std::size_t cap,
                         bool strict) {
  Output<char16_t> o{out, cap};
  for (std::size_t i = 0; i < len;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      if (!o.fits(1)) break;
      o.put(b);
      ++i;
      continue;
    }
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    std::size_t j = i + 1;
    bool ok = need > 0;
    for (int k = 0; ok && k < need; ++k, ++j) {
      if (j >= len || s[j] < lo || s[j] > hi) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[j] & 0x3F);
      lo = 0x80, hi = 0xBF;
    }
    if (!ok) {
      if (strict) return {0, ERROR_NO_UNICODE_TRANSLATION, false};
      if (!o.fits(1)) break;
      o.put(kReplacement);
      i = need > 0 ? j : i + 1;
      continue;
    }
    if (cp >= 0x10000) {
      if (!o.fits(2)) break;
      cp -= 0x10000;
      o.put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      o.put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      if (!o.fits(1)) break;
      o.put(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return finish(o);
}

bool isNonSpacingMark(char16_t u) { return (u >= 0x0300 && u <= 0x036F) || u == 0x3099 || u == 0x309A; }

// The precomposed character of base + mark, for the kana with (semi-)voiced sound marks and the
// accented Latin-1 letters; 0 when there is none.
char16_t compose(char16_t base, char16_t mark) {
  if (mark == 0x3099 || mark == 0x309A) {
    const bool katakana = base >= 0x30A1 && base <= 0x30FE;
    const char16_t k = katakana ? base : char16_t(base + 0x60);  // hiragana as katakana
    char16_t r = 0;
    const bool haRow = k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0;
    if (mark == 0x309A) {
      r = haRow ? char16_t(k + 2) : 0;
    } else if ((k >= 0x30AB && k <= 0x30C1 && k % 2 == 1) || k == 0x30C4 || k == 0x30C6 || k == 0x30C8 ||
               haRow || k == 0x30FD) {
      r = char16_t(k + 1);
    } else if (k == 0x30A6) {
      r = 0x30F4;
    } else if (katakana && k >= 0x30EF && k <= 0x30F2) {
      r = char16_t(k + 8);  // wa, wi, we, wo with the voiced mark
    }
    if (!r) return 0;
    if (katakana) return r;
    if (base < 0x3041 || base > 0x309E) return 0;
    return r == 0x30F4 ? char16_t(0x3094) : char16_t(r - 0x60);
  }
  struct Row {
    char16_t base;
    char16_t marks[6];
    char16_t first;  // the result for marks[0]; the others follow on
  };
  static constexpr Row kLatin[] = {
      {u'A', {0x300, 0x301, 0x302, 0x303, 0x308, 0x30A}, 0xC0},
      {u'C', {0x327}, 0xC7},
      {u'E', {0x300, 0x301, 0x302, 0x308}, 0xC8},
      {u'I', {0x300, 0x301, 0x302, 0x308}, 0xCC},
      {u'N', {0x303}, 0xD1},
      {u'O', {0x300, 0x301, 0x302, 0x303, 0x308}, 0xD2},
      {u'U', {0x300, 0x301, 0x302, 0x308}, 0xD9},
      {u'Y', {0x301}, 0xDD},
  };
  if (base == u'y' && mark == 0x308) return 0xFF;
  const bool lower = base >= u'a' && base <= u'z';
  const char16_t upper = lower ? char16_t(base - 0x20) : base;
  for (const Row& row : kLatin) {
    if (row.base != upper) continue;
    for (int k = 0; k < 6 && row.marks[k]; ++k)
      if (row.marks[k] == mark) return char16_t(row.first + k + (lower ? 0x20 : 0));
  }
  return 0;
}

ConvertResult encodeCp932(const char16_t* s, std::size_t len, char* out, std::size_t cap,
                          const EncodeOptions& opt) {
  const Cp932Tables& t = cp932();
  Output<char> o{out, cap};
  bool usedDefault = false;
  const char* def = opt.defaultChar ? opt.defaultChar : &kCp932Default;
  const std::size_t defLen = opt.defaultChar ? opt.defaultLen : 1;
  for (std::size_t i = 0; i < len; ++i) {
    char16_t u = s[i];
    bool pairAsDefault = false;
    if (opt.composite != Composite::kOff && i + 1 < len && isNonSpacingMark(s[i + 1]) &&
        !isNonSpacingMark(u)) {
      if (const char16_t composed = compose(u, s[i + 1])) {
        u = composed;
        ++i;
      } else if (opt.composite == Composite::kDiscardMark) {
        ++i;
      } else if (opt.composite == Composite::kDefaultChar) {
        pairAsDefault = true;
        ++i;
      }
    }
    std::uint16_t code = t.wide[u];
    bool mapped = (code != 0 || u == 0) && (!opt.noBestFit || t.exact[u]);
    // A surrogate pair is one character with no mapping: one default character for it.
    if (isHighSurrogate(u) && i + 1 < len && isLowSurrogate(s[i + 1])) ++i, mapped = false;
    if (pairAsDefault) mapped = false;
    if (!mapped) {
      usedDefault = true;
      if (!o.fits(defLen)) break;
      for (std::size_t k = 0; k < defLen; ++k) o.put(def[k]);
    } else if (code > 0xFF) {
      if (!o.fits(2)) break;
      o.put(static_cast<char>(code >> 8));
      o.put(static_cast<char>(code & 0xFF));
    } else {
      if (!o.fits(1)) break;
      o.put(static_cast<char>(code));
    }
  }
  return {o.count, o.full ? static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER) : 0u, usedDefault};
}

ConvertResult encodeUtf8(const char16_t* s, std::size_t len, char* out, std::size_t cap, bool strict) {
  Output<char> o{out, cap};
  for (std::size_t i = 0; i < len; ++i) {
    char32_t cp = s[i];
    if (isHighSurrogate(s[i]) && i + 1 < len && isLowSurrogate(s[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (isHighSurrogate(s[i]) || isLowSurrogate(s[i])) {
      if (strict) return {0, ERROR_NO_UNICODE_TRANSLATION, false};
      cp = kReplacement;
    }
    if (cp < 0x80) {
      if (!o.fits(1)) break;
      o.put(static_cast<char>(cp));
    } else if (cp < 0x800) {
      if (!o.fits(2)) break;
      o.put(static_cast<char>(0xC0 | (cp >> 6)));
      o.put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      if (!o.fits(3)) break;
      o.put(static_cast<char>(0xE0 | (cp >> 12)));
      o.put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      o.put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      if (!o.fits(4)) break;
      o.put(static_cast<char>(0xF0 | (cp >> 18)));
      o.put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      o.put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      o.put(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return {o.count, o.full ? static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER) : 0u, false};
}

}  // namespace

std::optional<CodePage> resolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case 932:
      return CodePage::kCp932;
    case CP_UTF8:
      return CodePage::kUtf8;
    default:
      return std::nullopt;
  }
}

ConvertResult decode(CodePage cp, const char* src, std::size_t len, char16_t* out, std::size_t cap,
                     bool strict) {
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  return cp == CodePage::kUtf8 ? decodeUtf8(s, len, out, cap, strict) : decodeCp932(s, len, out, cap, strict);
}

ConvertResult encode(CodePage cp, const char16_t* src, std::size_t len, char* out, std::size_t cap,
                     const EncodeOptions& options) {
  return cp == CodePage::kUtf8 ? encodeUtf8(src, len, out, cap, options.strict)
                               : encodeCp932(src, len, out, cap, options);
}

char16_t cp932ToUnit(unsigned code) { return cp932().unit(code); }

}  // namespace qebo::nls
