#pragma once
// The naming manager: finds a free display name for a new item ("N", "N(2)", ...) and, for
// user files with name tables, remembers per wished name the last number handed out.
#include "CLCItemBase.h"

namespace qebo::cabinet {

class CLCNamingManager final : public DispatchImpl<CLINamingManager>, public ISupportErrorInfo {
 public:
  CLCNamingManager();
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

  STDMETHODIMP CreateNamedItem(BSTR bstrName, IDispatch* pContainer, CL_CONTAINER_TYPE ContainerType,
                               IDispatch** ppItem) override;
  STDMETHODIMP Initialize(BSTR bsRev, IDispatch* pCabinet) override;

 private:
  ~CLCNamingManager();
  Ptr<CLIItem> cabinet_;
  bool tables_ = false;
  std::atomic<ULONG> refs_{0};
};

}  // namespace qebo::cabinet
