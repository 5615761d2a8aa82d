// Painting of windows: update regions, painting and window device contexts, redrawing and
// scrolling.
#include <algorithm>

#include "internal.h"

using namespace qebo::ui::detail;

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
