#include "CLCE050Call.h"

namespace qebo::qbstatements {

STDMETHODIMP CLCE050Call::Initialize(IDispatch* pStatement, IDispatch* pConsole) {
  if (!pStatement || !pConsole) return E_POINTER;
  if (!dialog_) dialog_ = std::make_unique<CLCE050>();
  dialog_->SetStatement(pStatement);
  dialog_->SetConsole(pConsole);
  return S_OK;
}

STDMETHODIMP CLCE050Call::DoModal(VARIANT vtMainWindow, VARIANT* pIsCancel, VARIANT* pRetCode) {
  HWND owner = ::GetDesktopWindow();
  if (vtMainWindow.vt != VT_EMPTY && vtMainWindow.vt != VT_ERROR) {
    CComVariant handle;
    if (SUCCEEDED(VariantChangeType(&handle, &vtMainWindow, 0, VT_I8)))
      owner = reinterpret_cast<HWND>(static_cast<intptr_t>(handle.llVal));
  }
  if (!pRetCode) return E_POINTER;
  if (!dialog_) dialog_ = std::make_unique<CLCE050>();
  const INT_PTR code = dialog_->DoModal(owner);
  if (pIsCancel) {
    VariantClear(pIsCancel);
    pIsCancel->vt = VT_I2;
    pIsCancel->iVal = dialog_->CancelFlag();
  }
  VariantClear(pRetCode);
  pRetCode->vt = VT_I4;
  pRetCode->lVal = static_cast<LONG>(code);
  return S_OK;
}

}  // namespace qebo::qbstatements
