// Locale identity and locale information.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

std::u16string info(LCID locale, LCTYPE type) {
  WCHAR buffer[128];
  SetLastError(0);
  const int n = GetLocaleInfoW(locale, type, buffer, 128);
  if (!n) return u"<error " + qebo::utf8ToWide(std::to_string(GetLastError())) + u">";
  EXPECT_EQ(std::size_t(n), std::char_traits<char16_t>::length(buffer) + 1);
  return buffer;
}

}  // namespace

TEST(Locale, DefaultsAreJapanese) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0411u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);
  EXPECT_EQ(GetThreadLocale(), 0x0411u);
  EXPECT_TRUE(SetThreadLocale(0x0409));
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
  EXPECT_FALSE(SetThreadLocale(0x040C));
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
  EXPECT_TRUE(SetThreadLocale(LOCALE_USER_DEFAULT));
  EXPECT_EQ(GetThreadLocale(), 0x0411u);
  EXPECT_TRUE(IsValidLocale(0x0411, LCID_SUPPORTED));
  EXPECT_FALSE(IsValidLocale(0x040C, LCID_SUPPORTED));
}

TEST(Locale, Information) {
  struct Case {
    LCID locale;
    LCTYPE type;
    std::u16string expected;
  } cases[] = {
      {LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, u"ja"},
      {LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, u"JP"},
      {LOCALE_SYSTEM_DEFAULT, LOCALE_SABBREVLANGNAME, u"JPN"},
      {0x0411, LOCALE_SABBREVCTRYNAME, u"JPN"},
      {0x0411, LOCALE_SSHORTDATE, u"yyyy/MM/dd"},
      {0x0411, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
      {0x0411, LOCALE_SDAYNAME7, u"日曜日"},
      {0x0411, LOCALE_SABBREVDAYNAME1, u"月"},
      {0x0411, LOCALE_SMONTHNAME12, u"12月"},
      {0x0411, LOCALE_S1159 | LOCALE_NOUSEROVERRIDE, u"午前"},
      {0x0409, LOCALE_SABBREVMONTHNAME9, u"Sep"},
      {0x0409, LOCALE_SISO3166CTRYNAME, u"US"},
      {LOCALE_INVARIANT, LOCALE_SSHORTDATE, u"MM/dd/yyyy"},
      {LOCALE_INVARIANT, LOCALE_SDAYNAME1, u"Monday"},
      {0x040C, LOCALE_SNAME, u"<error 87>"},
      {0x0411, 0x7777, u"<error 1004>"},
  };
  for (const auto& c : cases) EXPECT_EQ(info(c.locale, c.type), c.expected) << c.type;
}

TEST(Locale, BufferProtocolAndNumbers) {
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_SNAME, nullptr, 0), 6);
  WCHAR small[3];
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_SNAME, small, 3), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  char narrow[16];
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_SDAYNAME1, narrow, sizeof narrow), 7);  // bytes of 月曜日 + NUL
  EXPECT_EQ(qebo::acpToWide(narrow), u"月曜日");

  DWORD number = 0;
  EXPECT_EQ(
      GetLocaleInfoW(0x0411, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
      2);
  EXPECT_EQ(number, 0x0411u);
  EXPECT_EQ(
      GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
      2);
  EXPECT_EQ(number, 81u);
  EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPSTR>(&number), 4),
            4);
  EXPECT_EQ(number, 6u);
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_SNAME | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
            0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

TEST(Locale, OemTextIsAnsiText) {
  char text[] =
      "\x8A\xBF"
      "a";
  char out[4];
  EXPECT_TRUE(CharToOemA(text, out));
  EXPECT_STREQ(out, text);
  EXPECT_TRUE(OemToCharA(text, text));
  EXPECT_STREQ(text,
               "\x8A\xBF"
               "a");
}
