#pragma once
// Comparison of issuer and distinguished names.
#include "signerbase.h"

namespace qebo::qbsigner {

class ATL_NO_VTABLE CLCSignerUtility : public CComObjectRootEx<CComSingleThreadModel>,
                                       public CComCoClass<CLCSignerUtility, &CLSID_CLCSignerUtility>,
                                       public IDispatchImpl<ICLCSignerUtility> {
 public:
  DECLARE_REGISTRY(CLCSignerUtility, u"pfj.CLCSignerUtility.1", u"pfj.CLCSignerUtility",
                   u"CLCSignerUtility Class", THREADFLAGS_BOTH)
  BEGIN_COM_MAP(CLCSignerUtility)
  COM_INTERFACE_ENTRY(ICLCSignerUtility)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP CompareName(BSTR given, BSTR listed, LONG* result) override {
    return qebo::com::Guard(
        u"pfj.CLCSignerUtility",
        [&]() -> HRESULT {
          if (!result) return E_POINTER;
          *result = qbsigner::compareNames(qebo::com::BstrView(given), qebo::com::BstrView(listed));
          return S_OK;
        },
        IID_ICLCSignerUtility);
  }
};

}  // namespace qebo::qbsigner
