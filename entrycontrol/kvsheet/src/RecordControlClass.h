// Editing a text record file in one streaming pass: the source is copied into a new output file
// beside it, entries and data blocks copied, skipped or written on the way, and the output then
// takes the source's place.
//
// Layout: lines before "*FILEINFHDR"; "*FILEINFHDR"; per record an entry ("*SHEETNAME" line,
// "*DATE" line, key item lines); "*FILEINFTRL"; per record a block ("*DATAHDR", item lines,
// "*DATATRL").
#pragma once

#include <string>
#include <vector>

#include "FileControlClass.h"

namespace qebo::kvsheet {

class Items;

// What a pass writes of the sheet: the texts of its "*SHEETNAME" line and its items.
struct RecordSheet {
  std::u16string databaseText;  // second field of the DATABASE line
  std::u16string nameText;      // second field of the NAME line
  const Items* items = nullptr;
};

class RecordControlClass {
 public:
  static constexpr int kErrMarker = -29701;

  RecordControlClass() = default;
  virtual ~RecordControlClass();
  RecordControlClass(const RecordControlClass&) = delete;
  RecordControlClass& operator=(const RecordControlClass&) = delete;

  int Open(FileControlClass* source);
  int CopyHeader();
  int CopySheets(int n);
  int SkipSheet();
  // The item list holds 1-based indices into the sheet's items.
  int WriteSheet(const std::vector<int>& itemList, const RecordSheet& sheet);
  int WriteTrailer();
  int CopyData(int n);
  int SkipData();
  int WriteData(const std::vector<int>& itemList, const RecordSheet& sheet);
  int Commit();
  void Abort();

  // The item line of one item ("name = value" with the value quoted for text kinds).
  static std::u16string ItemLine(const Items& items, int index);

  static bool IsHeaderMarker(std::u16string_view line);
  static bool StartsEntry(std::u16string_view line);
  static bool IsTrailer(std::u16string_view line);
  static bool IsDataEnd(std::u16string_view line);
  static bool IsDataStart(std::u16string_view line);

 private:
  int read();  // the next source line into current_; kErrMarker-free: 0 or an error
  int writeLine(std::u16string_view text);

  bool open_ = false;
  bool created_ = false;
  std::u16string current_;
  int written_ = 0;
  FileControlClass output_;
  FileControlClass* source_ = nullptr;
};

}  // namespace qebo::kvsheet
