// The list view's header child, up-down acceleration, image-list drawing, the combo box's
// dropped list and the folder browser's tree, driven by messages as a user's input would be.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "uitest.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qebo::ui;

namespace {

struct Heard {
  UINT code;
  HWND from;
  int item = -1;
  int value = -1;  // width, order or sub-item, as the notification gives
};
std::vector<Heard> heard;
UINT refuse = 0;         // a notification code the parent answers with TRUE
bool ansiOwner = false;  // the owner asks for ANSI notifications

LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && lParam) {
    heard.push_back({HIWORD(wParam), reinterpret_cast<HWND>(lParam), LOWORD(wParam)});
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto hdr = reinterpret_cast<NMHDR*>(lParam);
    Heard h{hdr->code, hdr->hwndFrom};
    UINT c = hdr->code;
    if (c == LVN_COLUMNCLICK) {
      h.item = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
      h.value = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
    } else if (c == HDN_ITEMCLICKW || c == HDN_BEGINTRACKW || c == HDN_TRACKW || c == HDN_ENDTRACKW ||
               c == HDN_ITEMCHANGINGW || c == HDN_ITEMCHANGEDW || c == HDN_BEGINDRAG || c == HDN_ENDDRAG) {
      auto nm = reinterpret_cast<NMHEADERW*>(lParam);
      h.item = nm->iItem;
      if (nm->pitem) h.value = c == HDN_ENDDRAG ? nm->pitem->iOrder : nm->pitem->cxy;
    } else if (c == UDN_DELTAPOS) {
      h.item = reinterpret_cast<NMUPDOWN*>(lParam)->iPos;
      h.value = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
    }
    heard.push_back(h);
    return c == refuse;
  }
  if (msg == WM_VSCROLL) return 0;
  if (msg == WM_NOTIFYFORMAT && lParam == NF_QUERY) return ansiOwner ? NFR_ANSI : NFR_UNICODE;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::vector<UINT> codes() {
  std::vector<UINT> out;
  for (auto& h : heard) out.push_back(h.code);
  return out;
}
int countOf(UINT code) {
  return static_cast<int>(
      std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.code == code; }));
}
const Heard* last(UINT code) {
  for (auto it = heard.rbegin(); it != heard.rend(); ++it)
    if (it->code == code) return &*it;
  return nullptr;
}

struct Owner : ::testing::Test {
  HWND owner = nullptr;
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = ownerProc;
      wc.lpszClassName = u"QeboLvMiscOwner";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      RegisterClassExW(&wc);
      registered = true;
    }
    InitCommonControls();
    owner = CreateWindowExW(0, u"QeboLvMiscOwner", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 520,
                            420, nullptr, nullptr, nullptr, nullptr);
    heard.clear();
    refuse = 0;
    ansiOwner = false;
  }
  void TearDown() override { DestroyWindow(owner); }
  HWND make(const char16_t* cls, DWORD style, int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, owner,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
};

QRgb pixelAt(const Image& img, int x, int y) { return img.pixels[static_cast<size_t>(y) * img.width + x]; }

// A bitmap strip of solid squares, one colour each.
HBITMAP strip(const std::vector<COLORREF>& colours, int size) {
  HBITMAP bm = CreateBitmap(size * static_cast<int>(colours.size()), size, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  for (size_t k = 0; k < colours.size(); ++k) {
    HBRUSH b = CreateSolidBrush(colours[k]);
    RECT r{static_cast<int>(k) * size, 0, static_cast<int>(k + 1) * size, size};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm;
}

// ---- List view and its header ------------------------------------------------------------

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

// ---- Image lists ------------------------------------------------------------------------

// Draws into a white memory bitmap and reads pixels back.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(64, 32, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  Canvas() { PatBlt(dc, 0, 0, 64, 32, WHITENESS); }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

// 16 x 16 images: 0 red with a green (transparent) left half, 1 blue, 2 a small black dot in
// the corner on green.
HIMAGELIST testList() {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 1);
  HBITMAP bm = strip({RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 255, 0)}, 16);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT half{0, 0, 8, 16};
  FillRect(dc, &half, green);
  DeleteObject(green);
  RECT dot{32 + 12, 12, 32 + 16, 16};
  FillRect(dc, &dot, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(ImageList_AddMasked(il, bm, RGB(0, 255, 0)), 0);
  DeleteObject(bm);
  return il;
}

TEST(ImageLists, MaskedBlendedAndOverlaid) {
  HIMAGELIST il = testList();
  ASSERT_EQ(ImageList_GetImageCount(il), 3);
  COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  auto mixed = [](COLORREF a, COLORREF b, int pb) {
    auto ch = [&](int x, int y) { return (x * (100 - pb) + y * pb) / 100; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
               ch(GetBValue(a), GetBValue(b)));
  };
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 2;
  };
  struct Case {
    const char* what;
    UINT style;
    COLORREF fg;
    COLORREF opaque;  // the pixel at (12, 4): red part
    COLORREF clear;   // the pixel at (2, 4): the mask colour's part
  } cases[] = {
      {"normal", ILD_NORMAL, CLR_DEFAULT, RGB(200, 0, 0), RGB(255, 255, 255)},
      {"blend 25 with the highlight", ILD_BLEND25, CLR_DEFAULT, mixed(RGB(200, 0, 0), hi, 25),
       RGB(255, 255, 255)},
      {"blend 50 (selected) with the highlight", ILD_SELECTED, CLR_DEFAULT, mixed(RGB(200, 0, 0), hi, 50),
       RGB(255, 255, 255)},
      {"blend 50 with a colour", ILD_BLEND50, RGB(0, 0, 100), RGB(100, 0, 50), RGB(255, 255, 255)},
      {"focus with what is underneath", ILD_FOCUS, CLR_NONE, mixed(RGB(200, 0, 0), RGB(255, 255, 255), 25),
       RGB(255, 255, 255)},
      {"mask", ILD_MASK, CLR_DEFAULT, RGB(0, 0, 0), RGB(255, 255, 255)},
  };
  for (auto& c : cases) {
    Canvas cv;
    ASSERT_TRUE(ImageList_DrawEx(il, 0, cv.dc, 0, 0, 0, 0, CLR_NONE, c.fg, c.style | ILD_TRANSPARENT))
        << c.what;
    EXPECT_TRUE(near(cv.at(12, 4), c.opaque)) << c.what << " " << std::hex << cv.at(12, 4);
    EXPECT_EQ(cv.at(2, 4), c.clear) << c.what;
  }

  // A background colour fills the transparent part unless drawn transparent.
  {
    Canvas cv;
    ImageList_DrawEx(il, 0, cv.dc, 0, 0, 0, 0, RGB(10, 20, 30), CLR_DEFAULT, ILD_NORMAL);
    EXPECT_EQ(cv.at(2, 4), RGB(10, 20, 30));
    EXPECT_EQ(ImageList_SetBkColor(il, RGB(1, 2, 3)), static_cast<COLORREF>(CLR_NONE));
    ImageList_Draw(il, 0, cv.dc, 20, 0, ILD_NORMAL);
    EXPECT_EQ(cv.at(22, 4), RGB(1, 2, 3));
    ImageList_Draw(il, 0, cv.dc, 40, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(42, 4), RGB(255, 255, 255));
    ImageList_SetBkColor(il, CLR_NONE);
  }

  // Overlay 1 is image 2 (a dot in the corner): drawn over image 1 when the style asks.
  EXPECT_FALSE(ImageList_SetOverlayImage(il, 2, 16));
  ASSERT_TRUE(ImageList_SetOverlayImage(il, 2, 1));
  {
    Canvas cv;
    ImageList_Draw(il, 1, cv.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(14, 14), RGB(0, 0, 200));
    ImageList_Draw(il, 1, cv.dc, 20, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(cv.at(34, 14), RGB(0, 0, 0));
    EXPECT_EQ(cv.at(24, 4), RGB(0, 0, 200));  // the overlay's transparent part shows the image
    ImageList_Draw(il, 1, cv.dc, 40, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2));  // no overlay 2
    EXPECT_EQ(cv.at(54, 14), RGB(0, 0, 200));
  }

  // Greyed (ILS_SATURATE) and embossed (disabled).
  {
    Canvas cv;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = il;
    p.i = 0;
    p.hdcDst = cv.dc;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_NONE;
    p.fStyle = ILD_TRANSPARENT;
    p.fState = ILS_SATURATE;
    ASSERT_TRUE(ImageList_DrawIndirect(&p));
    COLORREF g = cv.at(12, 4);
    EXPECT_EQ(GetRValue(g), GetGValue(g));
    EXPECT_EQ(GetGValue(g), GetBValue(g));
    EXPECT_EQ(cv.at(2, 4), RGB(255, 255, 255));
    ASSERT_TRUE(ImageList_DrawDisabled(il, 0, cv.dc, 20, 0));
    EXPECT_EQ(cv.at(20 + 12, 4), GetSysColor(COLOR_3DSHADOW) & 0xFFFFFF);
    EXPECT_EQ(cv.at(20 + 16, 4), GetSysColor(COLOR_3DHILIGHT) & 0xFFFFFF);  // the offset edge
    EXPECT_EQ(cv.at(20 + 2, 4), RGB(255, 255, 255));
  }

  // Swapping two images; a merged image of two lists.
  ASSERT_TRUE(ImageList_Copy(il, 0, il, 1, ILCF_SWAP));
  {
    Canvas cv;
    ImageList_Draw(il, 0, cv.dc, 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(il, 1, cv.dc, 20, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(2, 4), RGB(0, 0, 200));
    EXPECT_EQ(cv.at(32, 4), RGB(200, 0, 0));
    EXPECT_EQ(cv.at(22, 4), RGB(255, 255, 255));
  }
  HIMAGELIST merged = ImageList_Merge(il, 1, il, 2, 4, 0);
  ASSERT_NE(merged, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(merged, &cx, &cy);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 16);
  {
    Canvas cv;
    ImageList_Draw(merged, 0, cv.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(2, 4), RGB(255, 255, 255));  // red image's clear half
    EXPECT_EQ(cv.at(12, 4), RGB(200, 0, 0));
    EXPECT_EQ(cv.at(17, 14), RGB(0, 0, 0));       // the dot, moved 4 right
    EXPECT_EQ(cv.at(18, 4), RGB(255, 255, 255));  // past the first image, outside the dot
  }
  ImageList_Destroy(merged);
  ImageList_Destroy(il);

  // A mask bitmap given with the image: its white part is transparent, whatever the image has there.
  HIMAGELIST withMask = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP image = strip({RGB(0, 160, 0)}, 16);
  HBITMAP mask = strip({RGB(0, 0, 0)}, 16);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    RECT clear{0, 0, 8, 16};
    FillRect(dc, &clear, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ASSERT_EQ(ImageList_Add(withMask, image, mask), 0);
  {
    Canvas cv;
    PatBlt(cv.dc, 0, 0, 64, 32, BLACKNESS);
    HBRUSH b = CreateSolidBrush(RGB(50, 60, 200));
    RECT all{0, 0, 64, 32};
    FillRect(cv.dc, &all, b);
    DeleteObject(b);
    ImageList_Draw(withMask, 0, cv.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(2, 4), RGB(50, 60, 200));
    EXPECT_EQ(cv.at(12, 4), RGB(0, 160, 0));
  }
  DeleteObject(image);
  DeleteObject(mask);
  ImageList_Destroy(withMask);
}

// ---- Up-down control --------------------------------------------------------------------

struct Spin : Owner {
  HWND edit = nullptr, spin = nullptr;
  void SetUp() override {
    Owner::SetUp();
    edit = make(u"Edit", WS_BORDER, 300, 10, 10, 80, 20);
    spin = make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 301, 90, 10, 16, 20);
    SendMessageW(spin, UDM_SETRANGE32, 0, 100000);
    SendMessageW(spin, UDM_SETPOS32, 0, 0);
    heard.clear();
  }
  int pos() { return static_cast<int>(SendMessageW(spin, UDM_GETPOS32, 0, 0)); }
  std::u16string shown() {
    char16_t buf[32]{};
    GetWindowTextW(edit, buf, 32);
    return buf;
  }
  std::vector<int> deltas() {
    std::vector<int> out;
    for (auto& h : heard)
      if (h.code == UDN_DELTAPOS) out.push_back(h.value);
    return out;
  }
};

TEST_F(Spin, HeldArrowRepeatsFasterAsTheAcceleratorsSay) {
  UDACCEL accel[] = {{1, 50}, {0, 2}};  // given out of order: two a step at once, fifty after a second
  EXPECT_TRUE(SendMessageW(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
  UDACCEL got[4]{};
  EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(got)), 2);
  EXPECT_EQ(got[0].nSec, 0u);
  EXPECT_EQ(got[0].nInc, 2u);
  EXPECT_EQ(got[1].nInc, 50u);

  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));  // the up arrow
  EXPECT_EQ(pos(), 2);
  EXPECT_EQ(GetCapture(), spin);
  // The repeat timer runs while messages are dispatched; after a second the step grows.
  ASSERT_TRUE(pumpUntil([&] { return pos() >= 6; }, 3000));
  ASSERT_TRUE(pumpUntil([&] { return !deltas().empty() && deltas().back() == 50; }, 4000));
  SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
  EXPECT_EQ(GetCapture(), nullptr);
  auto d = deltas();
  EXPECT_EQ(d.front(), 2);
  EXPECT_GE(std::count(d.begin(), d.end(), 2), 3);
  // Steps only grow: the twos all come before the fifties.
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
  int stopped = pos();
  std::string digits = std::to_string(stopped);
  for (int k = static_cast<int>(digits.size()) - 3; k > 0; k -= 3) digits.insert(k, ",");
  EXPECT_EQ(shown(), std::u16string(digits.begin(), digits.end()));
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(pos(), stopped);  // released: no more steps
}

TEST_F(Owner, SpinAlignsBesideItsBuddy) {
  for (DWORD align : {UDS_ALIGNRIGHT, UDS_ALIGNLEFT}) {
    HWND edit = make(u"Edit", WS_BORDER, 310, 100, 50, 80, 22);
    HWND spin = make(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | align, 311, 5, 5, 16, 10);
    RECT e, u;
    GetWindowRect(edit, &e);
    GetWindowRect(spin, &u);
    EXPECT_EQ(u.bottom - u.top, 22);
    EXPECT_EQ(u.top, e.top);
    EXPECT_EQ(e.right - e.left, 80 - 14);  // the buddy gave up the room less a shared border
    if (align == UDS_ALIGNRIGHT)
      EXPECT_EQ(u.left, e.right - 2);
    else
      EXPECT_EQ(u.right, e.left + 2);
    DestroyWindow(spin);
    DestroyWindow(edit);
  }
}

TEST_F(Spin, BuddyTextKeysBaseAndWrap) {
  // The buddy's arrow keys step the control.
  SetFocus(edit);
  pressKey(VK_UP);
  pressKey(VK_UP);
  pumpMessages();
  EXPECT_EQ(pos(), 2);
  EXPECT_EQ(shown(), u"2");
  // A number typed into the buddy is where the next step starts.
  SetWindowTextW(edit, u"12,345");
  EXPECT_EQ(pos(), 12345);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(shown(), u"12,346");
  SetWindowLongPtrW(spin, GWL_STYLE, GetWindowLongPtrW(spin, GWL_STYLE) | UDS_NOTHOUSANDS);
  SendMessageW(spin, UDM_SETPOS32, 0, 4321);
  EXPECT_EQ(shown(), u"4321");
  SetWindowTextW(edit, u"abc");
  BOOL error = FALSE;
  SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  EXPECT_TRUE(error);
  EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0);

  EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 16, 0), 10);
  SendMessageW(spin, UDM_SETPOS32, 0, 255);
  EXPECT_EQ(shown(), u"0x00FF");
  SetWindowTextW(edit, u"1a");
  EXPECT_EQ(pos(), 26);
  EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 8, 0), 0);  // only 10 and 16
  EXPECT_EQ(SendMessageW(spin, UDM_GETBASE, 0, 0), 16);

  SendMessageW(spin, UDM_SETBASE, 10, 0);
  SendMessageW(spin, UDM_SETRANGE32, 1, 12);
  SendMessageW(spin, UDM_SETPOS32, 0, 12);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(pos(), 12);  // held at the end
  SetWindowLongPtrW(spin, GWL_STYLE, GetWindowLongPtrW(spin, GWL_STYLE) | UDS_WRAP);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(pos(), 1);
  SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(pos(), 12);
  int low = 0, high = 0;
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 12);
}

// ---- Combo box: the dropped list on screen ---------------------------------------------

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

}  // namespace
