#pragma once
// The invoice forms whose listed item elements the check and the conversion pass over.
#include <map>
#include <string>
#include <vector>

namespace qebo::qbcharcheck {

class InvoiceForms {
 public:
  // Form id (exact, case-sensitive) to its exempt item elements, in ascending form id.
  static const std::map<std::u16string, std::vector<std::u16string>>& Table();
  // Every form id followed by its items, in the table's order.
  static const std::vector<std::u16string>& WantedNames();
};

}  // namespace qebo::qbcharcheck
