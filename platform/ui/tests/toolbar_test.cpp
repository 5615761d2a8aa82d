// The toolbar: its buttons, states, clicks, hit testing, tooltips and drawing.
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

constexpr COLORREF kImageColours[] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};

// A strip of four 16 x 15 images, each a filled square of its colour in a button-face border.
HBITMAP imageStrip() {
  std::vector<uint32_t> bits(64 * 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 64; ++x) {
      int ix = x % 16;
      bool border = ix < 2 || ix > 13 || y < 2 || y > 12;
      COLORREF c = border ? RGB(192, 192, 192) : kImageColours[x / 16];
      bits[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] = argb(c);
    }
  return CreateBitmap(64, 15, 1, 32, bits.data());
}

TBBUTTON button(int image, int id, BYTE style, BYTE state = TBSTATE_ENABLED, INT_PTR text = -1) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = id;
  b.fsState = state;
  b.fsStyle = style;
  b.iString = text;
  return b;
}

class Toolbar : public Bars {
 protected:
  void SetUp() override {
    Bars::SetUp();
    bar = make(WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
    ASSERT_TRUE(bar);
    frameLog().bars.push_back(bar);
    strip = imageStrip();
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    ASSERT_EQ(SendMessageW(bar, TB_ADDBITMAP, 4, reinterpret_cast<LPARAM>(&add)), 0);
    TBBUTTON buttons[] = {
        button(0, 101, BTNS_BUTTON),     button(0, 0, BTNS_SEP),          button(1, 102, BTNS_CHECK),
        button(2, 103, BTNS_CHECKGROUP), button(3, 104, BTNS_CHECKGROUP), button(0, 105, BTNS_DROPDOWN),
        button(0, 0, BTNS_SEP),          button(0, 106, BTNS_BUTTON, 0),
    };
    ASSERT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 8, reinterpret_cast<LPARAM>(buttons)));
  }
  void TearDown() override {
    Bars::TearDown();
    DeleteObject(strip);
  }
  HWND make(DWORD style, int x = 0, int y = 0, int cx = 0, int cy = 0) {
    HWND h = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | style, x, y, cx, cy, frame,
                             reinterpret_cast<HMENU>(59392), nullptr, nullptr);
    SendMessageW(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return h;
  }
  RECT itemRect(int index) {
    RECT r{};
    EXPECT_TRUE(SendMessageW(bar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r))) << index;
    return r;
  }
  static POINT centre(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  void click(POINT p) {
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
    SendMessageW(bar, WM_LBUTTONUP, 0, at(p.x, p.y));
  }
  void clickCommand(int id) {
    click(centre(itemRect(static_cast<int>(SendMessageW(bar, TB_COMMANDTOINDEX, id, 0)))));
  }
  bool is(UINT msg, int id) { return SendMessageW(bar, msg, id, 0) != 0; }
  std::vector<WORD> commands() {
    std::vector<WORD> ids;
    for (auto& c : frameLog().commands) ids.push_back(c.first);
    return ids;
  }

  HWND bar = nullptr;
  HBITMAP strip = nullptr;
};

TEST_F(Toolbar, ButtonsAreLaidOutInARow) {
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 8);
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 103, 0), 3);
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 999, 0), -1);
  TBBUTTON got{};
  ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.idCommand, 102);
  EXPECT_EQ(got.iBitmap, 1);
  EXPECT_EQ(got.fsStyle, BTNS_CHECK);
  EXPECT_EQ(got.fsState, TBSTATE_ENABLED);
  EXPECT_FALSE(SendMessageW(bar, TB_GETBUTTON, 8, reinterpret_cast<LPARAM>(&got)));

  // 16 x 15 images make 24 x 22 buttons; a separator is 8 wide.
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 22));
  struct {
    int index, left, right;
  } rects[] = {{0, 0, 24},    {1, 24, 32},   {2, 32, 56},  {3, 56, 80},
               {5, 104, 128}, {6, 128, 136}, {7, 136, 160}};
  for (auto& c : rects) {
    RECT r = itemRect(c.index);
    EXPECT_EQ(r.left, c.left) << c.index;
    EXPECT_EQ(r.right, c.right) << c.index;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 22);
  }
  RECT byId{};
  ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, 102, reinterpret_cast<LPARAM>(&byId)));
  EXPECT_EQ(byId.left, 32);

  // A hidden button has no place; the ones after it move up.
  SendMessageW(bar, TB_HIDEBUTTON, 102, TRUE);
  EXPECT_FALSE(SendMessageW(bar, TB_GETRECT, 102, reinterpret_cast<LPARAM>(&byId)));
  EXPECT_EQ(itemRect(3).left, 32);
  SendMessageW(bar, TB_HIDEBUTTON, 102, FALSE);

  ASSERT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
  EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, 7, 0));
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 7);
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 103, 0), 2);
  EXPECT_EQ(itemRect(0).left, 0);  // the separator now leads
  TBBUTTON first = button(2, 100, BTNS_BUTTON);
  ASSERT_TRUE(SendMessageW(bar, TB_INSERTBUTTONW, 0, reinterpret_cast<LPARAM>(&first)));
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 100, 0), 0);
  EXPECT_EQ(itemRect(1).left, 24);
}

TEST_F(Toolbar, StatesSetAndAsked) {
  struct Case {
    UINT set, ask;
    BYTE bit;
  } cases[] = {
      {TB_ENABLEBUTTON, TB_ISBUTTONENABLED, TBSTATE_ENABLED},
      {TB_CHECKBUTTON, TB_ISBUTTONCHECKED, TBSTATE_CHECKED},
      {TB_PRESSBUTTON, TB_ISBUTTONPRESSED, TBSTATE_PRESSED},
      {TB_HIDEBUTTON, TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN},
      {TB_INDETERMINATE, TB_ISBUTTONINDETERMINATE, TBSTATE_INDETERMINATE},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(SendMessageW(bar, c.set, 101, MAKELPARAM(TRUE, 0)));
    EXPECT_TRUE(is(c.ask, 101)) << c.ask;
    EXPECT_TRUE(SendMessageW(bar, TB_GETSTATE, 101, 0) & c.bit) << c.ask;
    ASSERT_TRUE(SendMessageW(bar, c.set, 101, MAKELPARAM(FALSE, 0)));
    EXPECT_FALSE(is(c.ask, 101)) << c.ask;
    EXPECT_FALSE(SendMessageW(bar, c.set, 999, MAKELPARAM(TRUE, 0))) << c.set;
  }
  EXPECT_FALSE(is(TB_ISBUTTONENABLED, 106));
  EXPECT_TRUE(SendMessageW(bar, TB_SETSTATE, 106, MAKELPARAM(TBSTATE_ENABLED | TBSTATE_CHECKED, 0)));
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 106, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 999, 0), -1);
}

TEST_F(Toolbar, ClickSendsTheCommand) {
  RECT r = itemRect(0);
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(centre(r).x, centre(r).y));
  EXPECT_TRUE(is(TB_ISBUTTONPRESSED, 101));
  EXPECT_TRUE(frameLog().commands.empty());
  SendMessageW(bar, WM_LBUTTONUP, 0, at(centre(r).x, centre(r).y));
  EXPECT_FALSE(is(TB_ISBUTTONPRESSED, 101));
  ASSERT_EQ(frameLog().commands.size(), 1u);
  EXPECT_EQ(frameLog().commands[0].first, 101);
  EXPECT_EQ(frameLog().commands[0].second, bar);
  ASSERT_EQ(frameLog().notices.size(), 1u);
  EXPECT_EQ(frameLog().notices[0].code, NM_CLICK);
  EXPECT_EQ(frameLog().notices[0].item, 101u);

  // Let go outside the button: no command; the button comes up as the mouse leaves it.
  frameLog().commands.clear();
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(centre(r).x, centre(r).y));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, at(r.right + 40, centre(r).y));
  EXPECT_FALSE(is(TB_ISBUTTONPRESSED, 101));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, at(centre(r).x, centre(r).y));
  EXPECT_TRUE(is(TB_ISBUTTONPRESSED, 101));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, at(r.right + 40, centre(r).y));
  SendMessageW(bar, WM_LBUTTONUP, 0, at(r.right + 40, centre(r).y));
  EXPECT_TRUE(frameLog().commands.empty());

  // Disabled buttons and separators do nothing; a right click names the button.
  clickCommand(106);
  click(centre(itemRect(1)));
  EXPECT_TRUE(frameLog().commands.empty());
  frameLog().notices.clear();
  SendMessageW(bar, WM_RBUTTONUP, 0, at(centre(itemRect(2)).x, 5));
  ASSERT_EQ(frameLog().notices.size(), 1u);
  EXPECT_EQ(frameLog().notices[0].code, NM_RCLICK);
  EXPECT_EQ(frameLog().notices[0].item, 102u);
}

TEST_F(Toolbar, CheckButtonsToggleAndCheckGroupsActAsRadios) {
  clickCommand(102);
  EXPECT_TRUE(is(TB_ISBUTTONCHECKED, 102));
  clickCommand(102);
  EXPECT_FALSE(is(TB_ISBUTTONCHECKED, 102));

  clickCommand(103);
  EXPECT_TRUE(is(TB_ISBUTTONCHECKED, 103));
  clickCommand(104);
  EXPECT_TRUE(is(TB_ISBUTTONCHECKED, 104));
  EXPECT_FALSE(is(TB_ISBUTTONCHECKED, 103));
  clickCommand(104);  // a checked radio stays checked
  EXPECT_TRUE(is(TB_ISBUTTONCHECKED, 104));
  SendMessageW(bar, TB_CHECKBUTTON, 103, TRUE);
  EXPECT_TRUE(is(TB_ISBUTTONCHECKED, 103));
  EXPECT_FALSE(is(TB_ISBUTTONCHECKED, 104));
  EXPECT_FALSE(is(TB_ISBUTTONCHECKED, 102));  // outside the group
  EXPECT_EQ(commands(), (std::vector<WORD>{102, 102, 103, 104, 104}));
}

TEST_F(Toolbar, DropDownButtonsAskTheParent) {
  LRESULT answer = TBDDRET_DEFAULT;
  frameLog().onNotify = [&](NMHDR* nm) -> LRESULT {
    if (nm->code != TBN_DROPDOWN) return 0;
    auto* tb = reinterpret_cast<NMTOOLBARW*>(nm);
    EXPECT_EQ(tb->hdr.hwndFrom, bar);
    EXPECT_TRUE(is(TB_ISBUTTONPRESSED, 105));  // shown pressed while the menu is up
    EXPECT_EQ(tb->rcButton.left, itemRect(5).left);
    return answer;
  };
  // Without drawn arrows the whole button drops down.
  clickCommand(105);
  ASSERT_EQ(frameLog().notices.size(), 1u);
  EXPECT_EQ(frameLog().notices[0].code, TBN_DROPDOWN);
  EXPECT_EQ(frameLog().notices[0].item, 105u);
  EXPECT_TRUE(frameLog().commands.empty());
  EXPECT_FALSE(is(TB_ISBUTTONPRESSED, 105));

  // With drawn arrows the button gets a separate arrow part; its face sends the command.
  EXPECT_EQ(SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS), 0);
  EXPECT_EQ(SendMessageW(bar, TB_GETEXTENDEDSTYLE, 0, 0), TBSTYLE_EX_DRAWDDARROWS);
  RECT r = itemRect(5);
  EXPECT_EQ(r.right - r.left, 24 + 14);
  frameLog().notices.clear();
  click(POINT{r.left + 5, 10});
  EXPECT_EQ(commands(), std::vector<WORD>{105});
  EXPECT_EQ(frameLog().notices.size(), 1u);  // NM_CLICK only
  frameLog().commands.clear();
  frameLog().notices.clear();
  click(POINT{r.right - 3, 10});
  ASSERT_GE(frameLog().notices.size(), 1u);
  EXPECT_EQ(frameLog().notices[0].code, TBN_DROPDOWN);
  EXPECT_TRUE(frameLog().commands.empty());

  // TBDDRET_TREATPRESSED: the drop-down goes on as a press of the button.
  answer = TBDDRET_TREATPRESSED;
  click(POINT{r.right - 3, 10});
  EXPECT_EQ(commands(), std::vector<WORD>{105});
}

TEST_F(Toolbar, HotItemFollowsTheMouseUnlessTheParentRefuses) {
  std::vector<std::pair<int, int>> changes;
  bool refuse = false;
  frameLog().onNotify = [&](NMHDR* nm) -> LRESULT {
    if (nm->code != TBN_HOTITEMCHANGE) return 0;
    auto* hot = reinterpret_cast<NMTBHOTITEM*>(nm);
    EXPECT_TRUE(hot->dwFlags & HICF_MOUSE);
    changes.emplace_back(hot->idOld, hot->idNew);
    return refuse;
  };
  SendMessageW(bar, WM_MOUSEMOVE, 0, at(5, 5));
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), 0);
  SendMessageW(bar, WM_MOUSEMOVE, 0, at(6, 6));                      // still the same button: nothing new
  SendMessageW(bar, WM_MOUSEMOVE, 0, at(centre(itemRect(7)).x, 5));  // disabled: no hot item
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);
  refuse = true;
  SendMessageW(bar, WM_MOUSEMOVE, 0, at(40, 5));
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 101}, {101, 0}, {0, 102}}));
}

TEST_F(Toolbar, HitTestFindsButtons) {
  auto hit = [&](int x, int y) {
    POINT p{x, y};
    return static_cast<int>(SendMessageW(bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)));
  };
  EXPECT_EQ(hit(5, 5), 0);
  EXPECT_EQ(hit(40, 20), 2);
  EXPECT_EQ(hit(159, 21), 7);
  EXPECT_LT(hit(28, 10), 0);   // a separator
  EXPECT_LT(hit(300, 10), 0);  // past the last button
}

TEST_F(Toolbar, TooltipTextComesFromTheParent) {
  auto tip = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tip);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 6);  // the buttons, not the separators
  std::u16string infoTip;
  frameLog().onNotify = [&](NMHDR* nm) -> LRESULT {
    if (nm->code == TBN_GETINFOTIPW && !infoTip.empty()) {
      auto* it = reinterpret_cast<NMTBGETINFOTIPW*>(nm);
      std::copy_n(infoTip.c_str(), infoTip.size() + 1, it->pszText);
    }
    if (nm->code == TTN_GETDISPINFOW) {
      auto* di = reinterpret_cast<NMTTDISPINFOW*>(nm);
      EXPECT_EQ(nm->hwndFrom, tip);
      if (nm->idFrom == 101) di->lpszText = const_cast<LPWSTR>(u"開く\nファイルを開きます");
      if (nm->idFrom == 104) std::copy_n(u"送信", 3, di->szText);
    }
    return 0;
  };
  auto textOf = [&](UINT_PTR id) {
    char16_t buf[80]{};
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = bar;
    ti.uId = id;
    ti.lpszText = buf;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    return std::u16string(buf);
  };
  EXPECT_EQ(textOf(101), u"開く\nファイルを開きます");
  EXPECT_EQ(textOf(104), u"送信");
  EXPECT_EQ(textOf(102), u"");
  infoTip = u"詳しい説明";
  EXPECT_EQ(textOf(102), u"詳しい説明");
  // The tools follow the buttons.
  SendMessageW(bar, TB_HIDEBUTTON, 102, TRUE);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 5);
}

TEST_F(Toolbar, TooltipGivenByTheCallerOutlivesTheBar) {
  auto own = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
  HWND given =
      CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  SendMessageW(bar, TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(given), 0);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0)), given);
  EXPECT_EQ(SendMessageW(given, TTM_GETTOOLCOUNT, 0, 0), 6);
  DestroyWindow(bar);
  EXPECT_TRUE(IsWindow(given));
  EXPECT_FALSE(IsWindow(own));
  DestroyWindow(given);
}

TEST_F(Toolbar, PlacesItselfAlongTheTopOfTheParent) {
  RECT c = client(frame);
  RECT p = placed(bar);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.top, 0);
  EXPECT_EQ(p.right, c.right);
  EXPECT_EQ(p.bottom, 22);
  resizeFrame(380, 240);
  EXPECT_EQ(placed(bar).right, client(frame).right);

  // Texts make taller buttons; TB_AUTOSIZE takes the new height.
  EXPECT_EQ(SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"開く\0保存\0")), 0);
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_TEXT;
  info.pszText = const_cast<LPWSTR>(u"印刷");
  ASSERT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, 101, reinterpret_cast<LPARAM>(&info)));
  SendMessageW(bar, TB_AUTOSIZE, 0, 0);
  EXPECT_GT(placed(bar).bottom, 22 + 8);
  EXPECT_EQ(placed(bar).bottom, itemRect(0).bottom);

  HWND fixed = make(WS_VISIBLE | CCS_NORESIZE, 10, 40, 100, 30);
  frameLog().bars.push_back(fixed);
  resizeFrame(420, 260);
  RECT f = placed(fixed);
  EXPECT_EQ(f.left, 10);
  EXPECT_EQ(f.top, 40);
  EXPECT_EQ(f.right, 110);
  EXPECT_EQ(f.bottom, 70);
}

TEST_F(Toolbar, WrapableBarBreaksIntoRows) {
  HWND narrow = make(WS_VISIBLE | TBSTYLE_WRAPABLE | CCS_NORESIZE, 0, 100, 60, 80);
  TBBUTTON buttons[] = {button(0, 1, BTNS_BUTTON), button(1, 2, BTNS_BUTTON), button(2, 3, BTNS_BUTTON)};
  SendMessageW(narrow, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
  EXPECT_EQ(SendMessageW(narrow, TB_GETROWS, 0, 0), 2);
  RECT r{};
  SendMessageW(narrow, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 22);
}

TEST_F(Toolbar, ButtonSizes) {
  // A size set by the caller when the images need less.
  SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(30, 28));
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0), MAKELONG(30, 28));
  EXPECT_EQ(itemRect(0).right, 30);
  EXPECT_EQ(itemRect(0).bottom, 28);
  SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(0, 0));

  // A text widens every ordinary button to the widest text; an autosized one keeps its own.
  HWND listBar = make(WS_VISIBLE | TBSTYLE_LIST | CCS_NORESIZE, 0, 100, 400, 30);
  TBBUTTON buttons[] = {
      button(0, 1, BTNS_BUTTON, TBSTATE_ENABLED, reinterpret_cast<INT_PTR>(u"申告書を送信する")),
      button(1, 2, BTNS_BUTTON),
      button(2, 3, BTNS_AUTOSIZE),
  };
  SendMessageW(listBar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
  RECT r[3]{};
  for (int i = 0; i < 3; ++i) SendMessageW(listBar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r[i]));
  EXPECT_GT(r[0].right - r[0].left, 24 + 40);
  EXPECT_EQ(r[1].right - r[1].left, r[0].right - r[0].left);
  EXPECT_EQ(r[2].right - r[2].left, 24);
  // In a list the text is beside the image: the height stays that of one line or the image.
  EXPECT_LT(r[0].bottom - r[0].top, 30);
}

TEST_F(Toolbar, TextsAndButtonInfo) {
  EXPECT_EQ(SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"開く\0保存\0")), 0);
  EXPECT_EQ(SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"送信\0")), 2);
  char16_t buf[16]{};
  EXPECT_EQ(SendMessageW(bar, TB_GETSTRINGW, MAKEWPARAM(16, 1), reinterpret_cast<LPARAM>(buf)), 2);
  EXPECT_EQ(std::u16string(buf), u"保存");
  EXPECT_EQ(SendMessageW(bar, TB_GETSTRINGW, MAKEWPARAM(16, 3), reinterpret_cast<LPARAM>(buf)), -1);
  TBBUTTON withText[] = {button(0, 201, BTNS_BUTTON, TBSTATE_ENABLED, 2),
                         button(1, 202, BTNS_BUTTON, TBSTATE_ENABLED, reinterpret_cast<INT_PTR>(u"閉じる"))};
  SendMessageW(bar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(withText));
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 201, reinterpret_cast<LPARAM>(buf)), 2);
  EXPECT_EQ(std::u16string(buf), u"送信");
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 202, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_EQ(std::u16string(buf), u"閉じる");
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 101, 0), 0);
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 999, 0), -1);

  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_IMAGE | TBIF_LPARAM | TBIF_SIZE | TBIF_COMMAND;
  info.iImage = 3;
  info.lParam = 77;
  info.cx = 50;
  info.idCommand = 111;
  ASSERT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, 101, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 101, 0), -1);
  TBBUTTONINFOW got{};
  got.cbSize = sizeof got;
  got.dwMask = TBIF_IMAGE | TBIF_LPARAM | TBIF_SIZE | TBIF_STATE | TBIF_STYLE | TBIF_BYINDEX | TBIF_COMMAND;
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONINFOW, 0, reinterpret_cast<LPARAM>(&got)), 0);
  EXPECT_EQ(got.idCommand, 111);
  EXPECT_EQ(got.iImage, 3);
  EXPECT_EQ(got.lParam, 77u);
  EXPECT_EQ(got.cx, 50);
  EXPECT_EQ(got.fsState, TBSTATE_ENABLED);
  got.dwMask = TBIF_TEXT;
  got.pszText = buf;
  got.cchText = 16;
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONINFOW, 202, reinterpret_cast<LPARAM>(&got)), 9);
  EXPECT_EQ(std::u16string(buf), u"閉じる");
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONINFOW, 999, reinterpret_cast<LPARAM>(&got)), -1);
  EXPECT_EQ(itemRect(0).right, 50);
}

TEST_F(Toolbar, ImageLists) {
  auto own = reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
  ASSERT_TRUE(own);
  EXPECT_EQ(ImageList_GetImageCount(own), 4);
  TBADDBITMAP more{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  EXPECT_EQ(SendMessageW(bar, TB_ADDBITMAP, 4, reinterpret_cast<LPARAM>(&more)), 4);
  TBADDBITMAP standard{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  EXPECT_EQ(SendMessageW(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard)), -1);

  HIMAGELIST mine = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  EXPECT_EQ(
      reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(mine))),
      own);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0)), mine);
  EXPECT_EQ(SendMessageW(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(mine)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETDISABLEDIMAGELIST, 0, 0)), mine);
  EXPECT_EQ(SendMessageW(bar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(mine)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETHOTIMAGELIST, 0, 0)), mine);
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 23));  // 16 x 16 images
  DestroyWindow(bar);
  ImageList_Destroy(mine);
}

TEST_F(Toolbar, DrawsDisabledButtonsGreyed) {
  SendMessageW(bar, TB_CHECKBUTTON, 102, TRUE);
  auto img = qebo::ui::renderWindow(bar);
  ASSERT_TRUE(qebo::ui::renderWindowToPng(bar, ::testing::TempDir() + "toolbar.png"));
  // The image sits centred in its button, 3 pixels from the top; its square starts 2 pixels in.
  auto inImage = [&](int index) {
    RECT r = itemRect(index);
    return pixelAt(img, r.left + 4 + 6, r.top + 3 + 6);
  };
  EXPECT_EQ(inImage(0), argb(kImageColours[0]));
  EXPECT_EQ(inImage(3), argb(kImageColours[2]));
  EXPECT_EQ(inImage(7), argb(GetSysColor(COLOR_3DSHADOW)));  // the disabled one
  // A flat bar shows no frame around an idle button, a sunken one around a checked button.
  RECT idle = itemRect(0), checked = itemRect(2);
  uint32_t face = argb(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(pixelAt(img, idle.left, centre(idle).y), face);
  EXPECT_EQ(pixelAt(img, checked.left, centre(checked).y), argb(GetSysColor(COLOR_3DSHADOW)));
  EXPECT_EQ(pixelAt(img, checked.right - 1, centre(checked).y), argb(GetSysColor(COLOR_3DHIGHLIGHT)));
  EXPECT_NE(pixelAt(img, checked.left + 2, checked.top + 2), face);  // the checked face is lighter
}

}  // namespace
