#include "validator/CLCHSCsvValidDateListed.h"

#include <windows.h>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"
#include "validator/DateText.h"

namespace qebo::qbrecordconv {

namespace {
const char* ClassName(CLCHSCsvValidDateListed::Form form) {
  switch (form) {
    case CLCHSCsvValidDateListed::Form::Date3:
      return "CLCHSCsvValidDate3";
    case CLCHSCsvValidDateListed::Form::Date4:
      return "CLCHSCsvValidDate4";
    case CLCHSCsvValidDateListed::Form::Era5:
      return "CLCHSCsvValidDateEra5";
    case CLCHSCsvValidDateListed::Form::GYYMM:
      return "CLCHSCsvValidDateGYYMM";
  }
  return "";
}
const char* Label(CLCHSCsvValidDateListed::Form form) {
  switch (form) {
    case CLCHSCsvValidDateListed::Form::Date3:
      return "CLCHSCsvValidExistdate3::_validate";
    case CLCHSCsvValidDateListed::Form::Date4:
      return "CLCHSCsvValidExistdate4::_validate";
    case CLCHSCsvValidDateListed::Form::Era5:
      return "CLCHSCsvValidExistdateEra5::_validate";
    case CLCHSCsvValidDateListed::Form::GYYMM:
      return "CLCHSCsvValidExistdateGYYMM::_validate";
  }
  return "";
}
}  // namespace

CLCHSCsvValidDateListed::CLCHSCsvValidDateListed(Form form, std::string targetColumns, int32_t messageIndex,
                                                 int32_t column)
    : CLCHSCsvValidItem(messageIndex, column, Label(form)),
      form_(form),
      targetColumns_(std::move(targetColumns)),
      className_(ClassName(form)) {}

int CLCHSCsvValidDateListed::_validate(const std::u16string*) { return 0; }

int CLCHSCsvValidDateListed::_validate(const std::string* text) {
  if (form_ == Form::GYYMM) {
    if (!text || text->empty()) return 0;
    static const struct {
      char digit;
      const char* first;
      const char* last;
    } kMonths[] = {{'1', "10101", "14507"},
                   {'2', "20107", "21512"},
                   {'3', "30112", "36401"},
                   {'4', "40101", "43104"},
                   {'5', "50105", "59999"}};
    for (const auto& row : kMonths)
      if ((*text)[0] == row.digit && text->compare(row.first) >= 0 && text->compare(row.last) <= 0) return 0;
    return 54;
  }
  if (!text) return 0;
  return ToCalendarDate(*text) ? 0 : 12;
}

std::string CLCHSCsvValidDateListed::GetDateString(const CLCHSCsvFile* csv, int32_t row, int32_t& first,
                                                   int32_t& last) {
  const std::string label = std::string(className_) + "::GetDateString";
  const auto list = SplitWords(targetColumns_);
  const size_t minimum = form_ == Form::Date3 || form_ == Form::Date4 ? 2 : 3;
  if (list.size() < minimum) {
    OutputLog(__FILE__, __LINE__, label.c_str(),
              minimum == 2 ? "定義体エラー。CSVカラムの指定数が2つ以上必要です。"
                           : "定義体エラー。CSVカラムの指定数が3つ以上必要です。");
    throw -1;
  }
  if (list.size() > 3 && form_ != Form::GYYMM) {
    OutputLog(__FILE__, __LINE__, label.c_str(), {});
    throw -1;
  }
  first = ToInt(list.front());
  last = form_ == Form::GYYMM ? ToInt(list[2]) : ToInt(list.back());
  auto cell = [&](size_t k) { return csv->GetCell(row, ToInt(list[k]) - 1); };
  const std::string yy = cell(0), mm = cell(1);
  auto refuse = [&]() -> std::string {
    const int32_t index = messageIndex ? messageIndex : 12;
    CLCValidResult::GetInstance().AddResult(index, row + 1, first, last);
    OutputValidMessage(index, row + 1, first, yy);
    return {};
  };
  switch (form_) {
    case Form::Date3: {
      const bool withDay = list.size() == 3;
      const std::string dd = withDay ? cell(2) : "08";
      if (withDay && ToInt(yy) >= 100) return yy + "/" + mm + "/" + dd;
      const std::string year = withDay ? Pad0(std::to_string(ToInt(yy))) : yy;
      const std::string era = withDay ? GetEraCodeOfDate(1, year, mm, dd) : GetEraCodeOfYearMonth(0, yy, mm);
      if (era.empty()) return refuse();
      return GetEraName(era) + year + "/" + mm + "/" + dd;
    }
    case Form::Date4: {
      const bool withDay = list.size() == 3;
      const std::string dd = withDay ? cell(2) : "08";
      const std::string era = GetEraCodeOfDate(2, yy, mm, dd);
      if (era.empty()) return refuse();
      const int32_t y = ToInt(yy);
      return (y >= 1 && y <= 8 ? GetEraName(era) : std::string("20")) + yy + "/" + mm + "/" + dd;
    }
    case Form::Era5: {
      const std::string dd = cell(2);
      if (GetReiwaEraCodeOfDate(yy, mm, dd).empty()) return refuse();
      return GetEraName("5") + yy + "/" + mm + "/" + dd;
    }
    case Form::GYYMM: {
      const std::string e = cell(0);
      if (e.empty()) return {};
      return e + Pad0(cell(1)) + Pad0(cell(2));
    }
  }
  return {};
}

int CLCHSCsvValidDateListed::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  if (!csv) {
    OutputLog(__FILE__, __LINE__, (std::string(className_) + "::ValidateCsv").c_str(),
              "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  int32_t first = 0, last = -1;
  const std::string date = GetDateString(csv, row, first, last);
  CLCValidResult::GetInstance().SetColumnValue(col + 1, date);
  const int result = _validate(&date);
  if (result == 0) return 0;
  return RecordFailure(Reported(result), row + 1, first, last, date);
}

int CLCHSCsvValidDateListed::ValidateOuter(const CLCHSCsvFile*, int32_t, int32_t) {
  OutputLog(__FILE__, __LINE__, (std::string(className_) + "::ValidateOuter").c_str(), "未サポート。");
  throw -1;
}

}  // namespace qebo::qbrecordconv
