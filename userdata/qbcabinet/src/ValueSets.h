#pragma once
// The value sets of the item classes (names, order of definition, initial values).
#include <cstdint>
#include <string_view>
#include <vector>

namespace qebo::qbcabinet {

enum class ValueKind { Empty, Number, Text, Child };

struct ValueDef {
  std::u16string_view name;
  ValueKind kind;
  int32_t number = 0;
  std::u16string_view text = {};  // the text, or the ProgID of the child object
};

const std::vector<ValueDef>& CLCStatementValues();
const std::vector<ValueDef>& CLCReportValues();
const std::vector<ValueDef>& CLCAttachedItemValues();
const std::vector<ValueDef>& CLCSignatureValues();
const std::vector<ValueDef>& CLCCertificateValues();
const std::vector<ValueDef>& CLCTrashItemValues();
const std::vector<ValueDef>& CLCFolderValues();
const std::vector<ValueDef>& CLCSubFolderItemValues();
const std::vector<ValueDef>& CLCProfileValues();
const std::vector<ValueDef>& CLCProfileContentValues();
const std::vector<ValueDef>& CLCProfileContentForKSValues();
const std::vector<ValueDef>& CLCCabinetValues();
const std::vector<ValueDef>& CLCItemNameValues();
const std::vector<ValueDef>& CLCMenuItemValues();

}  // namespace qebo::qbcabinet
