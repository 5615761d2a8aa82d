// The tree view: items its parent fills or describes on demand.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controlparent.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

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
    testWindowClass(u"QeboTreeParent", proc);
    InitCommonControls();
    notes.clear();
    answer = nullptr;
    top = CreateWindowExW(0, u"QeboTreeParent", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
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
    return rgbAt(img, 5, row * 16 + 8) == frame && rgbAt(img, 13, row * 16 + 8) == frame;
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
