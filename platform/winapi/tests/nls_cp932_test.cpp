// CP932 conversions against every entry of the published table, and the invalid input, flags and
// buffer protocol of MultiByteToWideChar / WideCharToMultiByte.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <testsupport/testroot.h>
#include <windows.h>

namespace {

// The table as the file states it, read independently of the generated tables.
struct Cp932File {
  std::map<unsigned, char16_t> toWide;   // one- or two-byte code -> unit
  std::map<char16_t, unsigned> toBytes;  // unit -> code
  std::map<std::string, std::size_t> declared, counted;
  std::vector<std::pair<unsigned, unsigned>> leadRanges;
  std::vector<unsigned> leadTables;
};

const Cp932File& table() {
  static const Cp932File file = [] {
    Cp932File f;
    std::ifstream in(qebo::test::sourceDir() / "platform/winapi/data/cp932-windows-bestfit.txt",
                     std::ios::binary);
    EXPECT_TRUE(in) << "table file missing";
    std::string line, section;
    unsigned lead = 0;
    std::size_t remaining = 0;
    while (std::getline(in, line)) {
      const std::string comment = line.find(';') == std::string::npos ? "" : line.substr(line.find(';'));
      line = line.substr(0, line.find(';'));
      std::istringstream words(line);
      std::string first, second;
      if (!(words >> first)) continue;
      if (first == "MBTABLE" || first == "WCTABLE" || first == "DBCSTABLE") {
        section = first;
        words >> second;
        remaining = std::stoul(second);
        f.declared[section] += remaining;
        if (first == "DBCSTABLE") {
          lead = std::stoul(comment.substr(comment.find('=') + 1), nullptr, 16);
          f.leadTables.push_back(lead);
        }
        continue;
      }
      if (first.rfind("0x", 0) != 0) {
        section = first;
        continue;
      }
      if (!(words >> second)) continue;
      if (section == "DBCSRANGE" || remaining == 0) {  // "0xe0 0xfc": a lead-byte range
        f.leadRanges.emplace_back(std::stoul(first, nullptr, 16), std::stoul(second, nullptr, 16));
        continue;
      }
      --remaining;
      const unsigned a = std::stoul(first, nullptr, 16), b = std::stoul(second, nullptr, 16);
      if (section == "MBTABLE")
        f.toWide[a] = static_cast<char16_t>(b);
      else if (section == "DBCSTABLE")
        f.toWide[(lead << 8) | a] = static_cast<char16_t>(b);
      else if (section == "WCTABLE")
        f.toBytes[static_cast<char16_t>(a)] = b;
      else
        continue;
      ++f.counted[section];
    }
    return f;
  }();
  return file;
}

std::string bytesOf(unsigned code) {
  return code > 0xFF ? std::string{char(code >> 8), char(code & 0xFF)} : std::string(1, char(code));
}

// MultiByteToWideChar(932) of a whole byte string; empty optional when it fails.
struct Decoded {
  int result;
  DWORD error;
  std::u16string text;
};
Decoded decode(const std::string& bytes, DWORD flags = 0) {
  std::u16string out(bytes.size() + 4, u'\0');
  SetLastError(0);
  const int n = MultiByteToWideChar(932, flags, bytes.data(), int(bytes.size()), out.data(), int(out.size()));
  out.resize(n > 0 ? n : 0);
  return {n, GetLastError(), out};
}

struct Encoded {
  int result;
  DWORD error;
  std::string bytes;
  BOOL usedDefault;
};
Encoded encode(const std::u16string& text, DWORD flags = 0, const char* defaultChar = nullptr) {
  std::string out(text.size() * 2 + 4, '\0');
  BOOL used = -1;
  SetLastError(0);
  const int n = WideCharToMultiByte(932, flags, text.data(), int(text.size()), out.data(), int(out.size()),
                                    defaultChar, &used);
  out.resize(n > 0 ? n : 0);
  return {n, GetLastError(), out, used};
}

bool isLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

TEST(Cp932Table, FileReadCompletely) {
  const auto& t = table();
  for (const char* section : {"MBTABLE", "DBCSTABLE", "WCTABLE"})
    EXPECT_EQ(t.counted.at(section), t.declared.at(section)) << section;
  const std::vector<std::pair<unsigned, unsigned>> ranges = {{0x81, 0x9F}, {0xE0, 0xFC}};
  EXPECT_EQ(t.leadRanges, ranges);
  std::vector<unsigned> leads;
  for (const auto& [lo, hi] : ranges)
    for (unsigned b = lo; b <= hi; ++b) leads.push_back(b);
  EXPECT_EQ(t.leadTables, leads);
}

TEST(Cp932Table, EveryByteCodeToWide) {
  const auto& t = table();
  const auto& defaultIt = t.toBytes.find(0x30FB);
  ASSERT_NE(defaultIt, t.toBytes.end());
  for (const auto& [code, unit] : t.toWide) {
    const auto d = decode(bytesOf(code));
    ASSERT_EQ(d.result, 1) << std::hex << code;
    ASSERT_EQ(d.text, std::u16string(1, unit)) << std::hex << code;
    // Codes the table leaves unassigned (listed with the default character, or the undefined
    // single bytes parked in the private-use slots) are invalid input.
    const bool invalid = (unit == 0x30FB && code != defaultIt->second) || (unit >= 0xF8F0 && unit <= 0xF8F3);
    const auto strict = decode(bytesOf(code), MB_ERR_INVALID_CHARS);
    if (invalid) {
      EXPECT_EQ(strict.result, 0) << std::hex << code;
      EXPECT_EQ(strict.error, DWORD(ERROR_NO_UNICODE_TRANSLATION)) << std::hex << code;
    } else {
      EXPECT_EQ(strict.text, std::u16string(1, unit)) << std::hex << code;
    }
  }
}

TEST(Cp932Table, EveryUnitToBytesWithAndWithoutBestFit) {
  const auto& t = table();
  for (const auto& [unit, code] : t.toBytes) {
    const std::u16string text(1, unit);
    const auto e = encode(text);
    ASSERT_EQ(e.bytes, bytesOf(code)) << std::hex << unsigned(unit);
    EXPECT_FALSE(e.usedDefault) << std::hex << unsigned(unit);
    // Without best fit only a mapping that converts back to the same unit is kept.
    const auto back = t.toWide.find(code);
    const bool exact = back != t.toWide.end() && back->second == unit;
    const auto strict = encode(text, WC_NO_BEST_FIT_CHARS);
    EXPECT_EQ(strict.bytes, exact ? bytesOf(code) : "?") << std::hex << unsigned(unit);
    EXPECT_EQ(strict.usedDefault, exact ? FALSE : TRUE) << std::hex << unsigned(unit);
  }
}

TEST(Cp932Table, UnitsOutsideTheTableTakeTheDefaultCharacter) {
  const auto& t = table();
  int checked = 0;
  for (unsigned u = 1; u < 0x10000; ++u) {
    if (t.toBytes.count(char16_t(u)) || (u >= 0xD800 && u <= 0xDFFF)) continue;
    const auto e = encode(std::u16string(1, char16_t(u)));
    ASSERT_EQ(e.bytes, "?") << std::hex << u;
    ASSERT_TRUE(e.usedDefault) << std::hex << u;
    ++checked;
  }
  EXPECT_GT(checked, 50000);
}

TEST(Cp932Table, PairsOutsideTheTableAreInvalid) {
  const auto& t = table();
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLead(lead)) continue;
    for (unsigned trail = 0x01; trail <= 0xFF; ++trail) {
      if (t.toWide.count((lead << 8) | trail)) continue;
      const std::string bytes = bytesOf((lead << 8) | trail);
      ASSERT_EQ(decode(bytes).text, u"\u30FB") << std::hex << lead << trail;
      ASSERT_EQ(decode(bytes, MB_ERR_INVALID_CHARS).error, DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
  }
}

TEST(Cp932, KnownMappings) {
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"\u3042\u6F22\u5B57", "\x82\xA0\x8A\xBF\x8E\x9A"},  // hiragana and kanji
      {u"\uFF71", "\xB1"},                                  // half-width katakana
      {u"\u2252", "\x81\xE0"},                              // NEC duplicate: the JIS code is written
      {u"\u2170", "\xFA\x40"},                              // IBM duplicate: the IBM code is written
      {u"\u3231", "\x87\x8A"},                              // NEC row 13 wins over IBM
      {u"\uFFE2", "\x81\xCA"},
      {u"\uE000\uE757", "\xF0\x40\xF9\xFC"},  // user-defined area
      {u"\uFF5E", "\x81\x60"},
      {u"\u6E38", "\x9F\xE0"},  // right before the second lead-byte range line of the table
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.text).bytes, c.bytes);
    EXPECT_EQ(decode(c.bytes, MB_ERR_INVALID_CHARS).text, c.text);
  }
  // Duplicate codes read back to the one character.
  EXPECT_EQ(decode("\x87\x90").text, u"\u2252");
  EXPECT_EQ(decode("\xEE\xEF").text, u"\u2170");
}

TEST(Cp932, BestFitAndDefaultCharacter) {
  struct Case {
    std::u16string text;
    DWORD flags;
    const char* defaultChar;
    std::string bytes;
    BOOL used;
  } cases[] = {
      {u"\u00A5", 0, nullptr, "\\", FALSE},  // yen sign best-fits to the backslash code
      {u"\u00A5", WC_NO_BEST_FIT_CHARS, nullptr, "?", TRUE},
      {u"\u00A2", 0, nullptr, "\x81\x91", FALSE},
      {u"a\u2212b", 0, nullptr, "a?b", TRUE},  // no mapping at all
      {u"\u2212", 0, "*", "*", TRUE},
      {u"\u2212", 0, "\x81\x45", "\x81\x45", TRUE},  // a double-byte default character
      {u"\U0001F600", 0, nullptr, "?", TRUE},        // a surrogate pair is one character
      {u"\xD800x", 0, nullptr, "?x", TRUE},          // lone surrogate
      {u"\u00E9", 0, nullptr, "e", FALSE},
      // A base character and a nonspacing mark become the precomposed character ...
      {u"\u304B\u3099\u30CF\u309A", WC_COMPOSITECHECK, nullptr, "\x82\xAA\x83\x70", FALSE},
      {u"e\u0301", WC_COMPOSITECHECK, nullptr, "e", FALSE},
      {u"e\u0301", WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS, nullptr, "?", TRUE},
      {u"\u304B\u3099", 0, nullptr, "\x82\xA9?", TRUE},  // ... only when asked to
      // ... and when there is none, the mark stays apart, is dropped, or the pair is replaced.
      {u"x\u0301", WC_COMPOSITECHECK, nullptr, "x?", TRUE},
      {u"x\u0301", WC_COMPOSITECHECK | WC_DISCARDNS, nullptr, "x", FALSE},
      {u"x\u0301y", WC_COMPOSITECHECK | WC_DEFAULTCHAR, nullptr, "?y", TRUE},
  };
  for (const auto& c : cases) {
    const auto e = encode(c.text, c.flags, c.defaultChar);
    EXPECT_EQ(e.bytes, c.bytes);
    EXPECT_EQ(e.usedDefault, c.used);
  }
}

TEST(Cp932, InvalidInput) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\x81", u"\u30FB"},                // lone lead byte at the end
      {"\x81 a", u"\u30FBa"},             // a lead byte takes the next byte, even one that cannot be a trail
      {"\x81\x81\x81", u"\uFF1D\u30FB"},  // a pair, then a lone lead byte
      {std::string("\x81\0", 2), std::u16string(u"\u30FB\0", 2)},  // but never a zero byte
      {"\x85\x40", u"\u30FB"},                                     // unassigned row
      {"\xFF\xA0", u"\uF8F3\uF8F0"},                               // undefined single bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes).text, c.text);
    const auto strict = decode(c.bytes, MB_ERR_INVALID_CHARS);
    EXPECT_EQ(strict.result, 0);
    EXPECT_EQ(strict.error, DWORD(ERROR_NO_UNICODE_TRANSLATION));
  }
  EXPECT_EQ(decode("\x80", MB_ERR_INVALID_CHARS).text, u"\u0080");
}

TEST(Cp932, BufferProtocol) {
  const char* text =
      "\x8A\xBF\x8E\x9A"
      "a";                                                             // two kanji and 'a'
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 4);  // terminator counted
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 5, nullptr, 0), 3);
  WCHAR wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide), u"\u6F22\u5B57a");
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  const WCHAR* source = u"\u6F22a";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, source, -1, nullptr, 0, nullptr, nullptr), 4);
  char bytes[4] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, source, -1, bytes, 4, nullptr, nullptr), 4);
  EXPECT_STREQ(bytes,
               "\x8A\xBF"
               "a");
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, source, 1, bytes, 1, nullptr, nullptr), 0);  // half a kanji
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Cp932, ParameterAndFlagErrors) {
  char bytes[8];
  WCHAR wide[8];
  struct Case {
    int result;
    DWORD error;
  };
  auto call = [](int r) { return Case{r, GetLastError()}; };
  const Case cases[][2] = {
      {call(MultiByteToWideChar(932, 0, "a", 0, wide, 8)), {0, ERROR_INVALID_PARAMETER}},
      {call(MultiByteToWideChar(932, 0, nullptr, 1, wide, 8)), {0, ERROR_INVALID_PARAMETER}},
      {call(MultiByteToWideChar(932, 0, "a", 1, nullptr, 8)), {0, ERROR_INVALID_PARAMETER}},
      {call(MultiByteToWideChar(12345, 0, "a", 1, wide, 8)), {0, ERROR_INVALID_PARAMETER}},
      {call(MultiByteToWideChar(932, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, wide, 8)),
       {0, ERROR_INVALID_FLAGS}},
      {call(MultiByteToWideChar(932, 0x100, "a", 1, wide, 8)), {0, ERROR_INVALID_FLAGS}},
      {call(WideCharToMultiByte(932, 0, u"a", 0, bytes, 8, nullptr, nullptr)), {0, ERROR_INVALID_PARAMETER}},
      {call(WideCharToMultiByte(932, 0, u"a", 1, nullptr, 8, nullptr, nullptr)),
       {0, ERROR_INVALID_PARAMETER}},
      {call(WideCharToMultiByte(932, 0, u"a", 1, bytes, -1, nullptr, nullptr)), {0, ERROR_INVALID_PARAMETER}},
      {call(WideCharToMultiByte(932, WC_ERR_INVALID_CHARS, u"a", 1, bytes, 8, nullptr, nullptr)),
       {0, ERROR_INVALID_FLAGS}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c[0].result, c[1].result);
    EXPECT_EQ(c[0].error, c[1].error);
  }
  // Flags Windows accepts for this code page.
  EXPECT_EQ(MultiByteToWideChar(932, MB_PRECOMPOSED | MB_USEGLYPHCHARS, "a", 1, wide, 8), 1);
  EXPECT_EQ(WideCharToMultiByte(932, WC_COMPOSITECHECK | WC_DEFAULTCHAR, u"a", 1, bytes, 8, nullptr, nullptr),
            1);
}

TEST(Cp932, CodePageInformation) {
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_TRUE(IsValidCodePage(CP_UTF8));
  EXPECT_FALSE(IsValidCodePage(12345));

  CPINFOEXW info{};
  ASSERT_TRUE(GetCPInfoExW(CP_ACP, 0, &info));
  EXPECT_EQ(info.CodePage, 932u);
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  EXPECT_EQ(info.UnicodeDefaultChar, u'\u30FB');
  const BYTE leads[MAX_LEADBYTES] = {0x81, 0x9F, 0xE0, 0xFC};
  EXPECT_EQ(std::memcmp(info.LeadByte, leads, MAX_LEADBYTES), 0);

  CPINFO utf8{};
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &utf8));
  EXPECT_EQ(utf8.MaxCharSize, 4u);
  EXPECT_EQ(utf8.LeadByte[0], 0);
  SetLastError(0);
  EXPECT_FALSE(GetCPInfo(12345, &utf8));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

  for (unsigned b = 0; b < 256; ++b) {
    EXPECT_EQ(IsDBCSLeadByte(BYTE(b)) != 0, isLead(b)) << b;
    EXPECT_EQ(IsDBCSLeadByteEx(932, BYTE(b)) != 0, isLead(b)) << b;
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, BYTE(b)));
  }
}

TEST(Cp932, Helpers) {
  EXPECT_EQ(qebo::acpToWide("\x8A\xBF\x81"), u"\u6F22\u30FB");
  EXPECT_EQ(qebo::wideToAcp(u"\u6F22\u00A5\u2212"), "\x8A\xBF\\?");
  EXPECT_EQ(qebo::tryAcpToWide("\x8A\xBF"), u"\u6F22");
  EXPECT_FALSE(qebo::tryAcpToWide("\x8A"));
  EXPECT_EQ(qebo::tryWideToAcp(u"\u6F22"), "\x8A\xBF");
  EXPECT_FALSE(qebo::tryWideToAcp(u"\u00A5"));
  EXPECT_EQ(qebo::acpToWide(""), u"");
}
