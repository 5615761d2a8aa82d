// The list view in report mode and its header child, driven by messages as a user's input
// would be.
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

struct ListWithHeader : Owner {
  HWND lv = nullptr, header = nullptr;
  void SetUp() override {
    Owner::SetUp();
    lv = make(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS, 201, 10, 10, 400, 200);
    const char16_t* heads[] = {u"帳票名", u"状態", u"提出日"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.cx = 100;
      col.pszText = const_cast<LPWSTR>(heads[c]);
      ListView_InsertColumn(lv, c, &col);
    }
    const char16_t* rows[][3] = {{u"申告書", u"作成中", u"5/1"}, {u"決算書", u"送信済み", u"3/15"}};
    for (int r = 0; r < 2; ++r) {
      LVITEMW it{};
      it.mask = LVIF_TEXT;
      it.iItem = r;
      it.pszText = const_cast<LPWSTR>(rows[r][0]);
      ListView_InsertItem(lv, &it);
      for (int c = 1; c < 3; ++c) {
        it.iSubItem = c;
        it.pszText = const_cast<LPWSTR>(rows[r][c]);
        SendMessageW(lv, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&it));
      }
    }
    header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    heard.clear();
  }
  int width(int column) { return static_cast<int>(SendMessageW(lv, LVM_GETCOLUMNWIDTH, column, 0)); }
  int headerWidth(int item) {
    HDITEMW it{};
    it.mask = HDI_WIDTH;
    SendMessageW(header, HDM_GETITEMW, item, reinterpret_cast<LPARAM>(&it));
    return it.cxy;
  }
  std::vector<int> order() {
    std::vector<int> o(3, -1);
    SendMessageW(lv, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(o.data()));
    return o;
  }
  std::vector<int> headerOrder() {
    std::vector<int> o(3, -1);
    SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(o.data()));
    return o;
  }
  void click(int x) {
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
  }
  void drag(int from, int to) {
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 5));
    SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from + to) / 2, 5));
    SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 5));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(to, 5));
  }
};

TEST_F(ListWithHeader, HeaderItemsFollowTheColumns) {
  ASSERT_TRUE(IsWindow(header));
  EXPECT_TRUE(IsChild(lv, header));
  EXPECT_TRUE(IsWindowVisible(header));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
  RECT hr;
  GetClientRect(header, &hr);
  RECT lr;
  GetClientRect(lv, &lr);
  EXPECT_EQ(hr.right, lr.right);
  EXPECT_GT(hr.bottom, 10);

  // Titles, width, format and order set on the list reach the header.
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_FMT;
  col.pszText = const_cast<LPWSTR>(u"提出先");
  col.fmt = LVCFMT_RIGHT;
  SendMessageW(lv, LVM_SETCOLUMNW, 2, reinterpret_cast<LPARAM>(&col));
  char16_t text[16]{};
  HDITEMW it{};
  it.mask = HDI_TEXT | HDI_FORMAT;
  it.pszText = text;
  it.cchTextMax = 16;
  SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(std::u16string(text), u"提出先");
  EXPECT_EQ(it.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);

  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(60, 0));
  EXPECT_EQ(headerWidth(1), 60);
  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0));
  int byItems = width(1);
  EXPECT_EQ(headerWidth(1), byItems);
  EXPECT_GT(byItems, 20);
  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
  EXPECT_GE(width(1), byItems);
  EXPECT_EQ(headerWidth(1), width(1));

  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_ORDER;
  col.pszText = const_cast<LPWSTR>(u"備考");
  col.cx = 70;
  col.iOrder = 0;
  EXPECT_EQ(ListView_InsertColumn(lv, 3, &col), 3);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
  std::vector<int> o(4), ho(4);
  SendMessageW(lv, LVM_GETCOLUMNORDERARRAY, 4, reinterpret_cast<LPARAM>(o.data()));
  SendMessageW(header, HDM_GETORDERARRAY, 4, reinterpret_cast<LPARAM>(ho.data()));
  EXPECT_EQ(o, (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(ho, o);
  EXPECT_TRUE(SendMessageW(lv, LVM_DELETECOLUMN, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
  it.mask = HDI_TEXT;
  SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(std::u16string(text), u"状態");
  int bad[] = {0, 0, 1};
  EXPECT_FALSE(SendMessageW(lv, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));

  // Without a header row the rows start at the top.
  SetWindowLongPtrW(lv, GWL_STYLE, GetWindowLongPtrW(lv, GWL_STYLE) | LVS_NOCOLUMNHEADER);
  EXPECT_FALSE(IsWindowVisible(header));
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.top, 0);
}

TEST_F(ListWithHeader, TitleClickBecomesColumnClick) {
  click(150);
  EXPECT_EQ(codes(), (std::vector<UINT>{HDN_ITEMCLICKW, LVN_COLUMNCLICK}));
  EXPECT_EQ(heard[0].from, header);  // passed on as the header sent it
  EXPECT_EQ(heard[1].from, lv);
  EXPECT_EQ(heard[1].item, -1);
  EXPECT_EQ(heard[1].value, 1);

  // A press released over another title is no click.
  heard.clear();
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(250, 5));
  EXPECT_EQ(countOf(LVN_COLUMNCLICK), 0);

  // LVS_NOSORTHEADER: titles are not buttons.
  SetWindowLongPtrW(lv, GWL_STYLE, GetWindowLongPtrW(lv, GWL_STYLE) | LVS_NOSORTHEADER);
  heard.clear();
  click(50);
  EXPECT_EQ(countOf(LVN_COLUMNCLICK), 0);
}

TEST_F(ListWithHeader, DividerDragResizesTheColumnUnlessRefused) {
  // The first divider is at x = 100.
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 5));
  SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(141, 5));
  EXPECT_EQ(codes(), (std::vector<UINT>{HDN_BEGINTRACKW, HDN_TRACKW, HDN_ENDTRACKW, HDN_ITEMCHANGINGW,
                                        HDN_ITEMCHANGEDW}));
  EXPECT_EQ(last(HDN_TRACKW)->value, 119);
  EXPECT_EQ(last(HDN_ENDTRACKW)->value, 140);
  EXPECT_EQ(width(0), 140);
  EXPECT_EQ(headerWidth(0), 140);
  LVHITTESTINFO ht{};
  ht.pt = POINT{150, 30};
  SendMessageW(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht));
  EXPECT_EQ(ht.iSubItem, 1);
  EXPECT_EQ(ht.iItem, 0);

  // A double click on the divider fits the column to its items.
  SendMessageW(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(140, 5));
  EXPECT_EQ(countOf(HDN_DIVIDERDBLCLICKW), 1);
  EXPECT_LT(width(0), 140);
  EXPECT_GT(width(0), 20);
  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(140, 0));

  // The owner refuses the start of a drag: nothing moves.
  heard.clear();
  refuse = HDN_BEGINTRACKW;
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 5));
  SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
  EXPECT_EQ(codes(), (std::vector<UINT>{HDN_BEGINTRACKW}));
  EXPECT_EQ(width(0), 140);
  EXPECT_EQ(GetCapture(), nullptr);

  // ... or refuses the change at the end.
  refuse = HDN_ITEMCHANGINGW;
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(90, 5));
  EXPECT_EQ(width(0), 140);
  EXPECT_EQ(headerWidth(0), 140);
}

TEST_F(ListWithHeader, TitlesMoveOnlyWithHeaderDragDrop) {
  drag(50, 250);  // without LVS_EX_HEADERDRAGDROP: a press, no move
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(countOf(HDN_ENDDRAG), 0);
  EXPECT_EQ(countOf(LVN_COLUMNCLICK), 0);

  ListView_SetExtendedListViewStyle(lv, LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
  heard.clear();
  drag(50, 260);  // the first title dropped past the middle of the third
  EXPECT_EQ(codes(), (std::vector<UINT>{HDN_BEGINDRAG, HDN_ENDDRAG}));
  EXPECT_EQ(last(HDN_ENDDRAG)->item, 0);
  EXPECT_EQ(last(HDN_ENDDRAG)->value, 2);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(headerOrder(), order());
  // Hit tests and rectangles follow the shown order.
  LVHITTESTINFO ht{};
  ht.pt = POINT{20, 30};
  SendMessageW(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht));
  EXPECT_EQ(ht.iSubItem, 1);
  RECT cell{};
  cell.top = 0;
  cell.left = LVIR_LABEL;
  SendMessageW(lv, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  EXPECT_EQ(cell.left, 200);
  RECT title{};
  SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&title));
  EXPECT_EQ(title.left, 200);

  // The owner refuses a move.
  refuse = HDN_ENDDRAG;
  drag(250, 20);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
  refuse = HDN_BEGINDRAG;
  drag(250, 20);
  EXPECT_EQ(countOf(HDN_ENDDRAG), 2);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));

  int set[] = {2, 0, 1};
  EXPECT_TRUE(SendMessageW(lv, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(set)));
  EXPECT_EQ(headerOrder(), (std::vector<int>{2, 0, 1}));
}

// A header made by a program that speaks ANSI: its texts come in the ANSI code page and its
// notifications use the ANSI codes.
TEST_F(Owner, HeaderOfAnAnsiOwner) {
  ansiOwner = true;
  HWND header = make(WC_HEADERW, HDS_BUTTONS, 1002, 0, 0, 300, 20);
  HDITEMA it{};
  it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  it.pszText = const_cast<LPSTR>("\x8b\xe0\x8a\x7a");  // "金額"
  it.cxy = 120;
  it.fmt = HDF_STRING | HDF_CENTER;
  EXPECT_EQ(SendMessageW(header, HDM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
  char16_t text[8]{};
  HDITEMW got{};
  got.mask = HDI_TEXT;
  got.pszText = text;
  got.cchTextMax = 8;
  SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(std::u16string(text), u"金額");
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
  EXPECT_EQ(codes(), (std::vector<UINT>{HDN_ITEMCLICKA, HDN_BEGINTRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA,
                                        HDN_ITEMCHANGEDA}));
  EXPECT_EQ(HDN_ENDTRACKA, 0U - 307U);
}

// Sub-item images drawn in the shown column order, and the sort arrow in a title.
TEST_F(ListWithHeader, ItemsAndTitlesDrawInTheShownOrder) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP bm = strip({RGB(220, 0, 0), RGB(0, 0, 220)}, 16);
  ASSERT_EQ(ImageList_AddMasked(il, bm, RGB(0, 255, 0)), 0);
  DeleteObject(bm);
  SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), il);
  ListView_SetExtendedListViewStyle(lv, LVS_EX_SUBITEMIMAGES);
  LVITEMW it{};
  it.mask = LVIF_IMAGE;
  it.iItem = 0;
  it.iImage = 0;  // red in the first column
  SendMessageW(lv, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  it.iSubItem = 2;
  it.iImage = 1;  // blue in the third
  SendMessageW(lv, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  it.iImage = -5;
  SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.iImage, 1);

  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  int y = (row.top + row.bottom) / 2;
  auto blueAt = [&](int column) {
    Image img = renderWindow(lv);
    RECT cell{};
    cell.top = column;
    cell.left = LVIR_ICON;
    SendMessageW(lv, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    QRgb p = pixelAt(img, cell.left + 8, y);
    return qBlue(p) > 180 && qRed(p) < 60;
  };
  auto redAt = [&](int x) {
    Image img = renderWindow(lv);
    QRgb p = pixelAt(img, x, y);
    return qRed(p) > 180 && qBlue(p) < 60;
  };
  EXPECT_TRUE(blueAt(2));
  EXPECT_TRUE(redAt(10));
  EXPECT_FALSE(redAt(210));
  int set[] = {2, 1, 0};
  SendMessageW(lv, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(set));
  EXPECT_FALSE(redAt(10));
  EXPECT_TRUE(redAt(210));  // the first column is now shown last
  Image img = renderWindow(lv);
  QRgb p = pixelAt(img, 10, y);
  EXPECT_TRUE(qBlue(p) > 180 && qRed(p) < 60);  // and the third first

  // A sort arrow: dark pixels near the title's right end only when set.
  RECT title{};
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&title));
  auto darkNearRight = [&]() {
    Image h = renderWindow(header);
    int dark = 0;
    for (int yy = title.top + 2; yy < title.bottom - 2; ++yy)
      for (int xx = title.right - 18; xx < title.right - 4; ++xx)
        if (qGray(pixelAt(h, xx, yy)) < 160) ++dark;
    return dark;
  };
  EXPECT_EQ(darkNearRight(), 0);
  HDITEMW hi{};
  hi.mask = HDI_FORMAT;
  hi.fmt = HDF_STRING | HDF_SORTUP;
  SendMessageW(header, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&hi));
  EXPECT_GT(darkNearRight(), 5);
  // The list view destroys its (unshared) image list with itself: nothing leaks here.
}

struct Filing {
  int id;
  const char16_t* name;
  const char16_t* year;
};

int CALLBACK byIdDescending(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }

struct ListViewFixture : ControlFixture {
  HWND lv = nullptr;
  void SetUp() override {
    ControlFixture::SetUp();
    lv = make(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS, 900);
    SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    const char16_t* heads[] = {u"番号", u"申告書", u"年分"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.cx = 80;
      col.pszText = const_cast<LPWSTR>(heads[c]);
      EXPECT_EQ(ListView_InsertColumn(lv, c, &col), c);
    }
    Filing rows[] = {{3, u"所得税", u"令和5"},
                     {1, u"消費税", u"令和4"},
                     {5, u"贈与税", u"令和5"},
                     {2, u"法人税", u"令和3"}};
    for (auto& r : rows) {
      std::u16string num(1, static_cast<char16_t>(u'0' + r.id));
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = ListView_GetItemCount(lv);
      it.pszText = num.data();
      it.lParam = r.id;
      int i = ListView_InsertItem(lv, &it);
      it.iSubItem = 1;
      it.pszText = const_cast<LPWSTR>(r.name);
      SendMessageW(lv, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&it));
      it.iSubItem = 2;
      it.pszText = const_cast<LPWSTR>(r.year);
      SendMessageW(lv, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&it));
    }
    notices.clear();
  }
  std::u16string text(int item, int sub) {
    char16_t buf[32];
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = 32;
    SendMessageW(lv, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  void select(int i) {
    LVITEMW it{};
    it.state = it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(lv, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&it));
  }
  RECT rowRect(int i) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(lv, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(ListViewFixture, FilledSortedAndRead) {
  EXPECT_EQ(ListView_GetItemCount(lv), 4);
  EXPECT_EQ(text(2, 1), u"贈与税");
  ASSERT_TRUE(ListView_SortItems(lv, byIdDescending, 0));
  std::vector<std::u16string> firsts;
  for (int i = 0; i < 4; ++i) firsts.push_back(text(i, 0));
  EXPECT_EQ(firsts, (std::vector<std::u16string>{u"5", u"3", u"2", u"1"}));
  EXPECT_EQ(text(0, 2), u"令和5");  // sub-items travel with their item
  LVITEMW it{};
  it.mask = LVIF_PARAM;
  it.iItem = 3;
  SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.lParam, 1);
  LVFINDINFOW fi{};
  fi.flags = LVFI_PARAM;
  fi.lParam = 2;
  EXPECT_EQ(SendMessageW(lv, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 2);
  EXPECT_TRUE(ListView_DeleteItem(lv, 0));
  ASSERT_EQ(countOf(LVN_DELETEITEM), 1);
  EXPECT_EQ(ListView_GetItemCount(lv), 3);
  EXPECT_FALSE(ListView_DeleteItem(lv, 7));
}

TEST_F(ListViewFixture, SelectionNotifiesAndCanBeRefused) {
  select(1);
  ASSERT_EQ(countOf(LVN_ITEMCHANGING), 1);
  ASSERT_EQ(countOf(LVN_ITEMCHANGED), 1);
  auto changed =
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == LVN_ITEMCHANGED; });
  EXPECT_EQ(changed->item, 1);
  EXPECT_EQ(changed->id, 900);
  EXPECT_EQ(changed->newState & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(changed->oldState & LVIS_SELECTED, 0u);
  select(3);
  EXPECT_EQ(ListView_GetSelectedCount(lv), 2u);
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_SELECTED), 1);
  EXPECT_EQ(ListView_GetNextItem(lv, 1, LVNI_SELECTED), 3);
  EXPECT_EQ(ListView_GetNextItem(lv, 3, LVNI_SELECTED), -1);
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_FOCUSED), 3);  // one focused item
  vetoChanging = true;
  notices.clear();
  select(0);
  EXPECT_EQ(countOf(LVN_ITEMCHANGED), 0);
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  vetoChanging = false;
  SetWindowLongW(lv, GWL_STYLE, GetWindowLongW(lv, GWL_STYLE) | LVS_SINGLESEL);
  select(0);
  EXPECT_EQ(ListView_GetSelectedCount(lv), 1u);
}

TEST_F(ListViewFixture, MouseAndKeyboard) {
  RECT r1 = rowRect(1);
  POINT inRow{(r1.left + r1.right) / 2 + 60, (r1.top + r1.bottom) / 2};  // on the third column
  LVHITTESTINFO ht{};
  ht.pt = inRow;
  EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1);  // only the label hits
  ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT);
  EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1);
  EXPECT_EQ(ht.flags, static_cast<UINT>(LVHT_ONITEMLABEL));

  SendMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inRow.x, inRow.y));
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_SELECTED), 1);
  ASSERT_EQ(countOf(NM_CLICK), 1);
  EXPECT_EQ(
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == NM_CLICK; })->item,
      1);
  // The click's selection change comes before NM_CLICK.
  auto changed =
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == LVN_ITEMCHANGED; });
  auto click =
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == NM_CLICK; });
  EXPECT_LT(changed - notices.begin(), click - notices.begin());
  SendMessageW(lv, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inRow.x, inRow.y));
  EXPECT_EQ(countOf(NM_DBLCLK), 1);

  notices.clear();
  SendMessageW(lv, WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front().code, static_cast<UINT>(LVN_KEYDOWN));
  EXPECT_EQ(notices.front().item, VK_DOWN);
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_SELECTED), 2);
  EXPECT_EQ(ListView_GetSelectedCount(lv), 1u);

  notices.clear();
  HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(IsChild(lv, header));
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 3));  // the second column's title
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(90, 3));
  ASSERT_EQ(countOf(LVN_COLUMNCLICK), 1);
  EXPECT_EQ(notices.back().sub, 1);
}

}  // namespace
