// Hooks.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"

using namespace uitest;

namespace {

TEST(Keyboard, HookSwallowsAKeyAndChainsTheRest) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  drain();
  static int secondHookCalls;
  secondHookCalls = 0;
  HHOOK first = SetWindowsHookExW(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        ++secondHookCalls;
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      nullptr, 0);
  static HHOOK swallowing;
  swallowing = SetWindowsHookExW(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        if (code == HC_ACTION && wp == VK_F5) return 1;
        return CallNextHookEx(swallowing, code, wp, lp);
      },
      nullptr, 0);
  log().clear();
  qebo::ui::pressKey(VK_F5);
  qebo::ui::pressKey(VK_F6);
  drain();
  auto downs = only(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_F6));
  EXPECT_EQ(secondHookCalls, 2);  // F6 down and up went down the chain
  UnhookWindowsHookEx(swallowing);
  UnhookWindowsHookEx(first);
  EXPECT_FALSE(UnhookWindowsHookEx(first));
  log().clear();
  qebo::ui::pressKey(VK_F5);
  drain();
  EXPECT_EQ(only(WM_KEYDOWN).size(), 1u);
  DestroyWindow(top);
}

}  // namespace
