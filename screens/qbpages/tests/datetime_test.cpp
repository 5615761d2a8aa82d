// The creation-date normaliser: accepted forms, zones and every refusal with its message.
#include <cstdlib>
#include <ctime>

#include "../src/CLCPageManager.h"
#include "pagetest.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

// The machine's zone for the time of a test.
class Zone {
 public:
  explicit Zone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (old_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", old_.c_str(), 1);
    tzset();
  }

 private:
  std::string old_;
};

TEST(DateTime, AcceptedForms) {
  Zone tokyo("JST-9");
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"2024-02-29", u"2024-02-29 00:00:00"},           {u"2000-02-29", u"2000-02-29 00:00:00"},
      {u" \u3000\t2024-5-1\n ", u"2024-05-01 00:00:00"}, {u"-0044-03-15", u"-044-03-15 00:00:00"},
      {u"+2024-05-01", u"2024-05-01 00:00:00"},          {u"12024-05-01", u"12024-05-01 00:00:00"},
      {u"2024-05-01Z", u"2024-05-01 09:00:00"},          {u"2024-05-01+09:00", u"2024-05-01 00:00:00"},
      {u"2024-05-01+0930", u"2024-04-30 23:30:00"},      {u"2024-05-01+15", u"2024-05-01 07:55:00"},
      {u"2024-05-01-05:00", u"2024-05-01 14:00:00"},     {u"2024-12-31-10", u"2024-12-31 19:00:00"},
  };
  for (const Case& c : cases) {
    std::u16string out, why;
    EXPECT_TRUE(CLCPageManager::NormaliseDateTime(c.in, out, why)) << U8(c.in) << " " << U8(why);
    EXPECT_EQ(out, c.out) << U8(c.in);
  }
}

TEST(DateTime, Refusals) {
  struct Case {
    std::u16string in, why;
  } cases[] = {
      {u"", u"入力文字列が空"},
      {u" \u3000\t", u"入力文字列が空白のみ"},
      {u"x2024-05-01", u"１文字目または２文字目が不正です。[pos=0], str=x2024-05-01"},
      {u"24-05-01", u"西暦／年の桁が足りません（４桁以上）。[pos=2], str=24-05-01"},
      {u"2024/05/01", u"不正な文字を検出しました。[pos=4], str=2024/05/01"},
      {u"2024--05", u"区切り文字が続きました。[pos=5], str=2024--05"},
      {u"2024-123-01", u"「月」の桁があふれました。[pos=7], str=2024-123-01"},
      {u"2024-12-011", u"「日」の桁があふれました。[pos=10], str=2024-12-011"},
      {u"2024-05-01-", u"'-'は最後の文字にはなれません。[pos=10], str=2024-05-01-"},
      {u"2024-05-01-Z", u"'-'のあとは数字でなければなりません。[pos=10], str=2024-05-01-Z"},
      {u"2024-05-01+", u"'+'は最後の文字にはなれません。[pos=10], str=2024-05-01+"},
      {u"2024-05-01+x", u"'+'のあとは数字でなければなりません。[pos=10], str=2024-05-01+x"},
      {u"2024-05+01",
       u"先頭かタイムゾーン設定の先頭以外に'+'を記述することはできません。[pos=7], str=2024-05+01"},
      {u"2024-05-01Z1", u"'Z'は最後の文字でなければなりません。[pos=10], str=2024-05-01Z1"},
      {u"2024-05Z", u"'Z'は「日」のフィールドのあとでなければなりません。[pos=7], str=2024-05Z"},
      {u"2024-05-01+09:", u"':'は最後の文字にはなれません。[pos=13], str=2024-05-01+09:"},
      {u"2024-05-01+09:x", u"':'のあとは数字でなければなりません。[pos=13], str=2024-05-01+09:x"},
      {u"2024:05", u"':'はタイムゾーン設定（時）のあとでなければなりません。[pos=4], str=2024:05"},
      {u"2024-05-01+09-",
       u"タイムゾーン設定（時）のあとに'-'を記述することはできません。[pos=13], str=2024-05-01+09-"},
      {u"2024-05-01+09:30-",
       u"タイムゾーン設定（分）のあとに'-'を記述することはできません。[pos=16], str=2024-05-01+09:30-"},
      {u"2024-05-01+09:300",
       u"「タイムゾーン設定（分）」の桁があふれました。[pos=16], str=2024-05-01+09:300"},
      {std::u16string(u"2024-0\0-01", 10), u"フィールドが不足しています。[pos=6], str=2024-0"},
      {u"2023-02-29", u"日付が不正です。2023-2-29"},
      {u"1900-02-29", u"日付が不正です。1900-2-29"},
      {u"2024-05", u"日付が不正です。2024-5-0"},
      {u"2024-05-", u"日付が不正です。2024-5-0"},
      {u"2024-13-01", u"日付が不正です。2024-13-1"},
      {u"0000-01-01", u"日付が不正です。0-1-1"},
      {u"99999999999-01-01", u"日付が不正です。10000000000-1-1"},
  };
  for (const Case& c : cases) {
    std::u16string out = u"left", why;
    EXPECT_FALSE(CLCPageManager::NormaliseDateTime(c.in, out, why)) << U8(c.in);
    EXPECT_EQ(why, c.why) << U8(c.in);
    EXPECT_EQ(out, u"") << U8(c.in);
  }
}

TEST(DateTime, ThroughTheControlWithOneLogEntryPerRefusal) {
  Obj c = Create(u"pfj.CLCReportControl");
  EXPECT_EQ(c.str(u"GetDateTimeString", {u"2024-5-1"}), u"2024-05-01 00:00:00");
  LogCapture log;
  EXPECT_EQ(c.str(u"GetDateTimeString", {u"24-05-01"}), u"");
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "CLCPageManager::GetDateTimeString|西暦／年の桁が足りません（４桁以上）。[pos=2], "
                "str=24-05-01|0"}));
}

}  // namespace
