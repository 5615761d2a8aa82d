#pragma once
// The procedure and form catalogue: interfaces, identifiers and dispatch tables of the qbcatalog
// server.
#include <atlcom.h>
#include <com/properties.h>

// How the catalogue's attributes read as numbers (the put's value; written back in decimal or
// as the flag's text).
namespace qebo::qbcatalog {
// The integer at the start, as the catalogue has always read it: blanks and a sign allowed,
// nothing is 0, digits past the ninth are ignored (never an overflow error).
extern const qebo::com::XmlForm kXmlNumber;
// A report kind of a group: empty is -1 (none), else as kXmlNumber.
extern const qebo::com::XmlForm kXmlKind;
// A flag that is on unless it says otherwise: empty or "true" is 1, anything else 0.
extern const qebo::com::XmlForm kXmlTrueOrEmpty;
// A flag written as a digit: "1" is 1, anything else 0.
extern const qebo::com::XmlForm kXmlOne;
}  // namespace qebo::qbcatalog

// Taxpayer kind and procedure kind (32-bit values in the interfaces).
enum CLCSTYLES_TYPE : LONG { CLSTYLE_NONE = 0, CLSTYLE_KOJIN = 1, CLSTYLE_HOJIN = 2 };
enum CLCSTYLES_PROC : LONG { CLSTYLE_PROC_NONE = 0, CLSTYLE_PROC_SHINKOKU = 1, CLSTYLE_PROC_SHINSEI = 2 };

struct CLIStyleTax;
// One report (form) of a form set, or the attachments list read through Load.
struct CLIStyleReport : IDispatch {
  STDMETHOD(Load)(BSTR LoadFileName) PURE;
  STDMETHOD(get_ReportId)(BSTR* pVal) PURE;
  STDMETHOD(put_ReportId)(BSTR value) PURE;
  STDMETHOD(get_Version)(BSTR* pVal) PURE;
  STDMETHOD(put_Version)(BSTR value) PURE;
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR value) PURE;
  STDMETHOD(get_ReportKind_Node)(LONG* pVal) PURE;
  STDMETHOD(put_ReportKind_Node)(LONG value) PURE;
  STDMETHOD(get_ReportKind_View)(LONG* pVal) PURE;
  STDMETHOD(put_ReportKind_View)(LONG value) PURE;
  STDMETHOD(get_ReportKind_Manage)(LONG* pVal) PURE;
  STDMETHOD(put_ReportKind_Manage)(LONG value) PURE;
  STDMETHOD(get_XftFileName)(BSTR* pVal) PURE;
  STDMETHOD(put_XftFileName)(BSTR value) PURE;
  STDMETHOD(get_SideCount)(LONG* pVal) PURE;
  STDMETHOD(put_SideCount)(LONG value) PURE;
  STDMETHOD(get_LeafType)(LONG* pVal) PURE;
  STDMETHOD(put_LeafType)(LONG value) PURE;
  STDMETHOD(get_LeafId)(BSTR* pVal) PURE;
  STDMETHOD(put_LeafId)(BSTR value) PURE;
  STDMETHOD(get_Count)(LONG* pVal) PURE;
  STDMETHOD(put_Count)(LONG value) PURE;
  STDMETHOD(GetReportIdByIndex)(LONG Index, BSTR* pVal) PURE;
  STDMETHOD(GetVersionByIndex)(LONG Index, BSTR* pVal) PURE;
  STDMETHOD(get_Order)(LONG* pVal) PURE;
  STDMETHOD(put_Order)(LONG value) PURE;
  STDMETHOD(get_ReportName)(BSTR* pVal) PURE;
  STDMETHOD(put_ReportName)(BSTR value) PURE;
  STDMETHOD(get_ExclusionId)(BSTR* pVal) PURE;
  STDMETHOD(put_ExclusionId)(BSTR value) PURE;
  STDMETHOD(get_Occurs)(LONG* pVal) PURE;
  STDMETHOD(put_Occurs)(LONG value) PURE;
  STDMETHOD(get_Required)(LONG* pVal) PURE;
  STDMETHOD(put_Required)(LONG value) PURE;
  STDMETHOD(get_NameSpace)(BSTR* pVal) PURE;
  STDMETHOD(put_NameSpace)(BSTR value) PURE;
  STDMETHOD(get_HelpFile)(BSTR* pVal) PURE;
  STDMETHOD(put_HelpFile)(BSTR value) PURE;
  STDMETHOD(get_Verify)(BSTR* pVal) PURE;
  STDMETHOD(put_Verify)(BSTR value) PURE;
  STDMETHOD(get_LimitedPage)(BSTR* pVal) PURE;
  STDMETHOD(put_LimitedPage)(BSTR value) PURE;
  STDMETHOD(get_LeafXftFileName)(BSTR* pVal) PURE;
  STDMETHOD(put_LeafXftFileName)(BSTR value) PURE;
  STDMETHOD(get_LeafOccurs)(LONG* pVal) PURE;
  STDMETHOD(put_LeafOccurs)(LONG value) PURE;
  STDMETHOD(Initialize)(CLIStyleTax* pTax, BSTR BaseExpression) PURE;
  STDMETHOD(get_Id)(BSTR* pVal) PURE;
  STDMETHOD(put_Id)(BSTR value) PURE;
  STDMETHOD(get_ReportType)(LONG* pVal) PURE;
  STDMETHOD(put_ReportType)(LONG value) PURE;
  STDMETHOD(get_CanDelete)(LONG* pVal) PURE;
  STDMETHOD(put_CanDelete)(LONG value) PURE;
  STDMETHOD(get_Xsd)(BSTR* pVal) PURE;
  STDMETHOD(put_Xsd)(BSTR value) PURE;
  STDMETHOD(GetLocation)(BSTR* pVal) PURE;
  STDMETHOD(get_SubstituteXpath)(BSTR* pVal) PURE;
  STDMETHOD(put_SubstituteXpath)(BSTR value) PURE;
  STDMETHOD(get_ClientXpath)(BSTR* pVal) PURE;
  STDMETHOD(put_ClientXpath)(BSTR value) PURE;
  STDMETHOD(GetOrderByIndex)(LONG Index, BSTR* pVal) PURE;
  STDMETHOD(get_ViewOnly)(BSTR* pVal) PURE;
  STDMETHOD(put_ViewOnly)(BSTR value) PURE;
  STDMETHOD(get_Xsl)(BSTR* pVal) PURE;
  STDMETHOD(put_Xsl)(BSTR value) PURE;
  STDMETHOD(OutputStyle)(BSTR bsTitle) PURE;
  STDMETHOD(get_CsvSubmit)(LONG* pVal) PURE;
  STDMETHOD(put_CsvSubmit)(LONG value) PURE;
};
QEBO_DEFINE_IID(CLIStyleReport, "961D15F7-49E5-4232-911E-6BA381F24E77");

// One procedure item of a form-set file.
struct CLIStyleProcedure : IDispatch {
  STDMETHOD(Load)(BSTR LoadFileName) PURE;
  STDMETHOD(get_ProcId)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcId)(BSTR value) PURE;
  STDMETHOD(get_Version)(BSTR* pVal) PURE;
  STDMETHOD(put_Version)(BSTR value) PURE;
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR value) PURE;
  STDMETHOD(get_NameSpace)(BSTR* pVal) PURE;
  STDMETHOD(put_NameSpace)(BSTR value) PURE;
  STDMETHOD(get_XsdFileName)(BSTR* pVal) PURE;
  STDMETHOD(put_XsdFileName)(BSTR value) PURE;
  STDMETHOD(get_SubmitType)(LONG* pVal) PURE;
  STDMETHOD(put_SubmitType)(LONG value) PURE;
  STDMETHOD(get_Multi)(LONG* pVal) PURE;
  STDMETHOD(put_Multi)(LONG value) PURE;
  STDMETHOD(get_Order)(LONG* pVal) PURE;
  STDMETHOD(put_Order)(LONG value) PURE;
  STDMETHOD(get_ProcName)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcName)(BSTR value) PURE;
  STDMETHOD(get_ProcType)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcType)(BSTR value) PURE;
  STDMETHOD(get_Href)(BSTR* pVal) PURE;
  STDMETHOD(put_Href)(BSTR value) PURE;
  STDMETHOD(get_TaxCode)(BSTR* pVal) PURE;
  STDMETHOD(put_TaxCode)(BSTR value) PURE;
  STDMETHOD(get_Verify)(BSTR* pVal) PURE;
  STDMETHOD(put_Verify)(BSTR value) PURE;
  STDMETHOD(Initialize)(CLIStyleTax* pTax, BSTR BaseException) PURE;
  STDMETHOD(get_Id)(BSTR* pVal) PURE;
  STDMETHOD(put_Id)(BSTR value) PURE;
  STDMETHOD(get_MultiUser)(LONG* pVal) PURE;
  STDMETHOD(put_MultiUser)(LONG value) PURE;
  STDMETHOD(get_ProcPattern)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcPattern)(BSTR value) PURE;
  STDMETHOD(GetLocation)(BSTR* pVal) PURE;
  STDMETHOD(GetReport)(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) PURE;
  STDMETHOD(get_NoSign)(LONG* pVal) PURE;
  STDMETHOD(put_NoSign)(LONG value) PURE;
  STDMETHOD(OutputStyle)(BSTR bsTitle) PURE;
  STDMETHOD(get_OyaSend)(BSTR* pVal) PURE;
  STDMETHOD(put_OyaSend)(BSTR value) PURE;
};
QEBO_DEFINE_IID(CLIStyleProcedure, "39C0A8FB-1D65-4F12-9AC7-3D764BE2D7C7");
// Pre-print information of a pre-print id, version and foreign flag.
struct CLIStylePrePrint : IDispatch {
  STDMETHOD(get_Id)(BSTR* pVal) PURE;
  STDMETHOD(get_TaxCode)(BSTR* pVal) PURE;
  STDMETHOD(get_ProcId)(BSTR* pVal) PURE;
  STDMETHOD(get_ReportId)(BSTR* pVal) PURE;
  STDMETHOD(get_MinVR)(BSTR* pVal) PURE;
  STDMETHOD(LoadPrePrintInfo)(BSTR bsID, BSTR bsVR, BSTR bsAOA, LONG* lpStates) PURE;
  STDMETHOD(get_NumTerm)(BSTR* pVal) PURE;
  STDMETHOD(get_NumVR)(BSTR* pVal) PURE;
  STDMETHOD(get_VR)(BSTR* pVal) PURE;
  STDMETHOD(get_AOA)(BSTR* pVal) PURE;
};
QEBO_DEFINE_IID(CLIStylePrePrint, "2CFC7C1D-BFDB-4ADD-A83E-4AC3143FC548");
// Statutory-records CSV rules.
struct CLIStyleHoteichoshoCsv : IDispatch {
  STDMETHOD(get_SikibetsuCode)(BSTR* pVal) PURE;
  STDMETHOD(GetHoteichoshoCsv)(BSTR bsProcId, BSTR bsProcVersion, LONG* pVal) PURE;
  STDMETHOD(IsImpotableReport)(BSTR bsReportId, BSTR bsReportVersion, LONG* pVal) PURE;
  STDMETHOD(get_Nenbuntou)(BSTR* pVal) PURE;
  STDMETHOD(get_Jogen)(LONG* pVal) PURE;
  STDMETHOD(GetHontenFlg)(LONG* lHontenFlg) PURE;
};
QEBO_DEFINE_IID(CLIStyleHoteichoshoCsv, "F25F198C-A3A6-4B3B-A242-AF7BCC82741C");
// Financial-institution CSV rules.
struct CLIStyleFinanceCSV : IDispatch {
  STDMETHOD(IsFinanceProcId)(BSTR bsProcId, LONG* pVal) PURE;
  STDMETHOD(CheckFinanceProc)
  (BSTR bsProcId, BSTR bsProcVR, BSTR bsReporttId, BSTR bsReportVersion, LONG* plStatus) PURE;
  STDMETHOD(CheckFinanceProcNonVersionCheck)(BSTR bsProcId, BSTR bsReporttId, LONG* plStatus) PURE;
  STDMETHOD(CheckFinanceProcWithNoDispCheck)(BSTR bsProcId, LONG* pVal) PURE;
};
QEBO_DEFINE_IID(CLIStyleFinanceCSV, "1126C4D5-C6F8-4C9E-91A9-66BD00B6A25F");

struct CLIStyleTax;

// Procedures whose forms may be shown but not edited.
struct CLIStyleBrowseOnlyProcInfo : IDispatch {
  STDMETHOD(IsBrowseOnlyProc)(BSTR bsProcId, VARIANT vtReserved, LONG* pVal) PURE;
  STDMETHOD(get_ProcCount)(LONG* pVal) PURE;
};
QEBO_DEFINE_IID(CLIStyleBrowseOnlyProcInfo, "1CE8903F-56E2-4C44-BA1F-7ACA0111EFBF");

// Export rules of a procedure version.
struct CLIStyleExport : IDispatch {
  STDMETHOD(get_ProcVersion)(BSTR* pVal) PURE;
  STDMETHOD(get_NameSpace)(BSTR* pVal) PURE;
  STDMETHOD(get_XsdFileName)(BSTR* pVal) PURE;
  STDMETHOD(get_ReportId)(BSTR* pVal) PURE;
  STDMETHOD(get_ReportCnt)(LONG* pVal) PURE;
  STDMETHOD(GetExport)(LONG nProcKind, BSTR bstrTaxCode, BSTR bsProcVersion, LONG* pVal) PURE;
  STDMETHOD(GetReportByIndex)(LONG lIdx, BSTR* pVal) PURE;
  STDMETHOD(IsExpotableReport)(BSTR bsReportId, LONG* pVal) PURE;
  STDMETHOD(get_OutputVersion)(BSTR* pVal) PURE;
  STDMETHOD(GetReportOutputVersion)(BSTR bsReportId, BSTR* pVal) PURE;
};
QEBO_DEFINE_IID(CLIStyleExport, "E9335677-27F9-4852-AE2B-CCCC25A4419D");

struct CLIStyleGroup : IDispatch {
  STDMETHOD(get_Count)(LONG* pVal) PURE;
  STDMETHOD(Initialize)(CLIStyleTax* pTax, BSTR BaseExpression) PURE;
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR value) PURE;
  STDMETHOD(get_Href)(BSTR* pVal) PURE;
  STDMETHOD(put_Href)(BSTR value) PURE;
  STDMETHOD(get_ProcId)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcId)(BSTR value) PURE;
  STDMETHOD(get_ProcType)(BSTR* pVal) PURE;
  STDMETHOD(put_ProcType)(BSTR value) PURE;
  STDMETHOD(get_Version)(BSTR* pVal) PURE;
  STDMETHOD(put_Version)(BSTR value) PURE;
  STDMETHOD(IsGroup)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(get_ReportCount)(LONG* pVal) PURE;
  STDMETHOD(GetItemByIndex)(LONG Index, CLIStyleGroup** pGroup) PURE;
  STDMETHOD(get_Id)(BSTR* pVal) PURE;
  STDMETHOD(put_Id)(BSTR value) PURE;
  STDMETHOD(get_Occurs)(LONG* pVal) PURE;
  STDMETHOD(put_Occurs)(LONG value) PURE;
  STDMETHOD(get_Required)(LONG* pVal) PURE;
  STDMETHOD(put_Required)(LONG value) PURE;
  STDMETHOD(get_ReportId)(BSTR* pVal) PURE;
  STDMETHOD(put_ReportId)(BSTR value) PURE;
  STDMETHOD(get_Location)(BSTR* pVal) PURE;
  STDMETHOD(GetTaxPtr)(CLIStyleTax** ppTax) PURE;
  STDMETHOD(get_CanRoot)(LONG* pVal) PURE;
  STDMETHOD(put_CanRoot)(LONG value) PURE;
  STDMETHOD(GetParent)(CLIStyleGroup** ppGroup) PURE;
  STDMETHOD(get_Order)(LONG* pVal) PURE;
  STDMETHOD(put_Order)(LONG value) PURE;
  STDMETHOD(get_ExclusionId)(BSTR* pVal) PURE;
  STDMETHOD(put_ExclusionId)(BSTR value) PURE;
  STDMETHOD(get_LeafType)(LONG* pVal) PURE;
  STDMETHOD(put_LeafType)(LONG value) PURE;
  STDMETHOD(get_KindView)(LONG* pVal) PURE;
  STDMETHOD(put_KindView)(LONG value) PURE;
  STDMETHOD(get_KindNode)(LONG* pVal) PURE;
  STDMETHOD(put_KindNode)(LONG value) PURE;
  STDMETHOD(get_KindManage)(LONG* pVal) PURE;
  STDMETHOD(put_KindManage)(LONG value) PURE;
  STDMETHOD(OutputStyle)(BSTR bsTilte) PURE;
};
QEBO_DEFINE_IID(CLIStyleGroup, "DE47D0A0-A081-437C-98D1-C2638AC38367");

struct CLIStyleTax : IDispatch {
  STDMETHOD(Load)() PURE;
  STDMETHOD(Save)(BSTR SaveFileName) PURE;
  STDMETHOD(get_Code)(BSTR* pVal) PURE;
  STDMETHOD(put_Code)(BSTR value) PURE;
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR value) PURE;
  STDMETHOD(get_Href)(BSTR* pVal) PURE;
  STDMETHOD(put_Href)(BSTR value) PURE;
  STDMETHOD(get_Term)(BSTR* pVal) PURE;
  STDMETHOD(put_Term)(BSTR value) PURE;
  STDMETHOD(get_BasePath)(BSTR* pVal) PURE;
  STDMETHOD(put_BasePath)(BSTR value) PURE;
  STDMETHOD(get_Count)(LONG* pVal) PURE;
  STDMETHOD(_InternalGetCount)(BSTR BaseExpression, LONG* pVal) PURE;
  STDMETHOD(GetItemByIndex)(LONG Index, CLIStyleGroup** pGroup) PURE;
  STDMETHOD(_InternalGetItemByIndex)(BSTR BaseExpression, LONG Index, CLIStyleGroup** ppGroup) PURE;
  STDMETHOD(GetItemByLocation)(BSTR Location, CLIStyleGroup** pGroup) PURE;
  STDMETHOD(FindProcGroup)(BSTR ProcId, CLIStyleGroup** ppGroup) PURE;
  STDMETHOD(get_Kind)(BSTR* pVal) PURE;
  STDMETHOD(put_Kind)(BSTR value) PURE;
  STDMETHOD(get_Order)(BSTR* pVal) PURE;
  STDMETHOD(put_Order)(BSTR value) PURE;
  STDMETHOD(GetProcedure)(BSTR ProcId, BSTR Version, CLIStyleProcedure** ppProcedure) PURE;
  STDMETHOD(_InternalGetProcedure)
  (BSTR BaseExpression, BSTR ProcId, BSTR Version, CLIStyleProcedure** ppProcedure) PURE;
  STDMETHOD(GetReport)(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) PURE;
  STDMETHOD(_InternalGetReport)
  (BSTR BaseExpression, BSTR Version, BSTR ReportId, CLIStyleReport** ppReport) PURE;
  STDMETHOD(GetReportByLocation)
  (BSTR ReportId, BSTR Version, BSTR BaseExpression, CLIStyleReport** ppReport) PURE;
  STDMETHOD(GetProcedureByLocation)
  (BSTR ProcId, BSTR Version, BSTR BaseExpression, CLIStyleProcedure** ppProcedure) PURE;
  STDMETHOD(get_TermDefault)(BSTR* pVal) PURE;
  STDMETHOD(put_TermDefault)(BSTR value) PURE;
  STDMETHOD(GetReportByLocationWithIndex)
  (BSTR ReportId, BSTR Version, BSTR BaseExpression, LONG Index, CLIStyleReport** ppReport) PURE;
  STDMETHOD(get_VisibleFlg)(BSTR* pVal) PURE;
  STDMETHOD(put_VisibleFlg)(BSTR value) PURE;
  STDMETHOD(get_BusinessYearKanji)(BSTR* pVal) PURE;
  STDMETHOD(put_BusinessYearKanji)(BSTR value) PURE;
  STDMETHOD(OutputStyle)(BSTR bsTilte) PURE;
  STDMETHOD(GetReportByLocationKind)
  (BSTR ReportId, BSTR Version, BSTR BaseExpression, BSTR ReportKind, CLIStyleReport** ppReport) PURE;
};
QEBO_DEFINE_IID(CLIStyleTax, "3A34CB86-D8BB-477D-A2B6-77ADE3460FC0");

struct CLIStyleManager : IDispatch {
  STDMETHOD(Load)(BSTR LoadFileName) PURE;                                        // 1
  STDMETHOD(Save)(BSTR SaveFileName) PURE;                                        // 2
  STDMETHOD(get_StyleType)(LONG* pVal) PURE;                                      // 3
  STDMETHOD(put_StyleType)(LONG value) PURE;                                      // 3
  STDMETHOD(get_ProcKind)(LONG* pVal) PURE;                                       // 4
  STDMETHOD(put_ProcKind)(LONG value) PURE;                                       // 4
  STDMETHOD(get_TaxCount)(LONG* pVal) PURE;                                       // 5
  STDMETHOD(GetTaxByIndex)(LONG Index, BSTR Version, CLIStyleTax** ppTax) PURE;   // 6
  STDMETHOD(GetTaxByCode)(BSTR TaxCode, BSTR Version, CLIStyleTax** ppTax) PURE;  // 7
  STDMETHOD(GetProcedure)
  (BSTR ProfilesFileName, BSTR ProcId, BSTR Version,
   CLIStyleProcedure** ppProcedure) PURE;                                                           // 8
  STDMETHOD(GetReport)(BSTR TaxCode, BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) PURE;  // 9
  STDMETHOD(GetGroupByProcID)(BSTR ProcId, BSTR Version, CLIStyleGroup** ppGroup) PURE;             // 10
  STDMETHOD(GetAttachments)(VARIANT Reserved, CLIStyleReport** ppReport) PURE;                      // 11
  STDMETHOD(GetTaxFileName)(BSTR TaxCode, BSTR Version, BSTR* pVal) PURE;                           // 12
  STDMETHOD(GetTaxCountByCode)(BSTR TaxCode, LONG* pVal) PURE;                                      // 13
  STDMETHOD(GetTaxNameByIndex)(BSTR TaxCode, LONG Index, BSTR* pVal) PURE;                          // 14
  STDMETHOD(GetVersionByIndex)(BSTR TaxCode, LONG Index, BSTR* pVal) PURE;                          // 15
  STDMETHOD(GetTaxByFileName)(BSTR TaxCode, BSTR FileName, CLIStyleTax** ppTax) PURE;               // 16
  STDMETHOD(GetTaxOrderByIndex)(BSTR TaxCode, LONG Index, BSTR* pVal) PURE;                         // 17
  STDMETHOD(GetCurrentVersion)(BSTR TaxCode, BSTR* pVal) PURE;                                      // 18
  STDMETHOD(LoadProcPattern)() PURE;                                                                // 19
  STDMETHOD(GetYearFromVersion)(BSTR Version, BSTR* pVal) PURE;                                     // 20
  STDMETHOD(GetBusinessDate)(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) PURE;                     // 21
  STDMETHOD(GetProcTypeName)(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) PURE;                     // 22
  STDMETHOD(GetLatestGroupByProcVer)
  (BSTR TaxCode, BSTR ProcId, BSTR ProcVer, BSTR FileName, BSTR* pbstrFileName,
   CLIStyleGroup** ppTax) PURE;                                                                          // 23
  STDMETHOD(GetGroupByLastVR)(BSTR bsCode, BSTR bsProcId, CLIStyleGroup** ppGroup) PURE;                 // 24
  STDMETHOD(GetPrePrintInfo)(BSTR bsID, BSTR bsVR, BSTR bsAOA, CLIStylePrePrint** ppPrePrint) PURE;      // 25
  STDMETHOD(GetProcTypeNameChiho)(BSTR ProcPattern, BSTR ProcType, BSTR ProcTypeName, BSTR* pVal) PURE;  // 26
  STDMETHOD(GetBeforeVersion)(BSTR TaxCode, BSTR CheckVR, BSTR* pVal) PURE;                              // 27
  STDMETHOD(GetGroupByProcIDVR)
  (BSTR bsCode, BSTR bsProcId, BSTR bsProcVer, CLIStyleGroup** ppGroup) PURE;     // 28
  STDMETHOD(IsRepealProc)(BSTR bstrTaxCode, BSTR bstrVersion, LONG* pbRes) PURE;  // 29
  STDMETHOD(GetImageAttachInf)
  (BSTR ProcId, BSTR ProcVer, LONG* plMsgFlg, LONG* plRows, LONG* plPage1Rows, LONG* plPage2Rows,
   LONG* plRes) PURE;                                                                                // 30
  STDMETHOD(IsImageSendProc)(BSTR ProcId, BSTR ProcVer, BSTR* pbsTaxCode, LONG* plRes) PURE;         // 31
  STDMETHOD(GetImageProcCount)(BSTR MotoProcId, BSTR MotoProcVer, LONG* plCount, LONG* plRes) PURE;  // 32
  STDMETHOD(GetImageProcByIndex)
  (BSTR MotoProcId, BSTR MotoProcVer, LONG lIndex, BSTR* pProcId, BSTR* pProcVer,
   LONG* plRes) PURE;                                                                         // 33
  STDMETHOD(GetMotoProcCount)(BSTR ImageId, BSTR ImageVer, LONG* plCount, LONG* plRes) PURE;  // 34
  STDMETHOD(GetMotoProcByIndex)
  (BSTR ImageId, BSTR ImageVer, LONG lIndex, BSTR* pProcId, BSTR* pProcVer,
   LONG* plRes) PURE;  // 35
  STDMETHOD(FindFirstImageProc)
  (BSTR MotoProcId, BSTR MotoProcVer, BSTR* pProcId, BSTR* pProcVer,
   LONG* plRes) PURE;                                                                     // 36
  STDMETHOD(GetImageAttachUrl)(BSTR ProcId, BSTR ProcVer, BSTR* pUrl, LONG* plRes) PURE;  // 37
  STDMETHOD(GetGroupByFileName)
  (BSTR bsHref, BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer,
   CLIStyleGroup** ppGroup) PURE;  // 38
  STDMETHOD(GetGroupByTaxCode)
  (BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer, CLIStyleGroup** ppGroup) PURE;  // 39
  STDMETHOD(GetNewestVersion)
  (BSTR bsTaxCode, BSTR bsProcId, BSTR bsProcVer, LONG bNeedNumber,
   BSTR* pVal) PURE;                                                                                   // 40
  STDMETHOD(CompareVerString)(BSTR bsFirstVersion, BSTR bsSecondVersion, LONG* lRetValue) PURE;        // 41
  STDMETHOD(IsBrowseOnlyProc)(BSTR bsProcId, VARIANT vtReserved, LONG* pVal) PURE;                     // 42
  STDMETHOD(SetSouzokuShinkokuProcParam)(BSTR bstrId, BSTR bstrVer, LONG* lpRes) PURE;                 // 43
  STDMETHOD(SetSouzokuShinkokuRefReportParam)(BSTR bstrId, BSTR bstrVer, LONG* lpRes) PURE;            // 44
  STDMETHOD(SetSouzokuShinkokuScreenIdParam)(BSTR bstrId, LONG* lpRes) PURE;                           // 45
  STDMETHOD(GetSouzokuShinkokuDelReportCount)(LONG* lpCount, LONG* lpRes) PURE;                        // 46
  STDMETHOD(GetSouzokuShinkokuDelReport)(LONG lIndex, BSTR* bstrId, BSTR* bstrVer, LONG* lpRes) PURE;  // 47
  STDMETHOD(GetSouzokuShinkokuRefReportCount)(LONG* lpCount, LONG* lpRes) PURE;                        // 48
  STDMETHOD(GetSouzokuShinkokuRefReport)(LONG lIndex, BSTR* bstrId, BSTR* bstrVer, LONG* lpRes) PURE;  // 49
  STDMETHOD(GetSouzokuShinkokuRefReportTagCount)(LONG* lpCount, LONG* lpRes) PURE;                     // 50
  STDMETHOD(GetSouzokuShinkokuRefReportTag)
  (LONG lIndex, BSTR* bstrName, BSTR* bstrPath, LONG* lpRes) PURE;                             // 51
  STDMETHOD(GetSouzokuShinkokuListItemCount1)(LONG* lpCount, LONG* lpRes) PURE;                // 52
  STDMETHOD(GetSouzokuShinkokuListItemCount2)(LONG lIndex1, LONG* lpCount, LONG* lpRes) PURE;  // 53
  STDMETHOD(GetSouzokuShinkokuListItemCount3)
  (LONG lIndex1, LONG lIndex2, LONG* lpCount, LONG* lpRes) PURE;  // 54
  STDMETHOD(GetSouzokuShinkokuListItem1)
  (LONG lIndex1, BSTR* bstrOrder, BSTR* bstrName, BSTR* bstrCode,
   LONG* lpRes) PURE;  // 55
  STDMETHOD(GetSouzokuShinkokuListItem2)
  (LONG lIndex1, LONG lIndex2, BSTR* bstrOrder, BSTR* bstrName, BSTR* bstrCode, LONG* lpRes) PURE;  // 56
  STDMETHOD(GetSouzokuShinkokuListItem3)
  (LONG lIndex1, LONG lIndex2, LONG lIndex3, BSTR* bstrOrder, BSTR* bstrName, BSTR* bstrCode,
   LONG* lpRes) PURE;                                                                       // 57
  STDMETHOD(GetExport)(BSTR bsTaxCode, BSTR bsProcVersion, CLIStyleExport** pExport) PURE;  // 58
  STDMETHOD(get_Export)(CLIStyleExport** pExport) PURE;                                     // 59
  STDMETHOD(GetHoteichoshoCsv)
  (BSTR bsProcId, BSTR bsProcVersion,
   CLIStyleHoteichoshoCsv** pHoteichoshoCsv) PURE;                  // 60
  STDMETHOD(IsSouzokuStartDateCheckTargetReport)(LONG* pVal) PURE;  // 61
  STDMETHOD(GetSouzokuStartReferenceDate)
  (INT* nStEra, INT* nStYy, INT* nStMm, INT* nStDd, INT* nEdEra, INT* nEdYy, INT* nEdMm, INT* nEdDd,
   LONG* lpRes) PURE;                                                                        // 62
  STDMETHOD(GetImageAttachMode)(BSTR ProcId, BSTR ProcVer, LONG* plMode, LONG* plRes) PURE;  // 63
  STDMETHOD(GetFinanceCsv)(CLIStyleFinanceCSV** pFinanceCsv) PURE;                           // 64
};
QEBO_DEFINE_IID(CLIStyleManager, "B28BB988-55FA-4E0D-BB2F-28DD4DD46303");

QEBO_DEFINE_CLSID(CLSID_CLCStyleManager, "5FDAF61E-AE9D-40ED-A9BA-B8F7F7D16DAB");
QEBO_DEFINE_CLSID(CLSID_CLCStyleTax, "34F13AE6-375A-4725-860A-E07EF18C9DF6");
QEBO_DEFINE_CLSID(CLSID_CLCStyleProcedure, "0E6B3C55-7A41-4F4B-9C2D-5B8E1F6A2D13");
QEBO_DEFINE_CLSID(CLSID_CLCStyleReport, "7C2F9A40-3B8E-4D51-A6E2-91D04B5C8E27");
QEBO_DEFINE_CLSID(CLSID_CLCStyleGroup, "E5AE80D7-8F4B-47DB-A1F2-198EB4F06B03");
QEBO_DEFINE_CLSID(CLSID_CLCStyleExport, "4D879A57-8F7F-4484-BA6E-2A71D78E4927");
QEBO_DEFINE_CLSID(CLSID_CLCStyleFinanceCSV, "4B07F503-2899-4EAC-B170-06B3DFC79760");
QEBO_DEFINE_CLSID(CLSID_CLCStyleHoteichoshoCsv, "4B5E82E3-66B8-49EE-AEB2-7F5A57296BB7");
QEBO_DEFINE_CLSID(CLSID_CLCStyleBrowseOnlyProcInfo, "E8AB3400-53B1-4D79-AC50-EC20331B08D1");
QEBO_DEFINE_CLSID(CLSID_CLCStylePrePrint, "39593664-40E4-4D32-849D-39E0E210297A");

// ProgIDs of the creatable classes, with and without their version.
#define QBCATALOG_PROGID_CLCSTYLEMANAGER u"pfj.CLCStyleManager.1"
#define QBCATALOG_PROGID_CLCSTYLEMANAGER_VI u"pfj.CLCStyleManager"
#define QBCATALOG_PROGID_CLCSTYLETAX u"pfj.CLCStyleTax.1"
#define QBCATALOG_PROGID_CLCSTYLETAX_VI u"pfj.CLCStyleTax"
#define QBCATALOG_PROGID_CLCSTYLEPROCEDURE u"pfj.CLCStyleProcedure.1"
#define QBCATALOG_PROGID_CLCSTYLEPROCEDURE_VI u"pfj.CLCStyleProcedure"
#define QBCATALOG_PROGID_CLCSTYLEREPORT u"pfj.CLCStyleReport.1"
#define QBCATALOG_PROGID_CLCSTYLEREPORT_VI u"pfj.CLCStyleReport"
#define QBCATALOG_PROGID_CLCSTYLEGROUP u"pfj.CLCStyleGroup.1"
#define QBCATALOG_PROGID_CLCSTYLEGROUP_VI u"pfj.CLCStyleGroup"
#define QBCATALOG_PROGID_CLCSTYLEEXPORT u"pfj.CLCStyleExport.1"
#define QBCATALOG_PROGID_CLCSTYLEEXPORT_VI u"pfj.CLCStyleExport"
#define QBCATALOG_PROGID_CLCSTYLEFINANCECSV u"pfj.CLCStyleFinanceCSV.1"
#define QBCATALOG_PROGID_CLCSTYLEFINANCECSV_VI u"pfj.CLCStyleFinanceCSV"
#define QBCATALOG_PROGID_CLCSTYLEHOTEICHOSHOCSV u"pfj.CLCStyleHoteichoshoCsv.1"
#define QBCATALOG_PROGID_CLCSTYLEHOTEICHOSHOCSV_VI u"pfj.CLCStyleHoteichoshoCsv"
#define QBCATALOG_PROGID_CLCSTYLEBROWSEONLYPROCINFO u"pfj.CLCStyleBrowseOnlyProcInfo.1"
#define QBCATALOG_PROGID_CLCSTYLEBROWSEONLYPROCINFO_VI u"pfj.CLCStyleBrowseOnlyProcInfo"
#define QBCATALOG_PROGID_CLCSTYLEPREPRINT u"pfj.CLCStylePrePrint.1"
#define QBCATALOG_PROGID_CLCSTYLEPREPRINT_VI u"pfj.CLCStylePrePrint"
inline constexpr GUID LIBID_QBCATALOGLib = qebo_guid("60A94EB0-3993-46C6-A43A-6258A081FED8");

BEGIN_DISPATCH_TABLE(CLIStyleReport)
DISP_METHOD(1, u"Load", &CLIStyleReport::Load)
DISP_PROPGET(2, u"ReportId", &CLIStyleReport::get_ReportId)
DISP_PROPPUT(2, u"ReportId", &CLIStyleReport::put_ReportId)
DISP_PROPERTY_XML(3, u"Version", &CLIStyleReport::get_Version, &CLIStyleReport::put_Version, u"version")
DISP_PROPERTY_XML(4, u"Name", &CLIStyleReport::get_Name, &CLIStyleReport::put_Name, u"name")
DISP_PROPERTY_XML(5, u"ReportKind_Node", &CLIStyleReport::get_ReportKind_Node,
                  &CLIStyleReport::put_ReportKind_Node, u"reportKind_Node", &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(6, u"ReportKind_View", &CLIStyleReport::get_ReportKind_View,
                  &CLIStyleReport::put_ReportKind_View, u"reportKind_View", &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(7, u"ReportKind_Manage", &CLIStyleReport::get_ReportKind_Manage,
                  &CLIStyleReport::put_ReportKind_Manage, u"reportKind_Manage", &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(8, u"XftFileName", &CLIStyleReport::get_XftFileName, &CLIStyleReport::put_XftFileName,
                  u"xft")
DISP_PROPERTY_XML(9, u"SideCount", &CLIStyleReport::get_SideCount, &CLIStyleReport::put_SideCount,
                  u"sideCount", &qebo::qbcatalog::kXmlNumber)
DISP_PROPGET(10, u"LeafType", &CLIStyleReport::get_LeafType)
DISP_PROPPUT(10, u"LeafType", &CLIStyleReport::put_LeafType)
DISP_PROPGET(11, u"LeafId", &CLIStyleReport::get_LeafId)
DISP_PROPPUT(11, u"LeafId", &CLIStyleReport::put_LeafId)
DISP_PROPGET(12, u"Count", &CLIStyleReport::get_Count)
DISP_PROPPUT(12, u"Count", &CLIStyleReport::put_Count)
DISP_METHOD(13, u"GetReportIdByIndex", &CLIStyleReport::GetReportIdByIndex)
DISP_METHOD(14, u"GetVersionByIndex", &CLIStyleReport::GetVersionByIndex)
DISP_PROPERTY_XML(15, u"Order", &CLIStyleReport::get_Order, &CLIStyleReport::put_Order, u"order",
                  &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(16, u"ReportName", &CLIStyleReport::get_ReportName, &CLIStyleReport::put_ReportName,
                  u"reportName")
DISP_PROPERTY_XML(17, u"ExclusionId", &CLIStyleReport::get_ExclusionId, &CLIStyleReport::put_ExclusionId,
                  u"exclusionId")
DISP_PROPERTY_XML(18, u"Occurs", &CLIStyleReport::get_Occurs, &CLIStyleReport::put_Occurs, u"occurs",
                  &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(19, u"Required", &CLIStyleReport::get_Required, &CLIStyleReport::put_Required, u"required",
                  &qebo::com::kXmlTrueFalse)
DISP_PROPERTY_XML(20, u"NameSpace", &CLIStyleReport::get_NameSpace, &CLIStyleReport::put_NameSpace,
                  u"nameSpace")
DISP_PROPERTY_XML(21, u"HelpFile", &CLIStyleReport::get_HelpFile, &CLIStyleReport::put_HelpFile, u"helpFile")
DISP_PROPERTY_XML(22, u"Verify", &CLIStyleReport::get_Verify, &CLIStyleReport::put_Verify, u"verify")
DISP_PROPERTY_XML(23, u"LimitedPage", &CLIStyleReport::get_LimitedPage, &CLIStyleReport::put_LimitedPage,
                  u"limitedPage")
DISP_PROPGET(24, u"LeafXftFileName", &CLIStyleReport::get_LeafXftFileName)
DISP_PROPPUT(24, u"LeafXftFileName", &CLIStyleReport::put_LeafXftFileName)
DISP_PROPGET(25, u"LeafOccurs", &CLIStyleReport::get_LeafOccurs)
DISP_PROPPUT(25, u"LeafOccurs", &CLIStyleReport::put_LeafOccurs)
DISP_METHOD(26, u"Initialize", &CLIStyleReport::Initialize)
DISP_PROPERTY_XML(27, u"Id", &CLIStyleReport::get_Id, &CLIStyleReport::put_Id, u"id")
DISP_PROPGET(28, u"ReportType", &CLIStyleReport::get_ReportType)
DISP_PROPPUT(28, u"ReportType", &CLIStyleReport::put_ReportType)
DISP_PROPERTY_XML(29, u"CanDelete", &CLIStyleReport::get_CanDelete, &CLIStyleReport::put_CanDelete,
                  u"canDelete", &qebo::qbcatalog::kXmlTrueOrEmpty)
DISP_PROPERTY_XML(30, u"Xsd", &CLIStyleReport::get_Xsd, &CLIStyleReport::put_Xsd, u"xsd")
DISP_METHOD(31, u"GetLocation", &CLIStyleReport::GetLocation)
DISP_PROPERTY_XML(32, u"SubstituteXpath", &CLIStyleReport::get_SubstituteXpath,
                  &CLIStyleReport::put_SubstituteXpath, u"substituteXpath")
DISP_PROPERTY_XML(33, u"ClientXpath", &CLIStyleReport::get_ClientXpath, &CLIStyleReport::put_ClientXpath,
                  u"clientXpath")
DISP_METHOD(34, u"GetOrderByIndex", &CLIStyleReport::GetOrderByIndex)
DISP_PROPGET(35, u"ViewOnly", &CLIStyleReport::get_ViewOnly)
DISP_PROPPUT(35, u"ViewOnly", &CLIStyleReport::put_ViewOnly)
DISP_PROPGET(36, u"Xsl", &CLIStyleReport::get_Xsl)
DISP_PROPPUT(36, u"Xsl", &CLIStyleReport::put_Xsl)
DISP_METHOD(37, u"OutputStyle", &CLIStyleReport::OutputStyle)
DISP_PROPERTY_XML(38, u"CsvSubmit", &CLIStyleReport::get_CsvSubmit, &CLIStyleReport::put_CsvSubmit,
                  u"csvSubmit", &qebo::qbcatalog::kXmlOne)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleProcedure)
DISP_METHOD(1, u"Load", &CLIStyleProcedure::Load)
DISP_PROPGET(2, u"ProcId", &CLIStyleProcedure::get_ProcId)
DISP_PROPPUT(2, u"ProcId", &CLIStyleProcedure::put_ProcId)
DISP_PROPERTY_XML(3, u"Version", &CLIStyleProcedure::get_Version, &CLIStyleProcedure::put_Version, u"version")
DISP_PROPERTY_XML(4, u"Name", &CLIStyleProcedure::get_Name, &CLIStyleProcedure::put_Name, u"name")
DISP_PROPERTY_XML(5, u"NameSpace", &CLIStyleProcedure::get_NameSpace, &CLIStyleProcedure::put_NameSpace,
                  u"nameSpace")
DISP_PROPERTY_XML(6, u"XsdFileName", &CLIStyleProcedure::get_XsdFileName, &CLIStyleProcedure::put_XsdFileName,
                  u"xsd")
DISP_PROPERTY_XML(7, u"SubmitType", &CLIStyleProcedure::get_SubmitType, &CLIStyleProcedure::put_SubmitType,
                  u"submitType", &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(8, u"Multi", &CLIStyleProcedure::get_Multi, &CLIStyleProcedure::put_Multi, u"multi",
                  &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(9, u"Order", &CLIStyleProcedure::get_Order, &CLIStyleProcedure::put_Order, u"order",
                  &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(10, u"ProcName", &CLIStyleProcedure::get_ProcName, &CLIStyleProcedure::put_ProcName,
                  u"procName")
DISP_PROPERTY_XML(11, u"ProcType", &CLIStyleProcedure::get_ProcType, &CLIStyleProcedure::put_ProcType,
                  u"procType")
DISP_PROPERTY_XML(12, u"Href", &CLIStyleProcedure::get_Href, &CLIStyleProcedure::put_Href, u"href")
DISP_PROPERTY_XML(13, u"TaxCode", &CLIStyleProcedure::get_TaxCode, &CLIStyleProcedure::put_TaxCode,
                  u"taxCode")
DISP_PROPERTY_XML(14, u"Verify", &CLIStyleProcedure::get_Verify, &CLIStyleProcedure::put_Verify, u"verify")
DISP_METHOD(15, u"Initialize", &CLIStyleProcedure::Initialize)
DISP_PROPERTY_XML(16, u"Id", &CLIStyleProcedure::get_Id, &CLIStyleProcedure::put_Id, u"id")
DISP_PROPERTY_XML(17, u"MultiUser", &CLIStyleProcedure::get_MultiUser, &CLIStyleProcedure::put_MultiUser,
                  u"multiUser", &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(18, u"ProcPattern", &CLIStyleProcedure::get_ProcPattern,
                  &CLIStyleProcedure::put_ProcPattern, u"procPattern")
DISP_METHOD(19, u"GetLocation", &CLIStyleProcedure::GetLocation)
DISP_METHOD(20, u"GetReport", &CLIStyleProcedure::GetReport)
DISP_PROPERTY_XML(21, u"NoSign", &CLIStyleProcedure::get_NoSign, &CLIStyleProcedure::put_NoSign, u"noSign",
                  &qebo::com::kXmlTrueFalse)
DISP_METHOD(22, u"OutputStyle", &CLIStyleProcedure::OutputStyle)
DISP_PROPERTY_XML(23, u"OyaSend", &CLIStyleProcedure::get_OyaSend, &CLIStyleProcedure::put_OyaSend,
                  u"oyaSend")
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleGroup)
DISP_PROPGET(1, u"Count", &CLIStyleGroup::get_Count)
DISP_METHOD(2, u"Initialize", &CLIStyleGroup::Initialize)
DISP_PROPERTY_XML(3, u"Name", &CLIStyleGroup::get_Name, &CLIStyleGroup::put_Name, u"name")
DISP_PROPERTY_XML(4, u"Href", &CLIStyleGroup::get_Href, &CLIStyleGroup::put_Href, u"href")
DISP_PROPERTY_XML(5, u"ProcId", &CLIStyleGroup::get_ProcId, &CLIStyleGroup::put_ProcId, u"procId")
DISP_PROPERTY_XML(6, u"ProcType", &CLIStyleGroup::get_ProcType, &CLIStyleGroup::put_ProcType, u"procType")
DISP_PROPERTY_XML(7, u"Version", &CLIStyleGroup::get_Version, &CLIStyleGroup::put_Version, u"version")
DISP_METHOD(8, u"IsGroup", &CLIStyleGroup::IsGroup, VT_BOOL)
DISP_PROPGET(9, u"ReportCount", &CLIStyleGroup::get_ReportCount)
DISP_METHOD(10, u"GetItemByIndex", &CLIStyleGroup::GetItemByIndex)
DISP_PROPERTY_XML(11, u"Id", &CLIStyleGroup::get_Id, &CLIStyleGroup::put_Id, u"id")
DISP_PROPERTY_XML(12, u"Occurs", &CLIStyleGroup::get_Occurs, &CLIStyleGroup::put_Occurs, u"occurs",
                  &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(13, u"Required", &CLIStyleGroup::get_Required, &CLIStyleGroup::put_Required, u"required",
                  &qebo::com::kXmlTrueFalse)
DISP_PROPERTY_XML(14, u"ReportId", &CLIStyleGroup::get_ReportId, &CLIStyleGroup::put_ReportId, u"reportId")
DISP_PROPGET(15, u"Location", &CLIStyleGroup::get_Location)
DISP_METHOD(16, u"GetTaxPtr", &CLIStyleGroup::GetTaxPtr)
DISP_PROPERTY_XML(17, u"CanRoot", &CLIStyleGroup::get_CanRoot, &CLIStyleGroup::put_CanRoot, u"canRoot",
                  &qebo::com::kXmlTrueFalse)
DISP_METHOD(18, u"GetParent", &CLIStyleGroup::GetParent)
DISP_PROPERTY_XML(19, u"Order", &CLIStyleGroup::get_Order, &CLIStyleGroup::put_Order, u"order",
                  &qebo::qbcatalog::kXmlNumber)
DISP_PROPERTY_XML(20, u"ExclusionId", &CLIStyleGroup::get_ExclusionId, &CLIStyleGroup::put_ExclusionId,
                  u"exclusionId")
DISP_PROPGET(21, u"LeafType", &CLIStyleGroup::get_LeafType)
DISP_PROPPUT(21, u"LeafType", &CLIStyleGroup::put_LeafType)
DISP_PROPERTY_XML(22, u"KindView", &CLIStyleGroup::get_KindView, &CLIStyleGroup::put_KindView,
                  u"reportKind_View", &qebo::qbcatalog::kXmlKind)
DISP_PROPERTY_XML(23, u"KindNode", &CLIStyleGroup::get_KindNode, &CLIStyleGroup::put_KindNode,
                  u"reportKind_Node", &qebo::qbcatalog::kXmlKind)
DISP_PROPERTY_XML(24, u"KindManage", &CLIStyleGroup::get_KindManage, &CLIStyleGroup::put_KindManage,
                  u"reportKind_Manage", &qebo::qbcatalog::kXmlKind)
DISP_METHOD(25, u"OutputStyle", &CLIStyleGroup::OutputStyle)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleTax)
DISP_METHOD(1, u"Load", &CLIStyleTax::Load)
DISP_METHOD(2, u"Save", &CLIStyleTax::Save)
DISP_PROPERTY_XML(3, u"Code", &CLIStyleTax::get_Code, &CLIStyleTax::put_Code, u"code")
DISP_PROPERTY_XML(4, u"Name", &CLIStyleTax::get_Name, &CLIStyleTax::put_Name, u"name")
DISP_PROPERTY_XML(5, u"Href", &CLIStyleTax::get_Href, &CLIStyleTax::put_Href, u"href")
DISP_PROPERTY_XML(6, u"Term", &CLIStyleTax::get_Term, &CLIStyleTax::put_Term, u"term")
DISP_PROPGET(7, u"BasePath", &CLIStyleTax::get_BasePath)
DISP_PROPPUT(7, u"BasePath", &CLIStyleTax::put_BasePath)
DISP_PROPGET(8, u"Count", &CLIStyleTax::get_Count)
DISP_METHOD(9, u"_InternalGetCount", &CLIStyleTax::_InternalGetCount)
DISP_METHOD(10, u"GetItemByIndex", &CLIStyleTax::GetItemByIndex)
DISP_METHOD(11, u"_InternalGetItemByIndex", &CLIStyleTax::_InternalGetItemByIndex)
DISP_METHOD(12, u"GetItemByLocation", &CLIStyleTax::GetItemByLocation)
DISP_METHOD(13, u"FindProcGroup", &CLIStyleTax::FindProcGroup)
DISP_PROPERTY_XML(14, u"Kind", &CLIStyleTax::get_Kind, &CLIStyleTax::put_Kind, u"kind")
DISP_PROPERTY_XML(15, u"Order", &CLIStyleTax::get_Order, &CLIStyleTax::put_Order, u"order")
DISP_METHOD(16, u"GetProcedure", &CLIStyleTax::GetProcedure)
DISP_METHOD(17, u"_InternalGetProcedure", &CLIStyleTax::_InternalGetProcedure)
DISP_METHOD(18, u"GetReport", &CLIStyleTax::GetReport)
DISP_METHOD(19, u"_InternalGetReport", &CLIStyleTax::_InternalGetReport)
DISP_METHOD(20, u"GetReportByLocation", &CLIStyleTax::GetReportByLocation)
DISP_METHOD(21, u"GetProcedureByLocation", &CLIStyleTax::GetProcedureByLocation)
DISP_PROPERTY_XML(22, u"TermDefault", &CLIStyleTax::get_TermDefault, &CLIStyleTax::put_TermDefault,
                  u"termDefault")
DISP_METHOD(23, u"GetReportByLocationWithIndex", &CLIStyleTax::GetReportByLocationWithIndex)
DISP_PROPERTY_XML(24, u"VisibleFlg", &CLIStyleTax::get_VisibleFlg, &CLIStyleTax::put_VisibleFlg,
                  u"visible_Flg")
DISP_PROPERTY_XML(25, u"BusinessYearKanji", &CLIStyleTax::get_BusinessYearKanji,
                  &CLIStyleTax::put_BusinessYearKanji, u"businessYear_Kanji")
DISP_METHOD(26, u"OutputStyle", &CLIStyleTax::OutputStyle)
DISP_METHOD(27, u"GetReportByLocationKind", &CLIStyleTax::GetReportByLocationKind)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleManager)
DISP_METHOD(1, u"Load", &CLIStyleManager::Load)
DISP_METHOD(2, u"Save", &CLIStyleManager::Save)
DISP_PROPGET(3, u"StyleType", &CLIStyleManager::get_StyleType)
DISP_PROPPUT(3, u"StyleType", &CLIStyleManager::put_StyleType)
DISP_PROPGET(4, u"ProcKind", &CLIStyleManager::get_ProcKind)
DISP_PROPPUT(4, u"ProcKind", &CLIStyleManager::put_ProcKind)
DISP_PROPGET(5, u"TaxCount", &CLIStyleManager::get_TaxCount)
DISP_METHOD(6, u"GetTaxByIndex", &CLIStyleManager::GetTaxByIndex)
DISP_METHOD(7, u"GetTaxByCode", &CLIStyleManager::GetTaxByCode)
DISP_METHOD(8, u"GetProcedure", &CLIStyleManager::GetProcedure)
DISP_METHOD(9, u"GetReport", &CLIStyleManager::GetReport)
DISP_METHOD(10, u"GetGroupByProcID", &CLIStyleManager::GetGroupByProcID)
DISP_METHOD(11, u"GetAttachments", &CLIStyleManager::GetAttachments)
DISP_METHOD(12, u"GetTaxFileName", &CLIStyleManager::GetTaxFileName)
DISP_METHOD(13, u"GetTaxCountByCode", &CLIStyleManager::GetTaxCountByCode)
DISP_METHOD(14, u"GetTaxNameByIndex", &CLIStyleManager::GetTaxNameByIndex)
DISP_METHOD(15, u"GetVersionByIndex", &CLIStyleManager::GetVersionByIndex)
DISP_METHOD(16, u"GetTaxByFileName", &CLIStyleManager::GetTaxByFileName)
DISP_METHOD(17, u"GetTaxOrderByIndex", &CLIStyleManager::GetTaxOrderByIndex)
DISP_METHOD(18, u"GetCurrentVersion", &CLIStyleManager::GetCurrentVersion)
DISP_METHOD(19, u"LoadProcPattern", &CLIStyleManager::LoadProcPattern)
DISP_METHOD(20, u"GetYearFromVersion", &CLIStyleManager::GetYearFromVersion)
DISP_METHOD(21, u"GetBusinessDate", &CLIStyleManager::GetBusinessDate)
DISP_METHOD(22, u"GetProcTypeName", &CLIStyleManager::GetProcTypeName)
DISP_METHOD(23, u"GetLatestGroupByProcVer", &CLIStyleManager::GetLatestGroupByProcVer)
DISP_METHOD(24, u"GetGroupByLastVR", &CLIStyleManager::GetGroupByLastVR)
DISP_METHOD(25, u"GetPrePrintInfo", &CLIStyleManager::GetPrePrintInfo)
DISP_METHOD(26, u"GetProcTypeNameChiho", &CLIStyleManager::GetProcTypeNameChiho)
DISP_METHOD(27, u"GetBeforeVersion", &CLIStyleManager::GetBeforeVersion)
DISP_METHOD(28, u"GetGroupByProcIDVR", &CLIStyleManager::GetGroupByProcIDVR)
DISP_METHOD(29, u"IsRepealProc", &CLIStyleManager::IsRepealProc)
DISP_METHOD(30, u"GetImageAttachInf", &CLIStyleManager::GetImageAttachInf)
DISP_METHOD(31, u"IsImageSendProc", &CLIStyleManager::IsImageSendProc)
DISP_METHOD(32, u"GetImageProcCount", &CLIStyleManager::GetImageProcCount)
DISP_METHOD(33, u"GetImageProcByIndex", &CLIStyleManager::GetImageProcByIndex)
DISP_METHOD(34, u"GetMotoProcCount", &CLIStyleManager::GetMotoProcCount)
DISP_METHOD(35, u"GetMotoProcByIndex", &CLIStyleManager::GetMotoProcByIndex)
DISP_METHOD(36, u"FindFirstImageProc", &CLIStyleManager::FindFirstImageProc)
DISP_METHOD(37, u"GetImageAttachUrl", &CLIStyleManager::GetImageAttachUrl)
DISP_METHOD(38, u"GetGroupByFileName", &CLIStyleManager::GetGroupByFileName)
DISP_METHOD(39, u"GetGroupByTaxCode", &CLIStyleManager::GetGroupByTaxCode)
DISP_METHOD(40, u"GetNewestVersion", &CLIStyleManager::GetNewestVersion)
DISP_METHOD(41, u"CompareVerString", &CLIStyleManager::CompareVerString)
DISP_METHOD(42, u"IsBrowseOnlyProc", &CLIStyleManager::IsBrowseOnlyProc)
DISP_METHOD(43, u"SetSouzokuShinkokuProcParam", &CLIStyleManager::SetSouzokuShinkokuProcParam)
DISP_METHOD(44, u"SetSouzokuShinkokuRefReportParam", &CLIStyleManager::SetSouzokuShinkokuRefReportParam)
DISP_METHOD(45, u"SetSouzokuShinkokuScreenIdParam", &CLIStyleManager::SetSouzokuShinkokuScreenIdParam)
DISP_METHOD(46, u"GetSouzokuShinkokuDelReportCount", &CLIStyleManager::GetSouzokuShinkokuDelReportCount)
DISP_METHOD(47, u"GetSouzokuShinkokuDelReport", &CLIStyleManager::GetSouzokuShinkokuDelReport)
DISP_METHOD(48, u"GetSouzokuShinkokuRefReportCount", &CLIStyleManager::GetSouzokuShinkokuRefReportCount)
DISP_METHOD(49, u"GetSouzokuShinkokuRefReport", &CLIStyleManager::GetSouzokuShinkokuRefReport)
DISP_METHOD(50, u"GetSouzokuShinkokuRefReportTagCount", &CLIStyleManager::GetSouzokuShinkokuRefReportTagCount)
DISP_METHOD(51, u"GetSouzokuShinkokuRefReportTag", &CLIStyleManager::GetSouzokuShinkokuRefReportTag)
DISP_METHOD(52, u"GetSouzokuShinkokuListItemCount1", &CLIStyleManager::GetSouzokuShinkokuListItemCount1)
DISP_METHOD(53, u"GetSouzokuShinkokuListItemCount2", &CLIStyleManager::GetSouzokuShinkokuListItemCount2)
DISP_METHOD(54, u"GetSouzokuShinkokuListItemCount3", &CLIStyleManager::GetSouzokuShinkokuListItemCount3)
DISP_METHOD(55, u"GetSouzokuShinkokuListItem1", &CLIStyleManager::GetSouzokuShinkokuListItem1)
DISP_METHOD(56, u"GetSouzokuShinkokuListItem2", &CLIStyleManager::GetSouzokuShinkokuListItem2)
DISP_METHOD(57, u"GetSouzokuShinkokuListItem3", &CLIStyleManager::GetSouzokuShinkokuListItem3)
DISP_METHOD(58, u"GetExport", &CLIStyleManager::GetExport)
DISP_PROPGET(59, u"Export", &CLIStyleManager::get_Export)
DISP_METHOD(60, u"GetHoteichoshoCsv", &CLIStyleManager::GetHoteichoshoCsv)
DISP_METHOD(61, u"IsSouzokuStartDateCheckTargetReport", &CLIStyleManager::IsSouzokuStartDateCheckTargetReport)
DISP_METHOD(62, u"GetSouzokuStartReferenceDate", &CLIStyleManager::GetSouzokuStartReferenceDate)
DISP_METHOD(63, u"GetImageAttachMode", &CLIStyleManager::GetImageAttachMode)
DISP_METHOD(64, u"GetFinanceCsv", &CLIStyleManager::GetFinanceCsv)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleExport)
DISP_PROPGET(1, u"ProcVersion", &CLIStyleExport::get_ProcVersion)
DISP_PROPGET(2, u"NameSpace", &CLIStyleExport::get_NameSpace)
DISP_PROPGET(3, u"XsdFileName", &CLIStyleExport::get_XsdFileName)
DISP_PROPGET(4, u"ReportId", &CLIStyleExport::get_ReportId)
DISP_PROPGET(5, u"ReportCnt", &CLIStyleExport::get_ReportCnt)
DISP_METHOD(6, u"GetExport", &CLIStyleExport::GetExport)
DISP_METHOD(7, u"GetReportByIndex", &CLIStyleExport::GetReportByIndex)
DISP_METHOD(8, u"IsExpotableReport", &CLIStyleExport::IsExpotableReport)
DISP_PROPGET(9, u"OutputVersion", &CLIStyleExport::get_OutputVersion)
DISP_METHOD(10, u"GetReportOutputVersion", &CLIStyleExport::GetReportOutputVersion)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleFinanceCSV)
DISP_METHOD(1, u"IsFinanceProcId", &CLIStyleFinanceCSV::IsFinanceProcId)
DISP_METHOD(2, u"CheckFinanceProc", &CLIStyleFinanceCSV::CheckFinanceProc)
DISP_METHOD(3, u"CheckFinanceProcNonVersionCheck", &CLIStyleFinanceCSV::CheckFinanceProcNonVersionCheck)
DISP_METHOD(4, u"CheckFinanceProcWithNoDispCheck", &CLIStyleFinanceCSV::CheckFinanceProcWithNoDispCheck)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleHoteichoshoCsv)
DISP_PROPGET(1, u"SikibetsuCode", &CLIStyleHoteichoshoCsv::get_SikibetsuCode)
DISP_METHOD(2, u"GetHoteichoshoCsv", &CLIStyleHoteichoshoCsv::GetHoteichoshoCsv)
DISP_METHOD(3, u"IsImpotableReport", &CLIStyleHoteichoshoCsv::IsImpotableReport)
DISP_PROPGET(4, u"Nenbuntou", &CLIStyleHoteichoshoCsv::get_Nenbuntou)
DISP_PROPGET(5, u"Jogen", &CLIStyleHoteichoshoCsv::get_Jogen)
DISP_METHOD(6, u"GetHontenFlg", &CLIStyleHoteichoshoCsv::GetHontenFlg)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStyleBrowseOnlyProcInfo)
DISP_METHOD(1, u"IsBrowseOnlyProc", &CLIStyleBrowseOnlyProcInfo::IsBrowseOnlyProc)
DISP_PROPGET(2, u"ProcCount", &CLIStyleBrowseOnlyProcInfo::get_ProcCount)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIStylePrePrint)
DISP_PROPGET(1, u"Id", &CLIStylePrePrint::get_Id)
DISP_PROPGET(2, u"TaxCode", &CLIStylePrePrint::get_TaxCode)
DISP_PROPGET(3, u"ProcId", &CLIStylePrePrint::get_ProcId)
DISP_PROPGET(4, u"ReportId", &CLIStylePrePrint::get_ReportId)
DISP_PROPGET(5, u"MinVR", &CLIStylePrePrint::get_MinVR)
DISP_METHOD(6, u"LoadPrePrintInfo", &CLIStylePrePrint::LoadPrePrintInfo)
DISP_PROPGET(7, u"NumTerm", &CLIStylePrePrint::get_NumTerm)
DISP_PROPGET(8, u"NumVR", &CLIStylePrePrint::get_NumVR)
DISP_PROPGET(9, u"VR", &CLIStylePrePrint::get_VR)
DISP_PROPGET(10, u"AOA", &CLIStylePrePrint::get_AOA)
END_DISPATCH_TABLE()
