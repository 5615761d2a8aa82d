#include "StoreClasses.h"

#include "CLCAppIni.h"
#include "CLCNamingManager.h"

namespace qebo::qbcabinet {

namespace {

template <class T>
IDispatch* Make() {
  try {
    IDispatch* d = nullptr;
    T::template CreateInstance<IDispatch>(&d);
    return d;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::span<const StoreClass> StoreClasses() {
  static const StoreClass classes[] = {
      {"CLCCabinet", CLSID_CLCCabinet, u"pfj.CLCCabinet.1", &Make<CLCCabinet>},
      {"CLCProfile", CLSID_CLCProfile, u"pfj.CLCProfile.1", &Make<CLCProfile>},
      {"CLCProfileContent", CLSID_CLCProfileContent, u"pfj.CLCProfileContent.1", &Make<CLCProfileContent>},
      {"CLCProfileContentForKS", CLSID_CLCProfileContentForKS, u"pfj.CLCProfileContentForKS.1",
       &Make<CLCProfileContentForKS>},
      {"CLCCertificate", CLSID_CLCCertificate, u"pfj.CLCCertificate.1", &Make<CLCCertificate>},
      {"CLCStatement", CLSID_CLCStatement, u"pfj.CLCStatement.1", &Make<CLCStatement>},
      {"CLCReport", CLSID_CLCReport, u"pfj.CLCReport.1", &Make<CLCReport>},
      {"CLCAttachedItem", CLSID_CLCAttachedItem, u"pfj.CLCAttachedItem.1", &Make<CLCAttachedItem>},
      {"CLCSignature", CLSID_CLCSignature, u"pfj.CLCSignature.1", &Make<CLCSignature>},
      {"CLCFolder", CLSID_CLCFolder, u"pfj.CLCFolder.1", &Make<CLCFolder>},
      {"CLCSubFolderItem", CLSID_CLCSubFolderItem, u"pfj.CLCSubFolderItem.1", &Make<CLCSubFolderItem>},
      {"CLCTrashItem", CLSID_CLCTrashItem, u"pfj.CLCTrashItem.1", &Make<CLCTrashItem>},
      {"CLCItemName", CLSID_CLCItemName, u"pfj.CLCItemName.1", &Make<CLCItemName>},
      {"CLCMenuItem", CLSID_CLCMenuItem, u"pfj.CLCMenuItem.1", &Make<CLCMenuItem>},
      {"CLCProfileManager", CLSID_CLCProfileManager, u"pfj.CLCProfileManager.1", &Make<CLCProfileManager>},
      {"CLCStatementManager", CLSID_CLCStatementManager, u"pfj.CLCStatementManager.1",
       &Make<CLCStatementManager>},
      {"CLCReportManager", CLSID_CLCReportManager, u"pfj.CLCReportManager.1", &Make<CLCReportManager>},
      {"CLCAttachedManager", CLSID_CLCAttachedManager, u"pfj.CLCAttachedManager.1",
       &Make<CLCAttachedManager>},
      {"CLCSignatureManager", CLSID_CLCSignatureManager, u"pfj.CLCSignatureManager.1",
       &Make<CLCSignatureManager>},
      {"CLCFolderManager", CLSID_CLCFolderManager, u"pfj.CLCFolderManager.1", &Make<CLCFolderManager>},
      {"CLCSubFolder", CLSID_CLCSubFolder, u"pfj.CLCSubFolder.1", &Make<CLCSubFolder>},
      {"CLCMailBox", CLSID_CLCMailBox, u"pfj.CLCMailBox.1", &Make<CLCMailBox>},
      {"CLCTrashBox", CLSID_CLCTrashBox, u"pfj.CLCTrashBox.1", &Make<CLCTrashBox>},
      {"CLCNameManager", CLSID_CLCNameManager, u"pfj.CLCNameManager.1", &Make<CLCNameManager>},
      {"CLCMenuManager", CLSID_CLCMenuManager, u"pfj.CLCMenuManager.1", &Make<CLCMenuManager>},
      {"CLCNamingManager", CLSID_CLCNamingManager, u"pfj.NamingManager.1", &Make<CLCNamingManager>},
      {"CLCAppIni", CLSID_CLCAppIni, u"pfj.CLCAppIni.1", &Make<CLCAppIni>},
  };
  return classes;
}

}  // namespace qebo::qbcabinet
