// Property sheets: a frame dialog holding page dialogs, one shown at a time. Two forms share the
// pages, their creation on first display and their notifications: the tabbed sheet (a tab control
// over the pages, OK, Cancel, Apply and Help) and the wizard (Back, Next, Finish, Cancel, Help).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "internal.h"

// A page handle: the page with its own copies of the texts it names.
struct _PSP {
  PROPSHEETPAGEW page;
  std::array<std::u16string, 4> texts;
};

namespace {

constexpr int kTabId = 0x3020;
constexpr int kGap = 7;  // pixels between the sheet's edge, the tabs and the buttons

// Makes the page's texts (template name, titles) point at copies in `store`; resource ids stay.
void ownTexts(PROPSHEETPAGEW& d, std::array<std::u16string, 4>& store) {
  LPCWSTR* fields[] = {&d.pszTemplate, &d.pszTitle, &d.pszHeaderTitle, &d.pszHeaderSubTitle};
  for (size_t k = 0; k < store.size(); ++k) {
    if (!*fields[k] || IS_INTRESOURCE(*fields[k])) continue;
    store[k] = *fields[k];
    *fields[k] = store[k].c_str();
  }
}

// The wide form of an ANSI page; its texts are kept in `store`.
PROPSHEETPAGEW widePage(const PROPSHEETPAGEA& a, std::array<std::u16string, 4>& store) {
  static_assert(sizeof(PROPSHEETPAGEA) == sizeof(PROPSHEETPAGEW));
  PROPSHEETPAGEW w{};
  w.dwSize = sizeof w;
  w.dwFlags = a.dwFlags;
  w.hInstance = a.hInstance;
  w.hIcon = a.hIcon;
  w.pfnDlgProc = a.pfnDlgProc;
  w.lParam = a.lParam;
  // Same layout: the callback gets the page with its fields where it expects them.
  w.pfnCallback = reinterpret_cast<LPFNPSPCALLBACKW>(a.pfnCallback);
  w.pcRefParent = a.pcRefParent;
  LPCSTR from[] = {a.pszTemplate, a.pszTitle, a.pszHeaderTitle, a.pszHeaderSubTitle};
  LPCWSTR* to[] = {&w.pszTemplate, &w.pszTitle, &w.pszHeaderTitle, &w.pszHeaderSubTitle};
  for (size_t k = 0; k < store.size(); ++k) {
    if (!from[k] || IS_INTRESOURCE(from[k])) {
      *to[k] = reinterpret_cast<LPCWSTR>(from[k]);
    } else {
      store[k] = qebo::ui::detail::fromAnsi(from[k]);
      *to[k] = store[k].c_str();
    }
  }
  return w;
}

struct Page {
  PROPSHEETPAGEW desc{};                // its address is what the page's WM_INITDIALOG gets: it must not move
  std::array<std::u16string, 4> texts;  // the texts desc names, when given as strings
  HPROPSHEETPAGE handle = nullptr;      // owned by the sheet once handed to it
  HWND hwnd = nullptr;
  bool changed = false;
  ~Page() {
    if (desc.dwFlags & PSP_USECALLBACK && desc.pfnCallback) desc.pfnCallback(nullptr, PSPCB_RELEASE, &desc);
    if (handle) DestroyPropertySheetPage(handle);
  }
};

struct Sheet {
  DWORD flags = 0;
  bool wizard = false;
  std::vector<std::unique_ptr<Page>> pages;
  int current = -1;
  HWND hwnd = nullptr;
  HWND tab = nullptr;
  HINSTANCE instance = nullptr;
  PFNPROPSHEETCALLBACK callback = nullptr;
  std::u16string startTitle;  // PSH_USEPSTARTPAGE: the title of the page to start on
  std::u16string caption;     // the header's caption
  bool modal = true;
  bool ended = false;
  int start = 0;
  bool failed = false;
  bool saved = false;   // an Apply went through: the sheet reports changes saved
  INT_PTR restart = 0;  // ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM as a page asked
  INT_PTR result = -1;  // the end result, once ended
  RECT pageRect{};      // where the tabbed sheet's pages go, in the frame's client coordinates
};

Sheet* sheetOf(HWND hwnd) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

int pageCount(const Sheet& s) { return static_cast<int>(s.pages.size()); }

LRESULT notifyPage(Sheet& s, int index, UINT code, LPARAM param = 0) {
  if (index < 0 || index >= pageCount(s)) return 0;
  HWND page = s.pages[index]->hwnd;
  if (!page) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.hwnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = param;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Text given as a string or as a string resource of the module.
std::u16string textOf(HINSTANCE module, LPCWSTR text) {
  if (!text) return {};
  if (!IS_INTRESOURCE(text)) return text;
  char16_t buf[512]{};
  int n = LoadStringW(module, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), buf, 512);
  return std::u16string(buf, buf + std::max(n, 0));
}

const qebo::ui::DialogTemplate* templateOf(const PROPSHEETPAGEW& d) {
  HRSRC r = FindResourceW(d.hInstance, d.pszTemplate, RT_DIALOG);
  return r ? static_cast<const qebo::ui::DialogTemplate*>(LockResource(LoadResource(d.hInstance, r)))
           : nullptr;
}

// The tab's title: the page's own title, or the caption of its dialog template.
std::u16string titleOf(const PROPSHEETPAGEW& d) {
  if (d.dwFlags & PSP_USETITLE) return textOf(d.hInstance, d.pszTitle);
  const auto* t = templateOf(d);
  return t ? t->caption : std::u16string();
}

SIZE pageSize(const PROPSHEETPAGEW& d) {
  const auto* t = templateOf(d);
  if (!t) return SIZE{0, 0};
  SIZE bu = qebo::ui::dialogBaseUnits(t->fontFace, t->pointSize);
  return SIZE{MulDiv(t->cx, bu.cx, 4), MulDiv(t->cy, bu.cy, 8)};
}

int indexOfHwnd(const Sheet& s, HWND page) {
  for (int k = 0; k < pageCount(s); ++k)
    if (page && s.pages[k]->hwnd == page) return k;
  return -1;
}

// A page named by its handle, or by the PROPSHEETPAGE the sheet gave it.
int indexOfHandle(const Sheet& s, LPARAM handle) {
  for (int k = 0; k < pageCount(s); ++k)
    if (handle && (reinterpret_cast<LPARAM>(s.pages[k]->handle) == handle ||
                   reinterpret_cast<LPARAM>(&s.pages[k]->desc) == handle))
      return k;
  return -1;
}

int indexOfId(const Sheet& s, LRESULT id) {
  for (int k = 0; k < pageCount(s); ++k)
    if (reinterpret_cast<LRESULT>(s.pages[k]->desc.pszTemplate) == id) return k;
  return -1;
}

// The wizard frame grows to hold the page and its buttons.
void layoutWizard(Sheet& s, HWND page) {
  RECT pr{};
  GetWindowRect(page, &pr);
  int w = pr.right - pr.left, h = pr.bottom - pr.top;
  RECT cr{};
  GetClientRect(s.hwnd, &cr);
  RECT unit{0, 0, 50, 14};
  MapDialogRect(s.hwnd, &unit);
  int bw = unit.right, bh = unit.bottom, gap = kGap;
  int needW = std::max<int>(w, 5 * (bw + gap) + gap), needH = h + bh + 2 * gap;
  if (cr.right < needW || cr.bottom < needH) {
    RECT wr{};
    GetWindowRect(s.hwnd, &wr);
    SetWindowPos(s.hwnd, nullptr, 0, 0, wr.right - wr.left + std::max<int>(0, needW - cr.right),
                 wr.bottom - wr.top + std::max<int>(0, needH - cr.bottom), SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(s.hwnd, &cr);
  }
  SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Buttons right-aligned along the bottom: Back, Next/Finish, Cancel, Help.
  int y = cr.bottom - gap - bh, x = cr.right - gap - bw;
  for (int id : {IDHELP, IDCANCEL}) {
    HWND b = GetDlgItem(s.hwnd, id);
    if (id == IDHELP && !(s.flags & PSH_HASHELP)) continue;
    MoveWindow(b, x, y, bw, bh, TRUE);
    x -= bw + gap;
  }
  MoveWindow(GetDlgItem(s.hwnd, ID_WIZNEXT), x, y, bw, bh, TRUE);
  MoveWindow(GetDlgItem(s.hwnd, ID_WIZFINISH), x, y, bw, bh, TRUE);
  MoveWindow(GetDlgItem(s.hwnd, ID_WIZBACK), x - bw, y, bw, bh, TRUE);
}

// The tabbed frame: tabs round a page area as large as the largest page, the buttons below.
void layoutTabbed(Sheet& s) {
  int pw = 0, ph = 0;
  for (auto& p : s.pages) {
    SIZE z = pageSize(p->desc);
    pw = std::max<int>(pw, z.cx);
    ph = std::max<int>(ph, z.cy);
  }
  pw = std::max(pw, 120);
  ph = std::max(ph, 60);
  // The tabs' rows depend on the control's width, the width only on the page area.
  RECT want{0, 0, pw, ph};
  MoveWindow(s.tab, kGap, kGap, pw + 100, ph + 100, FALSE);
  TabCtrl_AdjustRect(s.tab, TRUE, &want);
  int tw = want.right - want.left;
  MoveWindow(s.tab, kGap, kGap, tw, ph + 100, FALSE);
  want = RECT{0, 0, pw, ph};
  TabCtrl_AdjustRect(s.tab, TRUE, &want);
  int th = want.bottom - want.top;
  MoveWindow(s.tab, kGap, kGap, tw, th, TRUE);
  RECT display{0, 0, tw, th};
  TabCtrl_AdjustRect(s.tab, FALSE, &display);
  OffsetRect(&display, kGap, kGap);
  s.pageRect = display;

  RECT unit{0, 0, 50, 14};
  MapDialogRect(s.hwnd, &unit);
  const int bw = unit.right, bh = unit.bottom, between = 6;
  std::vector<HWND> shown;
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}) {
    HWND b = GetDlgItem(s.hwnd, id);
    if (b && (GetWindowLongPtrW(b, GWL_STYLE) & WS_VISIBLE)) shown.push_back(b);
  }
  const int row = static_cast<int>(shown.size()) * (bw + between) - between;
  const int cw = std::max(tw + 2 * kGap, row + 2 * kGap);
  const int y = kGap + th + kGap, ch = y + bh + kGap;
  int x = cw - kGap - row;
  for (HWND b : shown) {
    MoveWindow(b, x, y, bw, bh, TRUE);
    x += bw + between;
  }
  RECT wr{0, 0, cw, ch};
  AdjustWindowRectEx(&wr, static_cast<DWORD>(GetWindowLongPtrW(s.hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE)));
  SetWindowPos(s.hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top, SWP_NOMOVE | SWP_NOZORDER);
}

bool createPage(Sheet& s, int index) {
  Page& p = *s.pages[index];
  if (p.hwnd) return true;
  if (p.desc.dwFlags & PSP_USECALLBACK && p.desc.pfnCallback &&
      !p.desc.pfnCallback(nullptr, PSPCB_CREATE, &p.desc))
    return false;
  p.hwnd = CreateDialogParamW(p.desc.hInstance, p.desc.pszTemplate, s.hwnd, p.desc.pfnDlgProc,
                              reinterpret_cast<LPARAM>(&p.desc));
  if (!p.hwnd) return false;
  SetWindowLongPtrW(p.hwnd, GWL_STYLE,
                    (GetWindowLongPtrW(p.hwnd, GWL_STYLE) & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD);
  if (GetParent(p.hwnd) != s.hwnd) SetParent(p.hwnd, s.hwnd);
  ShowWindow(p.hwnd, SW_HIDE);
  if (s.wizard) {
    layoutWizard(s, p.hwnd);
  } else {
    // Above the tab control, which is drawn first; every page takes the whole page area.
    const RECT& r = s.pageRect;
    SetWindowPos(p.hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  }
  return true;
}

void enableHelp(Sheet& s) {
  if (s.current >= 0)
    EnableWindow(GetDlgItem(s.hwnd, IDHELP), (s.pages[s.current]->desc.dwFlags & PSP_HASHELP) != 0);
}

// Wizard: leaves the current page (unless it objects) and shows `target`; a page that answers -1
// to PSN_SETACTIVE is passed over in the direction of travel.
bool setWizardPage(Sheet& s, int target, int step) {
  if (s.current >= 0 && s.current != target && notifyPage(s, s.current, PSN_KILLACTIVE)) return false;
  char16_t before[256]{};
  GetWindowTextW(s.hwnd, before, 256);
  while (target >= 0 && target < pageCount(s)) {
    if (!createPage(s, target)) break;
    int previous = s.current;
    s.current = target;
    // A wizard's title bar shows the page's title (the header's caption for a page without one);
    // set before PSN_SETACTIVE so that the page may change it there.
    std::u16string title = titleOf(s.pages[target]->desc);
    SetWindowTextW(s.hwnd, (title.empty() ? s.caption : title).c_str());
    LRESULT r = notifyPage(s, target, PSN_SETACTIVE);
    if (r == 0) {
      if (previous >= 0 && previous != target) ShowWindow(s.pages[previous]->hwnd, SW_HIDE);
      ShowWindow(s.pages[target]->hwnd, SW_SHOW);
      enableHelp(s);
      return true;
    }
    s.current = previous;
    if (r == -1) {
      target += step ? step : 1;
    } else {
      int k = indexOfId(s, r);
      if (k < 0 || k == target) break;
      target = k;
    }
  }
  SetWindowTextW(s.hwnd, before);
  return false;
}

// Tabbed sheet: shows page `target` (made on first display); the page being left has been asked
// already. The focus stays where it was unless it was on the page that goes.
bool showTabbedPage(Sheet& s, int target) {
  if (target < 0 || target >= pageCount(s)) return false;
  HWND focus = GetFocus();
  HWND old = s.current >= 0 && s.current != target ? s.pages[s.current]->hwnd : nullptr;
  const bool focusOnOld = old && focus && (focus == old || IsChild(old, focus));
  const bool first = s.current < 0;
  if (!createPage(s, target)) {
    if (s.current >= 0) TabCtrl_SetCurSel(s.tab, s.current);
    return false;
  }
  HWND page = s.pages[target]->hwnd;
  TabCtrl_SetCurSel(s.tab, target);
  s.current = target;
  notifyPage(s, target, PSN_SETACTIVE);
  if (old && IsWindow(old)) ShowWindow(old, SW_HIDE);
  if (IsWindow(page)) ShowWindow(page, SW_SHOW);
  enableHelp(s);
  if (focusOnOld || (first && !focus)) {
    HWND next = IsWindow(page) ? GetNextDlgTabItem(page, nullptr, FALSE) : nullptr;
    SetFocus(next ? next : s.tab);
  } else if (!first && focus && IsWindow(focus) && GetFocus() != focus) {
    SetFocus(focus);  // making the page may have moved it
  }
  return true;
}

// Tabbed sheet: a change of page asked by a program; the current page may keep the sheet on it.
bool changeTabbedPage(Sheet& s, int target) {
  if (target < 0 || target >= pageCount(s)) return false;
  if (target == s.current) return true;
  if (s.current >= 0 && notifyPage(s, s.current, PSN_KILLACTIVE)) return false;
  return showTabbedPage(s, target);
}

void finish(Sheet& s, INT_PTR result) {
  if (s.ended) return;
  s.ended = true;
  s.result = result;
  if (s.modal) {
    EndDialog(s.hwnd, result);
  } else if (s.wizard) {
    DestroyWindow(s.hwnd);
  } else {
    // A modeless sheet stays until its owner sees it has ended (no current page) and destroys it.
    ShowWindow(s.hwnd, SW_HIDE);
  }
}

// What the tabbed sheet reports when it ends: changes saved or not, or the restart a page asked for.
INT_PTR tabbedResult(const Sheet& s) {
  if (!s.saved) return 0;
  return s.restart ? s.restart : 1;
}

void updateApply(Sheet& s) {
  bool any = std::any_of(s.pages.begin(), s.pages.end(), [](const auto& p) { return p->changed; });
  EnableWindow(GetDlgItem(s.hwnd, ID_APPLY_NOW), any);
}

// OK and Apply: the current page checks its fields, then every page made so far applies its
// changes. A page that finds them invalid keeps the sheet open (and on itself for PSNRET_INVALID).
bool apply(Sheet& s, bool closing) {
  if (s.current >= 0 && notifyPage(s, s.current, PSN_KILLACTIVE)) return false;
  for (int k = 0; k < pageCount(s); ++k) {
    if (!s.pages[k]->hwnd) continue;
    LRESULT r = notifyPage(s, k, PSN_APPLY, closing);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      if (r == PSNRET_INVALID && k != s.current) showTabbedPage(s, k);
      return false;
    }
  }
  s.saved = true;
  for (auto& p : s.pages) p->changed = false;
  updateApply(s);
  return true;
}

void wizButtons(Sheet& s, DWORD f) {
  HWND next = GetDlgItem(s.hwnd, ID_WIZNEXT), fin = GetDlgItem(s.hwnd, ID_WIZFINISH);
  EnableWindow(GetDlgItem(s.hwnd, ID_WIZBACK), (f & PSWIZB_BACK) != 0);
  bool finishing = (f & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  ShowWindow(next, finishing ? SW_HIDE : SW_SHOW);
  ShowWindow(fin, finishing ? SW_SHOW : SW_HIDE);
  EnableWindow(next, (f & PSWIZB_NEXT) != 0);
  EnableWindow(fin, (f & PSWIZB_FINISH) != 0);
}

void press(Sheet& s, int id) {
  if (s.ended || (s.current < 0 && (s.wizard || id == IDHELP))) return;
  switch (id) {
    case ID_WIZBACK:
    case ID_WIZNEXT: {
      if (!s.wizard) return;
      bool back = id == ID_WIZBACK;
      LRESULT r = notifyPage(s, s.current, back ? PSN_WIZBACK : PSN_WIZNEXT);
      if (r == -1) return;
      int target = r ? indexOfId(s, r) : s.current + (back ? -1 : 1);
      if (target >= 0) setWizardPage(s, target, back ? -1 : 1);
      return;
    }
    case ID_WIZFINISH:
      if (!s.wizard) return;
      if (notifyPage(s, s.current, PSN_WIZFINISH)) return;
      finish(s, 1);
      return;
    case IDOK:
      if (s.wizard || !apply(s, true)) return;
      finish(s, tabbedResult(s));
      return;
    case ID_APPLY_NOW:
      if (!s.wizard) apply(s, false);
      return;
    case IDCANCEL:
      if (notifyPage(s, s.current, PSN_QUERYCANCEL)) return;
      for (int k = 0; k < pageCount(s); ++k) notifyPage(s, k, PSN_RESET);
      finish(s, s.wizard ? 0 : tabbedResult(s));
      return;
    case IDHELP: {
      HWND page = s.pages[s.current]->hwnd;
      notifyPage(s, s.current, PSN_HELP);
      if (IsWindow(page)) SendMessageW(page, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
      return;
    }
  }
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp turn the pages of a tabbed sheet from
// anywhere in it: the key goes to the tab control, which asks the sheet as a click does.
bool sheetKey(Sheet& s, const MSG* m) {
  if (s.wizard || !s.tab || s.ended || !m || m->message != WM_KEYDOWN) return false;
  if (m->wParam != VK_TAB && m->wParam != VK_PRIOR && m->wParam != VK_NEXT) return false;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
  if (m->hwnd != s.hwnd && !IsChild(s.hwnd, m->hwnd)) return false;
  SendMessageW(s.tab, WM_KEYDOWN, m->wParam, m->lParam);
  return true;
}

// The tabbed sheets of this thread, and the message filter that gives them their keys inside
// dialog loops (the modal sheet's own, or IsDialogMessage in the owner's loop).
struct ThreadSheets {
  std::vector<Sheet*> sheets;
  HHOOK hook = nullptr;
};
thread_local ThreadSheets threadSheets;
// A modeless sheet whose frame is being made: should the frame go during its creation, the
// sheet is freed by PropertySheetW, not by the frame.
thread_local Sheet* sheetBeingMade = nullptr;

LRESULT CALLBACK sheetFilter(int code, WPARAM wp, LPARAM lp) {
  if (code >= 0) {
    auto* m = reinterpret_cast<MSG*>(lp);
    for (Sheet* s : std::vector<Sheet*>(threadSheets.sheets))
      if (sheetKey(*s, m)) return TRUE;
  }
  return CallNextHookEx(threadSheets.hook, code, wp, lp);
}

void watchKeys(Sheet* s) {
  threadSheets.sheets.push_back(s);
  if (!threadSheets.hook)
    threadSheets.hook = SetWindowsHookExW(WH_MSGFILTER, sheetFilter, nullptr, GetCurrentThreadId());
}

void unwatchKeys(Sheet* s) {
  auto& v = threadSheets.sheets;
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
  if (v.empty() && threadSheets.hook) {
    UnhookWindowsHookEx(threadSheets.hook);
    threadSheets.hook = nullptr;
  }
}

void setTitle(Sheet& s, DWORD style, LPCWSTR text) {
  std::u16string t = textOf(s.instance, text);
  if (style & PSH_PROPTITLE) t += u"のプロパティ";
  SetWindowTextW(s.hwnd, t.c_str());
}

bool initTabbed(Sheet& s) {
  s.tab = GetDlgItem(s.hwnd, kTabId);
  if (!s.tab) return false;
  for (int k = 0; k < pageCount(s); ++k) {
    std::u16string title = titleOf(s.pages[k]->desc);
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = title.data();
    TabCtrl_InsertItem(s.tab, k, &it);
    if (!s.startTitle.empty() && title == s.startTitle) s.start = k;
  }
  EnableWindow(GetDlgItem(s.hwnd, ID_APPLY_NOW), FALSE);
  layoutTabbed(s);
  watchKeys(&s);
  for (int k = 0; k < pageCount(s); ++k)
    if (s.pages[k]->desc.dwFlags & PSP_PREMATURE) createPage(s, k);
  return true;
}

// Adds a page to a tabbed sheet before `at`; it is made when first shown.
bool insertPage(Sheet& s, int at, HPROPSHEETPAGE handle) {
  if (!handle || s.wizard || indexOfHandle(s, reinterpret_cast<LPARAM>(handle)) >= 0) return false;
  at = std::clamp(at, 0, pageCount(s));
  auto p = std::make_unique<Page>();
  p->desc = handle->page;
  p->handle = handle;
  std::u16string title = titleOf(p->desc);
  s.pages.insert(s.pages.begin() + at, std::move(p));
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = title.data();
  TabCtrl_InsertItem(s.tab, at, &it);
  if (s.current >= at) ++s.current;
  return true;
}

// Takes a page out of the sheet: another page is shown first if it was the current one, then
// the page's window goes, and last its description (a page may use it until it is destroyed).
void removePage(Sheet& s, int k) {
  if (k < 0 || k >= pageCount(s)) return;
  if (k == s.current) {
    const int next = k + 1 < pageCount(s) ? k + 1 : k - 1;
    bool shown = false;
    if (next >= 0 && s.wizard) {
      s.current = -1;
      shown = setWizardPage(s, next, 1);
    } else if (next >= 0) {
      shown = showTabbedPage(s, next);
    }
    if (!shown) s.current = -1;
  }
  HWND page = s.pages[k]->hwnd;
  if (page && IsWindow(page)) DestroyWindow(page);
  s.pages.erase(s.pages.begin() + k);  // releases the page's handle
  if (s.tab) TabCtrl_DeleteItem(s.tab, k);
  if (s.current == k)
    s.current = -1;
  else if (s.current > k)
    --s.current;
  updateApply(s);
}

INT_PTR result(HWND hwnd, LRESULT value) {
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR CALLBACK sheetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Sheet* s = sheetOf(hwnd);
  if (!s && msg != WM_INITDIALOG) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<Sheet*>(lp);
      s->hwnd = hwnd;
      SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
      bool ok;
      if (s->wizard) {
        wizButtons(*s, PSWIZB_BACK | PSWIZB_NEXT);
        if (s->callback) s->callback(hwnd, PSCB_INITIALIZED, 0);
        ok = setWizardPage(*s, s->start, 1);
      } else {
        ok = initTabbed(*s);
        if (ok && s->callback) s->callback(hwnd, PSCB_INITIALIZED, 0);
        ok = ok && showTabbedPage(*s, s->start);
      }
      if (!ok) {
        if (s->modal)
          finish(*s, -1);
        else
          s->failed = true;  // PropertySheetW destroys the frame
      }
      return FALSE;  // the page has set the focus
    }
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) press(*s, LOWORD(wp));
      return TRUE;
    case WM_CLOSE:
      press(*s, IDCANCEL);
      return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (s->wizard || !hdr || hdr->hwndFrom != s->tab) return FALSE;
      if (hdr->code == TCN_SELCHANGING)
        return result(hwnd, s->current >= 0 && notifyPage(*s, s->current, PSN_KILLACTIVE) ? TRUE : FALSE);
      if (hdr->code == TCN_SELCHANGE) showTabbedPage(*s, TabCtrl_GetCurSel(s->tab));
      return TRUE;
    }
    case PSM_SETWIZBUTTONS:
      if (s->wizard) wizButtons(*s, static_cast<DWORD>(lp));
      return TRUE;
    case PSM_SETFINISHTEXTW:
      if (s->wizard) {
        HWND fin = GetDlgItem(hwnd, ID_WIZFINISH);
        SetWindowTextW(fin, reinterpret_cast<LPCWSTR>(lp));
        ShowWindow(GetDlgItem(hwnd, ID_WIZNEXT), SW_HIDE);
        ShowWindow(GetDlgItem(hwnd, ID_WIZBACK), SW_HIDE);
        ShowWindow(fin, SW_SHOW);
        EnableWindow(fin, TRUE);
      }
      return TRUE;
    case PSM_PRESSBUTTON: {
      static const int wizardIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, ID_WIZFINISH,
                                      0,          IDCANCEL,   IDHELP};
      static const int tabbedIds[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      const int* ids = s->wizard ? wizardIds : tabbedIds;
      if (wp < std::size(wizardIds) && ids[wp]) {
        HWND b = GetDlgItem(hwnd, ids[wp]);
        // A hidden or disabled button is not pressed, as a user could not press it.
        if (IsWindowEnabled(b) && IsWindowVisible(b)) press(*s, ids[wp]);
      }
      return TRUE;
    }
    case PSM_SETCURSEL:
    case PSM_SETCURSELID: {
      int target = msg == PSM_SETCURSELID ? indexOfId(*s, lp)
                   : lp                   ? indexOfHandle(*s, lp)
                                          : static_cast<int>(wp);
      bool ok = false;
      if (!s->ended && target >= 0 && target < pageCount(*s))
        ok = s->wizard ? setWizardPage(*s, target, target < s->current ? -1 : 1)
                       : changeTabbedPage(*s, target);
      return result(hwnd, ok);
    }
    case PSM_GETCURRENTPAGEHWND:
      // Once a modeless sheet has ended it has no current page: the sign for its owner to destroy it.
      return result(hwnd, reinterpret_cast<LRESULT>(!s->ended && s->current >= 0 ? s->pages[s->current]->hwnd
                                                                                 : nullptr));
    case PSM_GETRESULT:
      return result(hwnd, s->ended ? s->result : -1);
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      int k = indexOfHwnd(*s, reinterpret_cast<HWND>(wp));
      if (k >= 0) {
        s->pages[k]->changed = msg == PSM_CHANGED;
        updateApply(*s);
      }
      return result(hwnd, 0);
    }
    case PSM_APPLY:
      return result(hwnd, !s->wizard && !s->ended && apply(*s, false));
    case PSM_CANCELTOCLOSE:
      if (!s->wizard) {
        EnableWindow(GetDlgItem(hwnd, IDCANCEL), FALSE);
        SetDlgItemTextW(hwnd, IDOK, u"閉じる");
      }
      return result(hwnd, 0);
    case PSM_RESTARTWINDOWS:
      if (s->restart != ID_PSREBOOTSYSTEM) s->restart = ID_PSRESTARTWINDOWS;
      return result(hwnd, 0);
    case PSM_REBOOTSYSTEM:
      s->restart = ID_PSREBOOTSYSTEM;
      return result(hwnd, 0);
    case PSM_SETTITLEW:
      setTitle(*s, static_cast<DWORD>(wp), reinterpret_cast<LPCWSTR>(lp));
      return result(hwnd, 0);
    case PSM_QUERYSIBLINGS:
      for (int k = 0; k < pageCount(*s); ++k) {
        HWND page = s->pages[k]->hwnd;
        if (!page) continue;
        if (LRESULT r = SendMessageW(page, PSM_QUERYSIBLINGS, wp, lp)) return result(hwnd, r);
        s = sheetOf(hwnd);
        if (!s) return TRUE;
      }
      return result(hwnd, 0);
    case PSM_GETTABCONTROL:
      return result(hwnd, reinterpret_cast<LRESULT>(s->tab));
    case PSM_ISDIALOGMESSAGE: {
      auto* m = reinterpret_cast<MSG*>(lp);
      if (!m) return result(hwnd, FALSE);
      if (sheetKey(*s, m)) return result(hwnd, TRUE);
      return result(hwnd, IsDialogMessageW(hwnd, m));
    }
    case PSM_ADDPAGE:
      return result(hwnd, insertPage(*s, pageCount(*s), reinterpret_cast<HPROPSHEETPAGE>(lp)));
    case PSM_INSERTPAGE: {
      // After the page given by handle, or at the index given.
      int at = IS_INTRESOURCE(wp) ? static_cast<int>(wp) : indexOfHandle(*s, static_cast<LPARAM>(wp)) + 1;
      if (!IS_INTRESOURCE(wp) && at == 0) return result(hwnd, FALSE);
      return result(hwnd, insertPage(*s, at, reinterpret_cast<HPROPSHEETPAGE>(lp)));
    }
    case PSM_REMOVEPAGE: {
      int k = lp ? indexOfHandle(*s, lp) : static_cast<int>(wp);
      removePage(*s, k);
      return result(hwnd, 0);
    }
    case PSM_HWNDTOINDEX:
      return result(hwnd, indexOfHwnd(*s, reinterpret_cast<HWND>(wp)));
    case PSM_INDEXTOHWND:
      return result(hwnd, wp < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wp]->hwnd) : 0);
    case PSM_PAGETOINDEX:
      return result(hwnd, indexOfHandle(*s, lp));
    case PSM_INDEXTOPAGE:
      return result(hwnd, wp < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wp]->handle) : 0);
    case PSM_IDTOINDEX:
      return result(hwnd, indexOfId(*s, lp));
    case PSM_INDEXTOID:
      return result(hwnd,
                    wp < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wp]->desc.pszTemplate) : 0);
    case WM_DESTROY:
      unwatchKeys(s);
      return FALSE;
    case WM_NCDESTROY:
      for (auto& p : s->pages) p->hwnd = nullptr;  // the frame's children are gone
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      if (!s->modal && s != sheetBeingMade) delete s;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (!page) return nullptr;
  auto* p = new _PSP{*page, {}};
  p->page.dwSize = sizeof(PROPSHEETPAGEW);
  ownTexts(p->page, p->texts);
  return p;
}

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page) {
  if (!page) return nullptr;
  auto* p = new _PSP{};
  p->page = widePage(*page, p->texts);
  return p;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  delete page;
  return TRUE;
}

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW h) {
  if (!h || h->nPages == 0 || (!h->ppsp && !h->phpage)) return -1;
  auto sheet = std::make_unique<Sheet>();
  sheet->flags = h->dwFlags;
  sheet->wizard = (h->dwFlags & PSH_WIZARD) != 0;
  sheet->modal = !(h->dwFlags & PSH_MODELESS);
  sheet->instance = h->hInstance;
  sheet->callback = (h->dwFlags & PSH_USECALLBACK) ? h->pfnCallback : nullptr;
  for (UINT k = 0; k < h->nPages; ++k) {
    auto p = std::make_unique<Page>();
    if (h->dwFlags & PSH_PROPSHEETPAGE) {
      p->desc = h->ppsp[k];
      ownTexts(p->desc, p->texts);
    } else {
      if (!h->phpage[k]) return -1;
      p->desc = h->phpage[k]->page;
      p->handle = h->phpage[k];
    }
    sheet->pages.push_back(std::move(p));
  }
  if (h->dwFlags & PSH_USEPSTARTPAGE)
    sheet->startTitle = textOf(h->hInstance, h->pStartPage);
  else
    sheet->start = static_cast<int>(std::min(h->nStartPage, h->nPages - 1));

  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  if (!sheet->modal) t.style |= WS_VISIBLE;
  t.cx = 100;
  t.cy = 40;
  std::u16string caption = textOf(h->hInstance, h->pszCaption);
  if (!sheet->wizard && (h->dwFlags & PSH_PROPTITLE)) caption += u"のプロパティ";
  t.caption = caption;
  sheet->caption = caption;
  const bool help = (h->dwFlags & PSH_HASHELP) != 0;
  if (sheet->wizard) {
    t.items = {{u"Button", ID_WIZBACK, u"< 戻る(&B)", 0, 0, 50, 14, WS_TABSTOP},
               {u"Button", ID_WIZNEXT, u"次へ(&N) >", 0, 0, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
               {u"Button", ID_WIZFINISH, u"完了", 0, 0, 50, 14, WS_TABSTOP, 0, true},
               {u"Button", IDCANCEL, u"キャンセル", 0, 0, 50, 14, WS_TABSTOP},
               {u"Button", IDHELP, u"ヘルプ", 0, 0, 50, 14, WS_TABSTOP, 0, !help}};
  } else {
    // The tab control comes last: it is drawn first, under the pages, and the tab order runs
    // page, OK, Cancel, Apply, Help, tabs and round again.
    const bool noApply = (h->dwFlags & PSH_NOAPPLYNOW) != 0;
    t.items = {{u"Button", IDOK, u"OK", 0, 0, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
               {u"Button", IDCANCEL, u"キャンセル", 0, 0, 50, 14, WS_TABSTOP},
               {u"Button", ID_APPLY_NOW, u"適用(&A)", 0, 0, 50, 14, WS_TABSTOP, 0, noApply},
               {u"Button", IDHELP, u"ヘルプ", 0, 0, 50, 14, WS_TABSTOP, 0, !help},
               {WC_TABCONTROLW, kTabId, u"", 0, 0, 50, 14, WS_TABSTOP | TCS_MULTILINE}};
  }
  if (sheet->callback) sheet->callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&t));

  if (!sheet->modal) {
    // The frame owns the sheet once it has its WM_INITDIALOG and frees it when it goes.
    Sheet* raw = sheet.release();
    sheetBeingMade = raw;
    HWND frame = qebo::ui::createDialogIndirect(h->hInstance, t, h->hwndParent, sheetProc,
                                                reinterpret_cast<LPARAM>(raw));
    sheetBeingMade = nullptr;
    if (!frame) {
      delete raw;
      return -1;
    }
    if (raw->failed) {
      DestroyWindow(frame);
      return -1;
    }
    return reinterpret_cast<INT_PTR>(frame);
  }
  return qebo::ui::dialogBoxIndirect(h->hInstance, t, h->hwndParent, sheetProc,
                                     reinterpret_cast<LPARAM>(sheet.get()));
}

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA h) {
  if (!h || h->nPages == 0 || (!h->ppsp && !h->phpage)) return -1;
  PROPSHEETHEADERW w{};
  w.dwSize = sizeof w;
  w.dwFlags = h->dwFlags;
  w.hwndParent = h->hwndParent;
  w.hInstance = h->hInstance;
  w.hIcon = h->hIcon;
  w.nPages = h->nPages;
  w.pfnCallback = h->pfnCallback;
  std::u16string caption, start;
  w.pszCaption = reinterpret_cast<LPCWSTR>(h->pszCaption);
  if (h->pszCaption && !IS_INTRESOURCE(h->pszCaption)) {
    caption = qebo::ui::detail::fromAnsi(h->pszCaption);
    w.pszCaption = caption.c_str();
  }
  if (h->dwFlags & PSH_USEPSTARTPAGE) {
    w.pStartPage = reinterpret_cast<LPCWSTR>(h->pStartPage);
    if (h->pStartPage && !IS_INTRESOURCE(h->pStartPage)) {
      start = qebo::ui::detail::fromAnsi(h->pStartPage);
      w.pStartPage = start.c_str();
    }
  } else {
    w.nStartPage = h->nStartPage;
  }
  // The sheet copies the pages and their texts: these need to last only for the call.
  std::vector<PROPSHEETPAGEW> pages;
  std::deque<std::array<std::u16string, 4>> texts;
  if (h->dwFlags & PSH_PROPSHEETPAGE) {
    for (UINT k = 0; k < h->nPages; ++k) pages.push_back(widePage(h->ppsp[k], texts.emplace_back()));
    w.ppsp = pages.data();
  } else {
    w.phpage = h->phpage;
  }
  return PropertySheetW(&w);
}
