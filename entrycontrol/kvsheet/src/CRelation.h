// A binding of a record document position (an element-definition node's XPath) to a sheet item.
#pragma once

#include <string>

namespace qebo::kvsheet {

class CRelation {
 public:
  CRelation(std::u16string xpath, std::u16string itemName)
      : xpath_(std::move(xpath)), item_(std::move(itemName)) {}
  virtual ~CRelation() = default;
  const std::u16string& GetXPath() const { return xpath_; }
  const std::u16string& GetItemName() const { return item_; }

 private:
  std::u16string xpath_;
  std::u16string item_;
};

}  // namespace qebo::kvsheet
