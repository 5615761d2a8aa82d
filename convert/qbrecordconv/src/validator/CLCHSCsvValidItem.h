#pragma once
// One check of a definition item (or of an argument value): its outer conditions, the cell it
// reads, its own test (`_validate`, 0 = passed, else the message index) and the failure record
// {record + 1, column, lastColumn, index} in the process's error list. Kinds are created by name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbrecordconv {

class CLCHSCsvFile;

class CLCHSCsvValidItem {
 public:
  CLCHSCsvValidItem(int32_t messageIndex, int32_t column, const char* label);
  virtual ~CLCHSCsvValidItem();

  // The factory: the first kind whose name equals `id`; null (logged) for an unknown name.
  // `columnText` is the `column` attribute of the check, or null.
  static std::unique_ptr<CLCHSCsvValidItem> CreateItem(int32_t column, const std::string& id,
                                                       const std::string& value, const std::string& min,
                                                       const std::string& max, int32_t messageIndex,
                                                       const std::string* columnText);

  // Checks record `row` (0-based) of the file: 0, or -1 after an error was recorded.
  virtual int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column);
  // Checks a value outside the file (an argument): record and column as passed.
  int ValidateValueW(const std::u16string* value, int32_t record, int32_t column);
  int ValidateValue(const std::string* value, int32_t record, int32_t column);
  // As an outer condition: 0 when it holds, -1 otherwise.
  int ValidateOuterValueW(const std::u16string* value);
  int ValidateOuterValue(const std::string* value);
  virtual int ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t column);
  void SetErrColumn(std::string text) { errColumn = std::move(text); }
  void AddOuter(std::unique_ptr<CLCHSCsvValidItem> outer) { outers.push_back(std::move(outer)); }

  // The kind's own test; null is an absent value. The base passes everything.
  virtual int _validate(const std::u16string* value);
  virtual int _validate(const std::string* value);

  int32_t era = 0;

 protected:
  // Outer conditions on a record: true when all hold.
  bool OutersHold(const CLCHSCsvFile* csv, int32_t row);
  // Records a failure and logs it; the result the check answers (-1 for an error index).
  int RecordFailure(int32_t index, int32_t record, int32_t column, int32_t lastColumn, std::string_view value,
                    bool anyIndexFails = false);
  int32_t Reported(int32_t result) const { return messageIndex ? messageIndex : result; }
  // Logs a definition error under the kind's label and throws int -1.
  [[noreturn]] void DefinitionError() const;

  int32_t messageIndex;
  int32_t column;
  int32_t valueColumn = 0;
  std::string errColumn;
  std::vector<std::unique_ptr<CLCHSCsvValidItem>> outers;
  const char* label;

  friend class CLCHSCsvValidator;
};

}  // namespace qebo::qbrecordconv
