#pragma once
// Statutory-records CSV rules: which reports of a procedure version may be imported from CSV,
// from "HoteichoshoCsv.xml" in the data folder.
#include <memory>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleHoteichoshoCsv
    : public com::DualClass<CLCStyleHoteichoshoCsv, CLIStyleHoteichoshoCsv, &CLSID_CLCStyleHoteichoshoCsv,
                            &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleHoteichoshoCsv, QBCATALOG_PROGID_CLCSTYLEHOTEICHOSHOCSV,
                   QBCATALOG_PROGID_CLCSTYLEHOTEICHOSHOCSV_VI, u"CLCStyleHoteichoshoCsv Class",
                   THREADFLAGS_APARTMENT)

  QEBO_PROPERTY_GET(std::u16string, SikibetsuCode, sikibetsu_)
  QEBO_PROPERTY_GET(std::u16string, Nenbuntou, nenbuntou_)
  STDMETHODIMP get_Jogen(LONG* p) override;

  STDMETHODIMP GetHoteichoshoCsv(BSTR bsProcId, BSTR bsProcVersion, LONG* pVal) override;

  STDMETHODIMP IsImpotableReport(BSTR bsReportId, BSTR bsReportVersion, LONG* pVal) override;

  STDMETHODIMP GetHontenFlg(LONG* lHontenFlg) override;

 private:
  xpath::Variables Vars() const;

  // 0 loaded, 2 file missing, 30 not parsed.
  int LoadFile();

  std::unique_ptr<CLCCatalogDom> doc_;
  std::u16string procId_, procMinver_;
  LONG jogen_ = 0;
};

}  // namespace qebo::qbcatalog
