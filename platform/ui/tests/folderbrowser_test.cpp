// The folder browser, answered like any dialog of the model.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "uitest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <com/runtime.h>
#include <winapi/qeboroot.h>

#include "dialogfolder.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

// The folder browser under a root of our own: folders a (with a1, a2) and b, a file and a
// hidden folder that the tree leaves out.
struct FolderBrowser : FileDialogs {
  void SetUp() override {
    FileDialogs::SetUp();
    fs::create_directories(dir / "a" / "a1");
    fs::create_directories(dir / "a" / "a2");
    fs::create_directories(dir / "b");
    fs::create_directories(dir / ".hidden");
  }
  // The item list of the root, as a caller would make one.
  PIDLIST_ABSOLUTE rootList() {
    std::u16string p = dirText();
    auto* block = static_cast<char16_t*>(CoTaskMemAlloc((p.size() + 1) * sizeof(char16_t)));
    std::copy(p.begin(), p.end(), block);
    block[p.size()] = 0;
    return reinterpret_cast<PIDLIST_ABSOLUTE>(block);
  }
  static std::u16string label(HWND tree, HTREEITEM h) {
    char16_t buf[MAX_PATH]{};
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  static std::vector<std::u16string> children(HWND tree, HTREEITEM h) {
    std::vector<std::u16string> out;
    for (HTREEITEM c = TreeView_GetNextItem(tree, h, TVGN_CHILD); c;
         c = TreeView_GetNextItem(tree, c, TVGN_NEXT))
      out.push_back(label(tree, c));
    return out;
  }
  static HTREEITEM child(HWND tree, HTREEITEM h, const std::u16string& name) {
    for (HTREEITEM c = TreeView_GetNextItem(tree, h, TVGN_CHILD); c;
         c = TreeView_GetNextItem(tree, c, TVGN_NEXT))
      if (label(tree, c) == name) return c;
    return nullptr;
  }
  static std::u16string pathOf(PIDLIST_ABSOLUTE pidl) {
    char16_t path[MAX_PATH]{};
    EXPECT_TRUE(SHGetPathFromIDListW(pidl, path));
    return path;
  }
};

TEST_F(FolderBrowser, TreeOpensFoldersLazilyAndOkReturnsTheSelection) {
  static std::vector<std::u16string> top, beforeOpen, afterOpen;
  static int hasChildrenA = -1, hasChildrenB = -1;
  static std::u16string title;
  char16_t name[MAX_PATH];
  BROWSEINFOW bi{};
  bi.lpszTitle = u"フォルダを選択してください";
  bi.pszDisplayName = name;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.pidlRoot = rootList();
  onNextModal([](HWND dlg) {
    char16_t buf[64]{};
    GetDlgItemTextW(dlg, IDC_BFF_TITLE, buf, 64);
    title = buf;
    HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
    HTREEITEM root = TreeView_GetNextItem(tree, nullptr, TVGN_ROOT);
    top = children(tree, root);  // the root is open at the start
    HTREEITEM a = child(tree, root, u"a");
    TVITEMW it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = a;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    hasChildrenA = it.cChildren;
    it.hItem = child(tree, root, u"b");
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    hasChildrenB = it.cChildren;
    beforeOpen = children(tree, a);
    TreeView_Expand(tree, a, TVE_EXPAND);
    afterOpen = children(tree, a);
    TreeView_SelectItem(tree, child(tree, a, u"a2"));
    pressKey(VK_RETURN);
  });
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(title, u"フォルダを選択してください");
  EXPECT_EQ(top, (std::vector<std::u16string>{u"a", u"b", u"sub"}));  // no file, no hidden folder
  EXPECT_EQ(hasChildrenA, 1);
  EXPECT_EQ(hasChildrenB, 0);
  EXPECT_TRUE(beforeOpen.empty());  // filled only when opened
  EXPECT_EQ(afterOpen, (std::vector<std::u16string>{u"a1", u"a2"}));
  EXPECT_EQ(pathOf(pidl), (dir / "a" / "a2").u16string());
  EXPECT_EQ(std::u16string(name), u"a2");
  CoTaskMemFree(pidl);

  onNextModal([](HWND) { pressKey(VK_ESCAPE); });
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
  CoTaskMemFree(const_cast<ITEMIDLIST*>(bi.pidlRoot));
}

// The callback selects a folder when the browser starts, hears of each selection, sets the
// status text, the OK text and whether OK may be pressed.
struct Heard {
  std::vector<UINT> messages;
  std::vector<std::u16string> selections;
  std::u16string start;
};

int CALLBACK browseCallback(HWND dlg, UINT msg, LPARAM lParam, LPARAM data) {
  auto* h = reinterpret_cast<Heard*>(data);
  h->messages.push_back(msg);
  if (msg == BFFM_INITIALIZED) {
    EXPECT_TRUE(SendMessageW(dlg, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(h->start.c_str())));
    SendMessageW(dlg, BFFM_SETOKTEXT, 0, reinterpret_cast<LPARAM>(u"選択"));
  } else if (msg == BFFM_SELCHANGED) {
    char16_t path[MAX_PATH]{};
    SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
    h->selections.push_back(path);
    SendMessageW(dlg, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    SendMessageW(dlg, BFFM_ENABLEOK, 0, fs::path(std::u16string(path)).filename() != "b");
  } else if (msg == BFFM_VALIDATEFAILEDW) {
    h->selections.push_back(u"?" + std::u16string(reinterpret_cast<LPCWSTR>(lParam)));
    return 1;  // keep asking
  }
  return 0;
}

TEST_F(FolderBrowser, CallbackSelectsAndControlsTheBrowser) {
  static Heard heard;
  heard = Heard{};
  heard.start = (dir / "a" / "a1").u16string();
  static std::u16string okText, status;
  static bool okEnabled = true;
  BROWSEINFOW bi{};
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  bi.pidlRoot = rootList();
  bi.lpfn = browseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&heard);
  onNextModal([this](HWND dlg) {
    char16_t buf[MAX_PATH]{};
    GetDlgItemTextW(dlg, IDOK, buf, MAX_PATH);
    okText = buf;
    HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
    HTREEITEM root = TreeView_GetNextItem(tree, nullptr, TVGN_ROOT);
    TreeView_SelectItem(tree, child(tree, root, u"b"));
    okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    GetDlgItemTextW(dlg, IDC_BFF_STATUS, buf, MAX_PATH);
    status = buf;
    // Back to the folder chosen at the start, by an item list.
    std::u16string start = heard.start;
    EXPECT_TRUE(SendMessageW(dlg, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(start.c_str())));
    EXPECT_FALSE(SendMessageW(dlg, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(u"/no/such/folder")));
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(pathOf(pidl), heard.start);
  CoTaskMemFree(pidl);
  ASSERT_GE(heard.messages.size(), 3u);
  EXPECT_EQ(heard.messages[0], static_cast<UINT>(BFFM_INITIALIZED));
  EXPECT_EQ(heard.messages[1], static_cast<UINT>(BFFM_SELCHANGED));
  EXPECT_EQ(heard.selections,
            (std::vector<std::u16string>{heard.start, (dir / "b").u16string(), heard.start}));
  EXPECT_EQ(okText, u"選択");
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(status, (dir / "b").u16string());
  CoTaskMemFree(const_cast<ITEMIDLIST*>(bi.pidlRoot));
}

TEST_F(FolderBrowser, EditBoxNewFolderAndValidation) {
  static Heard heard;
  heard = Heard{};
  heard.start = dirText();
  char16_t name[MAX_PATH];
  BROWSEINFOW bi{};
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_USENEWUI | BIF_VALIDATE;
  bi.pidlRoot = rootList();
  bi.pszDisplayName = name;
  bi.lpfn = browseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&heard);
  // A name typed relative to the selected folder.
  onNextModal([](HWND dlg) {
    SetDlgItemTextW(dlg, IDC_BFF_EDIT, u"a/a1");
    pressKey(VK_RETURN);
  });
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(pathOf(pidl), (dir / "a" / "a1").u16string());
  EXPECT_EQ(std::u16string(name), u"a1");
  CoTaskMemFree(pidl);

  // A name that is no folder goes to the callback, which keeps the browser open.
  heard.selections.clear();
  static bool stillOpen = false;
  onNextModal([](HWND dlg) {
    SetDlgItemTextW(dlg, IDC_BFF_EDIT, u"nothing");
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
    // A new folder under the selection, selected at once.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_BFF_NEWFOLDER)));
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_BFF_NEWFOLDER, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_BFF_NEWFOLDER)));
    char16_t buf[64]{};
    GetDlgItemTextW(dlg, IDC_BFF_EDIT, buf, 64);
    EXPECT_EQ(std::u16string(buf), u"新しいフォルダー");
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(std::count(heard.selections.begin(), heard.selections.end(), u"?nothing"), 1);
  EXPECT_EQ(pathOf(pidl), (dir / u"新しいフォルダー").u16string());
  EXPECT_TRUE(fs::is_directory(dir / u"新しいフォルダー"));
  CoTaskMemFree(pidl);
  CoTaskMemFree(const_cast<ITEMIDLIST*>(bi.pidlRoot));

  // Without a root: the home folder and the data root's drives; a drive path maps into the root.
  fs::path drive = qebo::nativePath(u"C:\\申告データ");
  fs::create_directories(drive);
  static std::vector<std::u16string> roots;
  static bool newFolderShown = true;
  BROWSEINFOW plain{};
  plain.ulFlags = BIF_RETURNONLYFSDIRS;  // the old style: no new-folder button
  plain.lpfn = [](HWND dlg, UINT msg, LPARAM, LPARAM) -> int {
    if (msg == BFFM_INITIALIZED)
      SendMessageW(dlg, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(u"C:\\申告データ"));
    return 0;
  };
  onNextModal([](HWND dlg) {
    HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
    roots.clear();
    for (HTREEITEM r = TreeView_GetNextItem(tree, nullptr, TVGN_ROOT); r;
         r = TreeView_GetNextItem(tree, r, TVGN_NEXT))
      roots.push_back(label(tree, r));
    newFolderShown = IsWindowVisible(GetDlgItem(dlg, IDC_BFF_NEWFOLDER));
    pressKey(VK_RETURN);
  });
  pidl = SHBrowseForFolderW(&plain);
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(pathOf(pidl), drive.u16string());
  EXPECT_NE(std::find(roots.begin(), roots.end(), u"ローカル ディスク (C:)"), roots.end());
  EXPECT_FALSE(newFolderShown);
  CoTaskMemFree(pidl);
  fs::remove_all(drive);
}

TEST_F(FolderBrowser, AnsiBrowserAndPathsThatDoNotFit) {
  static std::string start;
  start = (dir / "b").string();
  char name[MAX_PATH];
  BROWSEINFOA bi{};
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.pidlRoot = rootList();
  bi.pszDisplayName = name;
  bi.lpszTitle = "\x83\x74\x83\x48\x83\x8b\x83\x5f";  // "フォルダ" in the ANSI code page
  bi.lpfn = [](HWND dlg, UINT msg, LPARAM, LPARAM) -> int {
    if (msg == BFFM_INITIALIZED)
      SendMessageW(dlg, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
    return 0;
  };
  static std::u16string title;
  onNextModal([](HWND dlg) {
    char16_t buf[32]{};
    GetDlgItemTextW(dlg, IDC_BFF_TITLE, buf, 32);
    title = buf;
    pressKey(VK_RETURN);
  });
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(title, u"フォルダ");
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListA(pidl, path));
  EXPECT_EQ(std::string(path), start);
  EXPECT_EQ(std::string(name), "b");
  CoTaskMemFree(pidl);
  CoTaskMemFree(const_cast<ITEMIDLIST*>(bi.pidlRoot));

  // A path longer than MAX_PATH is refused rather than cut.
  std::u16string longPath(MAX_PATH + 20, u'x');
  char16_t out[MAX_PATH];
  EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(longPath.c_str()), out));
  EXPECT_EQ(out[0], 0);
}

}  // namespace
