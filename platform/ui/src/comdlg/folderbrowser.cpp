// The folder browser as a dialog of the model: a tree of folders filled as the user opens them
// (TVN_ITEMEXPANDING), under the user's home folder, the data root's drives and the file
// system's root, or under the caller's root folder.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <com/runtime.h>
#include <winapi/qeboroot.h>

#include "internal.h"
#include <commctrl.h>
#include <commdlg.h>

namespace fs = std::filesystem;

namespace qebo::ui::detail {
namespace {

struct Browser {
  const BROWSEINFOW* bi = nullptr;
  bool ansi = false;            // SHBrowseForFolderA: texts to the callback in the ANSI code page
  std::vector<fs::path> paths;  // by the tree item's lParam
  std::vector<bool> filled;
  std::vector<HTREEITEM> items;
  std::vector<std::u16string> labels;
  fs::path root;  // the caller's root folder, if any
  fs::path result;
  std::u16string resultName;
  bool ready = false;  // BFFM_INITIALIZED has been sent
};

bool hiddenName(const fs::path& p) {
  std::u16string n = p.filename().u16string();
  return n.empty() || n[0] == u'.';
}

bool showable(const fs::directory_entry& e, bool files) {
  std::error_code ec;
  if (hiddenName(e.path())) return false;
  return e.is_directory(ec) || (files && e.is_regular_file(ec));
}

bool hasShowableChildren(const fs::path& dir, bool files) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  int looked = 0;
  for (auto it = fs::directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::directory_iterator() && looked < 500; it.increment(ec), ++looked)
    if (showable(*it, files)) return true;
  return false;
}

bool includeFiles(const Browser* b) { return (b->bi->ulFlags & BIF_BROWSEINCLUDEFILES) != 0; }

HTREEITEM addItem(HWND tree, Browser* b, HTREEITEM parent, const std::u16string& label,
                  const fs::path& path) {
  LPARAM index = static_cast<LPARAM>(b->paths.size());
  b->paths.push_back(path);
  b->filled.push_back(false);
  b->labels.push_back(label);
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  ins.item.pszText = const_cast<LPWSTR>(label.c_str());
  ins.item.lParam = index;
  ins.item.cChildren = hasShowableChildren(path, includeFiles(b)) ? 1 : 0;
  HTREEITEM h = TreeView_InsertItem(tree, &ins);  // the button shows before the folder is read
  b->items.push_back(h);
  return h;
}

int indexOf(HWND tree, HTREEITEM h) {
  if (!h) return -1;
  TVITEMW it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = h;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return -1;
  return static_cast<int>(it.lParam);
}

// The folder's entries as tree items, once.
void fillItem(HWND tree, Browser* b, HTREEITEM h) {
  int i = indexOf(tree, h);
  if (i < 0 || i >= static_cast<int>(b->filled.size()) || b->filled[i]) return;
  b->filled[i] = true;
  fs::path dir = b->paths[i];
  std::vector<fs::path> entries;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::directory_iterator(); it.increment(ec))
    if (showable(*it, includeFiles(b))) entries.push_back(it->path());
  // Folders first, then files; each by name without regard to case.
  std::sort(entries.begin(), entries.end(), [&](const fs::path& x, const fs::path& y) {
    std::error_code e1, e2;
    bool dx = fs::is_directory(x, e1), dy = fs::is_directory(y, e2);
    if (dx != dy) return dx;
    return upper(x.filename().u16string()) < upper(y.filename().u16string());
  });
  for (auto& e : entries) addItem(tree, b, h, e.filename().u16string(), e);
  if (entries.empty()) {
    TVITEMW it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = h;
    it.cChildren = 0;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  }
}

HTREEITEM childNamed(HWND tree, Browser* b, HTREEITEM parent, const fs::path& name) {
  HTREEITEM exact = nullptr, folded = nullptr;
  for (HTREEITEM c = TreeView_GetNextItem(tree, parent, TVGN_CHILD); c;
       c = TreeView_GetNextItem(tree, c, TVGN_NEXT)) {
    int i = indexOf(tree, c);
    if (i < 0) continue;
    fs::path n = b->paths[i].filename();
    if (n == name) exact = c;
    if (!folded && upper(n.u16string()) == upper(name.u16string())) folded = c;
  }
  return exact ? exact : folded;
}

// A path the program or the user gives: Windows-style ("C:\..." maps into the data root) or native.
fs::path givenPath(const std::u16string& text) { return fs::path(qebo::nativePath(text)).lexically_normal(); }

// Selects the item of a folder, opening the folders on the way; false when it is not in the tree.
bool selectPath(HWND dlg, Browser* b, const fs::path& target, bool select) {
  HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
  fs::path want = target.lexically_normal();
  if (want.has_filename() == false && want.has_parent_path() && want != want.root_path())
    want = want.parent_path();  // a trailing separator
  HTREEITEM best = nullptr;
  size_t bestLength = 0;
  for (HTREEITEM r = TreeView_GetNextItem(tree, nullptr, TVGN_ROOT); r;
       r = TreeView_GetNextItem(tree, r, TVGN_NEXT)) {
    int i = indexOf(tree, r);
    if (i < 0) continue;
    fs::path rel = want.lexically_relative(b->paths[i]);
    if (rel.empty() || *rel.begin() == "..") continue;
    size_t length = b->paths[i].native().size();
    if (!best || length > bestLength) {
      best = r;
      bestLength = length;
    }
  }
  if (!best) return false;
  HTREEITEM h = best;
  fs::path rel = want.lexically_relative(b->paths[indexOf(tree, best)]);
  for (auto& part : rel) {
    if (part == ".") continue;
    fillItem(tree, b, h);
    TreeView_Expand(tree, h, TVE_EXPAND);
    h = childNamed(tree, b, h, part);
    if (!h) return false;
  }
  if (select) {
    TreeView_SelectItem(tree, h);
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h));
  } else {
    fillItem(tree, b, h);
    TreeView_Expand(tree, h, TVE_EXPAND);
  }
  return true;
}

int callBack(HWND dlg, Browser* b, UINT msg, LPARAM lParam) {
  return b->bi->lpfn ? b->bi->lpfn(dlg, msg, lParam, b->bi->lParam) : 0;
}

int selectedIndex(HWND dlg) {
  HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
  return indexOf(tree, TreeView_GetSelection(tree));
}

void selectionChanged(HWND dlg, Browser* b) {
  int i = selectedIndex(dlg);
  if (i < 0) return;
  if (b->bi->ulFlags & (BIF_EDITBOX | BIF_NEWDIALOGSTYLE))
    SetDlgItemTextW(dlg, IDC_BFF_EDIT, b->labels[i].c_str());
  std::error_code ec;
  bool folder = fs::is_directory(b->paths[i], ec);
  EnableWindow(GetDlgItem(dlg, IDOK), folder || includeFiles(b));
  EnableWindow(GetDlgItem(dlg, IDC_BFF_NEWFOLDER), folder);
  if (!b->ready) return;
  std::u16string block = b->paths[i].u16string();  // the item list, valid during the call
  callBack(dlg, b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(block.c_str()));
}

void makeNewFolder(HWND dlg, Browser* b) {
  HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
  HTREEITEM parent = TreeView_GetSelection(tree);
  int i = indexOf(tree, parent);
  std::error_code ec;
  if (i < 0 || !fs::is_directory(b->paths[i], ec)) return;
  fs::path dir = b->paths[i];
  fs::path made;
  for (int n = 1; n < 1000 && made.empty(); ++n) {
    std::u16string name = u"新しいフォルダー";
    if (n > 1) {
      std::string k = std::to_string(n);
      name += u" (" + std::u16string(k.begin(), k.end()) + u")";
    }
    if (fs::exists(dir / name, ec)) continue;
    if (fs::create_directory(dir / name, ec))
      made = dir / name;
    else
      break;
  }
  if (made.empty()) {
    MessageBoxW(dlg, u"新しいフォルダーを作成できませんでした。", u"フォルダーの参照",
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (b->filled[i]) {
    addItem(tree, b, parent, made.filename().u16string(), made);
  } else {
    TVITEMW it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = parent;
    it.cChildren = 1;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  }
  selectPath(dlg, b, made, true);
}

// OK: the typed name (relative to the selected folder, or a whole path) or the selected item.
bool acceptFolder(HWND dlg, Browser* b) {
  int i = selectedIndex(dlg);
  std::error_code ec;
  if (b->bi->ulFlags & (BIF_EDITBOX | BIF_NEWDIALOGSTYLE)) {
    char16_t buf[1024]{};
    GetDlgItemTextW(dlg, IDC_BFF_EDIT, buf, 1024);
    std::u16string typed = buf;
    if (!typed.empty() && (i < 0 || typed != b->labels[i])) {
      bool whole = typed[0] == u'/' || typed[0] == u'\\' || (typed.size() >= 2 && typed[1] == u':');
      fs::path p =
          whole ? givenPath(typed)
          : i >= 0
              ? fs::path(qebo::resolvePathCase((b->paths[i] / fs::path(typed)).lexically_normal().string()))
              : fs::path();
      if (!p.empty() && (fs::is_directory(p, ec) || (includeFiles(b) && fs::is_regular_file(p, ec)))) {
        b->result = p;
        b->resultName = p.filename().u16string();
        return true;
      }
      if (b->bi->ulFlags & BIF_VALIDATE) {
        int keep;
        if (b->ansi) {
          std::string a = toAnsi(typed);
          keep = callBack(dlg, b, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(a.c_str()));
        } else {
          keep = callBack(dlg, b, BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(typed.c_str()));
        }
        if (!keep) EndDialog(dlg, IDCANCEL);
        return false;
      }
      std::u16string msg = typed + u"\nフォルダーが見つかりません。";
      MessageBoxW(dlg, msg.c_str(), u"フォルダーの参照", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  if (i < 0) return false;
  b->result = b->paths[i];
  b->resultName = b->labels[i];
  return true;
}

INT_PTR CALLBACK folderProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* b = reinterpret_cast<Browser*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      b = reinterpret_cast<Browser*>(lParam);
      HWND tree = GetDlgItem(dlg, IDC_BFF_TREE);
      HTREEITEM first;
      if (!b->root.empty()) {
        std::u16string label = b->root.filename().u16string();
        first = addItem(tree, b, TVI_ROOT, label.empty() ? b->root.u16string() : label, b->root);
      } else {
        const char* home = std::getenv("HOME");
        first = home && *home ? addItem(tree, b, TVI_ROOT, u"ホーム", fs::path(home)) : nullptr;
        // The drives of the data root: "C:" always, and any other made there.
        fs::path c = fs::path(qebo::nativePath(u"C:")).lexically_normal();
        fs::path drives = (c.has_filename() ? c : c.parent_path()).parent_path();
        std::vector<fs::path> found;
        std::error_code ec;
        for (auto it = fs::directory_iterator(drives, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
          if (it->is_directory(ec) && it->path().filename().native().size() == 1) found.push_back(it->path());
        std::sort(found.begin(), found.end());
        for (auto& d : found) {
          char16_t letter =
              static_cast<char16_t>(std::toupper(static_cast<unsigned char>(d.filename().native()[0])));
          HTREEITEM h =
              addItem(tree, b, TVI_ROOT, std::u16string(u"ローカル ディスク (") + letter + u":)", d);
          if (!first) first = h;
        }
        HTREEITEM top = addItem(tree, b, TVI_ROOT, u"コンピューター (/)", fs::path("/"));
        if (!first) first = top;
      }
      if (first) {
        fillItem(tree, b, first);
        TreeView_Expand(tree, first, TVE_EXPAND);
        TreeView_SelectItem(tree, first);
      }
      callBack(dlg, b, BFFM_INITIALIZED, 0);
      b->ready = true;
      selectionChanged(dlg, b);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!b || hdr->idFrom != IDC_BFF_TREE) return FALSE;
      auto nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
      if (hdr->code == TVN_ITEMEXPANDINGW && (nm->action & TVE_EXPAND))
        fillItem(hdr->hwndFrom, b, nm->itemNew.hItem);
      else if (hdr->code == TVN_SELCHANGEDW)
        selectionChanged(dlg, b);
      SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case BFFM_SETSELECTIONW:
    case BFFM_SETSELECTIONA:
    case BFFM_SETEXPANDED: {
      if (!b || !lParam) return TRUE;
      // By path (wParam TRUE) or by item list (here a path block too).
      std::u16string path = wParam && msg == BFFM_SETSELECTIONA
                                ? fromAnsi(reinterpret_cast<const char*>(lParam))
                                : std::u16string(reinterpret_cast<LPCWSTR>(lParam));
      BOOL ok = selectPath(dlg, b, givenPath(path), msg != BFFM_SETEXPANDED);
      SetWindowLongPtrW(dlg, DWLP_MSGRESULT, ok);
      return TRUE;
    }
    case BFFM_SETSTATUSTEXTW:
    case BFFM_SETSTATUSTEXTA: {
      std::u16string text = !lParam                      ? std::u16string()
                            : msg == BFFM_SETSTATUSTEXTA ? fromAnsi(reinterpret_cast<const char*>(lParam))
                                                         : std::u16string(reinterpret_cast<LPCWSTR>(lParam));
      SetDlgItemTextW(dlg, IDC_BFF_STATUS, text.c_str());
      return TRUE;
    }
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dlg, IDOK), lParam != 0);
      return TRUE;
    case BFFM_SETOKTEXT:
      if (lParam) SetDlgItemTextW(dlg, IDOK, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!b) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          if (acceptFolder(dlg, b)) EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case IDC_BFF_NEWFOLDER:
          if (HIWORD(wParam) == BN_CLICKED) makeNewFolder(dlg, b);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// Runs the browser; the chosen path (empty when cancelled) and its display name.
bool browse(const BROWSEINFOW& bi, bool ansi, fs::path* chosen, std::u16string* name) {
  Browser b;
  b.bi = &bi;
  b.ansi = ansi;
  if (bi.pidlRoot) {
    b.root = givenPath(reinterpret_cast<const char16_t*>(bi.pidlRoot));
    std::error_code ec;
    if (!fs::is_directory(b.root, ec)) b.root.clear();
  }
  UINT f = bi.ulFlags;
  bool edit = f & (BIF_EDITBOX | BIF_NEWDIALOGSTYLE);
  bool status = f & BIF_STATUSTEXT;
  // As on Windows: only the new dialog style has the button, unless the caller turns it off.
  bool newFolder = (f & BIF_NEWDIALOGSTYLE) && !(f & BIF_NONEWFOLDERBUTTON);
  short treeTop = status ? 36 : 28, treeBottom = edit ? 168 : 184;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 240;
  t.cy = 214;
  t.caption = u"フォルダーの参照";
  t.fontFace = u"MS UI Gothic";
  t.items = {
      {u"Static", IDC_BFF_TITLE, bi.lpszTitle ? bi.lpszTitle : u"", 7, 6, 226, 18, SS_LEFT | SS_NOPREFIX},
      {u"Static", IDC_BFF_STATUS, u"", 7, 24, 226, 9, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, !status},
      {WC_TREEVIEWW, IDC_BFF_TREE, u"", 7, treeTop, 226, static_cast<short>(treeBottom - treeTop),
       WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
       WS_EX_CLIENTEDGE},
      {u"Static", 0xFFFF, u"フォルダー(&F):", 7, 174, 60, 9, SS_LEFT, 0, !edit},
      {u"Edit", IDC_BFF_EDIT, u"", 68, 172, 165, 12, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, !edit},
      {u"Button", IDC_BFF_NEWFOLDER, u"新しいフォルダーの作成(&M)", 7, 193, 118, 14, WS_TABSTOP, 0,
       !newFolder},
      {u"Button", IDOK, u"OK", 133, 193, 48, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 185, 193, 48, 14, WS_TABSTOP},
  };
  if (dialogBoxIndirect(nullptr, t, bi.hwndOwner, folderProc, reinterpret_cast<LPARAM>(&b)) != IDOK)
    return false;
  *chosen = b.result;
  *name = b.resultName;
  return true;
}

// The item list handed back: the path in a task-memory block, as CoTaskMemFree releases it.
PIDLIST_ABSOLUTE pathBlock(const fs::path& p) {
  std::u16string path = p.u16string();
  auto* block = static_cast<char16_t*>(CoTaskMemAlloc((path.size() + 1) * sizeof(char16_t)));
  if (!block) return nullptr;
  std::copy(path.begin(), path.end(), block);
  block[path.size()] = 0;
  return reinterpret_cast<PIDLIST_ABSOLUTE>(block);
}

}  // namespace
}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;
using namespace qebo::ui;

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW bi) {
  if (!bi) return nullptr;
  fs::path chosen;
  std::u16string name;
  if (!browse(*bi, false, &chosen, &name)) return nullptr;
  if (bi->pszDisplayName) {
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.data(), n, bi->pszDisplayName);
    bi->pszDisplayName[n] = 0;
  }
  return pathBlock(chosen);
}

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA bi) {
  if (!bi) return nullptr;
  std::u16string title = bi->lpszTitle ? fromAnsi(bi->lpszTitle) : std::u16string();
  BROWSEINFOW w{};
  w.hwndOwner = bi->hwndOwner;
  w.pidlRoot = bi->pidlRoot;
  w.lpszTitle = bi->lpszTitle ? title.c_str() : nullptr;
  w.ulFlags = bi->ulFlags;
  w.lpfn = bi->lpfn;
  w.lParam = bi->lParam;
  fs::path chosen;
  std::u16string name;
  if (!browse(w, true, &chosen, &name)) return nullptr;
  if (bi->pszDisplayName) {
    std::string a = toAnsi(name);
    size_t n = std::min<size_t>(a.size(), MAX_PATH - 1);
    std::copy_n(a.data(), n, bi->pszDisplayName);
    bi->pszDisplayName[n] = 0;
  }
  bi->iImage = 0;
  return pathBlock(chosen);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
  if (!pidl || !path) return FALSE;
  auto p = reinterpret_cast<const char16_t*>(pidl);
  size_t n = std::char_traits<char16_t>::length(p);
  if (n >= MAX_PATH) {  // does not fit the caller's MAX_PATH buffer: no path rather than a cut one
    path[0] = 0;
    return FALSE;
  }
  std::copy_n(p, n, path);
  path[n] = 0;
  return TRUE;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR path) {
  if (!pidl || !path) return FALSE;
  std::string a = toAnsi(reinterpret_cast<const char16_t*>(pidl));
  if (a.size() >= MAX_PATH) {
    path[0] = 0;
    return FALSE;
  }
  std::copy(a.begin(), a.end(), path);
  path[a.size()] = 0;
  return TRUE;
}
