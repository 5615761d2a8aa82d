// A text file with lines in the ANSI code page (CP932) on disk and UTF-16 in memory. Line ends
// are written as CR LF and read as LF or CR LF. Opens go through the platform's file layer, so
// the sharing flags hold against other openers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <winapi/handleapi.h>

namespace qebo::kvsheet {

// A failed read or write, with the system error and the file's name.
class CFileException : public std::runtime_error {
 public:
  enum Cause { kGeneric = 1, kDiskFull = 14 };
  CFileException(Cause cause, int error, std::u16string file)
      : std::runtime_error("file error"), cause(cause), error(error), file(std::move(file)) {}
  Cause cause;
  int error;
  std::u16string file;
};

class CStdioFileEx {
 public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoTruncate = 0x1000,
    modeCreate = 0x2000,
    typeText = 0x4000,
  };

  CStdioFileEx() = default;
  CStdioFileEx(const CStdioFileEx&) = delete;
  CStdioFileEx& operator=(const CStdioFileEx&) = delete;
  virtual ~CStdioFileEx();

  // False when the file cannot be opened; the system error is kept in LastError().
  virtual bool Open(std::u16string_view path, unsigned flags);
  virtual void Close();
  bool IsOpen() const;
  void SeekToEnd();
  bool Seek(int64_t position);
  int LastError() const { return lastError_; }
  const std::u16string& FilePath() const { return path_; }

  // One line without its line end; false at the end of the file (a final line without a line
  // end is returned once) or when the line cannot be converted. Throws CFileException.
  bool ReadString(std::u16string& line);
  // Writes the text with each CR LF, CR and LF as CR LF. Throws CFileException.
  bool WriteString(std::u16string_view text);

 protected:
  bool readRawLine(std::string& line);  // false at the end of the file
  void writeRaw(std::string_view bytes);
  void flush();

 private:
  HANDLE handle_ = nullptr;
  std::u16string path_;
  std::string in_;
  size_t inPos_ = 0;
  bool eof_ = false;
  std::string out_;
  int lastError_ = 0;
};

}  // namespace qebo::kvsheet
