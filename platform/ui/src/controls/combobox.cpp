// The combo box control ("ComboBox") and its dropped list ("ComboLBox").
#include <algorithm>
#include <cstring>

#include <commctrl.h>

#include "controls/controls.h"

namespace qebo::ui::detail {

namespace {

struct ComboState : FontHolder {
  std::vector<ListItem> items;
  int cur = -1;
  bool dropped = false;
  int droppedHeight = 100;
  int droppedWidth = 0;
  int itemHeight = 0;
  HWND edit = nullptr;
  bool focused = false;
  int selAtDrop = -1;
  int fieldHeight = 0;  // the selection field's height; 0 until the window is made
  HWND list = nullptr;  // the dropped list: a "ComboLBox" popup, made on first need
};

// The dropped list's own state: the combo it belongs to, the item under the mouse, the first
// item shown.
struct ComboListState : ControlState {
  HWND combo = nullptr;
  int hot = -1;
  int top = 0;
};

constexpr int kMaNoActivate = 3;  // WM_MOUSEACTIVATE: do not activate

void cbShowList(HWND hwnd, ComboState* s);
void cbHideList(HWND hwnd, ComboState* s);
void cbListFollow(ComboState* s);

UINT comboType(HWND hwnd) { return styleOf(hwnd) & 3; }

int cbItemHeight(ComboState* s) {
  if (!s->itemHeight) s->itemHeight = lineHeightFor(fontFor(s)) + 2;
  return s->itemHeight;
}

void cbShowSelection(HWND hwnd, ComboState* s) {
  if (s->edit) {
    std::u16string t =
        s->cur >= 0 && s->cur < static_cast<int>(s->items.size()) ? s->items[s->cur].text : u"";
    auto ew = find(s->edit);
    if (ew) {
      Lock l(mutex());
      ew->text = t;
    }
    SendMessageW(s->edit, EM_SETSEL, 0, -1);
    InvalidateRect(s->edit, nullptr, TRUE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void cbDrop(HWND hwnd, ComboState* s, bool drop, bool accept) {
  if (drop == s->dropped || comboType(hwnd) == CBS_SIMPLE) return;
  if (drop) {
    notifyParent(hwnd, CBN_DROPDOWN);
    s = stateOf<ComboState>(hwnd);
    if (!s || s->dropped) return;
    s->dropped = true;
    s->selAtDrop = s->cur;
    cbShowList(hwnd, s);
  } else {
    s->dropped = false;
    notifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if ((s = stateOf<ComboState>(hwnd))) cbHideList(hwnd, s);
    notifyParent(hwnd, CBN_CLOSEUP);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK comboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<ComboState>(hwnd);
  if (msg == WM_SETFONT && s) {
    s->font = reinterpret_cast<HFONT>(wParam);
    s->itemHeight = 0;
    if (s->edit) SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
    return 0;
  }
  if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int count = s ? static_cast<int>(s->items.size()) : 0;
  switch (msg) {
    case WM_NCCREATE:
      createState<ComboState>(hwnd);
      // A drop-down's scroll bar styles are for its list; the box itself has none (else a
      // scroll bar would stand beside the drop button as a second arrow).
      if (comboType(hwnd) != CBS_SIMPLE)
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(styleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      auto cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (comboType(hwnd) != CBS_SIMPLE) {
        // The window is as high as its selection field; the template height is the list's.
        s->droppedHeight = cs->cy;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        POINT p{wr.left, wr.top};
        if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &p);
        s->fieldHeight = cbItemHeight(s) + 6;
        MoveWindow(hwnd, p.x, p.y, cs->cx, s->fieldHeight, FALSE);
      }
      if (comboType(hwnd) != CBS_DROPDOWNLIST) {
        RECT r;
        GetClientRect(hwnd, &r);
        int bw = comboType(hwnd) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
        s->edit =
            CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3, r.right - bw - 6,
                            cbItemHeight(s), hwnd, reinterpret_cast<HMENU>(1001), nullptr, nullptr);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
        switch (HIWORD(wParam)) {
          case EN_CHANGE:
            notifyParent(hwnd, CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            notifyParent(hwnd, CBN_EDITUPDATE);
            break;
          case EN_SETFOCUS:
            if (!s->focused) {
              s->focused = true;
              notifyParent(hwnd, CBN_SETFOCUS);
            }
            break;
          case EN_KILLFOCUS:
            if (s->focused && GetFocus() != hwnd) {
              s->focused = false;
              if (s->dropped) cbDrop(hwnd, s, false, false);
              notifyParent(hwnd, CBN_KILLFOCUS);
            }
            break;
        }
      }
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
      return insertItem(s->items, s->cur, reinterpret_cast<LPCWSTR>(lParam), msg == CB_ADDSTRING,
                        styleOf(hwnd) & CBS_SORT, wParam);
    case CB_DELETESTRING: {
      bool wasCurrent = s->cur >= 0 && s->cur == static_cast<int>(wParam);
      int left = removeItem(s->items, s->cur, static_cast<int>(wParam));
      if (left >= 0 && wasCurrent) cbShowSelection(hwnd, s);
      return left;
    }
    case CB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      cbShowSelection(hwnd, s);
      return CB_OKAY;
    case CB_GETCOUNT:
      return count;
    case CB_SETCURSEL: {
      int i = static_cast<int>(static_cast<LONG>(wParam));
      if (i < -1 || i >= count) i = -1;
      s->cur = i;
      cbShowSelection(hwnd, s);
      return i < 0 ? CB_ERR : i;
    }
    case CB_GETCURSEL:
      return s->cur;
    case CB_GETLBTEXT:
      return copyItemText(s->items, wParam, lParam);
    case CB_GETLBTEXTLEN: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? static_cast<LRESULT>(it->text.size()) : CB_ERR;
    }
    case CB_GETITEMDATA: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? it->data : CB_ERR;
    }
    case CB_SETITEMDATA: {
      if (!itemAt(s->items, wParam)) return CB_ERR;
      s->items[wParam].data = lParam;
      return CB_OKAY;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                      toWide(reinterpret_cast<LPCWSTR>(lParam)), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int i = findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                       toWide(reinterpret_cast<LPCWSTR>(lParam)), false);
      if (i >= 0) {
        s->cur = i;
        cbShowSelection(hwnd, s);
      }
      return i;
    }
    case CB_SETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(hwnd, &r);
      s->droppedWidth = std::max<int>(static_cast<int>(wParam), r.right - r.left);
      return s->droppedWidth;
    }
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(hwnd, &r);
      return std::max<int>(s->droppedWidth, r.right - r.left);
    }
    case CB_SHOWDROPDOWN:
      cbDrop(hwnd, s, wParam != 0, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT r;
      GetWindowRect(hwnd, &r);
      r.bottom = r.top + std::max<int>(s->droppedHeight, r.bottom - r.top);
      r.right = r.left + std::max<int>(s->droppedWidth, r.right - r.left);
      *reinterpret_cast<RECT*>(lParam) = r;
      return TRUE;
    }
    case CB_LIMITTEXT:
      if (s->edit) SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return s->edit ? SendMessageW(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      return s->edit
                 ? (SendMessageW(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                                 static_cast<SHORT>(HIWORD(lParam))),
                    TRUE)
                 : CB_ERR;
    case CB_SETITEMHEIGHT: {
      int h = static_cast<int>(LOWORD(lParam));
      if (h <= 0 || h > 255) return CB_ERR;
      if (static_cast<int>(static_cast<LONG>(wParam)) == -1 && comboType(hwnd) != CBS_SIMPLE) {
        // The selection field: the window is as high as the field and its frame.
        s->fieldHeight = h + 6;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, s->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (s->edit) {
          RECT r;
          GetClientRect(hwnd, &r);
          MoveWindow(s->edit, 3, 3, r.right - GetSystemMetrics(SM_CXVSCROLL) - 6, h, TRUE);
        }
      } else {
        s->itemHeight = h;
        if (s->list) InvalidateRect(s->list, nullptr, TRUE);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<int>(static_cast<LONG>(wParam)) == -1 && s->fieldHeight) return s->fieldHeight - 6;
      return cbItemHeight(s);
    case CB_GETCOMBOBOXINFO: {
      auto info = reinterpret_cast<COMBOBOXINFO*>(lParam);
      if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
      RECT r;
      GetClientRect(hwnd, &r);
      int bw = comboType(hwnd) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
      info->rcItem = RECT{3, 3, r.right - bw - 3, r.bottom - 3};
      info->rcButton = bw ? RECT{r.right - bw - 2, 2, r.right - 2, r.bottom - 2} : RECT{0, 0, 0, 0};
      info->stateButton = bw ? (s->dropped ? STATE_SYSTEM_PRESSED : 0) : STATE_SYSTEM_INVISIBLE;
      info->hwndCombo = hwnd;
      info->hwndItem = s->edit ? s->edit : hwnd;
      info->hwndList = s->list;
      return TRUE;
    }
    case WM_SETTEXT:
      if (s->edit) return SendMessageW(s->edit, WM_SETTEXT, wParam, lParam);
      {
        int i = findItem(s->items, -1, toWide(reinterpret_cast<LPCWSTR>(lParam)), true);
        if (i < 0) return CB_ERR;
        s->cur = i;
        cbShowSelection(hwnd, s);
        return TRUE;
      }
    case WM_GETTEXT:
      if (s->edit) return SendMessageW(s->edit, WM_GETTEXT, wParam, lParam);
      {
        auto buf = reinterpret_cast<char16_t*>(lParam);
        if (!buf || !wParam) return 0;
        std::u16string t = s->cur >= 0 ? s->items[s->cur].text : u"";
        size_t n = std::min<size_t>(t.size(), wParam - 1);
        std::copy_n(t.data(), n, buf);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
      }
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessageW(s->edit, WM_GETTEXTLENGTH, 0, 0);
      return s->cur >= 0 ? static_cast<LRESULT>(s->items[s->cur].text.size()) : 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      bool alt = msg == WM_SYSKEYDOWN;
      if (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP))) {
        cbDrop(hwnd, s, !s->dropped, true);
        if (!s->dropped && s->cur != s->selAtDrop) notifyParent(hwnd, CBN_SELCHANGE);
        return 0;
      }
      if (alt) return DefWindowProcW(hwnd, msg, wParam, lParam);
      if (wParam == VK_RETURN && s->dropped) {
        cbDrop(hwnd, s, false, true);
        return 0;
      }
      if (wParam == VK_ESCAPE && s->dropped) {
        if (s->cur != s->selAtDrop) {
          s->cur = s->selAtDrop;
          cbShowSelection(hwnd, s);
        }
        cbDrop(hwnd, s, false, false);
        return 0;
      }
      if (count == 0) return 0;
      int to = s->cur;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          to = std::max(0, s->cur - 1);
          break;
        case VK_DOWN:
        case VK_RIGHT:
          to = std::min(count - 1, s->cur + 1);
          break;
        case VK_HOME:
          to = 0;
          break;
        case VK_END:
          to = count - 1;
          break;
        case VK_PRIOR:
          to = std::max(0, s->cur - 8);
          break;
        case VK_NEXT:
          to = std::min(count - 1, s->cur + 8);
          break;
        default:
          return 0;
      }
      if (to != s->cur) {
        s->cur = to;
        cbShowSelection(hwnd, s);
        cbListFollow(s);
        if (!s->dropped) notifyParent(hwnd, CBN_SELENDOK);
        notifyParent(hwnd, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_CHAR: {
      if (s->edit) return SendMessageW(s->edit, msg, wParam, lParam);
      char16_t c = static_cast<char16_t>(wParam);
      if (c < 0x20) return 0;
      int i = findItem(s->items, s->cur, std::u16string(1, c), false);
      if (i >= 0 && i != s->cur) {
        s->cur = i;
        cbShowSelection(hwnd, s);
        notifyParent(hwnd, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      if (comboType(hwnd) == CBS_DROPDOWNLIST ||
          GET_X_LPARAM(lParam) >=
              (static_cast<int>(find(hwnd)->client.right) - GetSystemMetrics(SM_CXVSCROLL) - 2))
        cbDrop(hwnd, s, !s->dropped, true);
      return 0;
    case WM_SETFOCUS:
      if (s->edit) {
        SetFocus(s->edit);
        SendMessageW(s->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      if (!s->focused) {
        s->focused = true;
        notifyParent(hwnd, CBN_SETFOCUS);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit && reinterpret_cast<HWND>(wParam) == s->edit) return 0;
      if (s->dropped) cbDrop(hwnd, s, false, false);
      if (s->focused) {
        s->focused = false;
        notifyParent(hwnd, CBN_KILLFOCUS);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (!wParam && s->dropped) cbDrop(hwnd, s, false, false);
      if (s->edit) EnableWindow(s->edit, wParam != 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      if (s->list) {
        HWND list = s->list;
        s->list = nullptr;
        s->dropped = false;
        DestroyWindow(list);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        bool list = comboType(hwnd) == CBS_DROPDOWNLIST;
        FillRect(hdc, &r, controlBrush(hwnd, hdc, list ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT));
        RECT e = r;
        DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        int bw = GetSystemMetrics(SM_CXVSCROLL);
        if (comboType(hwnd) != CBS_SIMPLE) {
          RECT b{e.right - bw, e.top, e.right, e.bottom};
          DrawFrameControl(hdc, &b, DFC_SCROLL,
                           DFCS_SCROLLCOMBOBOX | (s->dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                               (IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE));
          e.right -= bw;
        }
        if (list) {
          HGDIOBJ old = SelectObject(hdc, fontFor(s));
          SetBkMode(hdc, TRANSPARENT);
          RECT tr{e.left + 1, e.top + 1, e.right - 1, e.bottom - 1};
          if (s->focused && !s->dropped) {
            FillRect(hdc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else if (!IsWindowEnabled(hwnd)) {
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
          }
          if (s->cur >= 0) {
            RECT t2 = tr;
            t2.left += 2;
            DrawTextW(hdc, s->items[s->cur].text.c_str(), -1, &t2, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
          }
          if (s->focused && !s->dropped) DrawFocusRect(hdc, &tr);
          SelectObject(hdc, old);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// The combo box's dropped list: a popup ("ComboLBox") below the combo box that shows the items,
// follows the mouse and takes a click; the keys stay with the combo box, whose selection it
// shows. While it is open it holds the mouse capture, so a click elsewhere closes it.

ComboListState* listStateOf(HWND list) { return stateOf<ComboListState>(list); }

int cbVisibleRows(HWND list, ComboState* s) {
  RECT r;
  GetClientRect(list, &r);
  return std::max(1, static_cast<int>(r.bottom) / cbItemHeight(s));
}

void cbListScrollBar(HWND list, ComboState* s, ComboListState* l) {
  if (!(styleOf(list) & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = std::max(0, static_cast<int>(s->items.size()) - 1);
  si.nPage = static_cast<UINT>(cbVisibleRows(list, s));
  si.nPos = l->top;
  SetScrollInfo(list, SB_VERT, &si, TRUE);
}

void cbListScrollTo(HWND list, ComboState* s, ComboListState* l, int top) {
  int most = std::max(0, static_cast<int>(s->items.size()) - cbVisibleRows(list, s));
  top = std::clamp(top, 0, most);
  if (top == l->top) return;
  l->top = top;
  cbListScrollBar(list, s, l);
  InvalidateRect(list, nullptr, TRUE);
}

// After the keys moved the selection: the list shows and highlights it.
void cbListFollow(ComboState* s) {
  if (!s->list || !s->dropped) return;
  auto l = listStateOf(s->list);
  if (!l) return;
  l->hot = s->cur;
  int rows = cbVisibleRows(s->list, s);
  if (s->cur >= 0 && s->cur < l->top) cbListScrollTo(s->list, s, l, s->cur);
  if (s->cur >= l->top + rows) cbListScrollTo(s->list, s, l, s->cur - rows + 1);
  InvalidateRect(s->list, nullptr, TRUE);
}

void cbShowList(HWND hwnd, ComboState* s) {
  if (!s->list || !IsWindow(s->list))
    s->list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", u"", WS_POPUP | WS_BORDER, 0, 0,
                              10, 10, hwnd, nullptr, nullptr, nullptr);
  if (!s->list) return;
  auto l = listStateOf(s->list);
  if (!l) return;
  l->combo = hwnd;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int ih = cbItemHeight(s), n = static_cast<int>(s->items.size());
  int field = wr.bottom - wr.top;
  // The template's height less the field's, at least one row, no more than the items need.
  int height = std::max(s->droppedHeight - field, ih + 2);
  bool scroll = n * ih + 2 > height;
  if (!scroll) height = std::max(n, 1) * ih + 2;
  int width = std::max<int>(s->droppedWidth, wr.right - wr.left);
  int y = wr.bottom;
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && wr.top - height >= 0) y = wr.top - height;  // above
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(s->list, GWL_STYLE));
  SetWindowLongPtrW(s->list, GWL_STYLE, scroll ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL));
  l->hot = s->cur;
  if (s->edit) {  // with an edit field: the item its text names
    char16_t text[512]{};
    GetWindowTextW(s->edit, text, 512);
    l->hot = findItem(s->items, -1, text, true);
  }
  l->top = 0;
  SetWindowPos(s->list, HWND_TOPMOST, wr.left, y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  ShowScrollBar(s->list, SB_VERT, scroll);
  cbListScrollBar(s->list, s, l);
  cbListFollow(s);
  InvalidateRect(s->list, nullptr, TRUE);
  SetCapture(s->list);
}

void cbHideList(HWND, ComboState* s) {
  if (!s->list || !IsWindow(s->list)) return;
  if (GetCapture() == s->list) ReleaseCapture();
  ShowWindow(s->list, SW_HIDE);
}

// The item at a point of the list's client area, or -1.
int cbListItemAt(HWND list, ComboState* s, ComboListState* l, POINT p) {
  RECT r;
  GetClientRect(list, &r);
  if (!PtInRect(&r, p)) return -1;
  int i = l->top + p.y / cbItemHeight(s);
  return i < static_cast<int>(s->items.size()) ? i : -1;
}

LRESULT CALLBACK comboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    createState<ComboListState>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  auto l = listStateOf(hwnd);
  HWND combo = l ? l->combo : nullptr;
  auto s = combo ? stateOf<ComboState>(combo) : nullptr;
  if (!l || !s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return kMaNoActivate;
    case WM_MOUSEMOVE: {
      int i = cbListItemAt(hwnd, s, l, p);
      if (i >= 0 && i != l->hot) {
        l->hot = i;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT r;
      GetClientRect(hwnd, &r);
      if (PtInRect(&r, p)) {
        int i = cbListItemAt(hwnd, s, l, p);
        if (i >= 0) l->hot = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      // The scroll bar at the right takes the click; anywhere else closes the list.
      RECT wr;
      GetWindowRect(hwnd, &wr);
      POINT sp = p;
      ClientToScreen(hwnd, &sp);
      if (PtInRect(&wr, sp) && (styleOf(hwnd) & WS_VSCROLL) && p.x >= r.right) {
        int arrow = GetSystemMetrics(SM_CYVSCROLL);
        if (p.y < arrow)
          cbListScrollTo(hwnd, s, l, l->top - 1);
        else if (p.y >= r.bottom - arrow)
          cbListScrollTo(hwnd, s, l, l->top + 1);
        else
          cbListScrollTo(
              hwnd, s, l,
              MulDiv(p.y - arrow, static_cast<int>(s->items.size()), std::max(1, r.bottom - 2 * arrow)) -
                  cbVisibleRows(hwnd, s) / 2);
        return 0;
      }
      cbDrop(combo, s, false, false);
      return 0;
    }
    case WM_LBUTTONUP: {
      int i = cbListItemAt(hwnd, s, l, p);
      if (i < 0) return 0;  // released off the items (as after the click that opened the list)
      if (i != s->cur) {
        s->cur = i;
        cbShowSelection(combo, s);
        notifyParent(combo, CBN_SELCHANGE);
        if (!(s = stateOf<ComboState>(combo))) return 0;
      }
      cbDrop(combo, s, false, true);
      return 0;
    }
    case WM_MOUSEWHEEL:
      cbListScrollTo(hwnd, s, l, l->top - 3 * static_cast<short>(HIWORD(wParam)) / 120);
      return 0;
    case WM_VSCROLL: {
      int rows = cbVisibleRows(hwnd, s);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          cbListScrollTo(hwnd, s, l, l->top - 1);
          break;
        case SB_LINEDOWN:
          cbListScrollTo(hwnd, s, l, l->top + 1);
          break;
        case SB_PAGEUP:
          cbListScrollTo(hwnd, s, l, l->top - rows);
          break;
        case SB_PAGEDOWN:
          cbListScrollTo(hwnd, s, l, l->top + rows);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          cbListScrollTo(hwnd, s, l, static_cast<short>(HIWORD(wParam)));
          break;
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Something else took the mouse: the list closes as if cancelled.
      if (reinterpret_cast<HWND>(lParam) != hwnd && s->dropped && s->list == hwnd)
        cbDrop(combo, s, false, false);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ old = SelectObject(hdc, fontFor(s));
        SetBkMode(hdc, TRANSPARENT);
        int h = cbItemHeight(s), n = static_cast<int>(s->items.size());
        int shown = l->hot >= 0 ? l->hot : s->cur;
        for (int i = l->top, y = 0; i < n && y < r.bottom; ++i, y += h) {
          RECT ir{0, y, r.right, y + h};
          if (i == shown) {
            FillRect(hdc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else {
            SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
          }
          RECT tr{3, y, r.right - 2, y + h};
          DrawTextW(hdc, s->items[i].text.c_str(), -1, &tr,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        }
        SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void registerComboBoxClasses() {
  registerControl(u"ComboBox", comboProc);
  registerControl(u"ComboLBox", comboListProc, CS_DBLCLKS);
}

}  // namespace qebo::ui::detail
