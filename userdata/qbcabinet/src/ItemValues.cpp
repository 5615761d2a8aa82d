#include "ItemValues.h"

#include <algorithm>
#include <map>

#include "AnsiKey.h"

namespace qebo::qbcabinet {

ValueNames::ValueNames(const std::vector<ValueDef>& defs) {
  std::map<std::string, const ValueDef*> byKey;
  std::vector<std::string> definition;
  for (const auto& def : defs) {
    std::string key = AnsiKey(def.name);
    if (byKey.try_emplace(key, &def).second) definition.push_back(key);  // the first one stays
  }
  entries_.reserve(byKey.size());
  for (const auto& [key, def] : byKey) entries_.push_back({key, std::u16string(def->name), def});
  for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, i);
  for (const auto& key : definition)
    order_.push_back(
        static_cast<size_t>(std::lower_bound(entries_.begin(), entries_.end(), key,
                                             [](const Entry& e, const std::string& k) { return e.key < k; }) -
                            entries_.begin()));
}

size_t ValueNames::find(std::u16string_view name) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  // Another spelling of the same CP932 form.
  std::string key = AnsiKey(name);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, const std::string& k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? static_cast<size_t>(it - entries_.begin()) : npos;
}

}  // namespace qebo::qbcabinet
