#pragma once
// The filing data document object: CLIXTX through its vtable and through IDispatch with the
// interface's fixed DISPIDs. Every member converts its arguments, runs the member of
// XtxDocument and turns a failure's message into the caller's error information.
#include <com/oleauto.h>

#include <atomic>

#include "XtxDocument.h"
#include "qbfiling.h"

namespace qbfiling {

// Live objects and server locks of the module.
std::atomic<long>& ModuleLockCount();

class CLCXTX final : public CLIXTX, public ISupportErrorInfo {
 public:
  CLCXTX();
  ~CLCXTX();

  // IUnknown
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // ISupportErrorInfo
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;
  // IDispatch
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)
  (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHOD(Invoke)
  (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
   EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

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

 private:
  HRESULT Done(const Status& s);
  HRESULT NullOut(const char* member, int line, bool withMessage = true);
  HRESULT NotYet();
  HRESULT NameMember(XtxDocument::NameKind kind, const VARIANT& expression, BSTR* pVal);

  std::atomic<ULONG> refs_{1};
  XtxDocument doc_;
};

}  // namespace qbfiling
