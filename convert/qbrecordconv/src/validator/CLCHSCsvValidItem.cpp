#include "validator/CLCHSCsvValidItem.h"

#include <windows.h>

#include <type_traits>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

CLCHSCsvValidItem::CLCHSCsvValidItem(int32_t messageIndex, int32_t column, const char* label)
    : messageIndex(messageIndex), column(column), label(label) {}
CLCHSCsvValidItem::~CLCHSCsvValidItem() = default;

int CLCHSCsvValidItem::_validate(const std::u16string*) { return 0; }
int CLCHSCsvValidItem::_validate(const std::string*) { return 0; }

void CLCHSCsvValidItem::DefinitionError() const {
  OutputLog(__FILE__, __LINE__, label, "定義体パラメータ指定エラー。");
  throw -1;
}

bool CLCHSCsvValidItem::OutersHold(const CLCHSCsvFile* csv, int32_t row) {
  for (auto& outer : outers)
    if (outer->ValidateOuter(csv, row, -1) != 0) return false;
  return true;
}

int CLCHSCsvValidItem::RecordFailure(int32_t index, int32_t record, int32_t col, int32_t lastColumn,
                                     std::string_view value, bool anyIndexFails) {
  CLCValidResult::GetInstance().AddResult(index, record, col, lastColumn);
  OutputValidMessage(index, record, col, value);
  return anyIndexFails || IsErrorCode(index) ? -1 : 0;
}

int CLCHSCsvValidItem::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  (void)col;
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidItem::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  const int32_t source = valueColumn > 0 ? valueColumn - 1 : column;
  const std::string& cell = csv->GetCell(row, source);
  const int result = _validate(&cell);
  if (result == 0) return 0;
  const int32_t reportedColumn = !errColumn.empty() ? ToInt(errColumn) : column + 1;
  return RecordFailure(Reported(result), row + 1, reportedColumn, -1, cell);
}

int CLCHSCsvValidItem::ValidateValue(const std::string* value, int32_t record, int32_t col) {
  for (auto& outer : outers)
    if (outer->ValidateOuterValue(value) != 0) return 0;
  const int result = _validate(value);
  if (result == 0) return 0;
  const int32_t reportedColumn = !errColumn.empty() ? ToInt(errColumn) : col;
  return RecordFailure(Reported(result), record, reportedColumn, -1, value ? *value : std::string());
}

int CLCHSCsvValidItem::ValidateValueW(const std::u16string* value, int32_t record, int32_t col) {
  for (auto& outer : outers)
    if (outer->ValidateOuterValueW(value) != 0) return 0;
  const int result = _validate(value);
  if (result == 0) return 0;
  const int32_t reportedColumn = !errColumn.empty() ? ToInt(errColumn) : col;
  return RecordFailure(Reported(result), record, reportedColumn, -1,
                       LogOutputEnabled() && value ? wideToAcp(*value) : std::string());
}

namespace {
// An outer condition on a value: its own outer conditions, then its test.
template <class Text>
int OuterOnValue(std::vector<std::unique_ptr<CLCHSCsvValidItem>>& outers, CLCHSCsvValidItem& self,
                 const Text* value) {
  bool holds = true;
  for (auto& outer : outers) {
    if constexpr (std::is_same_v<Text, std::string>)
      holds = outer->ValidateOuterValue(value) == 0;
    else
      holds = outer->ValidateOuterValueW(value) == 0;
    if (!holds) break;
  }
  if (holds && self._validate(value) != 0) holds = false;
  if (holds) return 0;
  OutputExternalCheckOut();
  return -1;
}
}  // namespace

int CLCHSCsvValidItem::ValidateOuterValue(const std::string* value) {
  return OuterOnValue(outers, *this, value);
}
int CLCHSCsvValidItem::ValidateOuterValueW(const std::u16string* value) {
  return OuterOnValue(outers, *this, value);
}

int CLCHSCsvValidItem::ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidItem::ValidateOuter", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  for (auto& outer : outers)
    if (outer->ValidateOuter(csv, row, -1) != 0) {
      OutputExternalCheckOut();
      return -1;
    }
  const std::string& cell = csv->GetCell(row, column);
  if (_validate(&cell) != 0) {
    OutputExternalCheckOut();
    return -1;
  }
  return 0;
}

}  // namespace qebo::qbrecordconv
