// The button control ("Button"): push buttons, check boxes, radio buttons and group boxes.
#include <algorithm>
#include <cstring>

#include "controls/controls.h"

namespace qebo::ui::detail {

namespace {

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

}  // namespace

void registerButtonClass() { registerControl(u"Button", buttonProc); }

}  // namespace qebo::ui::detail
