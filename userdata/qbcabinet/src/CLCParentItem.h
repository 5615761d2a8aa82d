#pragma once
// The item template of the classes that hold children: child items and containers held as
// values, written by the children themselves, given their parent, completed with it.
#include "CLCItemBase.h"

namespace qebo::qbcabinet {

// Hooks of the classes that hold children: the child item values and the container values,
// each in the class's order; which children get their parent and are completed.
struct ChildLayout {
  std::vector<std::u16string_view> items;       // child item values (written by the child)
  std::vector<std::u16string_view> containers;  // container values
  bool itemsAttached = false;                   // the child items get this item as parent
  bool itemsCompleted = false;                  // and are completed with it
};

template <class T>
class ATL_NO_VTABLE CLCParentItem : public CLCItemBase<T> {
 protected:
  using CLCItemCore::ValueObject;
  bool IsChildItem(std::u16string_view n) const {
    for (auto x : T::Layout().items)
      if (x == n) return true;
    return false;
  }
  bool IsContainer(std::u16string_view n) const {
    for (auto x : T::Layout().containers)
      if (x == n) return true;
    return false;
  }
  static CComPtr<IDispatch> Held(const VARIANT& value) {
    if (value.vt != VT_DISPATCH || !value.pdispVal) ThrowError(E_POINTER);
    return CComPtr<IDispatch>(value.pdispVal);
  }
  bool ValueToXml(std::u16string_view name, const VARIANT& value, CLCXmlWriter& w) override {
    if (!IsChildItem(name) && !IsContainer(name)) return false;
    WriteChildXml(Held(value), w);
    return true;
  }
  bool WriteValueToFile(std::u16string_view name, const VARIANT& value) override {
    if (IsChildItem(name)) {
      auto item = CComQIPtr<CLIItem>(Held(value).p);
      if (!item) ThrowError(E_POINTER);
      ThrowIfFailed(item->ToXmlFile());
    } else if (IsContainer(name)) {
      auto c = CComQIPtr<CLIContainer>(Held(value).p);
      if (!c) ThrowError(E_POINTER);
      ThrowIfFailed(c->ToXmlFile());
    } else {
      return false;
    }
    return true;
  }
  bool OnFileNameChanged() override {
    CComBSTR base = TextBstr(FolderOfFile(this->fileName_.value_or(u"")));
    for (auto n : T::Layout().containers) this->template ValueObject<CLIContainer>(n)->put_BasePath(base);
    return true;
  }
  bool AttachChildren() override {
    if (T::Layout().itemsAttached)
      for (auto n : T::Layout().items) this->template ValueObject<CLIItem>(n)->put_Parent(this->Self());
    for (auto n : T::Layout().containers)
      this->template ValueObject<CLIContainer>(n)->put_Parent(this->Self());
    return true;
  }
  bool CompleteChildren() override {
    if (T::Layout().itemsCompleted)
      for (auto n : T::Layout().items) this->template ValueObject<CLIItem>(n)->SetComplete();
    for (auto n : T::Layout().containers) this->template ValueObject<CLIContainer>(n)->SetComplete();
    return true;
  }
  bool AreChildrenDirty() override {
    bool dirty = false;
    for (auto n : T::Layout().containers) {
      CComVariant v;
      if (this->template ValueObject<CLIContainer>(n)->IsDirty(&v) == S_OK) dirty = true;
    }
    return dirty;
  }
};

}  // namespace qebo::qbcabinet
