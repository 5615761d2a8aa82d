// The static control ("Static"): text, frames and rectangles.
#include <algorithm>
#include <cstring>

#include "controls/controls.h"

namespace qebo::ui::detail {

namespace {

struct StaticState : FontHolder {
  HANDLE image = nullptr;
};

LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<StaticState>(hwnd);
  LRESULT fr;
  if (handleFont(s, hwnd, msg, wParam, lParam, &fr)) return fr;
  switch (msg) {
    case WM_NCCREATE:
      createState<StaticState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      return (styleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = s ? s->image : nullptr;
      if (s) s->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s ? s->image : nullptr);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (!hdc) {
        EndPaint(hwnd, &ps);
        return 0;
      }
      RECT r;
      GetClientRect(hwnd, &r);
      DWORD style = styleOf(hwnd);
      DWORD type = style & SS_TYPEMASK;
      HBRUSH br = controlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
      switch (type) {
        case SS_ETCHEDHORZ:
          FillRect(hdc, &r, br);
          {
            RECT e{r.left, r.top, r.right, r.top + 2};
            DrawEdge(hdc, &e, EDGE_ETCHED, BF_TOP);
          }
          break;
        case SS_ETCHEDVERT:
          FillRect(hdc, &r, br);
          {
            RECT e{r.left, r.top, r.left + 2, r.bottom};
            DrawEdge(hdc, &e, EDGE_ETCHED, BF_LEFT);
          }
          break;
        case SS_ETCHEDFRAME:
          FillRect(hdc, &r, br);
          DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT);
          break;
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
          FillRect(hdc, &r,
                   GetSysColorBrush(type == SS_BLACKRECT  ? COLOR_3DDKSHADOW
                                    : type == SS_GRAYRECT ? COLOR_3DSHADOW
                                                          : COLOR_3DHILIGHT));
          break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
          FrameRect(hdc, &r,
                    GetSysColorBrush(type == SS_BLACKFRAME  ? COLOR_3DDKSHADOW
                                     : type == SS_GRAYFRAME ? COLOR_3DSHADOW
                                                            : COLOR_3DHILIGHT));
          break;
        case SS_ICON:
        case SS_BITMAP:
        case SS_OWNERDRAW:
          FillRect(hdc, &r, br);
          break;
        default: {
          FillRect(hdc, &r, br);
          if (style & SS_SUNKEN) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
          char16_t text[2048];
          GetWindowTextW(hwnd, text, 2048);
          HGDIOBJ old = SelectObject(hdc, fontFor(s));
          SetBkMode(hdc, TRANSPARENT);
          if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
          UINT fmt = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
          if (type == SS_CENTER)
            fmt |= DT_CENTER | DT_WORDBREAK;
          else if (type == SS_RIGHT)
            fmt |= DT_RIGHT | DT_WORDBREAK;
          else if (type == SS_LEFT)
            fmt |= DT_WORDBREAK;
          else
            fmt |= DT_SINGLELINE;
          if (style & SS_CENTERIMAGE) fmt |= DT_SINGLELINE | DT_VCENTER;
          if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
          DrawTextW(hdc, text, -1, &r, fmt | DT_EXPANDTABS);
          SelectObject(hdc, old);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void registerStaticClass() { registerControl(u"Static", staticProc, CS_PARENTDC); }

}  // namespace qebo::ui::detail
