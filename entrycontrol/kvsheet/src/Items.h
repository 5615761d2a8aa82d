// The sheet's item collection: items in creation order, found by name, with the counters and
// the links made after loading.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CItemBase.h"

namespace qebo::kvsheet {

class FieldReader;

class Items {
 public:
  // Kind codes of Add.
  enum LineKind {
    kItem = 0,
    kItemEx,
    kItemCheck,
    kItemOption,
    kOptionGroup,
    kItemCombo,
    kStrTable,
    kItemLink
  };

  // Creates the item of the line, lets it read its fields and registers it; null when refused.
  CItemBase* Add(FieldReader& reader, int lineKind);
  void ReplaceLast(CItemBase* oldItem, std::unique_ptr<CItemBase> newItem);
  void ClearSettingE(int separateCount);
  void LinkItems();
  void ResetAll(bool forced);
  void TakeSnapshot();
  void RestoreSnapshot();
  void DropSnapshot();
  void SetModifiedAll(int flag);
  // Throws CLocalException -29599 when there is no item of the name.
  CItemBase* GetItem(std::u16string_view name) const;
  CItemBase* FindItem(std::u16string_view name) const;
  int GetCount() const { return int(items_.size()); }
  CItemBase* GetItemAt(int index) const;  // 1-based; throws -29599
  std::u16string GetItemText(std::u16string_view name) const;
  // The current value of an item as text (empty for kinds without a value).
  static std::u16string ValueText(const CItemBase* item);
  void SetItemText(std::u16string_view name, std::u16string_view value);
  void SetVersion(int first, int second) {
    version_[0] = first;
    version_[1] = second;
  }

  int counterA = 0;
  int counterB = 0;
  int tableCount = 0;
  int lastIndex = -1;

 private:
  std::vector<std::unique_ptr<CItemBase>> items_;
  std::unordered_map<std::u16string, CItemBase*> byName_;
  int version_[2] = {};
};

}  // namespace qebo::kvsheet
