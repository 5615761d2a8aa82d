// Message boxes: dialogs of the model, so a test can answer them.
#include <algorithm>
#include <vector>

#include "internal.h"

using namespace qebo::ui;
using namespace qebo::ui::detail;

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
