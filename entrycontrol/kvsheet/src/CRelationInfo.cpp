#include "CRelationInfo.h"

#include "CItemBase.h"
#include "CLocalException.h"
#include "Items.h"
#include "PackageModel.h"
#include "SectionReader.h"

namespace qebo::kvsheet {

namespace {
std::u16string trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return std::u16string(s);
}
}  // namespace

bool CRelationInfo::Read(CStdioFileEx& file) {
  std::vector<std::u16string> lines;
  if (!ReadSection(file, u"RELATION", lines)) return false;
  for (const auto& line : lines) {
    if (line.front() == u'@') {
      marked_.push_back(line.substr(1));
      continue;
    }
    size_t arrow = line.find(u"<->");
    if (arrow == std::u16string::npos) continue;
    std::u16string left = trim(std::u16string_view(line).substr(0, arrow));
    std::u16string right = trim(std::u16string_view(line).substr(arrow + 3));
    if (!left.empty() && !right.empty()) pending_.emplace_back(left, right);
  }
  return true;
}

const CRelation* CRelationInfo::GetRelation(int index) const {
  return index >= 0 && index < GetCount() ? relations_[size_t(index)].get() : nullptr;
}

const CRelation* CRelationInfo::FindByXPath(std::u16string_view nodeXPath) const {
  for (const auto& r : relations_) {
    if (r->GetXPath() == nodeXPath) return r.get();
  }
  return nullptr;
}

const CRelation* CRelationInfo::FindByItem(std::u16string_view itemName) const {
  for (const auto& r : relations_) {
    if (r->GetItemName() == itemName) return r.get();
  }
  return nullptr;
}

bool CRelationInfo::IsMarked(const CRelation& relation) const {
  for (const auto& m : marked_) {
    if (relation.GetXPath().starts_with(m)) return true;
  }
  return false;
}

int CRelationInfo::AddRelation(const std::u16string* nodeXPath, bool elementWithoutText,
                               const CItemBase* item) {
  if (!nodeXPath || !item) return 5;
  if (elementWithoutText) return 4;
  bool xpathBound = boundXPaths_.count(*nodeXPath) > 0;
  bool itemBound = boundItems_.count(item->name) > 0;
  if (xpathBound || itemBound) return (xpathBound ? 1 : 0) + (itemBound ? 2 : 0);
  relations_.push_back(std::make_unique<CRelation>(*nodeXPath, item->name));
  boundXPaths_.insert(*nodeXPath);
  boundItems_.insert(item->name);
  return 0;
}

bool CRelationInfo::ResolvePairs(PackageModel& model, const Items& items) {
  for (const auto& [xpath, itemName] : pending_) {
    std::optional<std::u16string> node = model.FindNode(xpath);
    const CItemBase* item = items.FindItem(itemName);
    if (!node || !item) return false;
    AddRelation(&*node, model.IsElementWithoutText(*node), item);
  }
  pending_.clear();
  return true;
}

}  // namespace qebo::kvsheet
