// The default window procedure, painting of windows, system metrics and colours, scroll bars,
// caret, cursors, the input method context and the clipboard.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace qebo::ui::detail {

namespace {
struct ImeState {
  std::u16string composition;
  std::u16string result;
  bool open = true;
};
thread_local ImeState ime;
}  // namespace

void setComposition(const std::u16string& comp, const std::u16string& result) {
  ime.composition = comp;
  ime.result = result;
}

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
        std::u16string result = ime.result;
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

// Painting.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  auto w = find(hwnd);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  bool frame;
  {
    Lock l(mutex());
    frame = w->frameDirty;
  }
  if (frame) {
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    Lock l(mutex());
    w->frameDirty = false;
  }
  QRegion region;
  bool erase;
  {
    Lock l(mutex());
    region = w->update;
    erase = w->erase;
    w->update = QRegion();
    w->erase = false;
    w->internalPaint = false;
  }
  HideCaret(hwnd);
  HDC hdc = makeWindowDC(hwnd, true, &region);
  QRect b = region.boundingRect();
  ps->hdc = hdc;
  ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  ps->fErase = TRUE;
  if (erase && hdc)
    ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) releaseWindowDC(ps->hdc);
  ShowCaret(hwnd);
  notifyDisplay(topLevelOf(hwnd));
  return TRUE;
}

HDC GetDC(HWND hwnd) { return makeWindowDC(hwnd, true, nullptr); }
HDC GetWindowDC(HWND hwnd) { return makeWindowDC(hwnd, false, nullptr); }
HDC GetDCEx(HWND hwnd, HRGN, DWORD) { return makeWindowDC(hwnd, true, nullptr); }
int ReleaseDC(HWND hwnd, HDC hdc) {
  releaseWindowDC(hdc);
  notifyDisplay(topLevelOf(hwnd));
  return 1;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND h : topLevelWindows())
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  auto w = find(hwnd);
  if (!w) return FALSE;
  Lock l(mutex());
  QRect client(0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top);
  QRect r = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top) : client;
  w->update += r.intersected(client);
  if (erase) w->erase = true;
  if (auto q = queueOf(w->thread)) q->cv.notify_all();
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  RECT box;
  GetRgnBox(rgn, &box);
  return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  Lock l(mutex());
  if (!rect)
    w->update = QRegion();
  else
    w->update -= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  Lock l(mutex());
  QRect b = w->update.boundingRect();
  if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return !w->update.isEmpty();
}

BOOL UpdateWindow(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  bool need;
  {
    Lock l(mutex());
    need = (w->style & WS_VISIBLE) && (!w->update.isEmpty() || w->frameDirty);
  }
  if (need) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd) hwnd = nullptr;
  auto w = find(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    if (rgn)
      InvalidateRgn(hwnd, rgn, (flags & RDW_ERASE) != 0);
    else
      InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_FRAME) {
      Lock l(mutex());
      w->frameDirty = true;
    }
  }
  if (flags & RDW_INTERNALPAINT) {
    Lock l(mutex());
    w->internalPaint = true;
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  std::vector<HWND> kids;
  if (flags & RDW_ALLCHILDREN) {
    Lock l(mutex());
    kids = w->children;
  }
  for (HWND k : kids) RedrawWindow(k, nullptr, nullptr, flags & ~RDW_UPDATENOW);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
    std::function<void(HWND)> upd = [&](HWND h) {
      auto x = find(h);
      if (!x) return;
      std::vector<HWND> ks;
      {
        Lock l(mutex());
        ks = x->children;
      }
      for (HWND k : ks) {
        UpdateWindow(k);
        upd(k);
      }
    };
    if (flags & RDW_ALLCHILDREN) upd(hwnd);
  }
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT*, const RECT*, HRGN, LPRECT, UINT) {
  // Children move with the contents; the whole client area is painted again.
  auto w = find(hwnd);
  if (!w) return ERROR;
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    kids = w->children;
  }
  for (HWND k : kids) {
    RECT r;
    GetWindowRect(k, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<LPPOINT>(&r), 2);
    SetWindowPos(k, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return SIMPLEREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, 0) != ERROR;
}

// System metrics: fixed values of a 96 dpi screen with the classic look.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return 1280;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return 1024;
    case SM_CXFULLSCREEN:
      return 1280;
    case SM_CYFULLSCREEN:
      return 1024 - 30 - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYSMCAPTION:
      return 15;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return 12;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXMAXIMIZED:
      return 1288;
    case SM_CYMAXIMIZED:
      return 1002;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CMONITORS:
      return 1;
  }
  return 0;
}

// The classic colour scheme.
DWORD GetSysColor(int index) {
  static const COLORREF colours[] = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
      RGB(236, 233, 216)};
  if (index < 0 || index >= static_cast<int>(sizeof colours / sizeof colours[0])) return 0;
  return colours[index];
}

HBRUSH GetSysColorBrush(int index) {
  static HBRUSH brushes[31] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 31; ++i) brushes[i] = CreateSolidBrush(GetSysColor(i));
  });
  if (index < 0 || index >= 31) return nullptr;
  return brushes[index];
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID data, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!data) return FALSE;
      *static_cast<RECT*>(data) = RECT{0, 0, 1280, 1024 - 30};
      return TRUE;
    case SPI_GETHIGHCONTRAST: {
      if (!data) return FALSE;
      auto hc = static_cast<HIGHCONTRASTW*>(data);
      hc->dwFlags = 0;
      hc->lpszDefaultScheme = nullptr;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL MessageBeep(UINT) { return TRUE; }

// Scroll bars of windows (the bars themselves are drawn in the non-client area).
namespace {
ScrollState* scrollOf(HWND hwnd, int bar) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hscroll;
  if (bar == SB_VERT) return &w->vscroll;
  return &w->vscroll;
}
void clampScroll(ScrollState& s) {
  int maxPos = s.max - std::max(static_cast<int>(s.page) - 1, 0);
  if (s.pos > maxPos) s.pos = maxPos;
  if (s.pos < s.min) s.pos = s.min;
}
}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  Lock l(mutex());
  auto s = scrollOf(hwnd, bar);
  if (!s || !info) return 0;
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = static_cast<int>(info->nPage);
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  clampScroll(*s);
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  Lock l(mutex());
  auto s = scrollOf(hwnd, bar);
  if (!s || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Lock l(mutex());
  auto s = scrollOf(hwnd, bar);
  if (!s) return 0;
  int old = s->pos;
  s->pos = pos;
  clampScroll(*s);
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Lock l(mutex());
  auto s = scrollOf(hwnd, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  Lock l(mutex());
  auto s = scrollOf(hwnd, bar);
  if (!s) return FALSE;
  if (minPos) *minPos = s->min;
  if (maxPos) *maxPos = s->max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style != w->style) {
    {
      Lock l(mutex());
      w->style = style;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND, UINT, UINT) { return TRUE; }

// Caret: one per thread.
namespace {
struct Caret {
  HWND hwnd = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 1;
};
thread_local Caret caret;
}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  caret = Caret{hwnd, width ? width : 1, height, {0, 0}, 1};
  return TRUE;
}
BOOL DestroyCaret(void) {
  caret = Caret{};
  return TRUE;
}
BOOL ShowCaret(HWND hwnd) {
  if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return FALSE;
  if (caret.hidden > 0) --caret.hidden;
  return TRUE;
}
BOOL HideCaret(HWND hwnd) {
  if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return FALSE;
  ++caret.hidden;
  return TRUE;
}
BOOL SetCaretPos(int x, int y) {
  if (!caret.hwnd) return FALSE;
  caret.pos = POINT{x, y};
  return TRUE;
}
BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = caret.pos;
  return TRUE;
}

// Cursors and icons: shared handles for the system ones.
namespace {
thread_local HCURSOR currentCursor = nullptr;
int cursorCount = 0;
}  // namespace
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  static std::map<uintptr_t, HCURSOR>* cursors = new std::map<uintptr_t, HCURSOR>;
  Lock l(mutex());
  auto key = reinterpret_cast<uintptr_t>(name);
  if (!IS_INTRESOURCE(name)) key = std::hash<std::u16string>{}(upper(name)) | 0x10000;
  auto& c = (*cursors)[key];
  if (!c) c = reinterpret_cast<HCURSOR>(newHandle());
  return c;
}
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = currentCursor;
  currentCursor = cursor;
  return old;
}
HCURSOR GetCursor(void) { return currentCursor; }
int ShowCursor(BOOL show) { return show ? ++cursorCount : --cursorCount; }
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
BOOL DestroyIcon(HICON) { return TRUE; }
BOOL DestroyCursor(HCURSOR) { return TRUE; }

// Input method context: one per thread, carrying the current composition.
HIMC ImmGetContext(HWND hwnd) {
  return IsWindow(hwnd) ? reinterpret_cast<HIMC>(static_cast<uintptr_t>(0x1000)) : nullptr;
}
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }
LONG ImmGetCompositionStringW(HIMC imc, DWORD index, LPVOID buffer, DWORD bufferLength) {
  if (!imc) return -1;
  const std::u16string* s = nullptr;
  if (index == GCS_COMPSTR || index == GCS_COMPREADSTR) s = &ime.composition;
  if (index == GCS_RESULTSTR || index == GCS_RESULTREADSTR) s = &ime.result;
  if (index == GCS_CURSORPOS) return static_cast<LONG>(ime.composition.size());
  if (!s) return 0;
  LONG bytes = static_cast<LONG>(s->size() * 2);
  if (!buffer || bufferLength == 0) return bytes;
  LONG n = std::min<LONG>(bytes, static_cast<LONG>(bufferLength) & ~1);
  std::memcpy(buffer, s->data(), n);
  return n;
}
BOOL ImmGetOpenStatus(HIMC imc) { return imc && ime.open; }
BOOL ImmSetOpenStatus(HIMC imc, BOOL open) {
  if (!imc) return FALSE;
  ime.open = open;
  return TRUE;
}
BOOL ImmNotifyIME(HIMC imc, DWORD action, DWORD, DWORD value) {
  if (!imc) return FALSE;
  if (action == NI_COMPOSITIONSTR && value == CPS_CANCEL) ime.composition.clear();
  return TRUE;
}

// The clipboard: text, kept in the model (and handed to the display's clipboard when there is one).
namespace {
struct Clipboard {
  DWORD openedBy = 0;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
  ~Clipboard() {
    for (auto& [format, h] : data) GlobalFree(h);
  }
};
// Made on first use, after the memory blocks' table, so it goes (freeing its blocks) first.
Clipboard& clipboard() {
  static Clipboard c;
  return c;
}
}  // namespace

BOOL OpenClipboard(HWND owner) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy && c.openedBy != currentThread()) return FALSE;
  c.openedBy = currentThread();
  c.owner = owner;
  return TRUE;
}
BOOL CloseClipboard(void) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread()) return FALSE;
  c.openedBy = 0;
  return TRUE;
}
BOOL EmptyClipboard(void) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread()) return FALSE;
  for (auto& [f, h] : c.data) GlobalFree(h);
  c.data.clear();
  return TRUE;
}
HANDLE SetClipboardData(UINT format, HANDLE data) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread() || !data) return nullptr;
  if (c.data.count(format)) GlobalFree(c.data[format]);
  c.data[format] = data;
  // Text is kept in both forms, as the system synthesises the other one.
  if (format == CF_UNICODETEXT || format == CF_TEXT) {
    UINT other = format == CF_UNICODETEXT ? CF_TEXT : CF_UNICODETEXT;
    if (c.data.count(other)) GlobalFree(c.data[other]);
    c.data.erase(other);
    std::string bytes;
    if (format == CF_UNICODETEXT) {
      auto p = static_cast<const char16_t*>(GlobalLock(data));
      std::u16string w(p, std::char_traits<char16_t>::length(p));
      bytes = toAnsi(w);
      bytes.push_back('\0');
    } else {
      auto p = static_cast<const char*>(GlobalLock(data));
      std::u16string w = fromAnsi(p);
      w.push_back(u'\0');
      bytes.assign(reinterpret_cast<const char*>(w.data()), w.size() * 2);
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    c.data[other] = h;
  }
  return data;
}
HANDLE GetClipboardData(UINT format) {
  Lock l(mutex());
  auto& c = clipboard();
  if (c.openedBy != currentThread()) return nullptr;
  auto it = c.data.find(format);
  return it == c.data.end() ? nullptr : it->second;
}
BOOL IsClipboardFormatAvailable(UINT format) {
  Lock l(mutex());
  return clipboard().data.count(format) ? TRUE : FALSE;
}
UINT RegisterClipboardFormatW(LPCWSTR name) { return RegisterWindowMessageW(name); }
