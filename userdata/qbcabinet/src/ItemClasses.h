#pragma once
// The item classes of the user file: one template (CLCItemBase, or CLCParentItem for the
// classes that hold children), each class given by its row: name, XML ProgID, value set and,
// for parents, the layout of its children. The root, CLCCabinet, has a file of its own.
#include "CLCParentItem.h"

namespace qebo::qbcabinet {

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
    void InitValues() override {                                                                     \
      static const ValueNames names(Cls##Values());                                                  \
      InitValueSet(names);                                                                           \
    }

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
bool ValueToXml(std::u16string_view name, const VARIANT&, CLCXmlWriter& w) override {
  if (name != u"パスワード") return false;
  w.AppendRaw(u"");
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

}  // namespace qebo::qbcabinet
