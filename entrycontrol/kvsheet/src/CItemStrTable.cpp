#include "CItemStrTable.h"

#include "CStdioCSVFile.h"
#include "FieldReader.h"

namespace qebo::kvsheet {

CItemStrTable::CItemStrTable() {
  kind = kKindStrTable;
  setHiddenDefaults();
}

bool CItemStrTable::ParseLine(FieldReader& r) {
  readHead(r, false);
  comment = r.ReadField();
  flags = r.ReadInt();
  integer = r.ReadInt();
  declaredColumns = r.ReadInt();
  fileName = r.ReadField();
  return true;
}

std::u16string CItemStrTable::GetString(int row, int column) const {
  if (row < 0 || row >= rowCount || !IsValidIndex(column)) return {};
  return rows[size_t(row)][size_t(column - 1)];
}

int CItemStrTable::IsValidIndex(int column) const { return column >= 1 && column <= columnCount ? 1 : 0; }

int CItemStrTable::Lookup(std::u16string_view key, int keyColumn, int valueColumn,
                          std::u16string& result) const {
  if (!IsValidIndex(keyColumn)) return -2;
  if (!IsValidIndex(valueColumn)) return -3;
  for (const auto& row : rows) {
    if (row[size_t(keyColumn - 1)] == key) {
      result = row[size_t(valueColumn - 1)];
      return 0;
    }
  }
  result.clear();
  return -1;
}

void CItemStrTable::LoadFile() {
  rows.clear();
  rows.reserve(1024);
  rowCount = 0;
  columnCount = declaredColumns > 0 ? declaredColumns : 0;
  CStdioCSVFile file;
  if (!file.OpenMode(fileName, CStdioCSVFile::ReadMode)) return;
  auto readRow = [&](std::vector<std::u16string>& row) {
    row.assign(size_t(columnCount), std::u16string());
    for (auto& cell : row) cell = file.NextField();
  };
  std::u16string line;
  try {
    if (declaredColumns <= 0) {
      if (!file.ReadLine(line)) return;
      // The first line's fields (commas outside quotes) fix the column count.
      size_t fields = 1;
      bool quoted = false;
      for (char16_t c : line) {
        if (c == u'"') quoted = !quoted;
        if (c == u',' && !quoted) ++fields;
      }
      columnCount = int32_t(fields);
      if (!IsHeaderSkipped()) {
        std::vector<std::u16string> row;
        readRow(row);
        rows.push_back(std::move(row));
      }
    } else if (IsHeaderSkipped()) {
      if (!file.ReadLine(line)) return;
    }
    while (file.ReadLine(line)) {
      std::vector<std::u16string> row;
      readRow(row);
      rows.push_back(std::move(row));
    }
  } catch (const CFileException&) {
  }
  rowCount = int32_t(rows.size());
}

}  // namespace qebo::kvsheet
