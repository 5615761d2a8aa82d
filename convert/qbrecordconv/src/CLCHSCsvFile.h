#pragma once
// One statutory-records CSV file read into rows of CP932 fields and checked record by record
// as it is split: record limit, identification code, column count, the input-screen values and
// the submitter's number, against the built-in definition or a property folder's validation file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbrecordconv {

class CLCHSCsvFile {
 public:
  // Records per file, with those loaded before.
  static constexpr int32_t kMaxRecords = 6900;

  struct ScreenValues {
    std::string teishutsuKbn, nenbun, nengetsu, keisanFrom, keisanTo, shikibetsuCD, kyoutuuID, bundle;
    int32_t loadedNumber = 0;
  };

  virtual ~CLCHSCsvFile() = default;

  // Forgets the previous file and keeps the screen values.
  void Prepare(const ScreenValues& values);
  // 0, or -1 with the reason in the error list; throws int -1 on an unexpected failure.
  int ReadFile(std::string_view path, const ScreenValues& values);
  int ReadExpansionFile(std::string_view path, const ScreenValues& values, std::string_view propertyFolder);
  // Splits the text (up to its first NUL) into records, checking each. 0 or -1.
  int Parse(std::string_view text, const std::string* propertyFolder);

  const std::string& GetShikibetsuCD() const { return csvShikibetsuCD; }
  // The field, or "" outside the data.
  const std::string& GetCell(int32_t row, int32_t column) const;
  int32_t GetRecordCount() const { return static_cast<int32_t>(records.size()); }
  double GetSum(int32_t n) const;
  void SetSum(int32_t n, double value) { sums[n] = value; }
  int32_t ColumnCount() const { return columnCount; }
  int32_t SubmitterNumberMode() const { return submitterNumberMode; }

  std::vector<std::vector<std::string>> records;

 private:
  bool ValidateRecord(std::vector<std::string>& record);
  bool CsvExpansionValidateRecord(std::vector<std::string>& record, const std::string& propertyFolder);
  bool CheckRecordLimit(const std::vector<std::string>& record, bool& accept);
  bool ScreenValueChecks(const std::vector<std::string>& record);
  void ExpansionWarnings(const std::vector<std::string>& record);
  int Finish(int parsed);

  ScreenValues screen;
  std::string csvShikibetsuCD;
  int32_t columnCount = 0;
  std::map<int32_t, double> sums;
  int32_t submitterNumberMode = 1;
  std::string submitterNumber;
  struct Consistency {
    int32_t column;
    std::string messageCode;
    std::string value;
  };
  std::vector<Consistency> consistencyChecks;
  std::vector<std::pair<std::string, int32_t>> candidates;
  bool laterIdMatched = false;
  int32_t submitterColumn = 0;
  std::string yearColumns, kbnColumn;
};

}  // namespace qebo::qbrecordconv
