// Resources registered by libraries, dialogs from templates, the dialog manager's keyboard
// navigation, message boxes, and the helpers tests drive windows with.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace qebo::ui::detail {

struct ResourceEntry {
  HINSTANCE module;
  std::u16string type;  // "#5" for numeric types
  int id;
  std::string bytes;
  std::shared_ptr<DialogTemplate> dialog;
  std::shared_ptr<std::vector<MenuItem>> menu;
  std::shared_ptr<std::vector<ACCEL>> accels;
};

namespace {
std::vector<std::unique_ptr<ResourceEntry>>& resources() {
  static auto* r = new std::vector<std::unique_ptr<ResourceEntry>>;
  return *r;
}
std::map<std::pair<HINSTANCE, UINT>, std::u16string>& strings() {
  static auto* s = new std::map<std::pair<HINSTANCE, UINT>, std::u16string>;
  return *s;
}
std::u16string typeKey(LPCWSTR type) {
  if (IS_INTRESOURCE(type))
    return u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<uintptr_t>(type)));
  return upper(type);
}
ResourceEntry* addResource(HINSTANCE module, LPCWSTR type, int id) {
  Lock l(mutex());
  auto& rs = resources();
  std::u16string key = typeKey(type);
  for (auto& r : rs)
    if (r->module == module && r->type == key && r->id == id) return r.get();
  rs.push_back(std::make_unique<ResourceEntry>());
  auto* e = rs.back().get();
  e->module = module;
  e->type = key;
  e->id = id;
  return e;
}
ResourceEntry* findResource(HINSTANCE module, LPCWSTR type, int id) {
  Lock l(mutex());
  std::u16string key = typeKey(type);
  for (auto& r : resources())
    if (r->module == module && r->type == key && r->id == id) return r.get();
  return nullptr;
}

// Dialog state kept on the dialog window.
struct DialogState : ControlState {
  DLGPROC proc = nullptr;
  int defId = 0;
  HFONT font = nullptr;
  bool ownFont = false;
};
thread_local DLGPROC pendingDlgProc = nullptr;

DialogState* dialogState(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<DialogState*>(w->control.get()) : nullptr;
}

UINT dlgCode(HWND hwnd, MSG* msg = nullptr) {
  return static_cast<UINT>(
      SendMessageW(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool isTabbable(HWND h) {
  auto w = find(h);
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && (w->style & WS_TABSTOP);
}

// Controls of a dialog in z-order, entering children that hold controls themselves.
void collectControls(HWND parent, std::vector<HWND>& out) {
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    auto p = find(parent);
    if (!p) return;
    kids = p->children;
  }
  for (HWND k : kids) {
    auto w = find(k);
    if (!w) continue;
    if ((w->exStyle & WS_EX_CONTROLPARENT) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
      collectControls(k, out);
    else
      out.push_back(k);
  }
}

// Where a search through the dialog's controls starts for a window: the window itself when it
// is one of the controls, else the control that contains it (the focus may be on a window
// inside a control, such as a combo box's edit or a hosted control's own window).
std::vector<HWND>::const_iterator controlHolding(const std::vector<HWND>& all, HWND dialog, HWND hwnd) {
  for (HWND h = hwnd; h && h != dialog; h = GetParent(h)) {
    auto it = std::find(all.begin(), all.end(), h);
    if (it != all.end()) return it;
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return all.end();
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

// Folds a mnemonic character for comparison: case and full-width Latin letters and digits.
char16_t foldMnemonic(char16_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFEE0);
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return c;
}

// The character after the control text's "&" ("&&" stands for a plain ampersand), or 0.
char16_t mnemonicOf(HWND ctl) {
  int n = GetWindowTextLengthW(ctl);
  if (n <= 0) return 0;
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(ctl, text.data(), n + 1)));
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return foldMnemonic(text[i + 1]);
  }
  return 0;
}

bool hasMnemonic(HWND ctl, char16_t key) {
  auto w = find(ctl);
  if (!w || !(w->style & WS_VISIBLE)) return false;
  UINT code = dlgCode(ctl);
  if (code & DLGC_STATIC) {
    // Labels drawn without prefix processing show the "&" as it is.
    char16_t cls[16] = {};
    GetClassNameW(ctl, cls, 16);
    std::u16string name(cls);
    for (auto& c : name) c = foldMnemonic(c);
    if (name == u"STATIC" && (w->style & 0x0080 /*SS_NOPREFIX*/)) return false;
  }
  if (!(code & DLGC_STATIC) && (w->style & WS_DISABLED)) return false;
  return mnemonicOf(ctl) == key;
}

// Moves to the control whose text marks `ch` as its mnemonic, searching from the control
// after the focus and wrapping. Returns false when no control has it.
bool gotoMnemonic(HWND dialog, HWND focus, char16_t ch) {
  char16_t key = foldMnemonic(ch);
  if (!key || key == u'&') return false;
  std::vector<HWND> all;
  collectControls(dialog, all);
  if (all.empty()) return false;
  auto at = focus ? controlHolding(all, dialog, focus) : all.end();
  size_t n = all.size(), start = at == all.end() ? n - 1 : static_cast<size_t>(at - all.begin());
  std::vector<size_t> matches;
  for (size_t k = 1; k <= n; ++k) {
    size_t j = (start + k) % n;
    if (hasMnemonic(all[j], key)) matches.push_back(j);
  }
  if (matches.empty()) return false;
  size_t hit = matches.front();
  HWND ctl = all[hit];
  UINT code = dlgCode(ctl);
  if (code & DLGC_STATIC) {
    // A label hands the focus to the next control that takes it.
    for (size_t k = 1; k < n; ++k) {
      HWND next = all[(hit + k) % n];
      if (isTabbable(next)) {
        focusControl(dialog, next);
        break;
      }
    }
    return true;
  }
  if (matches.size() > 1) {
    // Several controls share the mnemonic: each press moves on to the next one, nothing is pressed.
    focusControl(dialog, ctl);
    return true;
  }
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    clickCommand(dialog, GetDlgCtrlID(ctl));
  } else if (code & DLGC_BUTTON) {
    focusControl(dialog, ctl);
    SendMessageW(ctl, 0x00F5 /*BM_CLICK*/, 0, 0);
  } else {
    focusControl(dialog, ctl);
  }
  return true;
}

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

const std::vector<MenuItem>* registeredMenu(HINSTANCE module, int id) {
  auto* e = findResource(module, RT_MENU, id);
  return e && e->menu ? e->menu.get() : nullptr;
}

const std::vector<ACCEL>* registeredAccelerators(HINSTANCE module, int id) {
  auto* e = findResource(module, RT_ACCELERATOR, id);
  return e && e->accels ? e->accels.get() : nullptr;
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

namespace qebo::ui {

void registerDialog(HINSTANCE module, int id, DialogTemplate dialog) {
  auto* e = addResource(module, RT_DIALOG, id);
  e->dialog = std::make_shared<DialogTemplate>(std::move(dialog));
}

void registerStrings(HINSTANCE module, std::vector<std::pair<UINT, std::u16string>> list) {
  Lock l(mutex());
  for (auto& [id, s] : list) strings()[{module, id}] = s;
  // A string table block exists as a resource too (FindResource with RT_STRING).
  for (auto& [id, s] : list) addResource(module, RT_STRING, static_cast<int>(id / 16 + 1));
}

void registerMenu(HINSTANCE module, int id, std::vector<MenuItem> items) {
  auto* e = addResource(module, RT_MENU, id);
  e->menu = std::make_shared<std::vector<MenuItem>>(std::move(items));
}

void registerAccelerators(HINSTANCE module, int id,
                          std::vector<std::pair<BYTE, std::pair<WORD, WORD>>> accels) {
  auto* e = addResource(module, RT_ACCELERATOR, id);
  e->accels = std::make_shared<std::vector<ACCEL>>();
  for (auto& [virt, kc] : accels) e->accels->push_back(ACCEL{virt, kc.first, kc.second});
}

void registerData(HINSTANCE module, LPCWSTR type, int id, std::string bytes) {
  auto* e = addResource(module, type, id);
  e->bytes = std::move(bytes);
}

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

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto* e = findResource(module, type, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(e);
}

HGLOBAL LoadResource(HMODULE, HRSRC res) { return res; }

LPVOID LockResource(HGLOBAL data) {
  if (!data) return nullptr;
  auto* e = static_cast<ResourceEntry*>(data);
  if (e->dialog) return e->dialog.get();
  return e->bytes.data();
}

DWORD SizeofResource(HMODULE, HRSRC res) {
  if (!res) return 0;
  auto* e = reinterpret_cast<ResourceEntry*>(res);
  if (e->dialog) return sizeof(DialogTemplate);
  return static_cast<DWORD>(e->bytes.size());
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer) return 0;
  Lock l(mutex());
  auto it = strings().find({instance, id});
  if (it == strings().end()) {
    if (bufferMax > 0) buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::u16string& s = it->second;
  if (bufferMax == 0) {
    // The caller gets a pointer to the read-only string.
    *reinterpret_cast<const char16_t**>(buffer) = s.c_str();
    return static_cast<int>(s.size());
  }
  int n = std::min<int>(s.size(), bufferMax - 1);
  std::copy_n(s.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  const char16_t* p = nullptr;
  int len = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&p), 0);
  if (!len) {
    buffer[0] = 0;
    return 0;
  }
  std::string a = toAnsi(std::u16string(p, len));
  int n = std::min<int>(a.size(), bufferMax - 1);
  std::memcpy(buffer, a.data(), n);
  buffer[n] = 0;
  return n;
}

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

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  collectControls(dialog, all);
  auto at = control ? controlHolding(all, dialog, control) : all.end();
  HWND from = at != all.end() ? *at : nullptr;
  std::vector<HWND> tabs;
  for (HWND h : all)
    if (isTabbable(h) || h == from) tabs.push_back(h);
  if (tabs.empty()) return nullptr;
  auto it = std::find(tabs.begin(), tabs.end(), from);
  if (!from || it == tabs.end()) {
    for (HWND h : previous ? std::vector<HWND>(tabs.rbegin(), tabs.rend()) : tabs)
      if (isTabbable(h)) return h;
    return nullptr;
  }
  size_t n = tabs.size(), i = it - tabs.begin();
  for (size_t k = 1; k < n; ++k) {
    size_t j = previous ? (i + n - k) % n : (i + k) % n;
    if (isTabbable(tabs[j])) return tabs[j];
  }
  return control;  // the only tab stop
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  collectControls(dialog, all);
  auto it = control ? controlHolding(all, dialog, control) : all.end();
  if (it == all.end()) return GetNextDlgTabItem(dialog, nullptr, FALSE);
  // The group runs from the last control with WS_GROUP at or before this one to the next one.
  size_t i = it - all.begin();
  size_t start = i;
  while (start > 0 && !(GetWindowLongW(all[start], GWL_STYLE) & WS_GROUP)) --start;
  size_t end = i + 1;
  while (end < all.size() && !(GetWindowLongW(all[end], GWL_STYLE) & WS_GROUP)) ++end;
  std::vector<HWND> group(all.begin() + start, all.begin() + end);
  size_t n = group.size(), pos = i - start;
  for (size_t k = 1; k < n; ++k) {
    size_t j = previous ? (pos + n - k) % n : (pos + k) % n;
    auto w = find(group[j]);
    if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return group[j];
  }
  return control;  // alone in its group
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !dialog) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  {
    // Called from a modal dialog's loop, the loop has run the filter for this message already.
    auto& q = queue();
    const MSG* already = q.filtered;
    q.filtered = nullptr;
    if (already != msg && CallMsgFilterW(msg, MSGF_DIALOGBOX)) return TRUE;
  }
  HWND focus = GetFocus();
  if (msg->message == WM_KEYDOWN && focus && (focus == dialog || IsChild(dialog, focus))) {
    UINT code = dlgCode(msg->hwnd, msg);
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (msg->wParam) {
        case VK_TAB:
          if (!(code & DLGC_WANTTAB)) {
            HWND next =
                GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, GetKeyState(VK_SHIFT) < 0);
            if (next) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return TRUE;
          }
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (!(code & DLGC_WANTARROWS)) {
            bool prev = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, prev);
            if (next && next != focus) {
              focusControl(dialog, next);
              if (dlgCode(next) & DLGC_RADIOBUTTON) SendMessageW(next, 0x00F5 /*BM_CLICK*/, 0, 0);
            }
            return TRUE;
          }
          break;
        case VK_RETURN: {
          if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            if (IsWindowEnabled(focus)) clickCommand(dialog, GetDlgCtrlID(focus));
            return TRUE;
          }
          LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
          clickCommand(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
          return TRUE;
        }
        case VK_ESCAPE:
          clickCommand(dialog, IDCANCEL);
          return TRUE;
      }
    }
  }
  if (msg->message == WM_SYSCHAR && msg->wParam != u' ' && focus &&
      (focus == dialog || IsChild(dialog, focus))) {
    if (!gotoMnemonic(dialog, focus == dialog ? nullptr : focus, static_cast<char16_t>(msg->wParam)))
      MessageBeep(0);
    return TRUE;
  }
  if (msg->message == WM_CHAR) {
    UINT code = dlgCode(msg->hwnd, msg);
    // A control that takes no characters (a button, say) lets a letter act as a mnemonic.
    if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && focus && IsChild(dialog, focus) &&
        msg->wParam > u' ' && gotoMnemonic(dialog, focus, static_cast<char16_t>(msg->wParam)))
      return TRUE;
    // Characters of keys the dialog used stay out of the controls.
    if ((msg->wParam == u'\t' && !(code & DLGC_WANTTAB)) ||
        ((msg->wParam == u'\r' || msg->wParam == 27) && !(code & DLGC_WANTALLKEYS) &&
         !(code & DLGC_WANTCHARS)))
      return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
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

// Message boxes are dialogs of the model, so a test can answer them.
namespace {
struct MessageBoxData {
  UINT type;
  std::vector<int> buttons;
};
INT_PTR CALLBACK messageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    // The focus starts on the default button.
    LRESULT def = SendMessageW(hwnd, DM_GETDEFID, 0, 0);
    if (HWND b = GetDlgItem(hwnd, LOWORD(def))) {
      SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(b), TRUE);
      return FALSE;
    }
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    auto* d = reinterpret_cast<MessageBoxData*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    int id = LOWORD(wParam);
    if (std::find(d->buttons.begin(), d->buttons.end(), id) != d->buttons.end()) {
      EndDialog(hwnd, id);
    } else if (id == IDCANCEL && d->buttons.size() == 1) {
      EndDialog(hwnd, d->buttons[0]);  // Esc answers a lone OK
    }
    return TRUE;
  }
  return FALSE;
}
}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  MessageBoxData data{type, {}};
  std::vector<std::pair<int, std::u16string>> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = {{IDOK, u"OK"}, {IDCANCEL, u"キャンセル"}};
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{IDABORT, u"中止(&A)"}, {IDRETRY, u"再試行(&R)"}, {IDIGNORE, u"無視(&I)"}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{IDYES, u"はい(&Y)"}, {IDNO, u"いいえ(&N)"}, {IDCANCEL, u"キャンセル"}};
      break;
    case MB_YESNO:
      buttons = {{IDYES, u"はい(&Y)"}, {IDNO, u"いいえ(&N)"}};
      break;
    case MB_RETRYCANCEL:
      buttons = {{IDRETRY, u"再試行(&R)"}, {IDCANCEL, u"キャンセル"}};
      break;
    case MB_CANCELTRYCONTINUE:
      buttons = {{IDCANCEL, u"キャンセル"}, {IDTRYAGAIN, u"再実行(&T)"}, {IDCONTINUE, u"続行(&C)"}};
      break;
    default:
      buttons = {{IDOK, u"OK"}};
  }
  if (type & MB_HELP) buttons.push_back({IDHELP, u"ヘルプ"});
  for (auto& b : buttons) data.buttons.push_back(b.first);
  std::u16string body = text ? text : u"";
  // Width in dialog units: four per half-width character, eight per full-width one.
  int lines = 1, widest = 0, cur = 0;
  for (char16_t c : body) {
    if (c == u'\n') {
      ++lines;
      cur = 0;
      continue;
    }
    if (c == u'\r') continue;
    cur += (c < 0x1100 || (c >= 0xFF61 && c <= 0xFF9F)) ? 4 : 8;
    widest = std::max(widest, cur);
  }
  int iconW = (type & MB_ICONMASK) ? 28 : 0;
  int buttonsW = static_cast<int>(buttons.size()) * 56 - 6;
  short cx = static_cast<short>(std::max({widest + iconW + 20, buttonsW + 20, 120}));
  short textH = static_cast<short>(lines * 8);
  short cy = static_cast<short>(textH + 14 + 14 + 14);
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = cx;
  t.cy = cy;
  t.caption = caption ? caption : u"エラー";
  t.fontFace = u"MS UI Gothic";
  t.pointSize = 9;
  t.items.push_back({u"Static", 0xFFFF, body, static_cast<short>(10 + iconW), 10,
                     static_cast<short>(widest + 4), textH, 0x0080 /*SS_NOPREFIX*/});
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (def >= static_cast<int>(buttons.size())) def = 0;
  short bx = static_cast<short>((cx - buttonsW) / 2);
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD style =
        WS_TABSTOP | (static_cast<int>(i) == def ? 0x1 /*BS_DEFPUSHBUTTON*/ : 0) | (i == 0 ? WS_GROUP : 0);
    t.items.push_back({u"Button", buttons[i].first, buttons[i].second, static_cast<short>(bx + i * 56),
                       static_cast<short>(cy - 21), 50, 14, style});
  }
  return static_cast<int>(
      dialogBoxIndirect(nullptr, t, owner, messageBoxProc, reinterpret_cast<LPARAM>(&data)));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::u16string t = fromAnsi(text), c = fromAnsi(caption);
  return MessageBoxW(owner, text ? t.c_str() : nullptr, caption ? c.c_str() : nullptr, type);
}
