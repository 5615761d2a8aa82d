// The progress bar ("msctls_progress32").
#include <commctrl.h>

#include <algorithm>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

struct ProgressState : ControlState {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_INVALID, bk = CLR_INVALID;
};

LRESULT CALLBACK progressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    find(hwnd)->control = std::make_unique<ProgressState>();
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  auto w = find(hwnd);
  auto s = w ? dynamic_cast<ProgressState*>(w->control.get()) : nullptr;
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  auto setPos = [&](int p) {
    int old = s->pos;
    s->pos = std::clamp(p, std::min(s->low, s->high), std::max(s->low, s->high));
    if (s->pos != old) InvalidateRect(hwnd, nullptr, FALSE);
    return old;
  };
  switch (msg) {
    case PBM_SETRANGE: {
      LRESULT old = MAKELRESULT(s->low, s->high);
      s->low = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      s->high = static_cast<int>(static_cast<SHORT>(HIWORD(lParam)));
      setPos(s->pos);
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case PBM_SETRANGE32: {
      LRESULT old = MAKELRESULT(s->low, s->high);
      s->low = static_cast<int>(wParam);
      s->high = static_cast<int>(lParam);
      setPos(s->pos);
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case PBM_GETRANGE: {
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s->low, s->high};
      return wParam ? s->low : s->high;
    }
    case PBM_SETPOS:
      return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return setPos(s->pos + static_cast<int>(wParam));
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      int old = s->pos;
      int next = s->pos + s->step;
      // Past the end the bar starts again from the beginning.
      if (next > s->high) next = s->low + (next - s->high);
      if (next < s->low) next = s->high - (s->low - next);
      s->pos = std::clamp(next, s->low, s->high);
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = s->bar;
      s->bar = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = s->bk;
      s->bk = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH bk = CreateSolidBrush(s->bk == CLR_INVALID ? GetSysColor(COLOR_3DFACE) : s->bk);
        FillRect(hdc, &r, bk);
        DeleteObject(bk);
        DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        InflateRect(&r, -1, -1);
        int range = std::max(1, s->high - s->low);
        bool vertical = styleOf(hwnd) & PBS_VERTICAL;
        int length = vertical ? r.bottom - r.top : r.right - r.left;
        int filled = MulDiv(length, s->pos - s->low, range);
        HBRUSH bar = CreateSolidBrush(s->bar == CLR_INVALID ? GetSysColor(COLOR_HIGHLIGHT) : s->bar);
        if (styleOf(hwnd) & PBS_SMOOTH || vertical) {
          RECT f = vertical ? RECT{r.left, r.bottom - filled, r.right, r.bottom}
                            : RECT{r.left, r.top, r.left + filled, r.bottom};
          FillRect(hdc, &f, bar);
        } else {
          int block = std::max(2, (r.bottom - r.top) * 2 / 3);
          for (int x = 0; x < filled; x += block + 2) {
            RECT f{r.left + x, r.top, std::min<LONG>(r.left + x + block, r.left + filled), r.bottom};
            FillRect(hdc, &f, bar);
          }
        }
        DeleteObject(bar);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void registerProgressClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = progressProc;
  wc.lpszClassName = PROGRESS_CLASSW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
