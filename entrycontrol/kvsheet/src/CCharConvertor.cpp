#include "CCharConvertor.h"

#include <cstdio>
#include <vector>

#include <winapi/winnls.h>

namespace qebo::kvsheet {

std::u16string CCharConvertor::ToWide(std::string_view narrow) {
  error_ = 0;
  return qebo::acpToWide(narrow);
}

std::string CCharConvertor::ToNarrow(std::u16string_view wide) {
  error_ = 0;
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    char16_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      out.push_back('?');
      ++i;
      continue;
    }
    auto one = qebo::tryWideToAcp(std::u16string_view(&wide[i], 1));
    out += one ? *one : std::string("?");
  }
  return out;
}

std::optional<std::u16string> CCharConvertor::ToWideCounted(const char* bytes, size_t length) {
  if (!bytes) {
    error_ = kErrNullInput;
    return std::nullopt;
  }
  if (length == 0) {
    error_ = 0;
    return std::u16string();
  }
  std::string copy(bytes, length);
  return ToWide(copy.c_str());  // up to the first NUL, as a terminated text
}

bool CCharConvertor::IsMappable(char16_t c) {
  error_ = 0;
  return qebo::tryWideToAcp(std::u16string_view(&c, 1)).has_value();
}

namespace {

// The two-byte CP932 code of a character, or 0 when it is a single byte or unmappable.
unsigned sjisCode(char16_t c) {
  auto b = qebo::tryWideToAcp(std::u16string_view(&c, 1));
  if (!b || b->size() < 2) return 0;
  return unsigned((unsigned char)(*b)[0]) * 256 + (unsigned char)(*b)[1];
}

struct Range {
  char16_t lo, hi;
};

// XML 1.0 letters (base characters and ideographs) in the BMP, plus "_" and ":".
const std::vector<Range>& nameStartRanges() {
  static const std::vector<Range> r = {
      {0x003A, 0x003A}, {0x0041, 0x005A}, {0x005F, 0x005F}, {0x0061, 0x007A}, {0x00C0, 0x00D6},
      {0x00D8, 0x00F6}, {0x00F8, 0x0131}, {0x0134, 0x013E}, {0x0141, 0x0148}, {0x014A, 0x017E},
      {0x0180, 0x01C3}, {0x01CD, 0x01F0}, {0x01F4, 0x01F5}, {0x01FA, 0x0217}, {0x0250, 0x02A8},
      {0x02BB, 0x02C1}, {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1},
      {0x03A3, 0x03CE}, {0x03D0, 0x03D6}, {0x03DA, 0x03DA}, {0x03DC, 0x03DC}, {0x03DE, 0x03DE},
      {0x03E0, 0x03E0}, {0x03E2, 0x03F3}, {0x0401, 0x040C}, {0x040E, 0x044F}, {0x0451, 0x045C},
      {0x045E, 0x0481}, {0x0490, 0x04C4}, {0x04C7, 0x04C8}, {0x04CB, 0x04CC}, {0x04D0, 0x04EB},
      {0x04EE, 0x04F5}, {0x04F8, 0x04F9}, {0x0531, 0x0556}, {0x0559, 0x0559}, {0x0561, 0x0586},
      {0x05D0, 0x05EA}, {0x05F0, 0x05F2}, {0x0621, 0x063A}, {0x0641, 0x064A}, {0x0671, 0x06B7},
      {0x06BA, 0x06BE}, {0x06C0, 0x06CE}, {0x06D0, 0x06D3}, {0x06D5, 0x06D5}, {0x06E5, 0x06E6},
      {0x0905, 0x0939}, {0x093D, 0x093D}, {0x0958, 0x0961}, {0x0985, 0x09B9}, {0x0A05, 0x0A39},
      {0x0A85, 0x0AB9}, {0x0B05, 0x0B39}, {0x0B85, 0x0BB9}, {0x0C05, 0x0C39}, {0x0C85, 0x0CB9},
      {0x0D05, 0x0D39}, {0x0E01, 0x0E2E}, {0x0E30, 0x0E30}, {0x0E32, 0x0E33}, {0x0E40, 0x0E45},
      {0x0E81, 0x0EAE}, {0x0EB0, 0x0EB0}, {0x0EB2, 0x0EB3}, {0x0EBD, 0x0EC4}, {0x0F40, 0x0F69},
      {0x10A0, 0x10C5}, {0x10D0, 0x10F6}, {0x1100, 0x11F9}, {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9},
      {0x1F00, 0x1FFC}, {0x2126, 0x2126}, {0x212A, 0x212B}, {0x212E, 0x212E}, {0x2180, 0x2182},
      {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x3105, 0x312C},
      {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3},
  };
  return r;
}

// Further name characters: digits, combining characters and extenders.
const std::vector<Range>& nameMoreRanges() {
  static const std::vector<Range> r = {
      {0x002D, 0x002E}, {0x0030, 0x0039}, {0x00B7, 0x00B7}, {0x02D0, 0x02D1}, {0x0300, 0x0345},
      {0x0360, 0x0361}, {0x0387, 0x0387}, {0x0483, 0x0486}, {0x0591, 0x05C4}, {0x0640, 0x0640},
      {0x064B, 0x0652}, {0x0660, 0x0669}, {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x06F0, 0x06F9},
      {0x0901, 0x0903}, {0x093C, 0x094D}, {0x0951, 0x0954}, {0x0962, 0x0963}, {0x0966, 0x096F},
      {0x0981, 0x0983}, {0x09BC, 0x09E3}, {0x09E6, 0x09EF}, {0x0A02, 0x0A02}, {0x0A3C, 0x0A4D},
      {0x0A66, 0x0A71}, {0x0A81, 0x0A83}, {0x0ABC, 0x0AEF}, {0x0B01, 0x0B03}, {0x0B3C, 0x0B6F},
      {0x0B82, 0x0B83}, {0x0BBE, 0x0BEF}, {0x0C01, 0x0C03}, {0x0C3E, 0x0C6F}, {0x0C82, 0x0C83},
      {0x0CBE, 0x0CEF}, {0x0D02, 0x0D03}, {0x0D3E, 0x0D6F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
      {0x0E46, 0x0E4E}, {0x0E50, 0x0E59}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC6, 0x0EC6},
      {0x0EC8, 0x0ECD}, {0x0ED0, 0x0ED9}, {0x0F18, 0x0F19}, {0x0F20, 0x0F29}, {0x0F35, 0x0F39},
      {0x0F3E, 0x0F3F}, {0x0F71, 0x0F84}, {0x0F86, 0x0F8B}, {0x0F90, 0x0FB9}, {0x20D0, 0x20E1},
      {0x3005, 0x3005}, {0x302A, 0x302F}, {0x3031, 0x3035}, {0x3099, 0x309A}, {0x309D, 0x309E},
      {0x30FC, 0x30FE},
  };
  return r;
}

bool inRanges(const std::vector<Range>& ranges, char16_t c) {
  for (const Range& r : ranges) {
    if (c >= r.lo && c <= r.hi) return true;
  }
  return false;
}

std::vector<WidthPair> buildWidthTable() {
  std::vector<WidthPair> t;
  for (char16_t c = 0x21; c <= 0x7E; ++c) {
    char16_t full = c == 0x22 ? 0x201D : c == 0x27 ? 0x2019 : c == 0x60 ? 0x2018 : char16_t(c + 0xFEE0);
    int kind = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ? 0 : (c >= u'0' && c <= u'9') ? 2 : 3;
    t.push_back({full, c, kind});
  }
  t.push_back({0x3000, 0x20, 3});
  const char16_t punct[] = {0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3,
                            0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC};
  char16_t half = 0xFF61;
  for (char16_t f : punct) t.push_back({f, half++, 1});
  const char16_t kana[] = {0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1,
                           0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4,
                           0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2,
                           0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
                           0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3};
  for (char16_t f : kana) t.push_back({f, half++, 1});
  t.push_back({0x309B, 0xFF9E, 1});
  t.push_back({0x309C, 0xFF9F, 1});
  return t;
}

}  // namespace

bool IsNameStartChar(char16_t c) { return inRanges(nameStartRanges(), c); }
bool IsNameChar(char16_t c) { return IsNameStartChar(c) || inRanges(nameMoreRanges(), c); }

bool ContainsHalfwidthKatakana(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0xFF65 && c <= 0xFF9F) return true;
  }
  return false;
}

bool IsAllKatakana(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < 0x30A1 || c > 0x30FE) return false;
  }
  return true;
}

bool IsAllHiragana(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < 0x3041 || c > 0x309E) return false;
  }
  return true;
}

bool IsUserDefinedChar(char16_t c) {
  unsigned code = sjisCode(c);
  unsigned trail = code & 0xFF;
  if (code < 0xF040 || code > 0xF9FC || trail < 0x40) return false;
  if (trail >= 0x70 && trail <= 0x7F && (trail & 0x0F) > 0x0E) return false;
  if (trail >= 0xF0 && (trail & 0x0F) > 0x0C) return false;
  return true;
}

bool IsVendorChar(char16_t c) {
  unsigned code = sjisCode(c);
  return (code >= 0x8740 && code <= 0x879C) || (code >= 0xED40 && code <= 0xEEFC) ||
         (code >= 0xFA40 && code <= 0xFC4B);
}

bool ContainsUserDefinedChar(std::u16string_view text) {
  for (char16_t c : text) {
    if (IsUserDefinedChar(c)) return true;
  }
  return false;
}

bool ContainsVendorChar(std::u16string_view text) {
  for (char16_t c : text) {
    if (IsVendorChar(c)) return true;
  }
  return false;
}

bool EscapeUnmappableChars(std::u16string& text) {
  CCharConvertor conv;
  std::u16string out;
  for (char16_t c : text) {
    if (!conv.IsMappable(c) || IsUserDefinedChar(c) || IsVendorChar(c)) {
      char ref[16];
      snprintf(ref, sizeof ref, "&#x%04X;", unsigned(c));
      for (const char* p = ref; *p; ++p) out.push_back(char16_t(*p));
    } else {
      out.push_back(c);
    }
  }
  text = out;
  return true;
}

const WidthPair* FindWidthPair(char16_t full, char16_t half) {
  static const std::vector<WidthPair> table = buildWidthTable();
  for (const WidthPair& row : table) {
    if ((full && row.full == full) || (half && row.half == half)) return &row;
  }
  return nullptr;
}

void ToFullWidth(std::u16string_view source, std::u16string& out, bool lettersAndDigitsOnly) {
  out.clear();
  for (char16_t c : source) {
    const WidthPair* row = FindWidthPair(0, c);
    if (row && (!lettersAndDigitsOnly || row->kind == 0 || row->kind == 2)) {
      out.push_back(row->full);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace qebo::kvsheet
