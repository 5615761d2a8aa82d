#include "CLCConvertInfo.h"

#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {
std::unique_ptr<CLCConvertInfo>& Instance() {
  static std::unique_ptr<CLCConvertInfo> instance;
  return instance;
}
}  // namespace

CLCConvertInfo& CLCConvertInfo::GetInstance() {
  auto& p = Instance();
  if (!p) p = std::make_unique<CLCConvertInfo>();
  return *p;
}

void CLCConvertInfo::Release() { Instance().reset(); }

CLCConvertInfo::LoadedCsvEntry& CLCConvertInfo::GetEntry(int32_t key) {
  auto it = entries.find(key);
  if (it != entries.end()) return it->second;
  LoadedCsvEntry entry;
  entry.file = std::make_unique<CLCHSCsvFile>();
  entry.definition = std::make_unique<CLCHSCsvDefinition>();
  entry.itData = std::make_unique<CLCHSCsvITData>();
  return entries.emplace(key, std::move(entry)).first->second;
}

CLCHSCsvDefinition* CLCConvertInfo::GetDefinition(int32_t key) {
  if (key == 0) return entries.empty() ? nullptr : entries.begin()->second.definition.get();
  return GetEntry(key).definition.get();
}

CLCHSCsvITData* CLCConvertInfo::GetITData(int32_t key) {
  if (key == 0) return entries.empty() ? nullptr : entries.begin()->second.itData.get();
  return GetEntry(key).itData.get();
}

int32_t CLCConvertInfo::GetKeyAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return 1;
  auto it = entries.begin();
  std::advance(it, index);
  return it->first;
}

CLCHSCsvFile* CLCConvertInfo::FindFileByReportId(const std::string& formCode) {
  for (auto& [key, e] : entries)
    if (e.definition->reportId == formCode) return e.file.get();
  return nullptr;
}

CLCHSCsvDefinition* CLCConvertInfo::FindDefinitionByReportId(const std::string& formCode) {
  for (auto& [key, e] : entries)
    if (e.definition->reportId == formCode) return e.definition.get();
  return nullptr;
}

bool CLCConvertInfo::EraseByReportId(const std::string& formCode) {
  return std::erase_if(entries, [&](const auto& kv) { return kv.second.definition->reportId == formCode; }) >
         0;
}

std::vector<std::string> CLCConvertInfo::GetShikibetsuCDList() const {
  std::vector<std::string> list;
  for (const auto& [key, e] : entries) list.push_back(e.file->GetShikibetsuCD());
  return list;
}

namespace {
// The form of a loaded file: the form code of the last kind row with its code.
std::string FormOf(const CLCConvertInfo::LoadedCsvEntry& e) {
  std::string form;
  const std::string& code = e.file->GetShikibetsuCD();
  for (int i = 0; HSCsvKindTable[i].formCode[0]; ++i)
    if (code == HSCsvKindTable[i].recordKindCode) form = HSCsvKindTable[i].formCode;
  return form;
}
}  // namespace

void CLCConvertInfo::MergeSameForm() {
  for (auto e1 = entries.begin(); e1 != entries.end(); ++e1) {
    if (e1->second.merged) continue;
    // Once E1 is absorbed its pass ends: going on would copy its records into a third file of
    // the same form as well.
    for (auto e2 = std::next(e1); e2 != entries.end() && !e1->second.merged; ++e2) {
      if (e2->second.merged) continue;
      if (FormOf(e1->second) != FormOf(e2->second)) continue;
      auto& f1 = *e1->second.file;
      auto& f2 = *e2->second.file;
      if (f1.ColumnCount() < f2.ColumnCount()) {
        e1->second.merged = 1;
        f2.records.insert(f2.records.begin(), f1.records.begin(), f1.records.end());
      } else {
        e2->second.merged = 1;
        f1.records.insert(f1.records.end(), f2.records.begin(), f2.records.end());
      }
    }
  }
  std::erase_if(entries, [](const auto& kv) { return kv.second.merged == 1; });
}

void CLCConvertInfo::RemoveEmptyRecords() {
  for (auto& [key, e] : entries)
    std::erase_if(e.file->records, [](const auto& r) { return r.empty() || r[0].empty(); });
}

}  // namespace qebo::qbrecordconv
