#pragma once
// Per-thread object slots: a table of 64 threads with 8 slots each. Slot 2 holds a thread's
// current directory, slot 7 its pooled allocator; objects in slots are owned by the table.
#include <cstdint>
#include <memory>
#include <vector>

namespace qebo::pvcommon {

class kroThreadStorage {
 public:
  virtual ~kroThreadStorage() = default;
};

class kroThreadSlots {
 public:
  static constexpr int kThreads = 64;
  static constexpr int kSlots = 8;

  // The thread's object in the slot (0 = the current thread); a thread without an entry gets
  // one (null returned); message 16581 when all 64 entries belong to threads.
  static kroThreadStorage* Get(int slot, uint32_t thread = 0);
  // Takes ownership; nothing happens for a thread without an entry.
  static void Set(int slot, kroThreadStorage* object, uint32_t thread = 0);
  static void Delete(int slot, uint32_t thread = 0);
  // Deletes the thread's objects and frees its entry for reuse.
  static void ThreadExit(uint32_t thread = 0);
  static uint32_t CurrentThread();
};

// Keyed lists: items sorted by key. Find gives (index, 0) for the first item with the key,
// (index, -1) when the key is smaller than the item at index, (index, 1) when larger.
struct kroKeyedFind {
  size_t index;
  int result;
};
template <class List, class Key>
kroKeyedFind kroKeyedListFind(const List& items, const Key& key) {
  if (items.empty()) return {0, -1};
  size_t lo = 0, hi = items.size() - 1, mid = 0;
  int result = 0;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    const auto& k = items[mid].first;
    if (key == k) {
      while (mid > 0 && items[mid - 1].first == key) --mid;
      return {mid, 0};
    }
    result = key < k ? -1 : 1;
    if (result < 0) {
      if (mid == 0) break;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return {mid, result};
}
// Inserts next to what Find answers so that the list stays sorted.
template <class List, class Item>
void kroKeyedListInsert(List& items, Item item) {
  kroKeyedFind f = kroKeyedListFind(items, item.first);
  size_t at = items.empty() ? 0 : (f.result < 0 ? f.index : f.index + 1);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

}  // namespace qebo::pvcommon

namespace qebo::pvcommon {
// Removes every item with the key.
template <class List, class Key>
void kroKeyedListRemove(List& items, const Key& key) {
  std::erase_if(items, [&](const auto& item) { return item.first == key; });
}
}  // namespace qebo::pvcommon
