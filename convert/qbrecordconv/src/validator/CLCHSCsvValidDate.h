#pragma once
// The date rules that read an era code, year, month and day (at the item's column or at the
// listed target columns): existdate, onward and rangedate differ only in their test (a row of
// the date kind table); rangebasedate compares with dates of the same record.
#include <string>

#include "validator/CLCHSCsvValidItem.h"

namespace qebo::qbrecordconv {

struct DateKind {
  const char* name;
  const char* label;
  int32_t defaultIndex;
  // The test of an assembled date text: 0 or a message index; null is an absent value.
  int (*test)(const struct DateParams&, const std::string* text);
};
struct DateParams {
  std::string value, min, max;
  const char* label;
};
const DateKind* FindDateKind(const std::string& name);

class CLCHSCsvValidDate : public CLCHSCsvValidItem {
 public:
  CLCHSCsvValidDate(const DateKind& kind, DateParams params, std::string targetColumns, int32_t messageIndex,
                    int32_t column);

  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int _validate(const std::u16string* value) override;
  int _validate(const std::string* value) override;

 protected:
  // The date at `column` (era code, year, month, day); "" when the era is not 1-5.
  std::string GetDateString(const CLCHSCsvFile* csv, int32_t row, int32_t column) const;
  std::string GetDateFromTarget(const CLCHSCsvFile* csv, int32_t row) const;
  int32_t EraReplace(int32_t code) const;

  const DateKind& kind_;
  DateParams params_;
  std::string targetColumns_;
};

class CLCHSCsvValidRangebasedate : public CLCHSCsvValidDate {
 public:
  CLCHSCsvValidRangebasedate(DateParams params, int32_t messageIndex, int32_t column);
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;

 private:
  int Test(const CLCHSCsvFile* csv, int32_t row, int32_t column, std::string& date) const;
};

}  // namespace qebo::qbrecordconv
