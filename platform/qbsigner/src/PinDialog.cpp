// The dialog that asks for an IC card's PIN. The text typed is handed to the caller and wiped
// from the edit control; it is never logged or kept.
#include "PinDialog.h"

#include <qeboui.h>
#include <winuser.h>

#include <algorithm>

namespace qebo::qbsigner {

namespace {

INT_PTR CALLBACK pinProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      SendDlgItemMessageW(dlg, kPinEditId, EM_LIMITTEXT, kPinMaxLength, 0);
      SetFocus(GetDlgItem(dlg, kPinEditId));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* pin = reinterpret_cast<std::u16string*>(GetWindowLongPtrW(dlg, DWLP_USER));
        char16_t buf[kPinMaxLength + 1] = {};
        int n = GetDlgItemTextW(dlg, kPinEditId, buf, kPinMaxLength + 1);
        pin->assign(buf, static_cast<size_t>(std::max(n, 0)));
        std::fill(std::begin(buf), std::end(buf), u'\0');
        SetDlgItemTextW(dlg, kPinEditId, u"");
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        SetDlgItemTextW(dlg, kPinEditId, u"");
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool askPin(HWND owner, std::u16string& pin) {
  qebo::ui::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 200;
  t.cy = 74;
  t.caption = u"ICカードの暗証番号";
  t.fontFace = u"ＭＳ Ｐゴシック";
  t.items = {
      {u"Static", -1, u"ICカードの暗証番号を入力してください。", 8, 8, 184, 10, SS_LEFT},
      {u"Edit", kPinEditId, u"", 8, 22, 184, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      {u"Button", IDOK, u"OK", 86, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {u"Button", IDCANCEL, u"キャンセル", 142, 50, 50, 14, WS_TABSTOP},
  };
  pin.clear();
  INT_PTR r = qebo::ui::dialogBoxIndirect(nullptr, t, owner, pinProc, reinterpret_cast<LPARAM>(&pin));
  if (r != IDOK) std::fill(pin.begin(), pin.end(), u'\0');
  return r == IDOK;
}

}  // namespace qebo::qbsigner
