#include "CLCTaxOffices.h"

#include <qbcommon.h>

namespace qebo::qboffices {

namespace {
// The member as the error log has always named it.
constexpr const char* kNewEnum = "CLCTaxOffices::get___NewEnum";
}  // namespace

STDMETHODIMP CLCTaxOffices::get_Count(LONG*) {
  QEBO_LOG(CLLOG_ERRTYPE_NOTIMPL, E_NOTIMPL);  // the collection has never counted
  return E_NOTIMPL;
}

STDMETHODIMP CLCTaxOffices::Initialize(IEnumVARIANT* pEnum) {
  enum_ = pEnum;
  return S_OK;
}

STDMETHODIMP CLCTaxOffices::get__NewEnum(IUnknown** pVal) {
  if (!pVal) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_POINTER, E_POINTER);
    CLCLOG::AddFileInfo(__FILE__, __LINE__, kNewEnum, nullptr, 0);
    return E_POINTER;
  }
  *pVal = nullptr;
  if (!enum_) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, E_FAIL);
    CLCLOG::AddFileInfo(__FILE__, __LINE__, kNewEnum, "初期処理が完了してません。", 0);
    return Error(u"初期処理が完了してません。", IID_CLITaxOffices, E_FAIL);
  }
  return com::OutQuery(pVal, enum_);
}

}  // namespace qebo::qboffices
