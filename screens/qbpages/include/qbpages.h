#pragma once
// The report page control: the CLIReportControl interface (dual; members in vtable order, DISPIDs
// in the dispatch table), its class and the identifiers callers need.
#include <atlcom.h>

#define QBPAGES_PROGID_CLCREPORTCONTROL u"pfj.CLCReportControl.1"
#define QBPAGES_PROGID_CLCREPORTCONTROL_VI u"pfj.CLCReportControl"

struct CLIReportControl : IDispatch {
  STDMETHOD(Initialize)
  (LONG ReportKind_Node, LONG ReportKind_View, LONG ReportKind_Manage, BSTR ReportId, BSTR LeafId,
   LONG SideCount, BSTR ReportName, VARIANT LimitedPage) PURE;
  STDMETHOD(get_ReportId)(BSTR* pVal) PURE;
  STDMETHOD(SetPage)(LONG Page, VARIANT varCanDel, LONG* ReportPage) PURE;
  STDMETHOD(AddPage)(VARIANT ReportId) PURE;
  STDMETHOD(DeletePage)(LONG Page) PURE;
  STDMETHOD(get_Page)(LONG* pVal) PURE;
  STDMETHOD(SetStatus)(LONG Page, LONG Status) PURE;
  STDMETHOD(get_Status)(LONG* pVal) PURE;
  STDMETHOD(LoadFromXtx)(IDispatch* pDisp, VARIANT Expression) PURE;
  STDMETHOD(SaveToXtx)(IDispatch* pDisp) PURE;
  STDMETHOD(ToString)(VARIANT varOption, BSTR* pVal) PURE;
  STDMETHOD(FromString)(BSTR newVal) PURE;
  STDMETHOD(get_PageCount)(LONG* pVal) PURE;
  STDMETHOD(CanAdd)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(CanDelete)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(CanMove)(VARIANT_BOOL IsForward, VARIANT_BOOL* pVal) PURE;
  STDMETHOD(get_ReportType)(LONG* pVal) PURE;
  STDMETHOD(get_XftFileName)(BSTR* pVal) PURE;
  STDMETHOD(get_CurrentPage)(LONG* pVal) PURE;
  STDMETHOD(get_Applicant)(BSTR* pVal) PURE;
  STDMETHOD(put_Applicant)(BSTR newVal) PURE;
  STDMETHOD(get_PageExpression)(BSTR* pVal) PURE;
  STDMETHOD(get_MaxPageNumber)(LONG* pVal) PURE;
  STDMETHOD(SetPageNumber)(LONG PageNumber) PURE;
  STDMETHOD(get_XtxId)(BSTR* pVal) PURE;
  STDMETHOD(SetXtxId)(BSTR XtxId) PURE;
  STDMETHOD(ImportFromXtx)(IDispatch* pDisp, VARIANT Expression) PURE;
  STDMETHOD(get_XBRLExtends)(BSTR* pVal) PURE;
  STDMETHOD(put_XBRLExtends)(BSTR newVal) PURE;
  STDMETHOD(PutVersion)(BSTR bstrVersion) PURE;
  STDMETHOD(GetLeafCount)(LONG* pVal) PURE;
  STDMETHOD(get_SoftNM)(BSTR* pVal) PURE;
  STDMETHOD(put_SoftNM)(BSTR newVal) PURE;
  STDMETHOD(get_SakuseiDay)(BSTR* pVal) PURE;
  STDMETHOD(put_SakuseiDay)(BSTR newVal) PURE;
  STDMETHOD(put_DetarCrtBlankPage)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(GetXBRLNameSpace)(BSTR* pVal) PURE;
  STDMETHOD(SaveToMSXML)(IDispatch* pDisp, VARIANT vtDataFlg) PURE;
  STDMETHOD(LoadFromMSXMLData)(BSTR bstrXML) PURE;
  STDMETHOD(Set_KivoMode)() PURE;
  STDMETHOD(Set_PageCount)(LONG Page) PURE;
  STDMETHOD(Set_DiscId)(BSTR bstrId) PURE;
  STDMETHOD(LoadFromCurrentReport)(IDispatch* pDisp) PURE;
  STDMETHOD(ImportFromCurrentReport)(IDispatch* pDisp) PURE;
  STDMETHOD(ExportToXtx)(IDispatch* pDisp) PURE;
  STDMETHOD(ToStringAttachXml)(VARIANT varOption, BSTR* pVal) PURE;
  STDMETHOD(FromStringAttachXml)(BSTR newVal) PURE;
  STDMETHOD(LoadFromMSXMLDataforAttach)(BSTR bstrXML) PURE;
  STDMETHOD(Set_SakuseiDayforAttach)(BSTR bstrDay) PURE;
  STDMETHOD(Set_SakuseiNMforAttach)(BSTR bstrNM) PURE;
  STDMETHOD(InitializeImageSendProc)
  (LONG ReportKind_Node, LONG ReportKind_View, LONG ReportKind_Manage, BSTR ReportId, BSTR LeafId,
   LONG SideCount, BSTR ReportName, VARIANT LimitedPage) PURE;
  STDMETHOD(InitializeAttachData)(LONG lVal) PURE;
  STDMETHOD(SetDeleteEmptyAttachMode)() PURE;
  STDMETHOD(ResetDeleteEmptyAttachMode)() PURE;
  STDMETHOD(IsValidAttachReport)(IDispatch* pDisp, BSTR bstrProcExpr, VARIANT_BOOL* pVal) PURE;
  STDMETHOD(UpdateVersionforAttach)(BSTR bstrAttachReportID, BSTR bstrValue, VARIANT_BOOL* pVal) PURE;
  STDMETHOD(IsBuiltInReport)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(GetDateTimeString)(BSTR bstrDay, BSTR* pVal) PURE;
  STDMETHOD(SetWriteMode)(LONG lWriteMode) PURE;
  STDMETHOD(LoadExportFromMSXML)(BSTR bstrXML) PURE;
};
QEBO_DEFINE_IID(CLIReportControl, "E72AB4C9-E5E3-454C-ADCF-A166B6638025");

QEBO_DEFINE_CLSID(CLSID_CLCReportControl, "FFA7B0B1-862E-445E-A733-C0B440D9847A");
inline constexpr GUID LIBID_QBPAGESLib = qebo_guid("354DEDD5-CF2D-4A46-9EFF-53DF030B982A");

// The report data namespace base of the filing service; its schemas lie below it.
inline constexpr char16_t kQbpagesNamespaceBase[] = u"http://xml.example.invalid";

BEGIN_DISPATCH_TABLE(CLIReportControl)
DISP_METHOD_NORETVAL(1, u"Initialize", &CLIReportControl::Initialize)
DISP_PROPGET(2, u"ReportId", &CLIReportControl::get_ReportId)
DISP_METHOD(3, u"SetPage", &CLIReportControl::SetPage)
DISP_METHOD_NORETVAL(4, u"AddPage", &CLIReportControl::AddPage)
DISP_METHOD_NORETVAL(5, u"DeletePage", &CLIReportControl::DeletePage)
DISP_PROPGET(6, u"Page", &CLIReportControl::get_Page)
DISP_METHOD_NORETVAL(8, u"SetStatus", &CLIReportControl::SetStatus)
DISP_PROPGET(9, u"Status", &CLIReportControl::get_Status)
DISP_METHOD_NORETVAL(10, u"LoadFromXtx", &CLIReportControl::LoadFromXtx)
DISP_METHOD_NORETVAL(11, u"SaveToXtx", &CLIReportControl::SaveToXtx)
DISP_METHOD(12, u"ToString", &CLIReportControl::ToString)
DISP_METHOD_NORETVAL(13, u"FromString", &CLIReportControl::FromString)
DISP_PROPGET(14, u"PageCount", &CLIReportControl::get_PageCount)
DISP_METHOD(15, u"CanAdd", &CLIReportControl::CanAdd, VT_BOOL)
DISP_METHOD(16, u"CanDelete", &CLIReportControl::CanDelete, VT_BOOL)
DISP_METHOD(17, u"CanMove", &CLIReportControl::CanMove, VT_BOOL, VT_BOOL)
DISP_PROPGET(18, u"ReportType", &CLIReportControl::get_ReportType)
DISP_PROPGET(19, u"XftFileName", &CLIReportControl::get_XftFileName)
DISP_PROPGET(20, u"CurrentPage", &CLIReportControl::get_CurrentPage)
DISP_PROPGET(21, u"Applicant", &CLIReportControl::get_Applicant)
DISP_PROPPUT(21, u"Applicant", &CLIReportControl::put_Applicant)
DISP_PROPGET(22, u"PageExpression", &CLIReportControl::get_PageExpression)
DISP_PROPGET(23, u"MaxPageNumber", &CLIReportControl::get_MaxPageNumber)
DISP_METHOD_NORETVAL(24, u"SetPageNumber", &CLIReportControl::SetPageNumber)
DISP_PROPGET(25, u"XtxId", &CLIReportControl::get_XtxId)
DISP_METHOD_NORETVAL(26, u"SetXtxId", &CLIReportControl::SetXtxId)
DISP_METHOD_NORETVAL(27, u"ImportFromXtx", &CLIReportControl::ImportFromXtx)
DISP_PROPGET(28, u"XBRLExtends", &CLIReportControl::get_XBRLExtends)
DISP_PROPPUT(28, u"XBRLExtends", &CLIReportControl::put_XBRLExtends)
DISP_METHOD_NORETVAL(29, u"PutVersion", &CLIReportControl::PutVersion)
DISP_METHOD(31, u"GetLeafCount", &CLIReportControl::GetLeafCount)
DISP_PROPGET(32, u"SoftNM", &CLIReportControl::get_SoftNM)
DISP_PROPPUT(32, u"SoftNM", &CLIReportControl::put_SoftNM)
DISP_PROPGET(33, u"SakuseiDay", &CLIReportControl::get_SakuseiDay)
DISP_PROPPUT(33, u"SakuseiDay", &CLIReportControl::put_SakuseiDay)
DISP_PROPPUT(34, u"DetarCrtBlankPage", &CLIReportControl::put_DetarCrtBlankPage, VT_BOOL)
DISP_METHOD(35, u"GetXBRLNameSpace", &CLIReportControl::GetXBRLNameSpace)
DISP_METHOD_NORETVAL(36, u"SaveToMSXML", &CLIReportControl::SaveToMSXML)
DISP_METHOD_NORETVAL(37, u"LoadFromMSXMLData", &CLIReportControl::LoadFromMSXMLData)
DISP_METHOD_NORETVAL(38, u"Set_KivoMode", &CLIReportControl::Set_KivoMode)
DISP_METHOD_NORETVAL(39, u"Set_PageCount", &CLIReportControl::Set_PageCount)
DISP_METHOD_NORETVAL(40, u"Set_DiscId", &CLIReportControl::Set_DiscId)
DISP_METHOD_NORETVAL(41, u"LoadFromCurrentReport", &CLIReportControl::LoadFromCurrentReport)
DISP_METHOD_NORETVAL(42, u"ImportFromCurrentReport", &CLIReportControl::ImportFromCurrentReport)
DISP_METHOD_NORETVAL(43, u"ExportToXtx", &CLIReportControl::ExportToXtx)
DISP_METHOD(44, u"ToStringAttachXml", &CLIReportControl::ToStringAttachXml)
DISP_METHOD_NORETVAL(45, u"FromStringAttachXml", &CLIReportControl::FromStringAttachXml)
DISP_METHOD_NORETVAL(46, u"LoadFromMSXMLDataforAttach", &CLIReportControl::LoadFromMSXMLDataforAttach)
DISP_METHOD_NORETVAL(47, u"Set_SakuseiDayforAttach", &CLIReportControl::Set_SakuseiDayforAttach)
DISP_METHOD_NORETVAL(48, u"Set_SakuseiNMforAttach", &CLIReportControl::Set_SakuseiNMforAttach)
DISP_METHOD_NORETVAL(49, u"InitializeImageSendProc", &CLIReportControl::InitializeImageSendProc)
DISP_METHOD_NORETVAL(50, u"InitializeAttachData", &CLIReportControl::InitializeAttachData)
DISP_METHOD_NORETVAL(51, u"SetDeleteEmptyAttachMode", &CLIReportControl::SetDeleteEmptyAttachMode)
DISP_METHOD_NORETVAL(52, u"ResetDeleteEmptyAttachMode", &CLIReportControl::ResetDeleteEmptyAttachMode)
DISP_METHOD(53, u"IsValidAttachReport", &CLIReportControl::IsValidAttachReport, VT_DISPATCH, VT_BSTR, VT_BOOL)
DISP_METHOD(54, u"UpdateVersionforAttach", &CLIReportControl::UpdateVersionforAttach, VT_BSTR, VT_BSTR,
            VT_BOOL)
DISP_METHOD(55, u"IsBuiltInReport", &CLIReportControl::IsBuiltInReport, VT_BOOL)
DISP_METHOD(56, u"GetDateTimeString", &CLIReportControl::GetDateTimeString)
DISP_METHOD_NORETVAL(57, u"SetWriteMode", &CLIReportControl::SetWriteMode)
DISP_METHOD_NORETVAL(58, u"LoadExportFromMSXML", &CLIReportControl::LoadExportFromMSXML)
END_DISPATCH_TABLE()
