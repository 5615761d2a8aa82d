#include "TextSheetControl.h"

#include <algorithm>

#include "CItemBase.h"
#include "CLocalException.h"
#include "CSheetParam.h"
#include "FieldReader.h"
#include "PathUtil.h"
#include "RecordControlClass.h"

namespace qebo::kvsheet {

TextSheetControl::TextSheetControl(CSheetParam* owner, std::u16string sheetId, int mode)
    : owner_(owner), sheetId_(std::move(sheetId)), mode_(mode) {
  const Items& items = owner_->items;
  std::vector<std::pair<int, int>> keys;
  for (int i = 1; i <= items.GetCount(); ++i) {
    const CItemBase* item = items.GetItemAt(i);
    int k = item->kind;
    if (item->keepValue != 1 || k == kKindOption || k == kKindFixed || k == kKindFixedPicture ||
        k == kKindPicture || k == kKindStrTable) {
      continue;
    }
    dataItems_.push_back(i);
    if (item->settingA > 0) keys.emplace_back(item->settingA, i);
  }
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, index] : keys) keyItems_.push_back(index);
  owner_->items.ResetAll(true);
}

TextSheetControl::~TextSheetControl() { Close(); }

int TextSheetControl::Close() {
  if (held_) held_->Close();
  held_.reset();
  return 0;
}

std::u16string TextSheetControl::FullPath() const {
  std::u16string file = owner_->databaseFile;
  if (IsHttpURL(file) || !IsRelativePath(file)) return file;
  // A relative name stays inside the definition's folder: ".." may not climb out of it.
  int depth = 0;
  std::vector<std::u16string> parts;
  std::u16string normal = file;
  ReplaceChar(normal, u'/', u'\\');
  SplitString(normal, u'\\', parts);
  for (const auto& p : parts) {
    if (p == u"..") {
      if (--depth < 0) return {};
    } else if (!p.empty() && p != u".") {
      ++depth;
    }
  }
  return owner_->folder + file;
}

int TextSheetControl::readLine(FileControlClass& file, std::u16string& line, bool& eof) {
  char16_t buffer[kLineBuffer];
  size_t size = kLineBuffer;
  int rc = file.ReadLine(buffer, size);
  if (rc < 0) return rc;
  eof = rc == 1;
  line.assign(buffer, size);
  return 0;
}

int TextSheetControl::FindRecord(bool firstOnly, int& number) {
  number = 0;
  FileControlClass file(FullPath());
  int rc = file.OpenShared();
  if (rc) return rc;
  std::u16string line;
  bool eof = false;
  for (;;) {
    if ((rc = readLine(file, line, eof))) return rc;
    if (eof) return kErrMarker;
    if (RecordControlClass::IsHeaderMarker(line)) break;
  }
  const Items& items = owner_->items;
  int entry = 0;
  bool matching = false;
  for (;;) {
    if ((rc = readLine(file, line, eof))) return rc;
    if (eof || RecordControlClass::IsTrailer(line)) break;
    if (RecordControlClass::StartsEntry(line)) {
      if (matching) break;
      ++entry;
      FieldReader r(line);
      r.CutToken(u' ');
      matching = r.ReadField() == sheetId_;
      if (matching && firstOnly) break;
      continue;
    }
    if (!matching || line.empty() || line.front() == u'*') continue;
    FieldReader r(line);
    std::u16string name = r.CutToken(u'=');
    std::u16string value = r.ReadField();
    const CItemBase* item = items.FindItem(name);
    if (!item) continue;
    int k = item->kind;
    if (k == kKindLongText || k == kKindOption || k == kKindFixed || k == kKindFixedPicture ||
        k == kKindPicture || k == kKindStrTable) {
      continue;
    }
    if (Items::ValueText(item) != value) matching = false;
  }
  if (matching) number = entry;
  return 0;
}

int TextSheetControl::hold(const std::u16string& path) {
  Close();
  if (mode_ != 0) return 0;
  held_ = std::make_unique<FileControlClass>(path);
  int rc = held_->OpenShared();
  if (rc) held_.reset();
  return rc;
}

int TextSheetControl::countEntries(const std::u16string& path, int& count) {
  count = 0;
  FileControlClass file(path);
  int rc = file.OpenShared();
  if (rc) return rc;
  std::u16string line;
  bool eof = false, inHeader = false;
  for (;;) {
    if ((rc = readLine(file, line, eof))) return rc;
    if (eof) return 0;
    if (!inHeader) {
      inHeader = RecordControlClass::IsHeaderMarker(line);
    } else if (RecordControlClass::IsTrailer(line)) {
      return 0;
    } else if (RecordControlClass::StartsEntry(line)) {
      ++count;
    }
  }
}

int TextSheetControl::ReadRecord(bool first) {
  int n = 0;
  int rc = FindRecord(first, n);
  if (rc == -29696 || rc == -29676 || (rc == 0 && n == 0)) return kErrNoRecord;
  if (rc) return rc;
  FileControlClass file(FullPath());
  if ((rc = file.OpenShared())) return rc;
  std::u16string line;
  bool eof = false;
  for (int seen = 0; seen < n;) {
    if ((rc = readLine(file, line, eof))) return rc;
    if (eof) return kErrMarker;
    if (RecordControlClass::IsDataStart(line)) ++seen;
  }
  Items& items = owner_->items;
  items.TakeSnapshot();
  items.ResetAll(true);
  for (;;) {
    rc = readLine(file, line, eof);
    if (rc || eof) {
      items.RestoreSnapshot();
      items.DropSnapshot();
      return rc ? rc : kErrMarker;
    }
    if (RecordControlClass::IsDataEnd(line)) break;
    if (line.empty() || line.front() == u'*') continue;
    FieldReader r(line);
    std::u16string name = r.CutToken(u'=');
    try {
      items.SetItemText(name, r.ReadField());
    } catch (const CLocalException&) {
      // A value the item refuses (or an item the sheet lacks) is skipped.
    }
  }
  file.Close();
  items.DropSnapshot();
  if (mode_ == 0) {
    current_ = n;
    return hold(FullPath());
  }
  return 0;
}

int TextSheetControl::passAppend(const std::u16string& path) {
  FileControlClass source(path);
  RecordControlClass pass;
  RecordSheet sheet{sheetId_, owner_->GetNameSecondField(), &owner_->items};
  int rc = pass.Open(&source);
  if (!rc) rc = pass.CopyHeader();
  if (!rc) rc = pass.CopySheets(-1);
  if (!rc) rc = pass.WriteSheet(keyItems_, sheet);
  if (!rc) rc = pass.WriteTrailer();
  if (!rc) rc = pass.CopyData(-1);
  if (!rc) rc = pass.WriteData(dataItems_, sheet);
  if (!rc) return pass.Commit();
  pass.Abort();
  return rc;
}

int TextSheetControl::passReplace(const std::u16string& path, int k, bool write) {
  FileControlClass source(path);
  RecordControlClass pass;
  RecordSheet sheet{sheetId_, owner_->GetNameSecondField(), &owner_->items};
  int rc = pass.Open(&source);
  if (!rc) rc = pass.CopyHeader();
  if (!rc) rc = pass.CopySheets(k - 1);
  if (!rc) rc = pass.SkipSheet();
  if (!rc && write) rc = pass.WriteSheet(keyItems_, sheet);
  if (!rc) rc = pass.CopySheets(-1);
  if (!rc) rc = pass.WriteTrailer();
  if (!rc) rc = pass.CopyData(k - 1);
  if (!rc) rc = pass.SkipData();
  if (!rc && write) rc = pass.WriteData(dataItems_, sheet);
  if (!rc) rc = pass.CopyData(-1);
  if (!rc) return pass.Commit();
  pass.Abort();
  return rc;
}

int TextSheetControl::AppendRecord() {
  if (mode_ == 2) return kErrReadOnly;
  std::u16string path = FullPath();
  if (FileExistsNotEmpty(path, true)) {
    int n = 0;
    int rc = FindRecord(false, n);
    if (rc && rc != -29696) return rc;
    if (n > 0) return kErrDuplicate;
  }
  std::u16string heldPath = held_ ? held_->Path() : std::u16string();
  Close();
  int rc = passAppend(path);
  if (rc) {
    if (!heldPath.empty()) hold(heldPath);
    return rc;
  }
  int count = 0;
  countEntries(path, count);
  current_ = count;
  return hold(path);
}

int TextSheetControl::UpdateRecord() {
  if (mode_ == 2) return kErrReadOnly;
  if (current_ == 0 || !held_) return kErrNoCurrent;
  std::u16string path = FullPath(), heldPath = held_->Path();
  int n = 0;
  if (path == heldPath) {
    int rc = FindRecord(false, n);
    if (rc) return rc;
    if (n != 0 && n != current_) return kErrDuplicate;
  }
  Close();
  int rc;
  if (path == heldPath) {
    rc = passReplace(path, current_, true);
    if (rc) return hold(heldPath), rc;
  } else {
    // The database file changed since the read: the record moves to the new file.
    if ((rc = passAppend(path))) return hold(heldPath), rc;
    if ((rc = passReplace(heldPath, current_, false))) return hold(heldPath), rc;
    int count = 0;
    countEntries(path, count);
    current_ = count;
  }
  return hold(path);
}

int TextSheetControl::WriteRecord() {
  if (mode_ == 2) return kErrReadOnly;
  std::u16string path = FullPath();
  int n = 0;
  int rc = FindRecord(false, n);
  if (rc && rc != -29696 && rc != -29676) return rc;
  bool heldHere = held_ && held_->Path() == path && current_ > 0;
  if (!held_ && n > 0) return kErrDuplicate;
  if (heldHere && n > 0 && n != current_) return kErrDuplicate;
  if (heldHere && n == current_) return UpdateRecord();
  return AppendRecord();
}

int TextSheetControl::DeleteRecord() {
  if (mode_ == 2) return kErrReadOnly;
  int n = 0;
  int rc = FindRecord(false, n);
  if (rc == -29696 || rc == -29676) return kErrNoRecord;
  if (rc) return rc;
  if (n == 0) return kErrNoRecord;
  std::u16string path = FullPath();
  std::u16string heldPath = held_ ? held_->Path() : std::u16string();
  Close();
  if ((rc = passReplace(path, n, false))) {
    if (!heldPath.empty()) hold(heldPath);
    return rc;
  }
  current_ = 0;
  return 0;
}

}  // namespace qebo::kvsheet
