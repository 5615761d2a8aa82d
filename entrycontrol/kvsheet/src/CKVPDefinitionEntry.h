// One entry of a sheet table: conditions on a record document ("xpath=value", "#EXIST#",
// "#NOTEXIST#") and the sheet packages that can show documents meeting them.
#pragma once

#include <string>
#include <vector>

#include "SheetTableDocument.h"

namespace qebo::kvsheet {

class CKVPDefinitionEntry {
 public:
  struct Step {
    enum Kind { kElement, kText, kAttribute } kind;
    std::u16string name;
    int position;  // 0 when the step has no position predicate
  };
  struct tag_CONDITION {
    std::u16string xpath;
    int kind;  // 0 exists, 1 does not exist, 2 has the value
    std::u16string expected;
    std::vector<Step> steps;
  };

  virtual ~CKVPDefinitionEntry() = default;
  bool Parse(std::u16string_view line);
  bool Matches(const SheetTableDocument& document) const;
  bool EvaluateCondition(const SheetTableDocument& document, const tag_CONDITION& condition) const;

  std::vector<std::u16string> files;
  std::vector<tag_CONDITION> conditions;

  // The steps of a path of child elements, "text()" and "@name", each with an optional "[n]";
  // false for anything else.
  static bool ParsePath(std::u16string_view xpath, std::vector<Step>& steps);
};

}  // namespace qebo::kvsheet
