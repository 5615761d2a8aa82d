// The edit control ("Edit"): single and multiple lines, selection, clipboard, undo, password
// characters and the read-only state.
#include <algorithm>
#include <cstring>

#include "controls/controls.h"

namespace qebo::ui::detail {

namespace {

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

}  // namespace

void registerEditClass() { registerControl(u"Edit", editProc); }

}  // namespace qebo::ui::detail
