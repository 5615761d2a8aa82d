#pragma once
// The checks of one definition item (from its `valid` children) or one of the fixed check sets
// for argument values; runs them in order and stops at the first error.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "validator/CLCHSCsvValidItem.h"

namespace qebo::qbrecordconv {

class CLCHSCsvXDOM;

class CLCHSCsvValidator {
 public:
  virtual ~CLCHSCsvValidator();

  // From the `valid` children of the current element: 0, or -1 (logged).
  int Initialize(int32_t column, CLCHSCsvXDOM* dom);
  // One of the fixed check sets (1-17, 21); `flag` chooses the procedure list of set 17.
  // Throws int -1 for an unknown set.
  int Initialize(int32_t checkType, int32_t flag);

  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column);
  int ValidateValue(const std::string* value, int32_t record, int32_t column);
  int ValidateValueW(const std::u16string* value, int32_t record, int32_t column);

  int32_t era = 0;

 private:
  int SetUpOuter(CLCHSCsvXDOM& dom, CLCHSCsvValidItem& rule);
  std::vector<std::unique_ptr<CLCHSCsvValidItem>> items_;
};

}  // namespace qebo::qbrecordconv
