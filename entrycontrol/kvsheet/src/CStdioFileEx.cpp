#include "CStdioFileEx.h"

#include <winapi/errhandlingapi.h>
#include <winapi/fileapi.h>

#include "CCharConvertor.h"

namespace qebo::kvsheet {

CStdioFileEx::~CStdioFileEx() { CStdioFileEx::Close(); }

bool CStdioFileEx::IsOpen() const { return handle_ != nullptr; }

bool CStdioFileEx::Open(std::u16string_view path, unsigned flags) {
  CStdioFileEx::Close();
  DWORD access = (flags & 3) == modeWrite       ? GENERIC_WRITE
                 : (flags & 3) == modeReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                : GENERIC_READ;
  DWORD share = 0;
  switch (flags & 0x70) {
    case shareDenyWrite:
      share = FILE_SHARE_READ;
      break;
    case shareDenyRead:
      share = FILE_SHARE_WRITE;
      break;
    case shareDenyNone:
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      share = 0;
      break;
  }
  DWORD disposition = OPEN_EXISTING;
  if (flags & modeCreate) disposition = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  std::u16string p(path);
  HANDLE h = CreateFileW(p.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    lastError_ = int(GetLastError());
    return false;
  }
  handle_ = h;
  path_ = p;
  in_.clear();
  inPos_ = 0;
  eof_ = false;
  out_.clear();
  lastError_ = 0;
  return true;
}

void CStdioFileEx::Close() {
  if (!handle_) return;
  try {
    flush();
  } catch (const CFileException&) {
  }
  CloseHandle(handle_);
  handle_ = nullptr;
}

bool CStdioFileEx::Seek(int64_t position) {
  if (!handle_) return false;
  flush();
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return false;
  in_.clear();
  inPos_ = 0;
  eof_ = false;
  return true;
}

void CStdioFileEx::SeekToEnd() {
  if (handle_) SetFilePointer(handle_, 0, nullptr, FILE_END);
}

bool CStdioFileEx::readRawLine(std::string& line) {
  line.clear();
  flush();
  bool any = false;
  for (;;) {
    if (inPos_ == in_.size()) {
      if (eof_) return any;
      char buf[4096];
      DWORD got = 0;
      if (!ReadFile(handle_, buf, sizeof buf, &got, nullptr)) {
        throw CFileException(CFileException::kGeneric, int(GetLastError()), path_);
      }
      if (got == 0) {
        eof_ = true;
        return any;
      }
      in_.assign(buf, got);
      inPos_ = 0;
    }
    size_t nl = in_.find('\n', inPos_);
    any = true;
    if (nl == std::string::npos) {
      line.append(in_, inPos_, std::string::npos);
      inPos_ = in_.size();
      continue;
    }
    line.append(in_, inPos_, nl - inPos_);
    inPos_ = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
}

bool CStdioFileEx::ReadString(std::u16string& line) {
  if (!handle_) return false;
  std::string raw;
  if (!readRawLine(raw)) return false;
  CCharConvertor conv;
  line = conv.ToWide(raw);
  return true;
}

bool CStdioFileEx::WriteString(std::u16string_view text) {
  if (!handle_) return false;
  std::u16string t;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      t.push_back(u'\n');
    } else {
      t.push_back(text[i]);
    }
  }
  CCharConvertor conv;
  std::string narrow = conv.ToNarrow(t);
  std::string bytes;
  for (char c : narrow) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  writeRaw(bytes);
  return true;
}

void CStdioFileEx::writeRaw(std::string_view bytes) {
  // Written at once, so that a failure reaches the caller of this write.
  out_.append(bytes);
  flush();
}

void CStdioFileEx::flush() {
  if (!handle_ || out_.empty()) return;
  DWORD written = 0;
  bool ok = WriteFile(handle_, out_.data(), DWORD(out_.size()), &written, nullptr) && written == out_.size();
  out_.clear();
  if (!ok) throw CFileException(CFileException::kDiskFull, int(GetLastError()), path_);
}

}  // namespace qebo::kvsheet
