// Faults found by the code built on the controls: group boxes over the controls they frame,
// the combo box's drop button, tree view items filled on demand, and test handlers that
// outlive their test.
#include <gtest/gtest.h>
#include <windows.h>
#include <winui/uiextras.h>

#include "testwindows.h"

using namespace qebo::ui;

namespace {

DialogTemplate baseTemplate(short cx, short cy) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = cx;
  t.cy = cy;
  t.caption = u"テスト";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.pointSize = 9;
  return t;
}

uint32_t pixelAt(const Image& img, int x, int y) { return img.pixels[y * img.width + x] & 0xFFFFFF; }

uint32_t rgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A control's rectangle in the pixels of its dialog's picture.
RECT inPicture(HWND dlg, HWND control) {
  RECT d, c;
  GetWindowRect(dlg, &d);
  GetWindowRect(control, &c);
  OffsetRect(&c, -d.left, -d.top);
  return c;
}

// ---------------------------------------------------------------------------------------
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
  EXPECT_EQ(pixelAt(img, (black.left + black.right) / 2, (black.top + black.bottom) / 2),
            rgbOf(GetSysColor(COLOR_3DDKSHADOW)));
  RECT edit = inPicture(dlg, GetDlgItem(dlg, kEdit));
  EXPECT_EQ(pixelAt(img, (edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2),
            rgbOf(GetSysColor(COLOR_WINDOW)));
  // The interior between the controls is the dialog's own background, not the group box's
  // brush; the brush fills only behind the caption.
  RECT group = inPicture(dlg, GetDlgItem(dlg, kGroup));
  int redInterior = 0, redCaption = 0;
  for (int y = group.top; y < group.bottom; ++y)
    for (int x = group.left; x < group.right; ++x) {
      if (pixelAt(img, x, y) != 0xFF0000u) continue;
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
}

// ---------------------------------------------------------------------------------------
// Combo box drop button

// Separate runs of columns, across the right half of the control's middle rows, that hold
// the arrow's colour: one per drop arrow drawn.
int arrowRuns(const Image& img, const RECT& c, uint32_t arrow) {
  int runs = 0;
  bool inRun = false;
  for (int x = (c.left + c.right) / 2; x < c.right; ++x) {
    bool hit = false;
    for (int y = c.top + 3; y < c.bottom - 3; ++y)
      if (pixelAt(img, x, y) == arrow) hit = true;
    if (hit && !inRun) ++runs;
    inRun = hit;
  }
  return runs;
}

TEST(ComboDropButton, ExactlyOneDropButton) {
  for (DWORD type : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    for (bool enabled : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "type " << type << (enabled ? " enabled" : " disabled"));
      auto t = baseTemplate(150, 60);
      // Templates give drop-downs WS_VSCROLL for their list.
      t.items = {{u"ComboBox", 10, u"", 7, 7, 120, 80, static_cast<DWORD>(type | WS_TABSTOP | WS_VSCROLL)}};
      HWND dlg = createDialogIndirect(nullptr, t, nullptr, nullptr, 0);
      ASSERT_TRUE(dlg);
      HWND combo = GetDlgItem(dlg, 10);
      EnableWindow(combo, enabled);
      SetFocus(nullptr);
      ShowWindow(dlg, SW_SHOW);
      // No scroll bar in the box's frame: the client area is the window less the border.
      RECT wr, cr;
      GetWindowRect(combo, &wr);
      GetClientRect(combo, &cr);
      EXPECT_EQ(cr.right, wr.right - wr.left);
      Image img = renderWindow(dlg);
      uint32_t arrow = enabled ? 0u : rgbOf(GetSysColor(COLOR_GRAYTEXT));
      EXPECT_EQ(arrowRuns(img, inPicture(dlg, combo), arrow), 1);
      DestroyWindow(dlg);
    }
  }
}

// ---------------------------------------------------------------------------------------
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

}  // namespace
