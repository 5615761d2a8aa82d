#pragma once
// The IC card's surface data.
#include "signerbase.h"

namespace qebo::qbsigner {

// The card's surface data is held by the card's own application, whose commands are not known
// here: reading reports that the card cannot be read, and the password is not used or kept.
class ATL_NO_VTABLE CLISurface : public CComObjectRootEx<CComSingleThreadModel>,
                                 public CComCoClass<CLISurface, &CLSID_CLISurface>,
                                 public IDispatchImpl<ICLISurface>,
                                 public ISupportErrorInfoImpl<&IID_ICLISurface> {
 public:
  DECLARE_REGISTRY(CLISurface, u"qbsigner.CLISurface.1", u"qbsigner.CLISurface", u"CLISurface Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLISurface)
  COM_INTERFACE_ENTRY(ICLISurface)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  STDMETHODIMP get_Name(VARIANT* pVal) override { return empty(pVal); }
  STDMETHODIMP get_Address(VARIANT* pVal) override { return empty(pVal); }
  STDMETHODIMP get_BirthDate(BSTR* pVal) override { return qebo::com::Out(pVal, u""); }
  STDMETHODIMP get_Sex(BSTR* pVal) override { return qebo::com::Out(pVal, u""); }
  STDMETHODIMP Read(BSTR, BSTR* errorCode, BSTR* errorDetail) override {
    if (!errorCode || !errorDetail) return E_POINTER;
    qebo::com::Out(errorCode, u"HE10001E");
    qebo::com::Out(errorDetail, u"カードの券面情報を読み取れません。");
    return Error(u"カードの券面情報を読み取れません。", IID_ICLISurface,
                 HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
  }

 private:
  static HRESULT empty(VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    VariantInit(pVal);
    return S_OK;
  }
};

}  // namespace qebo::qbsigner
