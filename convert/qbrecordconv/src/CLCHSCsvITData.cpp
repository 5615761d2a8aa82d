#include "CLCHSCsvITData.h"

#include <algorithm>

#include "CLCValidResult.h"
#include "validator/CLCHSCsvValidator.h"

namespace qebo::qbrecordconv {

namespace {
struct ItemRow {
  int32_t preset;
  int32_t column;
};
constexpr ItemRow kItems[CLCHSCsvITData::kItemCount] = {
    {0, -1},  {0, -1},  {9, -1}, {10, -1}, {0, 2}, {12, -1}, {13, -1}, {14, -1},
    {15, -1}, {16, -1}, {0, -1}, {17, -1}, {0, 1}, {0, 3},   {0, 4},   {0, 5},
};
}  // namespace

CLCHSCsvITData::CLCHSCsvITData() = default;
CLCHSCsvITData::~CLCHSCsvITData() = default;

void CLCHSCsvITData::Clear() { items_.clear(); }

int CLCHSCsvITData::Initialize(int32_t generation) {
  Clear();
  items_.resize(kItemCount);
  for (int32_t i = 0; i < kItemCount; ++i) {
    if (!kItems[i].preset) continue;
    items_[i].validator = std::make_unique<CLCHSCsvValidator>();
    items_[i].validator->Initialize(kItems[i].preset, generation);
  }
  return 0;
}

int CLCHSCsvITData::SetItem(int32_t index, const std::u16string& value) {
  if (index < 0 || index >= static_cast<int32_t>(items_.size())) return -1;
  auto& item = items_[index];
  if (item.validator) {
    // An item that is no argument of the caller's (column -1) is reported without a column.
    const int32_t column = std::max(kItems[index].column, 0);
    const int result = item.validator->ValidateValueW(&value, CLCValidResult::kArgumentRecord, column);
    if (result != 0) return result;
  }
  item.value = value;
  return 0;
}

std::u16string CLCHSCsvITData::GetItem(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(items_.size()) ? items_[index].value : std::u16string();
}

}  // namespace qebo::qbrecordconv
