// The test control: a Static child window activated in place through its site.
#include "axcontrol.h"

class ATL_NO_VTABLE CQeboTestAxControl : public CComObjectRootEx<CComSingleThreadModel>,
                                         public CComCoClass<CQeboTestAxControl, &CLSID_QeboTestAxControl>,
                                         public IOleObject,
                                         public IOleInPlaceObject,
                                         public ITestAxProbe {
 public:
  DECLARE_REGISTRY(CQeboTestAxControl, u"QeboTest.AxControl.1", u"QeboTest.AxControl", u"QeboTest AxControl",
                   THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CQeboTestAxControl)
  BEGIN_COM_MAP(CQeboTestAxControl)
  COM_INTERFACE_ENTRY(IOleObject)
  COM_INTERFACE_ENTRY(IOleInPlaceObject)
  COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
  COM_INTERFACE_ENTRY(ITestAxProbe)
  END_COM_MAP()

  void FinalRelease() {
    if (child_) ::DestroyWindow(child_);
    if (site_) site_->Release();
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** site) override {
    *site = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override {
    ++closes_;
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND parent, LPCRECT pos) override {
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_SHOW)
      return E_NOTIMPL;
    IOleClientSite* site = active ? active : site_;
    if (!site) return E_UNEXPECTED;
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) return E_FAIL;
    HRESULT hr = inPlace->CanInPlaceActivate();
    HWND host = nullptr;
    if (hr == S_OK) hr = inPlace->GetWindow(&host);
    if (SUCCEEDED(hr) && host != parent) hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) hr = inPlace->OnInPlaceActivate();
    if (SUCCEEDED(hr) && !child_) {
      RECT rc = pos ? *pos : RECT{};
      child_ = ::CreateWindowExW(0, u"Static", u"制御", WS_CHILD | WS_VISIBLE, rc.left, rc.top,
                                 rc.right - rc.left, rc.bottom - rc.top, host, nullptr, nullptr, nullptr);
      if (!child_) hr = E_FAIL;
    }
    if (SUCCEEDED(hr) && verb == OLEIVERB_UIACTIVATE) hr = inPlace->OnUIActivate();
    inPlace->Release();
    return hr;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override {
    *clsid = CLSID_QeboTestAxControl;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    *status = 0;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(tagLOGPALETTE*) override { return E_NOTIMPL; }

  // IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = child_;
    return child_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
  STDMETHODIMP InPlaceDeactivate() override {
    if (child_) ::DestroyWindow(child_);
    child_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
    if (!child_) return OLE_E_NOT_INPLACEACTIVE;
    ::MoveWindow(child_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // ITestAxProbe
  STDMETHODIMP External(IDispatch** disp) override {
    *disp = nullptr;
    if (!site_) return E_UNEXPECTED;
    IOleControlSite* control = nullptr;
    HRESULT hr = site_->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&control));
    if (FAILED(hr)) return hr;
    hr = control->GetExtendedControl(disp);
    control->Release();
    return hr;
  }
  STDMETHODIMP State(HWND* child, BOOL* hasSite, LONG* closes) override {
    *child = child_;
    *hasSite = site_ ? TRUE : FALSE;
    *closes = closes_;
    return S_OK;
  }

 private:
  IOleClientSite* site_ = nullptr;
  HWND child_ = nullptr;
  LONG closes_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestAxControl, CQeboTestAxControl)

inline constexpr GUID LIBID_QeboTestAxLib = qebo_guid("7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F20");
QEBO_COM_MODULE(&LIBID_QeboTestAxLib, 1, 0, u"QeboTest AxControl 1.0 Type Library")
