// The proxy-credentials dialog of InternetErrorDlg: asked when a proxy answers 407 and the caller
// has no credentials. What the user types goes onto the request as its proxy user name and
// password (never logged or kept elsewhere); the caller then sends the request again.
#include <qeboui.h>
#include <winapi/winnls.h>
#include <winuser.h>

#include <algorithm>
#include <string>

#include "inet/wininet.h"

namespace {

constexpr int kUserEdit = 1001;
constexpr int kPasswordEdit = 1002;

struct Answer {
  std::u16string user, password;
};

std::u16string ItemText(HWND dialog, int id) {
  char16_t buffer[256] = {};
  GetDlgItemTextW(dialog, id, buffer, 256);
  return buffer;
}

INT_PTR CALLBACK ProxyDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetFocus(GetDlgItem(dialog, kUserEdit));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrW(dialog, DWLP_USER));
        answer->user = ItemText(dialog, kUserEdit);
        answer->password = ItemText(dialog, kPasswordEdit);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

qebo::ui::DialogTemplate ProxyDialog() {
  using qebo::ui::DialogItem;
  qebo::ui::DialogTemplate t;
  t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 220;
  t.cy = 96;
  t.caption = u"プロキシの認証";
  t.fontFace = u"MS UI Gothic";
  t.items = {
      DialogItem{u"Static", -1, u"プロキシ サーバーにはユーザー名とパスワードが必要です。", 8, 8, 204, 18,
                 SS_LEFT},
      DialogItem{u"Static", -1, u"ユーザー名(&U):", 8, 32, 60, 10, SS_LEFT},
      DialogItem{u"Edit", kUserEdit, u"", 72, 30, 140, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      DialogItem{u"Static", -1, u"パスワード(&P):", 8, 50, 60, 10, SS_LEFT},
      DialogItem{u"Edit", kPasswordEdit, u"", 72, 48, 140, 12,
                 WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD},
      DialogItem{u"Button", IDOK, u"OK", 108, 74, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      DialogItem{u"Button", IDCANCEL, u"キャンセル", 162, 74, 50, 14, WS_TABSTOP},
  };
  return t;
}

}  // namespace

DWORD InternetErrorDlg(HWND hWnd, HINTERNET hRequest, DWORD dwError, DWORD dwFlags, LPVOID*) {
  if (!hRequest) return ERROR_INVALID_HANDLE;
  DWORD status = 0, size = sizeof status;
  const bool known =
      HttpQueryInfoA(hRequest, HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_STATUS_CODE, &status, &size, nullptr);
  // Filtering for errors: only a proxy that asks for credentials has something to ask the user.
  if ((dwFlags & FLAGS_ERROR_UI_FILTER_FOR_ERRORS) && (!known || status != 407)) return ERROR_SUCCESS;
  if (!(dwFlags & FLAGS_ERROR_UI_FILTER_FOR_ERRORS) && dwError != ERROR_INTERNET_INCORRECT_PASSWORD)
    return ERROR_CANCELLED;
  if (dwFlags & FLAGS_ERROR_UI_FLAGS_NO_UI) return ERROR_CANCELLED;
  Answer answer;
  const INT_PTR result = qebo::ui::dialogBoxIndirect(nullptr, ProxyDialog(), hWnd, ProxyDialogProc,
                                                     reinterpret_cast<LPARAM>(&answer));
  if (result != IDOK) return ERROR_CANCELLED;
  if (dwFlags & FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS) {
    std::string user = qebo::wideToAcp(answer.user), password = qebo::wideToAcp(answer.password);
    InternetSetOptionA(hRequest, INTERNET_OPTION_PROXY_USERNAME, user.data(), DWORD(user.size()));
    InternetSetOptionA(hRequest, INTERNET_OPTION_PROXY_PASSWORD, password.data(), DWORD(password.size()));
    std::fill(password.begin(), password.end(), '\0');
    std::fill(answer.password.begin(), answer.password.end(), u'\0');
  }
  return ERROR_INTERNET_FORCE_RETRY;
}
