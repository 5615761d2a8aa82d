// The clipboard: text, kept in the model (and handed to the display's clipboard when there is one).
#include <cstring>
#include <map>

#include "internal.h"

using namespace qebo::ui::detail;

namespace {
struct Clipboard {
  DWORD openedBy = 0;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
  ~Clipboard() {
    for (auto& [format, h] : data) GlobalFree(h);
  }
};
// Made on first use, after the memory blocks' table, so it goes (freeing its blocks) first.
Clipboard& clipboard() {
  static Clipboard c;
  return c;
}
}  // namespace

BOOL OpenClipboard(HWND owner) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy && c.openedBy != currentThread()) return FALSE;
  c.openedBy = currentThread();
  c.owner = owner;
  return TRUE;
}
BOOL CloseClipboard(void) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread()) return FALSE;
  c.openedBy = 0;
  return TRUE;
}
BOOL EmptyClipboard(void) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread()) return FALSE;
  for (auto& [f, h] : c.data) GlobalFree(h);
  c.data.clear();
  return TRUE;
}
HANDLE SetClipboardData(UINT format, HANDLE data) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread() || !data) return nullptr;
  if (c.data.count(format)) GlobalFree(c.data[format]);
  c.data[format] = data;
  // Text is kept in both forms, as the system synthesises the other one.
  if (format == CF_UNICODETEXT || format == CF_TEXT) {
    UINT other = format == CF_UNICODETEXT ? CF_TEXT : CF_UNICODETEXT;
    if (c.data.count(other)) GlobalFree(c.data[other]);
    c.data.erase(other);
    std::string bytes;
    if (format == CF_UNICODETEXT) {
      auto p = static_cast<const char16_t*>(GlobalLock(data));
      std::u16string w(p, std::char_traits<char16_t>::length(p));
      bytes = toAnsi(w);
      bytes.push_back('\0');
    } else {
      auto p = static_cast<const char*>(GlobalLock(data));
      std::u16string w = fromAnsi(p);
      w.push_back(u'\0');
      bytes.assign(reinterpret_cast<const char*>(w.data()), w.size() * 2);
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    c.data[other] = h;
  }
  return data;
}
HANDLE GetClipboardData(UINT format) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread()) return nullptr;
  auto it = c.data.find(format);
  return it == c.data.end() ? nullptr : it->second;
}
BOOL IsClipboardFormatAvailable(UINT format) {
  Lock l(mutex());
  return clipboard().data.count(format) ? TRUE : FALSE;
}
UINT RegisterClipboardFormatW(LPCWSTR name) { return RegisterWindowMessageW(name); }
