// The status bar: a strip of panes along the bottom (or top) of its parent, each with a text
// drawn sunken, raised or without border, or drawn by the parent (WM_DRAWITEM). A "simple" mode
// shows one pane across the whole bar. The bar places itself whenever it gets WM_SIZE (the parent
// passes its own WM_SIZE on), and tells the parent of clicks on the panes with NM_CLICK etc.
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

constexpr int kHBorder = 0;  // free space left and right of the panes
constexpr int kVBorder = 2;  // free space above the panes
constexpr int kSpacing = 2;  // between two panes
constexpr int kTextPad = 3;  // between a pane's edge and its text
constexpr int kMaxParts = 256;

struct Pane {
  std::u16string text;
  UINT type = 0;    // SBT_ drawing kind
  LPARAM data = 0;  // owner-drawn panes: the caller's value
  HICON icon = nullptr;
  std::u16string tip;
};

struct StatusBar {
  std::vector<int> edges{-1};
  std::vector<Pane> panes{Pane{}};
  Pane simplePane;
  bool simple = false;
  int minHeight = 0;
  HFONT font = nullptr;
  COLORREF back = CLR_DEFAULT;
  HWND tooltip = nullptr;
  std::vector<UINT_PTR> tipTools;  // panes with a tool in the tooltip
  bool placing = false;
};

std::map<HWND, StatusBar>& states() {
  static auto* m = new std::map<HWND, StatusBar>;
  return *m;
}

StatusBar* stateOf(HWND h) {
  auto it = states().find(h);
  return it == states().end() ? nullptr : &it->second;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

HFONT fontOf(const StatusBar& s) {
  return s.font ? s.font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The bar's own height: a line of text (or the minimum drawing height) inside the pane edges.
int barHeight(const StatusBar& s) {
  int inner = std::max(lineHeightFor(fontOf(s)) + 2, s.minHeight);
  bool icons =
      std::any_of(s.panes.begin(), s.panes.end(), [](const Pane& p) { return p.icon; }) || s.simplePane.icon;
  if (icons) inner = std::max(inner, GetSystemMetrics(SM_CYSMICON) + 2);
  return inner + 2 * kVBorder;
}

RECT clientOf(HWND h) {
  RECT rc{};
  GetClientRect(h, &rc);
  return rc;
}

RECT simpleRect(HWND h) {
  RECT rc = clientOf(h);
  return RECT{kHBorder, kVBorder, rc.right - kHBorder, rc.bottom};
}

// Pane i's rectangle: from the end of the one before it to its right edge (-1: the bar's end).
RECT paneRect(HWND h, const StatusBar& s, int i) {
  RECT rc = clientOf(h);
  RECT out{kHBorder, kVBorder, 0, rc.bottom};
  for (int k = 0; k <= i; ++k) {
    if (k > 0) out.left = out.right + kSpacing;
    out.right = s.edges[k] < 0 ? rc.right - kHBorder : s.edges[k];
  }
  if (out.right < out.left) out.right = out.left;
  return out;
}

// The pane under a client point: its index, SB_SIMPLEID in simple mode, or -1.
int paneAt(HWND h, const StatusBar& s, POINT pt) {
  if (s.simple) {
    RECT r = simpleRect(h);
    return PtInRect(&r, pt) ? SB_SIMPLEID : -1;
  }
  for (int i = 0; i < static_cast<int>(s.edges.size()); ++i) {
    RECT r = paneRect(h, s, i);
    r.top = 0;  // the space above the panes counts as theirs
    if (PtInRect(&r, pt)) return i;
  }
  return -1;
}

// One tooltip tool per pane that has a tip text.
void syncTips(HWND h) {
  StatusBar* s = stateOf(h);
  if (!s || !s->tooltip) return;
  HWND tip = s->tooltip;
  std::vector<UINT_PTR> added;
  added.swap(s->tipTools);
  for (UINT_PTR k : added) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = h;
    ti.uId = k;
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  s = stateOf(h);
  if (!s) return;
  for (int i = 0; i < static_cast<int>(s->panes.size()); ++i) {
    if (s->panes[i].tip.empty()) continue;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = h;
    ti.uId = static_cast<UINT_PTR>(i);
    ti.rect = paneRect(h, *s, i);
    std::u16string text = s->panes[i].tip;
    ti.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    s = stateOf(h);
    if (!s) return;
    s->tipTools.push_back(ti.uId);
  }
}

// Takes the bar's place in the parent: full width along the bottom or top, its own height.
void place(HWND h) {
  StatusBar* s = stateOf(h);
  HWND parent = GetParent(h);
  DWORD style = styleOf(h);
  if (!s || !parent || s->placing || (style & CCS_NORESIZE)) return;
  int height = barHeight(*s);
  RECT pc{};
  GetClientRect(parent, &pc);
  s->placing = true;
  if (style & CCS_NOPARENTALIGN) {
    RECT wr{};
    GetWindowRect(h, &wr);
    SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    bool top = (style & CCS_BOTTOM) == CCS_TOP;
    SetWindowPos(h, nullptr, pc.left, top ? pc.top : pc.bottom - height, pc.right - pc.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((s = stateOf(h))) s->placing = false;
  syncTips(h);
}

void notifyMouse(HWND h, UINT code, LPARAM lp) {
  StatusBar* s = stateOf(h);
  HWND parent = GetParent(h);
  if (!s || !parent) return;
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  NMMOUSE nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = code;
  nm.dwItemSpec = static_cast<DWORD_PTR>(static_cast<LONG_PTR>(paneAt(h, *s, pt)));
  nm.pt = pt;
  SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void relayToTip(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  StatusBar* s = stateOf(h);
  if (!s || !s->tooltip) return;
  MSG m{h, msg, wp, lp, GetMessageTime(), {}};
  SendMessageW(s->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// A pane's text: up to three pieces split at tabs, drawn left, centred and right.
void drawText(HDC dc, const Pane& p, RECT r) {
  if (p.icon) r.left += GetSystemMetrics(SM_CXSMICON) + 2;
  UINT base = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (p.type & SBT_RTLREADING) base |= DT_RTLREADING;
  std::vector<std::u16string> pieces;
  if (p.type & SBT_NOTABPARSING) {
    pieces.push_back(p.text);
  } else {
    size_t start = 0;
    while (pieces.size() < 2) {
      size_t tab = p.text.find(u'\t', start);
      if (tab == std::u16string::npos) break;
      pieces.push_back(p.text.substr(start, tab - start));
      start = tab + 1;
    }
    pieces.push_back(p.text.substr(start));
  }
  const UINT align[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].empty()) continue;
    RECT t = r;
    DrawTextW(dc, pieces[k].c_str(), static_cast<int>(pieces[k].size()), &t, base | align[k]);
  }
}

// `textEnd`: where the text must stop (before the size grip).
void drawPane(HWND h, HDC dc, const Pane& p, RECT r, UINT item, int textEnd) {
  if (!(p.type & SBT_NOBORDERS)) {
    RECT e = r;
    DrawEdge(dc, &e, (p.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (p.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemID = item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = inner;
    dis.itemData = static_cast<ULONG_PTR>(p.data);
    if (HWND parent = GetParent(h)) {
      int saved = SaveDC(dc);
      SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
    }
    return;
  }
  RECT t{inner.left + kTextPad, inner.top, std::min<int>(inner.right, textEnd) - kTextPad, inner.bottom};
  int saved = SaveDC(dc);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  drawText(dc, p, t);
  RestoreDC(dc, saved);
}

// The size grip: three diagonal ridges in the bottom-right corner.
void drawGrip(HDC dc, RECT rc) {
  int size = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), rc.bottom - rc.top);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, shadow);
  for (int k = 3; k < size; k += 4) {
    for (int line = 0; line < 2; ++line) {
      SelectObject(dc, shadow);
      MoveToEx(dc, rc.right - k + line, rc.bottom - 1, nullptr);
      LineTo(dc, rc.right, rc.bottom - k - 1 + line);
    }
    SelectObject(dc, light);
    MoveToEx(dc, rc.right - k - 1, rc.bottom - 1, nullptr);
    LineTo(dc, rc.right, rc.bottom - k - 2);
  }
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  StatusBar* s = stateOf(h);
  if (dc && s) {
    RECT rc = clientOf(h);
    COLORREF back = s->back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s->back;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(*s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int textEnd = rc.right;
    if (styleOf(h) & SBARS_SIZEGRIP) textEnd -= std::min<int>(GetSystemMetrics(SM_CXVSCROLL), rc.bottom);
    // Copies: the parent's WM_DRAWITEM may change the bar.
    if (s->simple) {
      Pane p = s->simplePane;
      drawPane(h, dc, p, simpleRect(h), SB_SIMPLEID, textEnd);
    } else {
      std::vector<Pane> panes = s->panes;
      std::vector<RECT> rects;
      for (int i = 0; i < static_cast<int>(panes.size()); ++i) rects.push_back(paneRect(h, *s, i));
      for (size_t i = 0; i < panes.size(); ++i)
        drawPane(h, dc, panes[i], rects[i], static_cast<UINT>(i), textEnd);
    }
    if (styleOf(h) & SBARS_SIZEGRIP) drawGrip(dc, rc);
    SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}

size_t copyText(const std::u16string& text, LPWSTR out, size_t room) {
  if (!out || room == 0) return 0;
  size_t n = std::min(text.size(), room - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return n;
}

Pane* paneFor(StatusBar& s, WPARAM index) {
  if (index == SB_SIMPLEID) return &s.simplePane;
  return index < s.panes.size() ? &s.panes[index] : nullptr;
}

LRESULT CALLBACK statusProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    states().erase(h);
    return DefWindowProcW(h, msg, wp, lp);
  }
  auto& s = states()[h];
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      if (cs && cs->lpszName) s.panes[0].text = cs->lpszName;
      if (styleOf(h) & SBARS_TOOLTIPS)
        s.tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, h,
                                    nullptr, nullptr, nullptr);
      place(h);
      return 0;
    }
    case WM_DESTROY:
      if (s.tooltip) {
        HWND tip = s.tooltip;
        s.tooltip = nullptr;
        DestroyWindow(tip);
      }
      return 0;
    case WM_SIZE:
      place(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT: {
      DefWindowProcW(h, msg, wp, lp);
      Pane& p = s.panes[0];
      p.text = lp ? std::u16string(reinterpret_cast<LPCWSTR>(lp)) : std::u16string();
      p.type &= ~SBT_OWNERDRAW;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETTEXT:
      return static_cast<LRESULT>(copyText(s.panes[0].text, reinterpret_cast<LPWSTR>(lp), wp));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s.panes[0].text.size());
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      relayToTip(h, msg, wp, lp);
      return 0;
    case WM_LBUTTONUP:
      relayToTip(h, msg, wp, lp);
      notifyMouse(h, NM_CLICK, lp);
      return 0;
    case WM_RBUTTONUP:
      relayToTip(h, msg, wp, lp);
      notifyMouse(h, NM_RCLICK, lp);
      return 0;
    case WM_LBUTTONDBLCLK:
      notifyMouse(h, NM_DBLCLK, lp);
      return 0;
    case WM_RBUTTONDBLCLK:
      notifyMouse(h, NM_RDBLCLK, lp);
      return 0;

    case SB_SETPARTS: {
      auto* edges = reinterpret_cast<const int*>(lp);
      if (wp == 0 || wp > static_cast<WPARAM>(kMaxParts) || !edges) return FALSE;
      s.edges.assign(edges, edges + wp);
      s.panes.resize(wp);
      InvalidateRect(h, nullptr, TRUE);
      syncTips(h);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* out = reinterpret_cast<int*>(lp);
      if (out) std::copy_n(s.edges.begin(), std::min<size_t>(wp, s.edges.size()), out);
      return static_cast<LRESULT>(s.edges.size());
    }
    case SB_GETBORDERS: {
      auto* out = reinterpret_cast<int*>(lp);
      if (!out) return FALSE;
      out[0] = kHBorder;
      out[1] = kVBorder;
      out[2] = kSpacing;
      return TRUE;
    }
    case SB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lp);
      if (!out) return FALSE;
      if (s.simple) {
        if (wp != SB_SIMPLEID && wp >= s.panes.size()) return FALSE;
        *out = simpleRect(h);
        return TRUE;
      }
      if (wp >= s.panes.size()) return FALSE;
      *out = paneRect(h, s, static_cast<int>(wp));
      return TRUE;
    }
    case SB_SETTEXTW:
    case SB_SETTEXTA: {
      Pane* p = paneFor(s, LOBYTE(LOWORD(wp)));
      if (!p) return FALSE;
      p->type = LOWORD(wp) & 0xFF00;
      p->data = 0;
      p->text.clear();
      if (p->type & SBT_OWNERDRAW)
        p->data = lp;
      else if (lp && msg == SB_SETTEXTW)
        p->text = reinterpret_cast<LPCWSTR>(lp);
      else if (lp)
        p->text = fromAnsi(reinterpret_cast<const char*>(lp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXTW:
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHW:
    case SB_GETTEXTLENGTHA: {
      Pane* p = paneFor(s, wp);
      if (!p) return 0;
      if (p->type & SBT_OWNERDRAW) return (msg == SB_GETTEXTW || msg == SB_GETTEXTA) ? p->data : 0;
      size_t length = p->text.size();
      if (msg == SB_GETTEXTA || msg == SB_GETTEXTLENGTHA) {
        std::string ansi = toAnsi(p->text);
        length = ansi.size();
        if (msg == SB_GETTEXTA && lp) std::copy_n(ansi.c_str(), ansi.size() + 1, reinterpret_cast<char*>(lp));
      } else if (msg == SB_GETTEXTW && lp) {
        std::copy_n(p->text.c_str(), p->text.size() + 1, reinterpret_cast<LPWSTR>(lp));
      }
      return MAKELONG(static_cast<WORD>(length), static_cast<WORD>(p->type));
    }
    case SB_SETMINHEIGHT:
      s.minHeight = std::max(0, static_cast<int>(wp));
      return 0;
    case SB_SIMPLE: {
      bool want = wp != 0;
      if (want == s.simple) return 0;
      s.simple = want;
      InvalidateRect(h, nullptr, TRUE);
      if (HWND parent = GetParent(h)) {
        NMHDR nm{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), SBN_SIMPLEMODECHANGE};
        SendMessageW(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
      }
      return 0;
    }
    case SB_ISSIMPLE:
      return s.simple;
    case SB_SETICON: {
      Pane* p = static_cast<int>(wp) == -1 ? &s.simplePane : paneFor(s, wp);
      if (!p) return FALSE;
      p->icon = reinterpret_cast<HICON>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETICON: {
      Pane* p = static_cast<int>(wp) == -1 ? &s.simplePane : paneFor(s, wp);
      return p ? reinterpret_cast<LRESULT>(p->icon) : 0;
    }
    case SB_SETTIPTEXTW:
    case SB_SETTIPTEXTA: {
      if (wp >= s.panes.size()) return 0;
      std::u16string tip;
      if (lp)
        tip = msg == SB_SETTIPTEXTW ? std::u16string(reinterpret_cast<LPCWSTR>(lp))
                                    : fromAnsi(reinterpret_cast<const char*>(lp));
      s.panes[wp].tip = tip;
      syncTips(h);
      return 0;
    }
    case SB_GETTIPTEXTW: {
      size_t index = LOWORD(wp), room = HIWORD(wp);
      if (index >= s.panes.size()) return 0;
      copyText(s.panes[index].tip, reinterpret_cast<LPWSTR>(lp), room);
      return 0;
    }
    case SB_SETBKCOLOR: {
      COLORREF old = s.back;
      s.back = static_cast<COLORREF>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void registerStatusBarClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = statusProc;
  wc.lpszClassName = STATUSCLASSNAMEW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail

HWND CreateStatusWindowW(LONG style, LPCWSTR text, HWND parent, UINT id) {
  return CreateWindowExW(0, STATUSCLASSNAMEW, text, static_cast<DWORD>(style) | WS_CHILD, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
  std::u16string wide = text ? qebo::ui::detail::fromAnsi(text) : std::u16string();
  return CreateStatusWindowW(style, text ? wide.c_str() : nullptr, parent, id);
}
