#pragma once
// The read-only settings object over "pfjclient.ini": "param" elements at any depth, looked
// up by their "name" (and "VR") attributes; the first match in document order wins.
#include <optional>
#include <vector>

#include "CLCItemBase.h"

namespace qebo::cabinet {

class CLCAppIni final : public DispatchImpl<CLIItem>, public CLIItem2, public ISupportErrorInfo {
 public:
  CLCAppIni();
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;
  // IDispatch answers for CLIItem.
  STDMETHODIMP GetTypeInfoCount(UINT* p) override { return DispatchImpl<CLIItem>::GetTypeInfoCount(p); }
  STDMETHODIMP GetTypeInfo(UINT i, LCID l, ITypeInfo** p) override { return DispatchImpl<CLIItem>::GetTypeInfo(i, l, p); }
  STDMETHODIMP GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
    return DispatchImpl<CLIItem>::GetIDsOfNames(r, n, c, l, d);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e, UINT* a) override {
    return DispatchImpl<CLIItem>::Invoke(id, r, l, f, p, v, e, a);
  }

  STDMETHODIMP GetValue(BSTR bstrName, VARIANT* pValue) override;
  STDMETHODIMP GetValue(BSTR bstrName, BSTR bstrVersion, VARIANT* pValue) override;
  STDMETHODIMP FromXmlString(BSTR bstrXml) override;
  // Every other member: E_NOTIMPL, nothing changes.
  STDMETHODIMP SetValue(BSTR, VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP ToXmlString(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Name(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Key(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Key(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_KeySave(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_KeySave(long) override { return E_NOTIMPL; }
  STDMETHODIMP get_FileName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_FileName(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP SetComplete() override { return E_NOTIMPL; }
  STDMETHODIMP SetAbort() override { return E_NOTIMPL; }
  STDMETHODIMP get_Mode(VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Mode(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_Parent(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP put_Parent(IDispatch*) override { return E_NOTIMPL; }
  STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
  STDMETHODIMP IsLoaded() override { return E_NOTIMPL; }
  STDMETHODIMP SetDirty(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP GetVolatile(BSTR, VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP SetVolatile(BSTR, VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP GetValueSpecialEncoding(BSTR, VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetValueSpecialDecoding(BSTR, VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP ToXmlFile() override { return E_NOTIMPL; }

  struct Setting {
    std::u16string name, version, value;
  };

 private:
  ~CLCAppIni();
  HRESULT Find(std::u16string_view name, const std::u16string_view* version, VARIANT* pValue);
  std::optional<std::vector<Setting>> document_;
  std::atomic<ULONG> refs_{0};
};

}  // namespace qebo::cabinet
