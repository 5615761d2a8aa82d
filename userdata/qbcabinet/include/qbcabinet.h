#pragma once
// Public interfaces, class ids and ProgIDs of the user data store (qbcabinet).
#include <atlcom.h>
#include <com/comtypes.h>

// Dual interface of every item of the user file; dispatch ids follow the slot order (1..20).
struct CLIItem : IDispatch {
  STDMETHOD(GetValue)(BSTR bstrName, VARIANT* pValue) PURE;
  STDMETHOD(SetValue)(BSTR bstrName, VARIANT vtValue) PURE;
  STDMETHOD(FromXmlString)(BSTR bstrXml) PURE;
  STDMETHOD(ToXmlString)(BSTR* pXml) PURE;
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR newVal) PURE;
  STDMETHOD(get_Key)(BSTR* pVal) PURE;
  STDMETHOD(put_Key)(BSTR newVal) PURE;
  STDMETHOD(get_KeySave)(LONG* pVal) PURE;
  STDMETHOD(put_KeySave)(LONG newVal) PURE;
  STDMETHOD(get_FileName)(BSTR* pVal) PURE;
  STDMETHOD(put_FileName)(BSTR newVal) PURE;
  STDMETHOD(SetComplete)() PURE;
  STDMETHOD(SetAbort)() PURE;
  STDMETHOD(get_Mode)(VARIANT* pVal) PURE;
  STDMETHOD(put_Mode)(VARIANT newVal) PURE;
  STDMETHOD(get_Parent)(IDispatch** pVal) PURE;
  STDMETHOD(put_Parent)(IDispatch* newVal) PURE;
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(IsLoaded)() PURE;
  STDMETHOD(SetDirty)(VARIANT newVal) PURE;
  STDMETHOD(GetVolatile)(BSTR bstrName, VARIANT* pValue) PURE;
  STDMETHOD(SetVolatile)(BSTR bstrName, VARIANT vtValue) PURE;
  STDMETHOD(GetValueSpecialEncoding)(BSTR bstrName, VARIANT* pValue) PURE;
  STDMETHOD(GetValueSpecialDecoding)(BSTR bstrName, VARIANT* pValue) PURE;
  STDMETHOD(ToXmlFile)() PURE;
};
QEBO_DEFINE_IID(CLIItem, "0AF7334F-1DB9-48F5-8EEA-8737A2DA9B15");

// The settings object's versioned lookup.
struct CLIItem2 : IDispatch {
  STDMETHOD(GetValue)(BSTR bstrName, BSTR bstrVersion, VARIANT* pValue) PURE;
};
QEBO_DEFINE_IID(CLIItem2, "2FC60370-182C-44FB-B336-58085A9C6230");

// Dual interface of every container of the user file.
struct CLIContainer : IDispatch {
  STDMETHOD(CreateItem)(BSTR bstrName, IDispatch** ppItem) PURE;  // id 1
  STDMETHOD(GetItem)(BSTR bstrName, IDispatch** ppItem) PURE;     // id 2
  STDMETHOD(SelectItem)(BSTR bstrName) PURE;                      // id 3
  STDMETHOD(GetSelectionItem)(IDispatch** ppItem) PURE;           // id 4
  STDMETHOD(DeleteItem)(BSTR bstrName) PURE;                      // id 5
  STDMETHOD(get_Count)(LONG* pVal) PURE;                          // id 6
  STDMETHOD(Item)(LONG nIndex, IDispatch** ppItem) PURE;          // id 7
  STDMETHOD(get__NewEnum)(IUnknown** pVal) PURE;                  // id -4
  STDMETHOD(FromXmlString)(BSTR bstrXml) PURE;                    // id 8
  STDMETHOD(ToXmlString)(BSTR* pXml) PURE;                        // id 9
  STDMETHOD(get_BasePath)(BSTR* pVal) PURE;                       // id 10
  STDMETHOD(put_BasePath)(BSTR newVal) PURE;                      // id 10
  STDMETHOD(get_Parent)(IDispatch** pVal) PURE;                   // id 11
  STDMETHOD(put_Parent)(IDispatch* newVal) PURE;                  // id 11
  STDMETHOD(get_Name)(BSTR* pVal) PURE;                           // id 12
  STDMETHOD(SetComplete)() PURE;                                  // id 13
  STDMETHOD(SetAbort)() PURE;                                     // id 14
  STDMETHOD(IsDirty)(VARIANT* pVal) PURE;                         // id 15
  STDMETHOD(ToXmlFile)() PURE;                                    // id 16
};
QEBO_DEFINE_IID(CLIContainer, "B6B72E5A-114D-43FA-A26A-F2BB5C4B58B1");

// Container kinds for the naming manager (a set of bits).
typedef LONG CL_CONTAINER_TYPE;
enum : LONG {
  CL_CONTAINER_STATEMENT = 1,
  CL_CONTAINER_REPORT = 2,
  CL_CONTAINER_ATTACHMENT = 4,
  CL_CONTAINER_TRASHBOX = 8,
  CL_CONTAINER_UNKNOWN = 16,
};

struct CLINamingManager : IDispatch {
  STDMETHOD(CreateNamedItem)
  (BSTR bstrName, IDispatch* pContainer, CL_CONTAINER_TYPE ContainerType, IDispatch** ppItem) PURE;
  STDMETHOD(Initialize)(BSTR bsRev, IDispatch* pCabinet) PURE;
};
QEBO_DEFINE_IID(CLINamingManager, "84255579-4A93-4B72-9C3F-54E536E4AEB4");

// The resource manager: the one object through which screens, dialogs and scripts reach the
// user file. The member order below is the interface's; dispatch ids follow it (1, 2, ...).
// Queries answer VT_I2 -1 (yes) or 0 (no).
struct CLIResourceManager : IDispatch {
  // The user file.
  STDMETHOD(CabinetOpen)(BSTR bstrFileName, VARIANT vtNew, LONG* status) PURE;  // 1
  STDMETHOD(CabinetClose)() PURE;                                               // 2
  STDMETHOD(CabinetCloseWithoutSave)() PURE;                                    // 3
  STDMETHOD(IsCabinetOpened)(VARIANT* pVal) PURE;                               // 4
  STDMETHOD(GetCabinetFileName)(BSTR* pVal) PURE;                               // 5
  STDMETHOD(GetAbsoluteCabinetFilePath)(BSTR* pVal) PURE;                       // 6
  STDMETHOD(GetRevisionMessage)(BSTR* pVal) PURE;                               // 7
  STDMETHOD(GetNamingManager)(IDispatch** pVal) PURE;                           // 8
  STDMETHOD(GetActiveProfile)(IDispatch** pVal) PURE;                           // 9
  STDMETHOD(GetActiveAttachedItem)(IDispatch** pVal) PURE;                      // 10
  STDMETHOD(GetActiveTrashBox)(IDispatch** pVal) PURE;                          // 11
  STDMETHOD(GetLocation)(IDispatch* pItem, BSTR* pLocation) PURE;               // 12
  STDMETHOD(ClearTrashBox)() PURE;                                              // 13
  STDMETHOD(DeleteBakupFile)() PURE;                                            // 14
  STDMETHOD(LoadXml)(BSTR bstrFileName, BSTR* bstrXml) PURE;                    // 15
  STDMETHOD(Save)() PURE;                                                       // 16
  STDMETHOD(SaveToFile)(BSTR bstrFileName, BSTR bstrBuffer) PURE;               // 17
  // Clock, notification and held state.
  STDMETHOD(Now)(VARIANT* pValue) PURE;                        // 18
  STDMETHOD(SendNotify)(LONG nReserved) PURE;                  // 19
  STDMETHOD(SetProductVersion)(BSTR bstrProductVersion) PURE;  // 20
  STDMETHOD(ReleaseValidaterInstance)() PURE;                  // 21
  // Properties.
  STDMETHOD(get_BasePath)(BSTR* pVal) PURE;                    // 22
  STDMETHOD(put_BasePath)(BSTR newVal) PURE;                   // 22
  STDMETHOD(get_SchemaPath)(BSTR* pVal) PURE;                  // 23
  STDMETHOD(put_SchemaPath)(BSTR newVal) PURE;                 // 23
  STDMETHOD(put_DetarCrtBlankPage)(VARIANT_BOOL newVal) PURE;  // 24
  STDMETHOD(get_RefmakeTaxInfoVR)(BSTR* pVal) PURE;            // 25
  STDMETHOD(get_ActiveStatements)(IDispatch** pVal) PURE;      // 26
  STDMETHOD(get_AppIni)(IDispatch** pVal) PURE;                // 27
  STDMETHOD(get_Styles)(IDispatch** pVal) PURE;                // 28
  // Checks before signing and sending, size limits, empty nodes.
  STDMETHOD(IsValidXTXSize)
  (BSTR bstrXml, BSTR bstrReportID, BSTR bstrReportVersion, VARIANT* pVal) PURE;  // 29
  STDMETHOD(IsValidXTXFileSize)(BSTR bstrXtxFilePath, VARIANT* pVal) PURE;        // 30
  STDMETHOD(DeleteEmptyNodes)
  (BSTR bstrTergetXml, BSTR bstrNodeName, VARIANT varOption, BSTR* bstrReturnXml) PURE;  // 31
  STDMETHOD(DeleteEmptyNodesInDirect)
  (IDispatch* pStatement, IDispatch* pXtx, BSTR bstrTargetExpression, VARIANT varOption) PURE;  // 32
  STDMETHOD(CheckXtxBeforeSend)(BSTR bstrXmlPath, LONG* lpStatus) PURE;                         // 33
  // Catalogue queries and tax offices.
  STDMETHOD(IsInstallTaxCode)(LONG bsProcKind, BSTR bsTaxCode, LONG* pbRes) PURE;  // 34
  STDMETHOD(IsJapaneseProc)(BSTR bstrProcId, VARIANT* pVal) PURE;                  // 35
  STDMETHOD(IsRefmakeStyleInstall)
  (BSTR bsContentId, BSTR bsContentVer, BSTR bsContentAOA, BSTR bsCheckDate, LONG* lpState) PURE;  // 36
  STDMETHOD(LoadITFromMSXML)(IDispatch* pMSXMLDisp, IDispatch* pStatementDisp) PURE;               // 37
  STDMETHOD(GetAttachedId)(BSTR XtxValue, BSTR* pVal) PURE;                                        // 38
  STDMETHOD(LoadTaxOfficeFromXtx)(IDispatch* pStatement, LONG* result) PURE;                       // 39
  // Signatures and filing data files.
  STDMETHOD(GetSignatureCount)(BSTR bstrXml, LONG* pVal) PURE;               // 40
  STDMETHOD(GetSignatures)(IDispatch* pItem, IDispatch** pVal) PURE;         // 41
  STDMETHOD(DeleteSignature)(IDispatch* pStatement, VARIANT vtSignId) PURE;  // 42
  STDMETHOD(SaveXml)(BSTR bstrFileName, BSTR bstrXml) PURE;                  // 43
  // Check scripts before signing, sorting and cleaning a statement's filing data.
  STDMETHOD(CheckXtxBeforeSign)(IDispatch* pStatement, LONG* lpStatus) PURE;     // 44
  STDMETHOD(CheckXtxBeforeSend2)(IDispatch* pStatement, LONG* lpStatus) PURE;    // 45
  STDMETHOD(SortXtx)(IDispatch* pStatement) PURE;                                // 46
  STDMETHOD(RemoveUnusedNode)(IDispatch* pStatement, BSTR bstrExpression) PURE;  // 47
  // Certificates, signing and verification.
  STDMETHOD(SetCertificate)
  (BSTR bstrPKCS12, BSTR bstrPassword, IDispatch** pDispSigner, IDispatch** pCertInfo) PURE;  // 48
  STDMETHOD(SetCertificateICCard)
  (BSTR bstrCSPName, BSTR bstrKeyContainerName, IDispatch** pDispSigner, IDispatch** pCertInfo) PURE;  // 49
  STDMETHOD(SetCertificateForTA)
  (BSTR bstrCertificate, BSTR bstrPassword, IDispatch** pDispSigner, IDispatch** pCertInfo) PURE;  // 50
  STDMETHOD(InitSignature)() PURE;                                                                 // 51
  STDMETHOD(AddSignature)
  (IDispatch* pDispSigner, BSTR bstrXml, BSTR bstrUserId, VARIANT vtOption, BSTR* pVal) PURE;            // 52
  STDMETHOD(VerifySignature)(BSTR bstrFileName, VARIANT* pCertificates, LONG* pStatus) PURE;             // 53
  STDMETHOD(VerifySignatureFromData)(VARIANT* pSignedData, VARIANT* pCertificates, LONG* pStatus) PURE;  // 54
  // Restoring from the trash box, reports of a statement.
  STDMETHOD(RestoreItem)(BSTR bstrLocation, BSTR bstrXml, VARIANT vtOverwrite) PURE;  // 55
  STDMETHOD(SearchReportName)
  (IDispatch* pStatement, BSTR bstrReportID, BSTR bstrXtxIDs, LONG* lpStatus, BSTR* pReportName) PURE;  // 56
  STDMETHOD(SetActiveReportStatus)(IDispatch* pActveReport, LONG lStatus) PURE;                         // 57
  STDMETHOD(IsDetailedStatement)(BSTR bsReportId, LONG* pbRes) PURE;                                    // 58
  STDMETHOD(IsExistingCsvReport)(IDispatch* pReportManager, LONG* pbRes) PURE;                          // 59
  STDMETHOD(IsExistingReportId)(IDispatch* pReportManager, BSTR bsReportId, LONG* pbRes) PURE;          // 60
  // Save form of filing data.
  STDMETHOD(ConvertSaveFormatXtx)(BSTR bstrInXmlData, BSTR* bstrOutXmlData) PURE;  // 61
  // Inheritance tax statements and the profile's inheritance tax block.
  STDMETHOD(CopyFromProfileForKS)(IDispatch* pStatement, LONG lRefFlg) PURE;        // 62
  STDMETHOD(CopyToProfileForKS)(IDispatch* pStatement) PURE;                        // 63
  STDMETHOD(IsInheritanceTaxStatement)(IDispatch* pStatement, LONG* lpState) PURE;  // 64
  STDMETHOD(LoadInheritanceDataFromXtx)(IDispatch* pStatement) PURE;                // 65
};
QEBO_DEFINE_IID(CLIResourceManager, "434E6DBF-616D-4934-91C2-EE321FFD8F1D");

// The resource manager's events: the user data changed.
struct CLIDataNotify : IDispatch {
  STDMETHOD(OnDataNotify)(LONG nReserved) PURE;  // 1
};
QEBO_DEFINE_IID(CLIDataNotify, "1B71FC85-DD9E-40B4-8014-AC09D4A2035F");

inline constexpr GUID LIBID_qbcabinet = qebo_guid("5B7EAB87-1E62-47F9-AF60-25B4D3312C85");

QEBO_DEFINE_CLSID(CLSID_CLCResourceManager, "4ED5D774-EA1B-4D6D-8EF4-A2CBDD93721F");
QEBO_DEFINE_CLSID(CLSID_CLCNamingManager, "E724244D-6795-415B-BA9E-9CE432D97BE0");
QEBO_DEFINE_CLSID(CLSID_CLCCabinet, "0687D2E1-AC16-4153-9023-A268BC8CD2FF");
QEBO_DEFINE_CLSID(CLSID_CLCProfile, "95B701D2-D1E3-4857-B661-02489CD3125E");
QEBO_DEFINE_CLSID(CLSID_CLCProfileContent, "B7684E5C-4823-432C-A993-2BD5A16A83CE");
QEBO_DEFINE_CLSID(CLSID_CLCProfileContentForKS, "35E70B7D-A17F-4716-8C4F-8FA7A15766DC");
QEBO_DEFINE_CLSID(CLSID_CLCCertificate, "E7C8191E-1A1E-40CF-9AAC-79E41E595437");
QEBO_DEFINE_CLSID(CLSID_CLCFolder, "2DD84B8E-56FF-475F-BF71-7DFAB07332B3");
QEBO_DEFINE_CLSID(CLSID_CLCSubFolderItem, "0A587D22-97A0-4C12-8871-8F8901B4F3EA");
QEBO_DEFINE_CLSID(CLSID_CLCTrashItem, "91539C9B-BA7E-471D-8A1B-7D5C7FA12D87");
QEBO_DEFINE_CLSID(CLSID_CLCStatement, "F0C9EC27-A918-43EE-B182-A15E923D03E2");
QEBO_DEFINE_CLSID(CLSID_CLCReport, "D0D5A5DC-D7DD-4DAF-A078-7DC688243071");
QEBO_DEFINE_CLSID(CLSID_CLCAttachedItem, "19377309-06CE-46A6-BCF0-6BD895D2FFEE");
QEBO_DEFINE_CLSID(CLSID_CLCSignature, "229A9C90-6A1F-4E0F-99B8-BD3B1ABF8731");
QEBO_DEFINE_CLSID(CLSID_CLCMenuItem, "D8955FAA-B101-4A96-B2AD-86EC63F93C85");
QEBO_DEFINE_CLSID(CLSID_CLCItemName, "41220E9F-52F9-40B8-8326-918894ADAFC8");
QEBO_DEFINE_CLSID(CLSID_CLCProfileManager, "E9C9FD7C-9690-4482-A60D-E24B68F5422B");
QEBO_DEFINE_CLSID(CLSID_CLCStatementManager, "B804E601-5F1B-479C-930A-968AAF1014CA");
QEBO_DEFINE_CLSID(CLSID_CLCReportManager, "5F81DF49-892A-4FFE-A055-097F3D10F598");
QEBO_DEFINE_CLSID(CLSID_CLCAttachedManager, "482FC89A-940C-4B01-A074-065915234B92");
QEBO_DEFINE_CLSID(CLSID_CLCSignatureManager, "AEA4319B-25B3-4C43-B5C4-935BA7AF71F9");
QEBO_DEFINE_CLSID(CLSID_CLCFolderManager, "3B71B2CD-3CEB-4700-BDFE-0535BB4515AA");
QEBO_DEFINE_CLSID(CLSID_CLCSubFolder, "61FB4CDB-E734-45D1-B852-3954D9652CEA");
QEBO_DEFINE_CLSID(CLSID_CLCMailBox, "55D4D2C9-F1D8-426B-A23A-9BBA7D380F9E");
QEBO_DEFINE_CLSID(CLSID_CLCTrashBox, "EDDAD485-ABB7-4223-A860-D18D11D83CDF");
// Class ids the store fixes itself (no other component creates these by class id).
QEBO_DEFINE_CLSID(CLSID_CLCNameManager, "DFB923BD-89EA-4726-8467-906B98E0C350");
QEBO_DEFINE_CLSID(CLSID_CLCMenuManager, "8B09C63F-466E-4C7E-AF14-89C8337E6CCE");
QEBO_DEFINE_CLSID(CLSID_CLCAppIni, "3A573DC1-3FBC-4426-B464-F8E8DAD7EC99");

// The members of the dual interfaces as IDispatch sees them (dispatch ids in slot order).
BEGIN_DISPATCH_TABLE(CLIItem)
DISP_METHOD(1, u"GetValue", &CLIItem::GetValue)
DISP_METHOD(2, u"SetValue", &CLIItem::SetValue)
DISP_METHOD(3, u"FromXmlString", &CLIItem::FromXmlString)
DISP_METHOD(4, u"ToXmlString", &CLIItem::ToXmlString)
DISP_PROPERTY(5, u"Name", &CLIItem::get_Name, &CLIItem::put_Name)
DISP_PROPERTY(6, u"Key", &CLIItem::get_Key, &CLIItem::put_Key)
DISP_PROPERTY(7, u"KeySave", &CLIItem::get_KeySave, &CLIItem::put_KeySave)
DISP_PROPERTY(8, u"FileName", &CLIItem::get_FileName, &CLIItem::put_FileName)
DISP_METHOD(9, u"SetComplete", &CLIItem::SetComplete)
DISP_METHOD(10, u"SetAbort", &CLIItem::SetAbort)
DISP_PROPERTY(11, u"Mode", &CLIItem::get_Mode, &CLIItem::put_Mode)
DISP_PROPERTY(12, u"Parent", &CLIItem::get_Parent, &CLIItem::put_Parent)
DISP_METHOD(13, u"IsDirty", &CLIItem::IsDirty)
DISP_METHOD(14, u"IsLoaded", &CLIItem::IsLoaded)
DISP_METHOD(15, u"SetDirty", &CLIItem::SetDirty)
DISP_METHOD(16, u"GetVolatile", &CLIItem::GetVolatile)
DISP_METHOD(17, u"SetVolatile", &CLIItem::SetVolatile)
DISP_METHOD(18, u"GetValueSpecialEncoding", &CLIItem::GetValueSpecialEncoding)
DISP_METHOD(19, u"GetValueSpecialDecoding", &CLIItem::GetValueSpecialDecoding)
DISP_METHOD(20, u"ToXmlFile", &CLIItem::ToXmlFile)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIItem2)
DISP_METHOD(1, u"GetValue", &CLIItem2::GetValue)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIContainer)
DISP_METHOD(1, u"CreateItem", &CLIContainer::CreateItem)
DISP_METHOD(2, u"GetItem", &CLIContainer::GetItem)
DISP_METHOD(3, u"SelectItem", &CLIContainer::SelectItem)
DISP_METHOD(4, u"GetSelectionItem", &CLIContainer::GetSelectionItem)
DISP_METHOD(5, u"DeleteItem", &CLIContainer::DeleteItem)
DISP_PROPGET(6, u"Count", &CLIContainer::get_Count)
DISP_METHOD(7, u"Item", &CLIContainer::Item)
DISP_PROPGET(DISPID_NEWENUM, u"_NewEnum", &CLIContainer::get__NewEnum)
DISP_METHOD(8, u"FromXmlString", &CLIContainer::FromXmlString)
DISP_METHOD(9, u"ToXmlString", &CLIContainer::ToXmlString)
DISP_PROPERTY(10, u"BasePath", &CLIContainer::get_BasePath, &CLIContainer::put_BasePath)
DISP_PROPERTY(11, u"Parent", &CLIContainer::get_Parent, &CLIContainer::put_Parent)
DISP_PROPGET(12, u"Name", &CLIContainer::get_Name)
DISP_METHOD(13, u"SetComplete", &CLIContainer::SetComplete)
DISP_METHOD(14, u"SetAbort", &CLIContainer::SetAbort)
DISP_METHOD(15, u"IsDirty", &CLIContainer::IsDirty)
DISP_METHOD(16, u"ToXmlFile", &CLIContainer::ToXmlFile)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLINamingManager)
DISP_METHOD(1, u"CreateNamedItem", &CLINamingManager::CreateNamedItem)
DISP_METHOD(2, u"Initialize", &CLINamingManager::Initialize)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIResourceManager)
DISP_METHOD(1, u"CabinetOpen", &CLIResourceManager::CabinetOpen)
DISP_METHOD(2, u"CabinetClose", &CLIResourceManager::CabinetClose)
DISP_METHOD(3, u"CabinetCloseWithoutSave", &CLIResourceManager::CabinetCloseWithoutSave)
DISP_METHOD(4, u"IsCabinetOpened", &CLIResourceManager::IsCabinetOpened)
DISP_METHOD(5, u"GetCabinetFileName", &CLIResourceManager::GetCabinetFileName)
DISP_METHOD(6, u"GetAbsoluteCabinetFilePath", &CLIResourceManager::GetAbsoluteCabinetFilePath)
DISP_METHOD(7, u"GetRevisionMessage", &CLIResourceManager::GetRevisionMessage)
DISP_METHOD(8, u"GetNamingManager", &CLIResourceManager::GetNamingManager)
DISP_METHOD(9, u"GetActiveProfile", &CLIResourceManager::GetActiveProfile)
DISP_METHOD(10, u"GetActiveAttachedItem", &CLIResourceManager::GetActiveAttachedItem)
DISP_METHOD(11, u"GetActiveTrashBox", &CLIResourceManager::GetActiveTrashBox)
DISP_METHOD(12, u"GetLocation", &CLIResourceManager::GetLocation)
DISP_METHOD(13, u"ClearTrashBox", &CLIResourceManager::ClearTrashBox)
DISP_METHOD(14, u"DeleteBakupFile", &CLIResourceManager::DeleteBakupFile)
DISP_METHOD(15, u"LoadXml", &CLIResourceManager::LoadXml)
DISP_METHOD(16, u"Save", &CLIResourceManager::Save)
DISP_METHOD(17, u"SaveToFile", &CLIResourceManager::SaveToFile)
DISP_METHOD(18, u"Now", &CLIResourceManager::Now)
DISP_METHOD(19, u"SendNotify", &CLIResourceManager::SendNotify)
DISP_METHOD(20, u"SetProductVersion", &CLIResourceManager::SetProductVersion)
DISP_METHOD(21, u"ReleaseValidaterInstance", &CLIResourceManager::ReleaseValidaterInstance)
DISP_PROPERTY(22, u"BasePath", &CLIResourceManager::get_BasePath, &CLIResourceManager::put_BasePath)
DISP_PROPERTY(23, u"SchemaPath", &CLIResourceManager::get_SchemaPath, &CLIResourceManager::put_SchemaPath)
DISP_PROPPUT(24, u"DetarCrtBlankPage", &CLIResourceManager::put_DetarCrtBlankPage, VT_BOOL)
DISP_PROPGET(25, u"RefmakeTaxInfoVR", &CLIResourceManager::get_RefmakeTaxInfoVR)
DISP_PROPGET(26, u"ActiveStatements", &CLIResourceManager::get_ActiveStatements)
DISP_PROPGET(27, u"AppIni", &CLIResourceManager::get_AppIni)
DISP_PROPGET(28, u"Styles", &CLIResourceManager::get_Styles)
DISP_METHOD(29, u"IsValidXTXSize", &CLIResourceManager::IsValidXTXSize)
DISP_METHOD(30, u"IsValidXTXFileSize", &CLIResourceManager::IsValidXTXFileSize)
DISP_METHOD(31, u"DeleteEmptyNodes", &CLIResourceManager::DeleteEmptyNodes)
DISP_METHOD(32, u"DeleteEmptyNodesInDirect", &CLIResourceManager::DeleteEmptyNodesInDirect)
DISP_METHOD(33, u"CheckXtxBeforeSend", &CLIResourceManager::CheckXtxBeforeSend)
DISP_METHOD(34, u"IsInstallTaxCode", &CLIResourceManager::IsInstallTaxCode)
DISP_METHOD(35, u"IsJapaneseProc", &CLIResourceManager::IsJapaneseProc)
DISP_METHOD(36, u"IsRefmakeStyleInstall", &CLIResourceManager::IsRefmakeStyleInstall)
DISP_METHOD(37, u"LoadITFromMSXML", &CLIResourceManager::LoadITFromMSXML)
DISP_METHOD(38, u"GetAttachedId", &CLIResourceManager::GetAttachedId)
DISP_METHOD(39, u"LoadTaxOfficeFromXtx", &CLIResourceManager::LoadTaxOfficeFromXtx)
DISP_METHOD(40, u"GetSignatureCount", &CLIResourceManager::GetSignatureCount)
DISP_METHOD(41, u"GetSignatures", &CLIResourceManager::GetSignatures)
DISP_METHOD(42, u"DeleteSignature", &CLIResourceManager::DeleteSignature)
DISP_METHOD(43, u"SaveXml", &CLIResourceManager::SaveXml)
DISP_METHOD(44, u"CheckXtxBeforeSign", &CLIResourceManager::CheckXtxBeforeSign)
DISP_METHOD(45, u"CheckXtxBeforeSend2", &CLIResourceManager::CheckXtxBeforeSend2)
DISP_METHOD(46, u"SortXtx", &CLIResourceManager::SortXtx)
DISP_METHOD(47, u"RemoveUnusedNode", &CLIResourceManager::RemoveUnusedNode)
DISP_METHOD(48, u"SetCertificate", &CLIResourceManager::SetCertificate)
DISP_METHOD(49, u"SetCertificateICCard", &CLIResourceManager::SetCertificateICCard)
DISP_METHOD(50, u"SetCertificateForTA", &CLIResourceManager::SetCertificateForTA)
DISP_METHOD(51, u"InitSignature", &CLIResourceManager::InitSignature)
DISP_METHOD(52, u"AddSignature", &CLIResourceManager::AddSignature)
DISP_METHOD(53, u"VerifySignature", &CLIResourceManager::VerifySignature)
DISP_METHOD(54, u"VerifySignatureFromData", &CLIResourceManager::VerifySignatureFromData)
DISP_METHOD(55, u"RestoreItem", &CLIResourceManager::RestoreItem)
DISP_METHOD(56, u"SearchReportName", &CLIResourceManager::SearchReportName)
DISP_METHOD(57, u"SetActiveReportStatus", &CLIResourceManager::SetActiveReportStatus)
DISP_METHOD(58, u"IsDetailedStatement", &CLIResourceManager::IsDetailedStatement)
DISP_METHOD(59, u"IsExistingCsvReport", &CLIResourceManager::IsExistingCsvReport)
DISP_METHOD(60, u"IsExistingReportId", &CLIResourceManager::IsExistingReportId)
DISP_METHOD(61, u"ConvertSaveFormatXtx", &CLIResourceManager::ConvertSaveFormatXtx)
DISP_METHOD(62, u"CopyFromProfileForKS", &CLIResourceManager::CopyFromProfileForKS)
DISP_METHOD(63, u"CopyToProfileForKS", &CLIResourceManager::CopyToProfileForKS)
DISP_METHOD(64, u"IsInheritanceTaxStatement", &CLIResourceManager::IsInheritanceTaxStatement)
DISP_METHOD(65, u"LoadInheritanceDataFromXtx", &CLIResourceManager::LoadInheritanceDataFromXtx)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIDataNotify)
DISP_METHOD(1, u"OnDataNotify", &CLIDataNotify::OnDataNotify)
END_DISPATCH_TABLE()
