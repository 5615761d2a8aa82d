#include "UserFileSave.h"

#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

#include <stdexcept>

#include "CLCCabinet.h"
#include "CLCFileIO.h"
#include "CLCXmlWriterToFile.h"
#include "StoreSupport.h"

namespace qebo::qbcabinet {
namespace {

SaveFaultHook faultHook = nullptr;

// True when the test hook fails the step; the step then reports a write fault.
bool Faulted(SaveStep step) {
  if (!faultHook || !faultHook(step)) return false;
  SetLastError(ERROR_WRITE_FAULT);
  return true;
}

// Flushes a file, or a folder, to the disk.
bool SyncPath(const std::u16string& path, bool folder) {
  int fd = ::open(qebo::nativePath(path).c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Exists(const std::u16string& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The system's text for the last error.
std::u16string LastErrorText() {
  DWORD code = GetLastError();
  char16_t buf[512] = {};
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                           512, nullptr);
  return std::u16string(buf, n);
}

// Copies the user file to the backup path with both files' attributes kept as they were.
bool CopyToBackup(const std::u16string& path, const std::u16string& backup) {
  if (!Exists(path)) return true;
  DWORD pathAttributes = GetFileAttributesW(path.c_str());
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DWORD backupAttributes = GetFileAttributesW(backup.c_str());
  if (backupAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
  bool copied = !Faulted(SaveStep::Backup) && CopyFileW(path.c_str(), backup.c_str(), FALSE);
  DWORD error = GetLastError();
  SetFileAttributesW(path.c_str(), pathAttributes);
  if (backupAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(backup.c_str(), backupAttributes);
  SetLastError(error);
  return copied;
}

}  // namespace

void SetSaveFaultHook(SaveFaultHook hook) { faultHook = hook; }

HRESULT WriteUserFile(CLIItem* cabinet, std::u16string& backupPath) {
  CComBSTR fileName;
  cabinet->get_FileName(&fileName);
  const std::u16string path(BstrView(fileName));
  if (!path.empty()) {
    BSTR backup = CLCFileCoreInterFace::GetBackupFilePath(path.c_str());
    backupPath = BstrView(backup);
    SysFreeString(backup);
    if (!CopyToBackup(path, backupPath)) {
      CLCLOG::Log(CLLOG_ERRTYPE_NONE, 0, LastErrorText());
      return E_FAIL;
    }
  }

  CComBSTR revisionName(u"リビジョン");
  cabinet->SetValue(revisionName, CComVariant(std::u16string(kUserFileRevision).c_str()));
  cabinet->SetComplete();

  if (!CLCFileCoreInterFace::IsWriteFile(path.c_str(), 0)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"利用者ファイルに書き込めません: " + path);
    return E_FAIL;
  }
  std::u16string folder = path;
  size_t cut = folder.find_last_of(u"\\/");
  folder = cut == std::u16string::npos ? u"." : folder.substr(0, cut == 0 ? 1 : cut);
  if (folder.size() >= MAX_PATH - 14) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"利用者ファイルのパスが長すぎます: " + path);
    return E_FAIL;
  }

  char16_t tempName[MAX_PATH] = {};
  if (Faulted(SaveStep::TempFile) || !GetTempFileNameW(folder.c_str(), u"QBX", 0, tempName)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"一時ファイルを作成できません: " + folder);
    return E_FAIL;
  }
  const std::u16string temp(tempName);
  auto fail = [&](std::u16string_view message) {
    DeleteFileW(temp.c_str());
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, message);
    return E_FAIL;
  };

  if (Faulted(SaveStep::Declaration) || !CLCFileIO::WriteAll(temp, {}, {}))
    return fail(u"利用者ファイルの宣言を書き込めません");

  HRESULT written = com::Guard(u"pfj.CLCResourceManager", [&] {
    CLCXmlWriterToFile writer(std::filesystem::path(qebo::nativePath(temp)));
    {
      CLCXmlWriterToFile::Installation installed(writer);
      if (Faulted(SaveStep::Contents)) throw std::runtime_error("利用者ファイルの出力に失敗しました。");
      ThrowIfFailed(cabinet->ToXmlFile());
    }
    try {
      writer.Close();
    } catch (...) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()), u"利用者ファイル出力のクローズ失敗");
      CLCLOG::OutputErrorMsg(nullptr);
      throw;
    }
    return S_OK;
  });
  if (FAILED(written)) return fail(u"利用者ファイルを書き出せません");

  if (Faulted(SaveStep::Flush) || !SyncPath(temp, false))
    return fail(u"利用者ファイルをディスクに書き込めません");

  DWORD attributes = GetFileAttributesW(path.c_str());
  if (Faulted(SaveStep::Replace) || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    return fail(u"利用者ファイルを置き換えられません");
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path.c_str(), attributes);
  SyncPath(folder, true);
  return S_OK;
}

}  // namespace qebo::qbcabinet
