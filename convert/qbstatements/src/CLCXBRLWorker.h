#pragma once
// The XBRL worker: embeds one XBRL 2.0 instance with its taxonomy schemas and linkbases into a
// return as a new form item (status 8), finds forms in the catalogue by location and version,
// and strips schema-location hints from XML files. It shows nothing; failures are HRESULTs and
// log entries. The neighbours (return and its containers, resource manager, catalogue, filing
// document) are reached through IDispatch by member name.
#include <string>
#include <vector>

#include <com/kit.h>

#include "qbstatements.h"

namespace qebo::qbstatements {

class ATL_NO_VTABLE CLCXBRLWorker
    : public com::DualClass<CLCXBRLWorker, ICLCXBRLWorker, &CLSID_CLCXBRLWorker, &LIBID_qbstatementsLib> {
 public:
  DECLARE_REGISTRY(CLCXBRLWorker, u"pfj.CLCXBRLWorker.1", u"pfj.CLCXBRLWorker", u"CLCXBRLWorker Class",
                   THREADFLAGS_APARTMENT)

  STDMETHODIMP SetInstanceFile(BSTR bstrReportID, BSTR bstrFileName) override;
  STDMETHODIMP SetTaxonomyFile(BSTR bstrFileName, BSTR bstrURI) override;
  STDMETHODIMP SetLinkBaseFile(BSTR bstrFileName, BSTR bstrURI) override;
  STDMETHODIMP ImportXBRL(IDispatch* pStatement, IDispatch* pResourceManager) override;
  STDMETHODIMP ClearSetting() override;
  STDMETHODIMP GetReportByLocation(IDispatch* pTax, BSTR ReportId, BSTR Version, BSTR BaseExpression,
                                   LONG KindNode, IDispatch** ppReport) override;
  STDMETHODIMP GetReportByLocationAndVersion(IDispatch* pTax, BSTR ReportId, BSTR Version,
                                             BSTR BaseExpression, LONG KindNode,
                                             IDispatch** ppReport) override;
  STDMETHODIMP CreateFileDeletedSchemaLocation(BSTR bsrtLoadFileName, BSTR bsrtOutFileName,
                                               LONG* pVal) override;
  STDMETHODIMP CreateDataDeletedSchemaLocation(BSTR bsrtLoadFileName, BSTR* bsXmlData, LONG* pVal) override;

  struct FileEntry {
    std::u16string file, uri;  // during an import the URI becomes the embedded copy's name
  };
  const std::vector<FileEntry>& Taxonomies() const { return taxonomies_; }
  const std::vector<FileEntry>& Linkbases() const { return linkbases_; }

 private:
  HRESULT Import(IDispatch* statement, IDispatch* resourceManager);
  HRESULT Lookup(const char* function, bool exactVersion, IDispatch* pTax, BSTR ReportId, BSTR Version,
                 BSTR BaseExpression, LONG KindNode, IDispatch** ppReport);

  std::u16string reportId_;
  std::u16string instanceFile_;
  std::vector<FileEntry> taxonomies_;
  std::vector<FileEntry> linkbases_;
};

}  // namespace qebo::qbstatements
