#pragma once
// The resource manager: owns the open user file (the cabinet and the lock on its file), the
// settings object and the naming manager, and fires the data-changed event.
#include <string>
#include <vector>

#include "CLCItemBase.h"

namespace qebo::qbcabinet {

class ATL_NO_VTABLE CLCResourceManager
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCResourceManager, &CLSID_CLCResourceManager>,
      public IDispatchImpl<CLIResourceManager, &IID_CLIResourceManager, &LIBID_qbcabinet>,
      public ISupportErrorInfoImpl<&IID_CLIResourceManager>,
      public IConnectionPointContainerImpl<CLCResourceManager>,
      public IConnectionPointImpl<CLCResourceManager, &IID_CLIDataNotify> {
 public:
  DECLARE_REGISTRY(CLCResourceManager, u"pfj.CLCResourceManager.1", u"pfj.CLCResourceManager",
                   u"CLCResourceManager Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCResourceManager)
  COM_INTERFACE_ENTRY(CLIResourceManager)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(CLCResourceManager)
  CONNECTION_POINT_ENTRY(IID_CLIDataNotify)
  END_CONNECTION_POINT_MAP()

  void FinalRelease();

  // The user file.
  STDMETHODIMP CabinetOpen(BSTR bstrFileName, VARIANT vtNew, LONG* status) override;
  STDMETHODIMP CabinetClose() override;
  STDMETHODIMP CabinetCloseWithoutSave() override;
  STDMETHODIMP IsCabinetOpened(VARIANT* pVal) override;
  STDMETHODIMP GetCabinetFileName(BSTR* pVal) override;
  STDMETHODIMP GetAbsoluteCabinetFilePath(BSTR* pVal) override;
  STDMETHODIMP GetRevisionMessage(BSTR* pVal) override;
  STDMETHODIMP GetNamingManager(IDispatch** pVal) override;
  STDMETHODIMP GetActiveProfile(IDispatch** pVal) override;
  STDMETHODIMP GetActiveAttachedItem(IDispatch** pVal) override;
  STDMETHODIMP GetActiveTrashBox(IDispatch** pVal) override;
  STDMETHODIMP GetLocation(IDispatch* pItem, BSTR* pLocation) override;
  STDMETHODIMP ClearTrashBox() override;
  STDMETHODIMP DeleteBakupFile() override;
  STDMETHODIMP LoadXml(BSTR bstrFileName, BSTR* bstrXml) override;
  STDMETHODIMP Save() override;
  STDMETHODIMP SaveToFile(BSTR bstrFileName, BSTR bstrBuffer) override;
  // Clock, notification and held state.
  STDMETHODIMP Now(VARIANT* pValue) override;
  STDMETHODIMP SendNotify(LONG nReserved) override;
  STDMETHODIMP SetProductVersion(BSTR bstrProductVersion) override;
  STDMETHODIMP ReleaseValidaterInstance() override;
  // Properties.
  STDMETHODIMP get_BasePath(BSTR* pVal) override;
  STDMETHODIMP put_BasePath(BSTR newVal) override;
  STDMETHODIMP get_SchemaPath(BSTR* pVal) override;
  STDMETHODIMP put_SchemaPath(BSTR newVal) override;
  STDMETHODIMP put_DetarCrtBlankPage(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_RefmakeTaxInfoVR(BSTR* pVal) override;
  STDMETHODIMP get_ActiveStatements(IDispatch** pVal) override;
  STDMETHODIMP get_AppIni(IDispatch** pVal) override;
  STDMETHODIMP get_Styles(IDispatch** pVal) override;
  // Checks, size limits, empty nodes.
  STDMETHODIMP IsValidXTXSize(BSTR bstrXml, BSTR bstrReportID, BSTR bstrReportVersion,
                              VARIANT* pVal) override;
  STDMETHODIMP IsValidXTXFileSize(BSTR bstrXtxFilePath, VARIANT* pVal) override;
  STDMETHODIMP DeleteEmptyNodes(BSTR bstrTergetXml, BSTR bstrNodeName, VARIANT varOption,
                                BSTR* bstrReturnXml) override;
  STDMETHODIMP DeleteEmptyNodesInDirect(IDispatch* pStatement, IDispatch* pXtx, BSTR bstrTargetExpression,
                                        VARIANT varOption) override;
  STDMETHODIMP CheckXtxBeforeSend(BSTR bstrXmlPath, LONG* lpStatus) override;
  // Catalogue queries and tax offices.
  STDMETHODIMP IsInstallTaxCode(LONG bsProcKind, BSTR bsTaxCode, LONG* pbRes) override;
  STDMETHODIMP IsJapaneseProc(BSTR bstrProcId, VARIANT* pVal) override;
  STDMETHODIMP IsRefmakeStyleInstall(BSTR bsContentId, BSTR bsContentVer, BSTR bsContentAOA, BSTR bsCheckDate,
                                     LONG* lpState) override;
  STDMETHODIMP LoadITFromMSXML(IDispatch* pMSXMLDisp, IDispatch* pStatementDisp) override;
  STDMETHODIMP GetAttachedId(BSTR XtxValue, BSTR* pVal) override;
  STDMETHODIMP LoadTaxOfficeFromXtx(IDispatch* pStatement, LONG* result) override;
  // Signatures and filing data files.
  STDMETHODIMP GetSignatureCount(BSTR bstrXml, LONG* pVal) override;
  STDMETHODIMP GetSignatures(IDispatch* pItem, IDispatch** pVal) override;
  STDMETHODIMP DeleteSignature(IDispatch* pStatement, VARIANT vtSignId) override;
  STDMETHODIMP SaveXml(BSTR bstrFileName, BSTR bstrXml) override;
  // Check scripts, sorting and cleaning.
  STDMETHODIMP CheckXtxBeforeSign(IDispatch* pStatement, LONG* lpStatus) override;
  STDMETHODIMP CheckXtxBeforeSend2(IDispatch* pStatement, LONG* lpStatus) override;
  STDMETHODIMP SortXtx(IDispatch* pStatement) override;
  STDMETHODIMP RemoveUnusedNode(IDispatch* pStatement, BSTR bstrExpression) override;

  // Certificates, signing and verification.
  STDMETHODIMP SetCertificate(BSTR bstrPKCS12, BSTR bstrPassword, IDispatch** pDispSigner,
                              IDispatch** pCertInfo) override;
  STDMETHODIMP SetCertificateICCard(BSTR bstrCSPName, BSTR bstrKeyContainerName, IDispatch** pDispSigner,
                                    IDispatch** pCertInfo) override;
  STDMETHODIMP SetCertificateForTA(BSTR bstrCertificate, BSTR bstrPassword, IDispatch** pDispSigner,
                                   IDispatch** pCertInfo) override;
  STDMETHODIMP InitSignature() override;
  STDMETHODIMP AddSignature(IDispatch* pDispSigner, BSTR bstrXml, BSTR bstrUserId, VARIANT vtOption,
                            BSTR* pVal) override;
  STDMETHODIMP VerifySignature(BSTR bstrFileName, VARIANT* pCertificates, LONG* pStatus) override;
  STDMETHODIMP VerifySignatureFromData(VARIANT* pSignedData, VARIANT* pCertificates, LONG* pStatus) override;

  // Restoring from the trash box, reports of a statement.
  STDMETHODIMP RestoreItem(BSTR bstrLocation, BSTR bstrXml, VARIANT vtOverwrite) override;
  STDMETHODIMP SearchReportName(IDispatch* pStatement, BSTR bstrReportID, BSTR bstrXtxIDs, LONG* lpStatus,
                                BSTR* pReportName) override;
  STDMETHODIMP SetActiveReportStatus(IDispatch* pActveReport, LONG lStatus) override;
  STDMETHODIMP IsDetailedStatement(BSTR bsReportId, LONG* pbRes) override;
  STDMETHODIMP IsExistingCsvReport(IDispatch* pReportManager, LONG* pbRes) override;
  STDMETHODIMP IsExistingReportId(IDispatch* pReportManager, BSTR bsReportId, LONG* pbRes) override;

  // Save form and character conversions.
  STDMETHODIMP ConvertSaveFormatXtx(BSTR bstrInXmlData, BSTR* bstrOutXmlData) override;
  // The export text of filing data: empty report nodes removed, in save form. Throws ComError.
  std::u16string ConvertExportFormat(std::u16string_view xml);
  // Replaces the characters the filing service does not take, outside the tags the character
  // rules leave alone. Throws ComError.
  void ConvCharCodeInData(std::u16string& text);
  // The same on a loaded filing document, which is reloaded from the converted text.
  void ConvCharCodeInXtx(IDispatch* document);

  // Inheritance tax statements.
  STDMETHODIMP CopyFromProfileForKS(IDispatch* pStatement, LONG lRefFlg) override;
  STDMETHODIMP CopyToProfileForKS(IDispatch* pStatement) override;
  STDMETHODIMP IsInheritanceTaxStatement(IDispatch* pStatement, LONG* lpState) override;
  STDMETHODIMP LoadInheritanceDataFromXtx(IDispatch* pStatement) override;
  // Completes the profile's inheritance tax block from its general block. Throws ComError.
  void CopyRequiredItemForKS();

  // Brings a loaded filing document into its save form before signing; an attachment document
  // also gets its new identifier. Throws ComError.
  void ConvertSaveFormat(IDispatch* document);
  // Gives a loaded attachment document whose text carries no signature a new identifier, as
  // it is saved. Throws ComError.
  void RenewUnsignedAttachmentId(IDispatch* document, BSTR xml);

  // Runs the check scripts of a statement: the scripts' error value, or 3 when a script file
  // it names is missing. Throws ComError.
  LONG ActivateScript(IDispatch* statement);

  // The catalogue, created and loaded on first use from BasePath + "CLYOUSHIKISHU.pjs".
  HRESULT LoadStyleManager();
  // True when the document's root element is one of the catalogue's attachment forms.
  // Throws ComError.
  bool IsTenpuReport(IDispatch* document);

  // Saves the open user file (the lock must be released). S_OK also with none open.
  HRESULT SaveCabinet();

  // For tests: the local time that Now formats (null: the system clock).
  using Clock = void (*)(SYSTEMTIME* time);
  static void SetClock(Clock clock);

 private:
  // The lock on the open user file: read and write access, others may only read.
  bool TakeLock(const std::u16string& path);
  void ReleaseLock();
  // A cabinet value as an object (empty when it is not one).
  HRESULT CabinetObject(std::u16string_view name, IDispatch** pVal);

  std::u16string refmakeVersion_;
  VARIANT_BOOL blankPage_ = VARIANT_FALSE;
  CComPtr<IDispatch> validator_;
  HANDLE lock_ = INVALID_HANDLE_VALUE;
  CComPtr<IDispatch> styles_;
  bool japaneseLoaded_ = false;
  std::vector<std::string> japaneseProcs_;
  CComPtr<CLIItem> settings_;
  CComPtr<CLIItem> cabinet_;
  CComPtr<CLINamingManager> namingManager_;
  // Empty at start: file names are appended to it directly, so callers set it with its
  // trailing backslash.
  std::u16string basePath_;
  std::u16string schemaPath_;
  std::u16string backupPath_;
  std::vector<std::u16string> temporaryFiles_;
  std::u16string productVersion_;
  LONG reportDomMode_ = -1;
  // The open cabinet may not be written: its revision is newer than this build's, or the lock
  // on its file could not be taken.
  bool readOnly_ = false;
  // The last save failed: the backup is kept.
  bool saveFailed_ = false;
};

// The text GetRevisionMessage answers.
inline constexpr std::u16string_view kRevisionMessage =
    u"選択された利用者ファイルが開けません。\nQeboソフトのバージョンアップを行った後、再度利用者ファイルを選"
    u"択してください。\n";

// The revision check made on the text of a user file before it is parsed: true when the first
// revision parameter is not newer than this build's; throws ComError(E_FAIL) when it cannot be
// found or is not four numbers.
bool CheckRevision(std::u16string_view text);
// Compares two four-part revisions: the first unequal part's difference (first minus second),
// or 0. Throws ComError(E_FAIL) when the first is not four numbers.
int CompareDllVersion(std::u16string_view first, std::u16string_view second);

}  // namespace qebo::qbcabinet
