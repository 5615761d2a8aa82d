#include "CLCTaxOffices.h"

#include "Log.h"

namespace qebo::qboffices {

STDMETHODIMP CLCTaxOffices::get_Count(LONG*) {
  QBOFFICES_LOG(6, E_NOTIMPL, "CLCTaxOffices::get_Count");
  return E_NOTIMPL;
}

STDMETHODIMP CLCTaxOffices::Initialize(IEnumVARIANT* pEnum) {
  enum_ = pEnum;
  return S_OK;
}

STDMETHODIMP CLCTaxOffices::get__NewEnum(IUnknown** pVal) {
  if (!pVal) {
    QBOFFICES_LOG(5, E_POINTER, "CLCTaxOffices::get___NewEnum");
    return E_POINTER;
  }
  *pVal = nullptr;
  if (!enum_) {
    QBOFFICES_LOG(8, E_FAIL, "CLCTaxOffices::get___NewEnum", "初期処理が完了してません。");
    return Error(u"初期処理が完了してません。", IID_CLITaxOffices, E_FAIL);
  }
  return enum_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pVal));
}

}  // namespace qebo::qboffices
