#pragma once
// An item of a property folder's template whose type names a value format ("ex_yymmdd1",
// "ex_tel-number" ...): its element for one record, and the header elements of step-row pages.
#include <string>
#include <vector>

#include "definition/CLCHSCsvXTXDefineNode.h"

namespace qebo::qbrecordconv {

class CLCHSCsvXTXDefExpansion : public CLCHSCsvXTXDefineNode {
 public:
  std::string WriteNode(const CLCHSCsvFile* csv, int32_t record) override;
  std::string WriteNodeStepRow(const CLCHSCsvFile* csv) override;
  std::string WriteNodeStepRowSub(const CLCHSCsvFile* csv) override;
  // The value of the item for the record; fills the item's column positions.
  std::string MakeNodeValue(const CLCHSCsvFile* csv, int32_t record, std::vector<int32_t>& positions);
  std::string EditValue(std::string text) const;

  std::string type = "Normal";
  std::string columnList;

 private:
  enum class Mode { Record, StepRow, StepRowSub };
  std::string Write(const CLCHSCsvFile* csv, int32_t record, Mode mode, const char* label);
  bool RowPasses(int32_t record) const;
  std::string EraYearElements(int32_t n) const;
  std::string NumberElement(std::string text) const;
};

}  // namespace qebo::qbrecordconv
