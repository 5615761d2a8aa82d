// A sheet's use of its text database: reading a record into the items and appending, updating
// or writing the items' values as a record of the record file (the layout of RecordControlClass).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FileControlClass.h"

namespace qebo::kvsheet {

class CSheetParam;

class TextSheetControl {
 public:
  static constexpr int kErrDuplicate = -29795;
  static constexpr int kErrNoCurrent = -29796;
  static constexpr int kErrReadOnly = -29797;
  static constexpr int kErrNoRecord = -29798;
  static constexpr int kErrMarker = -29701;
  static constexpr int kErrMode = -29895;
  static constexpr size_t kLineBuffer = 4096;

  // Mode 0 shared, 2 read-only. Builds the item lists and resets the items, forced.
  TextSheetControl(CSheetParam* owner, std::u16string sheetId, int mode);
  virtual ~TextSheetControl();

  int ReadRecord(bool first);
  int AppendRecord();
  int UpdateRecord();
  int WriteRecord();
  int DeleteRecord();
  int Close();

  // The record file: the database file, relative to the definition's folder (empty when a
  // relative name would leave that folder).
  std::u16string FullPath() const;
  // 1-based number of the first entry of this sheet (with first, without comparing keys); 0 none.
  int FindRecord(bool firstOnly, int& number);
  int CurrentRecord() const { return current_; }
  const std::vector<int>& DataItems() const { return dataItems_; }
  const std::vector<int>& KeyItems() const { return keyItems_; }

 private:
  int readLine(FileControlClass& file, std::u16string& line, bool& eof);
  int hold(const std::u16string& path);
  int countEntries(const std::u16string& path, int& count);
  int passAppend(const std::u16string& path);
  int passReplace(const std::u16string& path, int k, bool write);

  CSheetParam* owner_;
  int current_ = 0;
  std::vector<int> dataItems_, keyItems_;
  std::u16string sheetId_;
  int mode_;
  std::unique_ptr<FileControlClass> held_;
};

}  // namespace qebo::kvsheet
