#pragma once
// Export rules: which reports of a procedure version may be exported, under which namespace,
// schema and output version, from the export management file of its kind, tax and version.
#include <memory>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleExport
    : public com::DualClass<CLCStyleExport, CLIStyleExport, &CLSID_CLCStyleExport, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleExport, QBCATALOG_PROGID_CLCSTYLEEXPORT, QBCATALOG_PROGID_CLCSTYLEEXPORT_VI,
                   u"CLCStyleExport Class", THREADFLAGS_APARTMENT)

  QEBO_PROPERTY_GET(std::u16string, ProcVersion, procVersion_)
  QEBO_PROPERTY_GET(std::u16string, NameSpace, nameSpace_)
  QEBO_PROPERTY_GET(std::u16string, XsdFileName, xsd_)
  QEBO_PROPERTY_GET(std::u16string, ReportId, reportId_)
  QEBO_PROPERTY_GET(std::u16string, OutputVersion, outputVersion_)
  STDMETHODIMP get_ReportCnt(LONG* p) override;

  STDMETHODIMP GetExport(LONG nProcKind, BSTR bstrTaxCode, BSTR bsProcVersion, LONG* pVal) override;

  STDMETHODIMP GetReportByIndex(LONG lIdx, BSTR* pVal) override;

  STDMETHODIMP IsExpotableReport(BSTR bsReportId, LONG* pVal) override;

  STDMETHODIMP GetReportOutputVersion(BSTR bsReportId, BSTR* pVal) override;

 private:
  enum class Result { Ok, Missing, Failed };

  std::string RuleItems() const;

  bool SelectReport(BSTR reportId);

  HRESULT Ready(const diag::Where& where = diag::Where::current());

  Result LoadFile();

  std::unique_ptr<CLCCatalogDom> doc_;
  std::u16string loadedName_, taxCode_;
  LONG procKind_ = 0, index_ = -1, reportCnt_ = 0;
};

}  // namespace qebo::qbcatalog
