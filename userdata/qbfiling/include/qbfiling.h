#pragma once
// Public interface of the filing data document library: the CLIXTX interface (dual; members
// in vtable order, DISPIDs as in the comments), its class and the identifiers callers need.
#include <com/comtypes.h>

#define QBFILING_PROGID_CLCXTX u"pfj.CLCXTX.1"
#define QBFILING_PROGID_CLCXTX_VI u"pfj.CLCXTX"
#define QBFILING_PROGID_CLCPROCREPORTLIST u"pfj.CLCProcReportList.1"
#define QBFILING_PROGID_CLCPROCREPORTLIST_VI u"pfj.CLCProcReportList"

QEBO_DEFINE_CLSID(CLSID_CLCXTX, "51493A8E-7E72-4E15-8BC3-C2E0DDE09136");
QEBO_DEFINE_CLSID(CLSID_CLCProcReportList, "75387912-A6CF-4712-B5FA-8A500BB7AB1C");
QEBO_DEFINE_CLSID(LIBID_qbfilingLib, "A62A67F7-91C7-48A9-A1E9-043E282F6781");

enum CLCXTX_NODEWALK_TYPE {
  CLCXTX_NODEWALK_NEXTSIBLING = 1,
  CLCXTX_NODEWALK_PREVSIBLING = 2,
  CLCXTX_NODEWALK_FIRSTCHILD = 3,
  CLCXTX_NODEWALK_LASTCHILD = 4,
  CLCXTX_NODEWALK_PARENT = 5
};

struct CLIXTX : IDispatch {
  STDMETHOD(Initialize)() PURE;  // 1
  STDMETHOD(CreateXtx)
  (BSTR bstrNamespace, BSTR bstrSchemaLocation, BSTR bstrProcId, BSTR bstrVersion, VARIANT vtITXml,
   VARIANT vtGeneralProcId) PURE;                                      // 2
  STDMETHOD(get_XTX)(BSTR* pVal) PURE;                                 // 3
  STDMETHOD(Load)(BSTR bstrFileName) PURE;                             // 4
  STDMETHOD(Save)(BSTR bstrFileName) PURE;                             // 5
  STDMETHOD(LoadXml)(BSTR bstrXtx) PURE;                               // 6
  STDMETHOD(get_IT)(BSTR bstrName, VARIANT* pVal) PURE;                // 7
  STDMETHOD(put_IT)(BSTR bstrName, VARIANT value) PURE;                // 7
  STDMETHOD(get_SchemaPath)(BSTR* pVal) PURE;                          // 8
  STDMETHOD(put_SchemaPath)(BSTR value) PURE;                          // 8
  STDMETHOD(GetXmlValue)(BSTR bstrExpression, VARIANT* pVal) PURE;     // 9
  STDMETHOD(SetXmlValue)(BSTR bstrExpression, VARIANT newVal) PURE;    // 10
  STDMETHOD(CreateDoucmnet)(BSTR bstrNamespace, BSTR bstrName) PURE;   // 11
  STDMETHOD(SelectNode)(BSTR bstrExpression) PURE;                     // 12
  STDMETHOD(SetAttribute)(BSTR bstrName, BSTR bstrValue) PURE;         // 13
  STDMETHOD(CreateElement)(BSTR bstrName) PURE;                        // 14
  STDMETHOD(ImportNodeByXml)(BSTR bstrExpression, BSTR bstrXml) PURE;  // 15
  STDMETHOD(GetXml)(BSTR bstrExpression, BSTR* pVal) PURE;             // 16
  STDMETHOD(GetAttribute)(BSTR bstrName, BSTR* pVal) PURE;             // 17
  STDMETHOD(AddReport)
  (BSTR bstrCreator, BSTR bstrSoft, BSTR bstrUpdDate, BSTR bstrReportId, BSTR bstrVersion, VARIANT vtPage,
   VARIANT vtSideCount, VARIANT vtCsvFileName, BSTR* pVal) PURE;  // 18
  STDMETHOD(get_BaseExpression)(BSTR* pVal) PURE;                 // 19
  STDMETHOD(get_Namespace)(BSTR* pVal) PURE;                      // 21
  STDMETHOD(RemoveChildren)(BSTR bstrExpression) PURE;            // 22
  STDMETHOD(DeleteSignature)(VARIANT SignId) PURE;                // 27
  STDMETHOD(AddGeneralReport)
  (BSTR Creator, BSTR Soft, BSTR UpdDate, BSTR ReportId, BSTR Version, VARIANT Page, VARIANT SideCount,
   BSTR* pVal) PURE;  // 28
  STDMETHOD(AddSendReport)
  (BSTR Creator, BSTR Soft, BSTR UpdDate, BSTR ReportId, BSTR Version, VARIANT Page, VARIANT SideCount,
   BSTR* pVal) PURE;  // 29
  STDMETHOD(AddXbrlReport)
  (BSTR Creator, BSTR Soft, BSTR UpdDate, BSTR ReportId, BSTR Version, VARIANT Page, VARIANT SideCount,
   BSTR* pVal) PURE;                                                               // 30
  STDMETHOD(DeleteReport)(BSTR ReportId, BSTR Version, VARIANT Page) PURE;         // 31
  STDMETHOD(DeleteGeneralReport)(BSTR ReportId, BSTR Version, VARIANT Page) PURE;  // 32
  STDMETHOD(DeleteSendReport)(BSTR ReportId, BSTR Version, VARIANT Page) PURE;     // 33
  STDMETHOD(NodeWalk)(CLCXTX_NODEWALK_TYPE WalkType, VARIANT_BOOL* pRet) PURE;     // 34
  STDMETHOD(GetNodeName)(VARIANT Expression, BSTR* pVal) PURE;                     // 35
  STDMETHOD(RemoveNode)(BSTR Expression) PURE;                                     // 36
  STDMETHOD(GetNodeCount)(BSTR Expression, LONG* pVal) PURE;                       // 38
  STDMETHOD(SortXTX)(BSTR bstrSchemaFile, VARIANT varOption) PURE;                 // 40
  STDMETHOD(ValidateXml)
  (BSTR bstrFileName, BSTR bstrNamespace, BSTR bstrSchemaLocation, LONG* pStatus) PURE;                  // 41
  STDMETHOD(PartialImportNodeByXml)(BSTR bstrExprForTarget, BSTR bstrXml, BSTR bstrExprForSource) PURE;  // 42
  STDMETHOD(DeleteEmptyNodes)(BSTR bstrTopNode, VARIANT varOption) PURE;                                 // 43
  STDMETHOD(DeleteAttachmentSignature)(VARIANT SignId) PURE;                                             // 44
  STDMETHOD(SelectNodeAddPrifix)(BSTR bstrExpression) PURE;                                              // 45
  STDMETHOD(SetXmlValueForXbrl)(BSTR bstrExpression, VARIANT newVal) PURE;                               // 46
  STDMETHOD(GetXmlValueForXbrl)(BSTR bstrExpression, VARIANT* pVal) PURE;                                // 47
  STDMETHOD(SetXbrlNamespace)(BSTR bstrNamespacePrefix, BSTR bstrNamespaceURI) PURE;                     // 48
  STDMETHOD(ImportXbrlExt)(BSTR bstrExpression, BSTR bstrXml) PURE;                                      // 49
  STDMETHOD(RemoveXbrlExt)(BSTR Expression) PURE;                                                        // 50
  STDMETHOD(EraseXbrlDom)(BSTR bsExpr) PURE;                                                             // 51
  STDMETHOD(SortTenpuNode)() PURE;                                                                       // 52
  STDMETHOD(ExchangeTenpuIdAttr)(LONG* nStatus) PURE;                                                    // 53
  STDMETHOD(ReleaseXbrl)() PURE;                                                                         // 54
  STDMETHOD(DeleteEmptyNodesInDirect)
  (BSTR bstrRuleFile, BSTR bstrTargetExpression, VARIANT varOption) PURE;                        // 55
  STDMETHOD(ForceRemoveNode)(BSTR Expression) PURE;                                              // 56
  STDMETHOD(DeleteXbrlNamespace)(BSTR bstrXPath, BSTR bstrNamespacePrefix) PURE;                 // 57
  STDMETHOD(IsXbrlNamespaceSetting)(BSTR bstrXPath, BSTR bstrNamespacePrefix, LONG* bRet) PURE;  // 58
  STDMETHOD(SetXbrlNamespaceSetting)(BSTR bstrXPath, BSTR bstrNamespace) PURE;                   // 59
  STDMETHOD(MoveRootNode)() PURE;                                                                // 60
  STDMETHOD(GetITDataPKG)() PURE;                                                                // 61
  STDMETHOD(GetReportIdCount)(BSTR bsReportId, LONG* lCount) PURE;                               // 62
  STDMETHOD(ImportReportByXml)(BSTR bsXml) PURE;                                                 // 63
  STDMETHOD(ImportAttachedByXml)(BSTR bsXml, LONG lSignCount) PURE;                              // 64
  STDMETHOD(StructRdf)() PURE;                                                                   // 65
  STDMETHOD(NextReportPos)(BSTR* bsId, BSTR* bsVersion, LONG* lKind, LONG* lPos) PURE;           // 66
  STDMETHOD(NextLeafPos)(BSTR bsReportId, LONG* lPos) PURE;                                      // 67
  STDMETHOD(ResetReportPos)() PURE;                                                              // 68
  STDMETHOD(SelectReportNode)(LONG* lRetValue) PURE;                                             // 69
  STDMETHOD(OutputDOM)(LONG lState) PURE;                                                        // 70
  STDMETHOD(GetNodeNamespaceUri)(VARIANT Expression, BSTR* pVal) PURE;                           // 73
  STDMETHOD(GetNodeLocalName)(VARIANT Expression, BSTR* pVal) PURE;                              // 74
  STDMETHOD(GetSignatureCount)(VARIANT vtHasSignature, LONG* pVal) PURE;                         // 75
  STDMETHOD(GetSaveFileSize)(LONG* lSaveFileSize) PURE;                                          // 76
  STDMETHOD(ValidateXmlData)
  (LPSTR lpszXmlData, BSTR bstrNamespace, BSTR bstrSchemaLocation, LONG* pStatus) PURE;  // 77
  STDMETHOD(ClearRootPrefix)() PURE;                                                     // 78
  STDMETHOD(LoadXml2)(LPSTR lpszXtx) PURE;                                               // 79
  STDMETHOD(ConvertSaveFormatXml)(BSTR* bstrOutXml) PURE;                                // 80
  STDMETHOD(GetConvertXml)(UINT* nLen, BYTE** lpbData) PURE;                             // 81
  STDMETHOD(ImportCsvByXml)(BSTR bsXml, BSTR bsTagName, LONG lPage) PURE;                // 82
  STDMETHOD(DeleteReportEmptyNodes)() PURE;                                              // 83
  STDMETHOD(GetPid)(BSTR* pVal) PURE;                                                    // 84
};
QEBO_DEFINE_IID(CLIXTX, "6EB3CE5B-C6F3-4D7E-AA72-76551884D1DB");

// The in-procedure report list (dual; DISPIDs in the comments).
struct CLIProcReportList : IDispatch {
  STDMETHOD(Load)(BSTR bstrFilePath, BSTR bstrFileName) PURE;                                             // 1
  STDMETHOD(GetNumberFlg)(BSTR bstrProcId, LONG* plNumberFlg) PURE;                                       // 2
  STDMETHOD(GetNumberTerm)(BSTR bstrProcId, BSTR* pbstrNumberTerm) PURE;                                  // 3
  STDMETHOD(GetNumberPrint)(BSTR bstrProcId, BSTR bstrReportId, LONG* plNumberPrint) PURE;                // 4
  STDMETHOD(GetProcAttribute)(BSTR bstrProcId, BSTR bstrAttrName, BSTR* pVal) PURE;                       // 5
  STDMETHOD(GetReportAttribute)(BSTR bstrProcId, BSTR bstrReportId, BSTR bstrAttrName, BSTR* pVal) PURE;  // 6
  STDMETHOD(get_lEra)(LONG* pVal) PURE;                                                                   // 7
  STDMETHOD(get_lYear)(LONG* pVal) PURE;                                                                  // 8
  STDMETHOD(get_lMonth)(LONG* pVal) PURE;                                                                 // 9
  STDMETHOD(get_lDay)(LONG* pVal) PURE;  // 10
};
QEBO_DEFINE_IID(CLIProcReportList, "7BB18E58-281D-4D7B-BA21-6333CE084B5C");
