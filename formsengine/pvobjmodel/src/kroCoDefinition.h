#pragma once
// The automation faces of an XO definition and of one of its qualifiers; both are handed out
// by other objects (the container, the definition) and cannot be created by class.
#include "XoComSupport.h"
#include "kroXODefinition.h"

namespace qebo::pvobjmodel {

class ATL_NO_VTABLE kroCoDefinition
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<kroCoDefinition, &CLSID_XoDefinition>,
      public IDispatchImpl<IDefinition, &__uuidof(IDefinition), &LIBID_pvobjmodelLib>,
      public ISupportErrorInfoImpl<&__uuidof(IDefinition)> {
 public:
  BEGIN_COM_MAP(kroCoDefinition)
  COM_INTERFACE_ENTRY(IDefinition)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // A new object over the definition; `keeper` (the container) lives as long as it does.
  static CComPtr<kroCoDefinition> Make(kroXODefinition* definition, IUnknown* keeper);

  STDMETHODIMP LookUpQualifier(BSTR sQualifierName, IQualifier** ppIQualifier) override;
  STDMETHODIMP Open(BSTR sFileName) override;
  STDMETHODIMP New(BSTR sObjectName, IProperty** ppIProperty) override;

 private:
  kroXODefinition* definition_ = nullptr;
  CComPtr<IUnknown> keeper_;
};

class ATL_NO_VTABLE kroCoQualifier
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<kroCoQualifier, &CLSID_XoQualifier>,
      public IDispatchImpl<IQualifier, &__uuidof(IQualifier), &LIBID_pvobjmodelLib>,
      public ISupportErrorInfoImpl<&__uuidof(IQualifier)> {
 public:
  BEGIN_COM_MAP(kroCoQualifier)
  COM_INTERFACE_ENTRY(IQualifier)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  static CComPtr<kroCoQualifier> Make(kroXOQualifier* qualifier, IUnknown* keeper);

  STDMETHODIMP Convert(VARIANT vInValue, BSTR sQualifierName, VARIANT* vOutValue) override;

 private:
  kroXOQualifier* qualifier_ = nullptr;
  CComPtr<IUnknown> keeper_;
};

}  // namespace qebo::pvobjmodel
