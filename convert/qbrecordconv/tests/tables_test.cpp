// The constant tables, the error list and the text helpers.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "CLCHSCsvCommon.h"
#include "CLCValidResult.h"
#include "Tables.h"

namespace fs = std::filesystem;
using namespace qebo::qbrecordconv;

namespace {

std::string Sjis(const char16_t* text) { return qebo::wideToAcp(text); }

TEST(KindTable, LooksUpKindsFormsAndSchemas) {
  EXPECT_EQ(GetFormIdOfRecordCode("375"), "HSZ062");
  EXPECT_EQ(FindKindByFormCode("HSZ062"), 0);
  EXPECT_EQ(FindKindByFormCode("HSZ592"), FindKindByRecordCode("322"));
  for (const char* code : {"999", "", " 315"}) {
    EXPECT_EQ(GetFormIdOfRecordCode(code), "") << code;
    EXPECT_EQ(FindKindByRecordCode(code), -1) << code;
  }
  int rows = 0;
  while (HSCsvKindTable[rows].formCode[0]) ++rows;
  EXPECT_EQ(rows, 62);
  const KindRow& k390 = HSCsvKindTable[FindKindByRecordCode("390")];
  EXPECT_STREQ(k390.totalFormCode, "");
  EXPECT_STREQ(k390.totalFormVersion, "");
  EXPECT_TRUE(IsEmptyTeishutsuKbnCode("390"));
  EXPECT_FALSE(IsEmptyTeishutsuKbnCode("391"));
  EXPECT_STREQ(HSCsvKindTable[0].procedureVersion, "");
  EXPECT_STREQ(HSCsvKindTable[FindKindByRecordCode("392")].procedureVersion, "23.0.0");
  EXPECT_STREQ(HSCsvKindTable[FindKindByRecordCode("391")].procedureVersion, "23.1.0");
  EXPECT_EQ(getReportOrder("HSZ020"), (std::vector<std::string>{"HSZ012", "HSZ020", "HSZ021"}));
  EXPECT_TRUE(getReportOrder("HSZ600").empty());

  auto numbers = [](const char* proc) {
    std::vector<int> out;
    for (const auto& e : LookupGrammars(proc)) out.push_back(e.resourceNumber);
    return out;
  };
  EXPECT_EQ(numbers("PHS0051"), (std::vector<int>{204, 207, 267, 266, 208}));
  EXPECT_EQ(numbers("PHS0090"), (std::vector<int>{204, 207, 265, 205, 214}));
  EXPECT_EQ(numbers("PHS0630"), (std::vector<int>{204, 207, 265, 205, 272}));
  EXPECT_TRUE(numbers("PHS9999").empty());
  int pairs = 0;
  for (const auto& p : RecordCodeFormTable) {
    if (std::u16string_view(p.recordKindCode) != u"376") continue;
    EXPECT_EQ(std::u16string_view(p.formCode), u"HSZ592");
    ++pairs;
  }
  EXPECT_EQ(pairs, 1);
}

TEST(MessageTable, CodesTextsAndClasses) {
  EXPECT_EQ(MessageCodeOf(1), "HE70001E");
  EXPECT_EQ(MessageTextOf(1), "値が入力されていません。");
  EXPECT_EQ(MessageCodeOf(56), "HE99999E");
  EXPECT_EQ(MessageCodeOf(61), "HE80005W");
  EXPECT_EQ(MessageCodeOf(62), "HE80007W");
  EXPECT_EQ(MessageIndexOf("HE80003E"), 28);
  EXPECT_EQ(MessageIndexOf("HE80005W"), 61);
  EXPECT_EQ(MessageIndexOf("HE80006W"), 0);
  EXPECT_TRUE(IsErrorCode(56));
  EXPECT_FALSE(IsErrorCode(57));
  EXPECT_FALSE(IsErrorCode(0));
}

TEST(WidthMaps, HalfAndFullWidth) {
  EXPECT_EQ(ToHalfWidthDigits(Sjis(u"１２．５")), "12.5");
  EXPECT_EQ(ToHalfWidthDigits(Sjis(u"－，")), Sjis(u"－，"));
  EXPECT_EQ(ToFullWidth("A-\\"), Sjis(u"Ａ－￥"));
  EXPECT_EQ(ToFullWidth(" \"'`~"), Sjis(u"　”’‘￣"));
  EXPECT_EQ(ToFullWidth("\xB6\xDE"), Sjis(u"カ゛"));
  EXPECT_EQ(ToFullWidth("\x7F"), "\x7F");
}

TEST(ErrorList, SortsMergesCapsAndEmpties) {
  auto& list = CLCValidResult::GetInstance();
  list.Clear();
  EXPECT_EQ(list.GetErrorList(), "0000-0000000-HE70017E");
  list.AddResult(1, 12, 5, -1);
  list.AddResult(12, 3, 5, 7);
  list.AddResult(9, 9999, 4, -1);
  list.AddResult(1, 12, 5, -1);
  list.AddResult(4, 12, 5, -1);
  list.AddResult(25, 3, 5, -1);
  EXPECT_EQ(list.GetErrorList(),
            "0003-0000005-HE70025E,0003-005:007-HE70012E,0012-0000005-HE70001E,0012-0000005-HE70004E,"
            "9999-0000004-HE70009E");
  EXPECT_EQ(list.GetErrorList(), "0000-0000000-HE70017E");

  for (int32_t i = 1; i <= 100001; ++i) list.AddResult(1, i, 1, -1);
  std::string text = list.GetErrorList();
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 100000);
  const std::string tail = ",100000-0000001-HE70001E,0000-0000000-HE80014E";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  for (int32_t i = 1; i <= 100000; ++i) list.AddResult(1, i, 1, -1);
  text = list.GetErrorList();
  const std::string last = ",100000-0000001-HE70001E";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(ErrorList, PendingSumsRangesAndIds) {
  auto& list = CLCValidResult::GetInstance();
  list.Clear();
  list.AddPendingResult(64);
  list.DropPendingResults();
  list.AddPendingResult(59);
  list.CommitPendingResults();
  list.AddResult(12, 3, 5, 7);
  list.AddResult(1, 4, 5, -1);
  EXPECT_TRUE(list.HasResult(3, 6));
  EXPECT_FALSE(list.HasResult(4, 6));
  EXPECT_TRUE(list.HasResult(4, 5));
  EXPECT_EQ(list.GetSum(1), 0.0);
  list.AddSum(1, 100);
  list.AddSum(1, 250);
  EXPECT_EQ(list.GetSum(1), 350.0);
  list.itText = u"<NENBUN ID=\"NENBUN\">05</NENBUN>";
  EXPECT_TRUE(list.HasIdElement(u"NENBUN"));
  EXPECT_FALSE(list.HasIdElement(u"NOZEISHA_NM"));
  EXPECT_EQ(list.GetErrorList(), "0000-0000000-HE80003W,0003-005:007-HE70012E,0004-0000005-HE70001E");
  list.SetUnexpectedError();
  EXPECT_EQ(list.GetErrorList(), "0000-0000000-HE70018E");
}

TEST(TextHelpers, KanaTrimSplitVersionsAndEras) {
  std::string out = "x";
  CLCHSCsvCommon::Hankana2Zenkana(out, "\xCA\xDF\xCB\xDE\xCC");
  EXPECT_EQ(out, "x" + Sjis(u"パビフ"));
  out.clear();
  CLCHSCsvCommon::Hankana2Zenkana(out, "\xB3\xDE\xA7");
  EXPECT_EQ(out, Sjis(u"ヴァ"));
  out.clear();
  CLCHSCsvCommon::Hankana2Zenkana(out,
                                  "\xDE"
                                  "ABC 1\xB1\xDE");
  EXPECT_EQ(out, Sjis(u"゛ABC　1ア゛"));

  EXPECT_EQ(TrimString(" " + Sjis(u"　") + "a b\r\n"), "a b\r");
  EXPECT_EQ(TrimWString(u"\u3000 x\t\v"), u"x");
  EXPECT_EQ(SplitString("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitWords(" 1  3 "), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(CompareVersion("3.10", "3.9"), 1);
  EXPECT_EQ(CompareVersion("3", "3.0.0"), 0);
  EXPECT_EQ(CompareVersion("2.9", "3"), -1);
  EXPECT_EQ(EscapeXml("<a href='x'>&\"</a>"), "&lt;a href=&apos;x&apos;&gt;&amp;&quot;&lt;/a&gt;");
  EXPECT_EQ(EscapeXmlW(u"A&B"), u"A&amp;B");

  EXPECT_EQ(GetEraCodeOfYearMonth(0, "1", "4"), "4");
  EXPECT_EQ(GetEraCodeOfYearMonth(0, "01", "05"), "5");
  EXPECT_EQ(GetEraCodeOfYearMonth(0, "32", "04"), "");
  EXPECT_EQ(GetEraCodeOfYearMonth(3, "19", "05"), "5");
  EXPECT_EQ(GetEraCodeOfDate(1, "01", "04", "30"), "4");
  EXPECT_EQ(GetEraCodeOfDate(2, "00", "06", "01"), "4");
  EXPECT_EQ(GetReiwaEraCodeOfDate("01", "04", "30"), "");
  EXPECT_EQ(GetEraName("4"), Sjis(u"平成"));
  const auto era = ToJapaneseEra("2020", "1", "1");
  EXPECT_EQ(era.code, "5");
  EXPECT_EQ(era.year, 2);
  EXPECT_EQ(ToJapaneseEra("1800", "01", "01").year, -1);
}

TEST(TextHelpers, NewestPropertyFile) {
  const fs::path dir = fs::temp_directory_path() / ("qbrc-prop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* name : {"HSZ062_3.0_vld.xml", "HSZ062_3.10_vld.xml", "HSZ062_3.9_vld.xml",
                           "HSZ062_old_9.0_vld.xml", "HSZ062_9.1_x_vld.xml", "HSZ062_9.9_tpl.xml"})
    std::ofstream(dir / name) << "x";
  const std::string folder = dir.string();
  EXPECT_EQ(FindLatestPropertyFile(folder, "HSZ062", "vld.xml"), "HSZ062_3.10_vld.xml");
  EXPECT_EQ(FindLatestPropertyFile(folder, "HSZ062", "tpl.xml"), "HSZ062_9.9_tpl.xml");
  EXPECT_EQ(FindLatestPropertyFile(folder, "HSZ592", "vld.xml"), "");
  EXPECT_EQ(FindLatestPropertyFile(folder + "/none", "HSZ062", "vld.xml"), "");
  fs::remove_all(dir);
}

}  // namespace
