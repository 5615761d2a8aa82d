#pragma once
// What the standard controls share: their state on the window, notices to the parent, colours
// and fonts, the items of list boxes and combo boxes, and the registration of their classes.
#include <memory>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

template <typename T>
T* stateOf(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

template <typename T>
T* createState(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  if (!dynamic_cast<T*>(w->control.get())) w->control = std::make_unique<T>();
  return static_cast<T*>(w->control.get());
}

inline DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

inline void notifyParent(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

inline HBRUSH controlBrush(HWND hwnd, HDC hdc, UINT msg) {
  HWND parent = GetParent(hwnd);
  HBRUSH br = nullptr;
  if (parent)
    br = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
  if (!br) br = reinterpret_cast<HBRUSH>(dialogCtlColor(hwnd, msg, hdc));
  return br;
}

struct FontHolder : ControlState {
  HFONT font = nullptr;
};

inline HFONT fontFor(FontHolder* s) {
  return s && s->font ? s->font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

inline int textWidth(HFONT font, const std::u16string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return s.cx;
}

inline bool handleFont(FontHolder* s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_SETFONT) {
    if (s) s->font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    *result = 0;
    return true;
  }
  if (msg == WM_GETFONT) {
    *result = reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    return true;
  }
  return false;
}

// An item of a list box or a combo box.
struct ListItem {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;
};

// Case-insensitive order of item texts.
int compareNoCase(const std::u16string& a, const std::u16string& b);
// The first item after `after` (wrapping) whose text is `text` (exact) or starts with it; -1.
int findItem(const std::vector<ListItem>& items, int after, const std::u16string& text, bool exact);
// The item operations list boxes and combo boxes share. Both report failure as -1 (LB_ERR,
// CB_ERR); cur is the single selection, kept on its item as items come and go.
// Adds (at the end, or in order when sorted) or inserts at wParam (-1: at the end).
int insertItem(std::vector<ListItem>& items, int& cur, LPCWSTR text, bool add, bool sorted, WPARAM wParam);
// Removes item i; answers the count left, or -1. The selection is dropped with its item.
int removeItem(std::vector<ListItem>& items, int& cur, int i);
const ListItem* itemAt(const std::vector<ListItem>& items, WPARAM i);
// Copies item i's text into the caller's buffer; answers its length, or -1.
LRESULT copyItemText(const std::vector<ListItem>& items, WPARAM i, LPARAM buffer);

// Registers a control's class, global to the process.
void registerControl(const char16_t* name, WNDPROC proc, UINT style = CS_DBLCLKS | CS_PARENTDC);
void registerButtonClass();
void registerStaticClass();
void registerEditClass();
void registerListBoxClass();
void registerComboBoxClasses();

}  // namespace qebo::ui::detail
