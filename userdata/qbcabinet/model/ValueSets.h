#pragma once
// The value sets of the item classes (names, order of definition, initial values).
#include <cstdint>
#include <string_view>
#include <vector>

namespace qebo::cabinet {

enum class ValueKind { Empty, Number, Text, Child };

struct ValueDef {
  std::u16string_view name;
  ValueKind kind;
  int32_t number = 0;
  std::u16string_view text = {};  // the text, or the ProgID of the child object
};

const std::vector<ValueDef>& StatementValues();
const std::vector<ValueDef>& ReportValues();
const std::vector<ValueDef>& AttachedItemValues();
const std::vector<ValueDef>& SignatureValues();
const std::vector<ValueDef>& CertificateValues();
const std::vector<ValueDef>& TrashItemValues();
const std::vector<ValueDef>& FolderValues();
const std::vector<ValueDef>& SubFolderItemValues();
const std::vector<ValueDef>& ProfileValues();
const std::vector<ValueDef>& ProfileContentValues();
const std::vector<ValueDef>& ProfileContentForKSValues();
const std::vector<ValueDef>& CabinetValues();
const std::vector<ValueDef>& ItemNameValues();
const std::vector<ValueDef>& MenuItemValues();

}  // namespace qebo::cabinet
