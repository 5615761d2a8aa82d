// The members of the store's dual interfaces as IDispatch sees them.
#include "ComObject.h"
#include "qbcabinet/qbcabinet.h"

namespace qebo::cabinet {

namespace {
constexpr WORD M = DISPATCH_METHOD, G = DISPATCH_PROPERTYGET, P = DISPATCH_PROPERTYPUT;
}

template <>
std::span<const DispMember> DispatchImpl<CLIItem>::Table() {
  static const DispMember table[] = {
      Member<&CLIItem::GetValue>(u"GetValue", 1, M),
      Member<&CLIItem::SetValue>(u"SetValue", 2, M),
      Member<&CLIItem::FromXmlString>(u"FromXmlString", 3, M),
      Member<&CLIItem::ToXmlString>(u"ToXmlString", 4, M),
      Member<&CLIItem::get_Name>(u"Name", 5, G),
      Member<&CLIItem::put_Name>(u"Name", 5, P),
      Member<&CLIItem::get_Key>(u"Key", 6, G),
      Member<&CLIItem::put_Key>(u"Key", 6, P),
      Member<&CLIItem::get_KeySave>(u"KeySave", 7, G),
      Member<&CLIItem::put_KeySave>(u"KeySave", 7, P),
      Member<&CLIItem::get_FileName>(u"FileName", 8, G),
      Member<&CLIItem::put_FileName>(u"FileName", 8, P),
      Member<&CLIItem::SetComplete>(u"SetComplete", 9, M),
      Member<&CLIItem::SetAbort>(u"SetAbort", 10, M),
      Member<&CLIItem::get_Mode>(u"Mode", 11, G),
      Member<&CLIItem::put_Mode>(u"Mode", 11, P),
      Member<&CLIItem::get_Parent>(u"Parent", 12, G),
      Member<&CLIItem::put_Parent>(u"Parent", 12, P),
      Member<&CLIItem::IsDirty>(u"IsDirty", 13, M),
      Member<&CLIItem::IsLoaded>(u"IsLoaded", 14, M),
      Member<&CLIItem::SetDirty>(u"SetDirty", 15, M),
      Member<&CLIItem::GetVolatile>(u"GetVolatile", 16, M),
      Member<&CLIItem::SetVolatile>(u"SetVolatile", 17, M),
      Member<&CLIItem::GetValueSpecialEncoding>(u"GetValueSpecialEncoding", 18, M),
      Member<&CLIItem::GetValueSpecialDecoding>(u"GetValueSpecialDecoding", 19, M),
      Member<&CLIItem::ToXmlFile>(u"ToXmlFile", 20, M),
  };
  return table;
}

template <>
std::span<const DispMember> DispatchImpl<CLIContainer>::Table() {
  static const DispMember table[] = {
      Member<&CLIContainer::CreateItem>(u"CreateItem", 1, M),
      Member<&CLIContainer::GetItem>(u"GetItem", 2, M),
      Member<&CLIContainer::SelectItem>(u"SelectItem", 3, M),
      Member<&CLIContainer::GetSelectionItem>(u"GetSelectionItem", 4, M),
      Member<&CLIContainer::DeleteItem>(u"DeleteItem", 5, M),
      Member<&CLIContainer::get_Count>(u"Count", 6, G),
      Member<&CLIContainer::Item>(u"Item", 7, M),
      Member<&CLIContainer::get__NewEnum>(u"_NewEnum", DISPID_NEWENUM, G),
      Member<&CLIContainer::FromXmlString>(u"FromXmlString", 8, M),
      Member<&CLIContainer::ToXmlString>(u"ToXmlString", 9, M),
      Member<&CLIContainer::get_BasePath>(u"BasePath", 10, G),
      Member<&CLIContainer::put_BasePath>(u"BasePath", 10, P),
      Member<&CLIContainer::get_Parent>(u"Parent", 11, G),
      Member<&CLIContainer::put_Parent>(u"Parent", 11, P),
      Member<&CLIContainer::get_Name>(u"Name", 12, G),
      Member<&CLIContainer::SetComplete>(u"SetComplete", 13, M),
      Member<&CLIContainer::SetAbort>(u"SetAbort", 14, M),
      Member<&CLIContainer::IsDirty>(u"IsDirty", 15, M),
      Member<&CLIContainer::ToXmlFile>(u"ToXmlFile", 16, M),
  };
  return table;
}

}  // namespace qebo::cabinet

namespace qebo::cabinet {

template <>
std::span<const DispMember> DispatchImpl<CLINamingManager>::Table() {
  static const DispMember table[] = {
      Member<&CLINamingManager::CreateNamedItem>(u"CreateNamedItem", 1, DISPATCH_METHOD),
      Member<&CLINamingManager::Initialize>(u"Initialize", 2, DISPATCH_METHOD),
  };
  return table;
}

}  // namespace qebo::cabinet
