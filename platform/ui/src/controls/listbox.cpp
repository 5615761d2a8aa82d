// The list box control ("ListBox").
#include <algorithm>
#include <cstring>

#include "controls/controls.h"

namespace qebo::ui::detail {

namespace {

struct ListBoxState : FontHolder {
  std::vector<ListItem> items;
  int cur = -1;   // selection of a single-selection list
  int caret = 0;  // focus item
  int top = 0;
  int itemHeight = 0;
  int anchor = 0;
  int extent = 0;  // the width the horizontal scroll bar scrolls over, in pixels
  bool focused = false;
};

bool multiSel(HWND hwnd) { return styleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }

int lbItemHeight(ListBoxState* s) {
  if (!s->itemHeight) s->itemHeight = lineHeightFor(fontFor(s)) + 1;
  return s->itemHeight;
}

void lbSelect(HWND hwnd, ListBoxState* s, int index, bool notify) {
  if (!multiSel(hwnd)) {
    s->cur = index;
  } else {
    for (auto& it : s->items) it.selected = false;
    if (index >= 0 && index < static_cast<int>(s->items.size())) s->items[index].selected = true;
  }
  if (index >= 0) s->caret = index;
  RECT r;
  GetClientRect(hwnd, &r);
  int visible = std::max(1, (r.bottom - r.top) / lbItemHeight(s));
  if (index >= 0 && index < s->top) s->top = index;
  if (index >= s->top + visible) s->top = index - visible + 1;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (notify && (styleOf(hwnd) & LBS_NOTIFY)) notifyParent(hwnd, LBN_SELCHANGE);
}

LRESULT CALLBACK listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<ListBoxState>(hwnd);
  LRESULT fr;
  if (handleFont(s, hwnd, msg, wParam, lParam, &fr)) {
    if (msg == WM_SETFONT && s) s->itemHeight = 0;
    return fr;
  }
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int count = s ? static_cast<int>(s->items.size()) : 0;
  switch (msg) {
    case WM_NCCREATE:
      createState<ListBoxState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      int index = insertItem(s->items, s->cur, reinterpret_cast<LPCWSTR>(lParam), msg == LB_ADDSTRING,
                             styleOf(hwnd) & LBS_SORT, wParam);
      if (index >= 0) InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case LB_DELETESTRING: {
      int left = removeItem(s->items, s->cur, static_cast<int>(wParam));
      if (left >= 0) InvalidateRect(hwnd, nullptr, TRUE);
      return left;
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      s->top = s->caret = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_SETCURSEL: {
      if (multiSel(hwnd)) return LB_ERR;
      int i = static_cast<int>(static_cast<LONG>(wParam));
      if (i < -1 || i >= count) {
        lbSelect(hwnd, s, -1, false);
        return LB_ERR;
      }
      lbSelect(hwnd, s, i, false);
      return i < 0 ? LB_ERR : i;
    }
    case LB_GETCURSEL:
      if (multiSel(hwnd)) return s->caret < count ? s->caret : LB_ERR;
      return s->cur;
    case LB_SETSEL: {
      if (!multiSel(hwnd)) return LB_ERR;
      int i = static_cast<int>(static_cast<LONG>(lParam));
      if (i == -1) {
        for (auto& it : s->items) it.selected = wParam != 0;
      } else if (i >= 0 && i < count) {
        s->items[i].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return LB_ERR;
      return multiSel(hwnd) ? s->items[i].selected : (s->cur == i);
    }
    case LB_GETSELCOUNT: {
      if (!multiSel(hwnd)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multiSel(hwnd)) return LB_ERR;
      auto out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < count && n < static_cast<int>(wParam); ++i)
        if (s->items[i].selected) out[n++] = i;
      return n;
    }
    case LB_GETTEXT:
      return copyItemText(s->items, wParam, lParam);
    case LB_GETTEXTLEN: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? static_cast<LRESULT>(it->text.size()) : LB_ERR;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                      toWide(reinterpret_cast<LPCWSTR>(lParam)), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int i = findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                       toWide(reinterpret_cast<LPCWSTR>(lParam)), false);
      if (i >= 0) lbSelect(hwnd, s, i, false);
      return i;
    }
    case LB_GETITEMDATA: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? it->data : LB_ERR;
    }
    case LB_SETITEMDATA: {
      if (!itemAt(s->items, wParam)) return LB_ERR;
      s->items[wParam].data = lParam;
      return TRUE;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_GETHORIZONTALEXTENT:
      return s->extent;
    case LB_SETHORIZONTALEXTENT:
      s->extent = static_cast<int>(wParam);
      return 0;
    case LB_SETTOPINDEX:
      if (static_cast<int>(wParam) >= count && count) return LB_ERR;
      s->top = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT:
      return lbItemHeight(s);
    case LB_SETITEMHEIGHT:
      s->itemHeight = LOWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return LB_ERR;
      RECT r;
      GetClientRect(hwnd, &r);
      int h = lbItemHeight(s);
      *reinterpret_cast<RECT*>(lParam) = RECT{0, (i - s->top) * h, r.right, (i - s->top + 1) * h};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lParam);
      int i = s->top + y / lbItemHeight(s);
      RECT r;
      GetClientRect(hwnd, &r);
      bool outside = y < 0 || y >= r.bottom || i >= count;
      if (i >= count) i = count - 1;
      return MAKELRESULT(std::max(i, 0), outside ? 1 : 0);
    }
    case LB_GETCARETINDEX:
      return s->caret;
    case LB_SETCARETINDEX:
      s->caret = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN: {
      if (count == 0) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      int page = std::max(1, r.bottom / lbItemHeight(s));
      int from = multiSel(hwnd) ? s->caret : std::max(s->cur, 0);
      int to = from;
      switch (wParam) {
        case VK_UP:
          to = from - 1;
          break;
        case VK_DOWN:
          to = s->cur < 0 && !multiSel(hwnd) ? 0 : from + 1;
          break;
        case VK_HOME:
          to = 0;
          break;
        case VK_END:
          to = count - 1;
          break;
        case VK_PRIOR:
          to = from - page;
          break;
        case VK_NEXT:
          to = from + page;
          break;
        case VK_SPACE:
          if (multiSel(hwnd) && s->caret < count) {
            s->items[s->caret].selected = !s->items[s->caret].selected;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_SELCHANGE);
          }
          return 0;
        default:
          return 0;
      }
      to = std::clamp(to, 0, count - 1);
      if (to != from || s->cur < 0) lbSelect(hwnd, s, to, true);
      return 0;
    }
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(wParam);
      if (c < 0x20) return 0;
      int start = multiSel(hwnd) ? s->caret : s->cur;
      int i = findItem(s->items, start, std::u16string(1, c), false);
      if (i >= 0 && i != start) lbSelect(hwnd, s, i, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      int i = s->top + GET_Y_LPARAM(lParam) / lbItemHeight(s);
      if (i >= 0 && i < count) {
        if (styleOf(hwnd) & LBS_MULTIPLESEL) {
          s->items[i].selected = !s->items[i].selected;
          s->caret = i;
          InvalidateRect(hwnd, nullptr, TRUE);
          if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_SELCHANGE);
        } else if (multiSel(hwnd) ? !s->items[i].selected : s->cur != i) {
          lbSelect(hwnd, s, i, true);
        }
        if (msg == WM_LBUTTONDBLCLK && (styleOf(hwnd) & LBS_NOTIFY)) notifyParent(hwnd, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, controlBrush(hwnd, hdc, WM_CTLCOLORLISTBOX));
        HGDIOBJ old = SelectObject(hdc, fontFor(s));
        SetBkMode(hdc, TRANSPARENT);
        COLORREF normal = GetTextColor(hdc);
        int h = lbItemHeight(s);
        for (int i = s->top, y = 0; i < count && y < r.bottom; ++i, y += h) {
          bool sel = multiSel(hwnd) ? s->items[i].selected : s->cur == i;
          RECT ir{0, y, r.right, y + h};
          if (sel) {
            FillRect(hdc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else {
            SetTextColor(hdc, IsWindowEnabled(hwnd) ? normal : GetSysColor(COLOR_GRAYTEXT));
          }
          RECT tr{2, y, r.right - 2, y + h};
          DrawTextW(hdc, s->items[i].text.c_str(), -1, &tr,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
          if (s->focused && i == (multiSel(hwnd) ? s->caret : s->cur)) DrawFocusRect(hdc, &ir);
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

void registerListBoxClass() { registerControl(u"ListBox", listBoxProc); }

}  // namespace qebo::ui::detail
