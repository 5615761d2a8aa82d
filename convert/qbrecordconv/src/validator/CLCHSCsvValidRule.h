#pragma once
// The rule kinds that differ only in their test: one class driven by a row of the kind table
// (name, log label, default message index, the test of a CP932 value and of a wide value).
#include <string>

#include "validator/CLCHSCsvValidItem.h"

namespace qebo::qbrecordconv {

struct RuleParams {
  std::string value, min, max;
  const char* label;
};

struct RuleKind {
  enum class Wide { Accept, Convert, Own };
  const char* name;
  const char* label;
  int32_t defaultIndex;
  // 0 = passed, else a message index; null is an absent value. A definition error throws int -1.
  int (*narrow)(const RuleParams&, const std::string* value, int32_t defaultIndex);
  Wide wide;
  int (*wideTest)(const RuleParams&, const std::u16string* value, int32_t defaultIndex);
  bool takesValueColumn;  // the `column` attribute names the cell to read
};

// The kinds of this family, in the factory's order of names.
const RuleKind* FindRuleKind(const std::string& name);

class CLCHSCsvValidRule : public CLCHSCsvValidItem {
 public:
  CLCHSCsvValidRule(const RuleKind& kind, RuleParams params, int32_t messageIndex, int32_t column,
                    int32_t valueColumn);

  int _validate(const std::u16string* value) override;
  int _validate(const std::string* value) override;

 private:
  const RuleKind& kind_;
  RuleParams params_;
};

}  // namespace qebo::qbrecordconv
