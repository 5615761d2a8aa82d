#pragma once
// The template reader class: XFA template text to the form's property bag, and a bag filled by
// XFAPutRoot back to text. The container members it inherits are not served.
#include <com/kit.h>

#include "pvtemplatein.h"

namespace qebo::pvtemplatein {

class ATL_NO_VTABLE coXfapvobjmodel
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<coXfapvobjmodel, &CLSID_coXfapvobjmodel>,
      public IDispatchImpl<IXfapvobjmodel2, &__uuidof(IXfapvobjmodel2), &LIBID_pvtemplateinLib> {
 public:
  DECLARE_REGISTRY(coXfapvobjmodel, u"xfapvobjmodel.xfapvobjmodel.1", u"xfapvobjmodel.xfapvobjmodel",
                   u"xfapvobjmodel Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(coXfapvobjmodel)
  COM_INTERFACE_ENTRY(IXfapvobjmodel2)
  COM_INTERFACE_ENTRY(IXfapvobjmodel)
  COM_INTERFACE_ENTRY(IXOContainer2)
  COM_INTERFACE_ENTRY(IXOContainer)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  // IXOContainer, IXOContainer2: not served.
  STDMETHODIMP Open(BSTR, VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP OpenDefinition(BSTR, IDefinition**) override { return E_NOTIMPL; }
  STDMETHODIMP Create(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP Append(IProperty*, VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Count(VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Objects(VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP WriteInFile(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_RootObject(IPropertyObject**) override { return E_NOTIMPL; }
  STDMETHODIMP put_RootObject(IPropertyObject*) override { return E_NOTIMPL; }
  STDMETHODIMP OpenString(BSTR, VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP SaveString(BSTR*) override { return E_NOTIMPL; }

  // IXfapvobjmodel, IXfapvobjmodel2
  STDMETHODIMP put_Formatted(VARIANT_BOOL bFormatted) override {
    formatted_ = bFormatted;
    return S_OK;
  }
  STDMETHODIMP GetPropertyBag(BSTR pcSource, VARIANT bRootOnly, IPropertyBag** ppIPropertyBag) override;
  STDMETHODIMP PutPropertyBag(IPropertyBag* pIPropertyBag, BSTR* psText) override;

 private:
  VARIANT_BOOL formatted_ = VARIANT_TRUE;
};

}  // namespace qebo::pvtemplatein
