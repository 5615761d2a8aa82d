// The frame bars: the status bar's panes, texts, placement and clicks; the toolbar's buttons,
// states, clicks, hit testing, tooltips and drawing.
#include <gtest/gtest.h>
#include <windows.h>
#include <winui/commctrl.h>
#include <winui/uiextras.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the frame window was told by its bars.
struct Notice {
  UINT code;
  UINT_PTR idFrom;
  DWORD_PTR item;  // NMMOUSE's dwItemSpec, NMTOOLBAR's iItem
  POINT pt;
};

struct FrameLog {
  std::vector<Notice> notices;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<std::pair<WORD, HWND>> commands;  // WM_COMMAND: id and control
  std::vector<HWND> bars;                       // get the frame's WM_SIZE passed on
  std::function<LRESULT(NMHDR*)> onNotify;
  COLORREF ownerDrawColour = RGB(255, 0, 0);
};

FrameLog& frameLog() {
  static FrameLog log;
  return log;
}

LRESULT CALLBACK frameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  FrameLog& log = frameLog();
  switch (msg) {
    case WM_SIZE:
      for (HWND bar : log.bars) SendMessageW(bar, WM_SIZE, wp, lp);
      return 0;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      Notice n{nm->code, nm->idFrom, 0, {}};
      if (nm->code == NM_CLICK || nm->code == NM_RCLICK || nm->code == NM_DBLCLK) {
        auto* m = reinterpret_cast<NMMOUSE*>(lp);
        n.item = m->dwItemSpec;
        n.pt = m->pt;
      } else if (nm->code == TBN_DROPDOWN) {
        n.item = static_cast<DWORD_PTR>(reinterpret_cast<NMTOOLBARW*>(lp)->iItem);
      }
      log.notices.push_back(n);
      return log.onNotify ? log.onNotify(nm) : 0;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      log.drawn.push_back(*dis);
      HBRUSH b = CreateSolidBrush(log.ownerDrawColour);
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      return TRUE;
    }
    case WM_COMMAND:
      log.commands.emplace_back(LOWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

const char16_t* frameClass() {
  static bool done = false;
  if (!done) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = u"QeboBarsFrame";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassExW(&wc);
    done = true;
  }
  return u"QeboBarsFrame";
}

uint32_t argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

uint32_t pixelAt(const qebo::ui::Image& img, int x, int y) {
  return img.pixels.at(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x));
}

class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    frameLog() = FrameLog{};
    frame = CreateWindowExW(0, frameClass(), u"申告", WS_OVERLAPPEDWINDOW, 50, 50, 500, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(frame);
  }
  void TearDown() override { DestroyWindow(frame); }

  RECT client(HWND h) const {
    RECT r{};
    GetClientRect(h, &r);
    return r;
  }
  // A child's rectangle in the frame's client coordinates.
  RECT placed(HWND h) const {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void resizeFrame(int cx, int cy) { SetWindowPos(frame, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER); }
  static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

  HWND frame = nullptr;
};

// ---- Status bar --------------------------------------------------------------------------------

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
}

}  // namespace
