#pragma once
// Lends IPersistPropertyBag to any object: through the object's own bag persistence, else its
// persistent stream kept as text under "KROPropertyStream", else property by property through
// its type information.
#include "XoComSupport.h"

namespace qebo::pvobjmodel {

class ATL_NO_VTABLE kroCoXOPersistPropertyBag
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<kroCoXOPersistPropertyBag, &CLSID_XoPersistPropertyBag>,
      public IXOPersistPropertyBag {
 public:
  DECLARE_REGISTRY(kroCoXOPersistPropertyBag, u"XOPersistPropertyBag.XOPersistPropertyBag.1",
                   u"XOPersistPropertyBag.XOPersistPropertyBag", u"XOPersistPropertyBag Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(kroCoXOPersistPropertyBag)
  COM_INTERFACE_ENTRY(IXOPersistPropertyBag)
  COM_INTERFACE_ENTRY(IPersistPropertyBag)
  END_COM_MAP()

  static CComPtr<kroCoXOPersistPropertyBag> Make();

  STDMETHODIMP GetClassID(CLSID* pClassID) override;
  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  STDMETHODIMP Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  STDMETHODIMP SetObjectDispatch(IUnknown* poOleObj) override;
  STDMETHODIMP GetObject(IUnknown** ppOleObj) override;

 private:
  HRESULT Transfer(IPropertyBag* bag, IErrorLog* log, bool save);
  HRESULT TransferOne(IDispatch* object, IPropertyBag* bag, IErrorLog* log, bool save, MEMBERID id,
                      const std::u16string& name, VARTYPE declared);

  CComPtr<IUnknown> object_;
  CComPtr<IPersistPropertyBag> bag_;
};

}  // namespace qebo::pvobjmodel
