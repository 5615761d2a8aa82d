#pragma once
// The definition of one loaded CSV file: the header of its report and the tree of nodes built
// from the built-in definition or from a property folder's "vld.xml" / "tpl.xml".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "definition/CLCHSCsvXTXDefReport.h"

namespace qebo::qbrecordconv {

class CLCHSCsvXDOM;

class CLCHSCsvDefinition {
 public:
  virtual ~CLCHSCsvDefinition() = default;

  // 0 or -1 (logged); never throws.
  int CreateDefinition(const std::string& code, bool validate, int32_t csvVersion, int32_t bundle);
  int CreateExpansionDefinition(const std::string& code, const std::string& folder,
                                const std::string& fileName, int32_t bundle);
  static bool isCreateNode(const std::string& bundleText, int32_t bundle);

  // 0 when every record passed, -1 otherwise; throws int -1 without a tree or file.
  int ValidateCsv(const CLCHSCsvFile* csv);
  std::u16string MakeReportToCsv(const CLCHSCsvFile* csv, const CLCHSCsvITData* it);
  std::u16string MakeReportToCsvStepRow(const CLCHSCsvFile* csv, const CLCHSCsvITData* it);

  void Clear();
  std::u16string GetProcId() const;
  std::u16string GetReportId() const;
  bool IsEmpty() const {
    return procId.empty() && procVR.empty() && reportId.empty() && reportVR.empty() && !report;
  }

  std::string procId, procVR, reportId, reportVR, stepRow;
  std::unique_ptr<CLCHSCsvXTXDefReport> report;

 private:
  using Register = std::map<std::string, std::vector<CLCHSCsvXTXDefineNode*>>;
  int setChildNode(CLCHSCsvXDOM& dom, Register& nodes);
  int setChildNode(CLCHSCsvXDOM& dom, const std::vector<std::string>& list, size_t i, Register& nodes);
  void ReadHeader(CLCHSCsvXDOM& dom);
};

}  // namespace qebo::qbrecordconv
