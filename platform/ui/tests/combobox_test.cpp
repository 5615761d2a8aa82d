// The combo box: its drop button and its dropped list on screen, with the mouse and the keys.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <QColor>
#include <algorithm>
#include <string>
#include <vector>

#include "controlparent.h"
#include "ownerwindow.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

// Combo box drop button

// Separate runs of columns, across the right half of the control's middle rows, that hold
// the arrow's colour: one per drop arrow drawn.
int arrowRuns(const Image& img, const RECT& c, uint32_t arrow) {
  int runs = 0;
  bool inRun = false;
  for (int x = (c.left + c.right) / 2; x < c.right; ++x) {
    bool hit = false;
    for (int y = c.top + 3; y < c.bottom - 3; ++y)
      if (rgbAt(img, x, y) == arrow) hit = true;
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

// Alt held while Down is pressed; the queue learns of Alt before Down comes.
void altDown() {
  keybd_event(VK_MENU, 0x38, 0, 0);
  pumpMessages();
  pressKey(VK_DOWN);
  pumpMessages();
  keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
  pumpMessages();
}

struct DropList : Owner {
  HWND cb = nullptr;
  void SetUp() override {
    Owner::SetUp();
    cb = make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 400, 20, 30, 160, 200);
    for (auto t : {u"所得税", u"消費税", u"贈与税", u"法人税"})
      SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessageW(cb, CB_SETCURSEL, 0, 0);
    SetFocus(cb);
    heard.clear();
  }
  HWND list() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(SendMessageW(cb, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwndCombo, cb);
    return info.hwndList;
  }
  bool dropped() { return SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  int cur() { return static_cast<int>(SendMessageW(cb, CB_GETCURSEL, 0, 0)); }
  std::vector<UINT> comboCodes() {
    std::vector<UINT> out;
    for (auto& h : heard)
      if (h.from == cb) out.push_back(h.code);
    return out;
  }
  // A click at a point of the list's client area, as the mouse gives it.
  void clickList(int x, int y) {
    SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

TEST_F(DropList, F4ShowsTheListBelowAndArrowsWithEnterChoose) {
  EXPECT_EQ(list(), nullptr);  // made when first needed
  pressKey(VK_F4);
  pumpMessages();
  ASSERT_TRUE(dropped());
  HWND l = list();
  ASSERT_TRUE(IsWindow(l));
  EXPECT_TRUE(IsWindowVisible(l));
  char16_t cls[32]{};
  GetClassNameW(l, cls, 32);
  EXPECT_EQ(std::u16string(cls), u"ComboLBox");
  EXPECT_FALSE(GetWindowLongPtrW(l, GWL_STYLE) & WS_CHILD);  // a popup of its own, on the screen
  EXPECT_EQ(GetFocus(), cb);                                 // the keys stay with the combo box
  RECT cr, lr, dr;
  GetWindowRect(cb, &cr);
  GetWindowRect(l, &lr);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  EXPECT_EQ(lr.right - lr.left, cr.right - cr.left);
  SendMessageW(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dr));
  EXPECT_EQ(dr.top, cr.top);
  EXPECT_EQ(GetCapture(), l);

  // The highlighted row follows the arrows: its pixels are the highlight colour.
  auto highlightedRow = [&]() {
    Image img = renderWindow(l);
    RECT client;
    GetClientRect(l, &client);
    int h = static_cast<int>(SendMessageW(cb, CB_GETITEMHEIGHT, 0, 0));
    COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    POINT origin{0, 0};
    ClientToScreen(l, &origin);
    RECT wr;
    GetWindowRect(l, &wr);
    for (int row = 0; row < 4; ++row) {
      QRgb p = pixelAt(img, origin.x - wr.left + 1, origin.y - wr.top + row * h + h / 2);
      if (qRed(p) == GetRValue(hi) && qGreen(p) == GetGValue(hi) && qBlue(p) == GetBValue(hi)) return row;
    }
    return -1;
  };
  EXPECT_EQ(highlightedRow(), 0);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpMessages();
  EXPECT_EQ(highlightedRow(), 2);
  pressKey(VK_RETURN);
  pumpMessages();
  EXPECT_FALSE(dropped());
  EXPECT_FALSE(IsWindowVisible(l));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(cur(), 2);
  EXPECT_EQ(comboCodes(),
            (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  // Alt+Down opens it too; Escape cancels and the choice goes back.
  heard.clear();
  altDown();
  ASSERT_TRUE(dropped());
  pressKey(VK_UP);
  pumpMessages();
  EXPECT_EQ(cur(), 1);
  pressKey(VK_ESCAPE);
  pumpMessages();
  EXPECT_FALSE(dropped());
  EXPECT_EQ(cur(), 2);
  EXPECT_EQ(comboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_TRUE(IsWindow(owner));  // Escape went to the list, not to the window
}

TEST_F(DropList, MouseChoosesInThePopupAndAClickElsewhereCancels) {
  SendMessageW(cb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  ASSERT_TRUE(dropped());
  HWND l = list();
  // The release of the opening click comes to the list (it has the capture), off its items.
  RECT cr;
  GetWindowRect(cb, &cr);
  POINT onCombo{cr.left + 10, cr.top + 5};
  ScreenToClient(l, &onCombo);
  SendMessageW(l, WM_LBUTTONUP, 0, MAKELPARAM(onCombo.x, onCombo.y));
  EXPECT_TRUE(dropped());

  int h = static_cast<int>(SendMessageW(cb, CB_GETITEMHEIGHT, 0, 0));
  SendMessageW(l, WM_MOUSEMOVE, 0, MAKELPARAM(20, 3 * h + 2));
  EXPECT_EQ(cur(), 0);  // hovering only highlights
  clickList(20, 3 * h + 2);
  EXPECT_FALSE(dropped());
  EXPECT_EQ(cur(), 3);
  char16_t text[16]{};
  GetWindowTextW(cb, text, 16);
  EXPECT_EQ(std::u16string(text), u"法人税");
  EXPECT_EQ(comboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  // A click outside the list closes it, cancelled.
  heard.clear();
  SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(dropped());
  SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-30, -60));
  EXPECT_FALSE(dropped());
  EXPECT_EQ(cur(), 3);
  EXPECT_EQ(comboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(DropList, LongListScrollsSizesAndWidths) {
  for (int k = 0; k < 30; ++k) {
    std::u16string t = u"項目" + std::u16string(1, static_cast<char16_t>(u'A' + k));
    SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  EXPECT_EQ(SendMessageW(cb, CB_SETDROPPEDWIDTH, 240, 0), 240);
  SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
  HWND l = list();
  RECT lr, cr;
  GetWindowRect(l, &lr);
  GetWindowRect(cb, &cr);
  EXPECT_EQ(lr.right - lr.left, 240);
  EXPECT_EQ(lr.bottom - lr.top, 200 - (cr.bottom - cr.top));  // the template height less the field
  EXPECT_TRUE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL);
  pressKey(VK_END);
  pumpMessages();
  EXPECT_EQ(cur(), 33);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  GetScrollInfo(l, SB_VERT, &si);
  EXPECT_GT(si.nPos, 20);  // scrolled to show the last item
  int h = static_cast<int>(SendMessageW(cb, CB_GETITEMHEIGHT, 0, 0));
  SendMessageW(l, WM_VSCROLL, SB_LINEUP, 0);
  clickList(20, h / 2);  // the first row shown is now one higher
  EXPECT_EQ(cur(), si.nPos - 1);
  EXPECT_FALSE(dropped());

  // A short list is only as tall as its items.
  SendMessageW(cb, CB_RESETCONTENT, 0, 0);
  SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"一つ"));
  SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
  GetWindowRect(l, &lr);
  EXPECT_EQ(lr.bottom - lr.top, h + 2);
  EXPECT_FALSE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL);
  SendMessageW(cb, CB_SHOWDROPDOWN, FALSE, 0);

  // Item and field heights are separate.
  EXPECT_EQ(SendMessageW(cb, CB_SETITEMHEIGHT, 0, 30), 0);
  EXPECT_EQ(SendMessageW(cb, CB_GETITEMHEIGHT, 0, 0), 30);
  EXPECT_EQ(SendMessageW(cb, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 24), 0);
  EXPECT_EQ(SendMessageW(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
  GetWindowRect(cb, &cr);
  EXPECT_EQ(cr.bottom - cr.top, 30);
  EXPECT_EQ(SendMessageW(cb, CB_GETITEMHEIGHT, 0, 0), 30);
}

TEST_F(Owner, DropDownComboOpensFromItsEditWithAltDown) {
  HWND cb = make(u"ComboBox", CBS_DROPDOWN, 410, 20, 30, 160, 120);
  SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"東京"));
  SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"大阪"));
  SetFocus(cb);
  HWND edit = GetFocus();
  ASSERT_NE(edit, cb);
  altDown();
  ASSERT_TRUE(SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0));
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  pumpMessages();
  EXPECT_FALSE(SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0));
  char16_t text[16]{};
  GetWindowTextW(cb, text, 16);
  EXPECT_EQ(std::u16string(text), u"東京");
  // Destroying the combo box takes its list along.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  SendMessageW(cb, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_TRUE(IsWindow(info.hwndList));
  EXPECT_EQ(info.hwndItem, edit);
  DestroyWindow(cb);
  EXPECT_FALSE(IsWindow(info.hwndList));
}

// In a dialog the dropped list takes Enter and Escape; the dialog does not end.
TEST(DropListInDialog, EnterAndEscapeCloseTheListNotTheDialog) {
  InitCommonControls();
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 160;
  t.cy = 100;
  t.caption = u"税目";
  t.items = {{u"ComboBox", 500, u"", 7, 7, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
             {u"Button", IDOK, u"OK", 7, 70, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
             {u"Button", IDCANCEL, u"キャンセル", 60, 70, 50, 14, WS_TABSTOP}};
  static std::vector<std::pair<int, bool>> seen;  // selection and dropped state after each key
  seen.clear();
  onNextModal([](HWND dlg) {
    HWND cb = GetDlgItem(dlg, 500);
    for (auto s : {u"所得税", u"消費税"}) SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SetFocus(cb);
    auto note = [&] {
      pumpMessages();
      seen.push_back({static_cast<int>(SendMessageW(cb, CB_GETCURSEL, 0, 0)),
                      SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0) != 0});
    };
    pressKey(VK_F4);
    note();
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    note();
    pressKey(VK_F4);
    note();
    pressKey(VK_DOWN);
    pressKey(VK_ESCAPE);
    note();
    pressKey(VK_ESCAPE);  // now the dialog's
  });
  auto proc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  };
  EXPECT_EQ(dialogBoxIndirect(nullptr, t, nullptr, proc, 0), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{-1, true}, {0, false}, {0, true}, {0, false}}));
}

TEST_F(ControlFixture, DropDownListComboBox) {
  HWND cb = make(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 700, 150, 200);
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 40);  // the list's height is not the window's
  for (auto s : {u"東京", u"大阪", u"Aomori", u"aichi"})
    SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageW(cb, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"AICHI")),
            0);
  EXPECT_EQ(
      SendMessageW(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"名古屋")),
      CB_ERR);
  EXPECT_EQ(SendMessageW(cb, CB_SETITEMDATA, 1, 77), CB_OKAY);
  EXPECT_EQ(SendMessageW(cb, CB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(cb, CB_SETCURSEL, 1, 0), 1);
  char16_t buf[16];
  EXPECT_EQ(SendMessageW(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 6);
  EXPECT_EQ(std::u16string(buf), u"Aomori");
  GetWindowTextW(cb, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"Aomori");
  EXPECT_EQ(notices.size(), 0u);  // messages from the program do not notify

  SendMessageW(cb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(countOf(CBN_SELCHANGE), 1);

  notices.clear();
  SendMessageW(cb, WM_KEYDOWN, VK_F4, 0);
  EXPECT_TRUE(SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageW(cb, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(cb, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0));
  std::vector<UINT> codes;
  for (auto& n : notices) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  notices.clear();
  SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(cb, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(cb, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), 3);  // cancelled: the old choice stays
  EXPECT_EQ(countOf(CBN_SELENDCANCEL), 1);
  EXPECT_EQ(SendMessageW(cb, CB_SETDROPPEDWIDTH, 400, 0), 400);
  EXPECT_EQ(SendMessageW(cb, CB_SETDROPPEDWIDTH, 20, 0), 150);  // never narrower than the box
  EXPECT_EQ(SendMessageW(cb, CB_DELETESTRING, 3, 0), 3);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  SendMessageW(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(cb, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlFixture, DropDownComboBoxEditsText) {
  HWND cb = make(u"ComboBox", CBS_DROPDOWN, 701, 150, 200);
  SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"一般"));
  SetFocus(cb);
  HWND edit = GetFocus();
  EXPECT_TRUE(IsChild(cb, edit));
  EXPECT_EQ(countOf(CBN_SETFOCUS), 1);
  SendMessageW(edit, WM_CHAR, u'x', 0);
  EXPECT_EQ(countOf(CBN_EDITCHANGE), 1);
  char16_t buf[16];
  GetWindowTextW(cb, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"x");
  SendMessageW(cb, CB_SETCURSEL, 0, 0);
  GetWindowTextW(cb, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"一般");
}

}  // namespace
