// The test helpers: handlers for modal loops belong to the test that gave them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

// Modal handlers left behind

bool leftoverRan = false;

TEST(ModalHandlers, AHandlerLeftBehind) {
  // A test that stops before its dialog runs leaves its handler queued.
  onNextModal([](HWND modal) {
    leftoverRan = true;
    EndDialog(modal, 1);
  });
}

TEST(ModalHandlers, DoesNotReachTheNextTest) {
  auto t = baseTemplate(100, 50);
  t.style |= WS_VISIBLE;
  onNextModal([](HWND modal) { EndDialog(modal, 7); });
  EXPECT_EQ(dialogBoxIndirect(nullptr, t, nullptr, nullptr, 0), 7);
  EXPECT_FALSE(leftoverRan);
}

// A modal window no handler waits for goes to the unexpected-modal handler.
TEST(ModalHandlers, AnUnexpectedModalGoesToItsHandler) {
  auto t = baseTemplate(100, 50);
  t.style |= WS_VISIBLE;
  static int unexpected;
  unexpected = 0;
  onUnexpectedModal([](HWND modal) {
    ++unexpected;
    EndDialog(modal, 9);
  });
  onNextModal([](HWND modal) { EndDialog(modal, 3); });
  EXPECT_EQ(pendingModalHandlers(), 1u);
  EXPECT_EQ(dialogBoxIndirect(nullptr, t, nullptr, nullptr, 0), 3);
  EXPECT_EQ(pendingModalHandlers(), 0u);
  EXPECT_EQ(unexpected, 0);
  EXPECT_EQ(dialogBoxIndirect(nullptr, t, nullptr, nullptr, 0), 9);
  EXPECT_EQ(unexpected, 1);
  onUnexpectedModal({});
}

}  // namespace
