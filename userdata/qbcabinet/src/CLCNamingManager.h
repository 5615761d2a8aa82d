#pragma once
// The naming manager: finds a free display name for a new item ("N", "N(2)", ...) and, for
// user files with name tables, remembers per wished name the last number handed out.
#include "CLCItemBase.h"

namespace qebo::qbcabinet {

class ATL_NO_VTABLE CLCNamingManager
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCNamingManager, &CLSID_CLCNamingManager>,
      public IDispatchImpl<CLINamingManager, &IID_CLINamingManager, &LIBID_qbcabinet>,
      public ISupportErrorInfoImpl<&IID_CLINamingManager> {
 public:
  DECLARE_REGISTRY(CLCNamingManager, u"pfj.NamingManager.1", u"pfj.NamingManager", u"CLCNamingManager Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCNamingManager)
  COM_INTERFACE_ENTRY(CLINamingManager)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP CreateNamedItem(BSTR bstrName, IDispatch* pContainer, CL_CONTAINER_TYPE ContainerType,
                               IDispatch** ppItem) override;
  STDMETHODIMP Initialize(BSTR bsRev, IDispatch* pCabinet) override;

 private:
  CComPtr<CLIItem> cabinet_;
  bool tables_ = false;
};

}  // namespace qebo::qbcabinet
