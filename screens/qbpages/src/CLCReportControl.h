#pragma once
// The report page control: holds the pages of one form through a report-kind object chosen at
// initialisation, with the reader and writer it hands to that kind.
#include <memory>

#include <com/properties.h>
#include <winapi/diag.h>

#include "CLCPageManager.h"
#include "qbpages.h"

namespace qebo::qbpages {

class ATL_NO_VTABLE CLCReportControl
    : public com::DualClass<CLCReportControl, CLIReportControl, &CLSID_CLCReportControl, &LIBID_QBPAGESLib> {
 public:
  DECLARE_REGISTRY(CLCReportControl, QBPAGES_PROGID_CLCREPORTCONTROL, QBPAGES_PROGID_CLCREPORTCONTROL_VI,
                   u"CLCReportControl Class", THREADFLAGS_APARTMENT)

  STDMETHODIMP Initialize(LONG node, LONG view, LONG manage, BSTR reportId, BSTR leafId, LONG sideCount,
                          BSTR reportName, VARIANT limitedPage) override;
  STDMETHODIMP get_ReportId(BSTR* pVal) override;
  STDMETHODIMP SetPage(LONG page, VARIANT canDel, LONG* reportPage) override;
  STDMETHODIMP AddPage(VARIANT reportId) override;
  STDMETHODIMP DeletePage(LONG page) override;
  STDMETHODIMP get_Page(LONG* pVal) override;
  STDMETHODIMP SetStatus(LONG page, LONG status) override;
  STDMETHODIMP get_Status(LONG* pVal) override;
  STDMETHODIMP LoadFromXtx(IDispatch* pDisp, VARIANT expression) override;
  STDMETHODIMP SaveToXtx(IDispatch* pDisp) override;
  STDMETHODIMP ToString(VARIANT option, BSTR* pVal) override;
  STDMETHODIMP FromString(BSTR newVal) override;
  STDMETHODIMP get_PageCount(LONG* pVal) override;
  STDMETHODIMP CanAdd(VARIANT_BOOL* pVal) override;
  STDMETHODIMP CanDelete(VARIANT_BOOL* pVal) override;
  STDMETHODIMP CanMove(VARIANT_BOOL forward, VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_ReportType(LONG* pVal) override;
  STDMETHODIMP get_XftFileName(BSTR* pVal) override;
  STDMETHODIMP get_CurrentPage(LONG* pVal) override;
  STDMETHODIMP get_Applicant(BSTR* pVal) override;
  STDMETHODIMP put_Applicant(BSTR newVal) override;
  STDMETHODIMP get_PageExpression(BSTR* pVal) override;
  STDMETHODIMP get_MaxPageNumber(LONG* pVal) override;
  STDMETHODIMP SetPageNumber(LONG pageNumber) override;
  STDMETHODIMP get_XtxId(BSTR* pVal) override;
  STDMETHODIMP SetXtxId(BSTR xtxId) override;
  STDMETHODIMP ImportFromXtx(IDispatch* pDisp, VARIANT expression) override;
  STDMETHODIMP get_XBRLExtends(BSTR* pVal) override;
  STDMETHODIMP put_XBRLExtends(BSTR newVal) override;
  STDMETHODIMP PutVersion(BSTR version) override;
  STDMETHODIMP GetLeafCount(LONG* pVal) override;
  STDMETHODIMP get_SoftNM(BSTR* pVal) override;
  STDMETHODIMP put_SoftNM(BSTR newVal) override;
  STDMETHODIMP get_SakuseiDay(BSTR* pVal) override;
  STDMETHODIMP put_SakuseiDay(BSTR newVal) override;
  STDMETHODIMP put_DetarCrtBlankPage(VARIANT_BOOL newVal) override;
  STDMETHODIMP GetXBRLNameSpace(BSTR* pVal) override;
  STDMETHODIMP SaveToMSXML(IDispatch* pDisp, VARIANT dataFlag) override;
  STDMETHODIMP LoadFromMSXMLData(BSTR xml) override;
  STDMETHODIMP Set_KivoMode() override;
  STDMETHODIMP Set_PageCount(LONG page) override;
  STDMETHODIMP Set_DiscId(BSTR id) override;
  STDMETHODIMP LoadFromCurrentReport(IDispatch* pDisp) override;
  STDMETHODIMP ImportFromCurrentReport(IDispatch* pDisp) override;
  STDMETHODIMP ExportToXtx(IDispatch* pDisp) override;
  STDMETHODIMP ToStringAttachXml(VARIANT option, BSTR* pVal) override;
  STDMETHODIMP FromStringAttachXml(BSTR newVal) override;
  STDMETHODIMP LoadFromMSXMLDataforAttach(BSTR xml) override;
  STDMETHODIMP Set_SakuseiDayforAttach(BSTR day) override;
  STDMETHODIMP Set_SakuseiNMforAttach(BSTR name) override;
  STDMETHODIMP InitializeImageSendProc(LONG node, LONG view, LONG manage, BSTR reportId, BSTR leafId,
                                       LONG sideCount, BSTR reportName, VARIANT limitedPage) override;
  STDMETHODIMP InitializeAttachData(LONG count) override;
  STDMETHODIMP SetDeleteEmptyAttachMode() override;
  STDMETHODIMP ResetDeleteEmptyAttachMode() override;
  STDMETHODIMP IsValidAttachReport(IDispatch* pDisp, BSTR procExpr, VARIANT_BOOL* pVal) override;
  STDMETHODIMP UpdateVersionforAttach(BSTR attachReportId, BSTR value, VARIANT_BOOL* pVal) override;
  STDMETHODIMP IsBuiltInReport(VARIANT_BOOL* pVal) override;
  STDMETHODIMP GetDateTimeString(BSTR day, BSTR* pVal) override;
  STDMETHODIMP SetWriteMode(LONG writeMode) override;
  STDMETHODIMP LoadExportFromMSXML(BSTR xml) override;

  // For the tests: the kind made by the last initialisation (null before) and the writer.
  CLCPageManager* Kind() const { return kind_.get(); }
  CLCReportWriter* Writer() const { return writer_.get(); }

 private:
  using Where = diag::Where;
  // The kind, or null after a log entry (the member then answers E_FAIL).
  CLCPageManager* Need(const Where& where = Where::current());
  HRESULT Failed(const Where& where = Where::current());
  HRESULT NullPointer(const Where& where = Where::current());
  // Runs `body` on the kind, turning a false answer into E_FAIL and a COM error into its HRESULT
  // (both logged at the member).
  template <class F>
  HRESULT Run(F&& body, const Where& where = Where::current());
  // A document argument as the kinds take it (null when it is no filing document).
  static Filing DocumentOf(IDispatch* pDisp);
  HRESULT Make(LONG node, LONG manage, LONG sideCount);

  std::unique_ptr<CLCPageManager> kind_;
  std::unique_ptr<CLCReportReader> reader_;
  std::unique_ptr<CLCReportWriter> writer_;
  LONG reportType_ = 0;
};

}  // namespace qebo::qbpages
