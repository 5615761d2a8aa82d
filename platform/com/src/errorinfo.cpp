// Error information: one slot per thread, taken (and emptied) by GetErrorInfo.
#include <atomic>
#include <new>
#include <string>

#include <oleauto.h>
#include <com/refcounted.h>

namespace {

class ErrorInfo final : public qebo::com::RefCounted<ErrorInfo, IErrorInfo, ICreateErrorInfo> {
 public:
  STDMETHODIMP GetGUID(GUID* pGUID) override {
    if (!pGUID) return E_INVALIDARG;
    *pGUID = guid_;
    return S_OK;
  }
  STDMETHODIMP GetSource(BSTR* p) override { return give(source_, p); }
  STDMETHODIMP GetDescription(BSTR* p) override { return give(description_, p); }
  STDMETHODIMP GetHelpFile(BSTR* p) override { return give(helpFile_, p); }
  STDMETHODIMP GetHelpContext(DWORD* p) override {
    if (!p) return E_INVALIDARG;
    *p = helpContext_;
    return S_OK;
  }

  STDMETHODIMP SetGUID(REFGUID rguid) override {
    guid_ = rguid;
    return S_OK;
  }
  STDMETHODIMP SetSource(LPOLESTR s) override { return take(source_, s); }
  STDMETHODIMP SetDescription(LPOLESTR s) override { return take(description_, s); }
  STDMETHODIMP SetHelpFile(LPOLESTR s) override { return take(helpFile_, s); }
  STDMETHODIMP SetHelpContext(DWORD c) override {
    helpContext_ = c;
    return S_OK;
  }

 private:
  static HRESULT give(const std::u16string& s, BSTR* p) {
    if (!p) return E_INVALIDARG;
    *p = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    return *p ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT take(std::u16string& field, LPOLESTR s) {
    field = s ? s : u"";
    return S_OK;
  }

  GUID guid_ = GUID_NULL;
  std::u16string source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

struct Slot {
  IErrorInfo* info = nullptr;
  ~Slot() {
    if (info) info->Release();
  }
};
thread_local Slot t_slot;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = new (std::nothrow) ErrorInfo;
  return *pperrinfo ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo) {
  if (perrinfo) perrinfo->AddRef();
  IErrorInfo* old = t_slot.info;
  t_slot.info = perrinfo;
  if (old) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = t_slot.info;
  t_slot.info = nullptr;
  return *pperrinfo ? S_OK : S_FALSE;
}
