// Focus and activation.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"

using namespace uitest;

namespace {

TEST(Focus, SetFocusSendsKillThenSet) {
  HWND top = topLevel();
  ShowWindow(top, SW_SHOW);
  HWND a = child(top, 1), b = child(top, 2);
  SetFocus(a);
  log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log()[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(log()[0].hwnd, a);
  EXPECT_EQ(reinterpret_cast<HWND>(log()[0].wParam), b);
  EXPECT_EQ(log()[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(log()[1].hwnd, b);
  EXPECT_EQ(reinterpret_cast<HWND>(log()[1].wParam), a);
  EXPECT_EQ(GetFocus(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(top);
}

TEST(Focus, ActivationBetweenWindowsAndPopups) {
  HWND main = topLevel(u"main");
  ShowWindow(main, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), main);
  HWND popup = CreateWindowExW(0, recordingClass(), u"popup", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, main,
                               nullptr, nullptr, nullptr);
  log().clear();
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_EQ(GetForegroundWindow(), popup);
  auto acts = only(WM_ACTIVATE);
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0].hwnd, main);
  EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
  EXPECT_EQ(acts[1].hwnd, popup);
  EXPECT_EQ(LOWORD(acts[1].wParam), WA_ACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(acts[1].lParam), main);
  EXPECT_EQ(GetLastActivePopup(main), popup);
  EXPECT_EQ(GetFocus(), popup);
  ShowWindow(main, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), main);  // activation goes back to the owner
  EXPECT_EQ(GetLastActivePopup(main), main);
  DestroyWindow(main);
}

}  // namespace
