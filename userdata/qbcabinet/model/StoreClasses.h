#pragma once
// The item and container classes of the user file.
#include "CLCContainerBase.h"

#ifndef STG_E_NOTCURRENT
#define STG_E_NOTCURRENT _HRESULT_TYPEDEF_(0x80030101L)
#endif

namespace qebo::cabinet {

#define QEBO_ITEM_CLASS(Cls, Base, ItemName, XmlProgId)                                              \
  class ATL_NO_VTABLE Cls : public Base<Cls>, public CComCoClass<Cls, &CLSID_##Cls> {                \
   public:                                                                                           \
    DECLARE_REGISTRY(Cls, u"pfj." #Cls ".1", u"pfj." #Cls, u"" #Cls " Class", THREADFLAGS_APARTMENT) \
    BEGIN_COM_MAP(Cls)                                                                               \
    COM_INTERFACE_ENTRY(CLIItem)                                                                     \
    COM_INTERFACE_ENTRY(IDispatch)                                                                   \
    COM_INTERFACE_ENTRY(ISupportErrorInfo)                                                           \
    COM_INTERFACE_ENTRY(IStoreLink)                                                                  \
    END_COM_MAP()                                                                                    \
    static constexpr const char16_t* kItemClassName = ItemName;                                      \
    static constexpr const char16_t* kXmlProgId = XmlProgId;                                         \
    static constexpr const char* kClassName = #Cls;                                                  \
    Cls() { InitValues(); }                                                                          \
                                                                                                     \
   protected:                                                                                        \
    void InitValues() override { AddValueSet(Cls##Values()); }

// Items without children.
QEBO_ITEM_CLASS(CLCProfileContent, CLCItemBase, u"納税者等情報内容部", u"pfj.CLCProfileContent.1")
};
QEBO_ITEM_CLASS(CLCProfileContentForKS, CLCItemBase, u"納税者等情報内容部（相続税申告用）",
                u"pfj.CLCProfileContentFS.1")
}
;
QEBO_ITEM_CLASS(CLCReport, CLCItemBase, u"帳票等", u"pfj.CLCReport.1")
}
;
QEBO_ITEM_CLASS(CLCSignature, CLCItemBase, u"署名", u"pfj.CLCSignature.1")
}
;
QEBO_ITEM_CLASS(CLCTrashItem, CLCItemBase, u"ゴミ箱アイテム", u"pfj.CLCTrashItem.1")
}
;
QEBO_ITEM_CLASS(CLCItemName, CLCItemBase, u"要素名称", u"pfj.CLCItemName.1")
}
;

// The certificate never writes its password: the value is written empty in both forms.
QEBO_ITEM_CLASS(CLCCertificate, CLCItemBase, u"電子証明書", u"pfj.CLCCertificate.1")
bool ValueToXml(std::u16string_view name, const VARIANT&, std::u16string& text) override {
  if (name != u"パスワード") return false;
  text.clear();
  return true;
}
bool WriteValueToFile(std::u16string_view name, const VARIANT&) override { return name == u"パスワード"; }
}
;

// Items with children.
QEBO_ITEM_CLASS(CLCProfile, CLCParentItem, u"納税者等情報", u"pfj.CLCProfile.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{{u"納税者等情報内容部", u"納税者等情報内容部（相続税申告用）"}, {}};
  return l;
}
}
;
QEBO_ITEM_CLASS(CLCStatement, CLCParentItem, u"申告等", u"pfj.CLCStatement.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{
      {u"納税者等情報内容部"},
      {u"帳票等管理", u"署名管理", u"添付書類管理", u"帳票名称管理", u"添付書類名称管理"}};
  return l;
}
}
;
QEBO_ITEM_CLASS(CLCAttachedItem, CLCParentItem, u"添付書類", u"pfj.CLCAttachedItem.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{{}, {u"帳票等管理", u"署名管理"}};
  return l;
}
}
;
QEBO_ITEM_CLASS(CLCFolder, CLCParentItem, u"申告等フォルダ", u"pfj.CLCFolder.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{{}, {u"添付書類管理", u"サブフォルダ", u"申告等管理"}};
  return l;
}
}
;
QEBO_ITEM_CLASS(CLCSubFolderItem, CLCParentItem, u"サブフォルダアイテム", u"pfj.CLCSubFolderItem.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{{}, {u"サブフォルダ", u"申告等管理"}};
  return l;
}
}
;
QEBO_ITEM_CLASS(CLCMenuItem, CLCParentItem, u"メニュー項目", u"pfj.CLCMenuItem.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{{}, {u"メニュー管理"}};
  return l;
}
}
;

// The root of the user file.
QEBO_ITEM_CLASS(CLCCabinet, CLCParentItem, u"キャビネット", u"pfj.CLCCabinet.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{
      {u"納税者等情報"},
      {u"申告等管理", u"添付書類管理", u"ゴミ箱", u"申告等名称管理", u"添付書類名称管理", u"ごみ箱名称管理"},
      true,
      true};
  return l;
}
HRESULT FinalConstruct() {
  name_ = u"キャビネット";
  return S_OK;
}
STDMETHODIMP FromXmlString(BSTR bstrXml) override;
STDMETHODIMP get_Parent(IDispatch** pVal) override;
STDMETHODIMP put_Parent(IDispatch* newVal) override;
}
;

#undef QEBO_ITEM_CLASS

// The newest revision of the user file this store reads, and the one it writes.
inline constexpr std::u16string_view kUserFileRevision = u"2.12.0.0";

// Compares two dotted four-part versions; false when either is not four numbers.
bool CompareRevision(std::u16string_view a, std::u16string_view b, int& order);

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

// One registered class of the library.
struct StoreClass {
  const char* className;
  CLSID clsid;
  const char16_t* progId;  // versioned
  IDispatch* (*create)();  // a new object with one reference
};
std::span<const StoreClass> StoreClasses();

}  // namespace qebo::cabinet
