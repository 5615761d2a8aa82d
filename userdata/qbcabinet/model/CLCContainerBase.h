#pragma once
// The container template: a named collection of items of one class, ordered by the CP932
// bytes of the names. The eleven container classes differ only in their class constants.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CLCItemBase.h"

namespace qebo::cabinet {

class CLCContainerCore : public DispatchImpl<CLIContainer>, public ISupportErrorInfo, public IStoreLink {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;
  STDMETHODIMP_(void) ForgetParent(IUnknown* parentIdentity) override;

  STDMETHODIMP CreateItem(BSTR bstrName, IDispatch** ppItem) override;
  STDMETHODIMP GetItem(BSTR bstrName, IDispatch** ppItem) override;
  STDMETHODIMP SelectItem(BSTR bstrName) override;
  STDMETHODIMP GetSelectionItem(IDispatch** ppItem) override;
  STDMETHODIMP DeleteItem(BSTR bstrName) override;
  STDMETHODIMP get_Count(long* pVal) override;
  STDMETHODIMP Item(long nIndex, IDispatch** ppItem) override;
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
  // One child's entry attributes (escaped), or E_INVALIDARG for a text XML cannot carry.
  struct Entry {
    Ptr<CLIItem> item;
    std::u16string fileName, key, mode, name;
    bool keySave = false;
  };
  Entry ReadEntry(const VARIANT& child);

  std::unique_ptr<ValueMap> children_;
  Ptr<CLIItem> selection_;
  std::optional<std::u16string> basePath_;
  CLIItem* parent_ = nullptr;  // not counted: the parent holds this container
  IUnknown* parentIdentity_ = nullptr;
  std::u16string name_, progId_, childProgId_;
  bool fileBacked_;
  const char* className_;
  std::atomic<ULONG> refs_{0};
};

template <class T>
class CLCContainerBase : public CLCContainerCore {
 protected:
  CLCContainerBase()
      : CLCContainerCore(T::kContainerName, T::kProgId, T::kChildProgId, T::kFileBacked, T::kClassName) {}
};

// The enumerator containers hand out: a snapshot of the children.
class CLCEnumVARIANT final : public IEnumVARIANT {
 public:
  explicit CLCEnumVARIANT(std::vector<Variant> items, size_t current = 0);
  static HRESULT Create(std::vector<Variant> items, IUnknown** out);
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  STDMETHODIMP Skip(ULONG celt) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumVARIANT** ppEnum) override;

 private:
  ~CLCEnumVARIANT();
  std::vector<Variant> items_;
  size_t current_;
  std::atomic<ULONG> refs_{0};
};

}  // namespace qebo::cabinet
