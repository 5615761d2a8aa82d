#pragma once
// The container template: a named collection of items of one class, ordered by the CP932
// bytes of the names. The eleven container classes differ only in their class constants.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CLCItemBase.h"

namespace qebo::qbcabinet {

// The shared part of every container; the classes add the object root and the interface map.
class ATL_NO_VTABLE CLCContainerCore
    : public IDispatchImpl<CLIContainer, &IID_CLIContainer, &LIBID_qbcabinet>,
      public ISupportErrorInfoImpl<&IID_CLIContainer>,
      public IStoreLink {
 public:
  STDMETHODIMP_(void) ForgetParent(IUnknown* parentIdentity) override;
  STDMETHODIMP WriteXml(CLCXmlWriter& parent) override;
  STDMETHODIMP LoadUserFile(BSTR) override { return E_NOTIMPL; }

  STDMETHODIMP CreateItem(BSTR bstrName, IDispatch** ppItem) override;
  STDMETHODIMP GetItem(BSTR bstrName, IDispatch** ppItem) override;
  STDMETHODIMP SelectItem(BSTR bstrName) override;
  STDMETHODIMP GetSelectionItem(IDispatch** ppItem) override;
  STDMETHODIMP DeleteItem(BSTR bstrName) override;
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP Item(LONG nIndex, IDispatch** ppItem) override;
  STDMETHODIMP get__NewEnum(IUnknown** pVal) override;
  STDMETHODIMP FromXmlString(BSTR bstrXml) override;
  STDMETHODIMP ToXmlString(BSTR* pXml) override;
  STDMETHODIMP get_BasePath(BSTR* pVal) override;
  STDMETHODIMP put_BasePath(BSTR newVal) override;
  STDMETHODIMP get_Parent(IDispatch** pVal) override;
  STDMETHODIMP put_Parent(IDispatch* newVal) override;
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP SetComplete() override;
  STDMETHODIMP SetAbort() override;
  STDMETHODIMP IsDirty(VARIANT* pVal) override;
  STDMETHODIMP ToXmlFile() override;

 protected:
  CLCContainerCore(std::u16string_view name, std::u16string_view progId, std::u16string_view childProgId,
                   bool fileBacked, const char* className);
  virtual ~CLCContainerCore();

 private:
  IDispatch* Self() { return static_cast<CLIContainer*>(this); }
  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<CLIContainer*>(this)); }
  void TellParentDirty();
  // Items and containers from the top of the tree down to this container, this one included
  // (counted up to one past kMaxObjectNesting).
  size_t Nesting();
  // One child's entry attributes (escaped), or E_INVALIDARG for a text XML cannot carry.
  struct Entry {
    CComPtr<CLIItem> item;
    std::u16string fileName, key, mode, name;
    bool keySave = false;
  };
  Entry ReadEntry(const VARIANT& child);
  // The string form into a writer (throws ComError).
  void WriteXmlBody(CLCXmlWriter& w);

  std::unique_ptr<ValueMap> children_;
  CComPtr<CLIItem> selection_;
  std::optional<std::u16string> basePath_;
  CLIItem* parent_ = nullptr;  // not counted: the parent holds this container
  IUnknown* parentIdentity_ = nullptr;
  std::u16string name_, progId_, childProgId_;
  bool fileBacked_;
  std::u16string source_;  // "pfj." and the class: where its errors come from
};

template <class T>
class ATL_NO_VTABLE CLCContainerBase : public CComObjectRootEx<CComSingleThreadModel>,
                                       public CLCContainerCore {
 protected:
  CLCContainerBase()
      : CLCContainerCore(T::kContainerName, T::kProgId, T::kChildProgId, T::kFileBacked, T::kClassName) {}
};

}  // namespace qebo::qbcabinet
