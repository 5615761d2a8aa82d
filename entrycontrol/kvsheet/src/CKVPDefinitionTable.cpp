#include "CKVPDefinitionTable.h"

#include <unistd.h>

#include "CStdioFileEx.h"
#include "Download.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

void CKVPDefinitionTable::Clear() {
  entries_.clear();
  loaded_ = false;
}

bool CKVPDefinitionTable::Load(std::u16string_view path) {
  Clear();
  std::u16string local(path), temp;
  if (IsHttpURL(path)) {
    if (!GetTempFileNameWithExt(u"tbl", temp)) return false;
    if (!DownloadToFile(path, temp)) {
      unlink(NativePath(temp).c_str());
      return false;
    }
    local = temp;
  }
  bool ok;
  {
    CStdioFileEx file;
    ok = file.Open(local, CStdioFileEx::modeRead | CStdioFileEx::shareDenyNone);
    std::u16string line;
    try {
      while (ok && file.ReadString(line)) {
        auto entry = std::make_unique<CKVPDefinitionEntry>();
        if (entry->Parse(line)) entries_.push_back(std::move(entry));
      }
    } catch (const CFileException&) {
      ok = false;
    }
  }
  if (!temp.empty()) unlink(NativePath(temp).c_str());
  if (!ok) {
    entries_.clear();
    return false;
  }
  std::u16string base =
      IsHttpURL(path) ? std::u16string(path.substr(0, path.rfind(u'/') + 1)) : GetPathFolder(path);
  for (auto& entry : entries_) {
    for (auto& file : entry->files) {
      if (!IsRelativePath(file)) continue;
      std::u16string resolved = file;
      if (ResolveRelativePath(base, resolved)) file = resolved;
    }
  }
  loaded_ = true;
  return true;
}

const std::vector<std::u16string>* CKVPDefinitionTable::FindFiles(const SheetTableDocument* document) const {
  if (!document) return nullptr;
  for (const auto& entry : entries_) {
    if (entry->Matches(*document)) return &entry->files;
  }
  return nullptr;
}

}  // namespace qebo::kvsheet
