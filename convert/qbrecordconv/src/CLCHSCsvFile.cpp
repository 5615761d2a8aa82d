#include "CLCHSCsvFile.h"

#include <windows.h>
#include <winapi/qeboroot.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "CLCConvertInfo.h"
#include "CLCHSCsvCommon.h"
#include "CLCHSCsvXDOM.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Resources.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

const std::string kEmpty;

// Field n (1-based) of a record, "" outside it.
std::string Field(const std::vector<std::string>& record, int32_t n) {
  return n >= 1 && n <= static_cast<int32_t>(record.size()) ? record[n - 1] : std::string();
}
// A one-character value read with a leading "0".
std::string OneCharRule(std::string value) { return value.size() == 1 ? "0" + value : value; }
// A 12-character number compared in the 13-character width.
std::string TwelveCharRule(std::string value) { return value.size() == 12 ? "0" + value : value; }
bool IsBlank(const std::vector<std::string>& record) { return record.size() == 1 && record[0].empty(); }

void Refuse(int code, int column, const char* function, const char* message, std::string_view value) {
  CLCValidResult::GetInstance().AddResult(code, 0, column, -1);
  OutputLog(__FILE__, __LINE__, function, message);
  OutputValidMessage(code, 0, column, value);
}

}  // namespace

void CLCHSCsvFile::Prepare(const ScreenValues& values) {
  screen = values;
  records.clear();
  csvShikibetsuCD.clear();
  columnCount = 0;
  sums.clear();
  submitterNumberMode = 1;
  submitterNumber.clear();
  consistencyChecks.clear();
  candidates.clear();
  laterIdMatched = false;
  submitterColumn = 0;
  yearColumns.clear();
  kbnColumn.clear();
}

const std::string& CLCHSCsvFile::GetCell(int32_t row, int32_t column) const {
  if (row < 0 || row >= static_cast<int32_t>(records.size())) return kEmpty;
  const auto& r = records[row];
  if (column < 0 || column >= static_cast<int32_t>(r.size())) return kEmpty;
  return r[column];
}

double CLCHSCsvFile::GetSum(int32_t n) const {
  auto it = sums.find(n);
  return it == sums.end() ? 0.0 : it->second;
}

namespace {
bool ReadWhole(std::string_view path, std::string& bytes) {
  std::ifstream in(nativePath(acpToWide(path)), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}
}  // namespace

int CLCHSCsvFile::Finish(int parsed) {
  auto& results = CLCValidResult::GetInstance();
  if (parsed == -1) {
    results.DropPendingResults();
    return -1;
  }
  const auto n = static_cast<int32_t>(records.size());
  if (n > kMaxRecords + 1 || (n == kMaxRecords + 1 && !records.back()[0].empty())) {
    Refuse(35, 0, "CLCHSCsvFile::ReadFile", "CSVレコードの総件数エラーです。（HE80010E）", std::to_string(n));
    results.DropPendingResults();
    return -1;
  }
  if (csvShikibetsuCD.empty()) {
    Refuse(24, 0, "CLCHSCsvFile::ReadFile", "CSVデータに有効なレコードが存在しません。（HE70024E）", "");
    results.DropPendingResults();
    return -1;
  }
  results.CommitPendingResults();
  return 0;
}

int CLCHSCsvFile::ReadFile(std::string_view path, const ScreenValues& values) {
  Prepare(values);
  try {
    std::string bytes;
    if (!ReadWhole(path, bytes)) {
      QBRC_LOG("CLCHSCsvFile::ReadFile", "CSVファイルオープンエラーが発生しました。");
      throw -1;
    }
    return Finish(Parse(bytes, nullptr));
  } catch (...) {
    QBRC_LOG("CLCHSCsvFile::ReadFile", "想定外エラーが発生しました。");
    throw -1;
  }
}

int CLCHSCsvFile::ReadExpansionFile(std::string_view path, const ScreenValues& values,
                                    std::string_view propertyFolder) {
  Prepare(values);
  try {
    std::string bytes;
    if (!ReadWhole(path, bytes)) {
      QBRC_LOG("CLCHSCsvFile::ReadExpansionFile", "CSVファイルオープンエラーが発生しました。");
      throw -1;
    }
    const std::string folder(propertyFolder);
    return Finish(Parse(bytes, &folder));
  } catch (...) {
    QBRC_LOG("CLCHSCsvFile::ReadExpansionFile", "想定外エラーが発生しました。");
    throw -1;
  }
}

int CLCHSCsvFile::Parse(std::string_view text, const std::string* propertyFolder) {
  std::vector<std::string> record;
  std::string field;
  auto endRecord = [&]() {
    record.push_back(std::move(field));
    field.clear();
    bool keep = propertyFolder ? CsvExpansionValidateRecord(record, *propertyFolder) : ValidateRecord(record);
    if (!keep) return false;
    records.push_back(std::move(record));
    record.clear();
    return true;
  };
  for (size_t i = 0;; ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!endRecord()) return -1;
    } else if (c == '\0') {
      return endRecord() ? 0 : -1;
    } else {
      field += c;
    }
  }
}

// Steps 1 and 2 of both record checks: false when the check is already decided (`accept`).
bool CLCHSCsvFile::CheckRecordLimit(const std::vector<std::string>& record, bool& accept) {
  const int64_t number = static_cast<int64_t>(screen.loadedNumber) + static_cast<int64_t>(records.size()) + 1;
  if (number > kMaxRecords) {
    accept = number == kMaxRecords + 1 && IsBlank(record);
    if (!accept)
      Refuse(35, 0, "CLCHSCsvFile::ValidateRecord", "CSVのレコード数が上限を超えました。（HE80010E）",
             std::to_string(number));
    return false;
  }
  if (IsBlank(record)) {
    accept = true;
    return false;
  }
  return true;
}

bool CLCHSCsvFile::ValidateRecord(std::vector<std::string>& record) {
  bool accept = false;
  if (!CheckRecordLimit(record, accept)) return accept;
  const std::string first = record.empty() ? std::string() : record[0];
  const bool firstRecord = csvShikibetsuCD.empty();
  if (firstRecord) {
    if (screen.shikibetsuCD == "376" && first == "322")
      screen.shikibetsuCD = "322";
    else if (screen.shikibetsuCD == "375" && first == "315")
      screen.shikibetsuCD = "315";
    auto dom = std::make_unique<CLCHSCsvXDOM>();
    if (dom->Initialize() != 0 || dom->LoadBytes(LoadXmlDatResource(202)) != 0) {
      QBRC_LOG("CLCHSCsvFile::ValidateRecord", "定義体の読み込みでエラーが発生しました。");
      throw -1;
    }
    for (int rc = dom->MoveFirstChild(); rc == 0; rc = dom->MoveNextSibling()) {
      if (dom->GetNodeName() != "report") continue;
      const int32_t s = ToInt(dom->GetAttribute(u"submitter"));
      if (s >= 1 && s <= static_cast<int32_t>(record.size())) {
        submitterNumber = record[s - 1];
        submitterColumn = s;
      }
      auto ids = SplitWords(dom->GetAttribute(u"id"));
      auto counts = SplitWords(dom->GetAttribute(u"columnNum"));
      for (size_t j = 0; j < ids.size() && j < counts.size(); ++j) {
        if (ids[j] != screen.shikibetsuCD) continue;
        candidates.push_back({ids[j], ToInt(counts[j])});
        if (j > 0) laterIdMatched = true;
      }
      if (candidates.empty()) continue;
      csvShikibetsuCD = screen.shikibetsuCD;
      if (ToInt(screen.bundle) != 1) {
        auto tokens = SplitWords(dom->GetAttribute(u"consistency"));
        for (size_t k = 0; k + 1 < tokens.size(); k += 2) {
          const int32_t col = ToInt(tokens[k]);
          if (col >= 1 && col <= static_cast<int32_t>(record.size()))
            consistencyChecks.push_back({col, tokens[k + 1], record[col - 1]});
        }
      }
      break;
    }
    if (csvShikibetsuCD.empty()) {
      Refuse(33, 1, "CLCHSCsvFile::ValidateRecord",
             "定義体から対応する資料識別コードが見つかりません（HE80008E）", first);
      return false;
    }
  }
  if (first != csvShikibetsuCD) {
    Refuse(33, 1, "CLCHSCsvFile::ValidateRecord", "CSV内で資料識別コードが統一されていません。（HE80008E）",
           first);
    return false;
  }
  if (csvShikibetsuCD == "375" && record.size() == 131) record.emplace_back();
  const auto fields = static_cast<int32_t>(record.size());
  if (firstRecord) {
    auto match =
        std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) { return c.second == fields; });
    if (match != candidates.end()) {
      columnCount = match->second;
      const int k = FindKindByRecordCode(screen.shikibetsuCD);
      if (k < 0 || !HSCsvKindTable[k].numberCheck)
        submitterNumberMode = 0;
      else if (candidates.size() >= 2 && match == candidates.begin())
        submitterNumberMode = 1;
      else if (laterIdMatched)
        submitterNumberMode = 2;
    }
  }
  if (columnCount == 0 || fields != columnCount) {
    Refuse(34, 0, "CLCHSCsvFile::ValidateRecord", "CSVのカラム数が不正です。（HE80009E）",
           std::to_string(fields));
    return false;
  }
  if (Field(record, 10) != screen.teishutsuKbn) {
    Refuse(29, 10, "CLCHSCsvFile::ValidateRecord",
           "提出先税務署等の入力画面で入力した提出区分と一致していません。（HE80004E）", Field(record, 10));
    return false;
  }
  if (OneCharRule(Field(record, 11)) != screen.nenbun) {
    Refuse(30, 11, "CLCHSCsvFile::ValidateRecord",
           "提出先税務署等の入力画面で入力した年分と一致していません。（HE80005E）", Field(record, 11));
    return false;
  }
  if (submitterNumberMode == 0) return true;
  auto& results = CLCValidResult::GetInstance();
  if (!firstRecord) {
    bool ok = true;
    if (submitterNumberMode == 2)
      for (const auto& c : consistencyChecks) {
        if (Field(record, c.column) == c.value) continue;
        const int code = MessageIndexOf(c.messageCode);
        results.AddResult(code, 0, 0, -1);
        OutputLog(__FILE__, __LINE__, "CLCHSCsvFile::ValidateRecord", MessageTextOf(code));
        OutputValidMessage(code, 0, 0, Field(record, c.column));
        ok = false;
      }
    return ok;
  }
  const std::string a = TwelveCharRule(submitterNumber), b = TwelveCharRule(screen.kyoutuuID);
  const int32_t y = ToInt(screen.nenbun);
  const bool required = y < 9 || y > 27;
  if (submitterNumberMode == 2 && a != b && required && ToInt(screen.bundle) != 1) {
    Refuse(37, submitterColumn, "CLCHSCsvFile::ValidateRecord",
           "提出義務者の個人番号又は法人番号の値が利用者情報と異なります。（HE80012E）", submitterNumber);
    return false;
  }
  auto warn = [&](int code, const char* message) {
    results.AddPendingResult(code);
    OutputLog(__FILE__, __LINE__, "CLCHSCsvFile::ValidateRecord", message);
    OutputValidMessage(code, 0, 0, submitterNumber);
  };
  if (submitterNumberMode == 1 && required)
    warn(64, "提出義務者の個人番号又は法人番号の入力が必要です。（HE80009W）");
  else if (submitterNumberMode == 2 && a.empty() && screen.kyoutuuID.empty() && required)
    warn(64, "提出義務者の個人番号又は法人番号の入力が必要です。（HE80009W）");
  else if (submitterNumberMode == 2 && !required && !a.empty())
    warn(59, "提出義務者の個人番号又は法人番号の入力は不要のため、送信データに反映されません。（HE80003W）");
  return true;
}

bool CLCHSCsvFile::ScreenValueChecks(const std::vector<std::string>& record) {
  const char* fn = "CLCHSCsvFile::CsvExpansionValidateRecord";
  const bool sixColumns = !yearColumns.empty() && yearColumns.find(' ') != std::string::npos;
  if (!screen.teishutsuKbn.empty() && !kbnColumn.empty()) {
    const int32_t col = ToInt(kbnColumn);
    if (Field(record, col) != screen.teishutsuKbn) {
      Refuse(29, col, fn, "提出先税務署等の入力画面で入力した提出区分と一致していません。（HE80004E）",
             Field(record, col));
      return false;
    }
  }
  if (!screen.nenbun.empty() && !yearColumns.empty() && !sixColumns) {
    const int32_t col = ToInt(yearColumns);
    if (OneCharRule(Field(record, col)) != screen.nenbun) {
      Refuse(30, col, fn, "提出先税務署等の入力画面で入力した年分と一致していません。（HE80005E）",
             Field(record, col));
      return false;
    }
  }
  if (!screen.nengetsu.empty() && !yearColumns.empty() && !sixColumns) {
    const int32_t col = ToInt(yearColumns);
    if (OneCharRule(Field(record, col)) != screen.nengetsu.substr(0, 2)) {
      Refuse(46, col, fn,
             "提出先税務署等の入力画面で入力した年月と異なる年月の情報が含まれています。（HE80021E）",
             Field(record, col));
      return false;
    }
  }
  if (!screen.keisanFrom.empty() && !screen.keisanTo.empty() && sixColumns) {
    if (yearColumns.find_first_not_of("0123456789 ") != std::string::npos) {
      Refuse(18, 0, fn, "定義体のcheckycolumの設定値に数値/スペース以外の文字が含まれています。",
             yearColumns);
      return false;
    }
    auto cols = SplitWords(yearColumns);
    if (cols.size() != 6) {
      Refuse(18, 0, fn, "定義体のcheckycolumの設定値が6カラム指定になっていません。", yearColumns);
      return false;
    }
    auto part = [](const std::string& s, size_t k) {
      return s.size() >= k * 2 ? s.substr(k * 2 - 2, 2) : std::string();
    };
    for (int half = 0; half < 2; ++half) {
      const std::string& screenValue = half == 0 ? screen.keisanFrom : screen.keisanTo;
      bool same = true;
      for (size_t k = 0; k < 3; ++k)
        if (OneCharRule(Field(record, ToInt(cols[half * 3 + k]))) != part(screenValue, k + 1)) same = false;
      if (same) continue;
      const int code = half == 0 ? 47 : 48;
      const int32_t c1 = ToInt(cols[half * 3]), c3 = ToInt(cols[half * 3 + 2]);
      CLCValidResult::GetInstance().AddResult(code, 0, c1, c3);
      OutputLog(__FILE__, __LINE__, fn,
                half == 0 ? "提出先税務署等の入力画面で入力した計算期間（自）と異なる年月の情報が含まれていま"
                            "す。（HE80022E）"
                          : "提出先税務署等の入力画面で入力した計算期間（至）と異なる年月の情報が含まれていま"
                            "す。（HE80023E）");
      OutputValidMessage(code, 0, c1, Field(record, c1));
      return false;
    }
  }
  return true;
}

void CLCHSCsvFile::ExpansionWarnings(const std::vector<std::string>& record) {
  if (submitterColumn == 0) return;
  std::string yearText = !screen.nenbun.empty()       ? screen.nenbun
                         : !screen.nengetsu.empty()   ? screen.nengetsu.substr(0, 2)
                         : !screen.keisanFrom.empty() ? screen.keisanFrom.substr(0, 2)
                                                      : std::string();
  if (yearText.empty()) return;
  const int32_t y = ToInt(yearText);
  const std::string a = TwelveCharRule(Field(record, submitterColumn));
  auto& results = CLCValidResult::GetInstance();
  const char* fn = "CLCHSCsvFile::CsvExpansionValidateRecord";
  if (a.empty() && screen.kyoutuuID.empty() && (y < 9 || y > 27)) {
    results.AddPendingResult(64);
    OutputLog(__FILE__, __LINE__, fn, "提出義務者の個人番号又は法人番号の入力が必要です。（HE80009W）");
    OutputValidMessage(64, 0, submitterColumn, a);
  } else if (!a.empty() && y >= 9 && y <= 27) {
    results.AddPendingResult(59);
    OutputLog(__FILE__, __LINE__, fn,
              "提出義務者の個人番号又は法人番号の入力は不要のため、送信データに反映されません。（HE80003W）");
    OutputValidMessage(59, 0, submitterColumn, a);
  }
}

bool CLCHSCsvFile::CsvExpansionValidateRecord(std::vector<std::string>& record,
                                              const std::string& propertyFolder) {
  const char* fn = "CLCHSCsvFile::CsvExpansionValidateRecord";
  bool accept = false;
  if (!CheckRecordLimit(record, accept)) return accept;
  const std::string first = record.empty() ? std::string() : record[0];
  const auto fields = static_cast<int32_t>(record.size());
  if (csvShikibetsuCD.empty()) {
    csvShikibetsuCD = first;
    const std::string form = GetFormIdOfRecordCode(first);
    if (form.empty() || screen.shikibetsuCD != first) {
      Refuse(33, 1, fn, "CSV内で資料識別コードが統一されていません。（HE80008E）", first);
      return false;
    }
    const std::string path = propertyFolder + "\\" + FindLatestPropertyFile(propertyFolder, form, "vld.xml");
    auto dom = std::make_unique<CLCHSCsvXDOM>();
    if (dom->Initialize() != 0 || dom->LoadFile(path) != 0) {
      QBRC_LOG(fn, "検証定義体の読み込みでエラーが発生しました。");
      Refuse(52, 0, fn, "プロパティファイルが存在しません。（HE80027E）", path);
      return false;
    }
    auto& info = CLCConvertInfo::GetInstance();
    if (info.GetCount() > 1) {
      auto codes = info.GetShikibetsuCDList();
      std::sort(codes.begin(), codes.end());
      const int k0 = FindKindByRecordCode(codes[0]);
      const std::string proc0 = k0 < 0 ? std::string() : HSCsvKindTable[k0].procedureId;
      for (size_t i = 1; i < codes.size(); ++i) {
        if (codes[i] == codes[i - 1]) {
          Refuse(45, 0, fn, "（HE80020E）", codes[i]);
          return false;
        }
        const int k = FindKindByRecordCode(codes[i]);
        if ((k < 0 ? std::string() : HSCsvKindTable[k].procedureId) != proc0) {
          Refuse(44, 0, fn, "（HE80019E）", codes[i]);
          return false;
        }
      }
    }
    bool sawReport = false;
    for (int rc = dom->MoveFirstChild(); rc == 0; rc = dom->MoveNextSibling()) {
      if (dom->GetNodeName() != "report") continue;
      sawReport = true;
      submitterColumn = ToInt(dom->GetAttribute(u"submitter"));
      if (submitterColumn >= 1 && submitterColumn <= fields) submitterNumber = record[submitterColumn - 1];
      yearColumns = dom->GetAttribute(u"checkycolumn");
      kbnColumn = dom->GetAttribute(u"checkScolumn");
      if (ToInt(dom->GetAttribute(u"columnNum")) != fields) {
        Refuse(34, 0, fn, "CSVのカラム数が不正です。（HE80009E）", std::to_string(fields));
        return false;
      }
      columnCount = fields;
      if (!ScreenValueChecks(record)) return false;
      const bool anyYear = !screen.nenbun.empty() || !screen.nengetsu.empty() || !screen.keisanFrom.empty();
      if (anyYear && submitterColumn != 0 && !screen.kyoutuuID.empty() && !screen.bundle.empty() &&
          screen.bundle != "1") {
        const std::string yearText = !screen.nenbun.empty()     ? screen.nenbun
                                     : !screen.nengetsu.empty() ? screen.nengetsu.substr(0, 2)
                                                                : screen.keisanFrom.substr(0, 2);
        const int32_t y = ToInt(yearText);
        if (((y >= 1 && y <= 8) || (y >= 28 && y <= 31)) &&
            TwelveCharRule(Field(record, submitterColumn)) != TwelveCharRule(screen.kyoutuuID)) {
          Refuse(37, submitterColumn, fn,
                 "提出義務者の個人番号又は法人番号の値が利用者情報と異なります。（HE80012E）",
                 Field(record, submitterColumn));
          return false;
        }
      }
    }
    if (!sawReport) {
      // A validation file without a report fixes no column count: every record would pass
      // unchecked, so the file is refused as unusable.
      Refuse(34, 0, fn, "CSVのカラム数が不正です。（HE80009E）", std::to_string(fields));
      return false;
    }
  } else {
    if (first != csvShikibetsuCD) {
      Refuse(33, 1, fn, "CSV内で資料識別コードが統一されていません。（HE80008E）", first);
      return false;
    }
    if (fields != columnCount) {
      Refuse(34, 0, fn, "CSVのカラム数が不正です。（HE80009E）", std::to_string(fields));
      return false;
    }
    if (!ScreenValueChecks(record)) return false;
    if (submitterColumn != 0 &&
        TwelveCharRule(submitterNumber) != TwelveCharRule(Field(record, submitterColumn))) {
      Refuse(36, 0, fn, "異なる提出義務者の個人番号又は法人番号の情報が含まれています。（HE80011E）",
             Field(record, submitterColumn));
      return false;
    }
  }
  ExpansionWarnings(record);
  return true;
}

}  // namespace qebo::qbrecordconv
