// Keyboard and mouse input: key states, the input the keyboard and the mouse send, capture and
// the cursor position.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace qebo::ui::detail {

namespace {
// The keyboard and buttons as the input sends them, before any thread reads its messages
// (GetAsyncKeyState); guarded by the model's lock.
BYTE asyncKeys[256] = {};
// Whether a key went down while Alt was held, since Alt went down: Alt released alone is a
// system key, released after a combination it is not.
bool altCombined = false;

}  // namespace

void setAsyncKey(BYTE vk, bool down) {
  auto set = [](BYTE k, bool d) { asyncKeys[k] = d ? 0x80 : 0; };
  set(vk, down);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU, down);
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

SHORT GetKeyState(int vkey) {
  BYTE s = queue().keys[vkey & 0xFF];
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vkey) {
  Lock l(mutex());
  return static_cast<SHORT>((asyncKeys[vkey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  std::memcpy(state, queue().keys, 256);
  return TRUE;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
  auto& q = queue();
  HWND target = q.focus ? q.focus : q.active;
  const bool up = flags & KEYEVENTF_KEYUP;
  const bool isAlt = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  bool sys, altContext;
  {
    // Alt and Ctrl count as they are when the key is sent, not when its message is read.
    Lock l(mutex());
    const bool altWasDown = asyncKeys[VK_MENU] & 0x80;
    setAsyncKey(vk, !up);
    const bool altDown = asyncKeys[VK_MENU] & 0x80;
    const bool ctrlDown = asyncKeys[VK_CONTROL] & 0x80;
    if (isAlt) {
      if (!up && !altWasDown) altCombined = false;
      altContext = !up;
      sys = !ctrlDown && (!up || !altCombined);
    } else {
      if (altDown && !up) altCombined = true;
      altContext = altDown;
      sys = !ctrlDown && (altDown || vk == VK_F10);
    }
  }
  UINT msg = sys ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
  LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16) | ((flags & KEYEVENTF_EXTENDEDKEY) ? (1 << 24) : 0);
  if (altContext) lp |= 1 << 29;
  if (up) lp |= (1u << 30) | (1u << 31);
  if (target)
    postInput(target, msg, vk, lp);
  else {
    // No window takes the key; the key state still changes.
    MSG m{nullptr, msg, vk, lp, 0, {0, 0}};
    updateKeyState(q, m);
  }
}

namespace {
struct LastPress {
  HWND hwnd = nullptr;
  UINT button = 0;
  uint64_t time = 0;
  POINT pt{};
};
LastPress lastPress;  // for double clicks; guarded by the model's lock
}  // namespace

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
  POINT pt;
  GetCursorPos(&pt);
  if (flags & MOUSEEVENTF_MOVE) {
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      // Absolute positions are in 0..65535 across the screen.
      pt.x = static_cast<LONG>((static_cast<int64_t>(dx) * GetSystemMetrics(SM_CXSCREEN) + 32768) / 65536);
      pt.y = static_cast<LONG>((static_cast<int64_t>(dy) * GetSystemMetrics(SM_CYSCREEN) + 32768) / 65536);
    } else {
      pt.x += static_cast<LONG>(dx);
      pt.y += static_cast<LONG>(dy);
    }
    SetCursorPos(pt.x, pt.y);
  }
  // The window under the cursor takes the mouse, unless a window has captured it; a disabled
  // child passes it to its parent, a disabled top-level window takes nothing.
  HWND target = GetCapture();
  if (!target) {
    target = WindowFromPoint(pt);
    while (target && !IsWindowEnabled(target)) {
      auto w = find(target);
      target = w && (w->style & WS_CHILD) ? w->parent : nullptr;
    }
  }
  if (!target) return;
  POINT client = pt;
  ScreenToClient(target, &client);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  auto keys = [] {
    WPARAM k = 0;
    if (GetAsyncKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
    if (GetAsyncKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
    if (GetAsyncKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
    if (GetAsyncKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
    if (GetAsyncKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
    return k;
  };
  auto press = [&](UINT down, UINT dbl, BYTE vk) {
    UINT msg = down;
    auto w = find(target);
    uint64_t now = nowMs();
    {
      Lock l(mutex());
      bool twice = lastPress.hwnd == target && lastPress.button == down &&
                   now - lastPress.time <= GetDoubleClickTime() && std::abs(lastPress.pt.x - pt.x) <= 2 &&
                   std::abs(lastPress.pt.y - pt.y) <= 2;
      if (twice && w && (w->cls->style & CS_DBLCLKS)) {
        msg = dbl;
        lastPress = {};
      } else {
        lastPress = {target, down, now, pt};
      }
      setAsyncKey(vk, true);
    }
    postInput(target, msg, keys(), at);
  };
  auto release = [&](UINT up, BYTE vk) {
    {
      Lock l(mutex());
      setAsyncKey(vk, false);
    }
    postInput(target, up, keys(), at);
  };
  if (flags & MOUSEEVENTF_MOVE) postInput(target, WM_MOUSEMOVE, keys(), at);
  if (flags & MOUSEEVENTF_LEFTDOWN) press(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, VK_LBUTTON);
  if (flags & MOUSEEVENTF_LEFTUP) release(WM_LBUTTONUP, VK_LBUTTON);
  if (flags & MOUSEEVENTF_RIGHTDOWN) press(WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, VK_RBUTTON);
  if (flags & MOUSEEVENTF_RIGHTUP) release(WM_RBUTTONUP, VK_RBUTTON);
  if (flags & MOUSEEVENTF_MIDDLEDOWN) press(WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, VK_MBUTTON);
  if (flags & MOUSEEVENTF_MIDDLEUP) release(WM_MBUTTONUP, VK_MBUTTON);
  if (flags & MOUSEEVENTF_WHEEL) {
    // The wheel goes to the focus window, with the position in screen coordinates.
    HWND focus = GetFocus() ? GetFocus() : target;
    postInput(focus, WM_MOUSEWHEEL, MAKEWPARAM(keys(), static_cast<WORD>(data)), MAKELPARAM(pt.x, pt.y));
  }
}

HWND SetCapture(HWND hwnd) {
  auto& q = queue();
  HWND old = q.capture;
  q.capture = hwnd;
  if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture(void) {
  auto& q = queue();
  HWND old = q.capture;
  q.capture = nullptr;
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) { return queue().capture; }

namespace {
POINT cursorPos{0, 0};
}
BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = cursorPos;
  return TRUE;
}
BOOL SetCursorPos(int x, int y) {
  cursorPos = POINT{x, y};
  return TRUE;
}
UINT GetDoubleClickTime(void) { return 500; }
