// The control host window: creates the control named by the window text, is its client,
// in-place and control site, and tears it down when the window goes.
#include <winui/atlhost.h>

#include <atomic>
#include <string>

namespace {

class HostSite final : public IOleClientSite, public IOleInPlaceSite, public IOleControlSite {
 public:
  explicit HostSite(HWND hwnd) : hwnd_(hwnd) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleControlSite)
      *out = static_cast<IOleControlSite*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** mk) override {
    if (mk) *mk = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow / IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = hwnd_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override {
    inPlace_ = true;
    return S_OK;
  }
  STDMETHODIMP OnUIActivate() override {
    uiActive_ = true;
    return S_OK;
  }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO) override {
    if (frame) *frame = nullptr;
    if (doc) *doc = nullptr;
    RECT rc{};
    ::GetClientRect(hwnd_, &rc);
    if (pos) *pos = rc;
    if (clip) *clip = rc;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override {
    uiActive_ = false;
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivate() override {
    inPlace_ = false;
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleControlSite
  STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
  STDMETHODIMP GetExtendedControl(IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = external_;
    if (!external_) return E_NOTIMPL;
    external_->AddRef();
    return S_OK;
  }
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
  STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

  // Creates and activates the control; on failure nothing is kept.
  HRESULT attach(const std::u16string& name) {
    if (name.empty()) return E_INVALIDARG;
    CLSID clsid{};
    HRESULT hr =
        name.front() == u'{' ? CLSIDFromString(name.c_str(), &clsid) : CLSIDFromProgID(name.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(&control_));
    if (FAILED(hr)) return hr;
    if (SUCCEEDED(control_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject_)))) {
      oleObject_->SetClientSite(static_cast<IOleClientSite*>(this));
      RECT rc{};
      ::GetClientRect(hwnd_, &rc);
      hr = oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, hwnd_,
                              &rc);
      if (FAILED(hr)) {
        detach();
        return hr;
      }
    }
    return S_OK;
  }
  void resize(int cx, int cy) {
    IOleInPlaceObject* inPlace = nullptr;
    if (control_ &&
        SUCCEEDED(control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
      RECT rc{0, 0, cx, cy};
      inPlace->SetObjectRects(&rc, &rc);
      inPlace->Release();
    }
  }
  void detach() {
    if (oleObject_) {
      IOleInPlaceObject* inPlace = nullptr;
      if (SUCCEEDED(oleObject_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->InPlaceDeactivate();
        inPlace->Release();
      }
      oleObject_->Close(OLECLOSE_NOSAVE);
      oleObject_->SetClientSite(nullptr);
      oleObject_->Release();
      oleObject_ = nullptr;
    }
    if (control_) control_->Release();
    control_ = nullptr;
    setExternal(nullptr);
  }
  void setExternal(IDispatch* disp) {
    if (disp) disp->AddRef();
    if (external_) external_->Release();
    external_ = disp;
  }
  IUnknown* control() const { return control_; }

 private:
  ~HostSite() = default;
  std::atomic<ULONG> refs_{1};
  HWND hwnd_;
  IUnknown* control_ = nullptr;
  IOleObject* oleObject_ = nullptr;
  IDispatch* external_ = nullptr;
  bool inPlace_ = false;
  bool uiActive_ = false;
};

HostSite* siteOf(HWND hwnd) { return reinterpret_cast<HostSite*>(::GetWindowLongPtrW(hwnd, 0)); }

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      auto* site = new HostSite(hwnd);
      ::SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(site));
      std::u16string name = cs->lpszName ? std::u16string(cs->lpszName) : std::u16string();
      if (FAILED(site->attach(name))) return -1;  // the window is not created without its control
      return 0;
    }
    case WM_SIZE:
      if (auto* site = siteOf(hwnd)) site->resize(LOWORD(lp), HIWORD(lp));
      break;
    case WM_DESTROY:  // the control's windows still exist here
      if (auto* site = siteOf(hwnd)) site->detach();
      break;
    case WM_NCDESTROY:
      if (auto* site = siteOf(hwnd)) {
        ::SetWindowLongPtrW(hwnd, 0, 0);
        site->Release();
      }
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

BOOL AtlAxWinInit() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = hostProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = CAXWIN_CLASSNAME;
    return ::RegisterClassExW(&wc) != 0;
  }();
  return registered ? TRUE : FALSE;
}

HRESULT AtlAxGetControl(HWND hwnd, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  auto* site = ::IsWindow(hwnd) ? siteOf(hwnd) : nullptr;
  if (!site || !site->control()) return E_FAIL;
  *control = site->control();
  (*control)->AddRef();
  return S_OK;
}

HRESULT AtlAxGetHost(HWND hwnd, IUnknown** host) {
  if (!host) return E_POINTER;
  *host = nullptr;
  auto* site = ::IsWindow(hwnd) ? siteOf(hwnd) : nullptr;
  if (!site) return E_FAIL;
  return site->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(host));
}

HRESULT AtlAxSetExternalDispatch(HWND hwnd, IDispatch* disp) {
  auto* site = ::IsWindow(hwnd) ? siteOf(hwnd) : nullptr;
  if (!site) return E_FAIL;
  site->setExternal(disp);
  return S_OK;
}
