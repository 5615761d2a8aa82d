// The default window procedure and the default colours of dialog controls.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace qebo::ui::detail {

LRESULT dialogCtlColor(HWND hwnd, UINT msg, HDC hdc) {
  (void)hwnd;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName) {
        Lock l(mutex());
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (!wParam && !lParam) return 0;
      RECT* r =
          wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      RECT in = nonClientInsets(w->style, w->exStyle, w->menu != nullptr && !(w->style & WS_CHILD));
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      if (w->style & WS_VSCROLL) r->right -= GetSystemMetrics(SM_CXVSCROLL);
      if (w->style & WS_HSCROLL) r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
      return 0;
    }
    case WM_SETTEXT: {
      {
        Lock l(mutex());
        w->text = toWide(reinterpret_cast<LPCWSTR>(lParam));
        w->frameDirty = true;
      }
      if (!(w->style & WS_CHILD)) notifyDisplay(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto buf = reinterpret_cast<LPWSTR>(lParam);
      if (!buf || wParam == 0) return 0;
      Lock l(mutex());
      size_t n = std::min<size_t>(w->text.size(), wParam - 1);
      std::copy_n(w->text.data(), n, buf);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      Lock l(mutex());
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        PostMessageW(topLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls->background;
      if (!br) return 0;
      // A class brush may be a colour index plus one.
      if (reinterpret_cast<uintptr_t>(br) <= 31)
        br = GetSysColorBrush(static_cast<int>(reinterpret_cast<uintptr_t>(br)) - 1);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, br);
      return 1;
    }
    case WM_NCPAINT:
      drawNonClient(hwnd);
      return 0;
    case WM_NCACTIVATE: {
      Lock l(mutex());
      w->frameDirty = true;
    }
      return TRUE;
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT wr;
      GetWindowRect(hwnd, &wr);
      if (!PtInRect(&wr, p)) return HTNOWHERE;
      ScreenToClient(hwnd, &p);
      RECT cr;
      GetClientRect(hwnd, &cr);
      if (PtInRect(&cr, p)) return HTCLIENT;
      if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < 0) return HTCAPTION;
      return HTBORDER;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return 1;  // MA_ACTIVATE
    case WM_SETCURSOR:
      if ((w->style & WS_CHILD) && w->parent && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
      if (LOWORD(lParam) == HTCLIENT && w->cls->cursor) SetCursor(w->cls->cursor);
      return FALSE;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      if ((w->style & WS_CHILD) && w->parent) return SendMessageW(w->parent, msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!(pos->flags & 0x1000))
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      if (!(pos->flags & 0x0800)) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        SendMessageW(hwnd, WM_SIZE,
                     w->maximized   ? SIZE_MAXIMIZED
                     : w->minimized ? SIZE_MINIMIZED
                                    : SIZE_RESTORED,
                     MAKELPARAM(cr.right, cr.bottom));
      }
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return dialogCtlColor(hwnd, msg, reinterpret_cast<HDC>(wParam));
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        std::u16string result = compositionResult();
        for (char16_t c : result) SendMessageW(hwnd, WM_IME_CHAR, c, 1);
      }
      return 0;
    case WM_IME_CHAR:
      SendMessageW(hwnd, WM_CHAR, wParam, lParam);
      return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
      return 0;
    case WM_GETDLGCODE:
    case WM_GETFONT:
      return 0;
    case WM_PRINTCLIENT:
    case WM_PRINT:
      return 0;
    case WM_QUERYDRAGICON:
      return 0;
    case WM_NCDESTROY: {
      Lock l(mutex());
      w->props.clear();
      return 0;
    }
  }
  return 0;
}
