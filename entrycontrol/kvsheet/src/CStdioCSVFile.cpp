#include "CStdioCSVFile.h"

#include <unistd.h>

#include "Download.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

unsigned CStdioCSVFile::FlagsForMode(int mode) {
  switch (mode) {
    case WriteMode:
      return modeCreate | modeWrite | shareExclusive | typeText;
    case AddMode:
      return modeCreate | modeNoTruncate | modeWrite | shareExclusive | typeText;
    case LockMode:
      return modeReadWrite | shareExclusive | typeText;
    case ShareMode:
      return modeReadWrite | shareDenyNone | typeText;
    default:
      return modeRead | shareDenyNone | typeText;
  }
}

CStdioCSVFile::~CStdioCSVFile() { CStdioCSVFile::Close(); }

bool CStdioCSVFile::OpenMode(std::u16string_view path, int mode) {
  if (!Open(path, FlagsForMode(mode))) return false;
  if (mode == AddMode) SeekToEnd();
  return true;
}

bool CStdioCSVFile::Open(std::u16string_view path, unsigned flags) {
  Close();
  size_t slash = path.find_last_of(u"\\/");
  std::u16string_view folder =
      slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find(u'.'));
  bool url = IsHttpURL(path);
  if (!url && FileExistsNotEmpty(std::u16string(folder) + std::u16string(name) + u".LOC", true)) return false;
  if (url && (flags & 3) != modeRead) return false;
  localPath_ = path;
  downloaded_ = false;
  if (url) {
    std::u16string temp;
    if (!GetTempFileNameWithExt(u"csv", temp)) return false;
    downloaded_ = true;
    localPath_ = temp;
    if (!DownloadToFile(path, temp)) {
      unlink(NativePath(temp).c_str());
      downloaded_ = false;
      return false;
    }
  }
  if (!CStdioFileEx::Open(localPath_, flags)) {
    if (downloaded_) unlink(NativePath(localPath_).c_str());
    downloaded_ = false;
    return false;
  }
  return true;
}

void CStdioCSVFile::Close() {
  CStdioFileEx::Close();
  if (downloaded_) unlink(NativePath(localPath_).c_str());
  downloaded_ = false;
}

bool CStdioCSVFile::ReadLine(std::u16string& line) {
  std::u16string text;
  if (!ReadString(text)) return false;
  SetLine(text);
  line = text;
  return true;
}

void CStdioCSVFile::SetLine(std::u16string_view line) {
  line_ = line;
  cursor_ = 0;
}

std::u16string CStdioCSVFile::NextField() {
  std::u16string field;
  if (cursor_ >= line_.size()) return field;
  enum { kOutside, kInside, kClosed } state = kOutside;
  bool started = false;
  size_t held = 0;  // blanks held back
  size_t i = cursor_;
  auto fail = [&]() {
    cursor_ = line_.size();
    return std::u16string();
  };
  for (; i < line_.size(); ++i) {
    char16_t c = line_[i];
    if (c == u',' && state != kInside) break;
    if (state == kInside && c != u'"') {
      field.append(held, u' ');
      held = 0;
      field.push_back(c);
      continue;
    }
    if (c == u' ' || c == u'\t') {
      if (started) ++held;
      continue;
    }
    if (c == u'"') {
      if (!started) {
        state = kInside;
        started = true;
        continue;
      }
      if (state == kClosed) return fail();
      field.append(held, u' ');
      held = 0;
      if (i + 1 < line_.size() && line_[i + 1] == u'"') {
        field.push_back(u'"');
        ++i;
      } else {
        state = kClosed;
      }
      continue;
    }
    if (state == kClosed) return fail();
    field.append(held, u' ');
    held = 0;
    field.push_back(c);
    started = true;
  }
  if (state == kInside) return fail();
  cursor_ = i + 1;
  return field;
}

void CStdioCSVFile::AppendField(std::u16string_view value) {
  if (!building_.empty()) building_.push_back(u',');
  building_.push_back(u'"');
  for (char16_t c : value) {
    if (c == u'"') building_.push_back(u'"');
    building_.push_back(c);
  }
  building_.push_back(u'"');
}

int CStdioCSVFile::WriteLine() {
  try {
    if (!WriteString(building_ + u"\n")) return 0;
  } catch (const CFileException&) {
    return 0;
  }
  building_.clear();
  return 1;
}

}  // namespace qebo::kvsheet
