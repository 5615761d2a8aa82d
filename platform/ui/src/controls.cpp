// The standard controls: "Button", "Static", "Edit", "ListBox" and "ComboBox". They keep
// their state in the model, notify their parent as Windows controls do, and paint through GDI.
#include <algorithm>
#include <cstring>

#include "internal.h"
#include <commctrl.h>

namespace qebo::ui::detail {

namespace {

template <typename T>
T* stateOf(HWND hwnd) {
  auto w = find(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

template <typename T>
T* createState(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return nullptr;
  if (!dynamic_cast<T*>(w->control.get())) w->control = std::make_unique<T>();
  return static_cast<T*>(w->control.get());
}

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

void notifyParent(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

HBRUSH controlBrush(HWND hwnd, HDC hdc, UINT msg) {
  HWND parent = GetParent(hwnd);
  HBRUSH br = nullptr;
  if (parent)
    br = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
  if (!br) br = reinterpret_cast<HBRUSH>(dialogCtlColor(hwnd, msg, hdc));
  return br;
}

struct FontHolder : ControlState {
  HFONT font = nullptr;
};

HFONT fontFor(FontHolder* s) {
  return s && s->font ? s->font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int textWidth(HFONT font, const std::u16string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return s.cx;
}

bool handleFont(FontHolder* s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_SETFONT) {
    if (s) s->font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    *result = 0;
    return true;
  }
  if (msg == WM_GETFONT) {
    *result = reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Button

struct ButtonState : FontHolder {
  int check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;
};

UINT buttonType(HWND hwnd) { return styleOf(hwnd) & BS_TYPEMASK; }

bool isRadio(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool isCheck(UINT t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool isPush(UINT t) {
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX ||
         t == BS_OWNERDRAW;
}

void buttonClick(HWND hwnd) {
  auto s = stateOf<ButtonState>(hwnd);
  if (!s) return;
  UINT t = buttonType(hwnd);
  if (t == BS_AUTOCHECKBOX) {
    SendMessageW(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (t == BS_AUTO3STATE) {
    SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
  } else if (t == BS_AUTORADIOBUTTON) {
    // Checks this one and clears the other automatic radio buttons of its group.
    HWND parent = GetParent(hwnd);
    if (parent) {
      HWND start = hwnd;
      while (start && !(styleOf(start) & WS_GROUP)) {
        HWND prev = GetWindow(start, GW_HWNDPREV);
        if (!prev) break;
        start = prev;
      }
      for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != start && (styleOf(h) & WS_GROUP)) break;
        if (h != hwnd && buttonType(h) == BS_AUTORADIOBUTTON) {
          wchar_t dummy = 0;
          (void)dummy;
          char16_t cls[16];
          GetClassNameW(h, cls, 16);
          if (upper(cls) == u"BUTTON") SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
    }
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  notifyParent(hwnd, BN_CLICKED);
}

void paintButton(HWND hwnd, HDC hdc) {
  auto s = stateOf<ButtonState>(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  UINT t = buttonType(hwnd);
  DWORD style = styleOf(hwnd);
  bool enabled = IsWindowEnabled(hwnd);
  HBRUSH br = controlBrush(hwnd, hdc, isPush(t) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  wchar_t unused = 0;
  (void)unused;
  char16_t text[512];
  GetWindowTextW(hwnd, text, 512);
  HGDIOBJ oldFont = SelectObject(hdc, fontFor(s));
  SetBkMode(hdc, TRANSPARENT);
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_BUTTON,
                       static_cast<UINT>(GetDlgCtrlID(hwnd)),
                       0,
                       ODA_DRAWENTIRE,
                       static_cast<UINT>((s && s->pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) |
                                         (s && s->focused ? ODS_FOCUS : 0)),
                       hwnd,
                       hdc,
                       r,
                       0};
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else if (t == BS_GROUPBOX) {
    // Only the frame and the caption: the interior is left to the parent and the controls
    // inside, which lie below the group box when it comes first in a dialog template.
    int th = lineHeightFor(fontFor(s));
    RECT frame{r.left, r.top + th / 2, r.right, r.bottom};
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
    if (text[0]) {
      RECT tr{r.left + 8, r.top, r.right - 8, r.top + th};
      RECT calc = tr;
      DrawTextW(hdc, text, -1, &calc, DT_SINGLELINE | DT_CALCRECT);
      calc.right += 4;
      calc.left = tr.left - 2;
      FillRect(hdc, &calc, br);
      DrawTextW(hdc, text, -1, &tr, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
  } else if (isPush(t) && !(style & BS_PUSHLIKE && false)) {
    RECT b = r;
    bool isDefault = t == BS_DEFPUSHBUTTON;
    if (isDefault) {
      FrameRect(hdc, &b, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&b, -1, -1);
    }
    DrawFrameControl(hdc, &b, DFC_BUTTON, DFCS_BUTTONPUSH | (s && s->pushed ? DFCS_PUSHED : 0));
    RECT tr = b;
    InflateRect(&tr, -3, -3);
    if (s && s->pushed) OffsetRect(&tr, 1, 1);
    UINT fmt = DT_CENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    if (style & BS_MULTILINE) {
      RECT calc = tr;
      int h = DrawTextW(hdc, text, -1, &calc, fmt | DT_CALCRECT);
      tr.top += (tr.bottom - tr.top - h) / 2;
    }
    DrawTextW(hdc, text, -1, &tr, fmt);
    if (s && s->focused) {
      RECT f = b;
      InflateRect(&f, -4, -4);
      DrawFocusRect(hdc, &f);
    }
  } else {
    FillRect(hdc, &r, br);
    int box = 13;
    bool left = style & BS_LEFTTEXT;
    RECT br2{left ? r.right - box : r.left, r.top, left ? r.right : r.left + box, r.bottom};
    UINT state =
        (isRadio(t)                                                                     ? DFCS_BUTTONRADIO
         : (t == BS_3STATE || t == BS_AUTO3STATE) && s && s->check == BST_INDETERMINATE ? DFCS_BUTTON3STATE
                                                                                        : DFCS_BUTTONCHECK) |
        (s && s->check ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE);
    DrawFrameControl(hdc, &br2, DFC_BUTTON, state);
    RECT tr{left ? r.left : r.left + box + 4, r.top, left ? r.right - box - 4 : r.right, r.bottom};
    UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    DrawTextW(hdc, text, -1, &tr, fmt);
    if (s && s->focused && text[0]) {
      RECT calc = tr;
      DrawTextW(hdc, text, -1, &calc, fmt | DT_CALCRECT);
      int h = calc.bottom - calc.top;
      RECT f{tr.left - 1, (r.top + r.bottom - h) / 2 - 1, calc.right + 1, (r.top + r.bottom + h) / 2 + 1};
      DrawFocusRect(hdc, &f);
    }
  }
  SelectObject(hdc, oldFont);
}

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<ButtonState>(hwnd);
  LRESULT fr;
  if (handleFont(s, hwnd, msg, wParam, lParam, &fr)) return fr;
  UINT t = buttonType(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      createState<ButtonState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
      if (t == BS_GROUPBOX) return HTTRANSPARENT;  // clicks go to what lies under it
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (isRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (isPush(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK:
      return (isRadio(t) || isCheck(t)) && s ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (s && (isRadio(t) || isCheck(t))) {
        int v = static_cast<int>(wParam);
        if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
        if (v != s->check) {
          s->check = v;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return 0;
    case BM_GETSTATE:
      return s ? (s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
      if (s && s->pushed != (wParam != 0)) {
        s->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case BM_SETSTYLE: {
      DWORD style = (styleOf(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) buttonClick(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (t == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      if (s) {
        s->tracking = true;
        s->pushed = true;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      if (s && s->tracking) {
        s->tracking = false;
        s->pushed = false;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&r, p)) buttonClick(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (s && s->tracking) {
        s->tracking = false;
        s->pushed = false;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && s && t != BS_GROUPBOX) {
        s->pushed = true;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s && s->pushed) {
        s->pushed = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        buttonClick(hwnd);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      if (s) s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (styleOf(hwnd) & BS_NOTIFY) notifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s) {
        s->focused = false;
        if (s->pushed && !s->tracking) s->pushed = false;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      if (styleOf(hwnd) & BS_NOTIFY) notifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) paintButton(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Static

struct StaticState : FontHolder {
  HANDLE image = nullptr;
};

LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<StaticState>(hwnd);
  LRESULT fr;
  if (handleFont(s, hwnd, msg, wParam, lParam, &fr)) return fr;
  switch (msg) {
    case WM_NCCREATE:
      createState<StaticState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      return (styleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = s ? s->image : nullptr;
      if (s) s->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s ? s->image : nullptr);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (!hdc) {
        EndPaint(hwnd, &ps);
        return 0;
      }
      RECT r;
      GetClientRect(hwnd, &r);
      DWORD style = styleOf(hwnd);
      DWORD type = style & SS_TYPEMASK;
      HBRUSH br = controlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
      switch (type) {
        case SS_ETCHEDHORZ:
          FillRect(hdc, &r, br);
          {
            RECT e{r.left, r.top, r.right, r.top + 2};
            DrawEdge(hdc, &e, EDGE_ETCHED, BF_TOP);
          }
          break;
        case SS_ETCHEDVERT:
          FillRect(hdc, &r, br);
          {
            RECT e{r.left, r.top, r.left + 2, r.bottom};
            DrawEdge(hdc, &e, EDGE_ETCHED, BF_LEFT);
          }
          break;
        case SS_ETCHEDFRAME:
          FillRect(hdc, &r, br);
          DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT);
          break;
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
          FillRect(hdc, &r,
                   GetSysColorBrush(type == SS_BLACKRECT  ? COLOR_3DDKSHADOW
                                    : type == SS_GRAYRECT ? COLOR_3DSHADOW
                                                          : COLOR_3DHILIGHT));
          break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
          FrameRect(hdc, &r,
                    GetSysColorBrush(type == SS_BLACKFRAME  ? COLOR_3DDKSHADOW
                                     : type == SS_GRAYFRAME ? COLOR_3DSHADOW
                                                            : COLOR_3DHILIGHT));
          break;
        case SS_ICON:
        case SS_BITMAP:
        case SS_OWNERDRAW:
          FillRect(hdc, &r, br);
          break;
        default: {
          FillRect(hdc, &r, br);
          if (style & SS_SUNKEN) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
          char16_t text[2048];
          GetWindowTextW(hwnd, text, 2048);
          HGDIOBJ old = SelectObject(hdc, fontFor(s));
          SetBkMode(hdc, TRANSPARENT);
          if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
          UINT fmt = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
          if (type == SS_CENTER)
            fmt |= DT_CENTER | DT_WORDBREAK;
          else if (type == SS_RIGHT)
            fmt |= DT_RIGHT | DT_WORDBREAK;
          else if (type == SS_LEFT)
            fmt |= DT_WORDBREAK;
          else
            fmt |= DT_SINGLELINE;
          if (style & SS_CENTERIMAGE) fmt |= DT_SINGLELINE | DT_VCENTER;
          if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
          DrawTextW(hdc, text, -1, &r, fmt | DT_EXPANDTABS);
          SelectObject(hdc, old);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Edit

struct EditState : FontHolder {
  int anchor = 0, caret = 0;
  size_t limit = 32767;
  char16_t password = 0;
  bool modified = false;
  bool focused = false;
  bool selecting = false;
  int scrollX = 0;
  std::u16string undoText;
  int undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  int margins[2] = {1, 1};
};

std::u16string editText(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return {};
  Lock l(mutex());
  return w->text;
}

void setEditText(HWND hwnd, const std::u16string& t) {
  auto w = find(hwnd);
  if (!w) return;
  Lock l(mutex());
  w->text = t;
}

bool isComboEdit(HWND hwnd) {
  HWND p = GetParent(hwnd);
  if (!p) return false;
  char16_t cls[32];
  GetClassNameW(p, cls, 32);
  return upper(cls) == u"COMBOBOX";
}

void editChanged(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  if (editNotifies(hwnd, EN_UPDATE)) notifyParent(hwnd, EN_UPDATE);
  if (editNotifies(hwnd, EN_CHANGE)) notifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection; the text stays within the limit.
void editReplace(HWND hwnd, EditState* s, std::u16string insert, bool canUndo, bool user) {
  std::u16string t = editText(hwnd);
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  a = std::clamp(a, 0, static_cast<int>(t.size()));
  b = std::clamp(b, 0, static_cast<int>(t.size()));
  DWORD style = styleOf(hwnd);
  if (!(style & ES_MULTILINE)) {
    size_t nl = insert.find_first_of(u"\r\n");
    if (nl != std::u16string::npos) insert.resize(nl);
  }
  size_t room = s->limit > t.size() - (b - a) ? s->limit - (t.size() - (b - a)) : 0;
  bool truncated = false;
  if (insert.size() > room) {
    insert.resize(room);
    truncated = true;
  }
  if (truncated && insert.empty() && a == b) {
    notifyParent(hwnd, EN_MAXTEXT);
    if (user) MessageBeep(0);
    return;
  }
  if (canUndo) {
    s->undoText = t;
    s->undoAnchor = s->anchor;
    s->undoCaret = s->caret;
    s->canUndo = true;
  }
  t.replace(a, b - a, insert);
  setEditText(hwnd, t);
  s->anchor = s->caret = a + static_cast<int>(insert.size());
  s->modified = true;
  editChanged(hwnd);
  if (truncated) notifyParent(hwnd, EN_MAXTEXT);
}

std::u16string editSelection(HWND hwnd, EditState* s) {
  std::u16string t = editText(hwnd);
  int a = std::clamp(std::min(s->anchor, s->caret), 0, static_cast<int>(t.size()));
  int b = std::clamp(std::max(s->anchor, s->caret), 0, static_cast<int>(t.size()));
  return t.substr(a, b - a);
}

void editCopy(HWND hwnd, EditState* s) {
  if (s->password) return;
  std::u16string sel = editSelection(hwnd, s);
  if (sel.empty()) return;
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (sel.size() + 1) * 2);
  auto p = static_cast<char16_t*>(GlobalLock(h));
  std::copy(sel.begin(), sel.end(), p);
  p[sel.size()] = 0;
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

void editPaste(HWND hwnd, EditState* s) {
  if (styleOf(hwnd) & ES_READONLY) return;
  if (!OpenClipboard(hwnd)) return;
  std::u16string text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    auto p = static_cast<const char16_t*>(GlobalLock(h));
    if (p) text.assign(p, std::char_traits<char16_t>::length(p));
  }
  CloseClipboard();
  if (!text.empty()) editReplace(hwnd, s, text, true, true);
}

int lineStart(const std::u16string& t, int pos) {
  while (pos > 0 && t[pos - 1] != u'\n') --pos;
  return pos;
}
int lineEnd(const std::u16string& t, int pos) {
  while (pos < static_cast<int>(t.size()) && t[pos] != u'\r' && t[pos] != u'\n') ++pos;
  return pos;
}

void editMove(HWND hwnd, EditState* s, int pos, bool extend) {
  int len = static_cast<int>(editText(hwnd).size());
  pos = std::clamp(pos, 0, len);
  s->caret = pos;
  if (!extend) s->anchor = pos;
  InvalidateRect(hwnd, nullptr, FALSE);
}

int editCharFromX(HWND hwnd, EditState* s, int x, int y) {
  std::u16string t = editText(hwnd);
  HFONT font = fontFor(s);
  int lh = std::max(1, lineHeightFor(font));
  int ls = 0;
  if (styleOf(hwnd) & ES_MULTILINE) {
    int line = std::max(0, y / lh);
    for (int i = 0; i < line; ++i) {
      int e = lineEnd(t, ls);
      if (e >= static_cast<int>(t.size())) break;
      ls = e + ((t[e] == u'\r' && e + 1 < static_cast<int>(t.size()) && t[e + 1] == u'\n') ? 2 : 1);
    }
  }
  int le = lineEnd(t, ls);
  std::u16string line = t.substr(ls, le - ls);
  if (s->password) line.assign(line.size(), s->password);
  x = x - s->margins[0] + s->scrollX;
  for (size_t i = 0; i < line.size(); ++i) {
    int w0 = textWidth(font, line.substr(0, i)), w1 = textWidth(font, line.substr(0, i + 1));
    if (x < (w0 + w1) / 2) return ls + static_cast<int>(i);
  }
  return le;
}

void paintEdit(HWND hwnd, HDC hdc, EditState* s) {
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD style = styleOf(hwnd);
  bool readOnlyLook = (style & ES_READONLY) || !IsWindowEnabled(hwnd);
  HBRUSH br = controlBrush(hwnd, hdc, readOnlyLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(hdc, &r, br);
  HGDIOBJ old = SelectObject(hdc, fontFor(s));
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(hdc, TRANSPARENT);
  std::u16string t = editText(hwnd);
  if (s->password) t.assign(t.size(), s->password);
  HFONT font = fontFor(s);
  int lh = lineHeightFor(font);
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  bool showSel = s->focused || (style & ES_NOHIDESEL);
  COLORREF textColour = GetTextColor(hdc);
  if (style & ES_MULTILINE) {
    int y = 0, pos = 0;
    while (pos <= static_cast<int>(t.size())) {
      int e = lineEnd(t, pos);
      std::u16string line = t.substr(pos, e - pos);
      int x = s->margins[0];
      TextOutW(hdc, x, y, line.c_str(), static_cast<int>(line.size()));
      if (showSel && a != b && b > pos && a < e) {
        int sa = std::max(a, pos) - pos, sb = std::min(b, e) - pos;
        int x0 = x + textWidth(font, line.substr(0, sa)), x1 = x + textWidth(font, line.substr(0, sb));
        RECT hr{x0, y, x1, y + lh};
        FillRect(hdc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        std::u16string part = line.substr(sa, sb - sa);
        TextOutW(hdc, x0, y, part.c_str(), static_cast<int>(part.size()));
        SetTextColor(hdc, textColour);
      }
      if (s->focused && s->caret >= pos && s->caret <= e) {
        int cx = x + textWidth(font, line.substr(0, s->caret - pos));
        SetCaretPos(cx, y);
      }
      if (e >= static_cast<int>(t.size())) break;
      pos = e + ((t[e] == u'\r' && e + 1 < static_cast<int>(t.size()) && t[e + 1] == u'\n') ? 2 : 1);
      y += lh;
    }
  } else {
    int width = r.right - r.left - s->margins[0] - s->margins[1];
    int caretX = textWidth(font, t.substr(0, std::min<size_t>(s->caret, t.size())));
    if (caretX - s->scrollX > width) s->scrollX = caretX - width + width / 4;
    if (caretX < s->scrollX) s->scrollX = std::max(0, caretX - width / 4);
    int total = textWidth(font, t);
    int x = s->margins[0] - s->scrollX;
    if (!(style & ES_AUTOHSCROLL) || total <= width) {
      if ((style & 3) == ES_CENTER)
        x = s->margins[0] + (width - total) / 2;
      else if ((style & 3) == ES_RIGHT)
        x = r.right - s->margins[1] - total;
    }
    int y = std::max(0, (r.bottom - r.top - lh) / 2);
    if (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) y = std::min(y, 1);
    TextOutW(hdc, x, y, t.c_str(), static_cast<int>(t.size()));
    if (showSel && a != b) {
      int x0 = x + textWidth(font, t.substr(0, a)), x1 = x + textWidth(font, t.substr(0, b));
      RECT hr{x0, y, x1, y + lh};
      FillRect(hdc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      std::u16string part = t.substr(a, b - a);
      TextOutW(hdc, x0, y, part.c_str(), static_cast<int>(part.size()));
      SetTextColor(hdc, textColour);
    }
    if (s->focused) SetCaretPos(x + caretX, y);
  }
  if (s->focused && a == b) {
    POINT cp;
    GetCaretPos(&cp);
    RECT c{cp.x, cp.y, cp.x + 1, cp.y + lh};
    FillRect(hdc, &c, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  SelectObject(hdc, old);
}

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<EditState>(hwnd);
  LRESULT fr;
  if (handleFont(s, hwnd, msg, wParam, lParam, &fr)) return fr;
  DWORD style = styleOf(hwnd);
  bool multi = style & ES_MULTILINE;
  if (msg == WM_SYSKEYDOWN && isComboEdit(hwnd) && (wParam == VK_DOWN || wParam == VK_UP))
    return SendMessageW(GetParent(hwnd), msg, wParam, lParam);  // Alt+arrow opens or closes the list
  switch (msg) {
    case WM_NCCREATE: {
      auto st = createState<EditState>(hwnd);
      if (style & ES_PASSWORD) st->password = u'*';
      if (multi) st->limit = 0x7FFFFFFE;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto m = reinterpret_cast<MSG*>(lParam);
      if (multi && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (style & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
      if (isComboEdit(hwnd) && SendMessageW(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      if (!s) return FALSE;
      setEditText(hwnd, toWide(reinterpret_cast<LPCWSTR>(lParam)));
      s->anchor = s->caret = 0;
      s->scrollX = 0;
      s->modified = false;
      s->canUndo = false;
      editChanged(hwnd);
      return TRUE;
    }
    case WM_CHAR: {
      if (!s) return 0;
      char16_t c = static_cast<char16_t>(wParam);
      if (c == 3) return SendMessageW(hwnd, WM_COPY, 0, 0);
      if (c == 24) return SendMessageW(hwnd, WM_CUT, 0, 0);
      if (c == 22) return SendMessageW(hwnd, WM_PASTE, 0, 0);
      if (c == 26) return SendMessageW(hwnd, WM_UNDO, 0, 0);
      if (c == 1) {
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
      }
      if (style & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      if (c == 8) {
        if (s->anchor == s->caret) {
          if (s->caret == 0) return 0;
          std::u16string t = editText(hwnd);
          int back = (s->caret >= 2 && t[s->caret - 1] == u'\n' && t[s->caret - 2] == u'\r') ? 2 : 1;
          s->anchor = s->caret - back;
        }
        editReplace(hwnd, s, u"", true, true);
        return 0;
      }
      if (c == u'\r' || c == u'\n') {
        if (multi) editReplace(hwnd, s, u"\r\n", true, true);
        return 0;
      }
      if (c == u'\t' && !multi) return 0;
      if (c < 0x20 && c != u'\t') return 0;
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return 0;
      }
      if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      editReplace(hwnd, s, std::u16string(1, c), true, true);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!s) return 0;
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      if (isComboEdit(hwnd) && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 ||
                                wParam == VK_PRIOR || wParam == VK_NEXT ||
                                ((wParam == VK_RETURN || wParam == VK_ESCAPE) &&
                                 SendMessageW(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))))
        return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
      std::u16string t = editText(hwnd);
      int len = static_cast<int>(t.size());
      switch (wParam) {
        case VK_LEFT:
          if (!shift && s->anchor != s->caret)
            editMove(hwnd, s, std::min(s->anchor, s->caret), false);
          else
            editMove(
                hwnd, s,
                s->caret - ((s->caret >= 2 && t[s->caret - 1] == u'\n' && t[s->caret - 2] == u'\r') ? 2 : 1),
                shift);
          break;
        case VK_RIGHT:
          if (!shift && s->anchor != s->caret)
            editMove(hwnd, s, std::max(s->anchor, s->caret), false);
          else
            editMove(
                hwnd, s,
                s->caret + ((s->caret + 1 < len && t[s->caret] == u'\r' && t[s->caret + 1] == u'\n') ? 2 : 1),
                shift);
          break;
        case VK_HOME:
          editMove(hwnd, s, ctrl || !multi ? 0 : lineStart(t, s->caret), shift);
          break;
        case VK_END:
          editMove(hwnd, s, ctrl || !multi ? len : lineEnd(t, s->caret), shift);
          break;
        case VK_UP:
        case VK_DOWN:
          if (multi) {
            int ls = lineStart(t, s->caret), col = s->caret - ls;
            if (wParam == VK_UP) {
              if (ls == 0) break;
              int pe = ls - 1;
              if (pe > 0 && t[pe] == u'\n' && t[pe - 1] == u'\r') --pe;
              int ps = lineStart(t, pe);
              editMove(hwnd, s, std::min(ps + col, pe), shift);
            } else {
              int e = lineEnd(t, s->caret);
              if (e >= len) break;
              int ns = e + ((t[e] == u'\r' && e + 1 < len && t[e + 1] == u'\n') ? 2 : 1);
              editMove(hwnd, s, std::min(ns + col, lineEnd(t, ns)), shift);
            }
          }
          break;
        case VK_DELETE:
          if (style & ES_READONLY) break;
          if (shift) {
            SendMessageW(hwnd, WM_CUT, 0, 0);
            break;
          }
          if (s->anchor == s->caret) {
            if (s->caret >= len) break;
            s->anchor =
                s->caret + ((s->caret + 1 < len && t[s->caret] == u'\r' && t[s->caret + 1] == u'\n') ? 2 : 1);
          }
          editReplace(hwnd, s, u"", true, true);
          break;
        case VK_INSERT:
          if (ctrl)
            SendMessageW(hwnd, WM_COPY, 0, 0);
          else if (shift)
            SendMessageW(hwnd, WM_PASTE, 0, 0);
          break;
      }
      return 0;
    }
    case EM_GETSEL: {
      if (!s) return 0;
      DWORD a = static_cast<DWORD>(std::min(s->anchor, s->caret)),
            b = static_cast<DWORD>(std::max(s->anchor, s->caret));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      if (!s) return 0;
      int len = static_cast<int>(editText(hwnd).size());
      int a = static_cast<int>(static_cast<LONG>(wParam)), b = static_cast<int>(static_cast<LONG>(lParam));
      if (a == -1) {
        s->anchor = s->caret;
      } else {
        if (b < 0 || b > len) b = len;
        if (a > len) a = len;
        s->anchor = a;
        s->caret = b;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL:
      if (s) editReplace(hwnd, s, toWide(reinterpret_cast<LPCWSTR>(lParam)), wParam != 0, false);
      return 0;
    case EM_LIMITTEXT:
      if (s) s->limit = wParam ? wParam : (multi ? 0x7FFFFFFF : 0x7FFFFFFE);
      return 0;
    case EM_GETLIMITTEXT:
      return s ? static_cast<LRESULT>(s->limit) : 0;
    case EM_SETPASSWORDCHAR:
      if (s) {
        s->password = static_cast<char16_t>(wParam);
        DWORD st = wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
        auto w = find(hwnd);
        Lock l(mutex());
        w->style = st;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return s ? s->password : 0;
    case EM_SETREADONLY: {
      auto w = find(hwnd);
      {
        Lock l(mutex());
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY:
      return s && s->modified;
    case EM_SETMODIFY:
      if (s) s->modified = wParam != 0;
      return 0;
    case EM_CANUNDO:
      return s && s->canUndo;
    case EM_EMPTYUNDOBUFFER:
      if (s) s->canUndo = false;
      return 0;
    case EM_UNDO:
    case WM_UNDO:
      if (s && s->canUndo && !(style & ES_READONLY)) {
        std::u16string cur = editText(hwnd);
        int ca = s->anchor, cc = s->caret;
        setEditText(hwnd, s->undoText);
        s->anchor = s->undoAnchor;
        s->caret = s->undoCaret;
        s->undoText = cur;
        s->undoAnchor = ca;
        s->undoCaret = cc;
        s->modified = true;
        editChanged(hwnd);
        return TRUE;
      }
      return FALSE;
    case EM_GETLINECOUNT: {
      std::u16string t = editText(hwnd);
      if (!multi) return 1;
      return 1 + std::count(t.begin(), t.end(), u'\n');
    }
    case EM_LINEINDEX: {
      std::u16string t = editText(hwnd);
      int line = static_cast<int>(static_cast<LONG>(wParam));
      if (line < 0) return s ? lineStart(t, s->caret) : 0;
      int pos = 0;
      for (int i = 0; i < line; ++i) {
        size_t nl = t.find(u'\n', pos);
        if (nl == std::u16string::npos) return -1;
        pos = static_cast<int>(nl) + 1;
      }
      return pos;
    }
    case EM_LINELENGTH: {
      std::u16string t = editText(hwnd);
      int pos = static_cast<int>(static_cast<LONG>(wParam));
      if (pos < 0) pos = s ? s->caret : 0;
      pos = std::clamp(pos, 0, static_cast<int>(t.size()));
      return lineEnd(t, pos) - lineStart(t, pos);
    }
    case EM_LINEFROMCHAR: {
      std::u16string t = editText(hwnd);
      int pos = static_cast<int>(static_cast<LONG>(wParam));
      if (pos < 0) pos = s ? std::min(s->anchor, s->caret) : 0;
      pos = std::clamp(pos, 0, static_cast<int>(t.size()));
      return std::count(t.begin(), t.begin() + pos, u'\n');
    }
    case EM_GETLINE: {
      std::u16string t = editText(hwnd);
      int line = static_cast<int>(wParam);
      int pos = 0;
      for (int i = 0; i < line && multi; ++i) {
        size_t nl = t.find(u'\n', pos);
        if (nl == std::u16string::npos) return 0;
        pos = static_cast<int>(nl) + 1;
      }
      std::u16string l = t.substr(pos, lineEnd(t, pos) - pos);
      auto buf = reinterpret_cast<char16_t*>(lParam);
      WORD max = *reinterpret_cast<WORD*>(buf);
      size_t n = std::min<size_t>(l.size(), max);
      std::copy_n(l.data(), n, buf);
      return static_cast<LRESULT>(n);
    }
    case EM_SETMARGINS:
      if (s) {
        if (wParam & 1) s->margins[0] = LOWORD(lParam);
        if (wParam & 2) s->margins[1] = HIWORD(lParam);
      }
      return 0;
    case EM_POSFROMCHAR: {
      if (!s) return -1;
      std::u16string t = editText(hwnd);
      int pos = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(t.size()));
      int ls = lineStart(t, pos);
      int line = static_cast<int>(std::count(t.begin(), t.begin() + pos, u'\n'));
      int x = s->margins[0] - s->scrollX + textWidth(fontFor(s), t.substr(ls, pos - ls));
      return MAKELRESULT(x, line * lineHeightFor(fontFor(s)));
    }
    case EM_CHARFROMPOS: {
      if (!s) return -1;
      int pos = editCharFromX(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      std::u16string t = editText(hwnd);
      return MAKELRESULT(pos, std::count(t.begin(), t.begin() + pos, u'\n'));
    }
    case EM_SCROLLCARET:
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return 0;
    case WM_COPY:
      if (s) editCopy(hwnd, s);
      return 0;
    case WM_CUT:
      if (s && !(style & ES_READONLY) && !s->password) {
        editCopy(hwnd, s);
        editReplace(hwnd, s, u"", true, false);
      }
      return 0;
    case WM_PASTE:
      if (s) editPaste(hwnd, s);
      return 0;
    case WM_CLEAR:
      if (s && !(style & ES_READONLY) && s->anchor != s->caret) editReplace(hwnd, s, u"", true, false);
      return 0;
    case WM_SETFOCUS:
      if (s) s->focused = true;
      CreateCaret(hwnd, nullptr, 1, lineHeightFor(fontFor(s)));
      ShowCaret(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s) s->focused = false;
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, FALSE);
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      if (s) {
        editMove(hwnd, s, editCharFromX(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)),
                 GetKeyState(VK_SHIFT) < 0);
        s->selecting = true;
        SetCapture(hwnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->selecting)
        editMove(hwnd, s, editCharFromX(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (s && s->selecting) {
        s->selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (s) {
        std::u16string t = editText(hwnd);
        int p = editCharFromX(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        int a = p, b = p;
        while (a > 0 && t[a - 1] != u' ' && t[a - 1] != u'\n') --a;
        while (b < static_cast<int>(t.size()) && t[b] != u' ' && t[b] != u'\r') ++b;
        s->anchor = a;
        s->caret = b;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc && s) paintEdit(hwnd, hdc, s);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// List items shared by the list box and the combo box.

struct ListItem {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;
};

int compareNoCase(const std::u16string& a, const std::u16string& b) {
  std::u16string ua = upper(a), ub = upper(b);
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

int findItem(const std::vector<ListItem>& items, int after, const std::u16string& text, bool exact) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  std::u16string key = upper(text);
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    std::u16string u = upper(items[i].text);
    if (exact ? u == key : u.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

// The item operations list boxes and combo boxes share. Both report failure as -1 (LB_ERR,
// CB_ERR); cur is the single selection, kept on its item as items come and go.

// Adds (at the end, or in order when sorted) or inserts at wParam (-1: at the end).
int insertItem(std::vector<ListItem>& items, int& cur, LPCWSTR text, bool add, bool sorted, WPARAM wParam) {
  ListItem item{toWide(text), 0, false};
  int count = static_cast<int>(items.size());
  int index;
  if (add && sorted) {
    index = 0;
    while (index < count && compareNoCase(items[index].text, item.text) <= 0) ++index;
  } else if (add) {
    index = count;
  } else {
    index = static_cast<int>(static_cast<LONG>(wParam));
    if (index < 0) index = count;
    if (index > count) return -1;
  }
  items.insert(items.begin() + index, std::move(item));
  if (cur >= index) ++cur;
  return index;
}

// Removes item i; answers the count left, or -1. The selection is dropped with its item.
int removeItem(std::vector<ListItem>& items, int& cur, int i) {
  if (i < 0 || i >= static_cast<int>(items.size())) return -1;
  items.erase(items.begin() + i);
  if (cur == i)
    cur = -1;
  else if (cur > i)
    --cur;
  return static_cast<int>(items.size());
}

const ListItem* itemAt(const std::vector<ListItem>& items, WPARAM i) {
  return i < items.size() ? &items[i] : nullptr;
}

// Copies item i's text into the caller's buffer; answers its length, or -1.
LRESULT copyItemText(const std::vector<ListItem>& items, WPARAM i, LPARAM buffer) {
  const ListItem* it = itemAt(items, i);
  if (!it) return -1;
  auto buf = reinterpret_cast<char16_t*>(buffer);
  std::copy(it->text.begin(), it->text.end(), buf);
  buf[it->text.size()] = 0;
  return static_cast<LRESULT>(it->text.size());
}

// ---------------------------------------------------------------------------------------
// ListBox

struct ListBoxState : FontHolder {
  std::vector<ListItem> items;
  int cur = -1;   // selection of a single-selection list
  int caret = 0;  // focus item
  int top = 0;
  int itemHeight = 0;
  int anchor = 0;
  bool focused = false;
};

bool multiSel(HWND hwnd) { return styleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }

int lbItemHeight(ListBoxState* s) {
  if (!s->itemHeight) s->itemHeight = lineHeightFor(fontFor(s)) + 1;
  return s->itemHeight;
}

void lbSelect(HWND hwnd, ListBoxState* s, int index, bool notify) {
  if (!multiSel(hwnd)) {
    s->cur = index;
  } else {
    for (auto& it : s->items) it.selected = false;
    if (index >= 0 && index < static_cast<int>(s->items.size())) s->items[index].selected = true;
  }
  if (index >= 0) s->caret = index;
  RECT r;
  GetClientRect(hwnd, &r);
  int visible = std::max(1, (r.bottom - r.top) / lbItemHeight(s));
  if (index >= 0 && index < s->top) s->top = index;
  if (index >= s->top + visible) s->top = index - visible + 1;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (notify && (styleOf(hwnd) & LBS_NOTIFY)) notifyParent(hwnd, LBN_SELCHANGE);
}

LRESULT CALLBACK listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<ListBoxState>(hwnd);
  LRESULT fr;
  if (handleFont(s, hwnd, msg, wParam, lParam, &fr)) {
    if (msg == WM_SETFONT && s) s->itemHeight = 0;
    return fr;
  }
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int count = s ? static_cast<int>(s->items.size()) : 0;
  switch (msg) {
    case WM_NCCREATE:
      createState<ListBoxState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      int index = insertItem(s->items, s->cur, reinterpret_cast<LPCWSTR>(lParam), msg == LB_ADDSTRING,
                             styleOf(hwnd) & LBS_SORT, wParam);
      if (index >= 0) InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case LB_DELETESTRING: {
      int left = removeItem(s->items, s->cur, static_cast<int>(wParam));
      if (left >= 0) InvalidateRect(hwnd, nullptr, TRUE);
      return left;
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      s->top = s->caret = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_SETCURSEL: {
      if (multiSel(hwnd)) return LB_ERR;
      int i = static_cast<int>(static_cast<LONG>(wParam));
      if (i < -1 || i >= count) {
        lbSelect(hwnd, s, -1, false);
        return LB_ERR;
      }
      lbSelect(hwnd, s, i, false);
      return i < 0 ? LB_ERR : i;
    }
    case LB_GETCURSEL:
      if (multiSel(hwnd)) return s->caret < count ? s->caret : LB_ERR;
      return s->cur;
    case LB_SETSEL: {
      if (!multiSel(hwnd)) return LB_ERR;
      int i = static_cast<int>(static_cast<LONG>(lParam));
      if (i == -1) {
        for (auto& it : s->items) it.selected = wParam != 0;
      } else if (i >= 0 && i < count) {
        s->items[i].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return LB_ERR;
      return multiSel(hwnd) ? s->items[i].selected : (s->cur == i);
    }
    case LB_GETSELCOUNT: {
      if (!multiSel(hwnd)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multiSel(hwnd)) return LB_ERR;
      auto out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < count && n < static_cast<int>(wParam); ++i)
        if (s->items[i].selected) out[n++] = i;
      return n;
    }
    case LB_GETTEXT:
      return copyItemText(s->items, wParam, lParam);
    case LB_GETTEXTLEN: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? static_cast<LRESULT>(it->text.size()) : LB_ERR;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                      toWide(reinterpret_cast<LPCWSTR>(lParam)), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int i = findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                       toWide(reinterpret_cast<LPCWSTR>(lParam)), false);
      if (i >= 0) lbSelect(hwnd, s, i, false);
      return i;
    }
    case LB_GETITEMDATA: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? it->data : LB_ERR;
    }
    case LB_SETITEMDATA: {
      if (!itemAt(s->items, wParam)) return LB_ERR;
      s->items[wParam].data = lParam;
      return TRUE;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      if (static_cast<int>(wParam) >= count && count) return LB_ERR;
      s->top = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT:
      return lbItemHeight(s);
    case LB_SETITEMHEIGHT:
      s->itemHeight = LOWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return LB_ERR;
      RECT r;
      GetClientRect(hwnd, &r);
      int h = lbItemHeight(s);
      *reinterpret_cast<RECT*>(lParam) = RECT{0, (i - s->top) * h, r.right, (i - s->top + 1) * h};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lParam);
      int i = s->top + y / lbItemHeight(s);
      RECT r;
      GetClientRect(hwnd, &r);
      bool outside = y < 0 || y >= r.bottom || i >= count;
      if (i >= count) i = count - 1;
      return MAKELRESULT(std::max(i, 0), outside ? 1 : 0);
    }
    case LB_GETCARETINDEX:
      return s->caret;
    case LB_SETCARETINDEX:
      s->caret = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN: {
      if (count == 0) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      int page = std::max(1, r.bottom / lbItemHeight(s));
      int from = multiSel(hwnd) ? s->caret : std::max(s->cur, 0);
      int to = from;
      switch (wParam) {
        case VK_UP:
          to = from - 1;
          break;
        case VK_DOWN:
          to = s->cur < 0 && !multiSel(hwnd) ? 0 : from + 1;
          break;
        case VK_HOME:
          to = 0;
          break;
        case VK_END:
          to = count - 1;
          break;
        case VK_PRIOR:
          to = from - page;
          break;
        case VK_NEXT:
          to = from + page;
          break;
        case VK_SPACE:
          if (multiSel(hwnd) && s->caret < count) {
            s->items[s->caret].selected = !s->items[s->caret].selected;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_SELCHANGE);
          }
          return 0;
        default:
          return 0;
      }
      to = std::clamp(to, 0, count - 1);
      if (to != from || s->cur < 0) lbSelect(hwnd, s, to, true);
      return 0;
    }
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(wParam);
      if (c < 0x20) return 0;
      int start = multiSel(hwnd) ? s->caret : s->cur;
      int i = findItem(s->items, start, std::u16string(1, c), false);
      if (i >= 0 && i != start) lbSelect(hwnd, s, i, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      int i = s->top + GET_Y_LPARAM(lParam) / lbItemHeight(s);
      if (i >= 0 && i < count) {
        if (styleOf(hwnd) & LBS_MULTIPLESEL) {
          s->items[i].selected = !s->items[i].selected;
          s->caret = i;
          InvalidateRect(hwnd, nullptr, TRUE);
          if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_SELCHANGE);
        } else if (multiSel(hwnd) ? !s->items[i].selected : s->cur != i) {
          lbSelect(hwnd, s, i, true);
        }
        if (msg == WM_LBUTTONDBLCLK && (styleOf(hwnd) & LBS_NOTIFY)) notifyParent(hwnd, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, controlBrush(hwnd, hdc, WM_CTLCOLORLISTBOX));
        HGDIOBJ old = SelectObject(hdc, fontFor(s));
        SetBkMode(hdc, TRANSPARENT);
        COLORREF normal = GetTextColor(hdc);
        int h = lbItemHeight(s);
        for (int i = s->top, y = 0; i < count && y < r.bottom; ++i, y += h) {
          bool sel = multiSel(hwnd) ? s->items[i].selected : s->cur == i;
          RECT ir{0, y, r.right, y + h};
          if (sel) {
            FillRect(hdc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else {
            SetTextColor(hdc, IsWindowEnabled(hwnd) ? normal : GetSysColor(COLOR_GRAYTEXT));
          }
          RECT tr{2, y, r.right - 2, y + h};
          DrawTextW(hdc, s->items[i].text.c_str(), -1, &tr,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
          if (s->focused && i == (multiSel(hwnd) ? s->caret : s->cur)) DrawFocusRect(hdc, &ir);
        }
        SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// ComboBox

struct ComboState : FontHolder {
  std::vector<ListItem> items;
  int cur = -1;
  bool dropped = false;
  int droppedHeight = 100;
  int droppedWidth = 0;
  int itemHeight = 0;
  HWND edit = nullptr;
  bool focused = false;
  int selAtDrop = -1;
  int fieldHeight = 0;  // the selection field's height; 0 until the window is made
  HWND list = nullptr;  // the dropped list: a "ComboLBox" popup, made on first need
};

// The dropped list's own state: the combo it belongs to, the item under the mouse, the first
// item shown.
struct ComboListState : ControlState {
  HWND combo = nullptr;
  int hot = -1;
  int top = 0;
};

constexpr int kMaNoActivate = 3;  // WM_MOUSEACTIVATE: do not activate

void cbShowList(HWND hwnd, ComboState* s);
void cbHideList(HWND hwnd, ComboState* s);
void cbListFollow(ComboState* s);

UINT comboType(HWND hwnd) { return styleOf(hwnd) & 3; }

int cbItemHeight(ComboState* s) {
  if (!s->itemHeight) s->itemHeight = lineHeightFor(fontFor(s)) + 2;
  return s->itemHeight;
}

void cbShowSelection(HWND hwnd, ComboState* s) {
  if (s->edit) {
    std::u16string t =
        s->cur >= 0 && s->cur < static_cast<int>(s->items.size()) ? s->items[s->cur].text : u"";
    auto ew = find(s->edit);
    if (ew) {
      Lock l(mutex());
      ew->text = t;
    }
    SendMessageW(s->edit, EM_SETSEL, 0, -1);
    InvalidateRect(s->edit, nullptr, TRUE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void cbDrop(HWND hwnd, ComboState* s, bool drop, bool accept) {
  if (drop == s->dropped || comboType(hwnd) == CBS_SIMPLE) return;
  if (drop) {
    notifyParent(hwnd, CBN_DROPDOWN);
    s = stateOf<ComboState>(hwnd);
    if (!s || s->dropped) return;
    s->dropped = true;
    s->selAtDrop = s->cur;
    cbShowList(hwnd, s);
  } else {
    s->dropped = false;
    notifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if ((s = stateOf<ComboState>(hwnd))) cbHideList(hwnd, s);
    notifyParent(hwnd, CBN_CLOSEUP);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK comboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto s = stateOf<ComboState>(hwnd);
  if (msg == WM_SETFONT && s) {
    s->font = reinterpret_cast<HFONT>(wParam);
    s->itemHeight = 0;
    if (s->edit) SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
    return 0;
  }
  if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int count = s ? static_cast<int>(s->items.size()) : 0;
  switch (msg) {
    case WM_NCCREATE:
      createState<ComboState>(hwnd);
      // A drop-down's scroll bar styles are for its list; the box itself has none (else a
      // scroll bar would stand beside the drop button as a second arrow).
      if (comboType(hwnd) != CBS_SIMPLE)
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(styleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      auto cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (comboType(hwnd) != CBS_SIMPLE) {
        // The window is as high as its selection field; the template height is the list's.
        s->droppedHeight = cs->cy;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        POINT p{wr.left, wr.top};
        if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &p);
        s->fieldHeight = cbItemHeight(s) + 6;
        MoveWindow(hwnd, p.x, p.y, cs->cx, s->fieldHeight, FALSE);
      }
      if (comboType(hwnd) != CBS_DROPDOWNLIST) {
        RECT r;
        GetClientRect(hwnd, &r);
        int bw = comboType(hwnd) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
        s->edit =
            CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3, r.right - bw - 6,
                            cbItemHeight(s), hwnd, reinterpret_cast<HMENU>(1001), nullptr, nullptr);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
        switch (HIWORD(wParam)) {
          case EN_CHANGE:
            notifyParent(hwnd, CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            notifyParent(hwnd, CBN_EDITUPDATE);
            break;
          case EN_SETFOCUS:
            if (!s->focused) {
              s->focused = true;
              notifyParent(hwnd, CBN_SETFOCUS);
            }
            break;
          case EN_KILLFOCUS:
            if (s->focused && GetFocus() != hwnd) {
              s->focused = false;
              if (s->dropped) cbDrop(hwnd, s, false, false);
              notifyParent(hwnd, CBN_KILLFOCUS);
            }
            break;
        }
      }
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
      return insertItem(s->items, s->cur, reinterpret_cast<LPCWSTR>(lParam), msg == CB_ADDSTRING,
                        styleOf(hwnd) & CBS_SORT, wParam);
    case CB_DELETESTRING: {
      bool wasCurrent = s->cur >= 0 && s->cur == static_cast<int>(wParam);
      int left = removeItem(s->items, s->cur, static_cast<int>(wParam));
      if (left >= 0 && wasCurrent) cbShowSelection(hwnd, s);
      return left;
    }
    case CB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      cbShowSelection(hwnd, s);
      return CB_OKAY;
    case CB_GETCOUNT:
      return count;
    case CB_SETCURSEL: {
      int i = static_cast<int>(static_cast<LONG>(wParam));
      if (i < -1 || i >= count) i = -1;
      s->cur = i;
      cbShowSelection(hwnd, s);
      return i < 0 ? CB_ERR : i;
    }
    case CB_GETCURSEL:
      return s->cur;
    case CB_GETLBTEXT:
      return copyItemText(s->items, wParam, lParam);
    case CB_GETLBTEXTLEN: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? static_cast<LRESULT>(it->text.size()) : CB_ERR;
    }
    case CB_GETITEMDATA: {
      const ListItem* it = itemAt(s->items, wParam);
      return it ? it->data : CB_ERR;
    }
    case CB_SETITEMDATA: {
      if (!itemAt(s->items, wParam)) return CB_ERR;
      s->items[wParam].data = lParam;
      return CB_OKAY;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                      toWide(reinterpret_cast<LPCWSTR>(lParam)), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int i = findItem(s->items, static_cast<int>(static_cast<LONG>(wParam)),
                       toWide(reinterpret_cast<LPCWSTR>(lParam)), false);
      if (i >= 0) {
        s->cur = i;
        cbShowSelection(hwnd, s);
      }
      return i;
    }
    case CB_SETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(hwnd, &r);
      s->droppedWidth = std::max<int>(static_cast<int>(wParam), r.right - r.left);
      return s->droppedWidth;
    }
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(hwnd, &r);
      return std::max<int>(s->droppedWidth, r.right - r.left);
    }
    case CB_SHOWDROPDOWN:
      cbDrop(hwnd, s, wParam != 0, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT r;
      GetWindowRect(hwnd, &r);
      r.bottom = r.top + std::max<int>(s->droppedHeight, r.bottom - r.top);
      r.right = r.left + std::max<int>(s->droppedWidth, r.right - r.left);
      *reinterpret_cast<RECT*>(lParam) = r;
      return TRUE;
    }
    case CB_LIMITTEXT:
      if (s->edit) SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return s->edit ? SendMessageW(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      return s->edit
                 ? (SendMessageW(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                                 static_cast<SHORT>(HIWORD(lParam))),
                    TRUE)
                 : CB_ERR;
    case CB_SETITEMHEIGHT: {
      int h = static_cast<int>(LOWORD(lParam));
      if (h <= 0 || h > 255) return CB_ERR;
      if (static_cast<int>(static_cast<LONG>(wParam)) == -1 && comboType(hwnd) != CBS_SIMPLE) {
        // The selection field: the window is as high as the field and its frame.
        s->fieldHeight = h + 6;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, s->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (s->edit) {
          RECT r;
          GetClientRect(hwnd, &r);
          MoveWindow(s->edit, 3, 3, r.right - GetSystemMetrics(SM_CXVSCROLL) - 6, h, TRUE);
        }
      } else {
        s->itemHeight = h;
        if (s->list) InvalidateRect(s->list, nullptr, TRUE);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<int>(static_cast<LONG>(wParam)) == -1 && s->fieldHeight) return s->fieldHeight - 6;
      return cbItemHeight(s);
    case CB_GETCOMBOBOXINFO: {
      auto info = reinterpret_cast<COMBOBOXINFO*>(lParam);
      if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
      RECT r;
      GetClientRect(hwnd, &r);
      int bw = comboType(hwnd) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
      info->rcItem = RECT{3, 3, r.right - bw - 3, r.bottom - 3};
      info->rcButton = bw ? RECT{r.right - bw - 2, 2, r.right - 2, r.bottom - 2} : RECT{0, 0, 0, 0};
      info->stateButton = bw ? (s->dropped ? STATE_SYSTEM_PRESSED : 0) : STATE_SYSTEM_INVISIBLE;
      info->hwndCombo = hwnd;
      info->hwndItem = s->edit ? s->edit : hwnd;
      info->hwndList = s->list;
      return TRUE;
    }
    case WM_SETTEXT:
      if (s->edit) return SendMessageW(s->edit, WM_SETTEXT, wParam, lParam);
      {
        int i = findItem(s->items, -1, toWide(reinterpret_cast<LPCWSTR>(lParam)), true);
        if (i < 0) return CB_ERR;
        s->cur = i;
        cbShowSelection(hwnd, s);
        return TRUE;
      }
    case WM_GETTEXT:
      if (s->edit) return SendMessageW(s->edit, WM_GETTEXT, wParam, lParam);
      {
        auto buf = reinterpret_cast<char16_t*>(lParam);
        if (!buf || !wParam) return 0;
        std::u16string t = s->cur >= 0 ? s->items[s->cur].text : u"";
        size_t n = std::min<size_t>(t.size(), wParam - 1);
        std::copy_n(t.data(), n, buf);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
      }
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessageW(s->edit, WM_GETTEXTLENGTH, 0, 0);
      return s->cur >= 0 ? static_cast<LRESULT>(s->items[s->cur].text.size()) : 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      bool alt = msg == WM_SYSKEYDOWN;
      if (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP))) {
        cbDrop(hwnd, s, !s->dropped, true);
        if (!s->dropped && s->cur != s->selAtDrop) notifyParent(hwnd, CBN_SELCHANGE);
        return 0;
      }
      if (alt) return DefWindowProcW(hwnd, msg, wParam, lParam);
      if (wParam == VK_RETURN && s->dropped) {
        cbDrop(hwnd, s, false, true);
        return 0;
      }
      if (wParam == VK_ESCAPE && s->dropped) {
        if (s->cur != s->selAtDrop) {
          s->cur = s->selAtDrop;
          cbShowSelection(hwnd, s);
        }
        cbDrop(hwnd, s, false, false);
        return 0;
      }
      if (count == 0) return 0;
      int to = s->cur;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          to = std::max(0, s->cur - 1);
          break;
        case VK_DOWN:
        case VK_RIGHT:
          to = std::min(count - 1, s->cur + 1);
          break;
        case VK_HOME:
          to = 0;
          break;
        case VK_END:
          to = count - 1;
          break;
        case VK_PRIOR:
          to = std::max(0, s->cur - 8);
          break;
        case VK_NEXT:
          to = std::min(count - 1, s->cur + 8);
          break;
        default:
          return 0;
      }
      if (to != s->cur) {
        s->cur = to;
        cbShowSelection(hwnd, s);
        cbListFollow(s);
        if (!s->dropped) notifyParent(hwnd, CBN_SELENDOK);
        notifyParent(hwnd, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_CHAR: {
      if (s->edit) return SendMessageW(s->edit, msg, wParam, lParam);
      char16_t c = static_cast<char16_t>(wParam);
      if (c < 0x20) return 0;
      int i = findItem(s->items, s->cur, std::u16string(1, c), false);
      if (i >= 0 && i != s->cur) {
        s->cur = i;
        cbShowSelection(hwnd, s);
        notifyParent(hwnd, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      if (comboType(hwnd) == CBS_DROPDOWNLIST ||
          GET_X_LPARAM(lParam) >=
              (static_cast<int>(find(hwnd)->client.right) - GetSystemMetrics(SM_CXVSCROLL) - 2))
        cbDrop(hwnd, s, !s->dropped, true);
      return 0;
    case WM_SETFOCUS:
      if (s->edit) {
        SetFocus(s->edit);
        SendMessageW(s->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      if (!s->focused) {
        s->focused = true;
        notifyParent(hwnd, CBN_SETFOCUS);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit && reinterpret_cast<HWND>(wParam) == s->edit) return 0;
      if (s->dropped) cbDrop(hwnd, s, false, false);
      if (s->focused) {
        s->focused = false;
        notifyParent(hwnd, CBN_KILLFOCUS);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (!wParam && s->dropped) cbDrop(hwnd, s, false, false);
      if (s->edit) EnableWindow(s->edit, wParam != 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      if (s->list) {
        HWND list = s->list;
        s->list = nullptr;
        s->dropped = false;
        DestroyWindow(list);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        bool list = comboType(hwnd) == CBS_DROPDOWNLIST;
        FillRect(hdc, &r, controlBrush(hwnd, hdc, list ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT));
        RECT e = r;
        DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        int bw = GetSystemMetrics(SM_CXVSCROLL);
        if (comboType(hwnd) != CBS_SIMPLE) {
          RECT b{e.right - bw, e.top, e.right, e.bottom};
          DrawFrameControl(hdc, &b, DFC_SCROLL,
                           DFCS_SCROLLCOMBOBOX | (s->dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                               (IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE));
          e.right -= bw;
        }
        if (list) {
          HGDIOBJ old = SelectObject(hdc, fontFor(s));
          SetBkMode(hdc, TRANSPARENT);
          RECT tr{e.left + 1, e.top + 1, e.right - 1, e.bottom - 1};
          if (s->focused && !s->dropped) {
            FillRect(hdc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else if (!IsWindowEnabled(hwnd)) {
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
          }
          if (s->cur >= 0) {
            RECT t2 = tr;
            t2.left += 2;
            DrawTextW(hdc, s->items[s->cur].text.c_str(), -1, &t2, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
          }
          if (s->focused && !s->dropped) DrawFocusRect(hdc, &tr);
          SelectObject(hdc, old);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// The combo box's dropped list: a popup ("ComboLBox") below the combo box that shows the items,
// follows the mouse and takes a click; the keys stay with the combo box, whose selection it
// shows. While it is open it holds the mouse capture, so a click elsewhere closes it.

ComboListState* listStateOf(HWND list) { return stateOf<ComboListState>(list); }

int cbVisibleRows(HWND list, ComboState* s) {
  RECT r;
  GetClientRect(list, &r);
  return std::max(1, static_cast<int>(r.bottom) / cbItemHeight(s));
}

void cbListScrollBar(HWND list, ComboState* s, ComboListState* l) {
  if (!(styleOf(list) & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = std::max(0, static_cast<int>(s->items.size()) - 1);
  si.nPage = static_cast<UINT>(cbVisibleRows(list, s));
  si.nPos = l->top;
  SetScrollInfo(list, SB_VERT, &si, TRUE);
}

void cbListScrollTo(HWND list, ComboState* s, ComboListState* l, int top) {
  int most = std::max(0, static_cast<int>(s->items.size()) - cbVisibleRows(list, s));
  top = std::clamp(top, 0, most);
  if (top == l->top) return;
  l->top = top;
  cbListScrollBar(list, s, l);
  InvalidateRect(list, nullptr, TRUE);
}

// After the keys moved the selection: the list shows and highlights it.
void cbListFollow(ComboState* s) {
  if (!s->list || !s->dropped) return;
  auto l = listStateOf(s->list);
  if (!l) return;
  l->hot = s->cur;
  int rows = cbVisibleRows(s->list, s);
  if (s->cur >= 0 && s->cur < l->top) cbListScrollTo(s->list, s, l, s->cur);
  if (s->cur >= l->top + rows) cbListScrollTo(s->list, s, l, s->cur - rows + 1);
  InvalidateRect(s->list, nullptr, TRUE);
}

void cbShowList(HWND hwnd, ComboState* s) {
  if (!s->list || !IsWindow(s->list))
    s->list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", u"", WS_POPUP | WS_BORDER, 0, 0,
                              10, 10, hwnd, nullptr, nullptr, nullptr);
  if (!s->list) return;
  auto l = listStateOf(s->list);
  if (!l) return;
  l->combo = hwnd;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int ih = cbItemHeight(s), n = static_cast<int>(s->items.size());
  int field = wr.bottom - wr.top;
  // The template's height less the field's, at least one row, no more than the items need.
  int height = std::max(s->droppedHeight - field, ih + 2);
  bool scroll = n * ih + 2 > height;
  if (!scroll) height = std::max(n, 1) * ih + 2;
  int width = std::max<int>(s->droppedWidth, wr.right - wr.left);
  int y = wr.bottom;
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && wr.top - height >= 0) y = wr.top - height;  // above
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(s->list, GWL_STYLE));
  SetWindowLongPtrW(s->list, GWL_STYLE, scroll ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL));
  l->hot = s->cur;
  if (s->edit) {  // with an edit field: the item its text names
    char16_t text[512]{};
    GetWindowTextW(s->edit, text, 512);
    l->hot = findItem(s->items, -1, text, true);
  }
  l->top = 0;
  SetWindowPos(s->list, HWND_TOPMOST, wr.left, y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  ShowScrollBar(s->list, SB_VERT, scroll);
  cbListScrollBar(s->list, s, l);
  cbListFollow(s);
  InvalidateRect(s->list, nullptr, TRUE);
  SetCapture(s->list);
}

void cbHideList(HWND, ComboState* s) {
  if (!s->list || !IsWindow(s->list)) return;
  if (GetCapture() == s->list) ReleaseCapture();
  ShowWindow(s->list, SW_HIDE);
}

// The item at a point of the list's client area, or -1.
int cbListItemAt(HWND list, ComboState* s, ComboListState* l, POINT p) {
  RECT r;
  GetClientRect(list, &r);
  if (!PtInRect(&r, p)) return -1;
  int i = l->top + p.y / cbItemHeight(s);
  return i < static_cast<int>(s->items.size()) ? i : -1;
}

LRESULT CALLBACK comboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    createState<ComboListState>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  auto l = listStateOf(hwnd);
  HWND combo = l ? l->combo : nullptr;
  auto s = combo ? stateOf<ComboState>(combo) : nullptr;
  if (!l || !s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return kMaNoActivate;
    case WM_MOUSEMOVE: {
      int i = cbListItemAt(hwnd, s, l, p);
      if (i >= 0 && i != l->hot) {
        l->hot = i;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT r;
      GetClientRect(hwnd, &r);
      if (PtInRect(&r, p)) {
        int i = cbListItemAt(hwnd, s, l, p);
        if (i >= 0) l->hot = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      // The scroll bar at the right takes the click; anywhere else closes the list.
      RECT wr;
      GetWindowRect(hwnd, &wr);
      POINT sp = p;
      ClientToScreen(hwnd, &sp);
      if (PtInRect(&wr, sp) && (styleOf(hwnd) & WS_VSCROLL) && p.x >= r.right) {
        int arrow = GetSystemMetrics(SM_CYVSCROLL);
        if (p.y < arrow)
          cbListScrollTo(hwnd, s, l, l->top - 1);
        else if (p.y >= r.bottom - arrow)
          cbListScrollTo(hwnd, s, l, l->top + 1);
        else
          cbListScrollTo(
              hwnd, s, l,
              MulDiv(p.y - arrow, static_cast<int>(s->items.size()), std::max(1, r.bottom - 2 * arrow)) -
                  cbVisibleRows(hwnd, s) / 2);
        return 0;
      }
      cbDrop(combo, s, false, false);
      return 0;
    }
    case WM_LBUTTONUP: {
      int i = cbListItemAt(hwnd, s, l, p);
      if (i < 0) return 0;  // released off the items (as after the click that opened the list)
      if (i != s->cur) {
        s->cur = i;
        cbShowSelection(combo, s);
        notifyParent(combo, CBN_SELCHANGE);
        if (!(s = stateOf<ComboState>(combo))) return 0;
      }
      cbDrop(combo, s, false, true);
      return 0;
    }
    case WM_MOUSEWHEEL:
      cbListScrollTo(hwnd, s, l, l->top - 3 * static_cast<short>(HIWORD(wParam)) / 120);
      return 0;
    case WM_VSCROLL: {
      int rows = cbVisibleRows(hwnd, s);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          cbListScrollTo(hwnd, s, l, l->top - 1);
          break;
        case SB_LINEDOWN:
          cbListScrollTo(hwnd, s, l, l->top + 1);
          break;
        case SB_PAGEUP:
          cbListScrollTo(hwnd, s, l, l->top - rows);
          break;
        case SB_PAGEDOWN:
          cbListScrollTo(hwnd, s, l, l->top + rows);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          cbListScrollTo(hwnd, s, l, static_cast<short>(HIWORD(wParam)));
          break;
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Something else took the mouse: the list closes as if cancelled.
      if (reinterpret_cast<HWND>(lParam) != hwnd && s->dropped && s->list == hwnd)
        cbDrop(combo, s, false, false);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ old = SelectObject(hdc, fontFor(s));
        SetBkMode(hdc, TRANSPARENT);
        int h = cbItemHeight(s), n = static_cast<int>(s->items.size());
        int shown = l->hot >= 0 ? l->hot : s->cur;
        for (int i = l->top, y = 0; i < n && y < r.bottom; ++i, y += h) {
          RECT ir{0, y, r.right, y + h};
          if (i == shown) {
            FillRect(hdc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else {
            SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
          }
          RECT tr{3, y, r.right - 2, y + h};
          DrawTextW(hdc, s->items[i].text.c_str(), -1, &tr,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        }
        SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void registerControl(const char16_t* name, WNDPROC proc, UINT style = CS_DBLCLKS | CS_PARENTDC) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassExW(&wc);
}

}  // namespace

void registerBuiltinClasses() {
  registerDialogClass();
  registerControl(u"Button", buttonProc);
  registerControl(u"Static", staticProc, CS_PARENTDC);
  registerControl(u"Edit", editProc);
  registerControl(u"ListBox", listBoxProc);
  registerControl(u"ComboBox", comboProc);
  registerControl(u"ComboLBox", comboListProc, CS_DBLCLKS);
  registerCommonControlClasses();
}

}  // namespace qebo::ui::detail
