#pragma once
// The item template: every item class of the user file is CLCItemBase<T> with its own value
// set and, where it holds children, its bodies of the seven hooks.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CLCPropertyMap.h"
#include "CLCXmlWriter.h"
#include "CLCXmlWriterToFile.h"
#include "CabinetLog.h"
#include "ComSupport.h"
#include "DispatchTables.h"
#include "StoreSupport.h"
#include "ValueSets.h"
#include "XmlEscape.h"
#include "qbresdefs/qbresdefs.h"

namespace qebo::cabinet {

using ValueMap = CLCPropertyMapT<Variant>;

// The store's one user-file writer operation set, used by items and containers.
void WriteEscapedToFile(CLCXmlWriterToFile& writer, std::u16string_view text);

// Runs a member body: COM errors become their HRESULT, anything else E_FAIL; nothing escapes.
template <class F>
HRESULT Guard(const char* source, const char* where, F&& body) {
  try {
    return body();
  } catch (const ComError& e) {
    CabinetLog(0, source, where);
    return e.hr;
  } catch (const std::bad_alloc&) {
    CabinetLog(2, source, where);
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    CabinetLog(8, source, where, e.what());
    return E_FAIL;
  }
}

// The shared part of every item; the classes add the object root and the interface map.
class ATL_NO_VTABLE CLCItemCore : public IDispatchImpl<CLIItem, &IID_CLIItem, &LIBID_qbcabinet>,
                                  public ISupportErrorInfoImpl<&IID_CLIItem>,
                                  public IStoreLink {
 public:
  // IStoreLink
  STDMETHODIMP_(void) ForgetParent(IUnknown* parentIdentity) override;

  // CLIItem
  STDMETHODIMP GetValue(BSTR bstrName, VARIANT* pValue) override;
  STDMETHODIMP SetValue(BSTR bstrName, VARIANT vtValue) override;
  STDMETHODIMP FromXmlString(BSTR bstrXml) override;
  STDMETHODIMP ToXmlString(BSTR* pXml) override;
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP put_Name(BSTR newVal) override;
  STDMETHODIMP get_Key(BSTR* pVal) override;
  STDMETHODIMP put_Key(BSTR newVal) override;
  STDMETHODIMP get_KeySave(LONG* pVal) override;
  STDMETHODIMP put_KeySave(LONG newVal) override;
  STDMETHODIMP get_FileName(BSTR* pVal) override;
  STDMETHODIMP put_FileName(BSTR newVal) override;
  STDMETHODIMP SetComplete() override;
  STDMETHODIMP SetAbort() override;
  STDMETHODIMP get_Mode(VARIANT* pVal) override;
  STDMETHODIMP put_Mode(VARIANT newVal) override;
  STDMETHODIMP get_Parent(IDispatch** pVal) override;
  STDMETHODIMP put_Parent(IDispatch* newVal) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP IsLoaded() override;
  STDMETHODIMP SetDirty(VARIANT newVal) override;
  STDMETHODIMP GetVolatile(BSTR bstrName, VARIANT* pValue) override;
  STDMETHODIMP SetVolatile(BSTR bstrName, VARIANT vtValue) override;
  STDMETHODIMP GetValueSpecialEncoding(BSTR bstrName, VARIANT* pValue) override;
  STDMETHODIMP GetValueSpecialDecoding(BSTR bstrName, VARIANT* pValue) override;
  STDMETHODIMP ToXmlFile() override;

 protected:
  CLCItemCore(std::u16string_view itemClassName, std::u16string_view xmlProgId, const char* className);
  virtual ~CLCItemCore();

  // The hooks, called on the item itself.
  virtual void InitValues() = 0;
  virtual bool ValueToXml(std::u16string_view name, const VARIANT& value, std::u16string& text);
  virtual bool WriteValueToFile(std::u16string_view name, const VARIANT& value);
  virtual bool OnFileNameChanged() { return true; }
  virtual bool AttachChildren() { return true; }
  virtual bool CompleteChildren() { return true; }
  virtual bool AreChildrenDirty() { return false; }

  void AddValue(std::u16string_view name, const VARIANT& value);
  // Defines a class's value set from its table; child objects are created by ProgID (a
  // child that cannot be created is an object value holding no object).
  void AddValueSet(const std::vector<ValueDef>& values);
  // The object held by a value, as interface I (E_POINTER when the value holds none).
  template <class I>
  Ptr<I> ValueObject(std::u16string_view name) {
    Variant* v = values_ ? values_->Find(name) : nullptr;
    if (!v || v->get().vt != VT_DISPATCH || !v->get().pdispVal) throw ComError{E_POINTER};
    Ptr<I> p = Ptr<IDispatch>(v->get().pdispVal).template As<I>();
    if (!p) throw ComError{E_POINTER};
    return p;
  }
  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<CLIItem*>(this)); }
  IDispatch* Self() { return static_cast<CLIItem*>(this); }
  // Runs the template's FromXmlString steps; the cabinet adds its checks around them.
  HRESULT LoadFromXml(BSTR bstrXml, Bstr* progId);
  void ForgetChildren();

  std::unique_ptr<ValueMap> values_;
  std::map<std::u16string, Variant> volatile_;
  IDispatch* parent_ = nullptr;  // not counted: the parent holds this item
  IUnknown* parentIdentity_ = nullptr;
  std::optional<std::u16string> name_, key_, fileName_;
  bool keySave_ = false;
  LONG mode_ = 0;
  bool dirty_ = false;
  bool loaded_ = false;
  std::u16string itemClassName_;
  std::u16string xmlProgId_;
  const char* className_;
};

// The template over a class T, which gives its class constants and its InitValues.
template <class T>
class ATL_NO_VTABLE CLCItemBase : public CComObjectRootEx<CComSingleThreadModel>, public CLCItemCore {
 protected:
  CLCItemBase() : CLCItemCore(T::kItemClassName, T::kXmlProgId, T::kClassName) {}
};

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
  static Ptr<IDispatch> Held(const VARIANT& value) {
    if (value.vt != VT_DISPATCH || !value.pdispVal) throw ComError{E_POINTER};
    return Ptr<IDispatch>(value.pdispVal);
  }
  bool ValueToXml(std::u16string_view name, const VARIANT& value, std::u16string& text) override {
    Bstr xml;
    if (IsChildItem(name)) {
      auto item = Held(value).template As<CLIItem>();
      if (!item) throw ComError{E_POINTER};
      ThrowIfFailed(item->ToXmlString(xml.out()));
    } else if (IsContainer(name)) {
      auto c = Held(value).template As<CLIContainer>();
      if (!c) throw ComError{E_POINTER};
      ThrowIfFailed(c->ToXmlString(xml.out()));
    } else {
      return false;
    }
    text = xml.view();
    return true;
  }
  bool WriteValueToFile(std::u16string_view name, const VARIANT& value) override {
    if (IsChildItem(name)) {
      auto item = Held(value).template As<CLIItem>();
      if (!item) throw ComError{E_POINTER};
      ThrowIfFailed(item->ToXmlFile());
    } else if (IsContainer(name)) {
      auto c = Held(value).template As<CLIContainer>();
      if (!c) throw ComError{E_POINTER};
      ThrowIfFailed(c->ToXmlFile());
    } else {
      return false;
    }
    return true;
  }
  bool OnFileNameChanged() override {
    Bstr base(FolderOfFile(this->fileName_.value_or(u"")));
    for (auto n : T::Layout().containers)
      this->template ValueObject<CLIContainer>(n)->put_BasePath(base.get());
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
      Variant v;
      if (this->template ValueObject<CLIContainer>(n)->IsDirty(v.out()) == S_OK) dirty = true;
    }
    return dirty;
  }
};

}  // namespace qebo::cabinet
