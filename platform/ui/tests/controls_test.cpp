// Standard and common controls driven by messages: list view, combo box, list box, edit and
// progress bar, with the notifications their parent receives.
#include <gtest/gtest.h>
#include "uitest.h"

#include "testwindows.h"
#include <commctrl.h>

using namespace qebo::ui;

namespace {

struct Notice {
  UINT code;
  int id;
  int item = -1;
  int sub = -1;
  UINT newState = 0, oldState = 0;
};
std::vector<Notice> notices;
bool vetoChanging = false;

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && lParam) {
    notices.push_back({HIWORD(wParam), LOWORD(wParam)});
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto hdr = reinterpret_cast<NMHDR*>(lParam);
    Notice n{hdr->code, static_cast<int>(hdr->idFrom)};
    if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_COLUMNCLICK ||
        hdr->code == LVN_DELETEITEM || hdr->code == LVN_INSERTITEM) {
      auto nm = reinterpret_cast<NMLISTVIEW*>(lParam);
      n.item = nm->iItem;
      n.sub = nm->iSubItem;
      n.newState = nm->uNewState;
      n.oldState = nm->uOldState;
      if (hdr->code == LVN_ITEMCHANGING && vetoChanging) {
        notices.push_back(n);
        return TRUE;
      }
    } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
      n.item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
    } else if (hdr->code == TVN_SELCHANGING || hdr->code == TVN_SELCHANGED ||
               hdr->code == TVN_ITEMEXPANDING) {
      auto nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
      n.item = static_cast<int>(nm->itemNew.lParam);
      n.sub = static_cast<int>(nm->itemOld.lParam);
      n.newState = nm->action;
      if (hdr->code == TVN_SELCHANGING && vetoChanging) {
        notices.push_back(n);
        return TRUE;
      }
    } else if (hdr->code == HDN_ITEMCLICKW || hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_ENDTRACKW ||
               hdr->code == HDN_ITEMCHANGEDW) {
      auto nm = reinterpret_cast<NMHEADERW*>(lParam);
      n.item = nm->iItem;
      n.sub = nm->pitem ? nm->pitem->cxy : -1;
      notices.push_back(n);
      return hdr->code == HDN_BEGINTRACKW && vetoChanging;
    } else if (hdr->code == UDN_DELTAPOS) {
      n.item = reinterpret_cast<NMUPDOWN*>(lParam)->iPos;
      n.sub = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
      notices.push_back(n);
      return vetoChanging;
    } else if (hdr->code == LVN_KEYDOWN) {
      n.item = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
    }
    notices.push_back(n);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int countOf(UINT code) {
  return static_cast<int>(
      std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.code == code; }));
}

struct ControlFixture : ::testing::Test {
  HWND parent = nullptr;
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = parentProc;
      wc.lpszClassName = u"QeboControlParent";
      RegisterClassExW(&wc);
      registered = true;
    }
    InitCommonControls();
    parent = CreateWindowExW(0, u"QeboControlParent", u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                             400, nullptr, nullptr, nullptr, nullptr);
    notices.clear();
    vetoChanging = false;
  }
  void TearDown() override { DestroyWindow(parent); }
  HWND make(const char16_t* cls, DWORD style, int id, int cx = 300, int cy = 200,
            const char16_t* text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
};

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

TEST_F(ControlFixture, ListBoxSortedSingleAndMultiple) {
  HWND lb = make(u"ListBox", LBS_SORT | LBS_NOTIFY, 600);
  for (auto s : {u"c", u"A", u"b"}) SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char16_t buf[8];
  SendMessageW(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::u16string(buf), u"A");
  EXPECT_EQ(SendMessageW(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"B")), 1);
  EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessageW(lb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(countOf(LBN_SELCHANGE), 1);
  EXPECT_EQ(SendMessageW(lb, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), LB_ERR);

  HWND multi = make(u"ListBox", LBS_MULTIPLESEL, 601);
  for (auto s : {u"1", u"2", u"3"}) SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(multi, LB_SETSEL, TRUE, 0);
  SendMessageW(multi, LB_SETSEL, TRUE, 2);
  int sel[3] = {};
  EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(multi, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(sel)), 2);
  EXPECT_EQ(sel[1], 2);
  EXPECT_EQ(SendMessageW(multi, LB_SETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ControlFixture, EditSelectionClipboardPasswordAndReadOnly) {
  HWND e = make(u"Edit", ES_AUTOHSCROLL, 800, 200, 24, u"申告書を作成");
  SendMessageW(e, EM_SETSEL, 2, 3);
  SendMessageW(e, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto text = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(std::u16string(text), u"書");
  auto ansi = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  EXPECT_EQ(std::string(ansi), "\x8f\x91");  // the same text in code page 932
  CloseClipboard();
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, WM_PASTE, 0, 0);
  char16_t buf[32];
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"書");
  SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"類\r\n二行目"));  // one line only
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"書類");
  EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
  SendMessageW(e, WM_UNDO, 0, 0);
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"書");

  SendMessageW(e, EM_SETPASSWORDCHAR, u'*', 0);
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, WM_COPY, 0, 0);  // a password is never copied
  OpenClipboard(nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)))),
            u"書");
  CloseClipboard();
  EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), u'*');

  SendMessageW(e, EM_SETREADONLY, TRUE, 0);
  notices.clear();
  SendMessageW(e, WM_CHAR, u'a', 0);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(countOf(EN_CHANGE), 0);
  SetWindowTextW(e, u"set by program");  // a program can still set the text
  EXPECT_EQ(countOf(EN_CHANGE), 1);
  EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
}

TEST_F(ControlFixture, MultiLineEditLines) {
  HWND e = make(u"Edit", ES_MULTILINE | ES_WANTRETURN, 801, 200, 100, u"一行目\r\n二行目\r\n3");
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 11, 0), 2);
  SendMessageW(e, EM_SETSEL, 3, 3);
  SendMessageW(e, WM_CHAR, u'\r', 0);
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 4);
  SendMessageW(e, WM_CHAR, 8, 0);  // backspace takes the whole line break
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(GetWindowTextLengthW(e), 11);
}

TEST_F(ControlFixture, ProgressBarRangeStepAndWrap) {
  HWND pb = make(PROGRESS_CLASSW, 0, 500, 200, 16);
  EXPECT_EQ(SendMessageW(pb, PBM_SETRANGE, 0, MAKELPARAM(10, 20)), MAKELRESULT(0, 100));
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 10);  // the position follows the range
  EXPECT_EQ(SendMessageW(pb, PBM_SETPOS, 50, 0), 10);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 20);
  EXPECT_EQ(SendMessageW(pb, PBM_SETSTEP, 4, 0), 10);
  SendMessageW(pb, PBM_SETPOS, 18, 0);
  EXPECT_EQ(SendMessageW(pb, PBM_STEPIT, 0, 0), 18);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 12);  // past the end it starts again
  PBRANGE range;
  EXPECT_EQ(SendMessageW(pb, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
  EXPECT_EQ(range.iHigh, 20);
}

int CALLBACK byParamDescending(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }

TEST_F(ControlFixture, TreeViewSelectionExpansionChecksAndSorting) {
  HWND tv = make(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_CHECKBOXES, 650);
  auto add = [&](HTREEITEM parent, const char16_t* text, LPARAM param) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.lParam = param;
    return TreeView_InsertItem(tv, &ins);
  };
  HTREEITEM forms = add(TVI_ROOT, u"帳票", 1);
  HTREEITEM a = add(forms, u"申告書B", 2);
  HTREEITEM b = add(forms, u"第二表", 3);
  HTREEITEM other = add(TVI_ROOT, u"添付書類", 4);
  EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(TreeView_GetNextItem(tv, nullptr, TVGN_ROOT), forms);
  EXPECT_EQ(TreeView_GetNextItem(tv, forms, TVGN_CHILD), a);
  EXPECT_EQ(TreeView_GetNextItem(tv, a, TVGN_NEXT), b);
  EXPECT_EQ(TreeView_GetNextItem(tv, b, TVGN_PARENT), forms);
  EXPECT_EQ(TreeView_GetNextItem(tv, forms, TVGN_NEXTVISIBLE), other);  // collapsed

  EXPECT_TRUE(TreeView_SelectItem(tv, b));  // selecting opens the parent
  EXPECT_TRUE(SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(forms), TVIS_EXPANDED));
  EXPECT_EQ(countOf(TVN_ITEMEXPANDING), 1);
  auto changed =
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == TVN_SELCHANGED; });
  ASSERT_NE(changed, notices.end());
  EXPECT_EQ(changed->item, 3);
  SendMessageW(tv, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(TreeView_GetSelection(tv), a);
  vetoChanging = true;
  SendMessageW(tv, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(TreeView_GetSelection(tv), a);  // the parent refused
  vetoChanging = false;

  EXPECT_EQ(TreeView_GetCheckState(tv, a), FALSE);
  SendMessageW(tv, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(TreeView_GetCheckState(tv, a), TRUE);

  TVSORTCB sort{forms, byParamDescending, 0};
  SendMessageW(tv, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  EXPECT_EQ(TreeView_GetNextItem(tv, forms, TVGN_CHILD), b);
  EXPECT_TRUE(SendMessageW(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(forms)));
  EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(TreeView_GetSelection(tv), nullptr);
}

}  // namespace

// The up-down control steps its buddy's number through its range; the parent sees each step
// first and may refuse it.
TEST_F(ControlFixture, UpDownStepsItsBuddy) {
  HWND edit = make(u"Edit", 0, 50, 80, 20);
  HWND spin = make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 51, 16, 20);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));  // 100 down to 0

  SendMessageW(spin, UDM_SETRANGE32, 0, 1500);
  SendMessageW(spin, UDM_SETPOS32, 0, 998);
  char16_t text[16]{};
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"998");
  const LPARAM upper = MAKELPARAM(8, 2), lower = MAKELPARAM(8, 18);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"1,000");
  ASSERT_EQ(countOf(UDN_DELTAPOS), 2);
  auto first =
      std::find_if(notices.begin(), notices.end(), [](const Notice& n) { return n.code == UDN_DELTAPOS; });
  EXPECT_EQ(first->item, 998);
  EXPECT_EQ(first->sub, 1);
  EXPECT_EQ(first->id, 51);

  vetoChanging = true;
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1000);
  vetoChanging = false;
  SendMessageW(spin, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 999);

  // Clamped at the ends; with UDS_WRAP the far end follows.
  SendMessageW(spin, UDM_SETPOS32, 0, 5000);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1500);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1500);
  SetWindowLongPtrW(spin, GWL_STYLE, GetWindowLongPtrW(spin, GWL_STYLE) | UDS_WRAP);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 0);
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"0");
}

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

namespace {

// List boxes and combo boxes keep their items the same way: one table, both controls.
struct ItemMessages {
  const char16_t* cls;
  DWORD sortStyle;
  UINT add, insert, del, reset, count, setCur, getCur, getText, getTextLen, getData, setData;
};

TEST(ItemLists, ListBoxAndComboBoxAgree) {
  const ItemMessages kinds[] = {
      {u"ListBox", LBS_SORT, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
       LB_SETCURSEL, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA},
      {u"ComboBox", CBS_SORT | CBS_DROPDOWNLIST, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING,
       CB_RESETCONTENT, CB_GETCOUNT, CB_SETCURSEL, CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN,
       CB_GETITEMDATA, CB_SETITEMDATA},
  };
  auto str = [](const char16_t* t) { return reinterpret_cast<LPARAM>(t); };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.sortStyle == LBS_SORT ? "list box" : "combo box");
    HWND w = CreateWindowExW(0, k.cls, u"", WS_POPUP | k.sortStyle, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(w);
    // Sorted adds, case-insensitive; inserts go where they are told, -1 at the end.
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"b")), 0);
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"D")), 1);
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"c")), 1);
    EXPECT_EQ(SendMessageW(w, k.add, 0, str(u"A")), 0);
    EXPECT_EQ(SendMessageW(w, k.insert, 1, str(u"z")), 1);
    EXPECT_EQ(SendMessageW(w, k.insert, static_cast<WPARAM>(-1), str(u"末尾")), 5);
    EXPECT_EQ(SendMessageW(w, k.insert, 9, str(u"x")), -1);
    EXPECT_EQ(SendMessageW(w, k.count, 0, 0), 6);
    char16_t buf[16]{};
    const char16_t* expected[] = {u"A", u"z", u"b", u"c", u"D", u"末尾"};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(SendMessageW(w, k.getText, i, reinterpret_cast<LPARAM>(buf)),
                static_cast<LRESULT>(std::u16string(expected[i]).size()));
      EXPECT_EQ(std::u16string(buf), expected[i]);
    }
    EXPECT_EQ(SendMessageW(w, k.getText, 6, reinterpret_cast<LPARAM>(buf)), -1);
    EXPECT_EQ(SendMessageW(w, k.getTextLen, 5, 0), 2);
    EXPECT_EQ(SendMessageW(w, k.getTextLen, static_cast<WPARAM>(-1), 0), -1);
    // Item data, and the selection kept on its item while others come and go.
    EXPECT_NE(SendMessageW(w, k.setData, 2, 77), -1);
    EXPECT_EQ(SendMessageW(w, k.setData, 6, 1), -1);
    SendMessageW(w, k.setCur, 3, 0);  // "c"
    EXPECT_EQ(SendMessageW(w, k.insert, 0, str(u"先頭")), 0);
    EXPECT_EQ(SendMessageW(w, k.getCur, 0, 0), 4);
    EXPECT_EQ(SendMessageW(w, k.getData, 3, 0), 77);
    EXPECT_EQ(SendMessageW(w, k.del, 1, 0), 6);  // "A": the selection moves up with "c"
    EXPECT_EQ(SendMessageW(w, k.getCur, 0, 0), 3);
    EXPECT_EQ(SendMessageW(w, k.del, 3, 0), 5);  // the selected item itself
    EXPECT_EQ(SendMessageW(w, k.getCur, 0, 0), -1);
    EXPECT_EQ(SendMessageW(w, k.del, 5, 0), -1);
    SendMessageW(w, k.reset, 0, 0);
    EXPECT_EQ(SendMessageW(w, k.count, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w, k.getData, 0, 0), -1);
    DestroyWindow(w);
  }
}

}  // namespace
