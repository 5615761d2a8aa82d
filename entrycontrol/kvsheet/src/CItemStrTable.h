// A string table (kind 14): rows of texts read from a CSV file; a data source for combo boxes.
#pragma once

#include <string>
#include <vector>

#include "CItemBase.h"

namespace qebo::kvsheet {

class CItemStrTable : public CItemBase {
 public:
  CItemStrTable();
  bool ParseLine(FieldReader& reader) override;

  std::u16string GetString(int row, int column) const;  // row from 0, column from 1
  int IsValidIndex(int column) const;
  // -2 bad key column, -3 bad value column, -1 no row, 0 found.
  int Lookup(std::u16string_view key, int keyColumn, int valueColumn, std::u16string& result) const;
  int IsHeaderSkipped() const { return flags & 1; }
  // Reads the table file named by the line; a file that cannot be opened leaves no rows.
  void LoadFile();

  int32_t flags = 0;
  int32_t integer = 0;
  int32_t declaredColumns = 0;
  std::u16string fileName;
  std::vector<std::vector<std::u16string>> rows;
  int32_t rowCount = 0;
  int32_t columnCount = 0;
};

}  // namespace qebo::kvsheet
