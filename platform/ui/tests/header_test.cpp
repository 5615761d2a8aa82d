// The header control: columns, clicks and divider drags.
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

// A header: columns inserted and read back, a click on a title, a divider dragged (and a drag
// the parent refuses), a column deleted.
TEST_F(ControlFixture, HeaderColumnsClicksAndDividerDrags) {
  HWND header = make(WC_HEADERW, HDS_BUTTONS, 60, 300, 20);
  struct {
    const char16_t* text;
    int width;
  } columns[] = {{u"氏名", 100}, {u"金額", 80}};
  for (int k = 0; k < 2; ++k) {
    HDITEMW it{};
    it.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
    it.pszText = const_cast<LPWSTR>(columns[k].text);
    it.cxy = columns[k].width;
    it.lParam = 10 + k;
    EXPECT_EQ(SendMessageW(header, HDM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&it)),
              k);  // past the end: appended
  }
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  char16_t text[8]{};
  HDITEMW got{};
  got.mask = HDI_TEXT | HDI_LPARAM;
  got.pszText = text;
  got.cchTextMax = 8;
  ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string(text), u"金額");
  EXPECT_EQ(got.lParam, 11);
  RECT r{};
  ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 180);

  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
  ASSERT_EQ(countOf(HDN_ITEMCLICKW), 1);
  EXPECT_EQ(notices.back().item, 1);

  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 5));
  SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(131, 5));
  ASSERT_EQ(countOf(HDN_ENDTRACKW), 1);
  EXPECT_EQ(notices.back().item, 0);
  EXPECT_EQ(notices.back().sub, 130);
  got.mask = HDI_WIDTH;
  SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cxy, 130);

  vetoChanging = true;
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
  EXPECT_EQ(countOf(HDN_BEGINTRACKW), 2);
  EXPECT_EQ(countOf(HDN_ENDTRACKW), 1);
  SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cxy, 130);

  EXPECT_TRUE(SendMessageW(header, HDM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageW(header, HDM_DELETEITEM, 1, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 1);
}

}  // namespace
