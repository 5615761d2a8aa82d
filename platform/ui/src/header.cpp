// The header control: a row of column titles whose dividers the mouse drags; a click on a title
// and the end of a drag are told to the parent (HDN_ITEMCLICK, HDN_BEGINTRACK/ENDTRACK).
#include <winui/commctrl.h>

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
};

struct Header {
  std::vector<Column> columns;
  int tracking = -1;  // the column whose right divider is being dragged
  int trackStart = 0, widthStart = 0;
};

std::map<HWND, Header>& states() {
  static auto* m = new std::map<HWND, Header>;
  return *m;
}

constexpr int kDividerSlop = 3;

LRESULT notify(HWND h, UINT code, int item, const Column* c) {
  HDITEMW it{};
  if (c) {
    it.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
    it.cxy = c->width;
    it.fmt = c->fmt;
    it.lParam = c->param;
  }
  NMHEADERW nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = 0;
  nm.pitem = c ? &it : nullptr;
  HWND parent = GetParent(h);
  return parent ? SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

void store(Column& c, const HDITEMW& it) {
  if (it.mask & HDI_WIDTH) c.width = it.cxy;
  if ((it.mask & HDI_TEXT) && it.pszText) c.text = it.pszText;
  if (it.mask & HDI_FORMAT) c.fmt = it.fmt;
  if (it.mask & HDI_LPARAM) c.param = it.lParam;
}

LRESULT CALLBACK headerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = states()[h];
  switch (msg) {
    case WM_NCDESTROY:
      states().erase(h);
      return DefWindowProcW(h, msg, wp, lp);
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(s.columns.size());
    case HDM_INSERTITEMW: {
      auto* it = reinterpret_cast<const HDITEMW*>(lp);
      if (!it) return -1;
      size_t at = std::min(static_cast<size_t>(wp), s.columns.size());
      Column c;
      store(c, *it);
      s.columns.insert(s.columns.begin() + static_cast<std::ptrdiff_t>(at), c);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case HDM_DELETEITEM:
      if (wp >= s.columns.size()) return FALSE;
      s.columns.erase(s.columns.begin() + static_cast<std::ptrdiff_t>(wp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_SETITEMW:
      if (wp >= s.columns.size() || !lp) return FALSE;
      store(s.columns[wp], *reinterpret_cast<const HDITEMW*>(lp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMW: {
      auto* it = reinterpret_cast<HDITEMW*>(lp);
      if (wp >= s.columns.size() || !it) return FALSE;
      const Column& c = s.columns[wp];
      if (it->mask & HDI_WIDTH) it->cxy = c.width;
      if (it->mask & HDI_FORMAT) it->fmt = c.fmt;
      if (it->mask & HDI_LPARAM) it->lParam = c.param;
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
      int x = 0;
      for (size_t k = 0; k < wp; ++k) x += s.columns[k].width;
      *r = RECT{x, 0, x + s.columns[wp].width, rc.bottom};
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      int x = static_cast<short>(LOWORD(lp)), right = 0;
      for (size_t k = 0; k < s.columns.size(); ++k) {
        right += s.columns[k].width;
        if (std::abs(x - right) <= kDividerSlop) {
          if (notify(h, HDN_BEGINTRACKW, static_cast<int>(k), &s.columns[k])) return 0;  // refused
          s.tracking = static_cast<int>(k);
          s.trackStart = x;
          s.widthStart = s.columns[k].width;
          SetCapture(h);
          return 0;
        }
      }
      int left = 0;
      for (size_t k = 0; k < s.columns.size(); ++k) {
        if (x >= left && x < left + s.columns[k].width) {
          if (GetWindowLongPtrW(h, GWL_STYLE) & HDS_BUTTONS)
            notify(h, HDN_ITEMCLICKW, static_cast<int>(k), &s.columns[k]);
          break;
        }
        left += s.columns[k].width;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking >= 0) {
        s.columns[s.tracking].width =
            std::max(0, s.widthStart + static_cast<short>(LOWORD(lp)) - s.trackStart);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.tracking >= 0) {
        int k = s.tracking;
        s.columns[k].width = std::max(0, s.widthStart + static_cast<short>(LOWORD(lp)) - s.trackStart);
        s.tracking = -1;
        ReleaseCapture();
        Column c = s.columns[k];
        notify(h, HDN_ENDTRACKW, k, &c);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc{};
      GetClientRect(h, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      SetBkMode(dc, TRANSPARENT);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      int x = 0;
      for (auto& c : s.columns) {
        RECT cell{x, 0, x + c.width, rc.bottom};
        DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
        RECT text{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
        UINT align = (c.fmt & HDF_CENTER) ? DT_CENTER : (c.fmt & HDF_RIGHT) ? DT_RIGHT : DT_LEFT;
        DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &text,
                  align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        x += c.width;
      }
      SelectObject(dc, old);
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
