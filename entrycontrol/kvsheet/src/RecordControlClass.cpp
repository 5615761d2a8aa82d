#include "RecordControlClass.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "CItemBase.h"
#include "FieldReader.h"
#include "Items.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string withoutBlanks(std::u16string_view line) {
  std::u16string out;
  for (char16_t c : line) {
    if (!isBlank(c)) out.push_back(c);
  }
  return out;
}

std::u16string_view firstWord(std::u16string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  size_t blank = line.find_first_of(u" \t");
  return line.substr(0, blank);
}

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

bool RecordControlClass::IsHeaderMarker(std::u16string_view line) {
  return equalsNoCase(withoutBlanks(line), u"*FILEINFHDR");
}
bool RecordControlClass::StartsEntry(std::u16string_view line) {
  return equalsNoCase(firstWord(line), u"*SHEETNAME");
}
bool RecordControlClass::IsTrailer(std::u16string_view line) {
  return equalsNoCase(firstWord(line), u"*FILEINFTRL");
}
bool RecordControlClass::IsDataEnd(std::u16string_view line) {
  return equalsNoCase(withoutBlanks(line), u"*DATATRL");
}
bool RecordControlClass::IsDataStart(std::u16string_view line) { return equalsNoCase(line, u"*DATAHDR"); }

RecordControlClass::~RecordControlClass() {
  if (open_) Abort();
}

int RecordControlClass::read() { return source_->ReadString(current_); }

int RecordControlClass::writeLine(std::u16string_view text) {
  int rc = output_.WriteString(text);
  return rc ? rc : output_.WriteLineEnd();
}

int RecordControlClass::Open(FileControlClass* source) {
  int rc = source->OpenRead();
  if (rc == -29696 || rc == -29676) {
    rc = source->OpenWrite();
    if (rc) return rc;
    created_ = true;
  } else if (rc) {
    return rc;
  } else {
    created_ = false;
  }
  source_ = source;
  auto fail = [&](int code) {
    source_->Close();
    if (created_) source_->Delete();
    created_ = false;
    return code;
  };
  if ((rc = source_->Seek(0))) return fail(rc);
  // The output lies beside the source as "@<n>", created new and private.
  const std::u16string& path = source_->Path();
  size_t slash = path.find_last_of(u"\\/");
  std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
  std::u16string outPath;
  for (int n = 0; n <= 32767; ++n) {
    std::u16string candidate = folder + u"@" + ascii(std::to_string(n));
    int fd = open(NativePath(candidate).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      outPath = candidate;
      break;
    }
    if (errno != EEXIST) return fail(-29699);
  }
  if (outPath.empty()) return fail(-29699);
  output_.SetPath(outPath);
  if ((rc = output_.OpenWrite())) {
    unlink(NativePath(outPath).c_str());
    return fail(rc);
  }
  open_ = true;
  written_ = 0;
  current_.clear();
  return 0;
}

int RecordControlClass::CopyHeader() {
  if (created_) return writeLine(u"*FILEINFHDR");
  for (;;) {
    int rc = read();
    if (rc) return rc;
    if (source_->IsEOF()) return kErrMarker;
    if ((rc = writeLine(current_))) return rc;
    if (IsHeaderMarker(current_)) return read();
  }
}

int RecordControlClass::CopySheets(int n) {
  if (n == 0 || created_ || IsTrailer(current_)) return 0;
  for (int done = 0; n == -1 || done < n; ++done) {
    if (source_->IsEOF() || IsTrailer(current_)) return 0;
    ++written_;
    for (;;) {
      int rc = writeLine(current_);
      if (rc) return rc;
      if ((rc = read())) return rc;
      if (source_->IsEOF()) return kErrMarker;
      if (StartsEntry(current_)) break;
      if (IsTrailer(current_)) return 0;
    }
  }
  return 0;
}

int RecordControlClass::SkipSheet() {
  if (created_ || IsTrailer(current_)) return 0;
  for (;;) {
    int rc = read();
    if (rc) return rc;
    if (source_->IsEOF()) return kErrMarker;
    if (StartsEntry(current_) || IsTrailer(current_)) return 0;
  }
}

std::u16string RecordControlClass::ItemLine(const Items& items, int index) {
  const CItemBase* item = items.GetItemAt(index);
  std::u16string value = Items::ValueText(item);
  switch (item->kind) {
    case kKindText:
    case kKindLongText:
    case kKindOptionGroup:
    case kKindCombo: {
      std::u16string quoted;
      size_t size = SIZE_MAX;
      QuoteTextValue(value, quoted, size);
      return item->GetName() + u" = " + quoted;
    }
    case kKindNumber:
    case kKindCheck:
      return item->GetName() + u" = " + value;
    default:
      return {};
  }
}

int RecordControlClass::WriteSheet(const std::vector<int>& itemList, const RecordSheet& sheet) {
  int rc = writeLine(u"*SHEETNAME \"" + sheet.databaseText + u"\", \"" + sheet.nameText + u"\"");
  if (rc) return rc;
  char date[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(date, sizeof date, " %Y-%m-%d %H:%M:%S", &local);
  if ((rc = writeLine(u"*DATE" + ascii(date)))) return rc;
  for (int index : itemList) {
    if ((rc = writeLine(ItemLine(*sheet.items, index)))) return rc;
  }
  ++written_;
  return 0;
}

int RecordControlClass::WriteTrailer() { return writeLine(created_ ? u"*FILEINFTRL" : current_); }

int RecordControlClass::CopyData(int n) {
  if (n == 0 || created_) return 0;
  int blocks = 0;
  for (;;) {
    std::u16string line;
    int rc = source_->ReadString(line);
    if (rc) return rc;
    if (source_->IsEOF()) return n == -1 ? 0 : kErrMarker;
    if ((rc = writeLine(line))) return rc;
    if (IsDataEnd(line) && ++blocks == n) return 0;
  }
}

int RecordControlClass::SkipData() {
  for (;;) {
    std::u16string line;
    int rc = source_->ReadString(line);
    if (rc) return rc;
    if (source_->IsEOF()) return kErrMarker;
    if (IsDataEnd(line)) return 0;
  }
}

int RecordControlClass::WriteData(const std::vector<int>& itemList, const RecordSheet& sheet) {
  int rc = writeLine(u"*DATAHDR");
  for (int index : itemList) {
    if (!rc) rc = writeLine(ItemLine(*sheet.items, index));
  }
  if (!rc) rc = writeLine(u"*DATATRL");
  return rc;
}

int RecordControlClass::Commit() {
  source_->Close();
  output_.Close();
  int rc = 0;
  if (written_ <= 0) {
    // The last record went: the record file goes with it.
    output_.Delete();
    if (source_->Delete()) rc = -29699;
  } else {
    // The output replaces the source in one step, so the records are never without a file.
    rc = output_.Rename(source_->Path());
  }
  if (rc) {
    if (created_) source_->Delete();
    output_.Delete();
  }
  open_ = false;
  created_ = false;
  return rc;
}

void RecordControlClass::Abort() {
  if (source_) {
    source_->Close();
    if (created_) source_->Delete();
  }
  output_.Close();
  if (!output_.Path().empty()) output_.Delete();
  open_ = false;
  created_ = false;
}

}  // namespace qebo::kvsheet
