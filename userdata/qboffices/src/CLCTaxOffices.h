#pragma once
// The result of the list lookups: holds one enumerator of CLCTaxOffice objects.
#include <atlcom.h>

#include "qboffices.h"

namespace qebo::qboffices {

class ATL_NO_VTABLE CLCTaxOffices
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCTaxOffices, &CLSID_CLCTaxOffices>,
      public IDispatchImpl<CLITaxOffices, &IID_CLITaxOffices, &LIBID_QBOFFICESLib>,
      public ISupportErrorInfoImpl<&IID_CLITaxOffices> {
 public:
  DECLARE_REGISTRY(CLCTaxOffices, u"pfj.CLCTaxOffices.1", u"pfj.CLCTaxOffices", u"CLCTaxOffices Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCTaxOffices)
  COM_INTERFACE_ENTRY(CLITaxOffices)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP Initialize(IEnumVARIANT* pEnum) override;
  // The kept enumerator itself: a second walk goes on where the first stopped.
  STDMETHODIMP get__NewEnum(IUnknown** pVal) override;

 private:
  CComPtr<IEnumVARIANT> enum_;
};

}  // namespace qebo::qboffices
