// The up-down control: a position in a range stepped by its arrows, told to the parent through
// UDN_DELTAPOS (which may refuse or change the step) and WM_VSCROLL/WM_HSCROLL, and shown in a
// buddy window's text.
#include <winui/commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

struct UpDown {
  int low = 100, high = 0;  // lower and upper end: a new control counts down on its up arrow
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
};

std::map<HWND, UpDown>& states() {
  static auto* m = new std::map<HWND, UpDown>;
  return *m;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

void showInBuddy(HWND h, const UpDown& u) {
  if (!u.buddy || !(styleOf(h) & UDS_SETBUDDYINT)) return;
  std::u16string text;
  if (u.base == 16) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(u.pos));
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

// One step up (+1) or down (-1) as the arrows give it; the range may run either way.
void step(HWND h, int direction) {
  auto it = states().find(h);
  if (it == states().end()) return;
  UpDown& u = it->second;
  int delta = u.low <= u.high ? direction : -direction;
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = u.pos;
  nm.iDelta = delta;
  HWND parent = GetParent(h);
  if (parent && SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  it = states().find(h);
  if (it == states().end()) return;
  UpDown& v = it->second;
  int lo = std::min(v.low, v.high), hi = std::max(v.low, v.high);
  long long next = static_cast<long long>(v.pos) + nm.iDelta;
  if (next > hi) next = (styleOf(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (styleOf(h) & UDS_WRAP) ? hi : lo;
  if (next == v.pos) return;
  v.pos = static_cast<int>(next);
  showInBuddy(h, v);
  if (parent)
    SendMessageW(parent, (styleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(v.pos)), reinterpret_cast<LPARAM>(h));
}

LRESULT CALLBACK upDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto& u = states()[h];
  switch (msg) {
    case WM_CREATE:
      if (styleOf(h) & UDS_AUTOBUDDY) {
        HWND prev = GetWindow(h, GW_HWNDPREV);
        if (prev) u.buddy = prev;
      }
      return 0;
    case WM_NCDESTROY:
      states().erase(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONDOWN: {
      RECT rc{};
      GetClientRect(h, &rc);
      int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
      if (IsWindowEnabled(h))
        step(h, (styleOf(h) & UDS_HORZ) ? (x >= rc.right / 2 ? 1 : -1) : (y < rc.bottom / 2 ? 1 : -1));
      return 0;
    }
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
      return MAKELONG(static_cast<WORD>(u.pos), 0);
    case UDM_GETPOS32:
      if (lp) *reinterpret_cast<BOOL*>(lp) = FALSE;
      return u.pos;
    case UDM_SETBUDDY: {
      HWND old = u.buddy;
      u.buddy = reinterpret_cast<HWND>(wp);
      showInBuddy(h, u);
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
