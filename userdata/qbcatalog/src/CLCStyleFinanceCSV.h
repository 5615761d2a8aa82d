#pragma once
// Financial-institution CSV rules: which reports of a procedure carry CSV data for financial
// institutions, from "FinanceCSV.xml" in the data folder.
#include <memory>
#include <vector>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleFinanceCSV
    : public com::DualClass<CLCStyleFinanceCSV, CLIStyleFinanceCSV, &CLSID_CLCStyleFinanceCSV,
                            &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleFinanceCSV, QBCATALOG_PROGID_CLCSTYLEFINANCECSV,
                   QBCATALOG_PROGID_CLCSTYLEFINANCECSV_VI, u"CLCStyleFinanceCSV Class", THREADFLAGS_APARTMENT)

  STDMETHODIMP IsFinanceProcId(BSTR bsProcId, LONG* pVal) override;

  STDMETHODIMP CheckFinanceProc(BSTR bsProcId, BSTR bsProcVR, BSTR bsReporttId, BSTR bsReportVersion,
                                LONG* plStatus) override;

  STDMETHODIMP CheckFinanceProcNonVersionCheck(BSTR bsProcId, BSTR bsReporttId, LONG* plStatus) override;

  STDMETHODIMP CheckFinanceProcWithNoDispCheck(BSTR bsProcId, LONG* pVal) override;

 private:
  struct Entry {
    std::u16string id, minver, shikibetsucd, jogen, express;
  };

  HRESULT Check(BSTR procId, BSTR reportId, LONG* status, bool versions, const std::u16string& procVR,
                const std::u16string& reportVR, const diag::Where& where = diag::Where::current());

  // Reads the entries of a procedure: 1 cached already, 0 read, 2 not listed, -1 listed without
  // entries; a failing HRESULT when the file cannot be read.
  HRESULT LoadFinanceInfo(const std::u16string& procId, int& result);

  std::unique_ptr<CLCCatalogDom> doc_;
  std::u16string procId_, procMinver_;
  std::vector<Entry> entries_;
};

}  // namespace qebo::qbcatalog
