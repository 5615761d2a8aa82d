// The header control: a row of column titles whose dividers the mouse drags and, with
// HDS_DRAGDROP, whose titles the mouse moves to another place. Items keep their index; the
// order array says where each one is shown. The parent hears of clicks (HDN_ITEMCLICK, on the
// button's release), divider drags (HDN_BEGINTRACK, which may refuse, HDN_TRACK, HDN_ENDTRACK,
// then HDN_ITEMCHANGING/ITEMCHANGED) and moves (HDN_BEGINDRAG and HDN_ENDDRAG, either of
// which may refuse).
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

struct Column {
  int width = 0;
  std::u16string text;
  int fmt = 0;
  LPARAM param = 0;
  int image = 0;
};

struct Header {
  std::vector<Column> columns;  // by index
  std::vector<int> order;       // the indices, left to right
  HFONT font = nullptr;
  int tracking = -1;  // the item whose right divider is being dragged
  int trackStart = 0, widthStart = 0;
  int pressed = -1;  // the item under a held button (click or move)
  int pressX = 0;
  bool dragging = false, dragRefused = false;
  int dragX = 0;
  bool ansi = false;  // the parent asked for the ANSI notification codes (WM_NOTIFYFORMAT)
};

std::map<HWND, Header>& states() {
  static auto* m = new std::map<HWND, Header>;
  return *m;
}

Header* stateOf(HWND h) {
  auto it = states().find(h);
  return it == states().end() ? nullptr : &it->second;
}

constexpr int kDividerSlop = 3;
constexpr int kDragDistance = 4;

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

int leftOf(const Header& s, int index) {
  int x = 0;
  for (int k : s.order) {
    if (k == index) return x;
    x += s.columns[k].width;
  }
  return x;
}

// The item shown at x, or -1.
int itemAt(const Header& s, int x) {
  int left = 0;
  for (int k : s.order) {
    if (x >= left && x < left + s.columns[k].width) return k;
    left += s.columns[k].width;
  }
  return -1;
}

// The item whose right divider is near x, or -1. The rightmost wins where zero-width items meet.
int dividerAt(const Header& s, int x) {
  int right = 0, found = -1;
  for (int k : s.order) {
    right += s.columns[k].width;
    if (std::abs(x - right) <= kDividerSlop) found = k;
  }
  return found;
}

LRESULT notify(HWND h, UINT code, int item, HDITEMW* it) {
  NMHEADERW nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  Header* s = stateOf(h);
  // The ANSI forms of the notifications that carry text lie 20 above the wide ones.
  if (s && s->ansi && code <= HDN_ITEMCHANGINGW && code >= HDN_TRACKW) code += 20;  // incl. DIVIDERDBLCLICK
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = 0;
  nm.pitem = it;
  HWND parent = GetParent(h);
  return parent ? SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

HDITEMW describe(const Header& s, int k, int width) {
  HDITEMW it{};
  it.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM | HDI_ORDER;
  it.cxy = width;
  it.fmt = s.columns[k].fmt;
  it.lParam = s.columns[k].param;
  it.iOrder = static_cast<int>(std::find(s.order.begin(), s.order.end(), k) - s.order.begin());
  return it;
}

LRESULT notifyItem(HWND h, UINT code, int k, int width) {
  Header* s = stateOf(h);
  if (!s || k < 0 || k >= static_cast<int>(s->columns.size())) return 0;
  HDITEMW it = describe(*s, k, width);
  return notify(h, code, k, &it);
}

// Changes a width as the user's drag asks, with HDN_ITEMCHANGING (which may refuse) and
// HDN_ITEMCHANGED.
void changeWidth(HWND h, int k, int width) {
  if (notifyItem(h, HDN_ITEMCHANGINGW, k, width)) return;
  Header* s = stateOf(h);
  if (!s || k >= static_cast<int>(s->columns.size())) return;
  s->columns[k].width = width;
  InvalidateRect(h, nullptr, TRUE);
  notifyItem(h, HDN_ITEMCHANGEDW, k, width);
}

void store(Column& c, UINT mask, int cxy, const std::u16string* text, int fmt, LPARAM param, int image) {
  if (mask & HDI_WIDTH) c.width = cxy;
  if ((mask & HDI_TEXT) && text) c.text = *text;
  if (mask & HDI_FORMAT) c.fmt = fmt;
  if (mask & HDI_LPARAM) c.param = param;
  if (mask & HDI_IMAGE) c.image = image;
}

void moveInOrder(Header& s, int k, int position) {
  auto at = std::find(s.order.begin(), s.order.end(), k);
  if (at == s.order.end()) return;
  s.order.erase(at);
  position = std::clamp(position, 0, static_cast<int>(s.order.size()));
  s.order.insert(s.order.begin() + position, k);
}

// Where a dragged item would land when dropped at x: the display position.
int dropPosition(const Header& s, int dragged, int x) {
  int left = 0, position = 0;
  for (int k : s.order) {
    int w = s.columns[k].width;
    if (x < left + w / 2) break;
    left += w;
    if (k != dragged) ++position;
  }
  return position;
}

void paint(HWND h, HDC dc, const Header& s) {
  RECT rc{};
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : GetStockObject(DEFAULT_GUI_FONT));
  int x = 0;
  for (int k : s.order) {
    const Column& c = s.columns[k];
    RECT cell{x, 0, x + c.width, rc.bottom};
    x += c.width;
    if (c.width <= 0) continue;
    bool down = s.pressed == k && !s.dragging && (styleOf(h) & HDS_BUTTONS);
    DrawEdge(dc, &cell, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
    bool arrow = (c.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    if (arrow) text.right -= 14;
    UINT align = (c.fmt & HDF_CENTER) ? DT_CENTER : (c.fmt & HDF_RIGHT) ? DT_RIGHT : DT_LEFT;
    if (down) OffsetRect(&text, 1, 1);
    DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &text,
              align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (arrow && cell.right - cell.left > 20) {
      // A small triangle at the right: pointing up for ascending, down for descending.
      int cx = cell.right - 12, cy = (cell.top + cell.bottom) / 2;
      POINT up[3] = {{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}};
      POINT dn[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
      Polygon(dc, (c.fmt & HDF_SORTUP) ? up : dn, 3);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
    }
  }
  if (s.dragging && s.pressed >= 0) {
    // Where the moved item would go: a bar at the drop place.
    int position = dropPosition(s, s.pressed, s.dragX), bar = 0, n = 0;
    for (int k : s.order) {
      if (k == s.pressed) continue;
      if (n++ == position) break;
      bar += s.columns[k].width;
    }
    RECT mark{bar - 1, 0, bar + 1, rc.bottom};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK headerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    states().erase(h);
    return DefWindowProcW(h, msg, wp, lp);
  }
  auto& s = states()[h];
  int count = static_cast<int>(s.columns.size());
  switch (msg) {
    case WM_CREATE:
    case WM_NOTIFYFORMAT:
      if (msg == WM_CREATE || lp == NF_REQUERY) {
        HWND parent = GetParent(h);
        s.ansi = parent &&
                 SendMessageW(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(h), NF_QUERY) == NFR_ANSI;
      }
      return msg == WM_CREATE ? 0 : (s.ansi ? NFR_ANSI : NFR_UNICODE);
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case HDM_GETITEMCOUNT:
      return count;
    case HDM_INSERTITEMW:
    case HDM_INSERTITEMA: {
      if (!lp) return -1;
      size_t at = std::min(static_cast<size_t>(wp), s.columns.size());
      Column c;
      int order = count;
      if (msg == HDM_INSERTITEMW) {
        auto* it = reinterpret_cast<const HDITEMW*>(lp);
        std::u16string text = it->pszText ? std::u16string(it->pszText) : std::u16string();
        store(c, it->mask, it->cxy, &text, it->fmt, it->lParam, it->iImage);
        if (it->mask & HDI_ORDER) order = it->iOrder;
      } else {
        auto* it = reinterpret_cast<const HDITEMA*>(lp);
        std::u16string text = it->pszText ? fromAnsi(it->pszText) : std::u16string();
        store(c, it->mask, it->cxy, &text, it->fmt, it->lParam, it->iImage);
        if (it->mask & HDI_ORDER) order = it->iOrder;
      }
      s.columns.insert(s.columns.begin() + static_cast<std::ptrdiff_t>(at), c);
      for (int& k : s.order)
        if (k >= static_cast<int>(at)) ++k;
      order = std::clamp(order, 0, static_cast<int>(s.order.size()));
      s.order.insert(s.order.begin() + order, static_cast<int>(at));
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case HDM_DELETEITEM: {
      if (wp >= s.columns.size()) return FALSE;
      int k = static_cast<int>(wp);
      s.columns.erase(s.columns.begin() + k);
      s.order.erase(std::remove(s.order.begin(), s.order.end(), k), s.order.end());
      for (int& o : s.order)
        if (o > k) --o;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_SETITEMW:
    case HDM_SETITEMA: {
      if (wp >= s.columns.size() || !lp) return FALSE;
      Column& c = s.columns[wp];
      if (msg == HDM_SETITEMW) {
        auto* it = reinterpret_cast<const HDITEMW*>(lp);
        std::u16string text = it->pszText ? std::u16string(it->pszText) : std::u16string();
        store(c, it->mask, it->cxy, &text, it->fmt, it->lParam, it->iImage);
        if (it->mask & HDI_ORDER) moveInOrder(s, static_cast<int>(wp), it->iOrder);
      } else {
        auto* it = reinterpret_cast<const HDITEMA*>(lp);
        std::u16string text = it->pszText ? fromAnsi(it->pszText) : std::u16string();
        store(c, it->mask, it->cxy, &text, it->fmt, it->lParam, it->iImage);
        if (it->mask & HDI_ORDER) moveInOrder(s, static_cast<int>(wp), it->iOrder);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMW: {
      auto* it = reinterpret_cast<HDITEMW*>(lp);
      if (wp >= s.columns.size() || !it) return FALSE;
      const Column& c = s.columns[wp];
      if (it->mask & HDI_WIDTH) it->cxy = c.width;
      if (it->mask & HDI_FORMAT) it->fmt = c.fmt;
      if (it->mask & HDI_LPARAM) it->lParam = c.param;
      if (it->mask & HDI_IMAGE) it->iImage = c.image;
      if (it->mask & HDI_ORDER)
        it->iOrder = static_cast<int>(std::find(s.order.begin(), s.order.end(), static_cast<int>(wp)) -
                                      s.order.begin());
      if ((it->mask & HDI_TEXT) && it->pszText && it->cchTextMax > 0) {
        size_t n = std::min(c.text.size(), static_cast<size_t>(it->cchTextMax - 1));
        c.text.copy(it->pszText, n);
        it->pszText[n] = 0;
      }
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (wp >= s.columns.size() || !r) return FALSE;
      RECT rc{};
      GetClientRect(h, &rc);
      int x = leftOf(s, static_cast<int>(wp));
      *r = RECT{x, 0, x + s.columns[wp].width, rc.bottom};
      return TRUE;
    }
    case HDM_GETORDERARRAY: {
      auto* out = reinterpret_cast<int*>(lp);
      if (!out || static_cast<int>(wp) < count) return FALSE;
      std::copy(s.order.begin(), s.order.end(), out);
      return TRUE;
    }
    case HDM_SETORDERARRAY: {
      auto* in = reinterpret_cast<const int*>(lp);
      if (!in || static_cast<int>(wp) != count) return FALSE;
      std::vector<int> order(in, in + count), sorted = order;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 0; k < count; ++k)
        if (sorted[k] != k) return FALSE;  // not a permutation of the items
      s.order = std::move(order);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_ORDERTOINDEX:
      return wp < s.order.size() ? s.order[wp] : static_cast<LRESULT>(wp);
    case HDM_HITTEST: {
      auto* ht = reinterpret_cast<HDHITTESTINFO*>(lp);
      if (!ht) return -1;
      RECT rc{};
      GetClientRect(h, &rc);
      ht->iItem = -1;
      int divider = dividerAt(s, ht->pt.x);
      if (ht->pt.y < 0) {
        ht->flags = HHT_ABOVE;
      } else if (ht->pt.y >= rc.bottom) {
        ht->flags = HHT_BELOW;
      } else if (ht->pt.x < 0) {
        ht->flags = HHT_TOLEFT;
      } else if (divider >= 0) {
        ht->flags = HHT_ONDIVIDER;
        ht->iItem = divider;
      } else if ((ht->iItem = itemAt(s, ht->pt.x)) >= 0) {
        ht->flags = HHT_ONHEADER;
      } else {
        ht->flags = ht->pt.x >= rc.right ? HHT_TORIGHT : HHT_NOWHERE;
      }
      return ht->iItem;
    }
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lp);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      RECT& r = *layout->prc;
      int height =
          (styleOf(h) & HDS_HIDDEN)
              ? 0
              : lineHeightFor(s.font ? s.font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) +
                    8;
      layout->pwpos->hwnd = h;
      layout->pwpos->hwndInsertAfter = nullptr;
      layout->pwpos->x = r.left;
      layout->pwpos->y = r.top;
      layout->pwpos->cx = r.right - r.left;
      layout->pwpos->cy = height;
      layout->pwpos->flags = SWP_NOZORDER | SWP_NOACTIVATE;
      r.top += height;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int x = GET_X_LPARAM(lp);
      int divider = dividerAt(s, x);
      if (divider >= 0 && msg == WM_LBUTTONDBLCLK) {  // a double click on a divider: fit the column
        notifyItem(h, HDN_DIVIDERDBLCLICKW, divider, s.columns[divider].width);
        return 0;
      }
      if (divider >= 0) {
        if (notifyItem(h, HDN_BEGINTRACKW, divider, s.columns[divider].width)) return 0;  // refused
        Header* t = stateOf(h);
        if (!t) return 0;
        t->tracking = divider;
        t->trackStart = x;
        t->widthStart = t->columns[divider].width;
        SetCapture(h);
        return 0;
      }
      int k = itemAt(s, x);
      if (k < 0) return 0;
      if (msg == WM_LBUTTONDBLCLK && (styleOf(h) & HDS_BUTTONS)) {
        notifyItem(h, HDN_ITEMDBLCLICKW, k, s.columns[k].width);
        return 0;
      }
      if (!(styleOf(h) & (HDS_BUTTONS | HDS_DRAGDROP))) return 0;
      s.pressed = k;
      s.pressX = x;
      s.dragging = s.dragRefused = false;
      SetCapture(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE: {
      int x = GET_X_LPARAM(lp);
      if (s.tracking >= 0) {
        int k = s.tracking;
        int width = std::max(0, s.widthStart + x - s.trackStart);
        if (notifyItem(h, HDN_TRACKW, k, width)) {  // the parent stops the drag here
          Header* t = stateOf(h);
          if (t) t->tracking = -1;
          ReleaseCapture();
          notifyItem(h, HDN_ENDTRACKW, k, width);
          return 0;
        }
        Header* t = stateOf(h);
        if (t && k < static_cast<int>(t->columns.size())) {
          t->columns[k].width = width;
          InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
      }
      if (s.pressed >= 0 && (styleOf(h) & HDS_DRAGDROP) && !s.dragRefused) {
        if (!s.dragging && std::abs(x - s.pressX) > kDragDistance) {
          int k = s.pressed;
          if (notifyItem(h, HDN_BEGINDRAG, k, s.columns[k].width)) {
            Header* t = stateOf(h);
            if (t) t->dragRefused = true;
            return 0;
          }
          Header* t = stateOf(h);
          if (!t) return 0;
          t->dragging = true;
        }
        Header* t = stateOf(h);
        if (t && t->dragging) {
          t->dragX = x;
          InvalidateRect(h, nullptr, TRUE);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      int x = GET_X_LPARAM(lp);
      if (s.tracking >= 0) {
        int k = s.tracking;
        int width = std::max(0, s.widthStart + x - s.trackStart);
        s.columns[k].width = s.widthStart;  // the change itself goes through HDN_ITEMCHANGING
        s.tracking = -1;
        ReleaseCapture();
        notifyItem(h, HDN_ENDTRACKW, k, width);
        changeWidth(h, k, width);
        return 0;
      }
      if (s.pressed < 0) return 0;
      int k = s.pressed;
      bool dragged = s.dragging, refused = s.dragRefused;
      s.pressed = -1;
      s.dragging = false;
      ReleaseCapture();
      InvalidateRect(h, nullptr, TRUE);
      if (dragged) {
        Header* t = stateOf(h);
        if (!t || k >= static_cast<int>(t->columns.size())) return 0;
        HDITEMW it = describe(*t, k, t->columns[k].width);
        it.mask = HDI_ORDER;
        it.iOrder = dropPosition(*t, k, x);
        if (notify(h, HDN_ENDDRAG, k, &it)) return 0;  // the parent keeps the order, or set it itself
        t = stateOf(h);
        if (t && k < static_cast<int>(t->columns.size())) moveInOrder(*t, k, it.iOrder);
        return 0;
      }
      if (!refused && (styleOf(h) & HDS_BUTTONS) && itemAt(s, x) == k)
        notifyItem(h, HDN_ITEMCLICKW, k, s.columns[k].width);
      return 0;
    }
    case WM_SETCURSOR:
      // Over a divider (or while dragging one) the pointer shows that it resizes.
      if (LOWORD(lp) == HTCLIENT) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        if (s.tracking >= 0 || dividerAt(s, p.x) >= 0) {
          SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
          return TRUE;
        }
      }
      return DefWindowProcW(h, msg, wp, lp);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != h && (s.tracking >= 0 || s.pressed >= 0)) {
        s.tracking = s.pressed = -1;
        s.dragging = false;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) paint(h, dc, s);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void registerHeaderClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = headerProc;
  wc.lpszClassName = WC_HEADERW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
