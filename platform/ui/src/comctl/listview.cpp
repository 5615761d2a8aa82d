// The list view ("SysListView32") in report mode. Its column
// titles are a header control child ("SysHeader32") whose items follow the columns; the header's
// notifications come to the list view, which passes them on to its parent as Windows does and
// turns a title click into LVN_COLUMNCLICK.
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

struct LVRow {
  std::vector<std::u16string> texts;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
  int indent = 0;
  std::vector<int> subImages;  // images of the sub-items (LVS_EX_SUBITEMIMAGES); -1: none
};

struct LVColumnData {
  int fmt = LVCFMT_LEFT;
  int cx = 50;
  std::u16string text;
  int subItem = 0;
};

struct ListViewState : ControlState {
  std::vector<LVRow> rows;
  std::vector<LVColumnData> columns;
  std::vector<int> order;  // display order of columns
  DWORD exStyle = 0;
  HFONT font = nullptr;
  int top = 0;
  int mark = -1;
  COLORREF bk = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT),
           textBk = GetSysColor(COLOR_WINDOW);
  bool focused = false;
  HWND header = nullptr;
  HIMAGELIST normalImages = nullptr, smallImages = nullptr, stateImages = nullptr;
};

ListViewState* lvState(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<ListViewState*>(w->control.get()) : nullptr;
}

HFONT lvFont(ListViewState* s) {
  return s->font ? s->font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
int rowHeight(ListViewState* s) { return lineHeightFor(lvFont(s)) + 4; }
int headerHeight(HWND hwnd, ListViewState* s) {
  return (styleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : lineHeightFor(lvFont(s)) + 8;
}

// Places the header child across the top of the client area, shown unless LVS_NOCOLUMNHEADER.
void layoutHeader(HWND hwnd, ListViewState* s) {
  if (!s->header) return;
  RECT r;
  GetClientRect(hwnd, &r);
  int hh = headerHeight(hwnd, s);
  MoveWindow(s->header, 0, 0, r.right, std::max(hh, 1), TRUE);
  ShowWindow(s->header, hh ? SW_SHOWNA : SW_HIDE);
}

void setHeaderStyle(ListViewState* s, DWORD bits, bool on) {
  if (!s->header) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(s->header, GWL_STYLE));
  SetWindowLongPtrW(s->header, GWL_STYLE, on ? (style | bits) : (style & ~bits));
}

LRESULT notify(HWND hwnd, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = hwnd;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  hdr->code = code;
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// Changes an item's state, with LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED.
bool setState(HWND hwnd, ListViewState* s, int i, UINT state, UINT mask) {
  if (i < 0 || i >= static_cast<int>(s->rows.size())) return false;
  UINT old = s->rows[i].state;
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = s->rows[i].param;
  if (notify(hwnd, &nm.hdr, LVN_ITEMCHANGING)) return false;
  s = lvState(hwnd);
  if (!s || i >= static_cast<int>(s->rows.size())) return false;
  s->rows[i].state = now;
  // One item at a time holds the focus; a single-selection list has one selected item.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int j = 0; j < static_cast<int>(s->rows.size()); ++j)
      if (j != i && (s->rows[j].state & LVIS_FOCUSED)) setState(hwnd, s, j, 0, LVIS_FOCUSED);
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (styleOf(hwnd) & LVS_SINGLESEL))
    for (int j = 0; j < static_cast<int>(s->rows.size()); ++j)
      if (j != i && (s->rows[j].state & LVIS_SELECTED)) setState(hwnd, s, j, 0, LVIS_SELECTED);
  s->rows[i].state = now;
  nm.hdr = NMHDR{};
  notify(hwnd, &nm.hdr, LVN_ITEMCHANGED);
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

void setAllState(HWND hwnd, ListViewState* s, UINT state, UINT mask) {
  for (int i = 0; i < static_cast<int>(s->rows.size()); ++i) setState(hwnd, s, i, state, mask);
}

int columnLeft(ListViewState* s, int col) {
  int x = 0;
  for (int c : s->order) {
    if (c == col) return x;
    x += s->columns[c].cx;
  }
  return x;
}

void headerItem(const LVColumnData& c, HDITEMW& it) {
  it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  it.cxy = c.cx;
  it.pszText = const_cast<LPWSTR>(c.text.c_str());
  it.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
}

// The width of an image of the small image list (the report view's icons), 0 without one.
int smallImageWidth(ListViewState* s) {
  int cx = 0, cy = 0;
  return s->smallImages && ImageList_GetIconSize(s->smallImages, &cx, &cy) ? cx : 0;
}

bool hasCheckBoxes(ListViewState* s) { return (s->exStyle & LVS_EX_CHECKBOXES) != 0; }

// The x where a cell's label starts: after the check box and the icon.
int labelLeft(ListViewState* s, int col, const LVRow* row) {
  int x = columnLeft(s, col);
  if (col == 0) {
    if (hasCheckBoxes(s)) x += 16;
    if (int w = smallImageWidth(s)) x += w + 2;
  } else if ((s->exStyle & LVS_EX_SUBITEMIMAGES) && row && col < static_cast<int>(row->subImages.size()) &&
             row->subImages[col] >= 0) {
    x += smallImageWidth(s) + 2;
  }
  return x;
}

void ensureVisible(HWND hwnd, ListViewState* s, int i) {
  RECT r;
  GetClientRect(hwnd, &r);
  int per = std::max(1, (r.bottom - headerHeight(hwnd, s)) / rowHeight(s));
  if (i < s->top) s->top = i;
  if (i >= s->top + per) s->top = i - per + 1;
}

int hitTest(HWND hwnd, ListViewState* s, POINT p, UINT* flags, int* sub) {
  RECT r;
  GetClientRect(hwnd, &r);
  int hh = headerHeight(hwnd, s);
  *flags = LVHT_NOWHERE;
  *sub = -1;
  if (p.y < hh) {
    *flags = p.y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
    return -1;
  }
  int i = s->top + (p.y - hh) / rowHeight(s);
  if (i >= static_cast<int>(s->rows.size())) {
    *flags = LVHT_NOWHERE;
    return -1;
  }
  int x = 0;
  for (int c : s->order) {
    if (p.x >= x && p.x < x + s->columns[c].cx) *sub = c;
    x += s->columns[c].cx;
  }
  bool onFirst = *sub == 0 || (s->columns.empty() && p.x >= 0);
  if (onFirst || ((s->exStyle & LVS_EX_FULLROWSELECT) && *sub >= 0)) {
    int dx = p.x - columnLeft(s, 0);
    bool onCheck = hasCheckBoxes(s) && onFirst && dx < 16;
    int iconLeft = hasCheckBoxes(s) ? 16 : 0, iconWidth = smallImageWidth(s);
    bool onIcon = onFirst && iconWidth && dx >= iconLeft && dx < iconLeft + iconWidth + 2;
    *flags = onCheck ? LVHT_ONITEMSTATEICON : onIcon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    return i;
  }
  *flags = LVHT_NOWHERE;
  return -1;
}

void paintListView(HWND hwnd, HDC hdc, ListViewState* s) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH bk = CreateSolidBrush(s->bk);
  FillRect(hdc, &r, bk);
  DeleteObject(bk);
  HGDIOBJ old = SelectObject(hdc, lvFont(s));
  SetBkMode(hdc, TRANSPARENT);
  int hh = headerHeight(hwnd, s);  // the header child draws the titles
  int rh = rowHeight(s);
  bool showSel = s->focused || (styleOf(hwnd) & LVS_SHOWSELALWAYS);
  int total = 0;
  for (auto& c : s->columns) total += c.cx;
  for (int i = s->top, y = hh; i < static_cast<int>(s->rows.size()) && y < r.bottom; ++i, y += rh) {
    auto& row = s->rows[i];
    bool sel = (row.state & LVIS_SELECTED) && showSel;
    if (sel) {
      RECT hr = (s->exStyle & LVS_EX_FULLROWSELECT)
                    ? RECT{0, y, total, y + rh}
                    : RECT{columnLeft(s, 0), y,
                           columnLeft(s, 0) + (s->columns.empty() ? r.right : s->columns[0].cx), y + rh};
      FillRect(hdc, &hr, GetSysColorBrush(s->focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    }
    for (int c : s->order) {
      int x = columnLeft(s, c);
      RECT cell{x + 6, y, x + s->columns[c].cx - 6, y + rh};
      int saved = SaveDC(hdc);
      IntersectClipRect(hdc, x, y, x + s->columns[c].cx, y + rh);
      int icon = x;
      if (c == 0 && hasCheckBoxes(s)) {
        RECT box{x + 2, y + 1, x + 15, y + rh - 1};
        UINT image = (row.state & LVIS_STATEIMAGEMASK) >> 12;
        if (s->stateImages && image > 0) {
          int cx = 0, cy = 0;
          ImageList_GetIconSize(s->stateImages, &cx, &cy);
          ImageList_Draw(s->stateImages, static_cast<int>(image) - 1, hdc, x + 1, y + (rh - cy) / 2,
                         ILD_TRANSPARENT);
        } else {
          DrawFrameControl(hdc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (image == 2 ? DFCS_CHECKED : 0));
        }
        icon += 16;
      }
      int image = c == 0 ? row.image
                  : (s->exStyle & LVS_EX_SUBITEMIMAGES) && c < static_cast<int>(row.subImages.size())
                      ? row.subImages[c]
                      : -1;
      if (s->smallImages && (c == 0 || image >= 0)) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s->smallImages, &cx, &cy);
        if (image >= 0) {
          UINT style = ILD_TRANSPARENT | (c == 0 ? (row.state & LVIS_OVERLAYMASK) : 0);
          if (c == 0 && sel && s->focused) style |= ILD_SELECTED;
          if (c == 0 && (row.state & LVIS_CUT)) style |= ILD_BLEND50;
          ImageList_Draw(s->smallImages, image, hdc, icon + 2, y + (rh - cy) / 2, style);
        }
        cell.left = icon + cx + 2 + 4;
      } else if (c == 0 && hasCheckBoxes(s)) {
        cell.left += 16;
      }
      bool white = sel && s->focused && (c == 0 || (s->exStyle & LVS_EX_FULLROWSELECT));
      SetTextColor(hdc, white ? GetSysColor(COLOR_HIGHLIGHTTEXT) : s->text);
      const std::u16string& t = c < static_cast<int>(row.texts.size()) ? row.texts[c] : std::u16string();
      UINT fmt = s->columns[c].fmt & LVCFMT_JUSTIFYMASK;
      DrawTextW(hdc, t.c_str(), -1, &cell,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                    (fmt == LVCFMT_RIGHT    ? DT_RIGHT
                     : fmt == LVCFMT_CENTER ? DT_CENTER
                                            : DT_LEFT));
      RestoreDC(hdc, saved);
    }
    if ((row.state & LVIS_FOCUSED) && s->focused) {
      RECT fr{0, y, std::max(total, 1), y + rh};
      DrawFocusRect(hdc, &fr);
    }
    if (s->exStyle & LVS_EX_GRIDLINES) {
      RECT line{0, y + rh - 1, total, y + rh};
      FillRect(hdc, &line, GetSysColorBrush(COLOR_3DLIGHT));
    }
  }
  SelectObject(hdc, old);
}

void clickItem(HWND hwnd, ListViewState* s, POINT p, bool dbl, bool right) {
  UINT flags;
  int sub;
  int i = hitTest(hwnd, s, p, &flags, &sub);
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (!dbl) {
    if (i >= 0 && flags == LVHT_ONITEMSTATEICON) {
      UINT image = (s->rows[i].state & LVIS_STATEIMAGEMASK) >> 12;
      setState(hwnd, s, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
    } else if (i >= 0) {
      if (ctrl && !(styleOf(hwnd) & LVS_SINGLESEL)) {
        setState(hwnd, s, i, (s->rows[i].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      } else {
        for (int j = 0; j < static_cast<int>(s->rows.size()); ++j)
          if (j != i) setState(hwnd, s, j, 0, LVIS_SELECTED);
        setState(hwnd, s, i, LVIS_SELECTED, LVIS_SELECTED);
      }
      setState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
      s->mark = i;
    } else if (!ctrl && !right) {
      setAllState(hwnd, s, 0, LVIS_SELECTED);
    }
  }
  NMITEMACTIVATE nm{};
  nm.iItem = i;
  nm.iSubItem = std::max(sub, 0);
  nm.ptAction = p;
  nm.uKeyFlags = ctrl ? 0x0001 : 0;
  notify(hwnd, &nm.hdr, right ? (dbl ? NM_RDBLCLK : NM_RCLICK) : (dbl ? NM_DBLCLK : NM_CLICK));
}

void syncOrderFromHeader(ListViewState* s) {
  std::vector<int> order(s->columns.size());
  if (s->header && !order.empty() &&
      SendMessageW(s->header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())))
    s->order = order;
}

// A notification of the header child: passed on to the parent, then acted on.
LRESULT headerNotice(HWND hwnd, ListViewState* s, NMHEADERW* nm) {
  UINT code = nm->hdr.code;
  if (code == HDN_BEGINDRAG && !(s->exStyle & LVS_EX_HEADERDRAGDROP)) return TRUE;
  HWND parent = GetParent(hwnd);
  LRESULT answer = parent ? SendMessageW(parent, WM_NOTIFY, nm->hdr.idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
  s = lvState(hwnd);
  if (!s) return answer;
  int k = nm->iItem;
  bool valid = k >= 0 && k < static_cast<int>(s->columns.size());
  switch (code) {
    case HDN_ITEMCLICKW:
      if (valid) {
        NMLISTVIEW lv{};
        lv.iItem = -1;
        lv.iSubItem = k;
        notify(hwnd, &lv.hdr, LVN_COLUMNCLICK);
      }
      return 0;
    case HDN_DIVIDERDBLCLICKW:
      if (valid && !answer) SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, k, MAKELPARAM(LVSCW_AUTOSIZE, 0));
      return 0;
    case HDN_ITEMCHANGEDW:
      if (valid && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
        s->columns[k].cx = nm->pitem->cxy;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case HDN_ENDDRAG:
      // The parent may keep the order; otherwise the column moves here and the header follows.
      if (answer || !valid || !nm->pitem) return TRUE;
      {
        auto at = std::find(s->order.begin(), s->order.end(), k);
        if (at == s->order.end()) return TRUE;
        s->order.erase(at);
        int position = std::clamp(nm->pitem->iOrder, 0, static_cast<int>(s->order.size()));
        s->order.insert(s->order.begin() + position, k);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return FALSE;
    default:
      return answer;  // HDN_BEGINTRACK, HDN_TRACK, HDN_ITEMCHANGING, HDN_BEGINDRAG: the parent may refuse
  }
}

LRESULT CALLBACK listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto w = find(hwnd);
    w->control = std::make_unique<ListViewState>();
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  auto s = lvState(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int count = static_cast<int>(s->rows.size());
  switch (msg) {
    case WM_CREATE: {
      DWORD style = styleOf(hwnd);
      s->header = CreateWindowExW(0, WC_HEADERW, u"",
                                  WS_CHILD | HDS_HORZ | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS), 0, 0,
                                  0, 0, hwnd, nullptr, nullptr, nullptr);
      layoutHeader(hwnd, s);
      return 0;
    }
    case WM_SIZE:
      layoutHeader(hwnd, s);
      return 0;
    case WM_DESTROY:
      // The image lists go with the list unless they are shared (LVS_SHAREIMAGELISTS).
      if (!(styleOf(hwnd) & LVS_SHAREIMAGELISTS)) {
        for (HIMAGELIST* l : {&s->normalImages, &s->smallImages, &s->stateImages})
          if (*l) ImageList_Destroy(std::exchange(*l, nullptr));
      }
      return 0;
    case WM_STYLECHANGED:
      if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
        setHeaderStyle(s, HDS_BUTTONS, !(styleOf(hwnd) & LVS_NOSORTHEADER));
        layoutHeader(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_NOTIFY: {
      auto hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || !s->header || hdr->hwndFrom != s->header) return 0;
      return headerNotice(hwnd, s, reinterpret_cast<NMHEADERW*>(lParam));
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (s->header) SendMessageW(s->header, WM_SETFONT, wParam, lParam);
      layoutHeader(hwnd, s);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_GETITEMCOUNT:
      return count;
    case LVM_SETITEMCOUNT:
      s->rows.reserve(wParam);
      return TRUE;
    case LVM_INSERTCOLUMNW: {
      auto c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!c) return -1;
      int i = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s->columns.size()));
      LVColumnData col;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      if (c->mask & LVCF_WIDTH) col.cx = c->cx;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : i;
      s->columns.insert(s->columns.begin() + i, col);
      for (auto& o : s->order)
        if (o >= i) ++o;
      int pos = (c->mask & LVCF_ORDER) ? std::clamp(c->iOrder, 0, static_cast<int>(s->order.size()))
                                       : static_cast<int>(s->order.size());
      s->order.insert(s->order.begin() + pos, i);
      // Sub-item texts move with their column.
      for (auto& row : s->rows) {
        if (i > 0 && static_cast<int>(row.texts.size()) > i) row.texts.insert(row.texts.begin() + i, u"");
        if (i > 0 && static_cast<int>(row.subImages.size()) > i)
          row.subImages.insert(row.subImages.begin() + i, -1);
      }
      if (s->header) {
        HDITEMW hi{};
        headerItem(col, hi);
        hi.mask |= HDI_ORDER;
        hi.iOrder = pos;
        SendMessageW(s->header, HDM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&hi));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return i;
    }
    case LVM_DELETECOLUMN: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns.erase(s->columns.begin() + i);
      s->order.erase(std::remove(s->order.begin(), s->order.end(), i), s->order.end());
      for (auto& o : s->order)
        if (o > i) --o;
      for (auto& row : s->rows) {
        if (static_cast<int>(row.texts.size()) > i) row.texts.erase(row.texts.begin() + i);
        if (static_cast<int>(row.subImages.size()) > i) row.subImages.erase(row.subImages.begin() + i);
      }
      if (s->header) SendMessageW(s->header, HDM_DELETEITEM, i, 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
      int i = static_cast<int>(wParam);
      auto c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c || i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      auto& col = s->columns[i];
      if (msg == LVM_SETCOLUMNW) {
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH) col.cx = c->cx;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (s->header) {
          HDITEMW hi{};
          hi.mask = HDI_FORMAT;
          SendMessageW(s->header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&hi));
          int kept = hi.fmt & ~HDF_JUSTIFYMASK;  // sort arrows and the like set on the header stay
          headerItem(col, hi);
          hi.fmt |= kept;
          hi.mask = ((c->mask & LVCF_FMT) ? HDI_FORMAT : 0) | ((c->mask & LVCF_WIDTH) ? HDI_WIDTH : 0) |
                    ((c->mask & LVCF_TEXT) ? HDI_TEXT : 0);
          SendMessageW(s->header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&hi));
          if (c->mask & LVCF_ORDER) {
            hi.mask = HDI_ORDER;
            hi.iOrder = c->iOrder;
            SendMessageW(s->header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&hi));
            syncOrderFromHeader(s);
          }
        }
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.cx;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
        if (c->mask & LVCF_ORDER)
          c->iOrder = static_cast<int>(std::find(s->order.begin(), s->order.end(), i) - s->order.begin());
        if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
          int n = std::min<int>(col.text.size(), c->cchTextMax - 1);
          std::copy_n(col.text.data(), n, c->pszText);
          c->pszText[n] = 0;
        }
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      int i = static_cast<int>(wParam);
      return i >= 0 && i < static_cast<int>(s->columns.size()) ? s->columns[i].cx : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      int cx = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, lvFont(s));
        int w = 0;
        auto measure = [&](const std::u16string& t) {
          SIZE sz{};
          GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &sz);
          w = std::max<int>(w, sz.cx);
        };
        for (auto& row : s->rows)
          if (i < static_cast<int>(row.texts.size())) measure(row.texts[i]);
        if (cx == LVSCW_AUTOSIZE_USEHEADER) measure(s->columns[i].text);
        SelectObject(dc, old);
        DeleteDC(dc);
        cx = w + 12;
        if (i == 0) cx += (hasCheckBoxes(s) ? 16 : 0) + (smallImageWidth(s) ? smallImageWidth(s) + 2 : 0);
      }
      s->columns[i].cx = std::max(cx, 0);
      if (s->header) {
        HDITEMW hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = s->columns[i].cx;
        SendMessageW(s->header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&hi));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY: {
      int n = static_cast<int>(wParam);
      if (n != static_cast<int>(s->columns.size())) return FALSE;
      auto a = reinterpret_cast<const int*>(lParam);
      if (!a) return FALSE;
      std::vector<int> order(a, a + n), sorted = order;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 0; k < n; ++k)
        if (sorted[k] != k) return FALSE;  // not a permutation of the columns
      s->order = std::move(order);
      if (s->header) SendMessageW(s->header, HDM_SETORDERARRAY, n, reinterpret_cast<LPARAM>(s->order.data()));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNORDERARRAY: {
      if (!lParam) return FALSE;
      int n = std::min<int>(static_cast<int>(wParam), s->order.size());
      std::copy_n(s->order.begin(), n, reinterpret_cast<int*>(lParam));
      return TRUE;
    }
    case LVM_INSERTITEMW: {
      auto it = reinterpret_cast<const LVITEMW*>(lParam);
      if (!it || it->iSubItem != 0) return -1;
      LVRow row;
      row.texts.resize(1);
      if ((it->mask & LVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACKW)
        row.texts[0] = it->pszText;
      if (it->mask & LVIF_PARAM) row.param = it->lParam;
      if (it->mask & LVIF_IMAGE) row.image = it->iImage;
      if (it->mask & LVIF_INDENT) row.indent = it->iIndent;
      if (it->mask & LVIF_STATE) row.state = it->state & it->stateMask;
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK))
        row.state |= INDEXTOSTATEIMAGEMASK(1);
      int i = std::clamp(it->iItem, 0, count);
      DWORD style = styleOf(hwnd);
      if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        i = 0;
        while (i < count && ((style & LVS_SORTASCENDING) ? s->rows[i].texts[0] <= row.texts[0]
                                                         : s->rows[i].texts[0] >= row.texts[0]))
          ++i;
      }
      s->rows.insert(s->rows.begin() + i, row);
      if (s->mark >= i) ++s->mark;
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.lParam = row.param;
      notify(hwnd, &nm.hdr, LVN_INSERTITEM);
      InvalidateRect(hwnd, nullptr, TRUE);
      return i;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_SETITEMSTATE: {
      auto it = reinterpret_cast<const LVITEMW*>(lParam);
      if (!it) return FALSE;
      int i = msg == LVM_SETITEMW ? it->iItem : static_cast<int>(static_cast<LONG>(wParam));
      UINT mask = msg == LVM_SETITEMW ? it->mask : msg == LVM_SETITEMTEXTW ? LVIF_TEXT : LVIF_STATE;
      if (msg == LVM_SETITEMSTATE && i == -1) {
        setAllState(hwnd, s, it->state, it->stateMask);
        return TRUE;
      }
      if (i < 0 || i >= count) return FALSE;
      int sub = msg == LVM_SETITEMSTATE ? 0 : it->iSubItem;
      if (sub < 0 || (sub > 0 && sub >= static_cast<int>(std::max<size_t>(s->columns.size(), 1))))
        return FALSE;
      if (mask & LVIF_TEXT) {
        auto& texts = s->rows[i].texts;
        if (static_cast<int>(texts.size()) <= sub) texts.resize(sub + 1);
        texts[sub] = it->pszText && it->pszText != LPSTR_TEXTCALLBACKW ? it->pszText : u"";
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      if (sub > 0 && (mask & LVIF_IMAGE)) {
        auto& images = s->rows[i].subImages;
        if (static_cast<int>(images.size()) <= sub) images.resize(sub + 1, -1);
        images[sub] = it->iImage;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      if (sub == 0) {
        if (mask & LVIF_PARAM) s->rows[i].param = it->lParam;
        if (mask & LVIF_IMAGE) s->rows[i].image = it->iImage;
        if (mask & LVIF_INDENT) s->rows[i].indent = it->iIndent;
        if (mask & LVIF_STATE) return setState(hwnd, s, i, it->state, it->stateMask);
      }
      return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW: {
      auto it = reinterpret_cast<LVITEMW*>(lParam);
      if (!it) return FALSE;
      int i = msg == LVM_GETITEMW ? it->iItem : static_cast<int>(wParam);
      if (i < 0 || i >= count) return msg == LVM_GETITEMW ? FALSE : 0;
      UINT mask = msg == LVM_GETITEMW ? it->mask : LVIF_TEXT;
      auto& row = s->rows[i];
      int copied = 0;
      if ((mask & LVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        const std::u16string& t = it->iSubItem < static_cast<int>(row.texts.size()) && it->iSubItem >= 0
                                      ? row.texts[it->iSubItem]
                                      : std::u16string();
        copied = std::min<int>(t.size(), it->cchTextMax - 1);
        std::copy_n(t.data(), copied, it->pszText);
        it->pszText[copied] = 0;
      }
      if (msg == LVM_GETITEMTEXTW) return copied;
      if (mask & LVIF_PARAM) it->lParam = row.param;
      if (mask & LVIF_IMAGE)
        it->iImage = it->iSubItem <= 0                                       ? row.image
                     : it->iSubItem < static_cast<int>(row.subImages.size()) ? row.subImages[it->iSubItem]
                                                                             : -1;
      if (mask & LVIF_INDENT) it->iIndent = row.indent;
      if (mask & LVIF_STATE) it->state = row.state & it->stateMask;
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return 0;
      return s->rows[i].state & static_cast<UINT>(lParam);
    }
    case LVM_DELETEITEM: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return FALSE;
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.lParam = s->rows[i].param;
      notify(hwnd, &nm.hdr, LVN_DELETEITEM);
      s = lvState(hwnd);
      if (!s || i >= static_cast<int>(s->rows.size())) return FALSE;
      s->rows.erase(s->rows.begin() + i);
      if (s->mark == i)
        s->mark = -1;
      else if (s->mark > i)
        --s->mark;
      if (s->top > 0 && s->top >= static_cast<int>(s->rows.size()))
        s->top = std::max(0, static_cast<int>(s->rows.size()) - 1);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      bool quiet = notify(hwnd, &nm.hdr, LVN_DELETEALLITEMS) != 0;
      s = lvState(hwnd);
      if (!s) return FALSE;
      if (!quiet) {
        for (int i = 0; i < static_cast<int>(s->rows.size()); ++i) {
          NMLISTVIEW d{};
          d.iItem = i;
          d.lParam = s->rows[i].param;
          notify(hwnd, &d.hdr, LVN_DELETEITEM);
        }
      }
      s->rows.clear();
      s->top = 0;
      s->mark = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETNEXTITEM: {
      int start = static_cast<int>(static_cast<LONG>(wParam));
      UINT flags = LOWORD(lParam);
      UINT want = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) |
                  (flags & LVNI_CUT ? LVIS_CUT : 0) | (flags & LVNI_DROPHILITED ? LVIS_DROPHILITED : 0);
      bool up = flags & LVNI_ABOVE;
      for (int i = up ? start - 1 : start + 1; i >= 0 && i < count; i += up ? -1 : 1)
        if ((s->rows[i].state & want) == want) return i;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(),
                           [](const LVRow& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK:
      return s->mark;
    case LVM_SETSELECTIONMARK: {
      int old = s->mark;
      s->mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!cmp) return FALSE;
      LPARAM data = static_cast<LPARAM>(wParam);
      if (msg == LVM_SORTITEMS) {
        std::stable_sort(s->rows.begin(), s->rows.end(),
                         [&](const LVRow& a, const LVRow& b) { return cmp(a.param, b.param, data) < 0; });
      } else {
        // The callback receives the items' current indices.
        std::vector<int> idx(count);
        for (int i = 0; i < count; ++i) idx[i] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return cmp(a, b, data) < 0; });
        std::vector<LVRow> sorted;
        for (int i : idx) sorted.push_back(s->rows[i]);
        s->rows = std::move(sorted);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_FINDITEMW: {
      auto fi = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (!fi) return -1;
      int start = static_cast<int>(static_cast<LONG>(wParam)) + 1;
      for (int k = 0; k < count; ++k) {
        int i = start + k;
        if (i >= count) {
          if (!(fi->flags & LVFI_WRAP)) break;
          i -= count;
        }
        auto& row = s->rows[i];
        if (fi->flags & LVFI_PARAM) {
          if (row.param == fi->lParam) return i;
        } else if ((fi->flags & (LVFI_STRING | LVFI_PARTIAL)) && fi->psz) {
          std::u16string key = upper(fi->psz), t = upper(row.texts[0]);
          if ((fi->flags & LVFI_PARTIAL) ? t.compare(0, key.size(), key) == 0 : t == key) return i;
        }
      }
      return -1;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!ht) return -1;
      UINT flags;
      int sub;
      int i = hitTest(hwnd, s, ht->pt, &flags, &sub);
      if (msg == LVM_SUBITEMHITTEST && i < 0 && sub >= 0 && ht->pt.y >= headerHeight(hwnd, s)) {
        int row = s->top + (ht->pt.y - headerHeight(hwnd, s)) / rowHeight(s);
        if (row < count) {
          i = row;
          flags = LVHT_ONITEMLABEL;
        }
      }
      ht->flags = flags;
      ht->iItem = i;
      ht->iSubItem = std::max(sub, 0);
      return i;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto rc = reinterpret_cast<RECT*>(lParam);
      int i = static_cast<int>(wParam);
      if (!rc || i < 0 || i >= count) return FALSE;
      int code = rc->left;
      int sub = msg == LVM_GETSUBITEMRECT ? rc->top : 0;
      if (sub < 0 || (sub > 0 && sub >= static_cast<int>(s->columns.size()))) return FALSE;
      int y = headerHeight(hwnd, s) + (i - s->top) * rowHeight(s);
      int total = 0;
      for (auto& c : s->columns) total += c.cx;
      int x = columnLeft(s, sub), w = s->columns.empty() ? total : s->columns[sub].cx;
      int label = labelLeft(s, sub, &s->rows[i]);
      switch (code) {
        case LVIR_BOUNDS:
          // The whole row for the item (and for sub-item 0), the cell for a sub-item.
          *rc = sub == 0 ? RECT{0, y, total, y + rowHeight(s)} : RECT{x, y, x + w, y + rowHeight(s)};
          break;
        case LVIR_ICON:
          *rc = RECT{x + (sub == 0 && hasCheckBoxes(s) ? 16 : 0), y, label, y + rowHeight(s)};
          break;
        case LVIR_LABEL:
        case LVIR_SELECTBOUNDS:
          *rc = RECT{code == LVIR_LABEL ? label : x, y, x + w, y + rowHeight(s)};
          break;
        default:
          return FALSE;
      }
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      ensureVisible(hwnd, s, static_cast<int>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE: {
      RECT r;
      GetClientRect(hwnd, &r);
      return std::max(0, (r.bottom - headerHeight(hwnd, s)) / rowHeight(s));
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->exStyle;
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      setHeaderStyle(s, HDS_DRAGDROP, s->exStyle & LVS_EX_HEADERDRAGDROP);
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (auto& r : s->rows)
          if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_SETBKCOLOR:
      s->bk = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETBKCOLOR:
      return s->bk;
    case LVM_SETTEXTCOLOR:
      s->text = static_cast<COLORREF>(lParam);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return s->text;
    case LVM_SETTEXTBKCOLOR:
      s->textBk = static_cast<COLORREF>(lParam);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return s->textBk;
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_GETIMAGELIST:
    case LVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == LVSIL_NORMAL  ? &s->normalImages
                         : wParam == LVSIL_SMALL ? &s->smallImages
                         : wParam == LVSIL_STATE ? &s->stateImages
                                                 : nullptr;
      if (!slot) return 0;
      HIMAGELIST old = *slot;
      if (msg == LVM_SETIMAGELIST) {
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wParam);
      notify(hwnd, &kd.hdr, LVN_KEYDOWN);
      s = lvState(hwnd);
      if (!s || s->rows.empty()) return 0;
      count = static_cast<int>(s->rows.size());
      int focus = -1;
      for (int i = 0; i < count; ++i)
        if (s->rows[i].state & LVIS_FOCUSED) focus = i;
      int to = focus;
      RECT r;
      GetClientRect(hwnd, &r);
      int page = std::max(1, (r.bottom - headerHeight(hwnd, s)) / rowHeight(s));
      switch (wParam) {
        case VK_UP:
          to = std::max(0, focus - 1);
          break;
        case VK_DOWN:
          to = std::min(count - 1, focus + 1);
          break;
        case VK_HOME:
          to = 0;
          break;
        case VK_END:
          to = count - 1;
          break;
        case VK_PRIOR:
          to = std::max(0, focus - page);
          break;
        case VK_NEXT:
          to = std::min(count - 1, focus + page);
          break;
        case VK_SPACE:
          if (focus >= 0 && (s->exStyle & LVS_EX_CHECKBOXES)) {
            UINT image = (s->rows[focus].state & LVIS_STATEIMAGEMASK) >> 12;
            setState(hwnd, s, focus, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
          }
          return 0;
        case VK_RETURN: {
          NMHDR h{};
          notify(hwnd, &h, NM_RETURN);
          return 0;
        }
        default:
          return 0;
      }
      if (to < 0) to = 0;
      for (int i = 0; i < count; ++i)
        if (i != to) setState(hwnd, s, i, 0, LVIS_SELECTED);
      setState(hwnd, s, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      s->mark = to;
      ensureVisible(hwnd, s, to);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      s = lvState(hwnd);
      if (!s) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      clickItem(hwnd, s, p, msg == WM_LBUTTONDBLCLK, msg == WM_RBUTTONDOWN);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      s->focused = msg == WM_SETFOCUS;
      NMHDR h{};
      notify(hwnd, &h, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) paintListView(hwnd, hdc, s);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void registerListViewClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = listViewProc;
  wc.lpszClassName = WC_LISTVIEWW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
