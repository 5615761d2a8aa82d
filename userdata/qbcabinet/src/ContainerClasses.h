#pragma once
// The container classes of the user file: one template, each class a row of constants.
#include "CLCContainerBase.h"

namespace qebo::qbcabinet {

#define QEBO_CONTAINER_CLASS(Cls, Name, ChildProgId, FileBacked)                                     \
  class ATL_NO_VTABLE Cls : public CLCContainerBase<Cls>, public CComCoClass<Cls, &CLSID_##Cls> {    \
   public:                                                                                           \
    DECLARE_REGISTRY(Cls, u"pfj." #Cls ".1", u"pfj." #Cls, u"" #Cls " Class", THREADFLAGS_APARTMENT) \
    BEGIN_COM_MAP(Cls)                                                                               \
    COM_INTERFACE_ENTRY(CLIContainer)                                                                \
    COM_INTERFACE_ENTRY(IDispatch)                                                                   \
    COM_INTERFACE_ENTRY(ISupportErrorInfo)                                                           \
    COM_INTERFACE_ENTRY(IStoreLink)                                                                  \
    END_COM_MAP()                                                                                    \
    static constexpr const char16_t* kContainerName = Name;                                          \
    static constexpr const char16_t* kProgId = u"pfj." #Cls ".1";                                    \
    static constexpr const char16_t* kChildProgId = ChildProgId;                                     \
    static constexpr bool kFileBacked = FileBacked;                                                  \
    static constexpr const char* kClassName = #Cls;                                                  \
  };

QEBO_CONTAINER_CLASS(CLCAttachedManager, u"添付書類管理", u"pfj.CLCAttachedItem.1", false)
QEBO_CONTAINER_CLASS(CLCFolderManager, u"申告等フォルダ管理", u"pfj.CLCFolder.1", true)
QEBO_CONTAINER_CLASS(CLCMailBox, u"メールボックス", u"pfj.CLCMailItem.1", true)
QEBO_CONTAINER_CLASS(CLCMenuManager, u"メニュー管理", u"pfj.CLCMenuItem.1", false)
QEBO_CONTAINER_CLASS(CLCNameManager, u"要素名称管理", u"pfj.CLCItemName.1", false)
QEBO_CONTAINER_CLASS(CLCProfileManager, u"納税者等情報管理", u"pfj.CLCProfile.1", true)
QEBO_CONTAINER_CLASS(CLCReportManager, u"帳票等管理", u"pfj.CLCReport.1", false)
QEBO_CONTAINER_CLASS(CLCSignatureManager, u"署名管理", u"pfj.CLCSignature.1", false)
QEBO_CONTAINER_CLASS(CLCStatementManager, u"申告等管理", u"pfj.CLCStatement.1", false)
QEBO_CONTAINER_CLASS(CLCSubFolder, u"サブフォルダ", u"pfj.CLCSubFolderItem.1", false)
QEBO_CONTAINER_CLASS(CLCTrashBox, u"ゴミ箱", u"pfj.CLCTrashItem.1", false)

#undef QEBO_CONTAINER_CLASS

}  // namespace qebo::qbcabinet
