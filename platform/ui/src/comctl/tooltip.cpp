// The tooltip control: a small owned popup that shows a tool's text while the mouse rests on the
// tool. The mouse messages of the tools' windows reach it through TTM_RELAYEVENT (or through the
// subclass it puts on a TTF_SUBCLASS tool's window); it shows the tip after the initial delay,
// hides it on leaving the tool, on a click or after the auto-pop delay, and asks the tool's
// window for callback texts with TTN_GETDISPINFO.
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"

namespace qebo::ui::detail {

namespace {

constexpr UINT_PTR kShowTimer = 1;     // initial or reshow delay running
constexpr UINT_PTR kAutoPopTimer = 2;  // shown tip hides when it fires
constexpr UINT_PTR kLeaveTimer = 3;    // watches the cursor leave the tool
constexpr UINT kLeaveCheckMs = 100;
constexpr int kCursorOffset = 20;  // a tip opens this far below the mouse point
constexpr int kMaxInfoText = 80;   // characters copied into a TOOLINFO's text buffer

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  std::u16string text;
  bool callback = false;
  UINT resource = 0;  // a string resource of hinst when not 0
  LPARAM param = 0;
  bool ansi = false;  // added through the "A" messages: callbacks ask with TTN_GETDISPINFOA
};

struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  int initial = -1, autoPop = -1, reshow = -1;  // -1: derived from the double-click time
  int maxWidth = -1;
  COLORREF back = 0, fore = 0;
  bool customBack = false, customFore = false;
  RECT margin{};
  HFONT font = nullptr;
  int hot = -1;         // tool under the mouse (waiting for or showing its tip)
  int shown = -1;       // tool whose tip is on screen
  int suppressed = -1;  // clicked tool: no tip again until the mouse leaves it
  int tracking = -1;    // TTF_TRACK tool being tracked
  POINT trackPos{};
  POINT mouse{};  // last relayed mouse point, on the screen
  bool haveMouse = false;
  POINT cursorAtRelay{};  // the cursor position when the last mouse message came
  std::u16string shownText;
};

std::map<HWND, Tip>& tips() {
  static auto* m = new std::map<HWND, Tip>;
  return *m;
}

// Guards the maps of this file; windows of several threads may use them.
std::mutex& mapMutex() {
  static auto* m = new std::mutex;
  return *m;
}

Tip* tipOf(HWND h) {
  std::lock_guard<std::mutex> l(mapMutex());
  auto it = tips().find(h);
  return it == tips().end() ? nullptr : &it->second;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

int delayOf(const Tip& t, WPARAM kind) {
  int base = static_cast<int>(GetDoubleClickTime());
  switch (kind) {
    case TTDT_RESHOW:
      return t.reshow >= 0 ? t.reshow : base / 5;
    case TTDT_AUTOPOP:
      return t.autoPop >= 0 ? t.autoPop : base * 10;
    case TTDT_INITIAL:
      return t.initial >= 0 ? t.initial : base;
  }
  return 0;
}

// --- TOOLINFO in its several sizes ----------------------------------------------------------
//
// The structure grew over time. Besides the sizes of our own layout (up to lpszText, up to
// lParam, the whole structure) the sizes of the 32-bit layouts are accepted: 40 (up to
// lpszText), 44 (up to lParam) and 48 (whole). The structure passed is always ours, so its
// fields are read at our offsets; the size only says which fields the caller filled in.

template <typename Info>
bool sizeValid(const Info* ti) {
  return ti && ti->cbSize >= 40;
}

template <typename Info>
bool hasParam(const Info* ti) {
  return ti->cbSize == 44 || ti->cbSize == 48 || ti->cbSize >= offsetof(Info, lpReserved);
}

std::u16string textFrom(LPCWSTR p) { return toWide(p); }
std::u16string textFrom(LPCSTR p) { return fromAnsi(p); }

// Reads the text fields of a TOOLINFO into a tool.
template <typename Info>
void takeText(Tool& t, const Info* ti) {
  t.callback = false;
  t.resource = 0;
  t.text.clear();
  auto p = ti->lpszText;
  if (reinterpret_cast<LONG_PTR>(p) == -1) {
    t.callback = true;
  } else if (p && IS_INTRESOURCE(p)) {
    t.resource = static_cast<UINT>(reinterpret_cast<uintptr_t>(p));
  } else if (p) {
    t.text = textFrom(p);
  }
  t.hinst = ti->hinst;
}

template <typename Info>
Tool toolFrom(const Info* ti, bool ansi) {
  Tool t;
  t.flags = ti->uFlags;
  t.hwnd = ti->hwnd;
  t.id = ti->uId;
  t.rect = ti->rect;
  takeText(t, ti);
  if (hasParam(ti)) t.param = ti->lParam;
  t.ansi = ansi;
  return t;
}

void copyOut(LPWSTR dst, const std::u16string& s, size_t room) {
  if (!dst || room == 0) return;
  size_t n = std::min(s.size(), room - 1);
  std::copy_n(s.data(), n, dst);
  dst[n] = 0;
}
void copyOut(LPSTR dst, const std::u16string& s, size_t room) {
  if (!dst || room == 0) return;
  std::string a = toAnsi(s);
  size_t n = std::min(a.size(), room - 1);
  std::memcpy(dst, a.data(), n);
  dst[n] = 0;
}

// Fills a caller's TOOLINFO from a tool; the text goes into the caller's buffer.
template <typename Info>
void fillInfo(Info* ti, const Tool& t) {
  ti->uFlags = t.flags;
  ti->hwnd = t.hwnd;
  ti->uId = t.id;
  ti->rect = t.rect;
  ti->hinst = t.hinst;
  using Ptr = decltype(ti->lpszText);
  if (t.callback)
    ti->lpszText = reinterpret_cast<Ptr>(static_cast<LONG_PTR>(-1));
  else if (t.resource)
    ti->lpszText = reinterpret_cast<Ptr>(static_cast<uintptr_t>(t.resource));
  else if (ti->lpszText)
    copyOut(ti->lpszText, t.text, kMaxInfoText);
  if (hasParam(ti)) ti->lParam = t.param;
}

template <typename Info>
int findTool(const Tip& s, const Info* ti) {
  for (size_t k = 0; k < s.tools.size(); ++k)
    if (s.tools[k].hwnd == ti->hwnd && s.tools[k].id == ti->uId) return static_cast<int>(k);
  return -1;
}

// --- notifications ----------------------------------------------------------------------------

LRESULT notifyTool(HWND h, const Tool& t, UINT code) {
  NMHDR nm{h, t.id, code};
  return t.hwnd ? SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm)) : 0;
}

std::u16string loadString(HINSTANCE inst, UINT id) {
  char16_t buf[1024];
  int n = LoadStringW(inst, id, buf, 1024);
  return n > 0 ? std::u16string(buf, static_cast<size_t>(n)) : std::u16string();
}

// The text of a tool: stored, a string resource, or asked of the tool's window.
std::u16string toolText(HWND h, int index) {
  Tip* s = tipOf(h);
  if (!s || index < 0 || index >= static_cast<int>(s->tools.size())) return {};
  Tool t = s->tools[index];
  if (t.resource) return loadString(t.hinst, t.resource);
  if (!t.callback) return t.text;
  std::u16string text;
  HINSTANCE inst = nullptr;
  UINT flags = t.flags;
  if (t.ansi) {
    NMTTDISPINFOA nm{};
    nm.hdr = NMHDR{h, t.id, TTN_GETDISPINFOA};
    nm.lpszText = nm.szText;
    nm.uFlags = t.flags;
    nm.lParam = t.param;
    if (t.hwnd) SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
    inst = nm.hinst;
    flags = nm.uFlags;
    if (nm.hinst && nm.lpszText && IS_INTRESOURCE(nm.lpszText))
      text = loadString(nm.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(nm.lpszText)));
    else if (nm.lpszText == nm.szText)
      text = fromAnsi(std::string(nm.szText, strnlen(nm.szText, sizeof nm.szText)).c_str());
    else if (nm.lpszText && !IS_INTRESOURCE(nm.lpszText) && reinterpret_cast<LONG_PTR>(nm.lpszText) != -1)
      text = fromAnsi(nm.lpszText);
  } else {
    NMTTDISPINFOW nm{};
    nm.hdr = NMHDR{h, t.id, TTN_GETDISPINFOW};
    nm.lpszText = nm.szText;
    nm.uFlags = t.flags;
    nm.lParam = t.param;
    if (t.hwnd) SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
    inst = nm.hinst;
    flags = nm.uFlags;
    if (nm.hinst && nm.lpszText && IS_INTRESOURCE(nm.lpszText))
      text = loadString(nm.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(nm.lpszText)));
    else if (nm.lpszText == nm.szText)
      text.assign(nm.szText, std::char_traits<char16_t>::length(nm.szText));
    else if (nm.lpszText && !IS_INTRESOURCE(nm.lpszText) && reinterpret_cast<LONG_PTR>(nm.lpszText) != -1)
      text = nm.lpszText;
  }
  (void)inst;
  // TTF_DI_SETITEM: the answer becomes the tool's text for good.
  if (flags & TTF_DI_SETITEM) {
    s = tipOf(h);
    if (s && index < static_cast<int>(s->tools.size()) && s->tools[index].hwnd == t.hwnd &&
        s->tools[index].id == t.id) {
      s->tools[index].callback = false;
      s->tools[index].text = text;
    }
  }
  return text;
}

// --- layout and showing ---------------------------------------------------------------------

HFONT fontOf(const Tip& s) {
  return s.font ? s.font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

UINT textFormat(HWND h, const Tip& s) {
  UINT f = DT_EXPANDTABS | DT_LEFT | DT_TOP;
  if (styleOf(h) & TTS_NOPREFIX) f |= DT_NOPREFIX;
  f |= s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
  return f;
}

constexpr int kPadX = 3, kPadY = 2;  // inside the border, around the text

SIZE bubbleSize(HWND h, const Tip& s, const std::u16string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fontOf(s));
  int limit =
      s.maxWidth >= 0 ? std::max(1, s.maxWidth - 2 * (kPadX + 1) - s.margin.left - s.margin.right) : 32767;
  RECT r{0, 0, limit, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, textFormat(h, s) | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{r.right - r.left + 2 * (kPadX + 1) + s.margin.left + s.margin.right,
              r.bottom - r.top + 2 * (kPadY + 1) + s.margin.top + s.margin.bottom};
}

RECT toolScreenRect(const Tool& t) {
  RECT r{};
  if (t.flags & TTF_IDISHWND) {
    GetWindowRect(reinterpret_cast<HWND>(t.id), &r);
    return r;
  }
  r = t.rect;
  if (t.hwnd) MapWindowPoints(t.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void pop(HWND h);

// Shows the tip of a tool: asks for its text, sizes and places the window, starts auto-pop.
void show(HWND h, int index) {
  Tip* s = tipOf(h);
  if (!s || index < 0 || index >= static_cast<int>(s->tools.size())) return;
  KillTimer(h, kShowTimer);
  std::u16string text = toolText(h, index);
  s = tipOf(h);
  if (!s || index >= static_cast<int>(s->tools.size())) return;
  if (text.empty()) {  // nothing to show
    if (s->shown >= 0) pop(h);
    return;
  }
  Tool t = s->tools[index];
  s->shown = index;
  s->shownText = text;
  SIZE size = bubbleSize(h, *s, text);
  POINT at{};
  bool tracked = (t.flags & TTF_TRACK) && s->tracking == index;
  if (tracked) {
    at = s->trackPos;
    if (!(t.flags & TTF_ABSOLUTE)) at.y += kCursorOffset;
    if (t.flags & TTF_CENTERTIP) at.x -= size.cx / 2;
  } else if (t.flags & TTF_CENTERTIP) {
    RECT r = toolScreenRect(t);
    at = POINT{(r.left + r.right) / 2 - size.cx / 2, r.bottom + 2};
  } else {
    POINT m = s->mouse;
    if (!s->haveMouse) GetCursorPos(&m);
    at = POINT{m.x, m.y + kCursorOffset};
  }
  if (!tracked || !(t.flags & TTF_ABSOLUTE)) {
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    if (cx > 0 && at.x + size.cx > cx) at.x = cx - size.cx;
    if (cy > 0 && at.y + size.cy > cy) at.y = at.y - size.cy - 2 * kCursorOffset;
    at.x = std::max(0L, static_cast<long>(at.x));
    at.y = std::max(0L, static_cast<long>(at.y));
  }
  SetWindowPos(h, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
  // TTN_SHOW: a non-zero answer means the owner has placed the window itself.
  notifyTool(h, t, TTN_SHOW);
  if (!IsWindow(h)) return;
  InvalidateRect(h, nullptr, TRUE);
  SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  s = tipOf(h);
  if (s && !tracked) SetTimer(h, kAutoPopTimer, static_cast<UINT>(delayOf(*s, TTDT_AUTOPOP)), nullptr);
}

void pop(HWND h) {
  KillTimer(h, kAutoPopTimer);
  Tip* s = tipOf(h);
  if (!s || s->shown < 0) return;
  int index = s->shown;
  s->shown = -1;
  s->shownText.clear();
  ShowWindow(h, SW_HIDE);
  s = tipOf(h);
  if (s && index < static_cast<int>(s->tools.size())) notifyTool(h, s->tools[index], TTN_POP);
}

// The tool at a point of a window's client area.
int hitTool(const Tip& s, HWND hwnd, POINT pt) {
  for (size_t k = 0; k < s.tools.size(); ++k) {
    const Tool& t = s.tools[k];
    if (t.flags & TTF_TRACK) continue;
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == hwnd) return static_cast<int>(k);
    } else if (t.hwnd == hwnd && PtInRect(&t.rect, pt)) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

// Tips show for inactive windows only with TTS_ALWAYSTIP.
bool mayShow(HWND h, const Tool& t) {
  if (styleOf(h) & TTS_ALWAYSTIP) return true;
  HWND w = (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
  HWND root = w ? GetAncestor(w, GA_ROOT) : nullptr;
  HWND active = GetActiveWindow();
  return root && (root == active || GetWindow(active, GW_OWNER) == root);
}

void relay(HWND h, const MSG& m) {
  Tip* s = tipOf(h);
  if (!s || !s->active) return;
  if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST || m.message == WM_MOUSEWHEEL) {
    if (m.message != WM_NCMOUSEMOVE) return;
  }
  POINT pt{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
  POINT screen = pt;
  if (m.message == WM_NCMOUSEMOVE) {
    if (m.hwnd) ScreenToClient(m.hwnd, &pt);
  } else if (m.hwnd) {
    ClientToScreen(m.hwnd, &screen);
  }
  s->mouse = screen;
  s->haveMouse = true;
  GetCursorPos(&s->cursorAtRelay);
  int hit = m.message == WM_NCMOUSEMOVE ? -1 : hitTool(*s, m.hwnd, pt);
  if (hit >= 0 && !mayShow(h, s->tools[hit])) hit = -1;
  if (m.message != WM_MOUSEMOVE && m.message != WM_NCMOUSEMOVE) {
    // A button: the tip goes and stays away while the mouse is on this tool.
    KillTimer(h, kShowTimer);
    s->suppressed = hit;
    s->hot = hit;
    pop(h);
    return;
  }
  if (hit != s->suppressed) s->suppressed = -1;
  if (hit < 0) {
    KillTimer(h, kShowTimer);
    s->hot = -1;
    if (s->shown >= 0 && s->tracking < 0) pop(h);
    return;
  }
  if (hit == s->hot) return;  // still on the same tool: nothing changes
  s->hot = hit;
  if (hit == s->suppressed) return;
  bool wasShown = s->shown >= 0 && s->tracking < 0;
  int delay = delayOf(*s, wasShown ? TTDT_RESHOW : TTDT_INITIAL);
  if (wasShown) pop(h);
  if (!IsWindow(h)) return;
  SetTimer(h, kShowTimer, static_cast<UINT>(std::max(1, delay)), nullptr);
  SetTimer(h, kLeaveTimer, kLeaveCheckMs, nullptr);
}

// The mouse may leave a tool without its window getting another message (onto a window that
// relays nothing): once the cursor has moved since the last relayed message and is off the
// tool, the tool is left.
void checkLeave(HWND h) {
  Tip* s = tipOf(h);
  if (!s) return;
  int k = s->hot >= 0 ? s->hot : s->shown;
  if (k < 0 || k == s->tracking) {
    KillTimer(h, kLeaveTimer);
    return;
  }
  POINT c{};
  GetCursorPos(&c);
  if (c.x == s->cursorAtRelay.x && c.y == s->cursorAtRelay.y) return;
  const Tool& t = s->tools[k];
  RECT r = toolScreenRect(t);
  bool inside = PtInRect(&r, c);
  if (inside && (t.flags & TTF_IDISHWND)) {
    HWND under = WindowFromPoint(c);
    HWND tool = reinterpret_cast<HWND>(t.id);
    inside = under == tool || IsChild(tool, under) || under == h;
  }
  if (inside) return;
  KillTimer(h, kLeaveTimer);
  KillTimer(h, kShowTimer);
  s->hot = -1;
  s->suppressed = -1;
  if (s->shown >= 0 && s->tracking < 0) pop(h);
}

// --- subclassing of TTF_SUBCLASS tool windows -----------------------------------------------

struct Subclass {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
};

std::map<HWND, Subclass>& subclasses() {
  static auto* m = new std::map<HWND, Subclass>;
  return *m;
}

LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC previous = nullptr;
  std::vector<HWND> targets;
  {
    std::lock_guard<std::mutex> l(mapMutex());
    auto it = subclasses().find(hwnd);
    if (it == subclasses().end()) return DefWindowProcW(hwnd, msg, wp, lp);
    previous = it->second.previous;
    targets = it->second.tips;
  }
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) || msg == WM_NCMOUSEMOVE) {
    MSG m{hwnd, msg, wp, lp, 0, {}};
    for (HWND tip : targets)
      if (IsWindow(tip)) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  LRESULT r = CallWindowProcW(previous, hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // Our procedure stays in place if somebody subclassed the window after us.
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(subclassProc))
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    std::lock_guard<std::mutex> l(mapMutex());
    subclasses().erase(hwnd);
  }
  return r;
}

HWND subclassTarget(const Tool& t) {
  return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
}

void subclass(HWND tip, const Tool& t) {
  HWND w = subclassTarget(t);
  if (!w || !IsWindow(w)) return;
  std::lock_guard<std::mutex> l(mapMutex());
  auto it = subclasses().find(w);
  if (it == subclasses().end()) {
    Subclass sc;
    sc.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    it = subclasses().emplace(w, sc).first;
  }
  if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
    it->second.tips.push_back(tip);
}

// Takes the tip off a window's relay list when none of its tools needs the window any more.
void unsubclass(HWND tip, HWND w) {
  if (Tip* s = tipOf(tip))
    for (auto& t : s->tools)
      if ((t.flags & TTF_SUBCLASS) && subclassTarget(t) == w) return;
  std::lock_guard<std::mutex> l(mapMutex());
  auto it = subclasses().find(w);
  if (it == subclasses().end()) return;
  auto& v = it->second.tips;
  v.erase(std::remove(v.begin(), v.end(), tip), v.end());
  if (v.empty() && GetWindowLongPtrW(w, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(subclassProc)) {
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    subclasses().erase(it);
  }
}

// --- the messages that carry a TOOLINFO, in both character sets ----------------------------

template <typename Info>
LRESULT toolMessage(HWND h, UINT msg, WPARAM wp, Info* ti, bool ansi) {
  Tip* s = tipOf(h);
  if (!s) return 0;
  UINT kind = msg;
  if (ansi) {
    switch (msg) {
      case TTM_ADDTOOLA:
        kind = TTM_ADDTOOLW;
        break;
      case TTM_DELTOOLA:
        kind = TTM_DELTOOLW;
        break;
      case TTM_NEWTOOLRECTA:
        kind = TTM_NEWTOOLRECTW;
        break;
      case TTM_GETTOOLINFOA:
        kind = TTM_GETTOOLINFOW;
        break;
      case TTM_SETTOOLINFOA:
        kind = TTM_SETTOOLINFOW;
        break;
      case TTM_UPDATETIPTEXTA:
        kind = TTM_UPDATETIPTEXTW;
        break;
      case TTM_ENUMTOOLSA:
        kind = TTM_ENUMTOOLSW;
        break;
      case TTM_GETCURRENTTOOLA:
        kind = TTM_GETCURRENTTOOLW;
        break;
      case TTM_GETTEXTA:
        kind = TTM_GETTEXTW;
        break;
    }
  }
  if (kind == TTM_GETCURRENTTOOLW) {
    if (s->shown < 0) return FALSE;
    if (ti && sizeValid(ti)) fillInfo(ti, s->tools[s->shown]);
    return TRUE;
  }
  if (!sizeValid(ti)) return FALSE;
  switch (kind) {
    case TTM_ADDTOOLW: {
      Tool t = toolFrom(ti, ansi);
      if (t.callback && !t.hwnd) return FALSE;  // nobody to ask for the text
      int existing = findTool(*s, ti);
      if (existing >= 0) s->tools.erase(s->tools.begin() + existing);
      s->tools.push_back(t);
      if (t.flags & TTF_SUBCLASS) subclass(h, t);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      int k = findTool(*s, ti);
      if (k < 0) return 0;
      if (s->shown == k) pop(h);
      s = tipOf(h);
      if (!s) return 0;
      if (s->hot == k) {
        KillTimer(h, kShowTimer);
        s->hot = -1;
      }
      Tool gone = s->tools[k];
      s->tools.erase(s->tools.begin() + k);
      for (int* idx : {&s->hot, &s->shown, &s->suppressed, &s->tracking}) {
        if (*idx == k)
          *idx = -1;
        else if (*idx > k)
          --*idx;
      }
      if (gone.flags & TTF_SUBCLASS) unsubclass(h, subclassTarget(gone));
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      int k = findTool(*s, ti);
      if (k >= 0) s->tools[k].rect = ti->rect;
      return 0;
    }
    case TTM_GETTOOLINFOW: {
      int k = findTool(*s, ti);
      if (k < 0) return FALSE;
      fillInfo(ti, s->tools[k]);
      return TRUE;
    }
    case TTM_SETTOOLINFOW: {
      int k = findTool(*s, ti);
      if (k < 0) return 0;
      Tool t = toolFrom(ti, ansi);
      bool hadSubclass = s->tools[k].flags & TTF_SUBCLASS;
      s->tools[k] = t;
      if (t.flags & TTF_SUBCLASS)
        subclass(h, t);
      else if (hadSubclass)
        unsubclass(h, subclassTarget(t));
      if (s->shown == k) show(h, k);
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      int k = findTool(*s, ti);
      if (k < 0) return 0;
      takeText(s->tools[k], ti);
      if (s->shown == k) show(h, k);
      return 0;
    }
    case TTM_ENUMTOOLSW: {
      if (wp >= s->tools.size()) return FALSE;
      fillInfo(ti, s->tools[wp]);
      return TRUE;
    }
    case TTM_GETTEXTW: {
      int k = findTool(*s, ti);
      // wParam is the buffer's size in characters; 0 stands for the older 80.
      size_t room = wp ? wp : kMaxInfoText;
      if (k < 0) {
        copyOut(ti->lpszText, u"", room);
        return 0;
      }
      std::u16string text = toolText(h, k);
      copyOut(ti->lpszText, text, room);
      return 0;
    }
  }
  return 0;
}

template <typename HitInfo>
LRESULT hitTest(HWND h, HitInfo* hi) {
  Tip* s = tipOf(h);
  if (!s || !hi) return FALSE;
  int k = hitTool(*s, hi->hwnd, hi->pt);
  if (k < 0) return FALSE;
  if (hi->ti.cbSize >= 40) fillInfo(&hi->ti, s->tools[k]);
  return TRUE;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Tip* s = tipOf(h);
  if (dc && s) {
    RECT rc{};
    GetClientRect(h, &rc);
    COLORREF back = s->customBack ? s->back : GetSysColor(COLOR_INFOBK);
    COLORREF fore = s->customFore ? s->fore : GetSysColor(COLOR_INFOTEXT);
    HBRUSH fill = CreateSolidBrush(back);
    FillRect(dc, &rc, fill);
    DeleteObject(fill);
    // A one-pixel frame; a balloon is drawn as the same plain box.
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &rc, frame);
    DeleteObject(frame);
    HGDIOBJ old = SelectObject(dc, fontOf(*s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    RECT tr{rc.left + 1 + kPadX + s->margin.left, rc.top + 1 + kPadY + s->margin.top,
            rc.right - 1 - kPadX - s->margin.right, rc.bottom - 1 - kPadY - s->margin.bottom};
    DrawTextW(dc, s->shownText.c_str(), static_cast<int>(s->shownText.size()), &tr, textFormat(h, *s));
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

LRESULT CALLBACK tooltipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      {
        std::lock_guard<std::mutex> l(mapMutex());
        tips()[h];
      }
      // Always an owned popup tool window, whatever the creator asked for.
      if (auto w = find(h)) {
        Lock l(mutex());
        w->style = (w->style & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) | WS_POPUP;
        w->exStyle = (w->exStyle & ~(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_NCDESTROY: {
      Tip* s = tipOf(h);
      if (s) {
        std::vector<HWND> windows;
        for (auto& t : s->tools)
          if (t.flags & TTF_SUBCLASS) windows.push_back(subclassTarget(t));
        s->tools.clear();
        for (HWND w : windows) unsubclass(h, w);
      }
      {
        std::lock_guard<std::mutex> l(mapMutex());
        tips().erase(h);
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_SETFONT:
      if (Tip* s = tipOf(h)) s->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      Tip* s = tipOf(h);
      return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    }
    case WM_TIMER:
      if (wp == kShowTimer) {
        KillTimer(h, kShowTimer);
        Tip* s = tipOf(h);
        if (s && s->active && s->hot >= 0 && s->hot != s->suppressed) show(h, s->hot);
        return 0;
      }
      if (wp == kAutoPopTimer) {
        pop(h);
        return 0;
      }
      if (wp == kLeaveTimer) {
        checkLeave(h);
        return 0;
      }
      return 0;
  }
  Tip* s = tipOf(h);
  if (!s) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case TTM_ADDTOOLW:
    case TTM_DELTOOLW:
    case TTM_NEWTOOLRECTW:
    case TTM_GETTOOLINFOW:
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW:
    case TTM_ENUMTOOLSW:
    case TTM_GETCURRENTTOOLW:
    case TTM_GETTEXTW:
      return toolMessage(h, msg, wp, reinterpret_cast<TTTOOLINFOW*>(lp), false);
    case TTM_ADDTOOLA:
    case TTM_DELTOOLA:
    case TTM_NEWTOOLRECTA:
    case TTM_GETTOOLINFOA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA:
    case TTM_ENUMTOOLSA:
    case TTM_GETCURRENTTOOLA:
    case TTM_GETTEXTA:
      return toolMessage(h, msg, wp, reinterpret_cast<TTTOOLINFOA*>(lp), true);
    case TTM_HITTESTW:
      return hitTest(h, reinterpret_cast<TTHITTESTINFOW*>(lp));
    case TTM_HITTESTA:
      return hitTest(h, reinterpret_cast<TTHITTESTINFOA*>(lp));
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_RELAYEVENT:
      if (lp) relay(h, *reinterpret_cast<const MSG*>(lp));
      return 0;
    case TTM_ACTIVATE:
      s->active = wp != 0;
      if (!s->active) {
        KillTimer(h, kShowTimer);
        s->hot = -1;
        pop(h);
      }
      return 0;
    case TTM_SETDELAYTIME: {
      int ms = static_cast<short>(LOWORD(lp));
      if (ms < 0) ms = -1;  // back to the default
      switch (wp) {
        case TTDT_AUTOMATIC:
          s->initial = ms;
          s->autoPop = ms < 0 ? -1 : ms * 10;
          s->reshow = ms < 0 ? -1 : ms / 5;
          break;
        case TTDT_RESHOW:
          s->reshow = ms;
          break;
        case TTDT_AUTOPOP:
          s->autoPop = ms;
          break;
        case TTDT_INITIAL:
          s->initial = ms;
          break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return delayOf(*s, wp == TTDT_AUTOMATIC ? TTDT_INITIAL : wp);
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lp);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->maxWidth;
    case TTM_SETTIPBKCOLOR:
      s->back = static_cast<COLORREF>(wp);
      s->customBack = true;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      s->fore = static_cast<COLORREF>(wp);
      s->customFore = true;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return s->customBack ? s->back : GetSysColor(COLOR_INFOBK);
    case TTM_GETTIPTEXTCOLOR:
      return s->customFore ? s->fore : GetSysColor(COLOR_INFOTEXT);
    case TTM_SETMARGIN:
      if (lp) s->margin = *reinterpret_cast<const RECT*>(lp);
      return 0;
    case TTM_GETMARGIN:
      if (lp) *reinterpret_cast<RECT*>(lp) = s->margin;
      return 0;
    case TTM_POP:
      KillTimer(h, kShowTimer);
      pop(h);
      return 0;
    case TTM_POPUP: {
      // Shows the tip of the tool under the last mouse point at once.
      int k = s->hot >= 0 ? s->hot : s->shown;
      if (k < 0) {
        POINT cursor{};
        GetCursorPos(&cursor);
        for (size_t i = 0; i < s->tools.size() && k < 0; ++i) {
          RECT r = toolScreenRect(s->tools[i]);
          if (!(s->tools[i].flags & TTF_TRACK) && PtInRect(&r, cursor)) k = static_cast<int>(i);
        }
        if (k >= 0) {
          s->mouse = cursor;
          s->cursorAtRelay = cursor;
          s->haveMouse = true;
          SetTimer(h, kLeaveTimer, kLeaveCheckMs, nullptr);
        }
      }
      if (k >= 0) show(h, k);
      return 0;
    }
    case TTM_UPDATE:
      if (s->shown >= 0) show(h, s->shown);
      return 0;
    case TTM_WINDOWFROMPOINT:
      return lp ? reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lp))) : 0;
    case TTM_TRACKACTIVATE: {
      auto* ti = reinterpret_cast<TTTOOLINFOW*>(lp);
      if (!sizeValid(ti)) return 0;
      int k = findTool(*s, ti);
      if (k < 0 || !(s->tools[k].flags & TTF_TRACK)) return 0;
      if (wp) {
        if (s->shown >= 0 && s->shown != k) pop(h);
        s = tipOf(h);
        if (!s) return 0;
        s->tracking = k;
        show(h, k);
      } else if (s->tracking == k) {
        s->tracking = -1;
        pop(h);
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      s->trackPos = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (s->tracking >= 0 && s->shown == s->tracking) show(h, s->tracking);
      return 0;
    case TTM_GETBUBBLESIZE: {
      auto* ti = reinterpret_cast<TTTOOLINFOW*>(lp);
      if (!sizeValid(ti)) return 0;
      int k = findTool(*s, ti);
      if (k < 0) return 0;
      std::u16string text = toolText(h, k);
      s = tipOf(h);
      if (!s) return 0;
      SIZE size = bubbleSize(h, *s, text);
      return MAKELONG(size.cx, size.cy);
    }
    case TTM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return FALSE;
      int dx = 1 + kPadX, dy = 1 + kPadY;
      if (wp) {
        r->left -= dx + s->margin.left;
        r->top -= dy + s->margin.top;
        r->right += dx + s->margin.right;
        r->bottom += dy + s->margin.bottom;
      } else {
        r->left += dx + s->margin.left;
        r->top += dy + s->margin.top;
        r->right -= dx + s->margin.right;
        r->bottom -= dy + s->margin.bottom;
      }
      return TRUE;
    }
    case TTM_SETTITLEW:
    case TTM_SETTITLEA:
      return TRUE;  // titles are accepted; the plain box does not draw them
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void registerTooltipClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = tooltipProc;
  wc.lpszClassName = TOOLTIPS_CLASSW;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail
