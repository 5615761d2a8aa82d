// The control's text file: a local file or a private downloaded copy of a web address, read and
// written in lines of the ANSI code page; every failure becomes one negative error code.
#pragma once

#include <string>
#include <string_view>

#include "CStdioFileEx.h"

namespace qebo::kvsheet {

class FileControlClass {
 public:
  FileControlClass() = default;
  explicit FileControlClass(std::u16string path) : path_(std::move(path)) {}
  virtual ~FileControlClass();
  FileControlClass(const FileControlClass&) = delete;
  FileControlClass& operator=(const FileControlClass&) = delete;

  void SetPath(std::u16string path) { path_ = std::move(path); }
  const std::u16string& Path() const { return path_; }
  bool IsOpen() const { return open_; }

  int Exists() const;
  int OpenWrite();
  int OpenShared();
  int OpenRead();
  int Close();
  int Delete();
  int Rename(std::u16string_view newPath);
  int Seek(int64_t position);
  int ReadString(std::u16string& text);
  // True after a read that found the end of the file.
  bool IsEOF() const { return eof_; }
  int ReadLine(char16_t* buffer, size_t& size);
  int WriteString(std::u16string_view text);
  int WriteLineEnd();

  // The code of a system error of the file layer.
  static int MapError(int systemError);

 private:
  int openForReading(unsigned share);
  void dropCopy();

  CStdioFileEx file_;
  bool open_ = false;
  bool eof_ = false;
  std::u16string path_;
  bool downloaded_ = false;
  std::u16string localPath_;
};

}  // namespace qebo::kvsheet
