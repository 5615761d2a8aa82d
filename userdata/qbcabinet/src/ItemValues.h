#pragma once
// The values of an item. Every item of a class has the same value names (its value set); the
// names, their CP932 keys and their order live once per class (ValueNames), and an item keeps
// only its values, one per name in that order. Two names with the same CP932 form are one name,
// as in the map the containers keep.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <atlbase.h>

#include "ValueSets.h"

namespace qebo::qbcabinet {

class ValueNames {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  explicit ValueNames(const std::vector<ValueDef>& defs);
  ValueNames(const ValueNames&) = delete;
  ValueNames& operator=(const ValueNames&) = delete;

  size_t size() const { return entries_.size(); }
  // In the order of the CP932 keys.
  const std::u16string& name(size_t i) const { return entries_[i].name; }
  const ValueDef& def(size_t i) const { return *entries_[i].def; }
  // Positions in the table's order of definition (where initial values are made).
  const std::vector<size_t>& definitionOrder() const { return order_; }
  // The position of a name, or npos.
  size_t find(std::u16string_view name) const;

 private:
  struct Entry {
    std::string key;
    std::u16string name;  // the first name defined with this key
    const ValueDef* def;
  };
  std::vector<Entry> entries_;
  std::vector<size_t> order_;
  std::unordered_map<std::u16string_view, size_t> byName_;  // views of entries_' names
};

class ItemValues {
 public:
  ItemValues() = default;
  explicit ItemValues(const ValueNames& names) : names_(&names), values_(names.size()) {}

  size_t size() const { return values_.size(); }
  const std::u16string& name(size_t i) const { return names_->name(i); }
  CComVariant& operator[](size_t i) { return values_[i]; }
  // The value of a name, or null when the set has no such name.
  CComVariant* Find(std::u16string_view name) {
    size_t i = names_ ? names_->find(name) : ValueNames::npos;
    return i == ValueNames::npos ? nullptr : &values_[i];
  }

 private:
  const ValueNames* names_ = nullptr;
  std::vector<CComVariant> values_;
};

}  // namespace qebo::qbcabinet
