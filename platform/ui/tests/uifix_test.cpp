// Faults found by the code built on the controls: group boxes over the controls they frame,
// the combo box's drop button, tree view items filled on demand, and test handlers that
// outlive their test.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "uitest.h"

#include <algorithm>
#include <functional>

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
  // The point finds what lies under the group box: the dialog itself inside the frame, and
  // the control inside it (the group box is on top of the z-order).
  ShowWindow(dlg, SW_SHOW);
  EXPECT_EQ(WindowFromPoint(mid), dlg);
  HWND edit = GetDlgItem(dlg, kEdit);
  GetWindowRect(edit, &r);
  EXPECT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), edit);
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
// Tree view items the parent fills or describes on demand

struct TreeParent : ::testing::Test {
  struct Note {
    UINT code;
    HTREEITEM item;
    LPARAM param;
    UINT action;
  };
  static inline std::vector<Note> notes;
  static inline std::function<void(NMHDR*)> answer;
  HWND top = nullptr, tree = nullptr;

  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
      auto hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code == TVN_GETDISPINFOW) {
        auto di = reinterpret_cast<NMTVDISPINFOW*>(lParam);
        notes.push_back({hdr->code, di->item.hItem, di->item.lParam, di->item.mask});
      } else if (hdr->code == TVN_ITEMEXPANDINGW || hdr->code == TVN_ITEMEXPANDEDW) {
        auto nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
        notes.push_back({hdr->code, nm->itemNew.hItem, nm->itemNew.lParam, nm->action});
      } else if (hdr->code == TVN_DELETEITEMW) {
        auto nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
        notes.push_back({hdr->code, nm->itemOld.hItem, nm->itemOld.lParam, 0});
      }
      if (answer) answer(hdr);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = proc;
      wc.lpszClassName = u"UifixTreeParent";
      RegisterClassExW(&wc);
      registered = true;
    }
    InitCommonControls();
    notes.clear();
    answer = nullptr;
    top = CreateWindowExW(0, u"UifixTreeParent", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                          nullptr, nullptr);
    tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, top,
                           reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_TRUE(tree);
  }
  void TearDown() override {
    answer = nullptr;
    DestroyWindow(top);
  }

  HTREEITEM insert(HTREEITEM parent, const char16_t* text, LPARAM param, int children = -2, int image = 0) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | (children != -2 ? TVIF_CHILDREN : 0);
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.lParam = param;
    ins.item.cChildren = children;
    ins.item.iImage = image;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  int childrenOf(HTREEITEM h) {
    TVITEMW it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = h;
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    return it.cChildren;
  }
  HTREEITEM childOf(HTREEITEM h) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(h)));
  }
  UINT stateOf(HTREEITEM h, UINT mask) {
    return static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), mask));
  }
  int count(UINT code) {
    return static_cast<int>(
        std::count_if(notes.begin(), notes.end(), [&](auto& n) { return n.code == code; }));
  }
  // Whether the row shows an expand button (its grey frame) in a picture of the tree.
  bool buttonShown(int row) {
    Image img = renderWindow(tree);
    uint32_t frame = rgbOf(GetSysColor(COLOR_GRAYTEXT));
    return pixelAt(img, 5, row * 16 + 8) == frame && pixelAt(img, 13, row * 16 + 8) == frame;
  }
};

TEST_F(TreeParent, ChildrenClaimedOnInsertShowTheButtonAndAreFilledOnExpanding) {
  HTREEITEM folder = insert(TVI_ROOT, u"フォルダ", 1, 1);
  HTREEITEM empty = insert(TVI_ROOT, u"空", 2, 0);
  HTREEITEM plain = insert(TVI_ROOT, u"項目", 3);
  EXPECT_EQ(childrenOf(folder), 1);
  EXPECT_EQ(childrenOf(empty), 0);
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(buttonShown(0));
  EXPECT_FALSE(buttonShown(1));
  EXPECT_FALSE(buttonShown(2));

  // The parent fills the item as it opens.
  answer = [&](NMHDR* hdr) {
    if (hdr->code == TVN_ITEMEXPANDINGW)
      insert(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.hItem, u"子", 10);
  };
  EXPECT_TRUE(TreeView_Expand(tree, folder, TVE_EXPAND));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].code, static_cast<UINT>(TVN_ITEMEXPANDINGW));
  EXPECT_EQ(notes[0].item, folder);
  EXPECT_EQ(notes[0].param, 1);
  EXPECT_EQ(notes[0].action, static_cast<UINT>(TVE_EXPAND));
  EXPECT_EQ(notes[1].code, static_cast<UINT>(TVN_ITEMEXPANDEDW));
  HTREEITEM child = childOf(folder);
  ASSERT_TRUE(child);
  EXPECT_EQ(stateOf(folder, TVIS_EXPANDED | TVIS_EXPANDEDONCE),
            static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE));

  // Items without children that claim none do not open.
  notes.clear();
  EXPECT_FALSE(TreeView_Expand(tree, empty, TVE_EXPAND));
  EXPECT_FALSE(TreeView_Expand(tree, plain, TVE_EXPAND));
  EXPECT_TRUE(notes.empty());

  // Claimed later through TVM_SETITEM.
  TVITEMW it{};
  it.mask = TVIF_CHILDREN | TVIF_HANDLE;
  it.hItem = empty;
  it.cChildren = 1;
  ASSERT_TRUE(SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(childrenOf(empty), 1);
  EXPECT_TRUE(TreeView_Expand(tree, empty, TVE_EXPAND));
  EXPECT_EQ(count(TVN_ITEMEXPANDINGW), 1);
}

TEST_F(TreeParent, CollapseResetEmptiesTheItemForAFreshFill) {
  HTREEITEM folder = insert(TVI_ROOT, u"フォルダ", 1, 1);
  answer = [&](NMHDR* hdr) {
    if (hdr->code == TVN_ITEMEXPANDINGW && (reinterpret_cast<NMTREEVIEWW*>(hdr)->action & TVE_EXPAND))
      insert(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.hItem, u"子", 10);
  };
  ASSERT_TRUE(TreeView_Expand(tree, folder, TVE_EXPAND));
  notes.clear();
  EXPECT_TRUE(TreeView_Expand(tree, folder, TVE_COLLAPSE | TVE_COLLAPSERESET));
  EXPECT_FALSE(childOf(folder));
  EXPECT_EQ(stateOf(folder, TVIS_EXPANDED | TVIS_EXPANDEDONCE), 0u);
  ASSERT_EQ(count(TVN_DELETEITEMW), 1);
  EXPECT_EQ(notes[0].param, 10);
  EXPECT_EQ(childrenOf(folder), 1);  // still claims children
  EXPECT_TRUE(TreeView_Expand(tree, folder, TVE_EXPAND));
  EXPECT_EQ(count(TVN_ITEMEXPANDINGW), 1);
  EXPECT_TRUE(childOf(folder));
}

TEST_F(TreeParent, ChildrenCallbackAsksTheParent) {
  HTREEITEM asked = insert(TVI_ROOT, u"問い合わせ", 7, I_CHILDRENCALLBACK);
  int has = 0;
  answer = [&](NMHDR* hdr) {
    auto di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
    if (hdr->code == TVN_GETDISPINFOW && (di->item.mask & TVIF_CHILDREN)) di->item.cChildren = has;
  };
  EXPECT_FALSE(TreeView_Expand(tree, asked, TVE_EXPAND));
  ASSERT_GE(count(TVN_GETDISPINFOW), 1);
  EXPECT_EQ(notes[0].item, asked);
  EXPECT_EQ(notes[0].param, 7);
  EXPECT_EQ(count(TVN_ITEMEXPANDINGW), 0);
  ShowWindow(top, SW_SHOW);
  EXPECT_FALSE(buttonShown(0));
  has = 1;
  EXPECT_TRUE(buttonShown(0));
  EXPECT_TRUE(TreeView_Expand(tree, asked, TVE_EXPAND));
  EXPECT_EQ(count(TVN_ITEMEXPANDINGW), 1);
}

TEST_F(TreeParent, TextAndImageCallbacksAskTheParent) {
  HTREEITEM h = insert(TVI_ROOT, LPSTR_TEXTCALLBACKW, 42, -2, I_IMAGECALLBACK);
  bool keep = false;
  answer = [&](NMHDR* hdr) {
    if (hdr->code != TVN_GETDISPINFOW) return;
    auto di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
    if (di->item.mask & TVIF_TEXT) {
      std::u16string text = di->item.lParam == 42 ? u"申告書" : u"?";
      std::copy_n(text.c_str(), text.size() + 1, di->item.pszText);
    }
    if (di->item.mask & TVIF_IMAGE) di->item.iImage = 3;
    if (keep) di->item.mask |= TVIF_DI_SETITEM;
  };
  char16_t buffer[64]{};
  TVITEMW it{};
  it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_HANDLE;
  it.hItem = h;
  it.pszText = buffer;
  it.cchTextMax = 64;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(std::u16string(buffer), u"申告書");
  EXPECT_EQ(it.iImage, 3);
  int asked = count(TVN_GETDISPINFOW);
  EXPECT_GE(asked, 1);
  // Kept once the parent says so: not asked again.
  keep = true;
  buffer[0] = 0;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  int afterKeep = count(TVN_GETDISPINFOW);
  keep = false;
  answer = nullptr;
  buffer[0] = 0;
  it.iImage = 0;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(std::u16string(buffer), u"申告書");
  EXPECT_EQ(it.iImage, 3);
  EXPECT_EQ(count(TVN_GETDISPINFOW), afterKeep);
}

TEST_F(TreeParent, EveryItemIsReportedDeleted) {
  HTREEITEM a = insert(TVI_ROOT, u"A", 1);
  insert(a, u"A1", 2);
  insert(TVI_ROOT, u"B", 3);
  ASSERT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  std::vector<LPARAM> deleted;
  for (auto& n : notes)
    if (n.code == TVN_DELETEITEMW) deleted.push_back(n.param);
  EXPECT_EQ(deleted, (std::vector<LPARAM>{2, 1}));  // children first
  notes.clear();
  DestroyWindow(tree);
  ASSERT_EQ(count(TVN_DELETEITEMW), 1);
  EXPECT_EQ(notes[0].param, 3);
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
