#pragma once
// The values a conversion's caller passes beside the CSV files (taxpayer name, IT section,
// total-table and attachment data, software name, procedure id), by fixed index, each with the
// check its index carries.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qebo::qbrecordconv {

class CLCHSCsvValidator;

class CLCHSCsvITData {
 public:
  static constexpr int32_t kItemCount = 16;
  CLCHSCsvITData();
  virtual ~CLCHSCsvITData();

  // Rebuilds the 16 items empty, with their checks; `generation` chooses the procedure list.
  int Initialize(int32_t generation);
  // Checks and stores; the check's non-zero result when the value is refused.
  int SetItem(int32_t index, const std::u16string& value);
  std::u16string GetItem(int32_t index) const;
  std::u16string GetITText() const { return GetItem(12); }
  void Clear();

 private:
  struct Item {
    std::u16string value;
    std::unique_ptr<CLCHSCsvValidator> validator;
  };
  std::vector<Item> items_;
};

}  // namespace qebo::qbrecordconv
