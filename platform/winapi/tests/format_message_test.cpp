// FormatMessage: inserts and their specs, escapes, the insert count guard, system texts, line
// width and the output buffer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// FormatMessageW into a large buffer; the text, or "<error N>" when it fails.
std::u16string formatW(DWORD flags, LPCVOID source, DWORD id, va_list* args, DWORD language = 0) {
  WCHAR buffer[8192];
  SetLastError(0);
  const DWORD n = FormatMessageW(flags, source, id, language, buffer, 8192, args);
  if (!n) return u"<error " + qebo::utf8ToWide(std::to_string(GetLastError())) + u">";
  EXPECT_EQ(n, std::char_traits<char16_t>::length(buffer));
  return buffer;
}

std::u16string formatArray(const char16_t* text, std::vector<DWORD_PTR> args, DWORD flags = 0) {
  return formatW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | flags, text, 0,
                 reinterpret_cast<va_list*>(args.data()));
}

std::u16string formatVa(const char16_t* text, ...) {
  va_list ap;
  va_start(ap, text);
  std::u16string result = formatW(FORMAT_MESSAGE_FROM_STRING, text, 0, &ap);
  va_end(ap);
  return result;
}

DWORD_PTR arg(const char16_t* s) { return reinterpret_cast<DWORD_PTR>(s); }

}  // namespace

TEST(FormatMessage, StringInsertsNeverReadPastTheirCount) {
  const std::vector<std::u16string> two = {u"x", u"y"};
  std::vector<std::u16string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(u"<" + qebo::utf8ToWide(std::to_string(i)) + u">");
  struct Case {
    const char16_t* text;
    const std::vector<std::u16string>& inserts;
    std::u16string expected;
  } cases[] = {
      {u"%1 and %2", two, u"x and y"},
      {u"%1-%3-%2", two, u"x-%3-y"},  // beyond the inserts: left as written
      {u"%3!-4s!|%99", two, u"%3!-4s!|%99"},
      {u"%1", {}, u"%1"},
      {u"%12|%100", twelve, u"<12>|<10>0"},  // at most two digits
      {u"[%1!-3s!][%1!3s!][%2!.1s!]", two, u"[x  ][  x][y]"},
      {u"a%%b%.%!%n%r%tc% d%0tail", {}, u"a%b.!\r\n\r\tc d"},
      {u"line\r\nnext\nlast%", {}, u"line\r\nnext\nlast"},
      {u"%1 \u306E\u30D5\u30A1\u30A4\u30EB", two, u"x \u306E\u30D5\u30A1\u30A4\u30EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(qebo::formatMessage(c.text, c.inserts), c.expected);
}

TEST(FormatMessage, ArgumentArrayWithSpecs) {
  EXPECT_EQ(formatArray(u"%1!s! has %2!d! items (%3!04X!, %4!I64u!, %2!u!)",
                        {arg(u"box"), DWORD_PTR(-3), 0xAB, DWORD_PTR(1) << 40}),
            u"box has -3 items (00AB, 1099511627776, 4294967293)");
  EXPECT_EQ(formatArray(u"[%1!*.*s!]", {6, 2, arg(u"abcdef")}), u"[    ab]");
  EXPECT_EQ(formatArray(u"%1!c!%2!S!%3", {u'\u6F22', reinterpret_cast<DWORD_PTR>("\x8E\x9A"), 0}),
            u"\u6F22\u5B57(null)");
  EXPECT_EQ(formatArray(u"%2 %1", {arg(u"b"), arg(u"a")}), u"a b");
  // A width taken from an argument is bounded: no multi-gigabyte padding.
  EXPECT_EQ(formatArray(u"%1!*s!", {0x7FFFFFFF, arg(u"x")}).size(), 4096u);
  EXPECT_EQ(formatArray(u"%1!*d!", {DWORD_PTR(-5), 7}), u"7    ");
}

TEST(FormatMessage, VaListReadsArgumentsByTheirTypes) {
  EXPECT_EQ(formatVa(u"%2!d! %1 %3!.2f! %4!I64d!", u"str", 42, 3.14159, -5LL), u"42 str 3.14 -5");
}

TEST(FormatMessage, AnsiEntryPoint) {
  char buffer[64];
  std::vector<DWORD_PTR> args = {reinterpret_cast<DWORD_PTR>("\x8A\xBF"), arg(u"\u5B57")};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%1: %2!S!%n", 0,
                                 0, buffer, sizeof buffer, reinterpret_cast<va_list*>(args.data()));
  EXPECT_STREQ(buffer, "\x8A\xBF: \x8E\x9A\r\n");
  EXPECT_EQ(n, 8u);  // bytes
}

TEST(FormatMessage, IgnoreInsertsAndMissingArguments) {
  EXPECT_EQ(formatW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"%1 %2!d! %%%n", 0, nullptr),
            u"%1 %2!d! %\r\n");
  // Inserts but no arguments at all: refused rather than read from nowhere.
  EXPECT_EQ(formatW(FORMAT_MESSAGE_FROM_STRING, u"file %1", 0, nullptr), u"<error 87>");
  EXPECT_EQ(formatW(FORMAT_MESSAGE_FROM_STRING, u"no inserts%n", 0, nullptr), u"no inserts\r\n");
}

TEST(FormatMessage, SystemMessages) {
  constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  struct Case {
    DWORD flags;
    DWORD id;
    DWORD language;
    std::u16string expected;
  } cases[] = {
      {kSystem, ERROR_FILE_NOT_FOUND, 0, u"指定されたファイルが見つかりません。\r\n"},
      {kSystem, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT),
       u"指定されたファイルが見つかりません。\r\n"},
      {kSystem, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
       u"指定されたファイルが見つかりません。\r\n"},
      {kSystem, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
       u"The system cannot find the file specified.\r\n"},
      {kSystem, DWORD(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), 0, u"アクセスが拒否されました。\r\n"},
      {kSystem, DWORD(E_FAIL), 0, u"エラーを特定できません\r\n"},
      {kSystem, 193, 0, u"%1 は有効な Win32 アプリケーションではありません。\r\n"},
      {kSystem | FORMAT_MESSAGE_MAX_WIDTH_MASK, ERROR_FILE_NOT_FOUND, 0,
       u"指定されたファイルが見つかりません。 "},
      {kSystem, 0x12345, 0, u"<error 317>"},
      {kSystem, ERROR_FILE_NOT_FOUND, MAKELANGID(0x0C, SUBLANG_DEFAULT), u"<error 1815>"},
      {FORMAT_MESSAGE_FROM_HMODULE, 1, 0, u"<error 1813>"},
      {FORMAT_MESSAGE_FROM_HMODULE | kSystem, ERROR_ACCESS_DENIED, 0, u"アクセスが拒否されました。\r\n"},
      {0, ERROR_ACCESS_DENIED, 0, u"<error 87>"},
      {FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED, 0, u"<error 87>"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatW(c.flags, u"", c.id, nullptr, c.language), c.expected) << c.id;

  std::vector<DWORD_PTR> args = {arg(u"x.exe")};
  EXPECT_EQ(formatW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, 193,
                    reinterpret_cast<va_list*>(args.data())),
            u"x.exe は有効な Win32 アプリケーションではありません。\r\n");
  EXPECT_EQ(qebo::systemMessageText(ERROR_INVALID_PARAMETER), u"パラメーターが間違っています。\r\n");
  EXPECT_FALSE(qebo::systemMessageText(0x12345));
}

TEST(FormatMessage, LineWidth) {
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS;
  EXPECT_EQ(formatW(kFlags | FORMAT_MESSAGE_MAX_WIDTH_MASK, u"a\r\nb%nc\nd", 0, nullptr), u"a b\r\nc d");
  EXPECT_EQ(formatW(kFlags | 10, u"aaaa bbbb cccc dddd", 0, nullptr), u"aaaa bbbb\r\ncccc dddd");
  EXPECT_EQ(formatW(kFlags | 4, u"abcdefgh", 0, nullptr), u"abcd\r\nefgh");
}

TEST(FormatMessage, OutputBuffer) {
  LPWSTR allocated = nullptr;
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, u"abc", 0, 0,
                           reinterpret_cast<LPWSTR>(&allocated), 0, nullptr),
            3u);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::u16string(allocated), u"abc");
  EXPECT_EQ(LocalFree(allocated), nullptr);

  LPSTR narrow = nullptr;
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                           ERROR_ACCESS_DENIED, 0, reinterpret_cast<LPSTR>(&narrow), 0, nullptr),
            28u);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(qebo::acpToWide(narrow), u"アクセスが拒否されました。\r\n");
  LocalFree(narrow);

  WCHAR small[4];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"abc", 0, 0, small, 4, nullptr), 3u);
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"abcd", 0, 0, small, 4, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"abc", 0, 0, nullptr, 4, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}
