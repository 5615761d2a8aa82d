// Menus: menu bars, popup menus with check and gray states, popup menus tracked in a modal
// loop (a window of class "#32768"), system menus and accelerator tables.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

struct Item {
  UINT type = MFT_STRING;  // MFT_SEPARATOR, MFT_OWNERDRAW, MFT_RADIOCHECK
  UINT state = 0;          // MFS_GRAYED, MFS_CHECKED, MFS_DEFAULT
  UINT id = 0;
  HMENU sub = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

std::map<HMENU, std::shared_ptr<Menu>>& menus() {
  static auto* m = new std::map<HMENU, std::shared_ptr<Menu>>;
  return *m;
}
std::map<HACCEL, std::vector<ACCEL>>& accelerators() {
  static auto* a = new std::map<HACCEL, std::vector<ACCEL>>;
  return *a;
}

std::shared_ptr<Menu> menuOf(HMENU h) {
  Lock l(mutex());
  auto it = menus().find(h);
  return it == menus().end() ? nullptr : it->second;
}

HMENU newMenu(bool popup) {
  Lock l(mutex());
  auto h = reinterpret_cast<HMENU>(newHandle());
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  menus()[h] = m;
  return h;
}

// The item an id or position names, searching submenus for ids.
Item* locate(HMENU h, UINT item, bool byPosition, HMENU* owner = nullptr, size_t* index = nullptr) {
  auto m = menuOf(h);
  if (!m) return nullptr;
  if (byPosition) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = h;
    if (index) *index = item;
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    auto& it = m->items[i];
    if (!it.sub && it.id == item && !(it.type & MFT_SEPARATOR)) {
      if (owner) *owner = h;
      if (index) *index = i;
      return &it;
    }
    if (it.sub)
      if (Item* found = locate(it.sub, item, false, owner, index)) return found;
  }
  // A popup item can be named by its submenu handle.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].sub && reinterpret_cast<UINT_PTR>(m->items[i].sub) == item) {
      if (owner) *owner = h;
      if (index) *index = i;
      return &m->items[i];
    }
  return nullptr;
}

Item itemFrom(UINT flags, UINT_PTR idNew, LPCWSTR text) {
  Item it;
  if (flags & MF_SEPARATOR) it.type = MFT_SEPARATOR;
  if (flags & MF_OWNERDRAW) {
    it.type |= MFT_OWNERDRAW;
    it.data = reinterpret_cast<ULONG_PTR>(text);
  } else if (text && !(flags & (MF_SEPARATOR | MF_BITMAP))) {
    it.text = text;
  }
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
  if (flags & MF_POPUP)
    it.sub = reinterpret_cast<HMENU>(idNew);
  else
    it.id = static_cast<UINT>(idNew);
  return it;
}

HMENU buildMenu(const std::vector<MenuItem>& items, bool popup) {
  HMENU h = popup ? CreatePopupMenu() : CreateMenu();
  for (auto& i : items) {
    if (!i.popup.empty()) {
      AppendMenuW(h, MF_POPUP | i.flags, reinterpret_cast<UINT_PTR>(buildMenu(i.popup, true)),
                  i.text.c_str());
    } else if (i.text.empty() && i.id == 0) {
      AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(h, MF_STRING | i.flags, i.id, i.text.c_str());
    }
  }
  return h;
}

// ---- Tracking a popup menu.

constexpr int kItemHeight = 18, kSeparatorHeight = 8;

struct Tracking : ControlState {
  HMENU menu = nullptr;
  int hot = -1;
  bool done = false;
  UINT chosen = 0;
};

Tracking* trackingOf(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<Tracking*>(w->control.get()) : nullptr;
}

int itemAt(const Menu& m, int y) {
  int top = 3;
  for (size_t i = 0; i < m.items.size(); ++i) {
    int h = (m.items[i].type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    if (y >= top && y < top + h) return static_cast<int>(i);
    top += h;
  }
  return -1;
}

bool selectable(const Item& it) {
  return !(it.type & MFT_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

LRESULT CALLBACK popupMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto t = trackingOf(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      find(hwnd)->control = std::make_unique<Tracking>();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      auto m = t ? menuOf(t->menu) : nullptr;
      if (hdc && m) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_MENU));
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        int top = 3;
        for (size_t i = 0; i < m->items.size(); ++i) {
          auto& it = m->items[i];
          if (it.type & MFT_SEPARATOR) {
            RECT s{r.left + 2, top + 3, r.right - 2, top + 5};
            DrawEdge(hdc, &s, EDGE_ETCHED, BF_TOP);
            top += kSeparatorHeight;
            continue;
          }
          RECT ir{r.left + 3, top, r.right - 3, top + kItemHeight};
          bool hot = static_cast<int>(i) == t->hot;
          if (hot) FillRect(hdc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
          SetTextColor(hdc, GetSysColor((it.state & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                        : hot                                  ? COLOR_HIGHLIGHTTEXT
                                                                               : COLOR_MENUTEXT));
          if (it.state & MF_CHECKED) {
            RECT c{ir.left, ir.top + 2, ir.left + 14, ir.bottom - 2};
            DrawFrameControl(hdc, &c, DFC_MENU, DFCS_MENUCHECK);
          }
          RECT tr{ir.left + 18, ir.top, ir.right - 16, ir.bottom};
          std::u16string text = it.text, accel;
          if (auto tab = text.find(u'\t'); tab != std::u16string::npos) {
            accel = text.substr(tab + 1);
            text.resize(tab);
          }
          DrawTextW(hdc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER);
          if (!accel.empty()) DrawTextW(hdc, accel.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
          if (it.sub) {
            RECT a{ir.right - 14, ir.top, ir.right, ir.bottom};
            DrawTextW(hdc, u"▶", 1, &a, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
          }
          top += kItemHeight;
        }
        SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void moveHot(HWND hwnd, Tracking* t, int step) {
  auto m = menuOf(t->menu);
  if (!m || m->items.empty()) return;
  int n = static_cast<int>(m->items.size());
  int i = t->hot;
  for (int k = 0; k < n; ++k) {
    i = ((i < 0 ? (step > 0 ? -1 : 0) : i) + step + n) % n;
    if (selectable(m->items[i])) {
      t->hot = i;
      InvalidateRect(hwnd, nullptr, FALSE);
      return;
    }
  }
}

void choose(Tracking* t, int i) {
  auto m = menuOf(t->menu);
  if (!m || i < 0 || i >= static_cast<int>(m->items.size()) || !selectable(m->items[i]) || m->items[i].sub)
    return;
  t->chosen = m->items[i].id;
  t->done = true;
}

void ensurePopupClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = popupMenuProc;
    wc.lpszClassName = u"#32768";
    RegisterClassExW(&wc);
  });
}

}  // namespace

HMENU menuFromTemplate(const std::vector<MenuItem>& items) { return buildMenu(items, false); }

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

HMENU CreateMenu(void) { return newMenu(false); }
HMENU CreatePopupMenu(void) { return newMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  auto m = menuOf(menu);
  if (!m) return FALSE;
  for (auto& it : m->items)
    if (it.sub) DestroyMenu(it.sub);
  Lock l(mutex());
  menus().erase(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menuOf(menu) != nullptr; }

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto items = registeredMenu(instance, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  if (!items) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return buildMenu(*items, false);
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  auto m = menuOf(menu);
  if (!m) return FALSE;
  m->items.push_back(itemFrom(flags, idNewItem, text));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  auto m = menuOf(menu);
  if (!m) return FALSE;
  Item it = itemFrom(flags, idNewItem, text);
  if (flags & MF_BYPOSITION) {
    size_t pos =
        position == static_cast<UINT>(-1) ? m->items.size() : std::min<size_t>(position, m->items.size());
    m->items.insert(m->items.begin() + pos, it);
    return TRUE;
  }
  HMENU owner;
  size_t index;
  if (!locate(menu, position, false, &owner, &index)) return FALSE;
  auto o = menuOf(owner);
  o->items.insert(o->items.begin() + index, it);
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (!info) return FALSE;
  Item it;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) it.type = info->fType;
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it.sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !(it.type & MFT_SEPARATOR))
    it.text = info->dwTypeData;
  auto m = menuOf(menu);
  if (!m) return FALSE;
  size_t pos = m->items.size();
  HMENU owner = menu;
  if (byPosition) {
    pos = std::min<size_t>(item, m->items.size());
  } else if (!locate(menu, item, false, &owner, &pos)) {
    pos = m->items.size();
    owner = menu;
  }
  auto o = menuOf(owner);
  o->items.insert(o->items.begin() + pos, it);
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  Item* it = locate(menu, item, byPosition);
  if (!it || !info) return FALSE;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      UINT n = std::min<UINT>(static_cast<UINT>(it->text.size()), info->cch - 1);
      std::copy_n(it->text.data(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
    }
    info->cch = static_cast<UINT>(it->text.size());
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  Item* it = locate(menu, item, byPosition);
  if (!it || !info) return FALSE;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) it->type = info->fType;
  if (info->fMask & MIIM_STATE) it->state = info->fState;
  if (info->fMask & MIIM_ID) it->id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it->sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) it->text = info->dwTypeData;
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  Item* it = locate(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  *it = itemFrom(flags, idNewItem, text);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check) {
  Item* it = locate(menu, idCheckItem, (check & MF_BYPOSITION) != 0);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  bool byPos = flags & MF_BYPOSITION;
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    Item* it = locate(menu, i, byPos);
    if (!it) continue;
    found = true;
    if (i == check) {
      it->state |= MF_CHECKED;
      it->type |= MFT_RADIOCHECK;
    } else {
      it->state &= ~MF_CHECKED;
    }
  }
  return found;
}

BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable) {
  Item* it = locate(menu, idEnableItem, (enable & MF_BYPOSITION) != 0);
  if (!it) return -1;
  UINT old = it->state & (MF_GRAYED | MF_DISABLED);
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  Item* it = locate(menu, id, (flags & MF_BYPOSITION) != 0);
  if (!it) return static_cast<UINT>(-1);
  UINT s = it->state | (it->type & (MF_SEPARATOR | MF_OWNERDRAW));
  if (it->sub) {
    auto sub = menuOf(it->sub);
    s |= MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return s;
}

int GetMenuItemCount(HMENU menu) {
  auto m = menuOf(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  Item* it = locate(menu, static_cast<UINT>(pos), TRUE);
  if (!it || it->sub) return static_cast<UINT>(-1);
  return it->id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  Item* it = locate(menu, static_cast<UINT>(pos), TRUE);
  return it ? it->sub : nullptr;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
  Item* it = locate(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!it) return 0;
  if (!text || maxCount <= 0) return static_cast<int>(it->text.size());
  int n = std::min<int>(static_cast<int>(it->text.size()), maxCount - 1);
  std::copy_n(it->text.data(), n, text);
  text[n] = 0;
  return n;
}

namespace {
BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroy) {
  HMENU owner;
  size_t index;
  if (!locate(menu, position, (flags & MF_BYPOSITION) != 0, &owner, &index)) return FALSE;
  auto o = menuOf(owner);
  HMENU sub = o->items[index].sub;
  o->items.erase(o->items.begin() + index);
  if (destroy && sub) DestroyMenu(sub);
  return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, true); }

HMENU GetMenu(HWND hwnd) {
  auto w = find(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  auto w = find(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  {
    Lock l(mutex());
    w->menu = menu;
  }
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) { return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  static auto* systemMenus = new std::map<HWND, HMENU>;
  if (!IsWindow(hwnd)) return nullptr;
  Lock l(mutex());
  auto& m = (*systemMenus)[hwnd];
  if (revert) {
    if (m) DestroyMenu(m);
    m = nullptr;
    return nullptr;
  }
  if (!m) {
    m = CreatePopupMenu();
    AppendMenuW(m, MF_STRING, SC_RESTORE, u"元のサイズに戻す(&R)");
    AppendMenuW(m, MF_STRING, SC_MOVE, u"移動(&M)");
    AppendMenuW(m, MF_STRING, SC_SIZE, u"サイズ変更(&S)");
    AppendMenuW(m, MF_STRING, SC_MINIMIZE, u"最小化(&N)");
    AppendMenuW(m, MF_STRING, SC_MAXIMIZE, u"最大化(&X)");
    AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m, MF_STRING, SC_CLOSE, u"閉じる(&C)\tAlt+F4");
  }
  return m;
}

namespace {
thread_local HWND activeMenuWindow = nullptr;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  auto m = menuOf(menu);
  if (!m || !IsWindow(hwnd)) return FALSE;
  ensurePopupClass();
  if (!(flags & TPM_NONOTIFY)) {
    SendMessageW(hwnd, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  }
  int height = 6, width = 120;
  {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (auto& it : m->items) {
      height += (it.type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
      SIZE s{};
      GetTextExtentPoint32W(dc, it.text.c_str(), static_cast<int>(it.text.size()), &s);
      width = std::max<int>(width, s.cx + 48);
    }
    DeleteDC(dc);
  }
  if (flags & TPM_RIGHTALIGN)
    x -= width;
  else if (flags & TPM_CENTERALIGN)
    x -= width / 2;
  if (flags & TPM_BOTTOMALIGN)
    y -= height;
  else if (flags & TPM_VCENTERALIGN)
    y -= height / 2;
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"#32768", u"", WS_POPUP,
                               x, y, width, height, hwnd, nullptr, nullptr, nullptr);
  auto t = trackingOf(popup);
  t->menu = menu;
  ShowWindow(popup, SW_SHOWNA);
  HWND previous = activeMenuWindow;
  activeMenuWindow = popup;
  // The menu holds the mouse while it is up: a click elsewhere closes it and reaches (and
  // activates) nothing else.
  SetCapture(popup);
  bool first = true;
  while (IsWindow(popup) && !t->done) {
    if (first) {
      first = false;
      onModalStarted(popup);
      continue;
    }
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (CallMsgFilterW(&msg, MSGF_MENU)) continue;
    // The menu takes the keyboard and the mouse while it is up.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      switch (msg.wParam) {
        case VK_UP:
          moveHot(popup, t, -1);
          break;
        case VK_DOWN:
          moveHot(popup, t, 1);
          break;
        case VK_RETURN:
          choose(t, t->hot);
          break;
        case VK_ESCAPE:
        case VK_MENU:
          t->done = true;
          break;
        default:
          TranslateMessage(&msg);  // characters choose items by their mnemonic
      }
      continue;
    }
    if (msg.message == WM_CHAR) {
      // A mnemonic ("&F") chooses its item.
      char16_t c = static_cast<char16_t>(msg.wParam);
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      for (size_t i = 0; i < m->items.size(); ++i) {
        auto pos = m->items[i].text.find(u'&');
        if (pos != std::u16string::npos && pos + 1 < m->items[i].text.size()) {
          char16_t k = m->items[i].text[pos + 1];
          if (k >= u'a' && k <= u'z') k = static_cast<char16_t>(k - 32);
          if (k == c) {
            choose(t, static_cast<int>(i));
            break;
          }
        }
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_LBUTTONDOWN ||
        msg.message == WM_RBUTTONDOWN || msg.message == WM_MOUSEMOVE) {
      POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      MapWindowPoints(msg.hwnd, popup, &p, 1);
      RECT r;
      GetClientRect(popup, &r);
      bool inside = PtInRect(&r, p);
      int i = inside ? itemAt(*m, p.y) : -1;
      if (msg.message == WM_MOUSEMOVE) {
        if (inside && i != t->hot) {
          t->hot = i;
          InvalidateRect(popup, nullptr, FALSE);
        }
      } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
        if (inside) choose(t, i);
      } else if (!inside) {
        t->done = true;  // a click elsewhere closes the menu
      }
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  activeMenuWindow = previous;
  if (GetCapture() == popup) ReleaseCapture();
  UINT chosen = t && t->done ? t->chosen : 0;
  if (IsWindow(popup)) DestroyWindow(popup);
  if (!(flags & TPM_NONOTIFY)) SendMessageW(hwnd, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL EndMenu(void) {
  if (auto t = trackingOf(activeMenuWindow)) {
    t->done = true;
    t->chosen = 0;
    return TRUE;
  }
  return FALSE;
}

// Accelerators.
HACCEL CreateAcceleratorTableW(LPACCEL accels, int count) {
  if (!accels || count <= 0) return nullptr;
  Lock l(mutex());
  auto h = reinterpret_cast<HACCEL>(newHandle());
  accelerators()[h] = std::vector<ACCEL>(accels, accels + count);
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL accel) {
  Lock l(mutex());
  return accelerators().erase(accel) ? TRUE : FALSE;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto table = registeredAccelerators(instance, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  if (!table) return nullptr;
  std::vector<ACCEL> copy = *table;
  return CreateAcceleratorTableW(copy.data(), static_cast<int>(copy.size()));
}

int TranslateAcceleratorW(HWND hwnd, HACCEL accel, LPMSG msg) {
  if (!hwnd || !msg) return 0;
  std::vector<ACCEL> table;
  {
    Lock l(mutex());
    auto it = accelerators().find(accel);
    if (it == accelerators().end()) return 0;
    table = it->second;
  }
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  BYTE mods = (GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) |
              (GetKeyState(VK_MENU) < 0 ? FALT : 0);
  for (auto& a : table) {
    bool match;
    if (a.fVirt & FVIRTKEY)
      match = keyDown && a.key == msg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods;
    else
      match = charMsg && a.key == msg->wParam && ((a.fVirt & FALT) != 0) == ((mods & FALT) != 0);
    if (!match) continue;
    // A command whose menu item is disabled is not sent.
    HMENU bar = GetMenu(GetAncestor(hwnd, GA_ROOT));
    if (bar) {
      UINT state = GetMenuState(bar, a.cmd, MF_BYCOMMAND);
      if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
