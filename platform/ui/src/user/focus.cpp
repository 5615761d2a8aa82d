// Focus and activation: the focus window and the active window of a thread, the foreground
// window and the last active popup.
#include <atomic>

#include "internal.h"

namespace {
std::atomic<HWND> foreground{nullptr};
}  // namespace

using namespace qebo::ui::detail;

HWND SetFocus(HWND hwnd) {
  auto& q = queue();
  HWND old = q.focus;
  if (hwnd) {
    auto w = find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->thread != currentThread()) return nullptr;
    if (callHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)))
      return nullptr;
    HWND top = topLevelOf(hwnd);
    if (q.active != top) {
      SetActiveWindow(top);
      if (!IsWindow(hwnd)) return nullptr;
      old = q.focus;
    }
  } else if (callHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old))) {
    return nullptr;
  }
  if (old == hwnd) return old;
  q.focus = hwnd;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && q.focus == hwnd && IsWindow(hwnd))
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus(void) { return queue().focus; }

HWND SetActiveWindow(HWND hwnd) {
  auto& q = queue();
  HWND old = q.active;
  if (hwnd) {
    hwnd = topLevelOf(hwnd);
    auto w = find(hwnd);
    if (!w || w->thread != currentThread()) return nullptr;
    if (old == hwnd) return old;
    CBTACTIVATESTRUCT cbt{FALSE, old};
    if (callHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)))
      return nullptr;
  } else if (!old) {
    return nullptr;
  }
  q.active = hwnd;
  if (hwnd) foreground = hwnd;
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd));
    if (auto ow = find(old)) {
      Lock l(mutex());
      ow->frameDirty = true;
    }
  }
  if (hwnd && q.active == hwnd) {
    if (auto w = find(hwnd)) {
      HWND root = GetAncestor(hwnd, GA_ROOTOWNER);
      if (auto r = find(root)) r->lastActivePopup = hwnd;
      Lock l(mutex());
      w->frameDirty = true;
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd)), reinterpret_cast<LPARAM>(old));
  } else if (!hwnd && q.focus) {
    SetFocus(nullptr);
  }
  return old;
}

HWND GetActiveWindow(void) { return queue().active; }
HWND GetForegroundWindow(void) {
  HWND f = foreground;
  return IsWindow(f) ? f : nullptr;
}
BOOL SetForegroundWindow(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return FALSE;
  if (w->thread == currentThread()) SetActiveWindow(hwnd);
  foreground = topLevelOf(hwnd);
  return TRUE;
}

HWND GetLastActivePopup(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  HWND p = w->lastActivePopup;
  if (p && IsWindow(p) && IsWindowVisible(p) && IsWindowEnabled(p)) return p;
  return hwnd;
}
