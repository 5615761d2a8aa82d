// The CSV reader: splitting into records, the record limit, the identification code, the column
// counts and submitter-number modes of the built-in definition, and the conversion info's merge.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "CLCConvertInfo.h"
#include "CLCHSCsvFile.h"
#include "CLCValidResult.h"

using namespace qebo::qbrecordconv;

namespace {

// A record of `columns` fields of kind `code`: submission category 0 and year 05 in columns 10
// and 11, `over` replacing columns by number.
std::string Record(const char* code, int columns, std::map<int, std::string> over = {}) {
  std::vector<std::string> cells(columns);
  cells[0] = code;
  cells[9] = "0";
  cells[10] = "05";
  for (auto& [n, v] : over) cells[n - 1] = v;
  std::string line;
  for (int i = 0; i < columns; ++i) line += (i ? "," : "") + cells[i];
  return line;
}

CLCHSCsvFile::ScreenValues Screen(const char* code = "309", const char* bundle = "1", int32_t loaded = 0) {
  CLCHSCsvFile::ScreenValues s;
  s.teishutsuKbn = "0";
  s.nenbun = "05";
  s.shikibetsuCD = code;
  s.bundle = bundle;
  s.loadedNumber = loaded;
  return s;
}

struct Read {
  int result;
  std::vector<size_t> fields;  // fields per stored record
  std::string errors;
};
Read Parse(const std::string& text, const CLCHSCsvFile::ScreenValues& screen, CLCHSCsvFile* keep = nullptr) {
  CLCValidResult::GetInstance().Clear();
  CLCHSCsvFile local;
  CLCHSCsvFile& csv = keep ? *keep : local;
  csv.Prepare(screen);
  Read r;
  r.result = csv.Parse(text, nullptr);
  for (const auto& rec : csv.records) r.fields.push_back(rec.size());
  r.errors = CLCValidResult::GetInstance().GetErrorList();
  return r;
}

constexpr char kNone[] = "0000-0000000-HE70017E";

TEST(CsvReader, SplitsRecordsAtEveryLineEnd) {
  const std::string r = Record("309", 51);
  struct Row {
    const char* name;
    std::string text;
    std::vector<size_t> fields;
  };
  const Row rows[] = {
      {"line end after the data", r + "\r\n", {51, 1}},
      {"no final line end", r, {51}},
      {"carriage return alone", r + "\r" + r, {51, 51}},
      {"line feed then carriage return", r + "\n\r" + r, {51, 1, 51}},
      {"NUL ends the text", r + std::string("\0garbage\n", 9), {51}},
      {"quotes are ordinary bytes", Record("309", 50, {{50, "\"x,y\""}}), {51}},
  };
  for (const auto& row : rows) {
    const Read read = Parse(row.text, Screen());
    EXPECT_EQ(read.result, 0) << row.name;
    EXPECT_EQ(read.fields, row.fields) << row.name;
  }
  CLCHSCsvFile csv;
  Parse(Record("309", 50, {{50, "\"x,y\""}}), Screen(), &csv);
  EXPECT_EQ(csv.GetCell(0, 49), "\"x");
  EXPECT_EQ(csv.GetCell(0, 50), "y\"");
  EXPECT_EQ(csv.GetCell(0, 51), "");
  EXPECT_EQ(csv.GetCell(-1, 0), "");
}

TEST(CsvReader, RecordChecksOfTheBuiltInDefinition) {
  struct Row {
    const char* name;
    std::string text;
    CLCHSCsvFile::ScreenValues screen;
    int result;
    std::string errors;
    int mode;
    std::string code;
  };
  const Row rows[] = {
      {"51 columns: mode 1", Record("309", 51), Screen(), 0, kNone, 1, "309"},
      {"53 columns: mode 2", Record("309", 53), Screen(), 0, kNone, 2, "309"},
      {"52 columns", Record("309", 52), Screen(), -1, "0000-0000000-HE80009E", 1, "309"},
      {"unknown code", Record("999", 51), Screen("999"), -1, "0000-0000001-HE80008E", 1, ""},
      {"code not the caller's", Record("313", 39), Screen(), -1, "0000-0000001-HE80008E", 1, "309"},
      {"376 read as 322", Record("322", 50), Screen("376"), 0, kNone, 1, "322"},
      {"375 read as 315", Record("315", 91), Screen("375"), 0, kNone, 1, "315"},
      {"375 with 131 fields", Record("375", 131), Screen("375"), 0, kNone, 2, "375"},
      {"other category", Record("309", 51, {{10, "1"}}), Screen(), -1, "0000-0000010-HE80004E", 1, "309"},
      {"year of one character", Record("309", 51, {{11, "5"}}), Screen(), 0, kNone, 1, "309"},
      {"other year", Record("309", 51, {{11, "06"}}), Screen(), -1, "0000-0000011-HE80005E", 1, "309"},
      {"submitter differs, bundle 2", Record("309", 53, {{52, "1234567890123"}}), Screen("309", "2"), -1,
       "0000-0000052-HE80012E", 2, "309"},
      {"consistency column differs, bundle 2",
       Record("309", 53, {{52, ""}}) + "\n" + Record("309", 53, {{52, "123456789012"}}), Screen("309", "2"),
       -1, "0000-0000000-HE80011E", 2, "309"},
      {"6,900 loaded: the next record", Record("309", 51), Screen("309", "1", 6900), -1,
       "0000-0000000-HE80010E", 1, ""},
      {"6,900 loaded: a blank record", "", Screen("309", "1", 6900), 0, kNone, 1, ""},
      {"6,900 loaded: a blank line and the rest", "\n", Screen("309", "1", 6900), -1, "0000-0000000-HE80010E",
       1, ""},
  };
  for (const auto& row : rows) {
    CLCHSCsvFile csv;
    const Read read = Parse(row.text, row.screen, &csv);
    EXPECT_EQ(read.result, row.result) << row.name;
    EXPECT_EQ(read.errors, row.errors) << row.name;
    EXPECT_EQ(csv.SubmitterNumberMode(), row.mode) << row.name;
    EXPECT_EQ(csv.GetShikibetsuCD(), row.code) << row.name;
  }
}

TEST(CsvReader, PendingWarningsOnlyForAcceptedFiles) {
  auto& list = CLCValidResult::GetInstance();
  CLCHSCsvFile csv;
  // Mode 1 and a year that needs the number: the warning waits for the whole file.
  list.Clear();
  csv.Prepare(Screen());
  ASSERT_EQ(csv.Parse(Record("309", 51), nullptr), 0);
  EXPECT_TRUE(list.IsEmpty());
  list.CommitPendingResults();
  EXPECT_EQ(list.GetErrorList(), "0000-0000000-HE80009W");
  list.Clear();
  csv.Prepare(Screen());
  EXPECT_EQ(csv.Parse(Record("309", 51) + "\n" + Record("309", 52), nullptr), -1);
  list.DropPendingResults();
  EXPECT_EQ(list.GetErrorList(), "0000-0000000-HE80009E");
}

TEST(ConvertInfo, MergesFilesOfOneFormAndDropsBlankRecords) {
  struct Row {
    const char* name;
    std::vector<std::pair<int32_t, std::pair<const char*, int>>> files;  // key, code, columns
    std::vector<int32_t> keys;
    std::vector<std::string> firstFields;
  };
  const Row rows[] = {
      {"315 then 375", {{1, {"315", 91}}, {2, {"375", 132}}}, {2}, {"315", "375"}},
      {"375 then 315", {{1, {"375", 132}}, {2, {"315", 91}}}, {1}, {"375", "315"}},
      {"two files of one code", {{3, {"309", 51}}, {7, {"309", 51}}}, {3}, {"309", "309"}},
      {"two forms", {{1, {"309", 51}}, {2, {"313", 39}}}, {1, 2}, {"309"}},
  };
  for (const auto& row : rows) {
    CLCConvertInfo::Release();
    auto& info = CLCConvertInfo::GetInstance();
    for (const auto& [key, file] : row.files) {
      CLCHSCsvFile* csv = info.GetFile(key);
      csv->Prepare(Screen(file.first));
      ASSERT_EQ(csv->Parse(Record(file.first, file.second) + "\n", nullptr), 0) << row.name;
    }
    info.MergeSameForm();
    std::vector<int32_t> keys;
    for (const auto& [key, e] : info.entries) keys.push_back(key);
    EXPECT_EQ(keys, row.keys) << row.name;
    info.RemoveEmptyRecords();
    std::vector<std::string> firsts;
    for (const auto& r : info.entries.begin()->second.file->records) firsts.push_back(r[0]);
    EXPECT_EQ(firsts, row.firstFields) << row.name;
  }
  auto& info = CLCConvertInfo::GetInstance();
  EXPECT_EQ(info.GetKeyAt(-1), 1);
  EXPECT_EQ(info.GetKeyAt(info.GetCount()), 1);
  EXPECT_FALSE(info.EraseByReportId("HSZ999"));
  CLCConvertInfo::Release();
  EXPECT_EQ(CLCConvertInfo::GetInstance().GetDefinition(0), nullptr);
  EXPECT_EQ(CLCConvertInfo::GetInstance().GetCount(), 0);
  CLCValidResult::GetInstance().Clear();
}

}  // namespace
