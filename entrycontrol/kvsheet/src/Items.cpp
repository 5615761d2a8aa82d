#include "Items.h"

#include "CItem.h"
#include "CItemCheck.h"
#include "CItemCombo.h"
#include "CItemEx.h"
#include "CItemLink.h"
#include "CItemOption.h"
#include "CItemStrTable.h"
#include "CLocalException.h"
#include "COptionGroup.h"
#include "FieldReader.h"

namespace qebo::kvsheet {

CItemBase* Items::Add(FieldReader& reader, int lineKind) {
  std::unique_ptr<CItemBase> item;
  bool a = false, b = false;
  switch (lineKind) {
    case kItem:
      item = std::make_unique<CItem>();
      a = b = true;
      break;
    case kItemEx:
      item = std::make_unique<CItemEx>();
      break;
    case kItemCheck:
      item = std::make_unique<CItemCheck>();
      a = b = true;
      break;
    case kItemOption:
      item = std::make_unique<CItemOption>();
      a = true;
      break;
    case kOptionGroup:
      item = std::make_unique<COptionGroup>();
      b = true;
      break;
    case kItemCombo:
      item = std::make_unique<CItemCombo>();
      a = b = true;
      break;
    case kStrTable:
      item = std::make_unique<CItemStrTable>();
      ++tableCount;
      break;
    case kItemLink:
      item = std::make_unique<CItemLink>();
      break;
    default:
      return nullptr;
  }
  if (a) ++counterA;
  if (b) ++counterB;
  bool accepted;
  if (lineKind == kItemCombo) {
    bool noTail = (version_[0] == 1 || version_[0] == 6) && version_[1] == 0;
    accepted = static_cast<CItemCombo*>(item.get())->ParseLine(reader, !noTail);
  } else {
    accepted = item->ParseLine(reader);
  }
  if (!accepted) return nullptr;
  CItemBase* raw = item.get();
  byName_[raw->name] = raw;
  items_.push_back(std::move(item));
  lastIndex = int(items_.size()) - 1;
  raw->serial = int(byName_.size());
  return raw;
}

void Items::ReplaceLast(CItemBase* oldItem, std::unique_ptr<CItemBase> newItem) {
  if (lastIndex < 0 || items_[size_t(lastIndex)].get() != oldItem) return;
  auto it = byName_.find(oldItem->name);
  if (it != byName_.end() && it->second == oldItem) byName_.erase(it);
  newItem->serial = oldItem->serial;
  CItemBase* raw = newItem.get();
  items_[size_t(lastIndex)] = std::move(newItem);
  byName_[raw->name] = raw;
}

void Items::ClearSettingE(int separateCount) {
  if (separateCount != 0) return;
  for (auto& item : items_) {
    if (item->kind == kKindText || item->kind == kKindNumber || item->kind == kKindLongText) {
      static_cast<CItem*>(item.get())->settingE = 0;
    }
  }
}

void Items::LinkItems() {
  for (auto& item : items_) {
    if (item->kind == kKindOption) {
      auto* option = static_cast<CItemOption*>(item.get());
      CItemBase* g = FindItem(option->groupName);
      option->group = g && g->kind == kKindOptionGroup ? static_cast<COptionGroup*>(g) : nullptr;
    } else if (item->kind == kKindOptionGroup) {
      auto* group = static_cast<COptionGroup*>(item.get());
      CItemBase* o = FindItem(group->initialName);
      CItemOption* option = o && o->kind == kKindOption ? static_cast<CItemOption*>(o) : nullptr;
      group->initialOption = group->currentOption = option;
    } else if (item->kind == kKindCombo) {
      auto* combo = static_cast<CItemCombo*>(item.get());
      if (combo->listSource == 17) {
        CItemBase* t = FindItem(combo->listReference);
        combo->table = t && t->kind == kKindStrTable ? static_cast<CItemStrTable*>(t) : nullptr;
      }
    }
  }
}

void Items::ResetAll(bool forced) {
  for (auto& item : items_) item->ResetValue(forced);
}

void Items::TakeSnapshot() {
  for (auto& item : items_) item->TakeSnapshot();
}

void Items::RestoreSnapshot() {
  for (auto& item : items_) item->RestoreSnapshot();
}

void Items::DropSnapshot() {
  for (auto& item : items_) {
    if (item->kind == kKindText || item->kind == kKindNumber || item->kind == kKindLongText) {
      static_cast<CItem*>(item.get())->DropSnapshot();
    }
  }
}

void Items::SetModifiedAll(int flag) {
  for (auto& item : items_) item->modified = item->savedModified = flag;
}

CItemBase* Items::FindItem(std::u16string_view name) const {
  auto it = byName_.find(std::u16string(name));
  return it == byName_.end() ? nullptr : it->second;
}

CItemBase* Items::GetItem(std::u16string_view name) const {
  CItemBase* item = FindItem(name);
  if (!item) throw CLocalException(-29599, u"項目\"" + std::u16string(name) + u"\"が");
  return item;
}

CItemBase* Items::GetItemAt(int index) const {
  if (index < 1 || index > int(items_.size()) || !items_[size_t(index - 1)]) {
    throw CLocalException(-29599, u"指定した項目が");
  }
  return items_[size_t(index - 1)].get();
}

std::u16string Items::GetItemText(std::u16string_view name) const { return ValueText(GetItem(name)); }

std::u16string Items::ValueText(const CItemBase* item) {
  switch (item->kind) {
    case kKindText:
    case kKindNumber:
    case kKindLongText:
      return static_cast<const CItem*>(item)->GetData();
    case kKindCheck:
      return static_cast<const CItemCheck*>(item)->state ? u"1" : u"0";
    case kKindOptionGroup: {
      auto* g = static_cast<const COptionGroup*>(item);
      return g->currentOption ? g->currentOption->name : std::u16string();
    }
    case kKindCombo:
      return static_cast<const CItemCombo*>(item)->currentText;
    default:
      return {};
  }
}

void Items::SetItemText(std::u16string_view name, std::u16string_view value) {
  CItemBase* item = GetItem(name);
  switch (item->kind) {
    case kKindText:
    case kKindNumber:
    case kKindLongText:
      static_cast<CItem*>(item)->SetData(value);
      break;
    case kKindCheck:
      static_cast<CItemCheck*>(item)->SetCheck(WToI(value));
      break;
    case kKindOption: {
      auto* option = static_cast<CItemOption*>(item);
      if (option->group) option->group->Select(WToI(value) ? option : nullptr);
      break;
    }
    case kKindOptionGroup: {
      auto* group = static_cast<COptionGroup*>(item);
      CItemOption* chosen = nullptr;
      for (auto& other : items_) {
        if (other->kind == kKindOption && static_cast<CItemOption*>(other.get())->group == group &&
            other->name == value) {
          chosen = static_cast<CItemOption*>(other.get());
          break;
        }
      }
      group->Select(chosen);
      group->modified = 1;
      break;
    }
    case kKindCombo:
      static_cast<CItemCombo*>(item)->SetText(value);
      break;
    default:
      break;
  }
}

}  // namespace qebo::kvsheet
