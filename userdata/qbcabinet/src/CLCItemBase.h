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
#include "ItemValues.h"
#include "StoreSupport.h"
#include "ValueSets.h"
#include "UserFileText.h"
#include "qbresdefs.h"

namespace qebo::qbcabinet {

using ValueMap = CLCPropertyMapT<CComVariant>;  // the children of a container

// The store's one user-file writer operation set, used by items and containers.
void WriteEscapedToFile(CLCXmlWriterToFile& writer, std::u16string_view text);

// The shared part of every item; the classes add the object root and the interface map.
class ATL_NO_VTABLE CLCItemCore : public IDispatchImpl<CLIItem, &IID_CLIItem, &LIBID_qbcabinet>,
                                  public ISupportErrorInfoImpl<&IID_CLIItem>,
                                  public IStoreLink {
 public:
  // IStoreLink
  STDMETHODIMP_(void) ForgetParent(IUnknown* parentIdentity) override;
  STDMETHODIMP WriteXml(CLCXmlWriter& parent) override;
  STDMETHODIMP LoadUserFile(BSTR path) override;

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
  // Writes the value's content itself (a child's form, or text of its own); false: the value's
  // escaped text is written.
  virtual bool ValueToXml(std::u16string_view name, const VARIANT& value, CLCXmlWriter& w);
  virtual bool WriteValueToFile(std::u16string_view name, const VARIANT& value);
  virtual bool OnFileNameChanged() { return true; }
  virtual bool AttachChildren() { return true; }
  virtual bool CompleteChildren() { return true; }
  virtual bool AreChildrenDirty() { return false; }

  // Gives the item the class's value set with its initial values, made in the table's order;
  // child objects are created by ProgID (a child that cannot be created is an object value
  // holding no object).
  void InitValueSet(const ValueNames& names);
  // The object held by a value, as interface I (E_POINTER when the value holds none).
  template <class I>
  CComPtr<I> ValueObject(std::u16string_view name) {
    CComVariant* v = values_ ? values_->Find(name) : nullptr;
    if (!v || (*v).vt != VT_DISPATCH || !(*v).pdispVal) ThrowError(E_POINTER);
    CComPtr<I> p = CComQIPtr<I>((*v).pdispVal);
    if (!p) ThrowError(E_POINTER);
    return p;
  }
  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<CLIItem*>(this)); }
  IDispatch* Self() { return static_cast<CLIItem*>(this); }
  // What a reading reads: a text, or a file streamed to the parser.
  struct Source {
    BSTR text = nullptr;
    BSTR file = nullptr;  // when set
  };
  // Runs the template's reading steps; the cabinet adds its checks around them.
  HRESULT LoadFromXml(const Source& source, BSTR* progId);
  // FromXmlString of a text or a file; the cabinet has its own.
  virtual HRESULT Load(const Source& source);
  void ForgetChildren();
  // The string form into a writer (throws ComError).
  void WriteXmlBody(CLCXmlWriter& w);
  // The named value's text in the given form, as a VT_BSTR (errors logged at the member).
  HRESULT ValueTextAs(BSTR bstrName, VARIANT* pValue, std::u16string (*form)(std::u16string_view),
                      const qebo::diag::Where& where = qebo::diag::Where::current());

  std::unique_ptr<ItemValues> values_;
  std::map<std::u16string, CComVariant> volatile_;
  IDispatch* parent_ = nullptr;  // not counted: the parent holds this item
  IUnknown* parentIdentity_ = nullptr;
  std::optional<std::u16string> name_, key_, fileName_;
  bool keySave_ = false;
  LONG mode_ = 0;
  bool dirty_ = false;
  bool loaded_ = false;
  std::u16string itemClassName_;
  std::u16string xmlProgId_;
  std::u16string source_;  // "pfj." and the class: where its errors come from
};

// The template over a class T, which gives its class constants and its InitValues.
template <class T>
class ATL_NO_VTABLE CLCItemBase : public CComObjectRootEx<CComSingleThreadModel>, public CLCItemCore {
 protected:
  CLCItemBase() : CLCItemCore(T::kItemClassName, T::kXmlProgId, T::kClassName) {}
};

}  // namespace qebo::qbcabinet
