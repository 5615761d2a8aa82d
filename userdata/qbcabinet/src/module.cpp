// The user data store's COM server: its classes and the four exports.
#include "CLCAppIni.h"
#include "CLCNamingManager.h"
#include "CLCResourceManager.h"
#include "StoreClasses.h"

using namespace qebo::qbcabinet;

QEBO_COM_MODULE(&LIBID_qbcabinet, 1, 0, u"qbcabinet 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCResourceManager, CLCResourceManager)
OBJECT_ENTRY_AUTO(CLSID_CLCAppIni, CLCAppIni)
OBJECT_ENTRY_AUTO(CLSID_CLCNamingManager, CLCNamingManager)
OBJECT_ENTRY_AUTO(CLSID_CLCCabinet, CLCCabinet)
OBJECT_ENTRY_AUTO(CLSID_CLCProfile, CLCProfile)
OBJECT_ENTRY_AUTO(CLSID_CLCProfileContent, CLCProfileContent)
OBJECT_ENTRY_AUTO(CLSID_CLCProfileContentForKS, CLCProfileContentForKS)
OBJECT_ENTRY_AUTO(CLSID_CLCCertificate, CLCCertificate)
OBJECT_ENTRY_AUTO(CLSID_CLCStatement, CLCStatement)
OBJECT_ENTRY_AUTO(CLSID_CLCReport, CLCReport)
OBJECT_ENTRY_AUTO(CLSID_CLCAttachedItem, CLCAttachedItem)
OBJECT_ENTRY_AUTO(CLSID_CLCSignature, CLCSignature)
OBJECT_ENTRY_AUTO(CLSID_CLCFolder, CLCFolder)
OBJECT_ENTRY_AUTO(CLSID_CLCSubFolderItem, CLCSubFolderItem)
OBJECT_ENTRY_AUTO(CLSID_CLCTrashItem, CLCTrashItem)
OBJECT_ENTRY_AUTO(CLSID_CLCItemName, CLCItemName)
OBJECT_ENTRY_AUTO(CLSID_CLCMenuItem, CLCMenuItem)
OBJECT_ENTRY_AUTO(CLSID_CLCProfileManager, CLCProfileManager)
OBJECT_ENTRY_AUTO(CLSID_CLCStatementManager, CLCStatementManager)
OBJECT_ENTRY_AUTO(CLSID_CLCReportManager, CLCReportManager)
OBJECT_ENTRY_AUTO(CLSID_CLCAttachedManager, CLCAttachedManager)
OBJECT_ENTRY_AUTO(CLSID_CLCSignatureManager, CLCSignatureManager)
OBJECT_ENTRY_AUTO(CLSID_CLCFolderManager, CLCFolderManager)
OBJECT_ENTRY_AUTO(CLSID_CLCSubFolder, CLCSubFolder)
OBJECT_ENTRY_AUTO(CLSID_CLCMailBox, CLCMailBox)
OBJECT_ENTRY_AUTO(CLSID_CLCTrashBox, CLCTrashBox)
OBJECT_ENTRY_AUTO(CLSID_CLCNameManager, CLCNameManager)
OBJECT_ENTRY_AUTO(CLSID_CLCMenuManager, CLCMenuManager)
