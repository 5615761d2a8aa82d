#pragma once
// The report data DOM manager (qbreportdom): interface, identifiers and dispatch table.
#include <atlcom.h>

// Corporation classes of the local-tax common-items export.
enum CORPORATION_CLASS : int {
  CORPORATE_DOMESTIC_NONCOMSOLID = 0,
  CORPORATE_DOMESTIC_CONSOLID = 1,
  CORPORATE_DOMESTIC_WASCONSOLID = 2,
  CORPORATE_DOMESTIC_TOTAL = 3,
  CORPORATE_DOMESTIC_WASTOTAL = 4,
  CORPORATE_FOREIGN_PERMANENT = 5,
  CORPORATE_FOREIGN_NONPERMANENT = 6
};

struct CLIMSXML : IDispatch {
  STDMETHOD(Initialize)(VARIANT ITDataFlg) PURE;
  STDMETHOD(GetReportDOM)(BSTR bsIdent, VARIANT vtReserved, IDispatch** ppDisp) PURE;
  STDMETHOD(SetITData)(IDispatch* pStatement) PURE;
  STDMETHOD(SetITToStatement)(IDispatch* pStatement) PURE;
  STDMETHOD(SetReportData)(BSTR bsID, BSTR bsIdent, BSTR bsDATA, VARIANT vtDataFlg) PURE;
  STDMETHOD(UpdateFromReportDATA)(BSTR bsIdent) PURE;
  STDMETHOD(UpdateFromReportIT)(BSTR bsIdent) PURE;
  STDMETHOD(GetXmlFromRollBack)(BSTR bsIdent, BSTR* pVal) PURE;
  STDMETHOD(UpdateFromRollBackIT)(BSTR bsIdent) PURE;
  STDMETHOD(UpdateFromRollBackReport)(BSTR bsIdent) PURE;
  STDMETHOD(GetXmlFromReportDATA)(BSTR bsIdent, BSTR* pVal) PURE;
  STDMETHOD(DeleteReportDOM)(BSTR bsIdent) PURE;
  STDMETHOD(GetRollBackDOM)(IDispatch** ppDisp) PURE;
  STDMETHOD(GetForwardDOM)(VARIANT vtAryReportID, IDispatch** ppDisp) PURE;
  STDMETHOD(UpdateFromForwardDOM)(BSTR bsIdent) PURE;
  STDMETHOD(ResetForwardDOM)() PURE;
  STDMETHOD(OutputDOM)(LONG lOutput, BSTR bsFileName, BSTR bsIdent) PURE;
  STDMETHOD(GetForDeleteDOM)(BSTR bsIdent, IDispatch** ppDisp) PURE;
  STDMETHOD(MakeForDeleteDOM)(BSTR bsIdent) PURE;
  STDMETHOD(GetForDeleteDOMDATA)(BSTR bsIdent, BSTR* pVal) PURE;
  STDMETHOD(ResetForDeleteDOM)(BSTR bsIdent) PURE;
  STDMETHOD(SetPrePrintData)(BSTR bsFilePath) PURE;
  STDMETHOD(GetPrePrintDOM)(IDispatch** ppDisp) PURE;
  STDMETHOD(UpdateFromReportDATAwithAttach)(BSTR bsIdent) PURE;
  STDMETHOD(SetReportDataforAttach)
  (BSTR bsID, BSTR bsIdent, BSTR bsAttachID, BSTR bsDATA, VARIANT vtDataFlg) PURE;
  STDMETHOD(GetAttachXmlFromRollBack)(BSTR bsIdent, BSTR* pVal) PURE;
  STDMETHOD(SetPrePrintDataMem)(BSTR bsXmlData) PURE;
  STDMETHOD(GetAttachXmlFromReportDATA)(BSTR bsIdent, BSTR* pVal) PURE;
  STDMETHOD(InitializeForExport)() PURE;
  STDMETHOD(MakeExportDOM)(BSTR bsID, BSTR bsVersion) PURE;
  STDMETHOD(ExportITData)(IDispatch* pStatement, CORPORATION_CLASS eClass) PURE;
  STDMETHOD(GetExportDOM)(IDispatch** ppDisp) PURE;
  STDMETHOD(ResetExportWorkDOM)() PURE;
  STDMETHOD(get_ExportNameSpace)(BSTR* pVal) PURE;
  STDMETHOD(put_ExportNameSpace)(BSTR newVal) PURE;
  STDMETHOD(MergeExportData)(BSTR bsReportId) PURE;
  STDMETHOD(GetExportData)(BSTR* pVal) PURE;
  STDMETHOD(GetExportReportData)(BSTR* pVal) PURE;
  STDMETHOD(AddExportReportDOM)(BSTR bsID, BSTR bsDATA) PURE;
  STDMETHOD(get_ExportVersion)(BSTR* pVal) PURE;
  STDMETHOD(put_ExportVersion)(BSTR newVal) PURE;
};
QEBO_DEFINE_IID(CLIMSXML, "84C974F5-171E-4672-8CF0-C659E713A61C");

QEBO_DEFINE_CLSID(CLSID_CLCMSXML, "C50104A9-10D2-4FB9-B2C8-3F0C39CF9795");
inline constexpr GUID LIBID_QBREPORTDOMLib = qebo_guid("2E694911-DC75-4C7A-B18F-C4C57C6F26F8");

inline constexpr const char16_t* kProgIdCLCMSXML = u"pfj.CLCMSXML.1";
inline constexpr const char16_t* kProgIdCLCMSXMLIndependent = u"pfj.CLCMSXML";

BEGIN_DISPATCH_TABLE(CLIMSXML)
DISP_METHOD(1, u"Initialize", &CLIMSXML::Initialize)
DISP_METHOD(2, u"GetReportDOM", &CLIMSXML::GetReportDOM)
DISP_METHOD(3, u"SetITData", &CLIMSXML::SetITData)
DISP_METHOD(4, u"SetITToStatement", &CLIMSXML::SetITToStatement)
DISP_METHOD(5, u"SetReportData", &CLIMSXML::SetReportData)
DISP_METHOD(6, u"UpdateFromReportDATA", &CLIMSXML::UpdateFromReportDATA)
DISP_METHOD(7, u"UpdateFromReportIT", &CLIMSXML::UpdateFromReportIT)
DISP_METHOD(8, u"GetXmlFromRollBack", &CLIMSXML::GetXmlFromRollBack)
DISP_METHOD(9, u"UpdateFromRollBackIT", &CLIMSXML::UpdateFromRollBackIT)
DISP_METHOD(10, u"UpdateFromRollBackReport", &CLIMSXML::UpdateFromRollBackReport)
DISP_METHOD(11, u"GetXmlFromReportDATA", &CLIMSXML::GetXmlFromReportDATA)
DISP_METHOD(12, u"DeleteReportDOM", &CLIMSXML::DeleteReportDOM)
DISP_METHOD(13, u"GetRollBackDOM", &CLIMSXML::GetRollBackDOM)
DISP_METHOD(14, u"GetForwardDOM", &CLIMSXML::GetForwardDOM)
DISP_METHOD(15, u"UpdateFromForwardDOM", &CLIMSXML::UpdateFromForwardDOM)
DISP_METHOD(16, u"ResetForwardDOM", &CLIMSXML::ResetForwardDOM)
DISP_METHOD(17, u"OutputDOM", &CLIMSXML::OutputDOM)
DISP_METHOD(18, u"GetForDeleteDOM", &CLIMSXML::GetForDeleteDOM)
DISP_METHOD(19, u"MakeForDeleteDOM", &CLIMSXML::MakeForDeleteDOM)
DISP_METHOD(20, u"GetForDeleteDOMDATA", &CLIMSXML::GetForDeleteDOMDATA)
DISP_METHOD(21, u"ResetForDeleteDOM", &CLIMSXML::ResetForDeleteDOM)
DISP_METHOD(22, u"SetPrePrintData", &CLIMSXML::SetPrePrintData)
DISP_METHOD(23, u"GetPrePrintDOM", &CLIMSXML::GetPrePrintDOM)
DISP_METHOD(24, u"UpdateFromReportDATAwithAttach", &CLIMSXML::UpdateFromReportDATAwithAttach)
DISP_METHOD(25, u"SetReportDataforAttach", &CLIMSXML::SetReportDataforAttach)
DISP_METHOD(26, u"GetAttachXmlFromRollBack", &CLIMSXML::GetAttachXmlFromRollBack)
DISP_METHOD(27, u"SetPrePrintDataMem", &CLIMSXML::SetPrePrintDataMem)
DISP_METHOD(28, u"GetAttachXmlFromReportDATA", &CLIMSXML::GetAttachXmlFromReportDATA)
DISP_METHOD(29, u"InitializeForExport", &CLIMSXML::InitializeForExport)
DISP_METHOD(30, u"MakeExportDOM", &CLIMSXML::MakeExportDOM)
DISP_METHOD(31, u"ExportITData", &CLIMSXML::ExportITData)
DISP_METHOD(32, u"GetExportDOM", &CLIMSXML::GetExportDOM)
DISP_METHOD(33, u"ResetExportWorkDOM", &CLIMSXML::ResetExportWorkDOM)
DISP_PROPERTY(34, u"ExportNameSpace", &CLIMSXML::get_ExportNameSpace, &CLIMSXML::put_ExportNameSpace)
DISP_METHOD(35, u"MergeExportData", &CLIMSXML::MergeExportData)
DISP_METHOD(36, u"GetExportData", &CLIMSXML::GetExportData)
DISP_METHOD(37, u"GetExportReportData", &CLIMSXML::GetExportReportData)
DISP_METHOD(38, u"AddExportReportDOM", &CLIMSXML::AddExportReportDOM)
DISP_PROPERTY(39, u"ExportVersion", &CLIMSXML::get_ExportVersion, &CLIMSXML::put_ExportVersion)
END_DISPATCH_TABLE()
