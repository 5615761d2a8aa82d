// The list box: sorted, single and multiple selection.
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

TEST_F(ControlFixture, ListBoxSortedSingleAndMultiple) {
  HWND lb = make(u"ListBox", LBS_SORT | LBS_NOTIFY, 600);
  for (auto s : {u"c", u"A", u"b"}) SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char16_t buf[8];
  SendMessageW(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::u16string(buf), u"A");
  EXPECT_EQ(SendMessageW(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"B")), 1);
  EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessageW(lb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(countOf(LBN_SELCHANGE), 1);
  EXPECT_EQ(SendMessageW(lb, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), LB_ERR);

  HWND multi = make(u"ListBox", LBS_MULTIPLESEL, 601);
  for (auto s : {u"1", u"2", u"3"}) SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(multi, LB_SETSEL, TRUE, 0);
  SendMessageW(multi, LB_SETSEL, TRUE, 2);
  int sel[3] = {};
  EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(multi, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(sel)), 2);
  EXPECT_EQ(sel[1], 2);
  EXPECT_EQ(SendMessageW(multi, LB_SETCURSEL, 0, 0), LB_ERR);
}

}  // namespace
