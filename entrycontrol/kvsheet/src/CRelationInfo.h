// The RELATION section: "xpath <-> item" lines binding record positions to items, and "@" lines
// naming the prefixes of continuation pages.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CRelation.h"
#include "CSerializable.h"

namespace qebo::kvsheet {

class CItemBase;
class Items;
class PackageModel;

class CRelationInfo : public CSerializable {
 public:
  using CSerializable::CSerializable;
  bool Read(CStdioFileEx& file) override;

  int GetCount() const { return int(relations_.size()); }
  const CRelation* GetRelation(int index) const;
  int GetMarkedEntryCount() const { return int(marked_.size()); }
  const std::u16string& GetMarkedEntry(int index) const { return marked_[size_t(index)]; }
  const CRelation* FindByXPath(std::u16string_view nodeXPath) const;
  const CRelation* FindByItem(std::u16string_view itemName) const;
  bool IsMarked(const CRelation& relation) const;
  // 0 bound; 1 the XPath is bound; 2 the item is bound; 3 both; 4 an element without text;
  // 5 no node or item.
  int AddRelation(const std::u16string* nodeXPath, bool elementWithoutText, const CItemBase* item);
  // Resolves every pending pair; false at the first XPath or item that is not there.
  bool ResolvePairs(PackageModel& model, const Items& items);

 private:
  std::vector<std::unique_ptr<CRelation>> relations_;
  std::vector<std::pair<std::u16string, std::u16string>> pending_;
  std::set<std::u16string> boundItems_, boundXPaths_;
  std::vector<std::u16string> marked_;
};

}  // namespace qebo::kvsheet
