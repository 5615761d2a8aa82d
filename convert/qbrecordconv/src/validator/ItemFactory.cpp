// The factory of the rule kinds: the first kind whose name equals the check's id.
#include <windows.h>

#include "CLCHSCsvCommon.h"
#include "Log.h"
#include "validator/CLCHSCsvValidDate.h"
#include "validator/CLCHSCsvValidDate2.h"
#include "validator/CLCHSCsvValidDateListed.h"
#include "validator/CLCHSCsvValidItem.h"
#include "validator/CLCHSCsvValidRecordRules.h"
#include "validator/CLCHSCsvValidRule.h"

namespace qebo::qbrecordconv {

std::unique_ptr<CLCHSCsvValidItem> CLCHSCsvValidItem::CreateItem(int32_t column, const std::string& id,
                                                                 const std::string& value,
                                                                 const std::string& min,
                                                                 const std::string& max, int32_t messageIndex,
                                                                 const std::string* columnText) {
  if (column == -1 && columnText && columnText->find(' ') == std::string::npos)
    column = ToInt(*columnText) - 1;
  if (const RuleKind* kind = FindRuleKind(id)) {
    const int32_t valueColumn = kind->takesValueColumn && columnText ? ToInt(*columnText) : 0;
    return std::make_unique<CLCHSCsvValidRule>(*kind, RuleParams{value, min, max, kind->label}, messageIndex,
                                               column, valueColumn);
  }
  if (const DateKind* kind = FindDateKind(id)) {
    const std::string targets = id == "existdate" && columnText ? *columnText : std::string();
    return std::make_unique<CLCHSCsvValidDate>(*kind, DateParams{value, min, max, kind->label}, targets,
                                               messageIndex, column);
  }
  if (id == "rangebasedate")
    return std::make_unique<CLCHSCsvValidRangebasedate>(DateParams{value, min, max, nullptr}, messageIndex,
                                                        column);
  if (id == "taxofficenm") return std::make_unique<CLCHSCsvValidTaxofficenm>(messageIndex, column);
  if (id == "eracomplete")
    return std::make_unique<CLCHSCsvValidEraComplete>(value, min, max, messageIndex, column);
  if (id == "existdate2") return std::make_unique<CLCHSCsvValidDate2>(value, messageIndex, column);
  if (id == "compdate2lt")
    return std::make_unique<CLCHSCsvValidCompDate2lt>(value, min, max, messageIndex, column);
  using Form = CLCHSCsvValidDateListed::Form;
  const std::string targets = columnText ? *columnText : std::string();
  if (id == "existdate3")
    return std::make_unique<CLCHSCsvValidDateListed>(Form::Date3, targets, messageIndex, column);
  if (id == "existdate4")
    return std::make_unique<CLCHSCsvValidDateListed>(Form::Date4, targets, messageIndex, column);
  if (id == "existdate5")
    return std::make_unique<CLCHSCsvValidDateListed>(Form::Era5, targets, messageIndex, column);
  if (id == "existGYYMM")
    return std::make_unique<CLCHSCsvValidDateListed>(Form::GYYMM, targets, messageIndex, column);
  QBRC_LOG("CLCHSCsvValidItem::CreateItem",
           "不明なValidのidが指定されています。：" + wideToUtf8(acpToWide(id)));
  return nullptr;
}

}  // namespace qebo::qbrecordconv
