#pragma once
// One tax office, read by callers and filled once by the manager.
#include <atlcom.h>

#include "qboffices.h"

namespace qebo::qboffices {

class ATL_NO_VTABLE CLCTaxOffice : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<CLCTaxOffice, &CLSID_CLCTaxOffice>,
                                   public IDispatchImpl<CLITaxOffice, &IID_CLITaxOffice, &LIBID_QBOFFICESLib>,
                                   public ISupportErrorInfoImpl<&IID_CLITaxOffice> {
 public:
  DECLARE_REGISTRY(CLCTaxOffice, u"pfj.CLCTaxOffice.1", u"pfj.CLCTaxOffice", u"CLCTaxOffice Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCTaxOffice)
  COM_INTERFACE_ENTRY(CLITaxOffice)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_TaxOfficeType(LONG* pVal) override;
  STDMETHODIMP get_PrefectureName(BSTR* pVal) override;
  STDMETHODIMP get_PrefectureCode(BSTR* pVal) override;
  STDMETHODIMP get_TaxOfficeName(BSTR* pVal) override;
  STDMETHODIMP get_TaxOfficeCode(BSTR* pVal) override;
  STDMETHODIMP Initlialize(LONG type, BSTR prefName, BSTR prefCode, BSTR name, BSTR code) override;

 private:
  static HRESULT Get(const CComBSTR& value, BSTR* pVal, const char* method);
  LONG type_ = -1;
  CComBSTR prefName_{u""}, prefCode_{u""}, name_{u""}, code_{u""};
};

}  // namespace qebo::qboffices
