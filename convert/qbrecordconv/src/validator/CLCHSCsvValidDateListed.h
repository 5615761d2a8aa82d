#pragma once
// existdate3, existdate4, existdate5 and existGYYMM: dates from the listed target columns that
// differ only in how the listed cells make a date text and in the test of that text.
#include <string>

#include "validator/CLCHSCsvValidItem.h"

namespace qebo::qbrecordconv {

class CLCHSCsvValidDateListed : public CLCHSCsvValidItem {
 public:
  enum class Form { Date3, Date4, Era5, GYYMM };
  CLCHSCsvValidDateListed(Form form, std::string targetColumns, int32_t messageIndex, int32_t column);

  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  // Not usable as an outer condition: logs and throws int -1.
  int ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int _validate(const std::u16string* value) override;
  int _validate(const std::string* value) override;

 private:
  std::string GetDateString(const CLCHSCsvFile* csv, int32_t row, int32_t& first, int32_t& last);
  Form form_;
  std::string targetColumns_;
  const char* className_;
};

}  // namespace qebo::qbrecordconv
