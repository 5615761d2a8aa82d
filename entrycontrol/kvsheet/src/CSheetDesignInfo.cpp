#include "CSheetDesignInfo.h"

#include <filesystem>

#include "CKVPFile.h"
#include "CStdioFileEx.h"
#include "PathUtil.h"
#include "SectionReader.h"

namespace qebo::kvsheet {

bool CSheetDesignInfo::Read(CStdioFileEx& file) {
  std::vector<std::u16string> lines;
  if (!ReadSection(file, u"SHEETDESIGN", lines)) return false;
  // The folder and everything in it go when this step ends, whatever its outcome.
  TempFolderGuard guard;
  if (!guard.ok()) return false;
  const std::u16string& folder = guard.path();
  const std::u16string& local = owner_->LocalPath();
  std::u16string sheetFile = folder + GetPathNameExt(local);
  {
    CStdioFileEx out;
    if (!out.Open(sheetFile,
                  CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::shareExclusive)) {
      return false;
    }
    try {
      for (const auto& l : lines) out.WriteString(l + u"\n");
    } catch (const CFileException&) {
      return false;
    }
  }
  for (const char16_t* ext : {u"kvs", u"kvm", u"kvx"}) {
    std::u16string companion = ChangePathExt(local, ext);
    std::error_code ec;
    std::filesystem::copy_file(NativePath(companion), NativePath(ChangePathExt(sheetFile, ext)),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  param_->SetFileNames(sheetFile);
  param_->keys.Clear();
  if (param_->Load() != 0) return false;
  param_->SetFileNames(local);
  return true;
}

}  // namespace qebo::kvsheet
