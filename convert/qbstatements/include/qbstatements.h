#pragma once
// XBRL import: interfaces, identifiers and dispatch tables of the qbstatements server.
#include <atlcom.h>

struct ICLCXBRLWorker : IDispatch {
  STDMETHOD(SetInstanceFile)(BSTR bstrReportID, BSTR bstrFileName) PURE;
  STDMETHOD(SetTaxonomyFile)(BSTR bstrFileName, BSTR bstrURI) PURE;
  STDMETHOD(SetLinkBaseFile)(BSTR bstrFileName, BSTR bstrURI) PURE;
  STDMETHOD(ImportXBRL)(IDispatch* pStatement, IDispatch* pResourceManager) PURE;
  STDMETHOD(ClearSetting)() PURE;
  STDMETHOD(GetReportByLocation)
  (IDispatch* pTax, BSTR ReportId, BSTR Version, BSTR BaseExpression, LONG KindNode, IDispatch** ppReport) PURE;
  STDMETHOD(GetReportByLocationAndVersion)
  (IDispatch* pTax, BSTR ReportId, BSTR Version, BSTR BaseExpression, LONG KindNode, IDispatch** ppReport) PURE;
  STDMETHOD(CreateFileDeletedSchemaLocation)(BSTR bsrtLoadFileName, BSTR bsrtOutFileName, LONG* pVal) PURE;
  STDMETHOD(CreateDataDeletedSchemaLocation)(BSTR bsrtLoadFileName, BSTR* bsXmlData, LONG* pVal) PURE;
};
QEBO_DEFINE_IID(ICLCXBRLWorker, "D2F9C9C4-62CB-481F-A5A2-9973A57E1261");

struct ICLIXbrlDialog : IDispatch {
  STDMETHOD(Initialize)(IDispatch* pStatement, IDispatch* pConsole) PURE;
  STDMETHOD(DoModal)(VARIANT vtMainWindow, VARIANT* pIsCancel, VARIANT* pRetCode) PURE;
};
QEBO_DEFINE_IID(ICLIXbrlDialog, "01E3CE36-1830-4F71-A561-F3B781935551");

QEBO_DEFINE_CLSID(CLSID_CLCXBRLWorker, "743CDD46-ECDC-4A2E-874D-BA7461F6CD89");
QEBO_DEFINE_CLSID(CLSID_CLCE050Call, "0936F724-27FD-463C-91C5-44EA86C40A75");
inline constexpr GUID LIBID_qbstatementsLib = qebo_guid("AE6824D7-9B54-4386-9DDB-54AAB562F91A");
inline constexpr const char16_t* kProgIdXBRLWorker = u"pfj.CLCXBRLWorker";
inline constexpr const char16_t* kProgIdE050Call = u"pfj.CLCE050Call";

BEGIN_DISPATCH_TABLE(ICLCXBRLWorker)
DISP_METHOD_NORETVAL(1, u"SetInstanceFile", &ICLCXBRLWorker::SetInstanceFile)
DISP_METHOD_NORETVAL(2, u"SetTaxonomyFile", &ICLCXBRLWorker::SetTaxonomyFile)
DISP_METHOD_NORETVAL(3, u"SetLinkBaseFile", &ICLCXBRLWorker::SetLinkBaseFile)
DISP_METHOD_NORETVAL(4, u"ImportXBRL", &ICLCXBRLWorker::ImportXBRL)
DISP_METHOD_NORETVAL(5, u"ClearSetting", &ICLCXBRLWorker::ClearSetting)
DISP_METHOD(6, u"GetReportByLocation", &ICLCXBRLWorker::GetReportByLocation)
DISP_METHOD(7, u"GetReportByLocationAndVersion", &ICLCXBRLWorker::GetReportByLocationAndVersion)
DISP_METHOD(8, u"CreateFileDeletedSchemaLocation", &ICLCXBRLWorker::CreateFileDeletedSchemaLocation)
DISP_METHOD(9, u"CreateDataDeletedSchemaLocation", &ICLCXBRLWorker::CreateDataDeletedSchemaLocation)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ICLIXbrlDialog)
DISP_METHOD_NORETVAL(1, u"Initialize", &ICLIXbrlDialog::Initialize)
DISP_METHOD(2, u"DoModal", &ICLIXbrlDialog::DoModal)
END_DISPATCH_TABLE()
