// Character stepping, case mapping, lstr* functions and comparisons on CP932 and UTF-16 text.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {
int sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

TEST(CharNextPrev, StepOverDoubleByteCharacters) {
  // 0x889F is a kanji whose trail byte is also a lead-byte value; 0x835C has a '\' trail byte.
  const char text[] =
      "a\x88\x9F"
      "A\x83\x5C";
  const char* p = text;
  EXPECT_EQ(p = CharNextA(p), text + 1);
  EXPECT_EQ(p = CharNextA(p), text + 3);
  EXPECT_EQ(p = CharNextA(p), text + 4);
  EXPECT_EQ(p = CharNextA(p), text + 6);
  EXPECT_EQ(CharNextA(p), p);  // stays on the terminator

  EXPECT_EQ(CharPrevA(text, text + 6), text + 4);
  EXPECT_EQ(CharPrevA(text, text + 4), text + 3);
  EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
  EXPECT_EQ(CharPrevA(text, text + 1), text);
  EXPECT_EQ(CharPrevA(text, text), text);

  // A lead byte before the terminator is one character: never step past the end.
  const char lone[] = "\x81";
  EXPECT_EQ(CharNextA(lone), lone + 1);
  // In UTF-8 there are no lead bytes in this sense.
  EXPECT_EQ(CharNextExA(CP_UTF8, text + 1, 0), text + 2);
  EXPECT_EQ(CharNextExA(932, text + 1, 0), text + 3);
  EXPECT_EQ(CharPrevExA(932, text, text + 4, 0), text + 3);
}

TEST(CharNextPrev, WideTextKeepsNonSpacingMarksWithTheirBase) {
  const WCHAR text[] = u"e\u0301x\u304B\u3099";
  EXPECT_EQ(CharNextW(text), text + 2);
  EXPECT_EQ(CharNextW(text + 2), text + 3);
  EXPECT_EQ(CharNextW(text + 3), text + 5);
  EXPECT_EQ(CharNextW(text + 5), text + 5);
  EXPECT_EQ(CharPrevW(text, text + 5), text + 3);
  EXPECT_EQ(CharPrevW(text, text + 2), text);
  EXPECT_EQ(CharPrevW(text, text), text);
}

TEST(CaseMapping, AsciiOnlyInDoubleByteText) {
  // Trail bytes 0x61 ('a') and 0x41 ('A') stay as they are; half-width katakana too.
  char upper[] = "ab\x83\x61z\xB1";
  EXPECT_EQ(CharUpperA(upper), upper);
  EXPECT_STREQ(upper, "AB\x83\x61Z\xB1");
  char lower[] = "AB\x83\x41Z";
  CharLowerA(lower);
  EXPECT_STREQ(lower, "ab\x83\x41z");

  char buffer[] = "abcdef";
  EXPECT_EQ(CharUpperBuffA(buffer, 3), 3u);
  EXPECT_STREQ(buffer, "ABCdef");

  // A pointer with a zero high word carries one character.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLowerW(reinterpret_cast<LPWSTR>(uintptr_t(u'\u0410')))),
            uintptr_t(u'\u0430'));
}

TEST(CaseMapping, WideText) {
  WCHAR text[] = u"abc\u00E4\uFF51\u03B1\u3042";
  CharUpperW(text);
  EXPECT_EQ(std::u16string(text), u"ABC\u00C4\uFF31\u0391\u3042");
  CharLowerW(text);
  EXPECT_EQ(std::u16string(text), u"abc\u00E4\uFF51\u03B1\u3042");
  WCHAR pair[] = u"\U0001F600x";
  CharUpperW(pair);
  EXPECT_EQ(std::u16string(pair), u"\U0001F600X");
}

TEST(Lstr, CopyConcatenateLength) {
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("\x8A\xBF"
                     "a"),
            3);  // bytes, as on Windows
  EXPECT_EQ(lstrlenW(u"\u6F22a"), 2);

  char narrow[8] = "zzzzzzz";
  EXPECT_EQ(lstrcpynA(narrow, "abcdef", 4), narrow);
  EXPECT_STREQ(narrow, "abc");
  EXPECT_EQ(lstrcatA(narrow, "de"), narrow);
  EXPECT_STREQ(narrow, "abcde");
  EXPECT_EQ(lstrcpyA(narrow, "x"), narrow);
  EXPECT_STREQ(narrow, "x");
  EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);

  WCHAR wide[6] = u"zzzzz";
  EXPECT_EQ(lstrcpynW(wide, u"\u6F22\u5B57abc", 3), wide);
  EXPECT_EQ(std::u16string(wide), u"\u6F22\u5B57");
  lstrcatW(wide, u"xy");
  EXPECT_EQ(std::u16string(wide), u"\u6F22\u5B57xy");
  lstrcpyW(wide, u"q");
  EXPECT_EQ(std::u16string(wide), u"q");
  EXPECT_EQ(lstrcpynW(wide, u"abc", 0), wide);
  EXPECT_EQ(std::u16string(wide), u"q");
}

TEST(Lstr, Compare) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int cmp;   // lstrcmpW
    int cmpi;  // lstrcmpiW
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"a", u"A", -1, 0},  // lower case first
      {u"A", u"b", -1, -1},
      {u"B", u"a", 1, 1},
      {u"abc", u"abcd", -1, -1},
      {u"\uFF21", u"\uFF41", 1, 0},  // full-width letters fold too
      {u"\u7533\u544A", u"\u7533\u544A", 0, 0},
      {u"\u3042", u"\u30A2", -1, -1},  // hiragana and katakana differ
      {u"", u"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(lstrcmpW(c.a, c.b)), c.cmp);
    EXPECT_EQ(sign(lstrcmpW(c.b, c.a)), -c.cmp);
    EXPECT_EQ(sign(lstrcmpiW(c.a, c.b)), c.cmpi);
    const std::string a = qebo::wideToAcp(c.a), b = qebo::wideToAcp(c.b);
    EXPECT_EQ(sign(lstrcmpA(a.c_str(), b.c_str())), c.cmp);
    EXPECT_EQ(sign(lstrcmpiA(a.c_str(), b.c_str())), c.cmpi);
  }
  EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
  EXPECT_LT(lstrcmpA(nullptr, "a"), 0);
  EXPECT_GT(lstrcmpiW(u"a", nullptr), 0);
}

TEST(CompareString, Flags) {
  struct Case {
    DWORD flags;
    const char16_t* a;
    const char16_t* b;
    int result;
  } cases[] = {
      {0, u"abc", u"ABC", CSTR_LESS_THAN},
      {NORM_IGNORECASE, u"abc", u"ABC", CSTR_EQUAL},
      {0, u"\uFF76\uFF9E", u"\u30AC", CSTR_GREATER_THAN},          // half-width ga differs ...
      {NORM_IGNOREWIDTH, u"\uFF76\uFF9E", u"\u30AC", CSTR_EQUAL},  // ... unless width is ignored
      {NORM_IGNOREWIDTH, u"\uFF8A\uFF9F", u"\u30D1", CSTR_EQUAL},
      {NORM_IGNOREWIDTH, u"\uFF21\uFF22", u"AB", CSTR_EQUAL},
      {NORM_IGNOREKANATYPE, u"\u3042\u304C", u"\u30A2\u30AC", CSTR_EQUAL},
      {NORM_IGNORESYMBOLS, u"a-b c", u"abc", CSTR_EQUAL},
      {NORM_IGNORENONSPACE, u"e\u0301", u"e", CSTR_EQUAL},
      {NORM_IGNORECASE | NORM_IGNOREWIDTH, u"\uFF41", u"A", CSTR_EQUAL},
      {0, u"ab", u"abc", CSTR_LESS_THAN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.result);

  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abX", 2, u"abY", 2), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, "\x82\x60x", -1, "\x82\x81X", -1),
            CSTR_EQUAL);
  SetLastError(0);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

TEST(CrtCompare, AsciiCaseOnly) {
  EXPECT_EQ(_stricmp("Abc", "aBC"), 0);
  EXPECT_LT(_stricmp("a", "B"), 0);
  EXPECT_GT(_stricmp("abc", "ab"), 0);
  EXPECT_NE(_stricmp("\x82\x60", "\x82\x81"), 0);  // full-width letters are not ASCII
  EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
  EXPECT_NE(_strnicmp("abcX", "ABCy", 4), 0);
  EXPECT_EQ(_wcsicmp(u"Path", u"pATH"), 0);
  EXPECT_NE(_wcsicmp(u"\u00E4", u"\u00C4"), 0);
  EXPECT_EQ(_wcsnicmp(u"ab1", u"AB2", 2), 0);
}
