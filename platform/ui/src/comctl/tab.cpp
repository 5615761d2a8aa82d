// The tab control: tabs laid out in one row (or several with TCS_MULTILINE) over a display
// area, one selected. A click, the arrow keys and Ctrl+Tab change the selection, asking the
// parent first (TCN_SELCHANGING, nonzero refuses) and telling it after (TCN_SELCHANGE);
// TCM_SETCURSEL changes it silently. The tabs are drawn with our GDI in the window's font.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
  RECT rect{};  // laid out: in client coordinates, the selected tab not yet enlarged
};

struct TabState : ControlState {
  std::vector<TabItem> items;
  int sel = -1;
  int focus = -1;  // the tab with the focus rectangle; the selected one except in button mode
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  SIZE padding{6, 3};
  int fixedWidth = 0, fixedHeight = 0;  // from TCM_SETITEMSIZE; 0: measured
  int rows = 1;
  int itemHeight = 0;
  bool hasFocus = false;
  bool pressed = false;  // a left button went down on the control
  // One row too wide for the control: it scrolls by whole tabs with two arrows at its right end.
  int first = 0;               // the first tab shown
  int maxFirst = 0;            // the first tab shown when scrolled to the end
  bool scrolls = false;        // the arrows are there
  RECT arrows{};               // both arrows, left then right, each half of it
  bool showSelection = false;  // next layout scrolls the selected tab into view
};

constexpr int kSelectedBulge = 2;  // the selected tab stands out this much over its neighbours
constexpr int kFrameMargin = 4;    // between the display area's frame and the display rectangle
constexpr int kButtonGap = 3;      // between buttons in TCS_BUTTONS

TabState* tabState(HWND h) {
  auto w = find(h);
  return w ? dynamic_cast<TabState*>(w->control.get()) : nullptr;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
bool buttons(HWND h) { return (styleOf(h) & TCS_BUTTONS) != 0; }

HFONT fontOf(const TabState& s) {
  return s.font ? s.font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

SIZE imageSize(const TabState& s) {
  SIZE z{0, 0};
  if (s.images) ImageList_GetIconSize(s.images, reinterpret_cast<int*>(&z.cx), reinterpret_cast<int*>(&z.cy));
  return z;
}

bool hasImage(const TabState& s, const TabItem& it) {
  return s.images && it.image >= 0 && it.image < ImageList_GetImageCount(s.images);
}

// Height of the band the tabs take at the top of the control.
int tabAreaHeight(HWND h, const TabState& s) {
  if (buttons(h)) return s.rows * (s.itemHeight + kButtonGap);
  return kSelectedBulge + s.rows * s.itemHeight;
}

// Places every tab from the font, the images, the padding and the control's width.
void layout(HWND h, TabState& s) {
  HFONT font = fontOf(s);
  SIZE img = imageSize(s);
  s.itemHeight =
      s.fixedHeight > 0 ? s.fixedHeight : std::max<int>(lineHeightFor(font), img.cy) + 2 * s.padding.cy + 2;
  const DWORD style = styleOf(h);
  const bool btn = (style & TCS_BUTTONS) != 0;
  RECT client{};
  GetClientRect(h, &client);

  std::vector<int> widths(s.items.size());
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, font);
  int widest = 0;
  for (size_t k = 0; k < s.items.size(); ++k) {
    const TabItem& it = s.items[k];
    SIZE text{0, 0};
    if (!it.text.empty()) GetTextExtentPoint32W(dc, it.text.c_str(), static_cast<int>(it.text.size()), &text);
    int w = text.cx + 2 * s.padding.cx;
    if (hasImage(s, it)) w += img.cx + (it.text.empty() ? 0 : s.padding.cx);
    widths[k] = w;
    widest = std::max(widest, w);
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  if (style & TCS_FIXEDWIDTH)
    for (int& w : widths) w = s.fixedWidth > 0 ? s.fixedWidth : widest;

  // Rows from the left edge; a new row starts when a tab would pass the right edge.
  const int left = btn ? 0 : kSelectedBulge;
  const int avail = std::max<int>(1, client.right - (btn ? 0 : kSelectedBulge));
  const int gap = btn ? kButtonGap : 0;
  std::vector<int> rowOf(s.items.size());
  std::vector<std::vector<size_t>> rows(1);
  int x = left;
  for (size_t k = 0; k < s.items.size(); ++k) {
    if ((style & TCS_MULTILINE) && !rows.back().empty() && x + widths[k] > avail) {
      rows.emplace_back();
      x = left;
    }
    rows.back().push_back(k);
    rowOf[k] = static_cast<int>(rows.size()) - 1;
    x += widths[k] + gap;
  }
  s.rows = static_cast<int>(rows.size());

  // A single row wider than the control scrolls; the arrows take the right end of the tab band.
  s.scrolls = false;
  int shift = 0;
  if (!(style & TCS_MULTILINE) && !s.items.empty() && x - gap > client.right) {
    const int side = std::max(8, s.itemHeight - 4);
    s.scrolls = true;
    s.arrows = RECT{client.right - 2 * side, btn ? 0 : kSelectedBulge, client.right,
                    (btn ? 0 : kSelectedBulge) + side};
    const int room = s.arrows.left - left;
    std::vector<int> start(s.items.size());
    int at = left;
    for (size_t k = 0; k < s.items.size(); ++k) {
      start[k] = at;
      at += widths[k] + gap;
    }
    const int end = at - gap;
    const int n = static_cast<int>(s.items.size());
    s.maxFirst = n - 1;
    while (s.maxFirst > 0 && end - start[s.maxFirst - 1] <= room) --s.maxFirst;
    if (s.showSelection && s.sel >= 0 && s.sel < n) {
      if (s.sel < s.first) s.first = s.sel;
      while (s.first < s.sel && start[s.sel] + widths[s.sel] - start[s.first] > room) ++s.first;
    }
    s.first = std::clamp(s.first, 0, s.maxFirst);
    shift = start[s.first] - left;
  } else {
    s.first = s.maxFirst = 0;
  }
  s.showSelection = false;

  // Several rows fill the width, unless the style asks for a ragged right edge.
  if (s.rows > 1 && !(style & TCS_RAGGEDRIGHT)) {
    for (auto& row : rows) {
      int used = left;
      for (size_t k : row) used += widths[k] + gap;
      int spare = avail - used + gap;
      if (spare <= 0) continue;
      for (size_t j = 0; j < row.size(); ++j) {
        int add = spare / static_cast<int>(row.size() - j);
        widths[row[j]] += add;
        spare -= add;
      }
    }
  }

  // With tabs (not buttons) the row holding the selection moves next to the display area.
  int selRow = s.sel >= 0 && s.sel < static_cast<int>(s.items.size()) ? rowOf[s.sel] : s.rows - 1;
  for (int r = 0; r < s.rows; ++r) {
    int place = btn ? r : (r + s.rows - 1 - selRow) % s.rows;
    int y = btn ? place * (s.itemHeight + kButtonGap) : kSelectedBulge + place * s.itemHeight;
    int xx = left;
    for (size_t k : rows[r]) {
      s.items[k].rect = RECT{xx - shift, y, xx - shift + widths[k], y + s.itemHeight};
      xx += widths[k] + gap;
    }
  }
}

// The display rectangle for a window rectangle, or (larger) the reverse.
void adjustRect(HWND h, TabState& s, bool larger, RECT& r) {
  layout(h, s);
  const int top = tabAreaHeight(h, s);
  const int m = buttons(h) ? 0 : kFrameMargin;
  const int sign = larger ? -1 : 1;
  r.left += sign * m;
  r.right -= sign * m;
  r.top += sign * (top + m);
  r.bottom -= sign * m;
}

LRESULT notify(HWND h, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = h;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  hdr->code = code;
  HWND parent = GetParent(h);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT notifyCode(HWND h, UINT code) {
  NMHDR hdr{};
  return notify(h, &hdr, code);
}

// A change of selection made by the user: the parent may refuse it. True when it took place.
bool selectByUser(HWND h, int index) {
  TabState* s = tabState(h);
  if (!s || index < 0 || index >= static_cast<int>(s->items.size()) || index == s->sel) return false;
  if (notifyCode(h, TCN_SELCHANGING)) return false;
  s = tabState(h);  // the parent may have changed or destroyed the control meanwhile
  if (!s || index >= static_cast<int>(s->items.size())) return false;
  s->sel = s->focus = index;
  s->showSelection = true;
  InvalidateRect(h, nullptr, TRUE);
  notifyCode(h, TCN_SELCHANGE);
  return true;
}

int hitTest(HWND h, TabState& s, POINT p, UINT* flags) {
  layout(h, s);
  SIZE img = imageSize(s);
  if (s.scrolls && (p.x >= s.arrows.left || p.x < (buttons(h) ? 0 : kSelectedBulge))) {
    if (flags) *flags = TCHT_NOWHERE;
    return -1;
  }
  for (size_t k = 0; k < s.items.size(); ++k) {
    const TabItem& it = s.items[k];
    if (!PtInRect(&it.rect, p)) continue;
    if (flags) {
      int iconLeft = it.rect.left + s.padding.cx;
      *flags =
          hasImage(s, it) && p.x >= iconLeft && p.x < iconLeft + img.cx ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
    }
    return static_cast<int>(k);
  }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

void drawItem(HWND h, HDC dc, TabState& s, size_t k, RECT r, bool selected) {
  const TabItem& it = s.items[k];
  const bool btn = buttons(h);
  if (btn) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, selected || (it.state & TCIS_BUTTONPRESSED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  } else {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
  }
  RECT inner = r;
  InflateRect(&inner, -2, -2);
  if (it.state & TCIS_HIGHLIGHTED) {
    FillRect(dc, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  if (btn && selected) OffsetRect(&inner, 1, 1);
  RECT text = inner;
  if (hasImage(s, it)) {
    SIZE img = imageSize(s);
    int x = r.left + s.padding.cx;
    ImageList_Draw(s.images, it.image, dc, x + (btn && selected ? 1 : 0),
                   inner.top + (inner.bottom - inner.top - img.cy) / 2, ILD_TRANSPARENT);
    text.left = x + img.cx;
  }
  DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (s.hasFocus && static_cast<int>(k) == s.focus && !(styleOf(h) & TCS_FOCUSNEVER)) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

void paint(HWND h, HDC dc, TabState& s) {
  layout(h, s);
  RECT client{};
  GetClientRect(h, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, fontOf(s));
  const bool btn = buttons(h);
  if (!btn) {
    RECT frame{client.left, tabAreaHeight(h, s), client.right, client.bottom};
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
  }
  for (size_t k = 0; k < s.items.size(); ++k)
    if (static_cast<int>(k) != s.sel || btn)
      drawItem(h, dc, s, k, s.items[k].rect, static_cast<int>(k) == s.sel);
  if (!btn && s.sel >= 0 && s.sel < static_cast<int>(s.items.size())) {
    // The selected tab is larger and open towards the display area: it covers the frame's top line.
    RECT r = s.items[s.sel].rect;
    r.left -= kSelectedBulge;
    r.right += kSelectedBulge;
    r.top -= kSelectedBulge;
    r.bottom += 2;
    drawItem(h, dc, s, static_cast<size_t>(s.sel), r, true);
  }
  if (s.scrolls) {
    // The arrows cover the tabs that run under them.
    RECT band{s.arrows.left, 0, client.right, s.arrows.bottom};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    const int mid = (s.arrows.left + s.arrows.right) / 2;
    RECT l{s.arrows.left, s.arrows.top, mid, s.arrows.bottom},
        r{mid, s.arrows.top, s.arrows.right, s.arrows.bottom};
    DrawFrameControl(dc, &l, DFC_SCROLL, DFCS_SCROLLLEFT | (s.first > 0 ? 0 : DFCS_INACTIVE));
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLRIGHT | (s.first < s.maxFirst ? 0 : DFCS_INACTIVE));
  }
  SelectObject(dc, old);
}

void store(TabItem& it, const TCITEMW& src) {
  if (src.mask & TCIF_TEXT) it.text = src.pszText ? std::u16string(src.pszText) : std::u16string();
  if (src.mask & TCIF_IMAGE) it.image = src.iImage;
  if (src.mask & TCIF_PARAM) it.param = src.lParam;
  if (src.mask & TCIF_STATE) it.state = (it.state & ~src.dwStateMask) | (src.dwState & src.dwStateMask);
}

// The tab a key moves to from the selection, or -1.
int keyTarget(const TabState& s, WPARAM vk) {
  const int n = static_cast<int>(s.items.size());
  if (n == 0) return -1;
  const int from = s.sel < 0 ? 0 : s.sel;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      return from > 0 ? from - 1 : -1;
    case VK_RIGHT:
    case VK_DOWN:
      return from < n - 1 ? from + 1 : -1;
    case VK_HOME:
      return 0;
    case VK_END:
      return n - 1;
    case VK_TAB:
      if (!ctrl) return -1;
      return shift ? (from + n - 1) % n : (from + 1) % n;
    case VK_PRIOR:
      return ctrl ? (from + n - 1) % n : -1;
    case VK_NEXT:
      return ctrl ? (from + 1) % n : -1;
  }
  return -1;
}

LRESULT CALLBACK tabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    if (auto w = find(h)) w->control = std::make_unique<TabState>();
    return DefWindowProcW(h, msg, wp, lp);
  }
  TabState* s = tabState(h);
  if (!s) return DefWindowProcW(h, msg, wp, lp);
  const int count = static_cast<int>(s->items.size());
  switch (msg) {
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Ctrl+Tab turns the pages rather than moving the focus on.
      auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0)
        code |= DLGC_WANTTAB;
      return code;
    }
    case WM_SIZE:
    case WM_ENABLE:
    case WM_STYLECHANGED:
      InvalidateRect(h, nullptr, TRUE);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->hasFocus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, TRUE);
      return 0;

    case TCM_GETITEMCOUNT:
      return count;
    case TCM_INSERTITEMW: {
      auto* it = reinterpret_cast<const TCITEMW*>(lp);
      if (!it || static_cast<int>(wp) < 0) return -1;
      int at = std::min(static_cast<int>(wp), count);
      TabItem item;
      store(item, *it);
      s->items.insert(s->items.begin() + at, std::move(item));
      if (s->sel >= at) ++s->sel;
      if (s->focus >= at) ++s->focus;
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case TCM_DELETEITEM: {
      int k = static_cast<int>(wp);
      if (k < 0 || k >= count) return FALSE;
      s->items.erase(s->items.begin() + k);
      // Deleting the selected tab leaves none selected; the parent chooses the next.
      if (s->sel == k)
        s->sel = -1;
      else if (s->sel > k)
        --s->sel;
      if (s->focus == k)
        s->focus = -1;
      else if (s->focus > k)
        --s->focus;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->sel = s->focus = -1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMW: {
      auto* it = reinterpret_cast<TCITEMW*>(lp);
      int k = static_cast<int>(wp);
      if (!it || k < 0 || k >= count) return FALSE;
      const TabItem& src = s->items[k];
      if (it->mask & TCIF_IMAGE) it->iImage = src.image;
      if (it->mask & TCIF_PARAM) it->lParam = src.param;
      if (it->mask & TCIF_STATE) it->dwState = src.state & it->dwStateMask;
      if ((it->mask & TCIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        size_t n = std::min(src.text.size(), static_cast<size_t>(it->cchTextMax - 1));
        src.text.copy(it->pszText, n);
        it->pszText[n] = 0;
      }
      return TRUE;
    }
    case TCM_SETITEMW: {
      auto* it = reinterpret_cast<const TCITEMW*>(lp);
      int k = static_cast<int>(wp);
      if (!it || k < 0 || k >= count) return FALSE;
      store(s->items[k], *it);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_GETCURSEL:
      return s->sel;
    case TCM_SETCURSEL: {
      int k = static_cast<int>(wp);
      if (k < 0 || k >= count) return -1;
      int old = s->sel;
      s->sel = s->focus = k;
      s->showSelection = true;
      if (old != k) InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS:
      return s->focus;
    case TCM_SETCURFOCUS: {
      int k = static_cast<int>(wp);
      if (k < 0 || k >= count) return 0;
      if (!buttons(h)) {
        // With tabs the focus is the selection: moving it is a change the parent hears of.
        selectByUser(h, k);
        return 0;
      }
      if (s->focus != k) {
        s->focus = k;
        InvalidateRect(h, nullptr, TRUE);
        notifyCode(h, TCN_FOCUSCHANGE);
      }
      return 0;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      int k = static_cast<int>(wp);
      if (!r || k < 0 || k >= count) return FALSE;
      layout(h, *s);
      *r = s->items[k].rect;
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
      if (!info) return -1;
      return hitTest(h, *s, info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT:
      if (lp) adjustRect(h, *s, wp != 0, *reinterpret_cast<RECT*>(lp));
      return 0;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case TCM_SETITEMSIZE: {
      layout(h, *s);
      int oldWidth = s->fixedWidth > 0 ? s->fixedWidth
                     : count > 0       ? static_cast<int>(s->items[0].rect.right - s->items[0].rect.left)
                                       : 0;
      LRESULT old = MAKELONG(oldWidth, s->itemHeight);
      if (LOWORD(lp)) s->fixedWidth = LOWORD(lp);
      if (HIWORD(lp)) s->fixedHeight = HIWORD(lp);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_SETPADDING:
      s->padding = SIZE{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TCM_GETROWCOUNT:
      layout(h, *s);
      return s->rows;
    case TCM_DESELECTALL:
      for (int k = 0; k < count; ++k)
        if (!wp || k != s->focus) s->items[k].state &= ~TCIS_BUTTONPRESSED;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TCM_HIGHLIGHTITEM: {
      int k = static_cast<int>(wp);
      if (k < 0 || k >= count) return FALSE;
      if (LOWORD(lp))
        s->items[k].state |= TCIS_HIGHLIGHTED;
      else
        s->items[k].state &= ~TCIS_HIGHLIGHTED;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (msg == WM_LBUTTONDOWN) s->pressed = true;
      int k = hitTest(h, *s, p, nullptr);
      if (msg == WM_LBUTTONDOWN && s->scrolls && PtInRect(&s->arrows, p)) {
        const bool back = p.x < (s->arrows.left + s->arrows.right) / 2;
        s->first = std::clamp(s->first + (back ? -1 : 1), 0, s->maxFirst);
        s->pressed = false;  // the arrows are not a tab: no NM_CLICK
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      if (msg == WM_LBUTTONDOWN && k >= 0) {
        if (!(styleOf(h) & TCS_FOCUSNEVER) && GetFocus() != h) SetFocus(h);
        selectByUser(h, k);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (s->pressed) {
        s->pressed = false;
        notifyCode(h, NM_CLICK);
      }
      return 0;
    case WM_RBUTTONUP:
      notifyCode(h, NM_RCLICK);
      return 0;
    case WM_KEYDOWN: {
      NMTCKEYDOWN nm{};
      nm.wVKey = static_cast<WORD>(wp);
      nm.flags = HIWORD(lp);
      notify(h, &nm.hdr, TCN_KEYDOWN);
      s = tabState(h);
      if (!s) return 0;
      int k = keyTarget(*s, wp);
      if (k >= 0) selectByUser(h, k);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paint(h, dc, *s);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      paint(h, reinterpret_cast<HDC>(wp), *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void registerTabClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = tabProc;
  wc.lpszClassName = WC_TABCONTROLW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
