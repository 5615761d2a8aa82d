// Dialogs from templates: creation with dialog units, the dialog procedure and DefDlgProc,
// modal dialog boxes and the functions on dialog items.
#include <algorithm>
#include <cstring>

#include "user/dialog.h"

namespace qebo::ui::detail {

namespace {
thread_local DLGPROC pendingDlgProc = nullptr;
}  // namespace

DialogState* dialogState(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<DialogState*>(w->control.get()) : nullptr;
}

UINT dlgCode(HWND hwnd, MSG* msg) {
  return static_cast<UINT>(
      SendMessageW(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

void restyleDefault(HWND dlg, HWND focus) {
  auto st = dialogState(dlg);
  if (!st) return;
  std::vector<HWND> all;
  collectControls(dlg, all);
  UINT code = focus ? dlgCode(focus) : 0;
  HWND newDef = nullptr;
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
    newDef = focus;
  else if (st->defId)
    newDef = GetDlgItem(dlg, st->defId);
  for (HWND h : all) {
    UINT c = dlgCode(h);
    if (h == newDef && (c & DLGC_UNDEFPUSHBUTTON))
      SendMessageW(h, 0x00F4 /*BM_SETSTYLE*/, 0x1 /*BS_DEFPUSHBUTTON*/, TRUE);
    else if (h != newDef && (c & DLGC_DEFPUSHBUTTON))
      SendMessageW(h, 0x00F4, 0x0 /*BS_PUSHBUTTON*/, TRUE);
  }
}

void focusControl(HWND dlg, HWND ctl) {
  if (!ctl) return;
  restyleDefault(dlg, ctl);
  // Select all first, then focus: a control that sets its own selection when it gets the
  // focus (through its parent's EN_SETFOCUS, say) keeps that selection.
  if (dlgCode(ctl) & DLGC_HASSETSEL) SendMessageW(ctl, 0x00B1 /*EM_SETSEL*/, 0, -1);
  SetFocus(ctl);
}

void clickCommand(HWND dlg, int id) {
  HWND ctl = GetDlgItem(dlg, id);
  if (ctl && !IsWindowEnabled(ctl)) return;
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, 0 /*BN_CLICKED*/), reinterpret_cast<LPARAM>(ctl));
}

namespace {

INT_PTR CALLBACK noDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(hwnd, msg, wParam, lParam);
}

void registerDialogClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = dialogWindowProc;
  wc.cbWndExtra = 32;
  wc.lpszClassName = u"#32770";
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  RegisterClassExW(&wc);
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

namespace qebo::ui {

SIZE dialogBaseUnits(const std::u16string&, int pointSize) {
  // The average character is half as wide as the font is high, as with the Japanese UI
  // fonts: fixed numbers, whatever fonts are installed.
  int h = MulDiv(pointSize > 0 ? pointSize : 9, 96, 72);
  return SIZE{(h + 1) / 2, h};
}

HWND createDialogIndirect(HINSTANCE module, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
  ensureBuiltinClasses();
  SIZE bu = dialogBaseUnits(t.fontFace, t.pointSize);
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD ex = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) | WS_EX_CONTROLPARENT;
  if (style & WS_CHILD) ex &= ~WS_EX_DLGMODALFRAME;
  RECT r{0, 0, MulDiv(t.cx, bu.cx, 4), MulDiv(t.cy, bu.cy, 8)};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  int x = MulDiv(t.x, bu.cx, 4), y = MulDiv(t.y, bu.cy, 8);
  HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (!(style & WS_CHILD)) {
    RECT base{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 30};
    if (ownerTop) GetWindowRect(ownerTop, &base);
    if (t.style & (DS_CENTER | DS_CENTERMOUSE)) {
      x = base.left + ((base.right - base.left) - (r.right - r.left)) / 2;
      y = base.top + ((base.bottom - base.top) - (r.bottom - r.top)) / 2;
    } else if (!(t.style & DS_ABSALIGN) && owner) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
    x = std::max(0, x);
    y = std::max(0, y);
  }
  pendingDlgProc = proc ? proc : noDialogProc;
  std::u16string cls = t.className.empty() ? u"#32770" : t.className;
  HWND dlg =
      CreateWindowExW(ex, cls.c_str(), t.caption.c_str(), style, x, y, r.right - r.left, r.bottom - r.top,
                      (style & WS_CHILD) ? owner : ownerTop, nullptr, module, nullptr);
  pendingDlgProc = nullptr;
  if (!dlg) return nullptr;
  auto w = find(dlg);
  w->isDialog = true;
  w->baseUnits = bu;
  auto st = dialogState(dlg);
  HFONT font = CreateFontW(-MulDiv(t.pointSize, 96, 72), 0, 0, 0, t.weight, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0,
                           0, 0, t.fontFace.c_str());
  if (st) {
    st->font = font;
    st->ownFont = true;
  }
  SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (auto& item : t.items) {
    DWORD cs = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
    HWND c = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                             cs, MulDiv(item.x, bu.cx, 4), MulDiv(item.y, bu.cy, 8),
                             MulDiv(item.cx, bu.cx, 4), MulDiv(item.cy, bu.cy, 8), dlg,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(static_cast<WORD>(item.id))),
                             module, nullptr);
    if (!c) {
      if (!(t.style & DS_NOFAILCREATE)) {
        DestroyWindow(dlg);
        return nullptr;
      }
      continue;
    }
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first default push button is the dialog's default.
    if (st && !st->defId && (dlgCode(c) & DLGC_DEFPUSHBUTTON)) st->defId = static_cast<WORD>(item.id);
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg)) {
    first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (first) {
      if (auto dw = find(dlg)) dw->savedFocus = first;
      if ((t.style & WS_VISIBLE) || (style & WS_CHILD)) focusControl(dlg, first);
    }
  }
  if (IsWindow(dlg) && (t.style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOWNORMAL);
  return IsWindow(dlg) ? dlg : nullptr;
}

INT_PTR dialogBoxIndirect(HINSTANCE module, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
  HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  bool disabledOwner = false;
  if (ownerTop && IsWindowEnabled(ownerTop)) {
    EnableWindow(ownerTop, FALSE);
    disabledOwner = true;
  }
  DialogTemplate hidden = t;
  hidden.style &= ~WS_VISIBLE;
  HWND dlg = createDialogIndirect(module, hidden, ownerTop ? ownerTop : owner, proc, param);
  if (!dlg) {
    if (disabledOwner) EnableWindow(ownerTop, TRUE);
    return -1;
  }
  auto w = find(dlg);
  if (!w->dialogEnded) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    HWND focus = GetFocus();
    if (!focus || (focus != dlg && !IsChild(dlg, focus))) {
      HWND first = w->savedFocus ? w->savedFocus : GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (first)
        focusControl(dlg, first);
      else
        SetFocus(dlg);
    }
    runModalLoop(dlg, [&] { return !IsWindow(dlg) || w->dialogEnded; });
  }
  INT_PTR result = w->dialogEnded ? w->dialogResult : 0;
  if (disabledOwner && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  if (IsWindow(dlg)) {
    if (ownerTop && IsWindow(ownerTop) && GetActiveWindow() == dlg) SetActiveWindow(ownerTop);
    DestroyWindow(dlg);
  }
  return result;
}

}  // namespace qebo::ui

using namespace qebo::ui;
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  HRSRC r = FindResourceW(instance, templateName, RT_DIALOG);
  if (!r) return -1;
  return dialogBoxIndirect(instance, *static_cast<DialogTemplate*>(LockResource(LoadResource(instance, r))),
                           owner, proc, param);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  HRSRC r = FindResourceW(instance, templateName, RT_DIALOG);
  if (!r) return nullptr;
  return createDialogIndirect(
      instance, *static_cast<DialogTemplate*>(LockResource(LoadResource(instance, r))), owner, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto w = find(dialog);
  if (!w) return FALSE;
  w->dialogEnded = true;
  w->dialogResult = result;
  // The owner comes back before the dialog goes, so that activation returns to it.
  if (w->owner && !IsWindowEnabled(w->owner)) EnableWindow(w->owner, TRUE);
  ShowWindow(dialog, SW_HIDE);
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = find(hwnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE && !w->control) {
    auto st = std::make_unique<DialogState>();
    st->proc = pendingDlgProc;
    w->control = std::move(st);
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(pendingDlgProc));
  }
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(hwnd, msg, wParam, lParam);
    switch (msg) {
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
      case WM_COMPAREITEM:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_QUERYDRAGICON:
      case WM_INITDIALOG:
        if (r || msg == WM_INITDIALOG) return r;
        break;
      default:
        if (r) return IsWindow(hwnd) ? GetWindowLongPtrW(hwnd, DWLP_MSGRESULT) : 0;
    }
  }
  if (!IsWindow(hwnd)) return 0;
  auto st = dialogState(hwnd);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      auto br = reinterpret_cast<HBRUSH>(
          SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(hdc, &r, br ? br : GetSysColorBrush(COLOR_3DFACE));
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) w->savedFocus = f;
      } else {
        HWND f = w->savedFocus && IsWindow(w->savedFocus) ? w->savedFocus
                                                          : GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (f)
          SetFocus(f);
        else
          SetFocus(hwnd);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND f =
          w->savedFocus && IsWindow(w->savedFocus) ? w->savedFocus : GetNextDlgTabItem(hwnd, nullptr, FALSE);
      if (f && f != hwnd && IsWindowVisible(f) && IsWindowEnabled(f)) focusControl(hwnd, f);
      return 0;
    }
    case WM_KILLFOCUS:
      return 0;
    case DM_GETDEFID:
      if (st && st->defId) return MAKELRESULT(st->defId, DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (st) {
        st->defId = static_cast<int>(wParam);
        restyleDefault(hwnd, GetFocus());
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
      else
        target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target) focusControl(hwnd, target);
      return 0;
    }
    case WM_GETFONT:
      return st ? reinterpret_cast<LRESULT>(st->font) : 0;
    case WM_SETFONT:
      if (st) {
        if (st->ownFont && st->font && reinterpret_cast<HFONT>(wParam) != st->font) {
          DeleteObject(st->font);
          st->ownFont = false;
        }
        st->font = reinterpret_cast<HFONT>(wParam);
      }
      return 0;
    case WM_NCDESTROY:
      if (st && st->ownFont && st->font) DeleteObject(st->font);
      break;
    case WM_INITDIALOG:
      return FALSE;
    case WM_COMMAND:
    case WM_NOTIFY:
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND GetDlgItem(HWND dialog, int id) {
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    auto w = find(dialog);
    if (!w) return nullptr;
    kids = w->children;
  }
  for (HWND k : kids)
    if (auto c = find(k); c && static_cast<WORD>(c->id) == static_cast<WORD>(id)) return k;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto w = find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (text && maxCount > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  std::u16string w(s.begin(), s.end());
  return SetDlgItemTextW(dialog, id, w.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char16_t buf[64];
  if (!GetDlgItemTextW(dialog, id, buf, 64)) return 0;
  std::u16string s(buf);
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (isSigned && i < s.size() && s[i] == u'-') {
    neg = true;
    ++i;
  }
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return 0;
  unsigned long long v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    v = v * 10 + (s[i] - u'0');
    if (v > (isSigned ? 0x80000000ULL : 0xFFFFFFFFULL)) return 0;
  }
  while (i < s.size() && s[i] == u' ') ++i;
  if (i != s.size()) return 0;
  if (isSigned && !neg && v > 0x7FFFFFFF) return 0;
  if (translated) *translated = TRUE;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, 0x00F1 /*BM_SETCHECK*/, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessageW(c, 0x00F0 /*BM_GETCHECK*/, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    HWND c = GetDlgItem(dialog, id);
    if (c) SendMessageW(c, 0x00F1, id == check ? 1 : 0, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto w = find(dialog);
  if (!w || !rect) return FALSE;
  SIZE bu = w->baseUnits;
  rect->left = MulDiv(rect->left, bu.cx, 4);
  rect->right = MulDiv(rect->right, bu.cx, 4);
  rect->top = MulDiv(rect->top, bu.cy, 8);
  rect->bottom = MulDiv(rect->bottom, bu.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits(void) { return MAKELONG(8, 16); }
