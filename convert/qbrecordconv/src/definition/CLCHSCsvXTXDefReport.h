#pragma once
// The root of a definition tree: writes the report element of one record (or the pieces of a
// page of step rows), with version, page, creation date, taxpayer and software names.
#include <string>

#include "definition/CLCHSCsvXTXDefineNode.h"

namespace qebo::qbrecordconv {

class CLCHSCsvITData;

class CLCHSCsvXTXDefReport : public CLCHSCsvXTXDefineNode {
 public:
  void SetReport(std::string reportId, std::string reportVR, std::string stepRowText);
  // The report element of the record (UTF-16), or "" when its children write nothing.
  std::u16string MakeReport(const CLCHSCsvFile* csv, int32_t record, const CLCHSCsvITData* it);
  std::u16string MakeReportStepRow(const CLCHSCsvFile* csv, int32_t record, const CLCHSCsvITData* it);

  std::string VR;

 private:
  std::u16string StartTag(int32_t page, const CLCHSCsvITData& it) const;
};

}  // namespace qebo::qbrecordconv
