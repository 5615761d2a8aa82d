// Each rule kind as a row: the check on one cell of a record, its finding in the error list and
// what the validator answers (-1 stops the item, 0 lets it go on).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "CLCHSCsvFile.h"
#include "CLCHSCsvTaxOffices.h"
#include "CLCHSCsvXDOM.h"
#include "CLCValidResult.h"
#include "validator/CLCHSCsvValidItem.h"
#include "validator/CLCHSCsvValidator.h"

namespace fs = std::filesystem;
using namespace qebo::qbrecordconv;

namespace {

std::string Sjis(std::u16string_view text) { return qebo::wideToAcp(text); }

struct Row {
  const char* id;
  const char* value;
  const char* min;
  const char* max;
  std::u16string cell;
  const char* errors;  // the error list afterwards
  int result;
};

// The rule on column 2 (0-based 1) of a one-record file whose other cells are "x".
void Check(const Row& row) {
  auto& list = CLCValidResult::GetInstance();
  list.Clear();
  CLCHSCsvFile csv;
  csv.records = {{"x", Sjis(row.cell), "x"}};
  auto rule = CLCHSCsvValidItem::CreateItem(1, row.id, row.value, row.min, row.max, 0, nullptr);
  ASSERT_TRUE(rule) << row.id;
  EXPECT_EQ(rule->ValidateCsv(&csv, 0, -1), row.result) << row.id << " " << qebo::wideToUtf8(row.cell);
  EXPECT_EQ(list.GetErrorList(), row.errors) << row.id << " " << qebo::wideToUtf8(row.cell);
}

constexpr char kNone[] = "0000-0000000-HE70017E";

TEST(Rules, CharacterRules) {
  const Row rows[] = {
      {"alnum", "", "", "", u"AB-12 z", kNone, 0},
      {"alnum", "", "", "", u"A_1", "0001-0000002-HE70006E", -1},
      {"chardata", "0 1 2 3 4 5 6 7 8 9", "", "", u"0123", kNone, 0},
      {"chardata", "0 1 2 3 4 5 6 7 8 9", "", "", u"01-2", "0001-0000002-HE70006E", -1},
      {"charlength", "", "", "3", u"日本語", kNone, 0},
      {"charlength", "", "", "3", u"日本語x", "0001-0000002-HE70007E", -1},
      {"charnum", "4", "", "", u"ab日本", kNone, 0},
      {"charnum", "4", "", "", u"abc", "0001-0000002-HE70007E", -1},
      {"hankaku", "", "", "", u"ｱｲ AZ", kNone, 0},
      {"hankaku", "", "", "", u"×", "0001-0000002-HE80002E", -1},
      {"hankaku", "", "", "", u"Ａ", "0001-0000002-HE80002E", -1},
      {"multibyte", "", "", "", u"日本", kNone, 0},
      {"multibyte", "", "", "", u"日a", "0001-0000002-HE99999E", -1},
      {"multikana", "", "", "", u"カタ　ナー", kNone, 0},
      {"multikana", "", "", "", u"ｶ", "0001-0000002-HE70003E", -1},
      {"multikana", "", "", "", u"かな", "0001-0000002-HE70003E", -1},
      {"furigana", "", "", "", u"ﾔﾏﾀﾞ ﾀﾛｳ", kNone, 0},
      {"furigana", "", "", "", u"ヤマダ　タロウ", kNone, 0},
      {"furigana", "", "", "", u"ヤマダﾀﾛｳ", "0001-0000002-HE70006E", -1},
      {"furigana", "", "", "", u"山田", "0001-0000002-HE70006E", -1},
      {"etxstring", "", "", "", u"税\t務\r署", kNone, 0},
      {"etxstring", "", "", "", u"a\nb", "0001-0000002-HE70006E", -1},
      {"etxstring", "", "", "", u"ｱ", "0001-0000002-HE70006E", -1},
      {"zetxstring", "", "", "", u"ｱ1", kNone, 0},
      {"telnum", "", "", "", u"03-1234-5678", kNone, 0},
      {"telnum", "", "", "", u"(0123)45-6789", kNone, 0},
      {"telnum", "", "", "", u"03-1234-5678-9", "0001-0000002-HE80010W", 0},
      {"telnum", "", "", "", u"0312345-12-1234", "0001-0000002-HE80010W", 0},
      {"telnum", "", "", "", u"03 1234 5678", "0001-0000002-HE80010W", 0},
      {"except", "0", "", "", u"00", kNone, 0},
      {"except", "0", "", "", u"0", "0001-0000002-HE99999E", -1},
  };
  for (const auto& row : rows) Check(row);
}

TEST(Rules, NumericAndCodeRules) {
  const Row rows[] = {
      {"number", "", "", "", u"-12", kNone, 0},
      {"number", "", "", "", u"1e3", kNone, 0},
      {"number", "", "", "", u"", kNone, 0},
      {"number", "", "", "", u"1.5", "0001-0000002-HE70004E", -1},
      {"number", "", "", "", u"12a", "0001-0000002-HE70004E", -1},
      {"numerical", "", "", "", u"1.5", kNone, 0},
      {"ex_znumerlical", "", "", "", u"１２．５", kNone, 0},
      {"ex_znumerlical", "", "", "", u"１，２", "0001-0000002-HE80026E", -1},
      {"digit", "8.2", "", "", u"00012345678.12", kNone, 0},
      {"digit", "8.2", "", "", u"123456789", "0001-0000002-HE70009E", -1},
      {"digit", "8.2", "", "", u"1.234", "0001-0000002-HE70009E", -1},
      {"digit", "8.2", "", "", u"12a", "0001-0000002-HE70010E", -1},
      {"zdigit", "3", "", "", u"１２３", kNone, 0},
      {"length", "12 13", "", "", u"123456789012", kNone, 0},
      {"length", "12 13", "", "", u"12345678901", "0001-0000002-HE70008E", -1},
      {"length", "", "", "10", u"1234567890", kNone, 0},
      {"length", "", "", "10", u"12345678901", "0001-0000002-HE70008E", -1},
      {"range", "", "1", "12", u"12", kNone, 0},
      {"range", "", "1", "12", u"13", "0001-0000002-HE70009E", -1},
      {"range", "", "1", "12", u"", "0001-0000002-HE70009E", -1},
      {"range", "else", "9", "27", u"28", kNone, 0},
      {"range", "else", "9", "27", u"9", "0001-0000002-HE70009E", -1},
      {"range", "", "1,000", "", u" 2,500 ", kNone, 0},
      {"contain", "0 1", "", "", u"1", kNone, 0},
      {"contain", "0 1", "", "", u"2", "0001-0000002-HE70009E", -1},
      {"contain", "0 1", "", "", u"", "0001-0000002-HE70009E", -1},
      {"digitequality", "1", "", "0", u"012", kNone, 0},
      {"digitequality", "1", "", "0", u"112", "0001-0000002-HE70010E", -1},
      {"digitequality", "1", "0", "", u"012", "0001-0000002-HE70010E", -1},
      {"digitequality2", "0", "", "AB", u"AB", kNone, 0},
      {"digitequality2", "0", "", "AB", u"ABC", "0001-0000002-HE70010E", -1},
      {"digitequality2", "0", "", "AB", u"ABCD", kNone, 0},
      {"digitequality2", "0", "", "AB", u"XBCD", "0001-0000002-HE70010E", -1},
      {"digitequality2", "1", "BC", "", u"ABCD", "0001-0000002-HE70010E", -1},
  };
  for (const auto& row : rows) Check(row);
}

TEST(Rules, PresenceAndTaxOfficeRules) {
  CLCHSCsvTaxOffices::GetInstance().Initialize();
  const Row rows[] = {
      {"exist", "", "", "", u"a", kNone, 0},
      {"exist", "", "", "", u"", "0001-0000002-HE70001E", -1},
      {"empty", "", "", "", u"", kNone, 0},
      {"empty", "", "", "", u"a", "0001-0000002-HE70005E", -1},
      {"extension", ".txt .TXT .csv .CSV", "", "", u"a\\b.CSV", kNone, 0},
      {"extension", ".txt .TXT .csv .CSV", "", "", u"a.Csv", "0001-0000002-HE70015E", -1},
      {"extension", ".txt .TXT .csv .CSV", "", "", u"a.d\\b", "0001-0000002-HE70015E", -1},
      {"taxoffice", "", "", "", u"07201", kNone, 0},
      {"taxoffice", "", "", "", u"01900", "0001-0000002-HE70011E", -1},
  };
  for (const auto& row : rows) Check(row);
}

TEST(Rules, FilesAndFolders) {
  const fs::path dir = fs::temp_directory_path() / ("qbrc-rules-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "empty.csv");
  std::ofstream(dir / "full.csv") << "309";
  const std::u16string d = qebo::utf8ToWide(dir.string());
  const Row rows[] = {
      {"existpath", "file", "", "", d + u"/full.csv", kNone, 0},
      {"existpath", "file", "", "", d + u"/empty.csv", "0001-0000002-HE70024E", -1},
      {"existpath", "file", "", "", d + u"/none.csv", "0001-0000002-HE70013E", -1},
      {"existpath", "file", "", "", u"", "0001-0000002-HE70001E", -1},
      {"existpath", "dir", "", "", d + u"/out.csv", kNone, 0},
      {"existpath", "dir", "", "", d + u"/none/out.csv", "0001-0000002-HE70010E", -1},
  };
  for (const auto& row : rows) Check(row);
  fs::remove_all(dir);
}

TEST(Rules, TaxOfficeNameCoversBothCells) {
  CLCHSCsvTaxOffices::GetInstance().Initialize();
  auto& list = CLCValidResult::GetInstance();
  list.Clear();
  CLCHSCsvFile csv;
  csv.records = {{"x", Sjis(u"麹町"), "07201"}, {"x", Sjis(u"神田"), "07201"}};
  auto rule = CLCHSCsvValidItem::CreateItem(1, "taxofficenm", "", "", "", 59, nullptr);
  EXPECT_EQ(rule->ValidateCsv(&csv, 0, 1), 0);
  EXPECT_EQ(rule->ValidateCsv(&csv, 1, 1), -1);
  EXPECT_EQ(list.GetErrorList(), "0002-002:003-HE80003W");
}

TEST(Rules, DateRules) {
  // existdate at the item's column: era code, year, month, day.
  auto& list = CLCValidResult::GetInstance();
  struct DateRow {
    const char* id;
    const char* value;
    std::vector<std::string> cells;
    const char* columnText;
    const char* errors;
  };
  const DateRow rows[] = {
      {"existdate", "", {"4", "01", "05", "01"}, nullptr, kNone},
      {"existdate", "", {"4", "31", "04", "30"}, nullptr, kNone},
      {"existdate", "", {"4", "32", "03", "31"}, nullptr, kNone},
      {"existdate", "", {"4", "32", "04", "01"}, nullptr, "0001-001:004-HE70012E"},
      {"existdate", "", {"4", "31", "02", "29"}, nullptr, "0001-001:004-HE70012E"},
      {"existdate", "", {"5", "01", "04", "30"}, nullptr, "0001-001:004-HE70012E"},
      {"existdate", "", {"3", "64", "01", "07"}, nullptr, kNone},
      {"existdate", "", {"3", "64", "01", "08"}, nullptr, "0001-001:004-HE70012E"},
      {"existdate", "", {"1", "22", "01", "01"}, nullptr, "0001-001:004-HE70012E"},
      {"existdate", "1 3 3 1", {"1", "64", "01", "07"}, nullptr, kNone},
      {"existdate", "", {"6", "01", "01", "01"}, nullptr, "0001-001:004-HE70012E"},
      {"existdate", "", {"5", "4", "1", "x"}, "1 2 3", kNone},
      {"existdate", "", {"2020", "4", "1", "x"}, "1 2 3", kNone},
      {"existdate", "", {"1988", "4", "1", "x"}, "1 2 3", "0001-001:003-HE70012E"},
      {"existdate", "", {"40", "x", "x", "x"}, "1", "0001-0000001-HE70012E"},
      {"onward", "20190501", {"5", "01", "05", "01"}, nullptr, kNone},
      {"onward", "20190501", {"4", "31", "04", "30"}, nullptr, "0001-001:004-HE70010E"},
      {"existdate3", "", {"19", "04", "30", "x"}, "1 2 3", kNone},
      {"existdate3", "", {"33", "04", "30", "x"}, "1 2 3", "0001-001:003-HE70012E"},
      {"existdate4", "", {"01", "01", "x", "x"}, "1 2", kNone},
      {"existdate5", "", {"01", "04", "30", "x"}, "1 2 3", "0001-001:003-HE70012E"},
      {"existGYYMM", "", {"4", "31", "4", "x"}, "1 2 3", kNone},
      {"existGYYMM", "", {"4", "31", "5", "x"}, "1 2 3", "0001-001:003-HE80029E"},
      {"existGYYMM", "", {"", "31", "5", "x"}, "1 2 3", kNone},
  };
  for (const auto& row : rows) {
    list.Clear();
    CLCHSCsvFile csv;
    std::vector<std::string> record;
    for (const auto& c : row.cells) record.push_back(c);
    csv.records = {record};
    const std::string columnText = row.columnText ? row.columnText : "";
    auto rule = CLCHSCsvValidItem::CreateItem(0, row.id, row.value, "", "", 0,
                                              row.columnText ? &columnText : nullptr);
    ASSERT_TRUE(rule);
    rule->ValidateCsv(&csv, 0, 0);
    EXPECT_EQ(list.GetErrorList(), row.errors)
        << row.id << " " << row.cells[0] << "/" << row.cells[1] << "/" << row.cells[2] << "/" << row.cells[3];
  }
}

TEST(Rules, EraCompletionFeedsTheDateAndTheComparison) {
  auto& list = CLCValidResult::GetInstance();
  list.Clear();
  // Columns: 1-3 employment date (yy mm dd), 4-6 retirement date, 7 years of service.
  CLCHSCsvFile csv;
  csv.records = {{"28", "04", "01", "03", "03", "31", "5"}, {"05", "04", "01", "05", "04", "01", "1"}};
  auto era = CLCHSCsvValidItem::CreateItem(-1, "eracomplete", "7 1 4", "", "", 0, nullptr);
  auto first = CLCHSCsvValidItem::CreateItem(0, "existdate2", "", "", "", 0, nullptr);
  auto compare = CLCHSCsvValidItem::CreateItem(-1, "compdate2lt", "1 4", "1", "4", 0, nullptr);
  ASSERT_TRUE(era && first && compare);
  EXPECT_EQ(era->ValidateCsv(&csv, 0, -1), 0);
  EXPECT_EQ(era->era, 4);  // 5 years of service from Heisei 28 end in Reiwa 3
  first->era = era->era;
  EXPECT_EQ(first->ValidateCsv(&csv, 0, 0), 0);
  EXPECT_EQ(list.GetColumnValue(1), Sjis(u"平成28/04/01"));
  list.SetColumnValue(4, Sjis(u"令和03/03/31"));
  EXPECT_EQ(compare->ValidateCsv(&csv, 0, -1), 0);
  EXPECT_EQ(list.GetErrorList(), kNone);
  // Equal dates: the retirement date may lie before the employment date.
  list.SetColumnValue(1, Sjis(u"令和05/04/01"));
  list.SetColumnValue(4, Sjis(u"令和05/04/01"));
  EXPECT_EQ(compare->ValidateCsv(&csv, 1, -1), 0);
  EXPECT_EQ(list.GetErrorList(), "0002-000:006-HE80002W");
}

TEST(Validator, MessagesOuterConditionsAndErrorColumns) {
  const char* definition = R"(<item column="5">
      <valid id="number" message="HE80005W"/>
      <valid id="range" min="1" max="12" column="2" errcolumn="5"><outer column="3" id="exist"/></valid>
      <valid id="exist" message="HE80006W"/>
      <valid id="charlength" max="2" message="HE80003E"/>
      <valid id="exist"/>
    </item>)";
  CLCHSCsvXDOM dom;
  ASSERT_EQ(dom.LoadBytes(definition), 0);
  CLCHSCsvValidator validator;
  ASSERT_EQ(validator.Initialize(4, &dom), 0);
  auto& list = CLCValidResult::GetInstance();
  list.Clear();
  CLCHSCsvFile csv;
  csv.records = {{"x", "13", "y", "x", "abc"}, {"x", "13", "", "x", "1"}};
  EXPECT_EQ(validator.ValidateCsv(&csv, 0, -1), -1);
  EXPECT_EQ(validator.ValidateCsv(&csv, 1, -1), 0);
  EXPECT_EQ(list.GetErrorList(), "0001-0000005-HE70009E,0001-0000005-HE80005W");
  // The check of the second record met no error: the range's outer condition did not hold.

  CLCHSCsvXDOM unknown;
  ASSERT_EQ(unknown.LoadBytes(R"(<item><valid id="CLCHSCsvValidDate2"/></item>)"), 0);
  EXPECT_EQ(validator.Initialize(0, &unknown), -1);
  EXPECT_THROW(validator.Initialize(18, 0), int);
}

TEST(Validator, ArgumentPresets) {
  auto& list = CLCValidResult::GetInstance();
  struct PresetRow {
    int type;
    int flag;
    std::u16string value;
    const char* errors;
  };
  const PresetRow rows[] = {
      {5, 0, u"", kNone},
      {5, 0, u"1a", "9999-0000003-HE70004E"},
      {4, 0, std::u16string(101, u'あ'), "9999-0000003-HE70007E"},
      {21, 0, u"", kNone},
      {21, 0, u"a\nb", "9999-0000003-HE70006E"},
      {17, 0, u"PHS0051", kNone},
      {17, 0, u"PHS0011", "9999-0000003-HE70010E"},
      {17, 1, u"PHS0011", kNone},
      {9, 0, u"07201", kNone},
      {9, 0, u"0720", "9999-0000003-HE70008E"},
      {9, 0, u"99999", "9999-0000003-HE70011E"},
  };
  CLCHSCsvTaxOffices::GetInstance().Initialize();
  for (const auto& row : rows) {
    list.Clear();
    CLCHSCsvValidator validator;
    validator.Initialize(row.type, row.flag);
    validator.ValidateValueW(&row.value, CLCValidResult::kArgumentRecord, 3);
    EXPECT_EQ(list.GetErrorList(), row.errors) << row.type << " " << qebo::wideToUtf8(row.value);
  }
}

}  // namespace
