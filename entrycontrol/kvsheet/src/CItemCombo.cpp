#include "CItemCombo.h"

#include <algorithm>
#include <unistd.h>

#include "CItemStrTable.h"
#include "CStdioFileEx.h"
#include "Download.h"
#include "FieldReader.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

CItemCombo::CItemCombo() {
  kind = kKindCombo;
  number = -1;
  settingA = 0;
  inputOrder = 0;
}

bool CItemCombo::ParseLine(FieldReader& r) { return ParseLine(r, true); }

bool CItemCombo::ParseLine(FieldReader& r, bool withEventTail) {
  readHead(r, true);
  readColours(r);
  readPlacement(r);
  hAlign = r.ReadInt();
  vAlign = r.ReadInt();
  settingD = r.ReadInt();
  settingE = r.ReadInt();
  ReadCode(r, inputCode);
  initialText = r.ReadField();
  currentText = initialText;
  secondText = r.ReadField();
  flags = r.ReadInt();
  integer = r.ReadInt();
  sortOrder = r.ReadInt();
  listSource = r.ReadInt();
  listReference = r.ReadField();
  elementCount = 0;
  list.clear();
  if (listSource == 0) {
    int count = r.ReadInt();
    // A count larger than the line can hold is bounded by the fields actually present.
    for (int i = 0; i < count && !r.AtEnd(); ++i) list.push_back({r.ReadField(), {}});
    elementCount = int32_t(list.size());
  }
  readEventBlock(r);
  comment = r.ReadField();
  integers[0] = r.ReadInt();
  integers[1] = r.ReadInt();
  integers[2] = r.ReadInt();
  pileMode = r.ReadInt();
  settingC = r.ReadInt();
  if (withEventTail) readEventTail(r);
  r.ReadField();
  if (listSource == 0) {
    for (auto& e : list) e.data = r.ReadField();
  }
  for (char16_t c : r.ReadField()) {
    if (c == u'R') required = 1;
  }
  Sort(sortOrder);
  return true;
}

int CItemCombo::GetCount() const {
  if (listSource == 17) return table ? table->rowCount : 0;
  return elementCount;
}

const CItemCombo::tag_LISTELEMENT* CItemCombo::GetListElement(int index) const {
  if (index < 0 || index >= int(list.size())) return nullptr;
  return &list[size_t(index)];
}

void CItemCombo::SetText(std::u16string_view text) {
  if (text != currentText) {
    modified = 1;
    currentText = text;
  }
}

void CItemCombo::AddListElement(std::u16string_view display, std::u16string_view data) {
  list.push_back({std::u16string(display), std::u16string(data)});
  ++elementCount;
  Sort(sortOrder);
}

int CItemCombo::RemoveListElement(std::u16string_view display) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.display == display; });
  if (it == list.end()) return 0;
  list.erase(it);
  --elementCount;
  if (currentText == display) currentText.clear();
  return 1;
}

void CItemCombo::ClearList() {
  list.clear();
  elementCount = 0;
  currentText.clear();
}

void CItemCombo::Sort(int order) {
  if (order == 1) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.display < b.display; });
  } else if (order == 2) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.display > b.display; });
  }
}

void CItemCombo::LoadListFile() {
  std::u16string path = listReference;
  std::u16string temp;
  if (IsHttpURL(listReference)) {
    if (!GetTempFileNameWithExt(u"dat", temp)) return;
    if (!DownloadToFile(listReference, temp)) {
      unlink(NativePath(temp).c_str());
      return;
    }
    path = temp;
  }
  {
    CStdioFileEx file;
    if (file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::shareDenyNone)) {
      std::u16string line;
      try {
        while (file.ReadString(line)) {
          list.push_back({line, line});
          ++elementCount;
        }
      } catch (const CFileException&) {
      }
    }
  }
  if (!temp.empty()) unlink(NativePath(temp).c_str());
  Sort(sortOrder);
}

int CItemCombo::HasCode() const {
  for (uint8_t b : inputCode) {
    if (b) return 1;
  }
  return 0;
}

int CItemCombo::ResetValue(bool forced) { return resetValue(forced, currentText, initialText); }
void CItemCombo::TakeSnapshot() { takeSnapshot(savedText, currentText); }
void CItemCombo::RestoreSnapshot() { restoreSnapshot(currentText, savedText); }

}  // namespace qebo::kvsheet
