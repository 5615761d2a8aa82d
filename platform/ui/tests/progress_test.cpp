// The progress bar: range, step and wrapping.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controlparent.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

TEST_F(ControlFixture, ProgressBarRangeStepAndWrap) {
  HWND pb = make(PROGRESS_CLASSW, 0, 500, 200, 16);
  EXPECT_EQ(SendMessageW(pb, PBM_SETRANGE, 0, MAKELPARAM(10, 20)), MAKELRESULT(0, 100));
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 10);  // the position follows the range
  EXPECT_EQ(SendMessageW(pb, PBM_SETPOS, 50, 0), 10);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 20);
  EXPECT_EQ(SendMessageW(pb, PBM_SETSTEP, 4, 0), 10);
  SendMessageW(pb, PBM_SETPOS, 18, 0);
  EXPECT_EQ(SendMessageW(pb, PBM_STEPIT, 0, 0), 18);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 12);  // past the end it starts again
  PBRANGE range;
  EXPECT_EQ(SendMessageW(pb, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
  EXPECT_EQ(range.iHigh, 20);
}

}  // namespace
