#pragma once
// The automation face of one XO text container ("Palvex.XoContainer.1").
#include <memory>

#include "XoComSupport.h"
#include "kroXOContainer.h"

namespace qebo::pvobjmodel {

class ATL_NO_VTABLE kroCoXOContainer
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<kroCoXOContainer, &CLSID_XoContainer>,
      public IDispatchImpl<IXOContainer2, &__uuidof(IXOContainer2), &LIBID_pvobjmodelLib>,
      public ISupportErrorInfoImpl<&__uuidof(IXOContainer)> {
 public:
  DECLARE_REGISTRY(kroCoXOContainer, u"Palvex.XoContainer.1", u"Palvex.XoContainer",
                   u"Palvex XO Container Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(kroCoXOContainer)
  COM_INTERFACE_ENTRY(IXOContainer2)
  COM_INTERFACE_ENTRY(IXOContainer)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();

  STDMETHODIMP Open(BSTR sFileName, VARIANT bRootOnly) override;
  STDMETHODIMP OpenDefinition(BSTR sFileName, IDefinition** piDefinition) override;
  STDMETHODIMP Create(BSTR sFileName) override;
  STDMETHODIMP Append(IProperty* pIProperty, VARIANT_BOOL bFilterDuplicates) override;
  STDMETHODIMP get_Count(VARIANT* Count) override;
  STDMETHODIMP get_Objects(VARIANT* oObjects) override;
  STDMETHODIMP WriteInFile(BSTR bsFileName, BSTR bsBuffer, BSTR bsSearchString, BSTR bsStartString,
                           BSTR bsEndString) override;
  STDMETHODIMP get_RootObject(IPropertyObject** pIPropertyObject) override;
  STDMETHODIMP put_RootObject(IPropertyObject* pIPropertyObject) override;
  STDMETHODIMP OpenString(BSTR bsString, VARIANT bRootOnly) override;
  STDMETHODIMP SaveString(BSTR* bsString) override;

  kroXOContainer* Core() { return core_.get(); }

 private:
  template <class F>
  HRESULT Guarded(F&& body, const IID& iid = __uuidof(IXOContainer2)) {
    return XoGuard(core_ != nullptr, u"Palvex.XoContainer.1", iid, std::forward<F>(body));
  }
  IUnknown* Keeper() { return static_cast<IXOContainer2*>(this); }

  std::unique_ptr<kroXOContainer> core_;
};

}  // namespace qebo::pvobjmodel
