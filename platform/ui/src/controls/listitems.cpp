// The items of list boxes and combo boxes.
#include <algorithm>
#include <cstring>

#include "controls/controls.h"

namespace qebo::ui::detail {

int compareNoCase(const std::u16string& a, const std::u16string& b) {
  std::u16string ua = upper(a), ub = upper(b);
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

int findItem(const std::vector<ListItem>& items, int after, const std::u16string& text, bool exact) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  std::u16string key = upper(text);
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    std::u16string u = upper(items[i].text);
    if (exact ? u == key : u.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

// Adds (at the end, or in order when sorted) or inserts at wParam (-1: at the end).
int insertItem(std::vector<ListItem>& items, int& cur, LPCWSTR text, bool add, bool sorted, WPARAM wParam) {
  ListItem item{toWide(text), 0, false};
  int count = static_cast<int>(items.size());
  int index;
  if (add && sorted) {
    index = 0;
    while (index < count && compareNoCase(items[index].text, item.text) <= 0) ++index;
  } else if (add) {
    index = count;
  } else {
    index = static_cast<int>(static_cast<LONG>(wParam));
    if (index < 0) index = count;
    if (index > count) return -1;
  }
  items.insert(items.begin() + index, std::move(item));
  if (cur >= index) ++cur;
  return index;
}

// Removes item i; answers the count left, or -1. The selection is dropped with its item.
int removeItem(std::vector<ListItem>& items, int& cur, int i) {
  if (i < 0 || i >= static_cast<int>(items.size())) return -1;
  items.erase(items.begin() + i);
  if (cur == i)
    cur = -1;
  else if (cur > i)
    --cur;
  return static_cast<int>(items.size());
}

const ListItem* itemAt(const std::vector<ListItem>& items, WPARAM i) {
  return i < items.size() ? &items[i] : nullptr;
}

// Copies item i's text into the caller's buffer; answers its length, or -1.
LRESULT copyItemText(const std::vector<ListItem>& items, WPARAM i, LPARAM buffer) {
  const ListItem* it = itemAt(items, i);
  if (!it) return -1;
  auto buf = reinterpret_cast<char16_t*>(buffer);
  std::copy(it->text.begin(), it->text.end(), buf);
  buf[it->text.size()] = 0;
  return static_cast<LRESULT>(it->text.size());
}

}  // namespace qebo::ui::detail
