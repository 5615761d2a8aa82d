#include "CLCTaxOffice.h"

#include "Log.h"

namespace qebo::qboffices {

STDMETHODIMP CLCTaxOffice::get_TaxOfficeType(LONG* pVal) {
  if (!pVal) {
    QBOFFICES_LOG(5, E_POINTER, "CLCTaxOffice::get_TaxOfficeType");
    return E_POINTER;
  }
  *pVal = type_;
  return S_OK;
}

STDMETHODIMP CLCTaxOffice::get_PrefectureName(BSTR* pVal) {
  return Get(prefName_, pVal, "CLCTaxOffice::get_PrefectureName");
}

STDMETHODIMP CLCTaxOffice::get_PrefectureCode(BSTR* pVal) {
  return Get(prefCode_, pVal, "CLCTaxOffice::get_PrefectureCode");
}

STDMETHODIMP CLCTaxOffice::get_TaxOfficeName(BSTR* pVal) {
  return Get(name_, pVal, "CLCTaxOffice::get_TaxOfficeName");
}

STDMETHODIMP CLCTaxOffice::get_TaxOfficeCode(BSTR* pVal) {
  return Get(code_, pVal, "CLCTaxOffice::get_TaxOfficeCode");
}

STDMETHODIMP CLCTaxOffice::Initlialize(LONG type, BSTR prefName, BSTR prefCode, BSTR name, BSTR code) {
  type_ = type;
  prefName_ = prefName;
  prefCode_ = prefCode;
  name_ = name;
  code_ = code;
  return S_OK;
}

HRESULT CLCTaxOffice::Get(const CComBSTR& value, BSTR* pVal, const char* method) {
  if (!pVal) {
    QBOFFICES_LOG(5, E_POINTER, method);
    return E_POINTER;
  }
  return value.CopyTo(pVal);
}

}  // namespace qebo::qboffices
