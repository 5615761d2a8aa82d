#pragma once
// The catalogue manager: loads the procedure and tax list file and answers the tax, version and
// procedure-pattern lookups. Outside values (tax codes, versions, file names, pattern ids) reach
// the expressions as bound variables.
#include <map>
#include <memory>
#include <vector>

#include <com/properties.h>

#include "CLCCatalogDom.h"
#include "CatalogSupport.h"
#include "qbcatalog.h"

namespace qebo::qbcatalog {

class ATL_NO_VTABLE CLCStyleManager
    : public com::DualClass<CLCStyleManager, CLIStyleManager, &CLSID_CLCStyleManager, &LIBID_QBCATALOGLib> {
 public:
  DECLARE_REGISTRY(CLCStyleManager, QBCATALOG_PROGID_CLCSTYLEMANAGER, QBCATALOG_PROGID_CLCSTYLEMANAGER_VI,
                   u"CLCStyleManager Class", THREADFLAGS_APARTMENT)

  HRESULT FinalConstruct();

  STDMETHODIMP Load(BSTR LoadFileName) override;
  STDMETHODIMP Save(BSTR) override;

  STDMETHODIMP get_StyleType(LONG* pVal) override;
  STDMETHODIMP put_StyleType(LONG value) override;
  STDMETHODIMP get_ProcKind(LONG* pVal) override;
  STDMETHODIMP put_ProcKind(LONG value) override;

  STDMETHODIMP get_TaxCount(LONG* pVal) override;

  STDMETHODIMP GetTaxByIndex(LONG Index, BSTR Version, CLIStyleTax** ppTax) override;

  STDMETHODIMP GetTaxByCode(BSTR TaxCode, BSTR Version, CLIStyleTax** ppTax) override;

  // Not offered by the catalogue: procedures and reports are reached through a tax entry.
  STDMETHODIMP GetProcedure(BSTR, BSTR, BSTR, CLIStyleProcedure**) override;
  STDMETHODIMP GetReport(BSTR, BSTR, BSTR, CLIStyleReport**) override;

  // The procedure's group in the first tax of the current kind that holds it for the version.
  STDMETHODIMP GetGroupByProcID(BSTR ProcId, BSTR Version, CLIStyleGroup** ppGroup) override;
  // A new report entry over the attachments list of the data folder; every call makes its own.
  STDMETHODIMP GetAttachments(VARIANT, CLIStyleReport** ppReport) override;

  STDMETHODIMP GetTaxFileName(BSTR TaxCode, BSTR Version, BSTR* pVal) override;

  STDMETHODIMP GetTaxCountByCode(BSTR TaxCode, LONG* pVal) override;
  STDMETHODIMP GetTaxNameByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) override;
  STDMETHODIMP GetVersionByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) override;
  STDMETHODIMP GetTaxOrderByIndex(BSTR TaxCode, LONG Index, BSTR* pVal) override;

  STDMETHODIMP GetTaxByFileName(BSTR TaxCode, BSTR FileName, CLIStyleTax** ppTax) override;

  STDMETHODIMP GetCurrentVersion(BSTR TaxCode, BSTR* pVal) override;

  STDMETHODIMP LoadProcPattern() override;

  STDMETHODIMP GetYearFromVersion(BSTR Version, BSTR* pVal) override;

  STDMETHODIMP GetBusinessDate(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) override;
  STDMETHODIMP GetProcTypeName(BSTR ProcPattern, BSTR ProcType, BSTR* pVal) override;
  STDMETHODIMP GetProcTypeNameChiho(BSTR ProcPattern, BSTR ProcType, BSTR ProcTypeName, BSTR* pVal) override;

  // The procedure's group in a form-set file or, when its version does not match, in the newest
  // older file whose group does; the file used is reported after such a fallback.
  STDMETHODIMP GetLatestGroupByProcVer(BSTR TaxCode, BSTR ProcId, BSTR ProcVer, BSTR FileName,
                                       BSTR* pbstrFileName, CLIStyleGroup** ppGroup) override;
  // The procedure's group in the tax's newest version entry (the last of equal versions).
  STDMETHODIMP GetGroupByLastVR(BSTR bsCode, BSTR bsProcId, CLIStyleGroup** ppGroup) override;
  STDMETHODIMP GetPrePrintInfo(BSTR bsID, BSTR bsVR, BSTR bsAOA, CLIStylePrePrint** ppPrePrint) override;

  STDMETHODIMP GetBeforeVersion(BSTR TaxCode, BSTR CheckVR, BSTR* pVal) override;

  // The procedure's group in the tax's version entry of exactly that version text.
  STDMETHODIMP GetGroupByProcIDVR(BSTR bsCode, BSTR bsProcId, BSTR bsProcVer,
                                  CLIStyleGroup** ppGroup) override;

  STDMETHODIMP IsRepealProc(BSTR bstrTaxCode, BSTR bstrVersion, LONG* pbRes) override;

  // Image-attachment procedures, from "ImageSend.xml" in the data folder. plRes: 0 found, 1 not
  // found, 2 no file, 30 the file does not parse.
  STDMETHODIMP GetImageAttachInf(BSTR ProcId, BSTR ProcVer, LONG* plMsgFlg, LONG* plRows, LONG* plPage1Rows,
                                 LONG* plPage2Rows, LONG* plRes) override;
  STDMETHODIMP IsImageSendProc(BSTR ProcId, BSTR ProcVer, BSTR* pbsTaxCode, LONG* plRes) override;
  STDMETHODIMP GetImageProcCount(BSTR MotoProcId, BSTR MotoProcVer, LONG* plCount, LONG* plRes) override;
  STDMETHODIMP GetImageProcByIndex(BSTR MotoProcId, BSTR MotoProcVer, LONG lIndex, BSTR* pProcId,
                                   BSTR* pProcVer, LONG* plRes) override;
  STDMETHODIMP GetMotoProcCount(BSTR ImageId, BSTR ImageVer, LONG* plCount, LONG* plRes) override;
  STDMETHODIMP GetMotoProcByIndex(BSTR ImageId, BSTR ImageVer, LONG lIndex, BSTR* pProcId, BSTR* pProcVer,
                                  LONG* plRes) override;
  STDMETHODIMP FindFirstImageProc(BSTR MotoProcId, BSTR MotoProcVer, BSTR* pProcId, BSTR* pProcVer,
                                  LONG* plRes) override;
  STDMETHODIMP GetImageAttachUrl(BSTR ProcId, BSTR ProcVer, BSTR* pUrl, LONG* plRes) override;
  // The procedure's group in the entry of a form-set file, when its version has that whole number.
  STDMETHODIMP GetGroupByFileName(BSTR bsHref, BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer,
                                  CLIStyleGroup** ppGroup) override;
  // The procedure's group in the first entry not older than the version whose group has its
  // whole number.
  STDMETHODIMP GetGroupByTaxCode(BSTR bsTaxCode, BSTR bsProcId, BSTR bsVer, CLIStyleGroup** ppGroup) override;
  // The newest version of the tax, not older than the procedure's, in which the procedure does
  // (bNeedNumber) or does not use the number, judged from its report-list file.
  STDMETHODIMP GetNewestVersion(BSTR bsTaxCode, BSTR bsProcId, BSTR bsProcVer, LONG bNeedNumber,
                                BSTR* pVal) override;

  STDMETHODIMP CompareVerString(BSTR first, BSTR second, LONG* lRetValue) override;

  STDMETHODIMP IsBrowseOnlyProc(BSTR bsProcId, VARIANT vtReserved, LONG* pVal) override;
  // Inheritance tax parameters from "SouzokuShinkokuInfo.xml", keyed by the procedure, the referred
  // report and the screen the setters fix.
  STDMETHODIMP SetSouzokuShinkokuProcParam(BSTR bstrId, BSTR bstrVer, LONG*) override;
  STDMETHODIMP SetSouzokuShinkokuRefReportParam(BSTR bstrId, BSTR bstrVer, LONG*) override;
  STDMETHODIMP SetSouzokuShinkokuScreenIdParam(BSTR bstrId, LONG*) override;
  STDMETHODIMP GetSouzokuShinkokuDelReportCount(LONG* lpCount, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuDelReport(LONG lIndex, BSTR* bstrId, BSTR* bstrVer, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuRefReportCount(LONG* lpCount, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuRefReport(LONG lIndex, BSTR* bstrId, BSTR* bstrVer, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuRefReportTagCount(LONG* lpCount, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuRefReportTag(LONG lIndex, BSTR* bstrName, BSTR* bstrPath,
                                              LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuListItemCount1(LONG* lpCount, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuListItemCount2(LONG lIndex1, LONG* lpCount, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuListItemCount3(LONG lIndex1, LONG lIndex2, LONG* lpCount,
                                                LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuListItem1(LONG lIndex1, BSTR* bstrOrder, BSTR* bstrName, BSTR* bstrCode,
                                           LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuListItem2(LONG lIndex1, LONG lIndex2, BSTR* bstrOrder, BSTR* bstrName,
                                           BSTR* bstrCode, LONG* lpRes) override;
  STDMETHODIMP GetSouzokuShinkokuListItem3(LONG lIndex1, LONG lIndex2, LONG lIndex3, BSTR* bstrOrder,
                                           BSTR* bstrName, BSTR* bstrCode, LONG* lpRes) override;
  STDMETHODIMP GetExport(BSTR bsTaxCode, BSTR bsProcVersion, CLIStyleExport** pExport) override;
  STDMETHODIMP get_Export(CLIStyleExport** pExport) override;
  STDMETHODIMP GetHoteichoshoCsv(BSTR bsProcId, BSTR bsProcVersion,
                                 CLIStyleHoteichoshoCsv** pHoteichoshoCsv) override;
  STDMETHODIMP IsSouzokuStartDateCheckTargetReport(LONG* pVal) override;
  STDMETHODIMP GetSouzokuStartReferenceDate(INT* nStEra, INT* nStYy, INT* nStMm, INT* nStDd, INT* nEdEra,
                                            INT* nEdYy, INT* nEdMm, INT* nEdDd, LONG* lpRes) override;
  STDMETHODIMP GetImageAttachMode(BSTR ProcId, BSTR ProcVer, LONG* plMode, LONG* plRes) override;
  STDMETHODIMP GetFinanceCsv(CLIStyleFinanceCSV** pFinanceCsv) override;

 private:
  struct TaxFields {
    std::u16string code, name, kind, order, visible, href, term, termDefault, businessYearKanji;
  };

  static HRESULT GetKind(LONG value, LONG* pVal, const diag::Where& where = diag::Where::current());

  // The procedure's group in a tax entry filled from `f`; null when it has none or the form-set
  // file cannot be read.
  CComPtr<CLIStyleGroup> FindGroup(const TaxFields& f, BSTR procId);
  static std::u16string GroupVersion(CLIStyleGroup* group);
  HRESULT GroupOf(const TaxFields& f, BSTR procId, CLIStyleGroup** out,
                  const diag::Where& where = diag::Where::current());
  static HRESULT GroupFail(const diag::Where& where = diag::Where::current());

  // Loads the image-send file once; a missing or broken file is retried on the next call.
  LONG LoadImgSnd();
  // False (with plRes set to the load result) when the image-send file is not available.
  bool ImageReady(LONG* plRes, const diag::Where& where = diag::Where::current());
  static HRESULT NullHolder(const diag::Where& where = diag::Where::current());
  bool SelectImageInfo(BSTR id, BSTR ver);
  // The ties of a main procedure (byMain) or of an image procedure; the main version is matched
  // by its major part followed by a point anywhere in motoProcVer. Empty when nothing can match.
  static std::string TieExpr(bool byMain, BSTR id, BSTR ver, xpath::Variables& vars);
  HRESULT TieCount(bool byMain, BSTR id, BSTR ver, LONG* plCount, LONG* plRes,
                   const diag::Where& where = diag::Where::current());
  HRESULT TieAt(bool byMain, BSTR id, BSTR ver, LONG index, BSTR* pProcId, BSTR* pProcVer, LONG* plRes,
                const diag::Where& where = diag::Where::current());

  // Loads the inheritance tax file once: 0, 2 when it is missing, 30 when it does not parse.
  LONG LoadSouzokuShinkokuInfo();
  LONG SzReady(const diag::Where& where = diag::Where::current());
  static constexpr const char* kSzProc = "/DATA/PROC[(@id=$id) and (@ver=$ver)]";
  static constexpr const char* kRefTags = "/Ref_Report/report[(@id=$rid) and (@ver=$rver)]/tag";
  xpath::Variables SzVars() const;
  // The list of the set screen, then one item per 0-based index given, nested.
  static std::string ListItems(std::initializer_list<LONG> indexes);
  HRESULT SzCount(const std::string& below, LONG* lpCount, LONG* lpRes,
                  const diag::Where& where = diag::Where::current());
  HRESULT SzPair(const std::string& below, LONG index, const char* a, const char* b, BSTR* outA, BSTR* outB,
                 LONG* lpRes, const diag::Where& where = diag::Where::current());
  HRESULT SzItem(const std::string& below, BSTR* order, BSTR* name, BSTR* code, LONG* lpRes,
                 const diag::Where& where = diag::Where::current());

  xpath::Variables TaxVars(BSTR code = nullptr) const;
  static std::string Entries();
  static std::string Entry(long n);

  // The integer part of a version's decimal value, truncated toward zero.
  static long IntegerPart(const std::u16string& v);

  LONG Compare(const std::u16string& a, const std::u16string& b) const;

  HRESULT EntryAttribute(BSTR TaxCode, LONG Index, const char* name, BSTR* pVal);

  HRESULT ProcTypeAttribute(BSTR pattern, BSTR type, const std::u16string& name, BSTR* pVal);

  TaxFields ReadTax();
  void ReadEntry(TaxFields& f);

  HRESULT Fill(const TaxFields& f, CLIStyleTax** out);

  // Selects one tax element and picks its version entry.
  HRESULT MakeTax(const std::string& expr, const xpath::Variables& vars, const std::u16string& version,
                  CLIStyleTax** out);
  // Picks the version entry of the tax element under the cursor.
  HRESULT MakeTaxHere(const std::u16string& version, CLIStyleTax** out);

  // The tax elements of the current procedure and taxpayer kinds with the code, in document
  // order, as "/procs/prockind[@kind=$pk]/tax[(@kind=$tk) and (@code=$code)]" selects them: from
  // the index made when the list loads.
  const std::vector<xercesc::DOMElement*>& TaxesOf(BSTR code) const;
  void IndexTaxes();

  void Dump(CLIStyleTax* tax, const char16_t* title);

  CLCCatalogDom main_, pattern_;
  std::map<std::u16string, std::vector<xercesc::DOMElement*>, std::less<>> taxIndex_;
  std::unique_ptr<CLCCatalogDom> repeal_, imageSend_, souzoku_;
  std::u16string szProcId_, szProcVer_, szRefId_, szRefVer_, szScreenId_;
  LONG styleType_ = 0, procKind_ = 0;
  std::u16string basePath_;
  bool patternLoaded_ = false;
  CComPtr<CLIStyleExport> export_;
  CComPtr<CLIStyleFinanceCSV> finance_;
  CComPtr<CLIStyleHoteichoshoCsv> hoteichosho_;
  CComPtr<CLIStyleBrowseOnlyProcInfo> browseOnly_;
  CComPtr<CLIStylePrePrint> prePrint_;
};

}  // namespace qebo::qbcatalog
