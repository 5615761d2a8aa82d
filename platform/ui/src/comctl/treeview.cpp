// The tree view: items under items, expansion, selection with notifications that can refuse
// it, check boxes as state images, and sorting with a callback.
#include <algorithm>

#include "internal.h"
#include <commctrl.h>

namespace qebo::ui::detail {
namespace {

struct Node {
  HTREEITEM parent = nullptr;
  std::vector<HTREEITEM> children;
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0, selectedImage = 0, cChildren = 0;  // cChildren: 0, 1 or I_CHILDRENCALLBACK
  bool textCallback = false;                        // LPSTR_TEXTCALLBACK: the parent names it
};

struct TreeState : ControlState {
  std::map<HTREEITEM, Node> nodes;  // TVI_ROOT holds the top items
  HTREEITEM selected = nullptr;
  TreeState() { nodes[TVI_ROOT] = Node{}; }
};

TreeState* treeOf(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<TreeState*>(w->control.get()) : nullptr;
}

LRESULT notifyTree(HWND hwnd, NMTREEVIEWW& nm, UINT code) {
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  nm.hdr.code = code;
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

TVITEMW describe(TreeState* t, HTREEITEM h) {
  TVITEMW it{};
  if (!h || !t->nodes.count(h)) return it;
  it.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  it.hItem = h;
  it.lParam = t->nodes[h].param;
  it.state = t->nodes[h].state;
  return it;
}

// Asks the parent for what an item leaves to it (TVN_GETDISPINFO); with TVIF_DI_SETITEM the
// answer is kept.
NMTVDISPINFOW askParent(HWND hwnd, TreeState* t, HTREEITEM h, UINT mask, char16_t* buffer, int size) {
  auto& n = t->nodes[h];
  NMTVDISPINFOW di{};
  di.hdr.hwndFrom = hwnd;
  di.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  di.hdr.code = TVN_GETDISPINFOW;
  di.item.mask = mask;
  di.item.hItem = h;
  di.item.state = n.state;
  di.item.lParam = n.param;
  di.item.cChildren = n.cChildren;
  di.item.iImage = n.image;
  di.item.iSelectedImage = n.selectedImage;
  if (mask & TVIF_TEXT) {
    buffer[0] = 0;
    di.item.pszText = buffer;
    di.item.cchTextMax = size;
  }
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_NOTIFY, di.hdr.idFrom, reinterpret_cast<LPARAM>(&di));
  if (!t->nodes.count(h) || !(di.item.mask & TVIF_DI_SETITEM)) return di;
  auto& kept = t->nodes[h];
  if ((mask & TVIF_TEXT) && di.item.pszText) {
    kept.text = di.item.pszText;
    kept.textCallback = false;
  }
  if (mask & TVIF_IMAGE) kept.image = di.item.iImage;
  if (mask & TVIF_SELECTEDIMAGE) kept.selectedImage = di.item.iSelectedImage;
  if (mask & TVIF_CHILDREN) kept.cChildren = di.item.cChildren;
  return di;
}

std::u16string textOf(HWND hwnd, TreeState* t, HTREEITEM h) {
  if (!t->nodes[h].textCallback) return t->nodes[h].text;
  char16_t buffer[260];
  auto di = askParent(hwnd, t, h, TVIF_TEXT, buffer, 260);
  return di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACKW ? std::u16string(di.item.pszText) : u"";
}

// Whether the item shows an expand button: it has children, or says it has (cChildren 1, or
// the parent's answer when it left that to the parent).
bool hasChildren(HWND hwnd, TreeState* t, HTREEITEM h) {
  auto& n = t->nodes[h];
  if (!n.children.empty()) return true;
  if (n.cChildren == I_CHILDRENCALLBACK)
    return askParent(hwnd, t, h, TVIF_CHILDREN, nullptr, 0).item.cChildren != 0;
  return n.cChildren > 0;
}

void removeNode(HWND hwnd, TreeState* t, HTREEITEM h) {
  auto kids = t->nodes[h].children;
  for (HTREEITEM k : kids) removeNode(hwnd, t, k);
  NMTREEVIEWW nm{};
  nm.itemOld = describe(t, h);
  notifyTree(hwnd, nm, TVN_DELETEITEMW);
  if (t->selected == h) t->selected = nullptr;
  auto& sibs = t->nodes[t->nodes[h].parent].children;
  sibs.erase(std::remove(sibs.begin(), sibs.end(), h), sibs.end());
  t->nodes.erase(h);
}

void visibleItems(TreeState* t, HTREEITEM h, std::vector<HTREEITEM>& out) {
  for (HTREEITEM k : t->nodes[h].children) {
    out.push_back(k);
    if (t->nodes[k].state & TVIS_EXPANDED) visibleItems(t, k, out);
  }
}

int depthOf(TreeState* t, HTREEITEM h) {
  int d = 0;
  while (t->nodes[h].parent && t->nodes[h].parent != TVI_ROOT) {
    h = t->nodes[h].parent;
    ++d;
  }
  return d;
}

bool selectItem(HWND hwnd, TreeState* t, HTREEITEM h, UINT action) {
  if (h == t->selected) return true;
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = describe(t, t->selected);
  nm.itemNew = describe(t, h);
  if (notifyTree(hwnd, nm, TVN_SELCHANGINGW)) return false;
  if (t->selected && t->nodes.count(t->selected)) t->nodes[t->selected].state &= ~TVIS_SELECTED;
  t->selected = h;
  if (h) t->nodes[h].state |= TVIS_SELECTED;
  nm.itemOld = describe(t, nm.itemOld.hItem);
  nm.itemNew = describe(t, h);
  notifyTree(hwnd, nm, TVN_SELCHANGEDW);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

bool expand(HWND hwnd, TreeState* t, HTREEITEM h, UINT code) {
  if (!t->nodes.count(h) || h == TVI_ROOT) return false;
  bool open = t->nodes[h].state & TVIS_EXPANDED;
  bool want = (code & 3) == TVE_TOGGLE ? !open : (code & 3) == TVE_EXPAND;
  if ((code & 3) == TVE_COLLAPSE && (code & TVE_COLLAPSERESET)) {
    // Collapsed and emptied: the next expansion fills it anew.
    auto kids = t->nodes[h].children;
    for (HTREEITEM k : kids) removeNode(hwnd, t, k);
    if (!t->nodes.count(h)) return false;
    t->nodes[h].state &= ~(TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
  }
  if (want == open) return true;
  // Nothing to open: an item without children that does not claim any.
  if (want && !hasChildren(hwnd, t, h)) return false;
  NMTREEVIEWW nm{};
  nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
  nm.itemNew = describe(t, h);
  if (notifyTree(hwnd, nm, TVN_ITEMEXPANDINGW)) return false;
  if (!t->nodes.count(h)) return false;
  if (want)
    t->nodes[h].state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else
    t->nodes[h].state &= ~TVIS_EXPANDED;
  nm.itemNew = describe(t, h);
  notifyTree(hwnd, nm, TVN_ITEMEXPANDEDW);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

int rowHeightOf(HWND) { return 16; }

LRESULT CALLBACK treeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    find(hwnd)->control = std::make_unique<TreeState>();
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  auto t = treeOf(hwnd);
  if (!t) return DefWindowProcW(hwnd, msg, wParam, lParam);
  bool checks = GetWindowLongW(hwnd, GWL_STYLE) & TVS_CHECKBOXES;
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_INSERTITEMW: {
      auto ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      if (!ins) return 0;
      HTREEITEM parent = ins->hParent ? ins->hParent : TVI_ROOT;
      if (!t->nodes.count(parent)) return 0;
      Node n;
      n.parent = parent;
      if ((ins->item.mask & TVIF_TEXT) && ins->item.pszText == LPSTR_TEXTCALLBACKW)
        n.textCallback = true;
      else if ((ins->item.mask & TVIF_TEXT) && ins->item.pszText)
        n.text = ins->item.pszText;
      if (ins->item.mask & TVIF_CHILDREN) n.cChildren = ins->item.cChildren;
      if (ins->item.mask & TVIF_PARAM) n.param = ins->item.lParam;
      if (ins->item.mask & TVIF_STATE) n.state = ins->item.state & ins->item.stateMask & ~TVIS_SELECTED;
      if (ins->item.mask & TVIF_IMAGE) n.image = ins->item.iImage;
      if (ins->item.mask & TVIF_SELECTEDIMAGE) n.selectedImage = ins->item.iSelectedImage;
      if (checks && !(n.state & TVIS_STATEIMAGEMASK)) n.state |= INDEXTOSTATEIMAGEMASK(1);
      auto h = reinterpret_cast<HTREEITEM>(newHandle());
      auto& sibs = t->nodes[parent].children;
      auto pos = sibs.end();
      if (ins->hInsertAfter == TVI_FIRST) {
        pos = sibs.begin();
      } else if (ins->hInsertAfter == TVI_SORT) {
        pos = std::find_if(sibs.begin(), sibs.end(), [&](HTREEITEM s) { return t->nodes[s].text > n.text; });
      } else if (ins->hInsertAfter != TVI_LAST) {
        auto it = std::find(sibs.begin(), sibs.end(), ins->hInsertAfter);
        if (it != sibs.end()) pos = it + 1;
      }
      sibs.insert(pos, h);
      t->nodes[h] = n;
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(h);
    }
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      if (!h || h == TVI_ROOT) {
        auto kids = t->nodes[TVI_ROOT].children;
        for (HTREEITEM k : kids) removeNode(hwnd, t, k);
      } else if (t->nodes.count(h)) {
        removeNode(hwnd, t, h);
      } else {
        return FALSE;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(t->nodes.size() - 1);
    case TVM_EXPAND:
      return expand(hwnd, t, reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam));
    case TVM_SELECTITEM:
      if (wParam == TVGN_CARET) {
        auto h = reinterpret_cast<HTREEITEM>(lParam);
        if (h && !t->nodes.count(h)) return FALSE;
        // Selecting an item shows it: its ancestors open.
        for (HTREEITEM p = h ? t->nodes[h].parent : nullptr; p && p != TVI_ROOT; p = t->nodes[p].parent)
          expand(hwnd, t, p, TVE_EXPAND);
        return selectItem(hwnd, t, h, TVC_UNKNOWN);
      }
      return TRUE;
    case TVM_GETNEXTITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      switch (wParam) {
        case TVGN_ROOT:
          return t->nodes[TVI_ROOT].children.empty()
                     ? 0
                     : reinterpret_cast<LRESULT>(t->nodes[TVI_ROOT].children[0]);
        case TVGN_CARET:
          return reinterpret_cast<LRESULT>(t->selected);
        case TVGN_CHILD: {
          auto& n = t->nodes[h ? h : TVI_ROOT];
          return n.children.empty() ? 0 : reinterpret_cast<LRESULT>(n.children[0]);
        }
        case TVGN_PARENT:
          if (!t->nodes.count(h)) return 0;
          return t->nodes[h].parent == TVI_ROOT ? 0 : reinterpret_cast<LRESULT>(t->nodes[h].parent);
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!t->nodes.count(h)) return 0;
          auto& sibs = t->nodes[t->nodes[h].parent].children;
          auto it = std::find(sibs.begin(), sibs.end(), h);
          if (wParam == TVGN_NEXT) return it + 1 == sibs.end() ? 0 : reinterpret_cast<LRESULT>(*(it + 1));
          return it == sibs.begin() ? 0 : reinterpret_cast<LRESULT>(*(it - 1));
        }
        case TVGN_FIRSTVISIBLE:
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          std::vector<HTREEITEM> vis;
          visibleItems(t, TVI_ROOT, vis);
          if (vis.empty()) return 0;
          if (wParam == TVGN_FIRSTVISIBLE) return reinterpret_cast<LRESULT>(vis[0]);
          auto it = std::find(vis.begin(), vis.end(), h);
          if (it == vis.end()) return 0;
          if (wParam == TVGN_NEXTVISIBLE)
            return it + 1 == vis.end() ? 0 : reinterpret_cast<LRESULT>(*(it + 1));
          return it == vis.begin() ? 0 : reinterpret_cast<LRESULT>(*(it - 1));
        }
      }
      return 0;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      auto it = reinterpret_cast<TVITEMW*>(lParam);
      if (!it || !t->nodes.count(it->hItem) || it->hItem == TVI_ROOT) return FALSE;
      auto& n = t->nodes[it->hItem];
      if (msg == TVM_SETITEMW) {
        if ((it->mask & TVIF_TEXT) && it->pszText) {
          n.textCallback = it->pszText == LPSTR_TEXTCALLBACKW;
          n.text = n.textCallback ? u"" : it->pszText;
        }
        if (it->mask & TVIF_PARAM) n.param = it->lParam;
        if (it->mask & TVIF_IMAGE) n.image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n.selectedImage = it->iSelectedImage;
        if (it->mask & TVIF_CHILDREN) n.cChildren = it->cChildren;
        if (it->mask & TVIF_STATE) {
          UINT mask = it->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
          n.state = (n.state & ~mask) | (it->state & mask);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      HTREEITEM h = it->hItem;
      if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        std::u16string text = textOf(hwnd, t, h);
        int c = std::min<int>(static_cast<int>(text.size()), it->cchTextMax - 1);
        std::copy_n(text.data(), c, it->pszText);
        it->pszText[c] = 0;
      }
      if (!t->nodes.count(h)) return FALSE;
      // Images the parent keeps are asked for, as the text is.
      UINT ask = 0;
      if ((it->mask & TVIF_IMAGE) && t->nodes[h].image == I_IMAGECALLBACK) ask |= TVIF_IMAGE;
      if ((it->mask & TVIF_SELECTEDIMAGE) && t->nodes[h].selectedImage == I_IMAGECALLBACK)
        ask |= TVIF_SELECTEDIMAGE;
      NMTVDISPINFOW di{};
      if (ask) di = askParent(hwnd, t, h, ask, nullptr, 0);
      if (!t->nodes.count(h)) return FALSE;
      auto& m = t->nodes[h];
      if (it->mask & TVIF_PARAM) it->lParam = m.param;
      if (it->mask & TVIF_STATE) it->state = m.state & it->stateMask;
      if (it->mask & TVIF_IMAGE) it->iImage = (ask & TVIF_IMAGE) ? di.item.iImage : m.image;
      if (it->mask & TVIF_SELECTEDIMAGE)
        it->iSelectedImage = (ask & TVIF_SELECTEDIMAGE) ? di.item.iSelectedImage : m.selectedImage;
      if (it->mask & TVIF_CHILDREN) it->cChildren = m.children.empty() ? m.cChildren : 1;
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      auto h = reinterpret_cast<HTREEITEM>(wParam);
      return t->nodes.count(h) ? (t->nodes[h].state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      HTREEITEM parent;
      std::function<bool(HTREEITEM, HTREEITEM)> less;
      if (msg == TVM_SORTCHILDRENCB) {
        auto sort = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!sort || !sort->lpfnCompare) return FALSE;
        parent = sort->hParent ? sort->hParent : TVI_ROOT;
        less = [&, sort](HTREEITEM a, HTREEITEM b) {
          return sort->lpfnCompare(t->nodes[a].param, t->nodes[b].param, sort->lParam) < 0;
        };
      } else {
        parent = lParam ? reinterpret_cast<HTREEITEM>(lParam) : TVI_ROOT;
        less = [&](HTREEITEM a, HTREEITEM b) { return t->nodes[a].text < t->nodes[b].text; };
      }
      if (!t->nodes.count(parent)) return FALSE;
      auto& kids = t->nodes[parent].children;
      std::stable_sort(kids.begin(), kids.end(), less);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      if (!t->nodes.count(h)) return FALSE;
      for (HTREEITEM p = t->nodes[h].parent; p && p != TVI_ROOT; p = t->nodes[p].parent)
        expand(hwnd, t, p, TVE_EXPAND);
      return TRUE;
    }
    case TVM_GETITEMRECT:
    case TVM_HITTEST: {
      std::vector<HTREEITEM> vis;
      visibleItems(t, TVI_ROOT, vis);
      if (msg == TVM_GETITEMRECT) {
        auto r = reinterpret_cast<RECT*>(lParam);
        HTREEITEM h = *reinterpret_cast<HTREEITEM*>(lParam);
        auto it = std::find(vis.begin(), vis.end(), h);
        if (it == vis.end()) return FALSE;
        int row = static_cast<int>(it - vis.begin());
        RECT cr;
        GetClientRect(hwnd, &cr);
        int x = wParam ? 19 * (depthOf(t, h) + 1) + (checks ? 16 : 0) : 0;
        *r = RECT{x, row * rowHeightOf(hwnd), cr.right, (row + 1) * rowHeightOf(hwnd)};
        return TRUE;
      }
      auto ht = reinterpret_cast<TVHITTESTINFO*>(lParam);
      int row = ht->pt.y / rowHeightOf(hwnd);
      ht->hItem = nullptr;
      ht->flags = TVHT_NOWHERE;
      if (ht->pt.y >= 0 && row < static_cast<int>(vis.size())) {
        HTREEITEM h = vis[row];
        int indent = 19 * depthOf(t, h);
        ht->hItem = h;
        if (ht->pt.x < indent + 19)
          ht->flags = TVHT_ONITEMBUTTON;
        else if (checks && ht->pt.x < indent + 19 + 16)
          ht->flags = TVHT_ONITEMSTATEICON;
        else
          ht->flags = TVHT_ONITEMLABEL;
      }
      return reinterpret_cast<LRESULT>(ht->hItem);
    }
    case TVM_SETBKCOLOR:
    case TVM_SETIMAGELIST:
      return 0;
    case WM_KEYDOWN: {
      NMTVKEYDOWN kd{};
      kd.hdr.hwndFrom = hwnd;
      kd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
      kd.hdr.code = TVN_KEYDOWN;
      kd.wVKey = static_cast<WORD>(wParam);
      SendMessageW(GetParent(hwnd), WM_NOTIFY, kd.hdr.idFrom, reinterpret_cast<LPARAM>(&kd));
      std::vector<HTREEITEM> vis;
      visibleItems(t, TVI_ROOT, vis);
      if (vis.empty()) return 0;
      auto it = std::find(vis.begin(), vis.end(), t->selected);
      HTREEITEM h = t->selected;
      switch (wParam) {
        case VK_DOWN:
          selectItem(hwnd, t, it == vis.end() ? vis[0] : (it + 1 == vis.end() ? *it : *(it + 1)),
                     TVC_BYKEYBOARD);
          break;
        case VK_UP:
          selectItem(hwnd, t, it == vis.end() ? vis[0] : (it == vis.begin() ? *it : *(it - 1)),
                     TVC_BYKEYBOARD);
          break;
        case VK_RIGHT:
          if (h) expand(hwnd, t, h, TVE_EXPAND);
          break;
        case VK_LEFT:
          if (h && (t->nodes[h].state & TVIS_EXPANDED))
            expand(hwnd, t, h, TVE_COLLAPSE);
          else if (h && t->nodes[h].parent != TVI_ROOT)
            selectItem(hwnd, t, t->nodes[h].parent, TVC_BYKEYBOARD);
          break;
        case VK_SPACE:
          if (h && checks) {
            UINT image = (t->nodes[h].state & TVIS_STATEIMAGEMASK) >> 12;
            t->nodes[h].state =
                (t->nodes[h].state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
            InvalidateRect(hwnd, nullptr, TRUE);
          }
          break;
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      t = treeOf(hwnd);
      if (!t) return 0;
      TVHITTESTINFO ht{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
      SendMessageW(hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht));
      if (!ht.hItem) return 0;
      if (ht.flags == TVHT_ONITEMBUTTON || msg == WM_LBUTTONDBLCLK) {
        expand(hwnd, t, ht.hItem, TVE_TOGGLE);
      } else if (ht.flags == TVHT_ONITEMSTATEICON) {
        UINT image = (t->nodes[ht.hItem].state & TVIS_STATEIMAGEMASK) >> 12;
        t->nodes[ht.hItem].state =
            (t->nodes[ht.hItem].state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        selectItem(hwnd, t, ht.hItem, TVC_BYMOUSE);
      }
      NMHDR h{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)),
              msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK};
      SendMessageW(GetParent(hwnd), WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h));
      return 0;
    }
    case WM_DESTROY: {
      // Every item goes with the window, each told to the parent (it may own the item's data).
      auto kids = t->nodes[TVI_ROOT].children;
      for (HTREEITEM k : kids)
        if (t->nodes.count(k)) removeNode(hwnd, t, k);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        std::vector<HTREEITEM> vis;
        visibleItems(t, TVI_ROOT, vis);
        int y = 0;
        for (HTREEITEM h : vis) {
          if (!t->nodes.count(h)) continue;  // the parent deleted it while answering
          bool button = hasChildren(hwnd, t, h);
          std::u16string text = textOf(hwnd, t, h);
          if (!t->nodes.count(h)) continue;
          auto& n = t->nodes[h];
          int x = 19 * depthOf(t, h);
          if (button) {
            RECT b{x + 5, y + 4, x + 14, y + 13};
            FrameRect(hdc, &b, GetSysColorBrush(COLOR_GRAYTEXT));
            RECT minus{x + 7, y + 8, x + 12, y + 9};
            FillRect(hdc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
            if (!(n.state & TVIS_EXPANDED)) {
              RECT plus{x + 9, y + 6, x + 10, y + 11};
              FillRect(hdc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
          }
          x += 19;
          if (checks) {
            RECT c{x, y + 1, x + 13, y + 14};
            DrawFrameControl(hdc, &c, DFC_BUTTON,
                             DFCS_BUTTONCHECK | (((n.state >> 12) == 2) ? DFCS_CHECKED : 0));
            x += 16;
          }
          SIZE s{};
          GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &s);
          RECT tr{x, y, x + s.cx + 4, y + rowHeightOf(hwnd)};
          bool sel = h == t->selected;
          if (sel) FillRect(hdc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
          SetTextColor(hdc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
          TextOutW(hdc, x + 2, y + 2, text.c_str(), static_cast<int>(text.size()));
          y += rowHeightOf(hwnd);
        }
        SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void registerTreeViewClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = treeProc;
  wc.lpszClassName = WC_TREEVIEWW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
