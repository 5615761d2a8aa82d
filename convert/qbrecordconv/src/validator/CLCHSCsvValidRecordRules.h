#pragma once
// The rules that read several cells of a record and record their own failures: the comparison
// of two dates (compdate2lt), the era completion (eracomplete) and the tax-office name
// (taxofficenm).
#include <string>

#include "validator/CLCHSCsvValidItem.h"

namespace qebo::qbrecordconv {

class CLCHSCsvValidCompDate2lt : public CLCHSCsvValidItem {
 public:
  CLCHSCsvValidCompDate2lt(std::string value, std::string min, std::string max, int32_t messageIndex,
                           int32_t column);
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int _validate(const std::string* recordNumber) override;

 private:
  std::string value_, min_, max_;
};

class CLCHSCsvValidEraComplete : public CLCHSCsvValidItem {
 public:
  CLCHSCsvValidEraComplete(std::string value, std::string min, std::string max, int32_t messageIndex,
                           int32_t column);
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
  int _validate(const std::string* value) override;

 private:
  void GetAttrColumnsValue(const CLCHSCsvFile* csv, int32_t row);
  std::string value_, min_, max_;
  int32_t n_ = 0, y1_ = 0, m1_ = 0, d1_ = 0, y2_ = 0, m2_ = 0, d2_ = 0;
};

class CLCHSCsvValidTaxofficenm : public CLCHSCsvValidItem {
 public:
  CLCHSCsvValidTaxofficenm(int32_t messageIndex, int32_t column);
  int ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) override;
};

}  // namespace qebo::qbrecordconv
