// The up-down control: a position in a range stepped by its arrows, told to the parent through
// UDN_DELTAPOS (which may refuse or change the step) and WM_VSCROLL/WM_HSCROLL, and shown in a
// buddy window's text. A held arrow repeats by timer, its step growing as the accelerators say
// (UDM_SETACCEL: after so many seconds, so many units a step). With UDS_ARROWKEYS the buddy's
// up and down keys step it too.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelayMs = 400, kRepeatMs = 100;
constexpr char16_t kBuddyProp[] = u"QeboUpDownOfBuddy";
constexpr char16_t kBuddyProcProp[] = u"QeboUpDownBuddyProc";

struct UpDown {
  int low = 100, high = 0;  // lower and upper end: a new control counts down on its up arrow
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
  int held = 0;  // +1 or -1 while an arrow is held
  DWORD heldSince = 0;
};

std::map<HWND, UpDown>& states() {
  static auto* m = new std::map<HWND, UpDown>;
  return *m;
}

UpDown* stateOf(HWND h) {
  auto it = states().find(h);
  return it == states().end() ? nullptr : &it->second;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

void showInBuddy(HWND h, const UpDown& u) {
  if (!u.buddy || !(styleOf(h) & UDS_SETBUDDYINT)) return;
  std::u16string text;
  if (u.base == 16) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(u.pos));
    text.assign(buf, buf + strlen(buf));
  } else {
    std::string digits = std::to_string(u.pos < 0 ? -static_cast<long long>(u.pos) : u.pos);
    if (!(styleOf(h) & UDS_NOTHOUSANDS))
      for (int k = static_cast<int>(digits.size()) - 3; k > 0; k -= 3) digits.insert(k, ",");
    if (u.pos < 0) digits.insert(0, "-");
    text.assign(digits.begin(), digits.end());
  }
  SetWindowTextW(u.buddy, text.c_str());
}

// The number in the buddy's text (UDS_SETBUDDYINT), as the user may have typed it: decimal with
// or without thousands separators, or hexadecimal with or without "0x" in base 16.
bool readBuddy(HWND h, const UpDown& u, int* value) {
  if (!u.buddy || !(styleOf(h) & UDS_SETBUDDYINT)) return false;
  char16_t buf[64]{};
  GetWindowTextW(u.buddy, buf, 64);
  std::u16string t = buf;
  t.erase(std::remove(t.begin(), t.end(), u' '), t.end());
  if (t.empty()) return false;
  long long v = 0;
  size_t k = 0;
  if (u.base == 16) {
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) k = 2;
    if (k == t.size()) return false;
    for (; k < t.size(); ++k) {
      char16_t c = t[k];
      int d = c >= u'0' && c <= u'9'   ? c - u'0'
              : c >= u'a' && c <= u'f' ? c - u'a' + 10
              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                       : -1;
      if (d < 0 || v > 0xFFFFFFFLL) return false;
      v = v * 16 + d;
    }
    *value = static_cast<int>(static_cast<unsigned>(v));
    return true;
  }
  bool negative = t[0] == u'-';
  if (negative) k = 1;
  if (k == t.size()) return false;
  for (; k < t.size(); ++k) {
    if (t[k] == u',') continue;
    if (t[k] < u'0' || t[k] > u'9' || v > 0x7FFFFFFFLL) return false;
    v = v * 10 + (t[k] - u'0');
  }
  *value = static_cast<int>(negative ? -v : v);
  return true;
}

// Steps `units` up (positive) or down (negative) as the arrows give it; the range may run either way.
void step(HWND h, int units) {
  UpDown* u = stateOf(h);
  if (!u) return;
  int lo = std::min(u->low, u->high), hi = std::max(u->low, u->high);
  int typed;
  if (readBuddy(h, *u, &typed)) u->pos = std::clamp(typed, lo, hi);
  int delta = u->low <= u->high ? units : -units;
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = u->pos;
  nm.iDelta = delta;
  HWND parent = GetParent(h);
  if (parent && SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  UpDown* v = stateOf(h);
  if (!v) return;
  lo = std::min(v->low, v->high);
  hi = std::max(v->low, v->high);
  long long next = static_cast<long long>(v->pos) + nm.iDelta;
  if (next > hi) next = (styleOf(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (styleOf(h) & UDS_WRAP) ? hi : lo;
  if (next == v->pos) return;
  v->pos = static_cast<int>(next);
  showInBuddy(h, *v);
  if (parent)
    SendMessageW(parent, (styleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(v->pos)), reinterpret_cast<LPARAM>(h));
}

// The step for an arrow held so long, from the accelerators.
int acceleratedStep(const UpDown& u) {
  DWORD seconds = (GetTickCount() - u.heldSince) / 1000;
  int inc = u.accel.empty() ? 1 : static_cast<int>(u.accel.front().nInc);
  for (auto& a : u.accel)
    if (a.nSec <= seconds) inc = static_cast<int>(a.nInc);
  return std::max(inc, 1);
}

// The buddy's keys: up and down step the control (UDS_ARROWKEYS).
LRESULT CALLBACK buddyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kBuddyProcProp));
  auto spin = reinterpret_cast<HWND>(GetPropW(hwnd, kBuddyProp));
  if (msg == WM_KEYDOWN && spin && IsWindow(spin) && IsWindowEnabled(spin) &&
      (wp == VK_UP || wp == VK_DOWN)) {
    UpDown* u = stateOf(spin);
    int first = u && !u->accel.empty() ? static_cast<int>(u->accel.front().nInc) : 1;
    step(spin, wp == VK_UP ? first : -first);
    return 0;
  }
  if (msg == WM_GETDLGCODE) {
    LRESULT code = old ? CallWindowProcW(old, hwnd, msg, wp, lp) : 0;
    return code | DLGC_WANTARROWS;
  }
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kBuddyProp);
    RemovePropW(hwnd, kBuddyProcProp);
    if (old) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProcW(old, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

void releaseBuddy(HWND buddy) {
  if (!buddy || !IsWindow(buddy) || !GetPropW(buddy, kBuddyProcProp)) return;
  auto old = reinterpret_cast<WNDPROC>(GetPropW(buddy, kBuddyProcProp));
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC)) == buddyProc)
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  RemovePropW(buddy, kBuddyProp);
  RemovePropW(buddy, kBuddyProcProp);
}

void attachBuddy(HWND h, HWND buddy) {
  if (!buddy || !IsWindow(buddy) || !(styleOf(h) & UDS_ARROWKEYS) || GetPropW(buddy, kBuddyProcProp)) return;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC));
  SetPropW(buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(old));
  SetPropW(buddy, kBuddyProp, reinterpret_cast<HANDLE>(h));
  SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddyProc));
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the control moves to the buddy's side, as high as the buddy,
// and the buddy gives up the room (the two share a border's width).
void alignToBuddy(HWND h, HWND buddy) {
  DWORD style = styleOf(h);
  if (!buddy || !IsWindow(buddy) || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(h);
  if (!parent || GetParent(buddy) != parent) return;
  RECT own, bud;
  GetWindowRect(h, &own);
  GetWindowRect(buddy, &bud);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bud), 2);
  constexpr int kShared = 2;
  int width = own.right - own.left;
  if (width <= kShared) return;
  int height = bud.bottom - bud.top;
  if (style & UDS_ALIGNRIGHT) {
    bud.right -= width - kShared;
    MoveWindow(buddy, bud.left, bud.top, bud.right - bud.left, height, TRUE);
    MoveWindow(h, bud.right - kShared, bud.top, width, height, TRUE);
  } else {
    MoveWindow(h, bud.left, bud.top, width, height, TRUE);
    bud.left += width - kShared;
    MoveWindow(buddy, bud.left, bud.top, bud.right - bud.left, height, TRUE);
  }
}

void endHold(HWND h, UpDown& u) {
  if (!u.held) return;
  u.held = 0;
  KillTimer(h, kRepeatTimer);
  if (GetCapture() == h) ReleaseCapture();
  InvalidateRect(h, nullptr, TRUE);
  if (HWND parent = GetParent(h))
    SendMessageW(parent, (styleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(u.pos)), reinterpret_cast<LPARAM>(h));
}

LRESULT CALLBACK upDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    if (UpDown* u = stateOf(h)) releaseBuddy(u->buddy);
    states().erase(h);
    return DefWindowProcW(h, msg, wp, lp);
  }
  auto& u = states()[h];
  switch (msg) {
    case WM_CREATE:
      if (styleOf(h) & UDS_AUTOBUDDY) {
        HWND prev = GetWindow(h, GW_HWNDPREV);
        if (prev) {
          u.buddy = prev;
          attachBuddy(h, prev);
          alignToBuddy(h, prev);
        }
      }
      return 0;
    case WM_LBUTTONDOWN: {
      RECT rc{};
      GetClientRect(h, &rc);
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      if (!IsWindowEnabled(h)) return 0;
      int direction = (styleOf(h) & UDS_HORZ) ? (x >= rc.right / 2 ? 1 : -1) : (y < rc.bottom / 2 ? 1 : -1);
      u.held = direction;
      u.heldSince = GetTickCount();
      SetCapture(h);
      SetTimer(h, kRepeatTimer, kFirstDelayMs, nullptr);
      InvalidateRect(h, nullptr, TRUE);
      step(h, direction * (u.accel.empty() ? 1 : static_cast<int>(u.accel.front().nInc)));
      return 0;
    }
    case WM_TIMER:
      if (wp == kRepeatTimer) {
        if (!u.held) {
          KillTimer(h, kRepeatTimer);
          return 0;
        }
        SetTimer(h, kRepeatTimer, kRepeatMs, nullptr);
        step(h, u.held * acceleratedStep(u));
      }
      return 0;
    case WM_LBUTTONUP:
      endHold(h, u);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != h) endHold(h, u);
      return 0;
    case WM_KEYDOWN:
      if (styleOf(h) & UDS_ARROWKEYS) {
        if (wp == VK_UP || wp == VK_RIGHT) step(h, 1);
        if (wp == VK_DOWN || wp == VK_LEFT) step(h, -1);
      }
      return 0;
    case UDM_SETRANGE:
      u.high = static_cast<short>(LOWORD(lp));
      u.low = static_cast<short>(HIWORD(lp));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(u.high), static_cast<WORD>(u.low));
    case UDM_SETRANGE32:
      u.low = static_cast<int>(wp);
      u.high = static_cast<int>(lp);
      return 0;
    case UDM_GETRANGE32:
      if (wp) *reinterpret_cast<int*>(wp) = u.low;
      if (lp) *reinterpret_cast<int*>(lp) = u.high;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = u.pos;
      int want = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lp)) : static_cast<int>(lp);
      u.pos = std::clamp(want, std::min(u.low, u.high), std::max(u.low, u.high));
      showInBuddy(h, u);
      return msg == UDM_SETPOS ? static_cast<LRESULT>(static_cast<short>(old)) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // With a numeric buddy the position is what its text says; an unreadable text is an error.
      bool error = false;
      if (u.buddy && (styleOf(h) & UDS_SETBUDDYINT)) {
        int typed;
        if (readBuddy(h, u, &typed) && typed >= std::min(u.low, u.high) && typed <= std::max(u.low, u.high))
          u.pos = typed;
        else
          error = true;
      }
      if (msg == UDM_GETPOS) return MAKELONG(static_cast<WORD>(u.pos), error ? 1 : 0);
      if (lp) *reinterpret_cast<BOOL*>(lp) = error ? TRUE : FALSE;
      return u.pos;
    }
    case UDM_SETBUDDY: {
      HWND old = u.buddy;
      releaseBuddy(old);
      u.buddy = reinterpret_cast<HWND>(wp);
      attachBuddy(h, u.buddy);
      alignToBuddy(h, u.buddy);
      if (UpDown* v = stateOf(h)) showInBuddy(h, *v);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(u.buddy);
    case UDM_SETBASE: {
      if (wp != 10 && wp != 16) return 0;
      int old = u.base;
      u.base = static_cast<int>(wp);
      showInBuddy(h, u);
      return old;
    }
    case UDM_GETBASE:
      return u.base;
    case UDM_SETACCEL: {
      auto* a = reinterpret_cast<const UDACCEL*>(lp);
      if (!a || wp == 0) return FALSE;
      u.accel.assign(a, a + wp);
      std::stable_sort(u.accel.begin(), u.accel.end(),
                       [](const UDACCEL& x, const UDACCEL& y) { return x.nSec < y.nSec; });
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* a = reinterpret_cast<UDACCEL*>(lp);
      if (a) std::copy_n(u.accel.begin(), std::min<size_t>(wp, u.accel.size()), a);
      return static_cast<LRESULT>(u.accel.size());
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) {
        RECT rc{};
        GetClientRect(h, &rc);
        bool horz = (styleOf(h) & UDS_HORZ) != 0;
        RECT first = rc, second = rc;
        if (horz) {
          first.right = second.left = rc.right / 2;
        } else {
          first.bottom = second.top = rc.bottom / 2;
        }
        UINT off = IsWindowEnabled(h) ? 0 : DFCS_INACTIVE;
        // The up (or right) arrow is the top (or right) half.
        DrawFrameControl(
            dc, &first, DFC_SCROLL,
            (horz ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | off | (u.held == (horz ? -1 : 1) ? DFCS_PUSHED : 0));
        DrawFrameControl(dc, &second, DFC_SCROLL,
                         (horz ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | off |
                             (u.held == (horz ? 1 : -1) ? DFCS_PUSHED : 0));
      }
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void registerUpDownClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = upDownProc;
  wc.lpszClassName = UPDOWN_CLASSW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
