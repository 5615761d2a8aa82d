// The print dialog: a model dialog over the standard layout or the caller's template with the
// standard control ids, with the caller's hook, and the printer's device mode and names in global
// memory blocks in and out.
#include <algorithm>
#include <cstring>

#include "internal.h"
#include "print/printdc.h"
#include <commdlg.h>
#include <winspool.h>

namespace qebo::ui::detail {
namespace {

// What a dialog run takes and gives, the same for the wide and the ANSI structure.
struct PrintRequest {
  HWND owner = nullptr;
  DWORD flags = 0;
  WORD fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 1;
  HINSTANCE instance = nullptr;
  LPPRINTHOOKPROC hook = nullptr;
  LPCWSTR templateName = nullptr;
  HGLOBAL templateHandle = nullptr;
  LPARAM hookParam = 0;  // the caller's own structure, as the hook gets it
  std::optional<DEVMODEW> devMode;
  std::u16string device;
  // Results.
  PrinterEntry printer;
  DEVMODEW outDevMode{};
  bool isDefault = false;
  HDC dc = nullptr;
};

struct PrintDialog {
  PrintRequest* r;
  std::vector<PrinterEntry> list;
  int current = 0;
  DEVMODEW dm{};
};

DialogTemplate standardTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 290;
  t.cy = 204;
  t.caption = u"印刷";
  t.fontFace = u"MS UI Gothic";
  const DWORD radio = WS_TABSTOP | BS_AUTORADIOBUTTON;
  // The group boxes come last: they lie below the controls they frame.
  t.items = {
      {u"Static", 1093, u"プリンタ名(&N):", 14, 20, 60, 8, SS_LEFT},
      {u"ComboBox", cmb4, u"", 76, 18, 138, 120, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
      {u"Button", psh2, u"プロパティ(&P)...", 218, 17, 60, 14, WS_TABSTOP},
      {u"Static", 1095, u"状態:", 14, 36, 60, 8, SS_LEFT},
      {u"Static", stc12, u"", 76, 36, 200, 8, SS_LEFT | SS_NOPREFIX},
      {u"Static", 1094, u"種類:", 14, 48, 60, 8, SS_LEFT},
      {u"Static", stc11, u"", 76, 48, 200, 8, SS_LEFT | SS_NOPREFIX},
      {u"Static", 1097, u"場所:", 14, 60, 60, 8, SS_LEFT},
      {u"Static", stc14, u"", 76, 60, 120, 8, SS_LEFT | SS_NOPREFIX},
      {u"Static", 1096, u"コメント:", 14, 72, 60, 8, SS_LEFT},
      {u"Static", stc13, u"", 76, 72, 120, 8, SS_LEFT | SS_NOPREFIX},
      {u"Button", chx1, u"ファイルへ出力(&L)", 200, 76, 80, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
      {u"Button", rad1, u"すべて(&A)", 14, 112, 100, 10, radio | WS_GROUP},
      {u"Button", rad3, u"ページ指定(&G)", 14, 126, 64, 10, radio},
      {u"Edit", edt1, u"", 80, 125, 24, 12, WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {u"Static", 1090, u"-", 105, 127, 8, 8, SS_CENTER},
      {u"Edit", edt2, u"", 114, 125, 26, 12, WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {u"Button", rad2, u"選択した部分(&S)", 14, 140, 100, 10, radio},
      {u"Static", 1092, u"部数(&C):", 160, 114, 46, 8, SS_LEFT},
      {u"Edit", edt3, u"", 210, 112, 30, 12, WS_TABSTOP | WS_GROUP | ES_NUMBER | ES_AUTOHSCROLL,
       WS_EX_CLIENTEDGE},
      {u"Button", chx2, u"部単位で印刷(&O)", 160, 132, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
      {u"Static", ico3, u"", 160, 146, 40, 20, SS_LEFT},
      {u"Button", IDOK, u"OK", 119, 182, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 175, 182, 50, 14, WS_TABSTOP},
      {u"Button", pshHelp, u"ヘルプ(&H)", 231, 182, 50, 14, WS_TABSTOP},
      {u"Button", grp4, u"プリンタ", 7, 7, 276, 88, BS_GROUPBOX},
      {u"Button", grp1, u"印刷範囲", 7, 100, 140, 74, BS_GROUPBOX},
      {u"Button", grp2, u"印刷部数", 153, 100, 130, 74, BS_GROUPBOX},
  };
  return t;
}

void showPrinterInfo(HWND dlg, PrintDialog* d) {
  const PrinterEntry& p = d->list[d->current];
  SetDlgItemTextW(dlg, stc12, u"準備完了");
  SetDlgItemTextW(dlg, stc11, p.driver.c_str());
  SetDlgItemTextW(dlg, stc14, p.port.c_str());
  SetDlgItemTextW(dlg, stc13, p.comment.c_str());
}

void enable(HWND dlg, int id, bool on) {
  if (HWND h = GetDlgItem(dlg, id)) EnableWindow(h, on);
}

void initDialog(HWND dlg, PrintDialog* d) {
  PrintRequest& r = *d->r;
  for (auto& p : d->list)
    SendDlgItemMessageW(dlg, cmb4, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
  SendDlgItemMessageW(dlg, cmb4, CB_SETCURSEL, d->current, 0);
  showPrinterInfo(dlg, d);
  if (HWND file = GetDlgItem(dlg, chx1)) {
    if (r.flags & PD_HIDEPRINTTOFILE) ShowWindow(file, SW_HIDE);
    if (r.flags & PD_DISABLEPRINTTOFILE) EnableWindow(file, FALSE);
    CheckDlgButton(dlg, chx1, (r.flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  }
  bool pages = !(r.flags & PD_NOPAGENUMS);
  enable(dlg, rad2, !(r.flags & PD_NOSELECTION));
  enable(dlg, rad3, pages);
  enable(dlg, edt1, pages);
  enable(dlg, edt2, pages);
  if (pages) {
    if (r.fromPage != 0xFFFF) SetDlgItemInt(dlg, edt1, r.fromPage, FALSE);
    if (r.toPage != 0xFFFF) SetDlgItemInt(dlg, edt2, r.toPage, FALSE);
  }
  int checked = (r.flags & PD_SELECTION) && !(r.flags & PD_NOSELECTION) ? rad2
                : (r.flags & PD_PAGENUMS) && pages                      ? rad3
                                                                        : rad1;
  CheckRadioButton(dlg, rad1, rad3, checked);
  bool useDm = r.flags & PD_USEDEVMODECOPIESANDCOLLATE;
  int copies = useDm ? d->dm.dmCopies : r.copies;
  SetDlgItemInt(dlg, edt3, std::max(1, copies), FALSE);
  bool collate = useDm ? d->dm.dmCollate == DMCOLLATE_TRUE : (r.flags & PD_COLLATE) != 0;
  CheckDlgButton(dlg, chx2, collate ? BST_CHECKED : BST_UNCHECKED);
  if (!(r.flags & PD_SHOWHELP))
    if (HWND help = GetDlgItem(dlg, pshHelp)) ShowWindow(help, SW_HIDE);
}

void refuse(HWND dlg, int id, const std::u16string& text) {
  MessageBoxW(dlg, text.c_str(), u"印刷", MB_OK | MB_ICONEXCLAMATION);
  if (HWND h = GetDlgItem(dlg, id)) {
    SetFocus(h);
    SendMessageW(h, EM_SETSEL, 0, -1);
  }
}

// Reads the choices; false (with the user told) when one is wrong.
bool accept(HWND dlg, PrintDialog* d) {
  PrintRequest& r = *d->r;
  UINT copies = r.copies ? r.copies : 1;
  if (GetDlgItem(dlg, edt3)) {
    BOOL ok = FALSE;
    copies = GetDlgItemInt(dlg, edt3, &ok, FALSE);
    if (!ok || copies < 1 || copies > 9999) {
      refuse(dlg, edt3, u"部数には 1 から 9999 までの数値を指定してください。");
      return false;
    }
  }
  bool pagesChosen = GetDlgItem(dlg, rad3) && IsDlgButtonChecked(dlg, rad3) == BST_CHECKED;
  bool selection = GetDlgItem(dlg, rad2) && IsDlgButtonChecked(dlg, rad2) == BST_CHECKED;
  UINT from = r.fromPage, to = r.toPage;
  if (pagesChosen) {
    BOOL okFrom = FALSE, okTo = FALSE;
    from = GetDlgItemInt(dlg, edt1, &okFrom, FALSE);
    to = GetDlgItemInt(dlg, edt2, &okTo, FALSE);
    if (!okTo) to = from;
    UINT lo = r.minPage, hi = r.maxPage;
    if (!okFrom || from < lo || from > hi || to < from || to > hi) {
      refuse(dlg, okFrom && from >= lo && from <= hi ? edt2 : edt1,
             u"ページ範囲には " + fromAnsi(std::to_string(lo).c_str()) + u" から " +
                 fromAnsi(std::to_string(hi).c_str()) + u" までの数値を指定してください。");
      return false;
    }
  }
  bool collate =
      GetDlgItem(dlg, chx2) ? IsDlgButtonChecked(dlg, chx2) == BST_CHECKED : (r.flags & PD_COLLATE) != 0;
  bool toFile = GetDlgItem(dlg, chx1) && IsWindowVisible(GetDlgItem(dlg, chx1)) &&
                IsDlgButtonChecked(dlg, chx1) == BST_CHECKED;
  r.flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
  if (pagesChosen) r.flags |= PD_PAGENUMS;
  if (selection) r.flags |= PD_SELECTION;
  if (toFile) r.flags |= PD_PRINTTOFILE;
  r.fromPage = static_cast<WORD>(from);
  r.toPage = static_cast<WORD>(to);
  d->dm.dmCopies = static_cast<short>(copies);
  d->dm.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  // With PD_USEDEVMODECOPIESANDCOLLATE the printer makes the copies; else the caller does.
  if (r.flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    r.copies = 1;
  } else {
    r.copies = static_cast<WORD>(copies);
    if (collate) r.flags |= PD_COLLATE;
  }
  r.printer = d->list[d->current];
  r.outDevMode = d->dm;
  return true;
}

INT_PTR CALLBACK printDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<PrintDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    d = reinterpret_cast<PrintDialog*>(lParam);
    SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    initDialog(dlg, d);
    // The hook sees the caller's structure once the controls are set up.
    if (d->r->hook) return static_cast<INT_PTR>(d->r->hook(dlg, WM_INITDIALOG, wParam, d->r->hookParam));
    return TRUE;
  }
  if (!d) return FALSE;
  if (d->r->hook) {
    if (UINT_PTR handled = d->r->hook(dlg, msg, wParam, lParam)) return static_cast<INT_PTR>(handled);
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (accept(dlg, d)) EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    case cmb4:
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        int sel = static_cast<int>(SendDlgItemMessageW(dlg, cmb4, CB_GETCURSEL, 0, 0));
        if (sel >= 0 && sel < static_cast<int>(d->list.size()) && sel != d->current) {
          // The paper, orientation, copies and collation chosen so far go to the new printer.
          DEVMODEW carried = d->dm;
          carried.dmFields =
              DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE;
          d->current = sel;
          d->dm = defaultDevMode(d->list[sel]);
          mergeDevMode(d->dm, carried);
          showPrinterInfo(dlg, d);
        }
      }
      return TRUE;
    case psh2:
      if (HIWORD(wParam) == BN_CLICKED) printerPropertiesDialog(dlg, d->dm);
      return TRUE;
    case pshHelp:
      // As with every common dialog: the owner gets the registered help message.
      if (HIWORD(wParam) == BN_CLICKED && d->r->owner)
        SendMessageW(d->r->owner, RegisterWindowMessageW(u"commdlg_help"), reinterpret_cast<WPARAM>(dlg),
                     d->r->hookParam);
      return TRUE;
    case rad3:
      if (HIWORD(wParam) == BN_CLICKED)
        if (HWND from = GetDlgItem(dlg, edt1)) SetFocus(from);
      return TRUE;
  }
  return FALSE;
}

bool fail(DWORD code) {
  setCommDlgError(code);
  return false;
}

bool runPrintDialog(PrintRequest& r) {
  setCommDlgError(0);
  if ((r.flags & PD_RETURNDEFAULT) && (r.devMode || !r.device.empty())) return fail(PDERR_RETDEFFAILURE);
  std::optional<PrinterEntry> def = defaultPrinter();
  std::optional<PrinterEntry> chosen;
  std::u16string wanted = !r.device.empty() ? r.device
                          : r.devMode       ? std::u16string(r.devMode->dmDeviceName)
                                            : std::u16string();
  if (!wanted.empty()) {
    chosen = findPrinter(wanted);
    if (!chosen) return fail(PDERR_PRINTERNOTFOUND);
  } else {
    if (!def) return fail(PDERR_NODEFAULTPRN);
    chosen = def;
  }
  PrintDialog d{&r, printers(), 0, defaultDevMode(*chosen)};
  if (d.list.empty()) return fail(PDERR_NODEVICES);
  for (size_t i = 0; i < d.list.size(); ++i)
    if (d.list[i].name == chosen->name) d.current = static_cast<int>(i);
  if (r.devMode) mergeDevMode(d.dm, *r.devMode);
  if (r.flags & PD_RETURNDEFAULT) {
    r.printer = *chosen;
    r.outDevMode = d.dm;
  } else {
    if (r.hook == nullptr && (r.flags & PD_ENABLEPRINTHOOK)) return fail(CDERR_NOHOOK);
    if (!(r.flags & PD_ENABLEPRINTHOOK)) r.hook = nullptr;
    const DialogTemplate* tpl = nullptr;
    DialogTemplate standard = standardTemplate();
    if (r.flags & PD_ENABLEPRINTTEMPLATEHANDLE) {
      tpl = r.templateHandle ? static_cast<const DialogTemplate*>(LockResource(r.templateHandle)) : nullptr;
      if (!tpl) return fail(CDERR_NOTEMPLATE);
    } else if (r.flags & PD_ENABLEPRINTTEMPLATE) {
      if (!r.templateName) return fail(CDERR_NOTEMPLATE);
      HRSRC res = FindResourceW(r.instance, r.templateName, RT_DIALOG);
      if (!res) return fail(CDERR_FINDRESFAILURE);
      tpl = static_cast<const DialogTemplate*>(LockResource(LoadResource(r.instance, res)));
      if (!tpl) return fail(CDERR_LOCKRESFAILURE);
    } else {
      tpl = &standard;
    }
    // A template of the caller's own is only a layout: the standard dialog's behaviour runs on it.
    DialogTemplate t = *tpl;
    INT_PTR result = dialogBoxIndirect(r.instance, t, r.owner, printDialogProc, reinterpret_cast<LPARAM>(&d));
    if (result == -1) return fail(CDERR_DIALOGFAILURE);
    if (result != IDOK) return false;
  }
  r.isDefault = def && def->name == r.printer.name;
  if (r.flags & (PD_RETURNDC | PD_RETURNIC)) {
    const char16_t* name = r.printer.name.c_str();
    r.dc = (r.flags & PD_RETURNDC) ? CreateDCW(u"winspool", name, nullptr, &r.outDevMode)
                                   : CreateICW(u"winspool", name, nullptr, &r.outDevMode);
    if (!r.dc) return fail(PDERR_CREATEICFAILURE);
  }
  return true;
}

// Puts bytes into a global block, reusing the caller's block when it is large enough.
HGLOBAL toGlobal(HGLOBAL old, const void* data, size_t size) {
  HGLOBAL h = old;
  if (h && GlobalSize(h) < size) {
    GlobalFree(h);
    h = nullptr;
  }
  if (!h) h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  std::memcpy(p, data, size);
  GlobalUnlock(h);
  return h;
}

template <class Char>
HGLOBAL devNamesBlock(HGLOBAL old, const std::basic_string<Char>& driver,
                      const std::basic_string<Char>& device, const std::basic_string<Char>& output,
                      bool isDefault) {
  std::basic_string<Char> block(sizeof(DEVNAMES) / sizeof(Char), Char(0));
  DEVNAMES names{};
  names.wDriverOffset = static_cast<WORD>(block.size());
  block += driver;
  block += Char(0);
  names.wDeviceOffset = static_cast<WORD>(block.size());
  block += device;
  block += Char(0);
  names.wOutputOffset = static_cast<WORD>(block.size());
  block += output;
  block += Char(0);
  names.wDefault = isDefault ? DN_DEFAULTPRN : 0;
  std::memcpy(block.data(), &names, sizeof names);
  return toGlobal(old, block.data(), block.size() * sizeof(Char));
}

template <class Char>
std::basic_string<Char> devNamesDevice(HGLOBAL h) {
  if (!h) return {};
  size_t size = GlobalSize(h);
  const auto* p = static_cast<const Char*>(GlobalLock(h));
  if (!p || size < sizeof(DEVNAMES)) {
    if (p) GlobalUnlock(h);
    return {};
  }
  DEVNAMES names;
  std::memcpy(&names, p, sizeof names);
  size_t count = size / sizeof(Char);
  std::basic_string<Char> s;
  for (size_t i = names.wDeviceOffset; i < count && p[i]; ++i) s += p[i];
  GlobalUnlock(h);
  return s;
}

template <class DM>
std::optional<DM> devModeOf(HGLOBAL h) {
  if (!h) return std::nullopt;
  size_t size = GlobalSize(h);
  const void* p = GlobalLock(h);
  if (!p) return std::nullopt;
  DM dm{};
  std::memcpy(&dm, p, std::min(size, sizeof(DM)));
  GlobalUnlock(h);
  return dm;
}

}  // namespace

// The properties of a printer: orientation and paper.
bool printerPropertiesDialog(HWND owner, DEVMODEW& dm) {
  struct State {
    DEVMODEW* dm;
  } state{&dm};
  static const std::pair<short, const char16_t*> kPapers[] = {
      {DMPAPER_A3, u"A3"},         {DMPAPER_A4, u"A4"},       {DMPAPER_A5, u"A5"},
      {DMPAPER_B4, u"B4 (JIS)"},   {DMPAPER_B5, u"B5 (JIS)"}, {DMPAPER_LETTER, u"レター"},
      {DMPAPER_LEGAL, u"リーガル"}};
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 180;
  t.cy = 96;
  t.caption = u"プロパティ";
  t.fontFace = u"MS UI Gothic";
  t.items = {
      {u"Button", rad1, u"縦(&O)", 14, 20, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
      {u"Button", rad2, u"横(&L)", 14, 36, 60, 10, BS_AUTORADIOBUTTON},
      {u"Static", 0xFFFF, u"用紙サイズ(&S):", 94, 10, 80, 8, SS_LEFT},
      {u"ComboBox", cmb1, u"", 94, 22, 80, 100, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
      {u"Button", IDOK, u"OK", 68, 74, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 123, 74, 50, 14, WS_TABSTOP},
      {u"Button", grp1, u"印刷の向き", 7, 7, 80, 50, BS_GROUPBOX},
  };
  auto proc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    auto* s = reinterpret_cast<State*>(GetWindowLongPtrW(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      s = reinterpret_cast<State*>(lParam);
      CheckRadioButton(dlg, rad1, rad2, s->dm->dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
      int sel = -1, i = 0;
      for (auto& [code, name] : kPapers) {
        SendDlgItemMessageW(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (code == s->dm->dmPaperSize) sel = i;
        ++i;
      }
      SendDlgItemMessageW(dlg, cmb1, CB_SETCURSEL, sel, 0);
      return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
      DEVMODEW change{};
      change.dmSize = sizeof(DEVMODEW);
      change.dmFields = DM_ORIENTATION;
      change.dmOrientation =
          IsDlgButtonChecked(dlg, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      int sel = static_cast<int>(SendDlgItemMessageW(dlg, cmb1, CB_GETCURSEL, 0, 0));
      if (sel >= 0 && sel < static_cast<int>(std::size(kPapers))) {
        change.dmFields |= DM_PAPERSIZE;
        change.dmPaperSize = kPapers[sel].first;
      }
      mergeDevMode(*s->dm, change);
      EndDialog(dlg, IDOK);
      return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    return FALSE;
  };
  return dialogBoxIndirect(nullptr, t, owner, proc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;
using namespace qebo::ui;

BOOL PrintDlgW(LPPRINTDLGW pd) {
  if (!pd) {
    setCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (pd->lStructSize != sizeof(PRINTDLGW)) {
    setCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  PrintRequest r;
  r.owner = pd->hwndOwner;
  r.flags = pd->Flags;
  r.fromPage = pd->nFromPage;
  r.toPage = pd->nToPage;
  r.minPage = pd->nMinPage;
  r.maxPage = pd->nMaxPage;
  r.copies = pd->nCopies;
  r.instance = pd->hInstance;
  r.hook = pd->lpfnPrintHook;
  r.templateName = pd->lpPrintTemplateName;
  r.templateHandle = pd->hPrintTemplate;
  r.hookParam = reinterpret_cast<LPARAM>(pd);
  if (auto dm = devModeOf<DEVMODEW>(pd->hDevMode)) r.devMode = *dm;
  r.device = devNamesDevice<char16_t>(pd->hDevNames);
  if (!runPrintDialog(r)) return FALSE;
  pd->Flags = r.flags;
  pd->nFromPage = r.fromPage;
  pd->nToPage = r.toPage;
  pd->nCopies = r.copies;
  pd->hDC = r.dc;
  pd->hDevMode = toGlobal(pd->hDevMode, &r.outDevMode, sizeof(DEVMODEW));
  std::u16string port = (r.flags & PD_PRINTTOFILE) ? u"FILE:" : r.printer.port;
  pd->hDevNames = devNamesBlock<char16_t>(pd->hDevNames, u"winspool", r.printer.name, port, r.isDefault);
  if (!pd->hDevMode || !pd->hDevNames) {
    setCommDlgError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  return TRUE;
}

BOOL PrintDlgA(LPPRINTDLGA pd) {
  if (!pd) {
    setCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (pd->lStructSize != sizeof(PRINTDLGA)) {
    setCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  PrintRequest r;
  r.owner = pd->hwndOwner;
  r.flags = pd->Flags;
  r.fromPage = pd->nFromPage;
  r.toPage = pd->nToPage;
  r.minPage = pd->nMinPage;
  r.maxPage = pd->nMaxPage;
  r.copies = pd->nCopies;
  r.instance = pd->hInstance;
  r.hook = pd->lpfnPrintHook;
  std::u16string name;
  if (pd->lpPrintTemplateName && IS_INTRESOURCE(pd->lpPrintTemplateName)) {
    r.templateName = reinterpret_cast<LPCWSTR>(pd->lpPrintTemplateName);
  } else if (pd->lpPrintTemplateName) {
    name = fromAnsi(pd->lpPrintTemplateName);
    r.templateName = name.c_str();
  }
  r.templateHandle = pd->hPrintTemplate;
  r.hookParam = reinterpret_cast<LPARAM>(pd);
  if (auto dm = devModeOf<DEVMODEA>(pd->hDevMode)) r.devMode = toWide(*dm);
  r.device = fromAnsi(devNamesDevice<char>(pd->hDevNames).c_str());
  if (!runPrintDialog(r)) return FALSE;
  pd->Flags = r.flags;
  pd->nFromPage = r.fromPage;
  pd->nToPage = r.toPage;
  pd->nCopies = r.copies;
  pd->hDC = r.dc;
  DEVMODEA a = toAnsi(r.outDevMode);
  pd->hDevMode = toGlobal(pd->hDevMode, &a, sizeof(DEVMODEA));
  std::u16string port = (r.flags & PD_PRINTTOFILE) ? u"FILE:" : r.printer.port;
  pd->hDevNames =
      devNamesBlock<char>(pd->hDevNames, "winspool", toAnsi(r.printer.name), toAnsi(port), r.isDefault);
  if (!pd->hDevMode || !pd->hDevNames) {
    setCommDlgError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  return TRUE;
}
