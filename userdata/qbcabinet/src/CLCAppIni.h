#pragma once
// The read-only settings object over "pfjclient.ini": "param" elements at any depth, looked
// up by their "name" (and "VR") attributes; the first match in document order wins.
#include <optional>
#include <vector>

#include <xmlkit/platform.h>

#include "CLCItemBase.h"

namespace qebo::qbcabinet {

class ATL_NO_VTABLE CLCAppIni : public CComObjectRootEx<CComSingleThreadModel>,
                                public CComCoClass<CLCAppIni, &CLSID_CLCAppIni>,
                                public IDispatchImpl<CLIItem, &IID_CLIItem, &LIBID_qbcabinet>,
                                public IDispatchImpl<CLIItem2, &IID_CLIItem2, &LIBID_qbcabinet>,
                                public ISupportErrorInfoImpl<&IID_CLIItem, &IID_CLIItem2> {
 public:
  DECLARE_REGISTRY(CLCAppIni, u"pfj.CLCAppIni.1", u"pfj.CLCAppIni", u"CLCAppIni Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCAppIni)
  COM_INTERFACE_ENTRY(CLIItem)
  COM_INTERFACE_ENTRY2(IDispatch, CLIItem)
  COM_INTERFACE_ENTRY(CLIItem2)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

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
  STDMETHODIMP get_KeySave(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_KeySave(LONG) override { return E_NOTIMPL; }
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
  HRESULT Find(std::u16string_view name, const std::u16string_view* version, VARIANT* pValue);
  qebo::xml::Platform xml_;  // the XML library, for the object's lifetime
  std::optional<std::vector<Setting>> document_;
};

}  // namespace qebo::qbcabinet
