// The tab control driven by messages, mouse and keys: items, selection with and without
// notifications, the parent's veto, hit testing, rectangles and drawing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "uitest.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Seen {
  UINT code;
  int selection;  // the control's selection when the parent heard of it
};
std::vector<Seen> seen;
bool veto = false;

LRESULT CALLBACK parentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr->code == TCN_KEYDOWN) return 0;
    seen.push_back({hdr->code, TabCtrl_GetCurSel(hdr->hwndFrom)});
    EXPECT_EQ(hdr->idFrom, 7u);
    return hdr->code == TCN_SELCHANGING && veto;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

class Tab : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    seen.clear();
    veto = false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = u"QeboTabParent";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassExW(&wc);
    parent = CreateWindowExW(0, u"QeboTabParent", u"tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    tab = make(0, 360);
  }
  void TearDown() override {
    DestroyWindow(parent);
    qebo::ui::pumpMessages();
  }
  HWND make(DWORD style, int width, std::vector<const char16_t*> labels = {u"基本情報", u"所得", u"控除"}) {
    HWND h = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, width, 200,
                             parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    for (size_t k = 0; k < labels.size(); ++k)
      insert(h, static_cast<int>(k), labels[k], static_cast<LPARAM>(100 + k));
    return h;
  }
  static int insert(HWND h, int at, const char16_t* text, LPARAM param, int image = -1) {
    TCITEMW it{};
    it.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
    it.pszText = const_cast<LPWSTR>(text);
    it.lParam = param;
    it.iImage = image;
    return TabCtrl_InsertItem(h, at, &it);
  }
  static std::u16string text(HWND h, int k) {
    char16_t buf[32]{};
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = 32;
    if (!TabCtrl_GetItem(h, k, &it)) return u"<none>";
    return buf;
  }
  static RECT itemRect(HWND h, int k) {
    RECT r{};
    EXPECT_TRUE(TabCtrl_GetItemRect(h, k, &r));
    return r;
  }
  static void click(HWND h, int k) {
    RECT r = itemRect(h, k);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
  }
  static std::vector<UINT> codes() {
    std::vector<UINT> c;
    for (auto& s : seen) c.push_back(s.code);
    return c;
  }

  HWND parent = nullptr, tab = nullptr;
};

TEST_F(Tab, ItemsAreInsertedReadChangedAndDeleted) {
  EXPECT_EQ(TabCtrl_GetItemCount(tab), 3);
  EXPECT_EQ(insert(tab, 99, u"付表", 200), 3);  // past the end: appended
  EXPECT_EQ(insert(tab, 0, u"表紙", 201), 0);
  EXPECT_EQ(text(tab, 0), u"表紙");
  EXPECT_EQ(text(tab, 4), u"付表");
  EXPECT_EQ(text(tab, 5), u"<none>");

  TCITEMW it{};
  it.mask = TCIF_PARAM | TCIF_IMAGE;
  ASSERT_TRUE(TabCtrl_GetItem(tab, 2, &it));
  EXPECT_EQ(it.lParam, 101);
  EXPECT_EQ(it.iImage, -1);

  // A short buffer gets the start of the text, terminated.
  char16_t small[3]{u'x', u'x', u'x'};
  it.mask = TCIF_TEXT;
  it.pszText = small;
  it.cchTextMax = 3;
  ASSERT_TRUE(TabCtrl_GetItem(tab, 1, &it));
  EXPECT_EQ(std::u16string(small), u"基本");

  it = {};
  it.mask = TCIF_TEXT | TCIF_STATE;
  it.pszText = const_cast<LPWSTR>(u"医療費");
  it.dwState = TCIS_HIGHLIGHTED;
  it.dwStateMask = TCIS_HIGHLIGHTED;
  ASSERT_TRUE(TabCtrl_SetItem(tab, 3, &it));
  EXPECT_EQ(text(tab, 3), u"医療費");
  it = {};
  it.mask = TCIF_STATE | TCIF_PARAM;
  it.dwStateMask = TCIS_HIGHLIGHTED | TCIS_BUTTONPRESSED;
  ASSERT_TRUE(TabCtrl_GetItem(tab, 3, &it));
  EXPECT_EQ(it.dwState, static_cast<DWORD>(TCIS_HIGHLIGHTED));
  EXPECT_EQ(it.lParam, 102);  // untouched by a change of text
  EXPECT_FALSE(TabCtrl_SetItem(tab, 9, &it));

  // The selection follows its item through inserts and deletes; deleting it leaves none.
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 2), -1);
  insert(tab, 0, u"前", 0);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 3);
  EXPECT_TRUE(TabCtrl_DeleteItem(tab, 1));
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
  EXPECT_EQ(text(tab, 2), u"所得");
  EXPECT_TRUE(TabCtrl_DeleteItem(tab, 2));
  EXPECT_EQ(TabCtrl_GetCurSel(tab), -1);
  EXPECT_FALSE(TabCtrl_DeleteItem(tab, 9));
  EXPECT_TRUE(TabCtrl_DeleteAllItems(tab));
  EXPECT_EQ(TabCtrl_GetItemCount(tab), 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(Tab, SetCurSelIsSilentAndRefusesBadIndexes) {
  EXPECT_EQ(TabCtrl_GetCurSel(tab), -1);
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 1), -1);
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 2), 1);
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 3), -1);
  EXPECT_EQ(TabCtrl_SetCurSel(tab, -1), -1);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
  EXPECT_EQ(TabCtrl_GetCurFocus(tab), 2);
  EXPECT_TRUE(seen.empty());
  // Moving the focus of a tab control (not buttons) is a change of selection the parent hears of.
  TabCtrl_SetCurFocus(tab, 0);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);
  EXPECT_EQ(codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(Tab, ClickAsksTheParentAndTellsItAfter) {
  TabCtrl_SetCurSel(tab, 0);
  click(tab, 2);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].code, TCN_SELCHANGING);
  EXPECT_EQ(seen[0].selection, 0);  // asked before the change
  EXPECT_EQ(seen[1].code, TCN_SELCHANGE);
  EXPECT_EQ(seen[1].selection, 2);  // told after it
  EXPECT_EQ(seen[2].code, NM_CLICK);
  EXPECT_EQ(GetFocus(), tab);

  // The parent refuses: the selection stays.
  seen.clear();
  veto = true;
  click(tab, 1);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
  EXPECT_EQ(codes(), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));

  // A click on the selected tab, or beside the tabs, changes nothing.
  seen.clear();
  veto = false;
  click(tab, 2);
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 150));
  EXPECT_EQ(codes(), (std::vector<UINT>{NM_CLICK}));
}

TEST_F(Tab, FocusNeverKeepsTheFocusWhereItWas) {
  HWND other = make(TCS_FOCUSNEVER, 200);
  SetFocus(parent);
  click(other, 1);
  EXPECT_EQ(TabCtrl_GetCurSel(other), 1);
  EXPECT_EQ(GetFocus(), parent);
}

TEST_F(Tab, KeysMoveTheSelection) {
  struct Case {
    BYTE key;
    bool shift, control;
    int from, to;
  } cases[] = {
      {VK_RIGHT, false, false, 0, 1}, {VK_RIGHT, false, false, 2, 2}, {VK_LEFT, false, false, 1, 0},
      {VK_LEFT, false, false, 0, 0},  {VK_DOWN, false, false, 1, 2},  {VK_UP, false, false, 1, 0},
      {VK_END, false, false, 0, 2},   {VK_HOME, false, false, 2, 0},  {VK_TAB, false, true, 1, 2},
      {VK_TAB, false, true, 2, 0},    {VK_TAB, true, true, 0, 2},     {VK_NEXT, false, true, 2, 0},
      {VK_PRIOR, false, true, 1, 0},  {VK_TAB, false, false, 1, 1},
  };
  SetFocus(tab);
  for (auto& c : cases) {
    TabCtrl_SetCurSel(tab, c.from);
    seen.clear();
    qebo::ui::pressKey(c.key, c.shift, c.control);
    qebo::ui::pumpMessages();
    SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " ctrl " << c.control << " from " << c.from);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), c.to);
    if (c.to != c.from)
      EXPECT_EQ(codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    else
      EXPECT_TRUE(seen.empty());
  }
  veto = true;
  TabCtrl_SetCurSel(tab, 0);
  qebo::ui::pressKey(VK_RIGHT);
  qebo::ui::pumpMessages();
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);
}

TEST_F(Tab, CtrlTabInADialogTurnsTheTabsAndTabMovesTheFocus) {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 200;
  t.cy = 120;
  t.items = {{WC_TABCONTROLW, 7, u"", 5, 5, 190, 90, WS_TABSTOP},
             {u"Button", IDOK, u"OK", 140, 100, 50, 14, WS_TABSTOP}};
  HWND dlg = qebo::ui::createDialogIndirect(nullptr, t, nullptr, nullptr, 0);
  ASSERT_TRUE(dlg);
  HWND h = GetDlgItem(dlg, 7);
  insert(h, 0, u"一", 0);
  insert(h, 1, u"二", 0);
  TabCtrl_SetCurSel(h, 0);
  SetFocus(h);
  qebo::ui::pressKey(VK_TAB, false, true);
  qebo::ui::pumpMessages();
  EXPECT_EQ(TabCtrl_GetCurSel(h), 1);
  EXPECT_EQ(GetFocus(), h);
  qebo::ui::pressKey(VK_TAB);
  qebo::ui::pumpMessages();
  EXPECT_EQ(TabCtrl_GetCurSel(h), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  DestroyWindow(dlg);
}

TEST_F(Tab, ItemRectsAndHitTest) {
  RECT r0 = itemRect(tab, 0), r1 = itemRect(tab, 1), r2 = itemRect(tab, 2);
  EXPECT_EQ(r0.right, r1.left);
  EXPECT_EQ(r1.right, r2.left);
  EXPECT_EQ(r0.top, r2.top);
  EXPECT_EQ(r0.bottom - r0.top, r1.bottom - r1.top);
  EXPECT_GT(r0.right - r0.left, r1.right - r1.left);  // a longer label, a wider tab
  RECT none{};
  EXPECT_FALSE(TabCtrl_GetItemRect(tab, 3, &none));

  TCHITTESTINFO hit{};
  hit.pt = POINT{(r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2};
  EXPECT_EQ(TabCtrl_HitTest(tab, &hit), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  hit.pt = POINT{r2.right + 5, r2.top + 2};
  EXPECT_EQ(TabCtrl_HitTest(tab, &hit), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));
  hit.pt = POINT{r0.left + 5, r0.bottom + 10};  // in the display area
  EXPECT_EQ(TabCtrl_HitTest(tab, &hit), -1);

  // With an image list the tab grows by the image, and the image is its own part of the tab.
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  ImageList_Add(il, bmp, nullptr);
  DeleteObject(bmp);
  EXPECT_EQ(TabCtrl_SetImageList(tab, il), nullptr);
  EXPECT_EQ(TabCtrl_GetImageList(tab), il);
  TCITEMW it{};
  it.mask = TCIF_IMAGE;
  it.iImage = 0;
  TabCtrl_SetItem(tab, 1, &it);
  RECT withImage = itemRect(tab, 1);
  EXPECT_GE(withImage.right - withImage.left, r1.right - r1.left + 16);
  hit.pt = POINT{withImage.left + 6 + 8, (withImage.top + withImage.bottom) / 2};
  EXPECT_EQ(TabCtrl_HitTest(tab, &hit), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMICON));
  TabCtrl_SetImageList(tab, nullptr);
  ImageList_Destroy(il);
}

TEST_F(Tab, AdjustRectConvertsBothWays) {
  struct Case {
    DWORD style;
  } cases[] = {{0}, {TCS_BUTTONS}, {TCS_MULTILINE}};
  for (auto& c : cases) {
    HWND h = make(c.style, 300);
    SCOPED_TRACE(c.style);
    RECT window{10, 20, 310, 220};
    RECT display = window;
    TabCtrl_AdjustRect(h, FALSE, &display);
    RECT tabs = itemRect(h, 0);
    EXPECT_GE(display.top - window.top, tabs.bottom);  // below the tabs
    EXPECT_GE(display.left, window.left);
    EXPECT_LE(display.right, window.right);
    EXPECT_LE(display.bottom, window.bottom);
    if (c.style & TCS_BUTTONS) {
      EXPECT_EQ(display.left, window.left);  // buttons have no frame round the display
    } else {
      EXPECT_GT(display.left, window.left);
    }
    RECT back = display;
    TabCtrl_AdjustRect(h, TRUE, &back);
    EXPECT_TRUE(EqualRect(&back, &window));
    DestroyWindow(h);
  }
}

TEST_F(Tab, MultiLineWrapsAndKeepsTheSelectedRowNextToThePage) {
  std::vector<const char16_t*> labels = {u"申告書第一表", u"申告書第二表", u"第三表",
                                         u"第四表",       u"付表一",       u"付表二"};
  HWND single = make(0, 200, labels);
  EXPECT_EQ(TabCtrl_GetRowCount(single), 1);
  HWND multi = make(TCS_MULTILINE, 200, labels);
  int rows = TabCtrl_GetRowCount(multi);
  EXPECT_GE(rows, 2);
  auto bottomOf = [&](int k) { return itemRect(multi, k).bottom; };
  int lowest = 0;
  for (int k = 0; k < 6; ++k) lowest = std::max<int>(lowest, bottomOf(k));
  RECT rc{};
  GetClientRect(multi, &rc);
  for (int k : {0, 5}) {
    TabCtrl_SetCurSel(multi, k);
    EXPECT_EQ(bottomOf(k), lowest) << k;
    RECT r = itemRect(multi, k);
    EXPECT_LE(r.right, rc.right);
  }
  // The rows are filled out to the width.
  RECT last = itemRect(multi, 5);
  EXPECT_GE(last.right, rc.right - 4);
  // The display area sits below every row.
  RECT display = rc;
  TabCtrl_AdjustRect(multi, FALSE, &display);
  EXPECT_GE(display.top, lowest);
}

TEST_F(Tab, ASingleRowTooWideScrollsByWholeTabs) {
  HWND narrow = make(0, 160, {u"申告書第一表", u"申告書第二表", u"第三表", u"第四表", u"付表一", u"付表二"});
  RECT rc{};
  GetClientRect(narrow, &rc);
  RECT r0 = itemRect(narrow, 0);
  EXPECT_EQ(r0.left, 2);  // not scrolled yet
  // Selecting the last tab brings it into view, left of the arrows at the right end.
  TabCtrl_SetCurSel(narrow, 5);
  RECT r5 = itemRect(narrow, 5);
  EXPECT_LT(itemRect(narrow, 0).right, 0);
  EXPECT_GT(r5.left, 0);
  EXPECT_LT(r5.right, rc.right - 10);
  // The arrows are not tabs.
  TCHITTESTINFO hit{};
  hit.pt = POINT{rc.right - 3, r5.top + 4};
  EXPECT_EQ(TabCtrl_HitTest(narrow, &hit), -1);
  // The left arrow scrolls back one tab at a time; the right one forward, to the end and no further.
  int step = itemRect(narrow, 4).left;
  // Two square arrows a little smaller than a tab is high.
  const int side = (r5.bottom - r5.top) - 4;
  auto press = [&](bool right) {
    int x = right ? rc.right - side / 2 : rc.right - side - side / 2;
    SendMessageW(narrow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, r5.top + 4));
    SendMessageW(narrow, WM_LBUTTONUP, 0, MAKELPARAM(x, r5.top + 4));
  };
  seen.clear();
  press(false);
  EXPECT_GT(itemRect(narrow, 4).left, step);
  EXPECT_EQ(TabCtrl_GetCurSel(narrow), 5);
  EXPECT_TRUE(seen.empty());
  RECT back = itemRect(narrow, 4);
  press(true);
  press(true);
  press(true);
  EXPECT_EQ(itemRect(narrow, 4).left, step);
  EXPECT_LT(itemRect(narrow, 4).left, back.left);
  if (const char* keep = std::getenv("QEBO_KEEP_PICTURES")) {
    ShowWindow(tab, SW_HIDE);  // it lies over the others
    qebo::ui::renderWindowToPng(narrow, std::string(keep) + "/tabs_scrolled.png");
  }
  // A multi-line control never scrolls.
  HWND multi = make(TCS_MULTILINE, 160, {u"申告書第一表", u"申告書第二表", u"第三表"});
  TabCtrl_SetCurSel(multi, 2);
  for (int k = 0; k < 3; ++k) EXPECT_GE(itemRect(multi, k).left, 0);
}

TEST_F(Tab, FixedWidthItemSizePaddingAndFont) {
  HWND fixed = make(TCS_FIXEDWIDTH, 360);
  RECT a = itemRect(fixed, 0), b = itemRect(fixed, 1);
  EXPECT_EQ(a.right - a.left, b.right - b.left);
  DWORD old = TabCtrl_SetItemSize(fixed, 80, 30);
  EXPECT_EQ(LOWORD(old), a.right - a.left);
  EXPECT_EQ(HIWORD(old), a.bottom - a.top);
  a = itemRect(fixed, 2);
  EXPECT_EQ(a.right - a.left, 80);
  EXPECT_EQ(a.bottom - a.top, 30);

  RECT before = itemRect(tab, 1);
  TabCtrl_SetPadding(tab, 20, 3);
  RECT padded = itemRect(tab, 1);
  EXPECT_EQ((padded.right - padded.left) - (before.right - before.left), 28);

  HFONT big = CreateFontW(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, u"MS UI Gothic");
  SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(tab, WM_GETFONT, 0, 0)), big);
  RECT large = itemRect(tab, 1);
  EXPECT_GT(large.bottom - large.top, padded.bottom - padded.top + 10);
  EXPECT_GT(large.right - large.left, padded.right - padded.left);
  SendMessageW(tab, WM_SETFONT, 0, FALSE);
  DeleteObject(big);
}

// Pixels of an image, as a Qt image.
QImage toQImage(const qebo::ui::Image& img) {
  return QImage(reinterpret_cast<const uchar*>(img.pixels.data()), img.width, img.height, img.width * 4,
                QImage::Format_ARGB32)
      .copy();
}

int darkPixels(const QImage& img, const RECT& r) {
  int n = 0;
  for (int y = std::max<int>(0, r.top); y < std::min<int>(img.height(), r.bottom); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(img.width(), r.right); ++x)
      if (qGray(img.pixel(x, y)) < 80) ++n;
  return n;
}

TEST_F(Tab, DrawsTheTabsTheirLabelsAndTheSelection) {
  TabCtrl_SetCurSel(tab, 1);
  auto out = std::filesystem::temp_directory_path() / "qebo_tab_control.png";
  ASSERT_TRUE(qebo::ui::renderWindowToPng(tab, out.string()));
  QImage shot(QString::fromStdString(out.string()));
  if (!std::getenv("QEBO_KEEP_PICTURES")) std::filesystem::remove(out);
  ASSERT_FALSE(shot.isNull());
  RECT wr{};
  GetWindowRect(tab, &wr);
  EXPECT_EQ(shot.width(), wr.right - wr.left);

  RECT r0 = itemRect(tab, 0), r1 = itemRect(tab, 1), r2 = itemRect(tab, 2);
  // Every label is drawn: dark text inside each tab.
  for (RECT r : {r0, r1, r2}) {
    RECT inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    EXPECT_GT(darkPixels(shot, inner), 10);
  }
  // The selected tab stands higher than the others: its top edge is drawn above theirs.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto differs = [&](int x, int y) {
    QRgb p = shot.pixel(x, y);
    return qRed(p) != GetRValue(face) || qGreen(p) != GetGValue(face) || qBlue(p) != GetBValue(face);
  };
  // Edges are two pixels wide, the outer one light: look at both.
  auto edge = [&](int x, int y) { return differs(x, y) || differs(x, y + 1); };
  int mid1 = (r1.left + r1.right) / 2, mid0 = (r0.left + r0.right) / 2;
  EXPECT_TRUE(edge(mid1, r1.top - 2));
  EXPECT_FALSE(edge(mid0, r0.top - 2));
  // The frame of the display area runs under the others, and is open under the selected tab.
  EXPECT_TRUE(edge(mid0, r0.bottom));
  EXPECT_FALSE(edge(mid1, r1.bottom));
  EXPECT_TRUE(differs(0, r0.bottom + 40) || differs(1, r0.bottom + 40));  // left side of the frame

  if (const char* keep = std::getenv("QEBO_KEEP_PICTURES")) {
    ShowWindow(tab, SW_HIDE);
    HWND b = make(TCS_BUTTONS, 360);
    TabCtrl_SetCurSel(b, 1);
    qebo::ui::renderWindowToPng(b, std::string(keep) + "/tabs_buttons.png");
    DestroyWindow(b);
    ShowWindow(tab, SW_SHOW);
  }
  // A new selection changes the picture where the tabs are.
  QImage before = toQImage(qebo::ui::renderWindow(tab));
  TabCtrl_SetCurSel(tab, 2);
  QImage after = toQImage(qebo::ui::renderWindow(tab));
  EXPECT_NE(before, after);
}

}  // namespace
