// A CSV file: lines split into fields (commas outside double quotes, blanks around values
// trimmed) and built from fields (every field quoted). A web address is read through a private
// temporary copy, removed on close.
#pragma once

#include <string>
#include <string_view>

#include "CStdioFileEx.h"

namespace qebo::kvsheet {

class CStdioCSVFile : public CStdioFileEx {
 public:
  // The open modes of the control's CSV slots.
  enum Mode { WriteMode = 0, AddMode = 1, LockMode = 2, ShareMode = 3, ReadMode = 4 };
  static unsigned FlagsForMode(int mode);

  ~CStdioCSVFile() override;

  // Fails while "<name up to its first dot>.LOC" exists beside the file, for a web address
  // opened for writing, and when a download fails.
  bool Open(std::u16string_view path, unsigned flags) override;
  bool OpenMode(std::u16string_view path, int mode);
  void Close() override;

  bool ReadLine(std::u16string& line);
  std::u16string NextField();
  void AppendField(std::u16string_view value);
  int WriteLine();

  // Splits one line with the reading dialect (for callers that hold the line already).
  void SetLine(std::u16string_view line);
  const std::u16string& LocalPath() const { return localPath_; }

 private:
  std::u16string line_;
  size_t cursor_ = 0;
  std::u16string building_;
  bool downloaded_ = false;
  std::u16string localPath_;
};

}  // namespace qebo::kvsheet
