#pragma once
// The filing data document object: CLIXTX through its vtable and through IDispatch with the
// interface's fixed DISPIDs. Every member converts its arguments, runs the member of
// XtxDocument and turns a failure's message into the caller's error information.
#include <com/properties.h>

#include "XtxDocument.h"
#include "qbfiling.h"

namespace qebo::qbfiling {

class ATL_NO_VTABLE CLCXTX : public com::DualClass<CLCXTX, CLIXTX, &CLSID_CLCXTX, &LIBID_qbfilingLib> {
 public:
  DECLARE_REGISTRY(CLCXTX, QBFILING_PROGID_CLCXTX, QBFILING_PROGID_CLCXTX_VI, u"CLCXTX Class",
                   THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CLCXTX)

  // CLIXTX
  STDMETHOD(Initialize)() override;
  STDMETHOD(CreateXtx)
  (BSTR bstrNamespace, BSTR bstrSchemaLocation, BSTR bstrProcId, BSTR bstrVersion, VARIANT vtITXml,
   VARIANT vtGeneralProcId) override;
  STDMETHOD(get_XTX)(BSTR* pVal) override;
  STDMETHOD(Load)(BSTR bstrFileName) override;
  STDMETHOD(Save)(BSTR bstrFileName) override;
  STDMETHOD(LoadXml)(BSTR bstrXtx) override;
  STDMETHOD(get_IT)(BSTR bstrName, VARIANT* pVal) override;
  STDMETHOD(put_IT)(BSTR bstrName, VARIANT value) override;
  STDMETHOD(get_SchemaPath)(BSTR* pVal) override;
  STDMETHOD(put_SchemaPath)(BSTR value) override;
  STDMETHOD(GetXmlValue)(BSTR bstrExpression, VARIANT* pVal) override;
  STDMETHOD(SetXmlValue)(BSTR bstrExpression, VARIANT newVal) override;
  STDMETHOD(CreateDoucmnet)(BSTR bstrNamespace, BSTR bstrName) override;
  STDMETHOD(SelectNode)(BSTR bstrExpression) override;
  STDMETHOD(SetAttribute)(BSTR bstrName, BSTR bstrValue) override;
  STDMETHOD(CreateElement)(BSTR bstrName) override;
  STDMETHOD(ImportNodeByXml)(BSTR bstrExpression, BSTR bstrXml) override;
  STDMETHOD(GetXml)(BSTR bstrExpression, BSTR* pVal) override;
  STDMETHOD(GetAttribute)(BSTR bstrName, BSTR* pVal) override;
  STDMETHOD(AddReport)
  (BSTR bstrCreator, BSTR bstrSoft, BSTR bstrUpdDate, BSTR bstrReportId, BSTR bstrVersion, VARIANT vtPage,
   VARIANT vtSideCount, VARIANT vtCsvFileName, BSTR* pVal) override;
  STDMETHOD(get_BaseExpression)(BSTR* pVal) override;
  STDMETHOD(get_Namespace)(BSTR* pVal) override;
  STDMETHOD(RemoveChildren)(BSTR bstrExpression) override;
  STDMETHOD(DeleteSignature)(VARIANT SignId) override;
  STDMETHOD(AddGeneralReport)
  (BSTR Creator, BSTR Soft, BSTR UpdDate, BSTR ReportId, BSTR Version, VARIANT Page, VARIANT SideCount,
   BSTR* pVal) override;
  STDMETHOD(AddSendReport)
  (BSTR Creator, BSTR Soft, BSTR UpdDate, BSTR ReportId, BSTR Version, VARIANT Page, VARIANT SideCount,
   BSTR* pVal) override;
  STDMETHOD(AddXbrlReport)
  (BSTR Creator, BSTR Soft, BSTR UpdDate, BSTR ReportId, BSTR Version, VARIANT Page, VARIANT SideCount,
   BSTR* pVal) override;
  STDMETHOD(DeleteReport)(BSTR ReportId, BSTR Version, VARIANT Page) override;
  STDMETHOD(DeleteGeneralReport)(BSTR ReportId, BSTR Version, VARIANT Page) override;
  STDMETHOD(DeleteSendReport)(BSTR ReportId, BSTR Version, VARIANT Page) override;
  STDMETHOD(NodeWalk)(CLCXTX_NODEWALK_TYPE WalkType, VARIANT_BOOL* pRet) override;
  STDMETHOD(GetNodeName)(VARIANT Expression, BSTR* pVal) override;
  STDMETHOD(RemoveNode)(BSTR Expression) override;
  STDMETHOD(GetNodeCount)(BSTR Expression, LONG* pVal) override;
  STDMETHOD(SortXTX)(BSTR bstrSchemaFile, VARIANT varOption) override;
  STDMETHOD(ValidateXml)
  (BSTR bstrFileName, BSTR bstrNamespace, BSTR bstrSchemaLocation, LONG* pStatus) override;
  STDMETHOD(PartialImportNodeByXml)(BSTR bstrExprForTarget, BSTR bstrXml, BSTR bstrExprForSource) override;
  STDMETHOD(DeleteEmptyNodes)(BSTR bstrTopNode, VARIANT varOption) override;
  STDMETHOD(DeleteAttachmentSignature)(VARIANT SignId) override;
  STDMETHOD(SelectNodeAddPrifix)(BSTR bstrExpression) override;
  STDMETHOD(SetXmlValueForXbrl)(BSTR bstrExpression, VARIANT newVal) override;
  STDMETHOD(GetXmlValueForXbrl)(BSTR bstrExpression, VARIANT* pVal) override;
  STDMETHOD(SetXbrlNamespace)(BSTR bstrNamespacePrefix, BSTR bstrNamespaceURI) override;
  STDMETHOD(ImportXbrlExt)(BSTR bstrExpression, BSTR bstrXml) override;
  STDMETHOD(RemoveXbrlExt)(BSTR Expression) override;
  STDMETHOD(EraseXbrlDom)(BSTR bsExpr) override;
  STDMETHOD(SortTenpuNode)() override;
  STDMETHOD(ExchangeTenpuIdAttr)(LONG* nStatus) override;
  STDMETHOD(ReleaseXbrl)() override;
  STDMETHOD(DeleteEmptyNodesInDirect)
  (BSTR bstrRuleFile, BSTR bstrTargetExpression, VARIANT varOption) override;
  STDMETHOD(ForceRemoveNode)(BSTR Expression) override;
  STDMETHOD(DeleteXbrlNamespace)(BSTR bstrXPath, BSTR bstrNamespacePrefix) override;
  STDMETHOD(IsXbrlNamespaceSetting)(BSTR bstrXPath, BSTR bstrNamespacePrefix, LONG* bRet) override;
  STDMETHOD(SetXbrlNamespaceSetting)(BSTR bstrXPath, BSTR bstrNamespace) override;
  STDMETHOD(MoveRootNode)() override;
  STDMETHOD(GetITDataPKG)() override;
  STDMETHOD(GetReportIdCount)(BSTR bsReportId, LONG* lCount) override;
  STDMETHOD(ImportReportByXml)(BSTR bsXml) override;
  STDMETHOD(ImportAttachedByXml)(BSTR bsXml, LONG lSignCount) override;
  STDMETHOD(StructRdf)() override;
  STDMETHOD(NextReportPos)(BSTR* bsId, BSTR* bsVersion, LONG* lKind, LONG* lPos) override;
  STDMETHOD(NextLeafPos)(BSTR bsReportId, LONG* lPos) override;
  STDMETHOD(ResetReportPos)() override;
  STDMETHOD(SelectReportNode)(LONG* lRetValue) override;
  STDMETHOD(OutputDOM)(LONG lState) override;
  STDMETHOD(GetNodeNamespaceUri)(VARIANT Expression, BSTR* pVal) override;
  STDMETHOD(GetNodeLocalName)(VARIANT Expression, BSTR* pVal) override;
  STDMETHOD(GetSignatureCount)(VARIANT vtHasSignature, LONG* pVal) override;
  STDMETHOD(GetSaveFileSize)(LONG* lSaveFileSize) override;
  STDMETHOD(ValidateXmlData)
  (LPSTR lpszXmlData, BSTR bstrNamespace, BSTR bstrSchemaLocation, LONG* pStatus) override;
  STDMETHOD(ClearRootPrefix)() override;
  STDMETHOD(LoadXml2)(LPSTR lpszXtx) override;
  STDMETHOD(ConvertSaveFormatXml)(BSTR* bstrOutXml) override;
  STDMETHOD(GetConvertXml)(UINT* nLen, BYTE** lpbData) override;
  STDMETHOD(ImportCsvByXml)(BSTR bsXml, BSTR bsTagName, LONG lPage) override;
  STDMETHOD(DeleteReportEmptyNodes)() override;
  STDMETHOD(GetPid)(BSTR* pVal) override;

  // Late-bound forms of the members whose parameters do not cross as VARIANTs: the walk type
  // as a number, byte strings as text (passed on as UTF-8).
  HRESULT STDMETHODCALLTYPE NodeWalkDispatch(LONG WalkType, VARIANT_BOOL* pRet);
  HRESULT STDMETHODCALLTYPE ValidateXmlDataDispatch(BSTR bstrXmlData, BSTR bstrNamespace,
                                                    BSTR bstrSchemaLocation, LONG* pStatus);
  HRESULT STDMETHODCALLTYPE LoadXml2Dispatch(BSTR bstrXtx);

 private:
  HRESULT Done(const Status& s);
  // A null out-parameter: logged at the member, with the message as error information or quietly.
  HRESULT NullOut(bool withMessage = true, const diag::Where& where = diag::Where::current());
  HRESULT AddForm(XtxDocument::FormKind kind, BSTR creator, BSTR soft, BSTR updDate, BSTR reportId,
                  BSTR version, const VARIANT& page, const VARIANT& sideCount, const VARIANT* csvFile,
                  BSTR* pVal);
  HRESULT DeleteForm(XtxDocument::FormKind kind, BSTR reportId, BSTR version, const VARIANT& page);
  HRESULT NameMember(XtxDocument::NameKind kind, const VARIANT& expression, BSTR* pVal);

  XtxDocument doc_;
};

}  // namespace qebo::qbfiling

// DISPIDs and names of CLIXTX for late-bound callers. GetConvertXml hands out a buffer of the
// process heap and is for vtable callers only.
BEGIN_DISPATCH_TABLE(CLIXTX)
DISP_METHOD(1, u"Initialize", &CLIXTX::Initialize)
DISP_METHOD(2, u"CreateXtx", &CLIXTX::CreateXtx)
DISP_PROPGET(3, u"XTX", &CLIXTX::get_XTX)
DISP_METHOD(4, u"Load", &CLIXTX::Load)
DISP_METHOD(5, u"Save", &CLIXTX::Save)
DISP_METHOD(6, u"LoadXml", &CLIXTX::LoadXml)
DISP_PROPGET(7, u"IT", &CLIXTX::get_IT)
DISP_PROPPUT(7, u"IT", &CLIXTX::put_IT)
DISP_PROPGET(8, u"SchemaPath", &CLIXTX::get_SchemaPath)
DISP_PROPPUT(8, u"SchemaPath", &CLIXTX::put_SchemaPath)
DISP_METHOD(9, u"GetXmlValue", &CLIXTX::GetXmlValue)
DISP_METHOD(10, u"SetXmlValue", &CLIXTX::SetXmlValue)
DISP_METHOD(11, u"CreateDoucmnet", &CLIXTX::CreateDoucmnet)
DISP_METHOD(12, u"SelectNode", &CLIXTX::SelectNode)
DISP_METHOD(13, u"SetAttribute", &CLIXTX::SetAttribute)
DISP_METHOD(14, u"CreateElement", &CLIXTX::CreateElement)
DISP_METHOD(15, u"ImportNodeByXml", &CLIXTX::ImportNodeByXml)
DISP_METHOD(16, u"GetXml", &CLIXTX::GetXml)
DISP_METHOD(17, u"GetAttribute", &CLIXTX::GetAttribute)
DISP_METHOD(18, u"AddReport", &CLIXTX::AddReport)
DISP_PROPGET(19, u"BaseExpression", &CLIXTX::get_BaseExpression)
DISP_PROPGET(21, u"Namespace", &CLIXTX::get_Namespace)
DISP_METHOD(22, u"RemoveChildren", &CLIXTX::RemoveChildren)
DISP_METHOD(27, u"DeleteSignature", &CLIXTX::DeleteSignature)
DISP_METHOD(28, u"AddGeneralReport", &CLIXTX::AddGeneralReport)
DISP_METHOD(29, u"AddSendReport", &CLIXTX::AddSendReport)
DISP_METHOD(30, u"AddXbrlReport", &CLIXTX::AddXbrlReport)
DISP_METHOD(31, u"DeleteReport", &CLIXTX::DeleteReport)
DISP_METHOD(32, u"DeleteGeneralReport", &CLIXTX::DeleteGeneralReport)
DISP_METHOD(33, u"DeleteSendReport", &CLIXTX::DeleteSendReport)
DISP_METHOD(34, u"NodeWalk", &qebo::qbfiling::CLCXTX::NodeWalkDispatch, VT_I4, VT_BOOL)
DISP_METHOD(35, u"GetNodeName", &CLIXTX::GetNodeName)
DISP_METHOD(36, u"RemoveNode", &CLIXTX::RemoveNode)
DISP_METHOD(38, u"GetNodeCount", &CLIXTX::GetNodeCount)
DISP_METHOD(40, u"SortXTX", &CLIXTX::SortXTX)
DISP_METHOD(41, u"ValidateXml", &CLIXTX::ValidateXml)
DISP_METHOD(42, u"PartialImportNodeByXml", &CLIXTX::PartialImportNodeByXml)
DISP_METHOD(43, u"DeleteEmptyNodes", &CLIXTX::DeleteEmptyNodes)
DISP_METHOD(44, u"DeleteAttachmentSignature", &CLIXTX::DeleteAttachmentSignature)
DISP_METHOD(45, u"SelectNodeAddPrifix", &CLIXTX::SelectNodeAddPrifix)
DISP_METHOD(46, u"SetXmlValueForXbrl", &CLIXTX::SetXmlValueForXbrl)
DISP_METHOD(47, u"GetXmlValueForXbrl", &CLIXTX::GetXmlValueForXbrl)
DISP_METHOD(48, u"SetXbrlNamespace", &CLIXTX::SetXbrlNamespace)
DISP_METHOD(49, u"ImportXbrlExt", &CLIXTX::ImportXbrlExt)
DISP_METHOD(50, u"RemoveXbrlExt", &CLIXTX::RemoveXbrlExt)
DISP_METHOD(51, u"EraseXbrlDom", &CLIXTX::EraseXbrlDom)
DISP_METHOD(52, u"SortTenpuNode", &CLIXTX::SortTenpuNode)
DISP_METHOD_NORETVAL(53, u"ExchangeTenpuIdAttr", &CLIXTX::ExchangeTenpuIdAttr)
DISP_METHOD(54, u"ReleaseXbrl", &CLIXTX::ReleaseXbrl)
DISP_METHOD(55, u"DeleteEmptyNodesInDirect", &CLIXTX::DeleteEmptyNodesInDirect)
DISP_METHOD(56, u"ForceRemoveNode", &CLIXTX::ForceRemoveNode)
DISP_METHOD(57, u"DeleteXbrlNamespace", &CLIXTX::DeleteXbrlNamespace)
DISP_METHOD(58, u"IsXbrlNamespaceSetting", &CLIXTX::IsXbrlNamespaceSetting)
DISP_METHOD(59, u"SetXbrlNamespaceSetting", &CLIXTX::SetXbrlNamespaceSetting)
DISP_METHOD(60, u"MoveRootNode", &CLIXTX::MoveRootNode)
DISP_METHOD(61, u"GetITDataPKG", &CLIXTX::GetITDataPKG)
DISP_METHOD(62, u"GetReportIdCount", &CLIXTX::GetReportIdCount)
DISP_METHOD(63, u"ImportReportByXml", &CLIXTX::ImportReportByXml)
DISP_METHOD(64, u"ImportAttachedByXml", &CLIXTX::ImportAttachedByXml)
DISP_METHOD(65, u"StructRdf", &CLIXTX::StructRdf)
DISP_METHOD(66, u"NextReportPos", &CLIXTX::NextReportPos)
DISP_METHOD(67, u"NextLeafPos", &CLIXTX::NextLeafPos)
DISP_METHOD(68, u"ResetReportPos", &CLIXTX::ResetReportPos)
DISP_METHOD(69, u"SelectReportNode", &CLIXTX::SelectReportNode)
DISP_METHOD(70, u"OutputDOM", &CLIXTX::OutputDOM)
DISP_METHOD(73, u"GetNodeNamespaceUri", &CLIXTX::GetNodeNamespaceUri)
DISP_METHOD(74, u"GetNodeLocalName", &CLIXTX::GetNodeLocalName)
DISP_METHOD(75, u"GetSignatureCount", &CLIXTX::GetSignatureCount)
DISP_METHOD_NORETVAL(76, u"GetSaveFileSize", &CLIXTX::GetSaveFileSize)
DISP_METHOD(77, u"ValidateXmlData", &qebo::qbfiling::CLCXTX::ValidateXmlDataDispatch)
DISP_METHOD(78, u"ClearRootPrefix", &CLIXTX::ClearRootPrefix)
DISP_METHOD(79, u"LoadXml2", &qebo::qbfiling::CLCXTX::LoadXml2Dispatch)
DISP_METHOD(80, u"ConvertSaveFormatXml", &CLIXTX::ConvertSaveFormatXml)
DISP_DESCRIBE(81, u"GetConvertXml", DISPATCH_METHOD)
DISP_METHOD(82, u"ImportCsvByXml", &CLIXTX::ImportCsvByXml)
DISP_METHOD(83, u"DeleteReportEmptyNodes", &CLIXTX::DeleteReportEmptyNodes)
DISP_METHOD(84, u"GetPid", &CLIXTX::GetPid)
END_DISPATCH_TABLE()
