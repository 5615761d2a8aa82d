#pragma once
// The download status callbacks the screens hand to the communication object: the window to tell
// (hMainWindow), an abort flag (nAbort) and the console, with IBindStatusCallback. The shared
// members are one template over the class's interface and identity (Traits); what a callback does
// with progress and the end of the transfer comes from Traits::OnProgress / OnStopBinding.
// OnProgress and OnStopBinding run on the communication object's worker thread: they read the
// abort flag and post to the window, nothing else.
#include <atomic>

#include <inet/urlmon.h>
#include <winuser.h>

#include "qbwizards.h"

namespace qebo::qbwizards {

template <class Traits>
class ATL_NO_VTABLE CLCDownloadCallback : public CComObjectRootEx<CComSingleThreadModel>,
                                          public CComCoClass<CLCDownloadCallback<Traits>, Traits::clsid>,
                                          public IDispatchImpl<typename Traits::Itf>,
                                          public ISupportErrorInfoImpl<Traits::iid>,
                                          public IBindStatusCallback {
 public:
  using Itf = typename Traits::Itf;
  DECLARE_REGISTRY(CLCDownloadCallback, Traits::progId, Traits::viProgId, Traits::description,
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCDownloadCallback)
  COM_INTERFACE_ENTRY_IID(*Traits::iid, Itf)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IBindStatusCallback)
  END_COM_MAP()

  STDMETHOD(Initialize)(IDispatch* pConsole) override {
    console_ = pConsole;
    return S_OK;
  }
  STDMETHOD(get_hMainWindow)(LONG* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = window_.load();
    return S_OK;
  }
  // Only a window is taken.
  STDMETHOD(put_hMainWindow)(LONG newVal) override {
    if (!::IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(newVal)))) return E_INVALIDARG;
    window_ = newVal;
    return S_OK;
  }
  STDMETHOD(get_nAbort)(SHORT* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = abort_.load();
    return S_OK;
  }
  STDMETHOD(put_nAbort)(SHORT newVal) override {
    abort_ = newVal;
    return S_OK;
  }

  STDMETHOD(OnStartBinding)(DWORD, IBinding*) override { return E_NOTIMPL; }
  STDMETHOD(GetPriority)(LONG*) override { return E_NOTIMPL; }
  STDMETHOD(OnLowResource)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(OnProgress)(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR statusText) override {
    return Traits::OnProgress(abort_.load(), window(), progress, progressMax, statusCode, statusText);
  }
  STDMETHOD(OnStopBinding)(HRESULT hresult, LPCWSTR text) override {
    return Traits::OnStopBinding(window(), hresult, text);
  }
  STDMETHOD(GetBindInfo)(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
  STDMETHOD(OnDataAvailable)(DWORD, DWORD, tagFORMATETC*, tagSTGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(OnObjectAvailable)(REFIID, IUnknown*) override { return E_NOTIMPL; }

  IDispatch* Console() const { return console_; }

 private:
  HWND window() const { return reinterpret_cast<HWND>(static_cast<intptr_t>(window_.load())); }
  CComPtr<IDispatch> console_;
  std::atomic<LONG> window_{0};
  std::atomic<SHORT> abort_{0};
};

// The business-ID login's callback: stops the wait when asked to, and posts the login's result.
struct A057CallbackTraits {
  using Itf = CLIA057_CB;
  static constexpr const CLSID* clsid = &CLSID_CLCA057_CB;
  static constexpr const IID* iid = &IID_CLIA057_CB;
  static constexpr const char16_t* progId = u"pfj.CLCA057_CB.1";
  static constexpr const char16_t* viProgId = u"pfj.CLCA057_CB";
  static constexpr const char16_t* description = u"CLCA057_CB Class";
  static HRESULT OnProgress(SHORT abort, HWND window, ULONG, ULONG, ULONG, LPCWSTR);
  static HRESULT OnStopBinding(HWND window, HRESULT hresult, LPCWSTR text);
};
using CLCA057_CB = CLCDownloadCallback<A057CallbackTraits>;

}  // namespace qebo::qbwizards
