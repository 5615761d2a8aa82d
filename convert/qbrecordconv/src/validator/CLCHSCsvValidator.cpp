#include "validator/CLCHSCsvValidator.h"

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvXDOM.h"
#include "Log.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

CLCHSCsvValidator::~CLCHSCsvValidator() = default;

int CLCHSCsvValidator::Initialize(int32_t column, CLCHSCsvXDOM* dom) {
  const char* fn = "CLCHSCsvValidator::Initialize";
  if (!dom) {
    QBRC_LOG(fn, "引数エラー。定義体のDOMが存在しません。");
    return -1;
  }
  try {
    items_.clear();
    era = 0;
    if (dom->MoveFirstChild() != 0) return 0;
    do {
      if (dom->GetNodeName() != "valid") continue;
      const std::string id = dom->GetAttribute(u"id"), value = dom->GetAttribute(u"value"),
                        min = dom->GetAttribute(u"min"), max = dom->GetAttribute(u"max"),
                        columnText = dom->GetAttribute(u"column"),
                        errcolumn = dom->GetAttribute(u"errcolumn"), message = dom->GetAttribute(u"message");
      const int32_t index = message.empty() ? 0 : MessageIndexOf(message);
      auto rule = CLCHSCsvValidItem::CreateItem(column, id, value, min, max, index,
                                                dom->HasAttribute(u"column") ? &columnText : nullptr);
      if (!rule) {
        QBRC_LOG(fn, "チェックアイテムが作成できません。");
        dom->MoveParent();
        return -1;
      }
      if (!errcolumn.empty()) rule->SetErrColumn(errcolumn);
      if (SetUpOuter(*dom, *rule) != 0) {
        dom->MoveParent();
        return -1;
      }
      items_.push_back(std::move(rule));
    } while (dom->MoveNextSibling() == 0);
    if (dom->MoveParent() != 0) {
      QBRC_LOG(fn, "定義体のDOM操作に失敗しました。");
      return -1;
    }
    return 0;
  } catch (...) {
    QBRC_LOG(fn, "validateの初期処理中にエラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvValidator::SetUpOuter(CLCHSCsvXDOM& dom, CLCHSCsvValidItem& rule) {
  if (dom.MoveFirstChild() != 0) return 0;
  do {
    if (dom.GetNodeName() != "outer") continue;
    const int32_t col = ToInt(dom.GetAttribute(u"column"));
    if (col <= 0) continue;
    auto outer =
        CLCHSCsvValidItem::CreateItem(col - 1, dom.GetAttribute(u"id"), dom.GetAttribute(u"value"),
                                      dom.GetAttribute(u"min"), dom.GetAttribute(u"max"), 0, nullptr);
    if (!outer) {
      QBRC_LOG("CLCHSCsvValidator::SetUpOuter", "外部条件アイテムが作成できません。");
      dom.MoveParent();
      return -1;
    }
    if (SetUpOuter(dom, *outer) != 0) {
      dom.MoveParent();
      return -1;
    }
    rule.AddOuter(std::move(outer));
  } while (dom.MoveNextSibling() == 0);
  if (dom.MoveParent() != 0) {
    QBRC_LOG("CLCHSCsvValidator::SetUpOuter", "定義体のDOM操作に失敗しました。");
    return -1;
  }
  return 0;
}

namespace {

struct PresetRule {
  const char* id;
  const char* value;
  const char* max;
  int32_t message;
  const char* outer;  // id of the one outer condition, or ""
};
struct Preset {
  int32_t type;
  std::vector<PresetRule> rules;
};

constexpr char kSecondGeneration[] =
    "PHS0051 PHS0011 PHS0020 PHS0030 PHS0041 PHS0081 PHS0090 PHS0100 PHS0110 PHS0150 PHS0180 PHS0190 PHS0210 "
    "PHS0230 PHS0240 PHS0250 PHS0260 PHS0270 PHS0290 PHS0300 PHS0310 PHS0320 PHS0330 PHS0340 PHS0350 PHS0360 "
    "PHS0380 PHS0390 PHS0401 PHS0410 PHS0415 PHS0420 PHS0425 PHS0430 PHS0440 PHS0452 PHS0460 PHS0470 PHS0480 "
    "PHS0490 PHS0500 PHS0510 PHS0521 PHS0530 PHS0540 PHS0550 PHS0560 PHS0580 PHS0592 PHS0610 PHS0620 PHS0920 "
    "PHS0593 PHS0630";

// The check sets of the argument values. Sets 13 and 15 check text and 14 a number: the
// rule-engine's own table; the summary table elsewhere has the two swapped.
const std::vector<Preset>& Presets() {
  static const std::vector<Preset> presets = {
      {1,
       {{"exist", "", "", 0, ""},
        {"extension", ".txt .TXT .csv .CSV", "", 0, ""},
        {"existpath", "file", "", 0, ""}}},
      {2,
       {{"exist", "", "", 0, ""},
        {"extension", ".txt .TXT .csv .CSV", "", 0, ""},
        {"existpath", "file", "", 0, ""}}},
      {3, {{"existpath", "dir", "", 50, ""}}},
      {4, {{"charlength", "", "100", 0, "exist"}, {"etxstring", "", "", 0, "exist"}}},
      {5, {{"number", "", "", 0, "exist"}}},
      {6, {{"existdate", "", "", 0, "exist"}}},
      {7, {{"exist", "", "", 0, ""}, {"extension", ".xtx .XTX", "", 0, ""}, {"existpath", "dir", "", 0, ""}}},
      {8, {{"exist", "", "", 0, ""}, {"range", "", "", 0, ""}}},
      {9,
       {{"exist", "", "", 0, ""},
        {"number", "", "", 0, ""},
        {"length", "5", "", 0, ""},
        {"taxoffice", "", "", 0, ""}}},
      {10, {{"exist", "", "", 0, ""}, {"number", "", "", 0, ""}, {"length", "16", "", 0, ""}}},
      {11, {{"exist", "", "", 0, ""}, {"charlength", "", "30", 0, ""}, {"etxstring", "", "", 0, ""}}},
      {12, {{"exist", "", "", 0, ""}, {"charlength", "", "100", 0, ""}, {"etxstring", "", "", 0, ""}}},
      {13, {{"charlength", "", "30", 0, "exist"}, {"etxstring", "", "", 0, "exist"}}},
      {14, {{"number", "", "", 0, "exist"}, {"length", "16", "", 0, "exist"}}},
      {15, {{"charlength", "", "30", 0, "exist"}, {"etxstring", "", "", 0, "exist"}}},
      {16, {{"charlength", "", "100", 0, "exist"}, {"etxstring", "", "", 0, "exist"}}},
      {17, {{"contain", "", "", 10, ""}}},
      {21, {{"charlength", "", "30", 0, "exist"}, {"etxstring", "", "", 6, ""}}},
  };
  return presets;
}

}  // namespace

int CLCHSCsvValidator::Initialize(int32_t checkType, int32_t flag) {
  const char* fn = "CLCHSCsvValidator::Initialize";
  try {
    items_.clear();
    era = 0;
    const Preset* preset = nullptr;
    for (const auto& p : Presets())
      if (p.type == checkType) preset = &p;
    if (!preset) {
      QBRC_LOG(fn, "存在しない引数チェックタイプが指定されました。");
      throw -1;
    }
    for (const auto& r : preset->rules) {
      std::string value = r.value, min, max = r.max;
      if (checkType == 8) min = "1", max = "5";
      if (checkType == 17) value = flag ? kSecondGeneration : "PHS0051";
      auto rule = CLCHSCsvValidItem::CreateItem(-1, r.id, value, min, max, r.message, nullptr);
      if (!rule) {
        QBRC_LOG(fn, "チェックアイテムが作成できません。");
        throw -1;
      }
      if (*r.outer) {
        auto outer = CLCHSCsvValidItem::CreateItem(-1, r.outer, "", "", "", 0, nullptr);
        if (!outer) {
          QBRC_LOG(fn, "外部条件アイテムが作成できません。");
          throw -1;
        }
        rule->AddOuter(std::move(outer));
      }
      items_.push_back(std::move(rule));
    }
    return 0;
  } catch (...) {
    QBRC_LOG(fn, "validateの初期処理中にエラーが発生しました。");
    throw -1;
  }
}

int CLCHSCsvValidator::ValidateCsv(const CLCHSCsvFile* csv, int32_t row, int32_t column) {
  if (!csv) {
    QBRC_LOG("CLCHSCsvValidator::ValidateCsv", "引数エラー。CSV格納情報が不正です。");
    throw -1;
  }
  int result = 0;
  for (auto& item : items_) {
    item->era = era;
    result = item->ValidateCsv(csv, row, column);
    if (result == -1) return -1;
    era = item->era;
  }
  return result;
}

int CLCHSCsvValidator::ValidateValue(const std::string* value, int32_t record, int32_t column) {
  for (auto& item : items_)
    if (item->ValidateValue(value, record, column) == -1) return -1;
  return 0;
}

int CLCHSCsvValidator::ValidateValueW(const std::u16string* value, int32_t record, int32_t column) {
  for (auto& item : items_)
    if (item->ValidateValueW(value, record, column) == -1) return -1;
  return 0;
}

}  // namespace qebo::qbrecordconv
