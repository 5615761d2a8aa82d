#pragma once
// existdate2: the year, month and day at the column handed down, with the era the validator
// carries (normally inferred by an eracomplete rule); the date is kept for compdate2lt.
#include <string>

#include "validator/CLCHSCsvValidItem.h"

namespace qebo::qbrecordconv {

class CLCHSCsvValidDate2 : public CLCHSCsvValidItem {
 public:
  CLCHSCsvValidDate2(std::string value, int32_t messageIndex, int32_t column);
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int _validate(const std::u16string* value) override;
  int _validate(const std::string* value) override;

 private:
  std::string GetDateString(const CLCHSCsvFile* csv, int32_t row, int32_t column) const;
  std::string value_;
};

}  // namespace qebo::qbrecordconv
