#include "validator/CLCHSCsvValidRecordRules.h"

#include <cstdlib>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCHSCsvTaxOffices.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"
#include "validator/DateText.h"

namespace qebo::qbrecordconv {

// ---- compdate2lt -------------------------------------------------------------------------------

CLCHSCsvValidCompDate2lt::CLCHSCsvValidCompDate2lt(std::string value, std::string min, std::string max,
                                                   int32_t messageIndex, int32_t column)
    : CLCHSCsvValidItem(messageIndex, column, "CLCHSCsvValidCompDate2lt::_validate"),
      value_(std::move(value)),
      min_(std::move(min)),
      max_(std::move(max)) {}

namespace {
bool IsExistDate(const std::string& text) {
  const int32_t era = EraNamed(text);
  if (!era) return false;
  const auto date = ToCalendarDate(text);
  if (!date) {
    QBRC_LOG("CLCHSCsvValidCompDate2lt::IsExistDate", {});
    return false;
  }
  return WithinEra(era, *date);
}
}  // namespace

int CLCHSCsvValidCompDate2lt::_validate(const std::string* recordNumber) {
  if (value_.empty()) DefinitionError();
  auto& results = CLCValidResult::GetInstance();
  const int32_t record = recordNumber ? ToInt(*recordNumber) : 0;
  for (const auto& c : SplitWords(value_))
    if (results.HasResult(record, ToInt(c))) return 0;
  const int32_t min = ToInt(min_), max = ToInt(max_);
  int result = 0;
  if (results.deferredCode) {
    result = results.deferredCode;
    results.AddResult(result, record, min - 1, max + 2);
    results.deferredCode = 0;
  }
  const std::string first = results.GetColumnValue(min), second = results.GetColumnValue(max);
  if (!IsErrorCode(result)) {
    if (!first.empty() && !IsExistDate(first)) {
      results.AddResult(12, record, min, min + 2);
      result = 12;
    } else if (!second.empty() && !IsExistDate(second)) {
      results.AddResult(12, record, max, max + 2);
      result = 12;
    }
  }
  if (!IsErrorCode(result) && !first.empty() && !second.empty()) {
    const auto a = ToCalendarDate(first), b = ToCalendarDate(second);
    if (a && b && !(*a < *b)) {
      results.AddResult(58, record, min - 1, max + 2);
      result = 58;
    }
  }
  return result;
}

int CLCHSCsvValidCompDate2lt::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidCompDate2lt::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  const std::string number = std::to_string(row + 1);
  const int result = _validate(&number);
  if (result == 0) return 0;
  OutputValidMessage(result, row + 1, ToInt(min_), number);
  return IsErrorCode(result) ? -1 : 0;
}

// ---- eracomplete -------------------------------------------------------------------------------

CLCHSCsvValidEraComplete::CLCHSCsvValidEraComplete(std::string value, std::string min, std::string max,
                                                   int32_t messageIndex, int32_t column)
    : CLCHSCsvValidItem(messageIndex, column, "CLCHSCsvValidEraComplete::_validate"),
      value_(std::move(value)),
      min_(std::move(min)),
      max_(std::move(max)) {}

void CLCHSCsvValidEraComplete::GetAttrColumnsValue(const CLCHSCsvFile* csv, int32_t row) {
  n_ = y1_ = m1_ = d1_ = y2_ = m2_ = d2_ = 0;
  auto cell = [&](int32_t oneBased) { return ToInt(csv->GetCell(row, oneBased - 1)); };
  const auto list = SplitWords(value_);
  if (value_.find(' ') == std::string::npos) {
    const int32_t c = ToInt(value_);
    y1_ = cell(c), m1_ = cell(c + 1), d1_ = cell(c + 2);
    return;
  }
  if (list.size() > 0) n_ = cell(ToInt(list[0]));
  if (list.size() > 1) {
    const int32_t c = ToInt(list[1]);
    y1_ = cell(c), m1_ = cell(c + 1), d1_ = cell(c + 2);
  }
  if (list.size() > 2) {
    const int32_t c = ToInt(list[2]);
    y2_ = cell(c), m2_ = cell(c + 1), d2_ = cell(c + 2);
  }
}

namespace {
int32_t CompletionEra(int32_t y, int32_t m, int32_t d) {
  const int64_t key = static_cast<int64_t>(y) * 10000 + m * 100 + d;
  if (key >= 10108 && key <= 10430) return 4;
  if (key >= 10501 && key <= 81231) return 5;
  if (key >= 90101 && key <= 320331) return 4;
  return 0;
}
bool Near(int32_t a, int32_t b) { return std::abs(a - b) <= 2; }
}  // namespace

int CLCHSCsvValidEraComplete::_validate(const std::string*) {
  if (value_.empty()) DefinitionError();
  auto& results = CLCValidResult::GetInstance();
  if (value_.find(' ') == std::string::npos) {
    const int32_t e = CompletionEra(y1_, m1_, d1_);
    if (!e) return 12;
    era = e;
    return 0;
  }
  if (!n_ || !y1_ || !m1_ || !d1_ || !y2_ || !m2_ || !d2_) return 12;
  const int32_t e2 = CompletionEra(y2_, m2_, d2_);
  if (!e2) return 12;
  const int32_t s = n_ + y1_;
  int32_t e = 0;
  bool inferred = true;
  if (e2 == 4) {
    if (Near(s, y2_))
      e = 4;
    else if (Near(s - 63, y2_))
      e = 3;
    else
      e = y2_ >= y1_ ? 4 : 3, inferred = false;
  } else {
    if (Near(s, y2_))
      e = 5;
    else if (Near(s - 31, y2_))
      e = 4;
    else if (Near(s - 94, y2_))
      e = 3;
    else if (y2_ >= y1_)
      e = n_ < 10 ? 5 : 4, inferred = false;
    else
      e = y1_ <= 31 ? 4 : 3, inferred = false;
  }
  results.deferredCode = inferred ? 0 : 57;
  era = e;
  return 0;
}

int CLCHSCsvValidEraComplete::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidEraComplete::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  GetAttrColumnsValue(csv, row);
  const int result = _validate(&value_);
  if (result == 0) return 0;
  const auto list = SplitWords(value_);
  int32_t first = col + 1, last = col + 3;
  if (!min_.empty() && !max_.empty() && list.size() > 2) first = ToInt(list[2]), last = first + 2;
  return RecordFailure(Reported(result), row + 1, first, last, value_);
}

int CLCHSCsvValidEraComplete::ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidEraComplete::ValidateOuter", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  GetAttrColumnsValue(csv, row);
  if (IsErrorCode(_validate(&value_))) {
    OutputExternalCheckOut();
    return -1;
  }
  return 0;
}

// ---- taxofficenm -------------------------------------------------------------------------------

CLCHSCsvValidTaxofficenm::CLCHSCsvValidTaxofficenm(int32_t messageIndex, int32_t column)
    : CLCHSCsvValidItem(messageIndex, column, "CLCHSCsvValidTaxofficenm::_validate") {}

int CLCHSCsvValidTaxofficenm::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidTaxofficenm::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  const std::string& name = csv->GetCell(row, col);
  const std::string& code = csv->GetCell(row, col + 1);
  if (CLCHSCsvTaxOffices::GetInstance().IsValidName(code, name)) return 0;
  if (messageIndex) QBRC_LOG("CLCHSCsvValidTaxofficenm::ValidateCsv", {});
  return RecordFailure(Reported(2), row + 1, col + 1, col + 2, name, true);
}

}  // namespace qebo::qbrecordconv
