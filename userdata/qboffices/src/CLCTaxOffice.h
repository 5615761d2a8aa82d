#pragma once
// One tax office, read by callers and filled once by the manager.
#include <com/properties.h>

#include "qboffices.h"

namespace qebo::qboffices {

class ATL_NO_VTABLE CLCTaxOffice
    : public com::DualClass<CLCTaxOffice, CLITaxOffice, &CLSID_CLCTaxOffice, &LIBID_QBOFFICESLib> {
 public:
  DECLARE_REGISTRY(CLCTaxOffice, u"pfj.CLCTaxOffice.1", u"pfj.CLCTaxOffice", u"CLCTaxOffice Class",
                   THREADFLAGS_APARTMENT)
  CLCTaxOffice();

  QEBO_PROPERTY_GET(LONG, TaxOfficeType, type_)
  QEBO_PROPERTY_GET(CComBSTR, PrefectureName, prefName_)
  QEBO_PROPERTY_GET(CComBSTR, PrefectureCode, prefCode_)
  QEBO_PROPERTY_GET(CComBSTR, TaxOfficeName, name_)
  QEBO_PROPERTY_GET(CComBSTR, TaxOfficeCode, code_)
  STDMETHODIMP Initlialize(LONG type, BSTR prefName, BSTR prefCode, BSTR name, BSTR code) override;
};

}  // namespace qebo::qboffices
