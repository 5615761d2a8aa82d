#pragma once
// The result of the list lookups: holds one enumerator of CLCTaxOffice objects.
#include <com/properties.h>

#include "qboffices.h"

namespace qebo::qboffices {

class ATL_NO_VTABLE CLCTaxOffices
    : public com::DualClass<CLCTaxOffices, CLITaxOffices, &CLSID_CLCTaxOffices, &LIBID_QBOFFICESLib> {
 public:
  DECLARE_REGISTRY(CLCTaxOffices, u"pfj.CLCTaxOffices.1", u"pfj.CLCTaxOffices", u"CLCTaxOffices Class",
                   THREADFLAGS_APARTMENT)

  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP Initialize(IEnumVARIANT* pEnum) override;
  // The kept enumerator itself: a second walk goes on where the first stopped.
  STDMETHODIMP get__NewEnum(IUnknown** pVal) override;

 private:
  CComPtr<IEnumVARIANT> enum_;
};

}  // namespace qebo::qboffices
