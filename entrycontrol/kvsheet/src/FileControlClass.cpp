#include "FileControlClass.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <winapi/errhandlingapi.h>
#include <winapi/fileapi.h>
#include <winapi/handleapi.h>

#include "Download.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {
constexpr int kErrIo = -29699;
}

int FileControlClass::MapError(int e) {
  switch (e) {
    case 2:
      return -29696;  // file not found
    case 3:
      return -29676;  // path not found
    case 5:
      return -29679;  // access denied
    case 21:
      return -29678;  // not ready
    case 32:
      return -29688;  // sharing violation
    case 33:
      return -29695;  // lock violation
    case 112:
      return -29698;  // disk full
    case 8:
    case 14:
      return -29997;  // out of memory
    default:
      return kErrIo;
  }
}

FileControlClass::~FileControlClass() { Close(); }

int FileControlClass::Exists() const { return !path_.empty() && FileExistsNotEmpty(path_, true) ? 1 : 0; }

void FileControlClass::dropCopy() {
  if (downloaded_) unlink(NativePath(localPath_).c_str());
  downloaded_ = false;
}

int FileControlClass::OpenWrite() {
  Close();
  if (IsHttpURL(path_)) return kErrIo;
  std::u16string folder = GetPathFolder(path_);
  RemoveTrailingBackslash(folder);
  bool share = folder.starts_with(u"\\\\") || folder.starts_with(u"//");
  if (!folder.empty() && !share) {
    std::filesystem::path native = NativePath(folder);
    std::error_code ec;
    if (std::filesystem::exists(native, ec)) {
      if (!std::filesystem::is_directory(native, ec)) return kErrIo;
    } else if (!std::filesystem::create_directories(native, ec) || ec) {
      return kErrIo;
    }
  }
  localPath_ = path_;
  if (!file_.Open(path_,
                  CStdioFileEx::modeCreate | CStdioFileEx::modeReadWrite | CStdioFileEx::shareExclusive)) {
    return MapError(file_.LastError());
  }
  open_ = true;
  return 0;
}

int FileControlClass::openForReading(unsigned share) {
  Close();
  localPath_ = path_;
  if (IsHttpURL(path_)) {
    std::u16string temp;
    if (!GetTempFileNameWithExt(u"txt", temp)) return kErrIo;
    localPath_ = temp;
    downloaded_ = true;
    if (!DownloadToFile(path_, temp)) {
      dropCopy();
      return -29676;
    }
  }
  if (!file_.Open(localPath_, CStdioFileEx::modeRead | share)) {
    int rc = MapError(file_.LastError());
    dropCopy();
    return rc;
  }
  open_ = true;
  return 0;
}

int FileControlClass::OpenShared() { return openForReading(CStdioFileEx::shareDenyWrite); }
int FileControlClass::OpenRead() { return openForReading(CStdioFileEx::shareExclusive); }

int FileControlClass::Close() {
  if (open_) file_.Close();
  open_ = false;
  dropCopy();
  return 0;
}

int FileControlClass::Delete() {
  Close();
  return unlink(NativePath(path_).c_str()) == 0 ? 0 : kErrIo;
}

int FileControlClass::Rename(std::u16string_view newPath) {
  Close();
  // Replaces an existing file of the new name in one step.
  if (std::rename(NativePath(path_).c_str(), NativePath(newPath).c_str()) != 0) return kErrIo;
  path_ = newPath;
  return 0;
}

int FileControlClass::Seek(int64_t position) {
  if (!open_) return kErrIo;
  eof_ = false;
  return file_.Seek(position) ? 0 : kErrIo;
}

int FileControlClass::ReadString(std::u16string& text) {
  text.clear();
  if (!open_) return kErrIo;
  try {
    eof_ = !file_.ReadString(text);
  } catch (const CFileException& e) {
    return MapError(e.error);
  }
  return 0;
}

int FileControlClass::ReadLine(char16_t* buffer, size_t& size) {
  std::u16string text;
  if (!open_) return kErrIo;
  bool got;
  try {
    got = file_.ReadString(text);
  } catch (const CFileException& e) {
    return MapError(e.error);
  }
  if (!got) text.clear();
  if (size < text.size() + 1) {
    size = text.size();
    return -29997;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  size = text.size();
  return got ? 0 : 1;
}

int FileControlClass::WriteString(std::u16string_view text) {
  if (!open_) return kErrIo;
  try {
    return file_.WriteString(text) ? 0 : kErrIo;
  } catch (const CFileException& e) {
    return MapError(e.error);
  }
}

int FileControlClass::WriteLineEnd() { return WriteString(u"\n"); }

}  // namespace qebo::kvsheet
