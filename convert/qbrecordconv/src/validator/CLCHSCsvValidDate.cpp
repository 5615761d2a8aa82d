#include "validator/CLCHSCsvValidDate.h"

#include <windows.h>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "Log.h"
#include "validator/DateText.h"

namespace qebo::qbrecordconv {

namespace {

int ExistDate(const DateParams&, const std::string* text) {
  if (!text) return 0;
  const auto date = ToCalendarDate(*text);
  if (!date) return 12;
  const int32_t era = EraNamed(*text);
  return era && !WithinEra(era, *date) ? 12 : 0;
}

std::optional<CalendarDate> Bound(const DateParams& p, const std::string& yyyymmdd) {
  if (yyyymmdd.size() < 8) return std::nullopt;
  return ToCalendarDate(yyyymmdd.substr(0, 4) + "/" + yyyymmdd.substr(4, 2) + "/" + yyyymmdd.substr(6, 2));
  (void)p;
}

int Onward(const DateParams& p, const std::string* text) {
  const auto date = ToCalendarDate(text ? *text : std::string());
  if (!date) return 12;
  if (p.value.size() != 8) {
    OutputLog(__FILE__, __LINE__, p.label, {});
    throw -1;
  }
  const auto bound = Bound(p, p.value);
  if (!bound) {
    OutputLog(__FILE__, __LINE__, p.label, {});
    throw -1;
  }
  return *date < *bound ? 10 : 0;
}

int RangeDate(const DateParams& p, const std::string* text) {
  const auto date = ToCalendarDate(text ? *text : std::string());
  if (!date) return 12;
  const auto lo = Bound(p, p.min), hi = Bound(p, p.max);
  if (!lo || !hi) {
    OutputLog(__FILE__, __LINE__, p.label, {});
    throw -1;
  }
  return *date < *lo || *hi < *date ? 10 : 0;
}

const DateKind kDateKinds[] = {
    {"existdate", "CLCHSCsvValidExistdate::_validate", 12, ExistDate},
    {"onward", "CLCHSCsvValidOnward::_validate", 10, Onward},
    {"rangedate", "CLCHSCsvValidRangedate::_validate", 10, RangeDate},
};

}  // namespace

const DateKind* FindDateKind(const std::string& name) {
  for (const auto& k : kDateKinds)
    if (name == k.name) return &k;
  return nullptr;
}

CLCHSCsvValidDate::CLCHSCsvValidDate(const DateKind& kind, DateParams params, std::string targetColumns,
                                     int32_t messageIndex, int32_t column)
    : CLCHSCsvValidItem(messageIndex, column, kind.label),
      kind_(kind),
      params_(std::move(params)),
      targetColumns_(std::move(targetColumns)) {
  params_.label = kind.label;
}

int CLCHSCsvValidDate::_validate(const std::u16string*) { return 0; }
int CLCHSCsvValidDate::_validate(const std::string* value) { return kind_.test(params_, value); }

int32_t CLCHSCsvValidDate::EraReplace(int32_t code) const {
  const auto words = SplitWords(params_.value);
  for (size_t i = 0; i + 1 < words.size(); i += 2)
    if (ToInt(words[i]) == code) return ToInt(words[i + 1]);
  return code;
}

std::string CLCHSCsvValidDate::GetDateString(const CLCHSCsvFile* csv, int32_t row, int32_t col) const {
  int32_t code = ToInt(csv->GetCell(row, col));
  if (!params_.value.empty()) code = EraReplace(code);
  if (code < 1 || code > 5) {
    QBRC_LOG("CLCHSCsvValidDate::GetDateString", "元号の指定が不正です。");
    return {};
  }
  return EraDateText(code, csv->GetCell(row, col + 1), csv->GetCell(row, col + 2),
                     csv->GetCell(row, col + 3));
}

std::string CLCHSCsvValidDate::GetDateFromTarget(const CLCHSCsvFile* csv, int32_t row) const {
  const auto list = SplitWords(targetColumns_);
  auto cell = [&](size_t k) { return csv->GetCell(row, ToInt(list[k]) - 1); };
  int32_t code = 0;
  std::string yy, mm, dd;
  switch (list.size()) {
    case 1: {
      const int32_t y = ToInt(cell(0));
      code = y >= 1 && y <= 8 ? 5 : y >= 9 && y <= 31 ? 4 : 0;
      if (!code) return {};
      yy = cell(0), mm = "05", dd = "01";
      break;
    }
    case 2: {
      const std::string e = GetEraCodeOfYearMonth(0, cell(0), cell(1));
      if (e.empty()) return {};
      code = ToInt(e), yy = cell(0), mm = cell(1), dd = "08";
      break;
    }
    case 3: {
      const int32_t y = ToInt(cell(0));
      if (y < 0 || y > 9999) return {};
      if (y >= 100) {
        const auto japanese = ToJapaneseEra(Pad0(cell(0), 4), cell(1), cell(2));
        if (japanese.code != "4" && japanese.code != "5") return {};
        code = ToInt(japanese.code), yy = Pad0(std::to_string(japanese.year));
      } else {
        code = y >= 1 && y <= 8 ? 5 : y >= 9 && y <= 31 ? 4 : 0;
        if (!code) return {};
        yy = Pad0(std::to_string(y));
      }
      mm = cell(1), dd = cell(2);
      break;
    }
    case 4:
      code = ToInt(cell(0)), yy = cell(1), mm = cell(2), dd = cell(3);
      break;
    default:
      return {};
  }
  if (!params_.value.empty()) code = EraReplace(code);
  if (code < 1 || code > 5) {
    QBRC_LOG("CLCHSCsvValidDate::GetDateFromTarget", "元号の指定が不正です。");
    return {};
  }
  return EraDateText(code, yy, mm, dd);
}

int CLCHSCsvValidDate::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidDate::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) return 0;
  const bool targets = !targetColumns_.empty();
  const std::string date = targets ? GetDateFromTarget(csv, row) : GetDateString(csv, row, col);
  const int result = _validate(&date);
  if (result == 0) return 0;
  int32_t first = col + 1, last = col + 4;
  if (targets) {
    const auto list = SplitWords(targetColumns_);
    first = list.empty() ? 0 : ToInt(list.front());
    last = list.size() >= 2 && list.size() <= 4 ? ToInt(list.back()) : -1;
  }
  return RecordFailure(Reported(result), row + 1, first, last, date, true);
}

int CLCHSCsvValidDate::ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidDate::ValidateOuter", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  for (auto& outer : outers)
    if (outer->ValidateOuter(csv, row, -1) != 0) {
      OutputExternalCheckOut();
      return -1;
    }
  const std::string date = GetDateString(csv, row, column);
  if (_validate(&date) != 0) {
    OutputExternalCheckOut();
    return -1;
  }
  return 0;
}

namespace {
int RangeBaseTest(const DateParams&, const std::string*) { return 0; }
const DateKind kRangeBase{"rangebasedate", "CLCHSCsvValidRangebasedate::_validate", 25, RangeBaseTest};
}  // namespace

CLCHSCsvValidRangebasedate::CLCHSCsvValidRangebasedate(DateParams params, int32_t messageIndex,
                                                       int32_t column)
    : CLCHSCsvValidDate(kRangeBase, std::move(params), {}, messageIndex, column) {}

int CLCHSCsvValidRangebasedate::Test(const CLCHSCsvFile* csv, int32_t row, int32_t col,
                                     std::string& date) const {
  date = GetDateString(csv, row, col);
  const int32_t minColumn = ToInt(params_.min), maxColumn = ToInt(params_.max);
  const std::string lo = minColumn > 0 ? GetDateString(csv, row, minColumn - 1) : std::string();
  const std::string hi = maxColumn > 0 ? GetDateString(csv, row, maxColumn - 1) : std::string();
  const auto d = ToCalendarDate(date);
  if (!d) return 12;
  std::optional<CalendarDate> l, h;
  if (!lo.empty() && !(l = ToCalendarDate(lo))) return 12;
  if (!hi.empty() && !(h = ToCalendarDate(hi))) return 12;
  if (!l && !h) {
    QBRC_LOG("CLCHSCsvValidRangebasedate::_validate", "定義体パラメータ指定エラー。");
    throw -1;
  }
  if ((l && *d < *l) || (h && *h < *d)) return 25;
  return 0;
}

int CLCHSCsvValidRangebasedate::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t col) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidRangebasedate::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  if (!OutersHold(csv, row)) {
    QBRC_LOG("CLCHSCsvValidRangebasedate::ValidateCsv", {});
    return 0;
  }
  std::string date;
  const int result = Test(csv, row, col, date);
  if (result == 0) return 0;
  return RecordFailure(Reported(result), row + 1, col + 1, col + 4, date, true);
}

int CLCHSCsvValidRangebasedate::ValidateOuter(const CLCHSCsvFile* csv, int32_t row, int32_t) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidRangebasedate::ValidateOuter", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  for (auto& outer : outers)
    if (outer->ValidateOuter(csv, row, -1) != 0) {
      OutputExternalCheckOut();
      return -1;
    }
  std::string date;
  if (Test(csv, row, column, date) != 0) {
    OutputExternalCheckOut();
    return -1;
  }
  return 0;
}

}  // namespace qebo::qbrecordconv
