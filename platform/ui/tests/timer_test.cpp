// Timers.
#include <gtest/gtest.h>
#include "uitest.h"

#include <chrono>
#include <thread>

#include "testwindows.h"

using namespace uitest;

namespace {

TEST(Messages, TimersRepeatUntilKilled) {
  HWND w = topLevel();
  drain();
  log().clear();
  ASSERT_EQ(SetTimer(w, 5, 15, nullptr), 5u);
  static int procCalls = 0;
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 15, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  ASSERT_NE(threadTimer, 0u);
  ASSERT_TRUE(qebo::ui::pumpUntil([] { return only(WM_TIMER).size() >= 3 && procCalls >= 2; }));
  for (auto& t : only(WM_TIMER)) EXPECT_EQ(t.wParam, 5u);
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  KillTimer(nullptr, threadTimer);
  size_t seen = only(WM_TIMER).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  drain();
  EXPECT_EQ(only(WM_TIMER).size(), seen);
  DestroyWindow(w);
}

}  // namespace
