#pragma once
// Pre-print information, from "PrePrintInfo.xml" in the data folder.
#include <memory>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStylePrePrint : public com::DualClass<CLCStylePrePrint, CLIStylePrePrint,
                                                             &CLSID_CLCStylePrePrint, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStylePrePrint, QBCATALOG_PROGID_CLCSTYLEPREPRINT, QBCATALOG_PROGID_CLCSTYLEPREPRINT_VI,
                   u"CLCStylePrePrint Class", THREADFLAGS_APARTMENT)

  QEBO_PROPERTY_GET(std::u16string, Id, id_)
  QEBO_PROPERTY_GET(std::u16string, TaxCode, taxCode_)
  QEBO_PROPERTY_GET(std::u16string, ProcId, procId_)
  QEBO_PROPERTY_GET(std::u16string, ReportId, reportId_)
  QEBO_PROPERTY_GET(std::u16string, MinVR, minVR_)
  QEBO_PROPERTY_GET(std::u16string, NumTerm, numTerm_)
  QEBO_PROPERTY_GET(std::u16string, NumVR, numVR_)
  QEBO_PROPERTY_GET(std::u16string, VR, vr_)
  QEBO_PROPERTY_GET(std::u16string, AOA, aoa_)

  STDMETHODIMP LoadPrePrintInfo(BSTR bsID, BSTR bsVR, BSTR bsAOA, LONG* lpStates) override;

 private:
  std::unique_ptr<CLCCatalogDom> doc_;
};

}  // namespace qebo::qbcatalog
