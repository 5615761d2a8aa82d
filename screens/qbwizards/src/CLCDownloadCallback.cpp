// The download status callbacks of the library.
#include "CLCDownloadCallback.h"

#include <qbcommon.h>
#include <winapi/winnls.h>

#include <string>

namespace qebo::qbwizards {

HRESULT A057CallbackTraits::OnProgress(SHORT abort, HWND, ULONG, ULONG, ULONG, LPCWSTR) {
  if (abort == 0) return S_OK;
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_EXCEPTION, 0);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCA057_CB::OnProgress", nullptr, 0);
  return E_ABORT;
}

HRESULT A057CallbackTraits::OnStopBinding(HWND window, HRESULT hresult, LPCWSTR text) {
  ::PostMessageW(window, WM_NOTIFY_GBIZ_LOGIN_END, static_cast<WPARAM>(static_cast<ULONG>(hresult)), 0);
  if (hresult != S_OK && hresult != E_ABORT) {
    std::string detail = qebo::wideToUtf8(text ? std::u16string_view(text) : std::u16string_view());
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
    CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCA057_CB::OnStopBinding", detail.c_str(), hresult);
  }
  return S_OK;
}

}  // namespace qebo::qbwizards
