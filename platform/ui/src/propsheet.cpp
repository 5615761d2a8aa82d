// Property sheets and wizards: a frame dialog holding one page dialog at a time, with Back,
// Next, Finish, Cancel and Help buttons and the page notifications.
#include <winui/commctrl.h>
#include <winui/uiextras.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct _PSP {
  PROPSHEETPAGEW page;
};

namespace {

struct Page {
  PROPSHEETPAGEW desc{};
  HPROPSHEETPAGE handle = nullptr;
  HWND hwnd = nullptr;
};

struct Sheet {
  DWORD flags = 0;
  std::vector<Page> pages;
  int current = -1;
  HWND hwnd = nullptr;
  bool modal = true;
  bool ended = false;
  int start = 0;
  bool failed = false;
  ~Sheet() {
    for (auto& p : pages)
      if (p.handle) DestroyPropertySheetPage(p.handle);
  }
};

Sheet* sheetOf(HWND hwnd) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

LRESULT notifyPage(Sheet& s, int index, UINT code) {
  Page& p = s.pages[index];
  if (!p.hwnd) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.hwnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  return SendMessageW(p.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void layout(Sheet& s, HWND page) {
  RECT pr{};
  GetWindowRect(page, &pr);
  int w = pr.right - pr.left, h = pr.bottom - pr.top;
  RECT cr{};
  GetClientRect(s.hwnd, &cr);
  RECT unit{0, 0, 50, 14};
  MapDialogRect(s.hwnd, &unit);
  int bw = unit.right, bh = unit.bottom, gap = 7;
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

bool createPage(Sheet& s, int index) {
  Page& p = s.pages[index];
  if (p.hwnd) return true;
  if (p.desc.dwFlags & PSP_USECALLBACK && p.desc.pfnCallback &&
      !p.desc.pfnCallback(nullptr, PSPCB_CREATE, &p.desc))
    return false;
  p.hwnd = CreateDialogParamW(p.desc.hInstance, p.desc.pszTemplate, s.hwnd, p.desc.pfnDlgProc,
                              reinterpret_cast<LPARAM>(&p.desc));
  if (!p.hwnd) return false;
  SetWindowLongPtrW(p.hwnd, GWL_STYLE, (GetWindowLongPtrW(p.hwnd, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
  ShowWindow(p.hwnd, SW_HIDE);
  layout(s, p.hwnd);
  return true;
}

int indexOfId(const Sheet& s, LRESULT id) {
  for (size_t k = 0; k < s.pages.size(); ++k)
    if (reinterpret_cast<LRESULT>(s.pages[k].desc.pszTemplate) == id) return static_cast<int>(k);
  return -1;
}

// Leaves the current page (unless it objects) and shows `target`; a page that answers -1 to
// PSN_SETACTIVE is passed over in the direction of travel.
bool setPage(Sheet& s, int target, int step) {
  if (s.current >= 0 && s.current != target && notifyPage(s, s.current, PSN_KILLACTIVE)) return false;
  while (target >= 0 && target < static_cast<int>(s.pages.size())) {
    if (!createPage(s, target)) return false;
    int previous = s.current;
    s.current = target;
    LRESULT r = notifyPage(s, target, PSN_SETACTIVE);
    if (r == 0) {
      if (previous >= 0 && previous != target) ShowWindow(s.pages[previous].hwnd, SW_HIDE);
      ShowWindow(s.pages[target].hwnd, SW_SHOW);
      EnableWindow(GetDlgItem(s.hwnd, IDHELP), (s.pages[target].desc.dwFlags & PSP_HASHELP) != 0);
      return true;
    }
    s.current = previous;
    if (r == -1) {
      target += step ? step : 1;
    } else {
      int k = indexOfId(s, r);
      if (k < 0 || k == target) return false;
      target = k;
    }
  }
  return false;
}

void finish(Sheet& s, INT_PTR result) {
  if (s.ended) return;
  s.ended = true;
  if (s.modal)
    EndDialog(s.hwnd, result);
  else
    DestroyWindow(s.hwnd);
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
  if (s.current < 0) return;
  switch (id) {
    case ID_WIZBACK:
    case ID_WIZNEXT: {
      bool back = id == ID_WIZBACK;
      LRESULT r = notifyPage(s, s.current, back ? PSN_WIZBACK : PSN_WIZNEXT);
      if (r == -1) return;
      int target = r ? indexOfId(s, r) : s.current + (back ? -1 : 1);
      if (target >= 0) setPage(s, target, back ? -1 : 1);
      return;
    }
    case ID_WIZFINISH:
      if (notifyPage(s, s.current, PSN_WIZFINISH)) return;
      finish(s, 1);
      return;
    case IDCANCEL:
      if (notifyPage(s, s.current, PSN_QUERYCANCEL)) return;
      for (size_t k = 0; k < s.pages.size(); ++k) notifyPage(s, static_cast<int>(k), PSN_RESET);
      finish(s, 0);
      return;
    case IDHELP: {
      HWND page = s.pages[s.current].hwnd;
      notifyPage(s, s.current, PSN_HELP);
      if (IsWindow(page)) SendMessageW(page, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
      return;
    }
  }
}

INT_PTR CALLBACK sheetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Sheet* s = sheetOf(hwnd);
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<Sheet*>(lp);
      s->hwnd = hwnd;
      SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
      wizButtons(*s, PSWIZB_BACK | PSWIZB_NEXT);
      if (!setPage(*s, s->start, 1)) {
        if (s->modal)
          finish(*s, -1);
        else
          s->failed = true;  // PropertySheetW destroys the frame
      }
      return FALSE;  // the page has set the focus
    }
    case WM_COMMAND:
      if (s && HIWORD(wp) == BN_CLICKED) press(*s, LOWORD(wp));
      return TRUE;
    case WM_CLOSE:
      if (s) press(*s, IDCANCEL);
      return TRUE;
    case PSM_SETWIZBUTTONS:
      if (s) wizButtons(*s, static_cast<DWORD>(lp));
      return TRUE;
    case PSM_SETFINISHTEXTW:
      if (s) {
        HWND fin = GetDlgItem(hwnd, ID_WIZFINISH);
        SetWindowTextW(fin, reinterpret_cast<LPCWSTR>(lp));
        ShowWindow(GetDlgItem(hwnd, ID_WIZNEXT), SW_HIDE);
        ShowWindow(GetDlgItem(hwnd, ID_WIZBACK), SW_HIDE);
        ShowWindow(fin, SW_SHOW);
        EnableWindow(fin, TRUE);
      }
      return TRUE;
    case PSM_PRESSBUTTON: {
      static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, ID_WIZFINISH, 0, IDCANCEL, IDHELP};
      if (s && wp < std::size(ids) && ids[wp]) {
        HWND b = GetDlgItem(hwnd, ids[wp]);
        // A hidden or disabled button is not pressed, as a user could not press it.
        if (IsWindowEnabled(b) && IsWindowVisible(b)) press(*s, ids[wp]);
      }
      return TRUE;
    }
    case PSM_SETCURSEL: {
      int target = -1;
      if (s && lp) {
        for (size_t k = 0; k < s->pages.size(); ++k)
          if (reinterpret_cast<LPARAM>(&s->pages[k].desc) == lp) target = static_cast<int>(k);
      } else if (s) {
        target = static_cast<int>(wp);
      }
      bool ok = s && target >= 0 && target < static_cast<int>(s->pages.size()) &&
                setPage(*s, target, target < s->current ? -1 : 1);
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, ok);
      return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
      SetWindowLongPtrW(
          hwnd, DWLP_MSGRESULT,
          reinterpret_cast<LONG_PTR>(s && s->current >= 0 ? s->pages[s->current].hwnd : nullptr));
      return TRUE;
    case WM_NCDESTROY:
      if (s && !s->modal) delete s;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (!page) return nullptr;
  auto* p = new _PSP{*page};
  p->page.dwSize = sizeof(PROPSHEETPAGEW);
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
  sheet->modal = !(h->dwFlags & PSH_MODELESS);
  for (UINT k = 0; k < h->nPages; ++k) {
    Page p;
    if (h->dwFlags & PSH_PROPSHEETPAGE) {
      p.desc = h->ppsp[k];
    } else {
      if (!h->phpage[k]) return -1;
      p.desc = h->phpage[k]->page;
      p.handle = h->phpage[k];
    }
    sheet->pages.push_back(p);
  }
  UINT start = (h->dwFlags & PSH_USEPSTARTPAGE) ? 0 : std::min(h->nStartPage, h->nPages - 1);

  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 100;
  t.cy = 40;
  t.caption = h->pszCaption && !IS_INTRESOURCE(h->pszCaption) ? h->pszCaption : u"";
  const bool help = (h->dwFlags & PSH_HASHELP) != 0;
  t.items = {{u"Button", ID_WIZBACK, u"< 戻る(&B)", 0, 0, 50, 14, WS_TABSTOP},
             {u"Button", ID_WIZNEXT, u"次へ(&N) >", 0, 0, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
             {u"Button", ID_WIZFINISH, u"完了", 0, 0, 50, 14, WS_TABSTOP, 0, true},
             {u"Button", IDCANCEL, u"キャンセル", 0, 0, 50, 14, WS_TABSTOP},
             {u"Button", IDHELP, u"ヘルプ", 0, 0, 50, 14, WS_TABSTOP, 0, !help}};

  sheet->start = static_cast<int>(start);
  if (!sheet->modal) {
    // The frame owns the sheet once it has its WM_INITDIALOG and frees it when it goes.
    Sheet* raw = sheet.release();
    HWND frame = qebo::ui::createDialogIndirect(h->hInstance, t, h->hwndParent, sheetProc,
                                                reinterpret_cast<LPARAM>(raw));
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
  INT_PTR result = qebo::ui::dialogBoxIndirect(h->hInstance, t, h->hwndParent, sheetProc,
                                               reinterpret_cast<LPARAM>(sheet.get()));
  return result;
}
