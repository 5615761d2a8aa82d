// The dialog manager's keyboard navigation: tab and group order, mnemonics, and the keys
// IsDialogMessage turns into dialog actions.
#include <algorithm>
#include <cstring>

#include "user/dialog.h"

namespace qebo::ui::detail {

namespace {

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

}  // namespace

bool isTabbable(HWND h) {
  auto w = find(h);
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && (w->style & WS_TABSTOP);
}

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

std::vector<HWND>::const_iterator controlHolding(const std::vector<HWND>& all, HWND dialog, HWND hwnd) {
  for (HWND h = hwnd; h && h != dialog; h = GetParent(h)) {
    auto it = std::find(all.begin(), all.end(), h);
    if (it != all.end()) return it;
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return all.end();
}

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

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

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
