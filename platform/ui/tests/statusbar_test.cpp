// The status bar: its panes, texts, placement and clicks.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <functional>
#include <string>
#include <vector>

#include "framewindow.h"

using namespace uitest::frame;

namespace {

class StatusBar : public Bars {
 protected:
  void SetUp() override {
    Bars::SetUp();
    bar = CreateStatusWindowW(WS_VISIBLE | SBARS_SIZEGRIP, u"準備完了", frame, 59393);
    ASSERT_TRUE(bar);
    frameLog().bars.push_back(bar);
  }
  void setParts(std::vector<int> edges) {
    ASSERT_TRUE(SendMessageW(bar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())));
  }
  RECT paneRect(int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, i, reinterpret_cast<LPARAM>(&r))) << i;
    return r;
  }
  std::u16string paneText(int i) {
    LRESULT len = SendMessageW(bar, SB_GETTEXTLENGTHW, i, 0);
    std::u16string t(LOWORD(len), u'\0');
    SendMessageW(bar, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(t.data()));
    return t;
  }

  HWND bar = nullptr;
};

TEST_F(StatusBar, PanesRunToTheirRightEdgesAndMinusOneToTheEnd) {
  setParts({120, 260, -1});
  int edges[3] = {};
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
  EXPECT_EQ(edges[0], 120);
  EXPECT_EQ(edges[1], 260);
  EXPECT_EQ(edges[2], -1);
  // A short buffer gets only what fits; the count is still all of them.
  int one[2] = {0, 77};
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 1, reinterpret_cast<LPARAM>(one)), 3);
  EXPECT_EQ(one[0], 120);
  EXPECT_EQ(one[1], 77);

  int borders[3] = {};
  ASSERT_TRUE(SendMessageW(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  RECT c = client(bar);
  RECT p0 = paneRect(0), p1 = paneRect(1), p2 = paneRect(2);
  EXPECT_EQ(p0.left, borders[0]);
  EXPECT_EQ(p0.right, 120);
  EXPECT_EQ(p1.left, 120 + borders[2]);
  EXPECT_EQ(p1.right, 260);
  EXPECT_EQ(p2.left, 260 + borders[2]);
  EXPECT_EQ(p2.right, c.right - borders[0]);
  for (RECT r : {p0, p1, p2}) {
    EXPECT_EQ(r.top, borders[1]);
    EXPECT_EQ(r.bottom, c.bottom);
  }
  RECT none{};
  EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&none)));
  // The last pane follows the bar's width.
  resizeFrame(640, 300);
  EXPECT_EQ(paneRect(2).right, client(bar).right - borders[0]);
  EXPECT_EQ(paneRect(1).right, 260);

  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
  std::vector<int> tooMany(257, -1);
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, tooMany.size(), reinterpret_cast<LPARAM>(tooMany.data())));
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 3);
}

TEST_F(StatusBar, TextsKeepTheirDrawingKind) {
  setParts({100, 200, 300, -1});
  struct Case {
    int pane;
    UINT type;
    const char16_t* text;
  } cases[] = {
      {0, 0, u"入力してください"},
      {1, SBT_NOBORDERS, u"NUM"},
      {2, SBT_POPOUT, u"受付システムに接続中（ＳＳＬ）"},
      {3, SBT_RTLREADING, u"左\t中\t右"},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(SendMessageW(bar, SB_SETTEXTW, c.pane | c.type, reinterpret_cast<LPARAM>(c.text)));
  }
  for (auto& c : cases) {
    std::u16string want = c.text;
    LRESULT len = SendMessageW(bar, SB_GETTEXTLENGTHW, c.pane, 0);
    EXPECT_EQ(LOWORD(len), want.size()) << c.pane;
    EXPECT_EQ(HIWORD(len), c.type) << c.pane;
    std::u16string got(want.size() + 4, u'#');
    LRESULT r = SendMessageW(bar, SB_GETTEXTW, c.pane, reinterpret_cast<LPARAM>(got.data()));
    EXPECT_EQ(LOWORD(r), want.size());
    EXPECT_EQ(HIWORD(r), c.type);
    EXPECT_EQ(std::u16string(got.c_str()), want) << c.pane;
  }
  EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 4, reinterpret_cast<LPARAM>(u"x")));
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTLENGTHW, 4, 0), 0);

  // The window text is the first pane's.
  EXPECT_TRUE(SetWindowTextW(bar, u"保存しました"));
  EXPECT_EQ(paneText(0), u"保存しました");
  SendMessageW(bar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(u"準備完了"));
  char16_t buf[32]{};
  EXPECT_EQ(GetWindowTextW(bar, buf, 32), 4);
  EXPECT_EQ(std::u16string(buf), u"準備完了");
  SendMessageW(bar, WM_SETTEXT, 0, 0);
  EXPECT_EQ(paneText(0), u"");
}

TEST_F(StatusBar, CreationTextGoesToTheFirstPane) { EXPECT_EQ(paneText(0), u"準備完了"); }

TEST_F(StatusBar, OwnerDrawnPaneIsDrawnByTheParent) {
  setParts({100, 200, -1});
  ASSERT_TRUE(SendMessageW(bar, SB_SETTEXTW, 1 | SBT_OWNERDRAW, 0x5A5A));
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTW, 1, 0), 0x5A5A);
  auto img = qebo::ui::renderWindow(bar);
  ASSERT_EQ(frameLog().drawn.size(), 1u);
  const DRAWITEMSTRUCT& d = frameLog().drawn[0];
  EXPECT_EQ(d.CtlID, 59393u);
  EXPECT_EQ(d.itemID, 1u);
  EXPECT_EQ(d.itemData, 0x5A5Au);
  EXPECT_EQ(d.hwndItem, bar);
  RECT pane = paneRect(1);
  EXPECT_GE(d.rcItem.left, pane.left);
  EXPECT_LE(d.rcItem.right, pane.right);
  EXPECT_GE(d.rcItem.top, pane.top);
  EXPECT_LE(d.rcItem.bottom, pane.bottom);
  int midY = (pane.top + pane.bottom) / 2;
  EXPECT_EQ(pixelAt(img, (pane.left + pane.right) / 2, midY), argb(RGB(255, 0, 0)));
  EXPECT_NE(pixelAt(img, 50, midY), argb(RGB(255, 0, 0)));
}

TEST_F(StatusBar, PlacesItselfAlongTheParentOnResize) {
  int height = placed(bar).bottom - placed(bar).top;
  EXPECT_GT(height, 10);
  RECT c = client(frame);
  EXPECT_EQ(placed(bar).left, 0);
  EXPECT_EQ(placed(bar).right, c.right);
  EXPECT_EQ(placed(bar).bottom, c.bottom);

  resizeFrame(420, 260);
  c = client(frame);
  EXPECT_EQ(placed(bar).right, c.right);
  EXPECT_EQ(placed(bar).bottom, c.bottom);
  EXPECT_EQ(placed(bar).bottom - placed(bar).top, height);

  // A larger minimum drawing height takes effect on the next WM_SIZE.
  SendMessageW(bar, SB_SETMINHEIGHT, 40, 0);
  SendMessageW(bar, WM_SIZE, 0, 0);
  EXPECT_GE(placed(bar).bottom - placed(bar).top, 40);
  EXPECT_EQ(placed(bar).bottom, c.bottom);
}

TEST_F(StatusBar, PlacementStyles) {
  HWND top = CreateStatusWindowW(WS_VISIBLE | CCS_TOP, u"", frame, 1);
  HWND fixed = CreateWindowExW(0, STATUSCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE, 10, 30, 200,
                               50, frame, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  HWND keep = CreateWindowExW(0, STATUSCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN, 10, 90,
                              200, 50, frame, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  frameLog().bars = {bar, top, fixed, keep};
  resizeFrame(460, 280);
  RECT c = client(frame);
  int height = placed(bar).bottom - placed(bar).top;
  EXPECT_EQ(placed(top).top, 0);
  EXPECT_EQ(placed(top).right, c.right);
  EXPECT_EQ(placed(top).bottom, height);
  RECT f = placed(fixed);
  EXPECT_EQ(f.left, 10);
  EXPECT_EQ(f.top, 30);
  EXPECT_EQ(f.right, 210);
  EXPECT_EQ(f.bottom, 80);
  RECT k = placed(keep);
  EXPECT_EQ(k.left, 10);
  EXPECT_EQ(k.top, 90);
  EXPECT_EQ(k.right, 210);
  EXPECT_EQ(k.bottom - k.top, height);
}

TEST_F(StatusBar, ClicksNameThePane) {
  setParts({100, 200, -1});
  RECT p1 = paneRect(1), p2 = paneRect(2);
  struct Case {
    UINT msg;
    int x, y;
    UINT code;
    DWORD_PTR pane;
  } cases[] = {
      {WM_LBUTTONUP, 10, p1.top + 3, NM_CLICK, 0},
      {WM_LBUTTONUP, p1.left + 5, p1.top + 3, NM_CLICK, 1},
      {WM_RBUTTONUP, p2.left + 5, p2.top + 3, NM_RCLICK, 2},
      {WM_LBUTTONDBLCLK, p1.right - 2, p1.bottom - 2, NM_DBLCLK, 1},
  };
  for (auto& c : cases) {
    frameLog().notices.clear();
    SendMessageW(bar, c.msg, 0, at(c.x, c.y));
    ASSERT_EQ(frameLog().notices.size(), 1u) << c.x;
    const Notice& n = frameLog().notices[0];
    EXPECT_EQ(n.code, c.code);
    EXPECT_EQ(n.idFrom, 59393u);
    EXPECT_EQ(n.item, c.pane) << c.x;
    EXPECT_EQ(n.pt.x, c.x);
    EXPECT_EQ(n.pt.y, c.y);
  }
}

TEST_F(StatusBar, SimpleModeShowsOnePane) {
  setParts({100, 200, -1});
  EXPECT_FALSE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
  SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(u"ファイルを開きます"));
  SendMessageW(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
  ASSERT_EQ(frameLog().notices.size(), 1u);
  EXPECT_EQ(frameLog().notices[0].code, SBN_SIMPLEMODECHANGE);
  RECT r = paneRect(0);
  EXPECT_EQ(r.right, client(bar).right);
  frameLog().notices.clear();
  SendMessageW(bar, WM_LBUTTONUP, 0, at(150, r.top + 2));
  ASSERT_EQ(frameLog().notices.size(), 1u);
  EXPECT_EQ(frameLog().notices[0].item, static_cast<DWORD_PTR>(SB_SIMPLEID));
  // The panes' texts are kept for when the bar leaves simple mode.
  SendMessageW(bar, SB_SIMPLE, FALSE, 0);
  EXPECT_EQ(paneText(0), u"準備完了");
  EXPECT_EQ(paneRect(0).right, 100);
}

TEST_F(StatusBar, TipsIconsAndColour) {
  setParts({100, -1});
  SendMessageW(bar, SB_SETTIPTEXTW, 1, reinterpret_cast<LPARAM>(u"接続の状態"));
  char16_t tip[32]{};
  SendMessageW(bar, SB_GETTIPTEXTW, MAKEWPARAM(1, 32), reinterpret_cast<LPARAM>(tip));
  EXPECT_EQ(std::u16string(tip), u"接続の状態");
  auto icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x4242));
  EXPECT_TRUE(SendMessageW(bar, SB_SETICON, 1, reinterpret_cast<LPARAM>(icon)));
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(bar, SB_GETICON, 1, 0)), icon);
  EXPECT_FALSE(SendMessageW(bar, SB_SETICON, 5, reinterpret_cast<LPARAM>(icon)));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(bar, SB_SETBKCOLOR, 0, RGB(0, 0, 128))), CLR_DEFAULT);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(bar, SB_SETBKCOLOR, 0, CLR_DEFAULT)), RGB(0, 0, 128));
}

TEST_F(StatusBar, TooltipStyleGivesPanesTheirTips) {
  HWND tipped = CreateStatusWindowW(WS_VISIBLE | SBARS_TOOLTIPS, u"", frame, 7);
  int edges[] = {100, -1};
  SendMessageW(tipped, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  SendMessageW(tipped, SB_SETTIPTEXTW, 1, reinterpret_cast<LPARAM>(u"接続の状態"));
  HWND found[2] = {nullptr, tipped};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM lp) -> BOOL {
        char16_t cls[64]{};
        GetClassNameW(h, cls, 64);
        HWND owner = GetWindow(h, GW_OWNER);
        auto* out = reinterpret_cast<HWND*>(lp);
        // A popup's owner is the top-level window of the parent it was created with.
        if (std::u16string(cls) == TOOLTIPS_CLASSW && (owner == out[1] || owner == GetParent(out[1])))
          out[0] = h;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(found));
  HWND tip = found[0];
  ASSERT_TRUE(tip);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  char16_t buf[80]{};
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = tipped;
  ti.uId = 1;
  ti.lpszText = buf;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(std::u16string(buf), u"接続の状態");
}

TEST_F(StatusBar, DrawsPaneBordersOnItsBackground) {
  setParts({100, 200, 300, -1});
  SendMessageW(bar, SB_SETTEXTW, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(u"NUM"));
  SendMessageW(bar, SB_SETTEXTW, 2 | SBT_POPOUT, reinterpret_cast<LPARAM>(u"CAP"));
  SendMessageW(bar, SB_SETBKCOLOR, 0, RGB(0, 0, 128));
  auto img = qebo::ui::renderWindow(bar);
  ASSERT_TRUE(qebo::ui::renderWindowToPng(bar, ::testing::TempDir() + "statusbar.png"));
  RECT p0 = paneRect(0), p1 = paneRect(1), p2 = paneRect(2);
  int y = (p0.top + p0.bottom) / 2;
  uint32_t back = argb(RGB(0, 0, 128));
  uint32_t shadow = argb(GetSysColor(COLOR_3DSHADOW)), light = argb(GetSysColor(COLOR_3DHIGHLIGHT));
  // Sunken: shadow at the left, light at the right; raised the other way; none: background.
  EXPECT_EQ(pixelAt(img, p0.left, y), shadow);
  EXPECT_EQ(pixelAt(img, p0.right - 1, y), light);
  EXPECT_EQ(pixelAt(img, p1.left, y), back);
  EXPECT_EQ(pixelAt(img, p2.left, y), light);
  EXPECT_EQ(pixelAt(img, p2.right - 1, y), shadow);
  EXPECT_EQ(pixelAt(img, p0.right + 1, y), back);  // between two panes
  EXPECT_EQ(pixelAt(img, 50, 0), back);            // above the panes
  // The size grip's ridges in the bottom-right corner.
  int ridges = 0;
  for (int y = img.height - 10; y < img.height; ++y)
    for (int x = img.width - 10; x < img.width; ++x) ridges += pixelAt(img, x, y) == shadow;
  EXPECT_GT(ridges, 5);
}

}  // namespace
