#pragma once
// The ordered name-to-value map in which items keep their values and containers their
// children. Keys are the names' CP932 bytes compared byte by byte (the shorter first when
// one is a prefix of the other); two names with the same CP932 form are one name.
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "AnsiKey.h"

namespace qebo::qbcabinet {

template <class V>
class CLCPropertyMapT {
 public:
  struct Entry {
    std::u16string name;  // the wide name as first added
    V value;
  };
  using Map = std::map<std::string, Entry>;

  // Adds a name with a copy of the value; false (nothing changes) when the name is present.
  bool Add(std::u16string_view name, const V& value) {
    return map_.try_emplace(AnsiKey(name), Entry{std::u16string(name), value}).second;
  }
  V* Find(std::u16string_view name) {
    auto it = map_.find(AnsiKey(name));
    return it == map_.end() ? nullptr : &it->second.value;
  }
  bool Contains(std::u16string_view name) const { return map_.count(AnsiKey(name)) != 0; }
  bool Remove(std::u16string_view name) { return map_.erase(AnsiKey(name)) != 0; }
  size_t Count() const { return map_.size(); }
  void Clear() { map_.clear(); }

  // Entries in key order.
  typename Map::iterator begin() { return map_.begin(); }
  typename Map::iterator end() { return map_.end(); }
  typename Map::const_iterator begin() const { return map_.begin(); }
  typename Map::const_iterator end() const { return map_.end(); }

 private:
  Map map_;
};

}  // namespace qebo::qbcabinet
