// UTF-8 conversions: round trips, surrogates, invalid input and the UTF-8 parameter rules.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

std::u16string toWide(const std::string& bytes, DWORD flags, int* result = nullptr) {
  std::u16string out(bytes.size() + 2, u'\0');
  SetLastError(0);
  const int n =
      MultiByteToWideChar(CP_UTF8, flags, bytes.data(), int(bytes.size()), out.data(), int(out.size()));
  if (result) *result = n;
  out.resize(n > 0 ? n : 0);
  return out;
}

std::string toUtf8(const std::u16string& text, DWORD flags, int* result = nullptr) {
  std::string out(text.size() * 3 + 2, '\0');
  SetLastError(0);
  const int n = WideCharToMultiByte(CP_UTF8, flags, text.data(), int(text.size()), out.data(),
                                    int(out.size()), nullptr, nullptr);
  if (result) *result = n;
  out.resize(n > 0 ? n : 0);
  return out;
}

}  // namespace

TEST(Utf8, RoundTrips) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"a", u"a"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE6\xBC\xA2\xE5\xAD\x97", u"\u6F22\u5B57"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toWide(c.bytes, MB_ERR_INVALID_CHARS), c.text);
    EXPECT_EQ(toUtf8(c.text, WC_ERR_INVALID_CHARS), c.bytes);
    EXPECT_EQ(qebo::utf8ToWide(c.bytes), c.text);
    EXPECT_EQ(qebo::wideToUtf8(c.text), c.bytes);
  }
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\x80", u"\uFFFD"},            // stray continuation byte
      {"\xC0\x80", u"\uFFFD\uFFFD"},  // overlong form
      {"\xE6\xBC", u"\uFFFD"},        // cut at the end: one for the sequence
      {"\xE6\xBC"
       "a",
       u"\uFFFDa"},                                       // cut before an ASCII byte, which is kept
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFE\xFF", u"\uFFFD\uFFFD"},
      {"x\xF0\x9F\x98", u"x\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toWide(c.bytes, 0), c.text);
    EXPECT_EQ(qebo::utf8ToWide(c.bytes), c.text);
    int result = -1;
    EXPECT_EQ(toWide(c.bytes, MB_ERR_INVALID_CHARS, &result), u"");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_FALSE(qebo::tryUtf8ToWide(c.bytes));
  }
}

TEST(Utf8, LoneSurrogates) {
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"\xD800", "\xEF\xBF\xBD"},
      {u"a\xDC00"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
      {u"\xD83D", "\xEF\xBF\xBD"},                    // high surrogate cut off at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUtf8(c.text, 0), c.bytes);
    int result = -1;
    toUtf8(c.text, WC_ERR_INVALID_CHARS, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_FALSE(qebo::tryWideToUtf8(c.text));
  }
}

TEST(Utf8, BufferAndParameters) {
  // Measuring with -1 counts the terminator; a pair needs two units of room.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98\x80", -1, nullptr, 0), 3);
  WCHAR wide[2];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xF0\x9F\x98\x80", 5, wide, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u6F22", -1, nullptr, 0, nullptr, nullptr), 4);
  char bytes[3];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\u6F22", 2, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  BOOL used = FALSE;
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 3, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 3, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}
