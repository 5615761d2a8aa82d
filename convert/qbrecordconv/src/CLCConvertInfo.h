#pragma once
// The process's store of loaded CSV files: per distinction key the file, its definition and
// its IT data; files of one form are merged after each check.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CLCHSCsvFile.h"
#include "CLCHSCsvITData.h"
#include "definition/CLCHSCsvDefinition.h"

namespace qebo::qbrecordconv {

class CLCConvertInfo {
 public:
  struct LoadedCsvEntry {
    int32_t merged = 0;
    std::unique_ptr<CLCHSCsvFile> file;
    std::unique_ptr<CLCHSCsvDefinition> definition;
    std::unique_ptr<CLCHSCsvITData> itData;
  };

  static CLCConvertInfo& GetInstance();
  static void Release();
  virtual ~CLCConvertInfo() = default;

  int32_t GetCount() const { return static_cast<int32_t>(entries.size()); }
  LoadedCsvEntry& GetEntry(int32_t key);
  CLCHSCsvFile* GetFile(int32_t key) { return GetEntry(key).file.get(); }
  // Key 0: the entry with the smallest key, null when none (nothing created).
  CLCHSCsvDefinition* GetDefinition(int32_t key);
  CLCHSCsvITData* GetITData(int32_t key);
  int32_t GetKeyAt(int32_t index) const;
  CLCHSCsvFile* FindFileByReportId(const std::string& formCode);
  CLCHSCsvDefinition* FindDefinitionByReportId(const std::string& formCode);
  bool EraseByReportId(const std::string& formCode);
  void EraseKey(int32_t key) { entries.erase(key); }
  std::vector<std::string> GetShikibetsuCDList() const;
  void MergeSameForm();
  void RemoveEmptyRecords();

  std::map<int32_t, LoadedCsvEntry> entries;
};

}  // namespace qebo::qbrecordconv
