#include "validator/CLCHSCsvValidDate2.h"

#include "CLCHSCsvFile.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"
#include "validator/DateText.h"

namespace qebo::qbrecordconv {

CLCHSCsvValidDate2::CLCHSCsvValidDate2(std::string value, int32_t messageIndex, int32_t column)
    : CLCHSCsvValidItem(messageIndex, column, "CLCHSCsvValidExistdate2::_validate"),
      value_(std::move(value)) {}

int CLCHSCsvValidDate2::_validate(const std::u16string*) { return 0; }
int CLCHSCsvValidDate2::_validate(const std::string* text) {
  if (value_ == "nocheck" || !text) return 0;
  const auto date = ToCalendarDate(*text);
  if (!date) return 12;
  const int32_t e = EraNamed(*text);
  return e && !WithinEra(e, *date) ? 12 : 0;
}

std::string CLCHSCsvValidDate2::GetDateString(const CLCHSCsvFile* csv, int32_t row, int32_t col) const {
  if (era < 1 || era > 5) {
    QBRC_LOG("CLCHSCsvValidDate2::GetDateString", "元号の指定が不正です。");
    return {};
  }
  return EraDateText(era, csv->GetCell(row, col), csv->GetCell(row, col + 1), csv->GetCell(row, col + 2));
}

int CLCHSCsvValidDate2::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidDate2::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  const std::string date = GetDateString(csv, row, col);
  CLCValidResult::GetInstance().SetColumnValue(col + 1, date);
  const int result = _validate(&date);
  if (result == 0) return 0;
  return RecordFailure(Reported(result), row + 1, col + 1, col + 3, date);
}

int CLCHSCsvValidDate2::ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidDate2::ValidateOuter", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  for (auto& outer : outers)
    if (outer->ValidateOuter(csv, row, -1) != 0) {
      OutputExternalCheckOut();
      return -1;
    }
  const std::string date = GetDateString(csv, row, column);
  if (IsErrorCode(_validate(&date))) {
    OutputExternalCheckOut();
    return -1;
  }
  return 0;
}

}  // namespace qebo::qbrecordconv
