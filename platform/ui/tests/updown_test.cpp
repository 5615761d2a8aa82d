// The up-down control: its buddy, keys, bases, wrapping and held arrows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controlparent.h"
#include "ownerwindow.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

struct Spin : Owner {
  HWND edit = nullptr, spin = nullptr;
  void SetUp() override {
    Owner::SetUp();
    edit = make(u"Edit", WS_BORDER, 300, 10, 10, 80, 20);
    spin = make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 301, 90, 10, 16, 20);
    SendMessageW(spin, UDM_SETRANGE32, 0, 100000);
    SendMessageW(spin, UDM_SETPOS32, 0, 0);
    heard.clear();
  }
  int pos() { return static_cast<int>(SendMessageW(spin, UDM_GETPOS32, 0, 0)); }
  std::u16string shown() {
    char16_t buf[32]{};
    GetWindowTextW(edit, buf, 32);
    return buf;
  }
  std::vector<int> deltas() {
    std::vector<int> out;
    for (auto& h : heard)
      if (h.code == UDN_DELTAPOS) out.push_back(h.value);
    return out;
  }
};

TEST_F(Spin, HeldArrowRepeatsFasterAsTheAcceleratorsSay) {
  UDACCEL accel[] = {{1, 50}, {0, 2}};  // given out of order: two a step at once, fifty after a second
  EXPECT_TRUE(SendMessageW(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
  UDACCEL got[4]{};
  EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(got)), 2);
  EXPECT_EQ(got[0].nSec, 0u);
  EXPECT_EQ(got[0].nInc, 2u);
  EXPECT_EQ(got[1].nInc, 50u);

  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));  // the up arrow
  EXPECT_EQ(pos(), 2);
  EXPECT_EQ(GetCapture(), spin);
  // The repeat timer runs while messages are dispatched; after a second the step grows.
  ASSERT_TRUE(pumpUntil([&] { return pos() >= 6; }, 3000));
  ASSERT_TRUE(pumpUntil([&] { return !deltas().empty() && deltas().back() == 50; }, 4000));
  SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
  EXPECT_EQ(GetCapture(), nullptr);
  auto d = deltas();
  EXPECT_EQ(d.front(), 2);
  EXPECT_GE(std::count(d.begin(), d.end(), 2), 3);
  // Steps only grow: the twos all come before the fifties.
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
  int stopped = pos();
  std::string digits = std::to_string(stopped);
  for (int k = static_cast<int>(digits.size()) - 3; k > 0; k -= 3) digits.insert(k, ",");
  EXPECT_EQ(shown(), std::u16string(digits.begin(), digits.end()));
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(pos(), stopped);  // released: no more steps
}

TEST_F(Owner, SpinAlignsBesideItsBuddy) {
  for (DWORD align : {UDS_ALIGNRIGHT, UDS_ALIGNLEFT}) {
    HWND edit = make(u"Edit", WS_BORDER, 310, 100, 50, 80, 22);
    HWND spin = make(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | align, 311, 5, 5, 16, 10);
    RECT e, u;
    GetWindowRect(edit, &e);
    GetWindowRect(spin, &u);
    EXPECT_EQ(u.bottom - u.top, 22);
    EXPECT_EQ(u.top, e.top);
    EXPECT_EQ(e.right - e.left, 80 - 14);  // the buddy gave up the room less a shared border
    if (align == UDS_ALIGNRIGHT)
      EXPECT_EQ(u.left, e.right - 2);
    else
      EXPECT_EQ(u.right, e.left + 2);
    DestroyWindow(spin);
    DestroyWindow(edit);
  }
}

TEST_F(Spin, BuddyTextKeysBaseAndWrap) {
  // The buddy's arrow keys step the control.
  SetFocus(edit);
  pressKey(VK_UP);
  pressKey(VK_UP);
  pumpMessages();
  EXPECT_EQ(pos(), 2);
  EXPECT_EQ(shown(), u"2");
  // A number typed into the buddy is where the next step starts.
  SetWindowTextW(edit, u"12,345");
  EXPECT_EQ(pos(), 12345);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(shown(), u"12,346");
  SetWindowLongPtrW(spin, GWL_STYLE, GetWindowLongPtrW(spin, GWL_STYLE) | UDS_NOTHOUSANDS);
  SendMessageW(spin, UDM_SETPOS32, 0, 4321);
  EXPECT_EQ(shown(), u"4321");
  SetWindowTextW(edit, u"abc");
  BOOL error = FALSE;
  SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  EXPECT_TRUE(error);
  EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0);

  EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 16, 0), 10);
  SendMessageW(spin, UDM_SETPOS32, 0, 255);
  EXPECT_EQ(shown(), u"0x00FF");
  SetWindowTextW(edit, u"1a");
  EXPECT_EQ(pos(), 26);
  EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 8, 0), 0);  // only 10 and 16
  EXPECT_EQ(SendMessageW(spin, UDM_GETBASE, 0, 0), 16);

  SendMessageW(spin, UDM_SETBASE, 10, 0);
  SendMessageW(spin, UDM_SETRANGE32, 1, 12);
  SendMessageW(spin, UDM_SETPOS32, 0, 12);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(pos(), 12);  // held at the end
  SetWindowLongPtrW(spin, GWL_STYLE, GetWindowLongPtrW(spin, GWL_STYLE) | UDS_WRAP);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(pos(), 1);
  SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(pos(), 12);
  int low = 0, high = 0;
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 12);
}

// The up-down control steps its buddy's number through its range; the parent sees each step
// first and may refuse it.
TEST_F(ControlFixture, UpDownStepsItsBuddy) {
  HWND edit = make(u"Edit", 0, 50, 80, 20);
  HWND spin = make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 51, 16, 20);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));  // 100 down to 0

  SendMessageW(spin, UDM_SETRANGE32, 0, 1500);
  SendMessageW(spin, UDM_SETPOS32, 0, 998);
  char16_t text[16]{};
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"998");
  const LPARAM upper = MAKELPARAM(8, 2), lower = MAKELPARAM(8, 18);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"1,000");
  ASSERT_EQ(countOf(UDN_DELTAPOS), 2);
  auto first =
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == UDN_DELTAPOS; });
  EXPECT_EQ(first->item, 998);
  EXPECT_EQ(first->sub, 1);
  EXPECT_EQ(first->id, 51);

  vetoChanging = true;
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1000);
  vetoChanging = false;
  SendMessageW(spin, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 999);

  // Clamped at the ends; with UDS_WRAP the far end follows.
  SendMessageW(spin, UDM_SETPOS32, 0, 5000);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1500);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1500);
  SetWindowLongPtrW(spin, GWL_STYLE, GetWindowLongPtrW(spin, GWL_STYLE) | UDS_WRAP);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 0);
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"0");
}

}  // namespace
