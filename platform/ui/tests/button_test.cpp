// Buttons: group boxes over the controls they frame in a dialog.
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

// Group boxes

enum { kGroup = 100, kBlack = 101, kEdit = 102 };

HBRUSH redBrush() {
  static HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
  return b;
}

INT_PTR CALLBACK groupProc(HWND, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kGroup)
    return reinterpret_cast<INT_PTR>(redBrush());
  return FALSE;
}

struct GroupBoxDialog : ::testing::Test {
  HWND dlg = nullptr;
  void SetUp() override {
    auto t = baseTemplate(200, 100);
    t.items = {
        {u"Button", kGroup, u"送信先", 7, 7, 186, 80, BS_GROUPBOX},
        {u"Static", kBlack, u"", 20, 25, 40, 20, SS_BLACKRECT},
        {u"Edit", kEdit, u"", 80, 25, 80, 14, WS_TABSTOP, WS_EX_CLIENTEDGE},
    };
    dlg = createDialogIndirect(nullptr, t, nullptr, groupProc, 0);
    ASSERT_TRUE(dlg);
  }
  void TearDown() override { DestroyWindow(dlg); }
};

TEST_F(GroupBoxDialog, TemplateOrderIsZOrderWithTheFirstControlOnTop) {
  HWND first = GetWindow(dlg, GW_CHILD);
  EXPECT_EQ(first, GetDlgItem(dlg, kGroup));
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), GetDlgItem(dlg, kBlack));
  EXPECT_EQ(GetWindow(GetDlgItem(dlg, kBlack), GW_HWNDNEXT), GetDlgItem(dlg, kEdit));
}

TEST_F(GroupBoxDialog, ControlsInsideStayVisibleAndTheInteriorIsNotFilled) {
  ShowWindow(dlg, SW_SHOW);
  Image img = renderWindow(dlg);
  ASSERT_GT(img.width, 0);
  RECT black = inPicture(dlg, GetDlgItem(dlg, kBlack));
  EXPECT_EQ(rgbAt(img, (black.left + black.right) / 2, (black.top + black.bottom) / 2),
            rgbOf(GetSysColor(COLOR_3DDKSHADOW)));
  RECT edit = inPicture(dlg, GetDlgItem(dlg, kEdit));
  EXPECT_EQ(rgbAt(img, (edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2),
            rgbOf(GetSysColor(COLOR_WINDOW)));
  // The interior between the controls is the dialog's own background, not the group box's
  // brush; the brush fills only behind the caption.
  RECT group = inPicture(dlg, GetDlgItem(dlg, kGroup));
  int redInterior = 0, redCaption = 0;
  for (int y = group.top; y < group.bottom; ++y)
    for (int x = group.left; x < group.right; ++x) {
      if (rgbAt(img, x, y) != 0xFF0000u) continue;
      (y < black.top ? redCaption : redInterior)++;
    }
  EXPECT_EQ(redInterior, 0);
  EXPECT_GT(redCaption, 0);
}

TEST_F(GroupBoxDialog, ClicksPassThrough) {
  HWND group = GetDlgItem(dlg, kGroup);
  RECT r;
  GetWindowRect(group, &r);
  POINT mid{(r.left + r.right) / 2, r.bottom - 5};
  EXPECT_EQ(SendMessageW(group, WM_NCHITTEST, 0, MAKELPARAM(mid.x, mid.y)), HTTRANSPARENT);
  // The point finds what lies under the group box: the dialog itself inside the frame, and
  // the control inside it (the group box is on top of the z-order).
  ShowWindow(dlg, SW_SHOW);
  EXPECT_EQ(WindowFromPoint(mid), dlg);
  HWND edit = GetDlgItem(dlg, kEdit);
  GetWindowRect(edit, &r);
  EXPECT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), edit);
}

}  // namespace
