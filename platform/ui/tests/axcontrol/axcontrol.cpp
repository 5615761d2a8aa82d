// Test controls for the host window: a windowed one with a child window of its own and a
// windowless one that the host paints and feeds.
#include "axcontrol.h"

namespace {

// The windowed control's own window: notes the keys that reach it.
LRESULT CALLBACK childProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_KEYUP) {
    if (auto* record = reinterpret_cast<TestAxRecord*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      record->childKeys.push_back({msg, wp, lp});
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

const char16_t* childClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = childProc;
    wc.lpszClassName = u"QeboTestAxChild";
    return ::RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return u"QeboTestAxChild";
}

// Sets `frame`'s and the document window's active object as a UI-activating control does.
void setActiveObject(IOleInPlaceSite* site, IOleInPlaceActiveObject* object) {
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* doc = nullptr;
  RECT pos{}, clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  if (FAILED(site->GetWindowContext(&frame, &doc, &pos, &clip, &info))) return;
  if (frame) {
    frame->SetActiveObject(object, nullptr);
    frame->Release();
  }
  if (doc) {
    doc->SetActiveObject(object, nullptr);
    doc->Release();
  }
}

}  // namespace

class ATL_NO_VTABLE CQeboTestAxControl
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CQeboTestAxControl, &CLSID_QeboTestAxControl>,
      public IOleObject,
      public IOleInPlaceObject,
      public IOleInPlaceActiveObject,
      public IOleControl,
      public IPersistStreamInit,
      public IConnectionPointContainerImpl<CQeboTestAxControl>,
      public IConnectionPointImpl<CQeboTestAxControl, &IID_IPropertyNotifySink>,
      public IConnectionPointImpl<CQeboTestAxControl, &DIID_TestAxEvents>,
      public ITestAxProbe {
 public:
  DECLARE_REGISTRY(CQeboTestAxControl, u"QeboTest.AxControl.1", u"QeboTest.AxControl", u"QeboTest AxControl",
                   THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CQeboTestAxControl)
  BEGIN_COM_MAP(CQeboTestAxControl)
  COM_INTERFACE_ENTRY(IOleObject)
  COM_INTERFACE_ENTRY(IOleInPlaceObject)
  COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
  COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)
  COM_INTERFACE_ENTRY(IOleControl)
  COM_INTERFACE_ENTRY(IPersistStreamInit)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  COM_INTERFACE_ENTRY(ITestAxProbe)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(CQeboTestAxControl)
  CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
  CONNECTION_POINT_ENTRY(DIID_TestAxEvents)
  END_CONNECTION_POINT_MAP()

  HRESULT FinalConstruct() {
    ACCEL alt{FALT | FVIRTKEY, 'M', 1};
    accel_ = ::CreateAcceleratorTableW(&alt, 1);
    return S_OK;
  }
  void FinalRelease() {
    if (child_) ::DestroyWindow(child_);
    if (inPlaceSite_) inPlaceSite_->Release();
    if (site_) site_->Release();
    if (accel_) ::DestroyAcceleratorTable(accel_);
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    if (site) {
      ++record_.setClientSiteCalls;
      record_.steps.push_back("site");
    }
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
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_SHOW &&
        verb != OLEIVERB_PRIMARY)
      return E_NOTIMPL;
    IOleClientSite* site = active ? active : site_;
    if (!site) return E_UNEXPECTED;
    if (!inPlaceSite_) {
      IOleInPlaceSite* inPlace = nullptr;
      if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))))
        return E_FAIL;
      HRESULT hr = inPlace->CanInPlaceActivate();
      HWND host = nullptr;
      if (hr == S_OK) hr = inPlace->GetWindow(&host);
      if (SUCCEEDED(hr) && host != parent) hr = E_UNEXPECTED;
      if (SUCCEEDED(hr)) hr = inPlace->OnInPlaceActivate();
      if (SUCCEEDED(hr)) {
        RECT rc = pos ? *pos : RECT{};
        child_ = ::CreateWindowExW(0, childClass(), u"制御", WS_CHILD | WS_VISIBLE, rc.left, rc.top,
                                   rc.right - rc.left, rc.bottom - rc.top, host, nullptr, nullptr, nullptr);
        if (!child_) hr = E_FAIL;
      }
      if (FAILED(hr)) {
        inPlace->Release();
        return hr;
      }
      ::SetWindowLongPtrW(child_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record_));
      inPlaceSite_ = inPlace;
      record_.steps.push_back("inplace");
    }
    if (verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_PRIMARY) return activateUI();
    return S_OK;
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
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override {
    if (sink) {
      ++record_.advises;
      record_.steps.push_back("advise");
    }
    if (cookie) *cookie = 7;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    if (cookie == 7) record_.steps.push_back("unadvise");
    return S_OK;
  }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    *status = OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(tagLOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = child_;
    return child_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }

  // IOleInPlaceObject
  STDMETHODIMP InPlaceDeactivate() override {
    UIDeactivate();
    if (child_) ::DestroyWindow(child_);
    child_ = nullptr;
    if (inPlaceSite_) {
      inPlaceSite_->OnInPlaceDeactivate();
      inPlaceSite_->Release();
      inPlaceSite_ = nullptr;
    }
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override {
    if (!record_.uiActive) return S_OK;
    record_.uiActive = false;
    ++record_.uiDeactivations;
    setActiveObject(inPlaceSite_, nullptr);
    inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
  }
  STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
    if (!child_) return OLE_E_NOT_INPLACEACTIVE;
    ::MoveWindow(child_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    record_.translated.push_back({msg->message, msg->wParam, msg->lParam});
    return msg->message == WM_KEYDOWN && record_.swallowKey && msg->wParam == record_.swallowKey ? S_OK
                                                                                                 : S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IOleControl: Alt+M is the control's mnemonic.
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override {
    if (!info) return E_POINTER;
    info->hAccel = accel_;
    info->cAccel = 1;
    info->dwFlags = 0;
    return S_OK;
  }
  STDMETHODIMP OnMnemonic(MSG*) override {
    ++record_.mnemonics;
    return inPlaceSite_ ? activateUI() : S_OK;
  }
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
  STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

  // IPersistStreamInit: a saved state is one 32-bit number.
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    *clsid = CLSID_QeboTestAxControl;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM stream) override {
    ULONG read = 0;
    if (!stream || FAILED(stream->Read(&record_.loaded, sizeof record_.loaded, &read)) ||
        read != sizeof record_.loaded)
      return E_FAIL;
    record_.steps.push_back("load");
    return S_OK;
  }
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP InitNew() override {
    record_.steps.push_back("init");
    return S_OK;
  }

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
  STDMETHODIMP Record(TestAxRecord** record) override {
    *record = &record_;
    return S_OK;
  }

 private:
  HRESULT activateUI() {
    if (record_.uiActive) return S_OK;
    HRESULT hr = inPlaceSite_->OnUIActivate();
    if (FAILED(hr)) return hr;
    record_.uiActive = true;
    ++record_.uiActivations;
    setActiveObject(inPlaceSite_, static_cast<IOleInPlaceActiveObject*>(this));
    if (::GetFocus() != child_) ::SetFocus(child_);
    record_.steps.push_back("uiactivate");
    return S_OK;
  }

  IOleClientSite* site_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  HWND child_ = nullptr;
  HACCEL accel_ = nullptr;
  LONG closes_ = 0;
  TestAxRecord record_;
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestAxControl, CQeboTestAxControl)

class ATL_NO_VTABLE CQeboTestAxWindowless
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CQeboTestAxWindowless, &CLSID_QeboTestAxWindowless>,
      public IOleObject,
      public IOleInPlaceObjectWindowless,
      public IOleInPlaceActiveObject,
      public IViewObjectEx,
      public IQuickActivate,
      public IPointerInactive,
      public ITestAxProbe {
 public:
  DECLARE_REGISTRY(CQeboTestAxWindowless, u"QeboTest.AxWindowless.1", u"QeboTest.AxWindowless",
                   u"QeboTest AxWindowless", THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CQeboTestAxWindowless)
  BEGIN_COM_MAP(CQeboTestAxWindowless)
  COM_INTERFACE_ENTRY(IOleObject)
  COM_INTERFACE_ENTRY(IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY2(IOleInPlaceObject, IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)
  COM_INTERFACE_ENTRY(IViewObjectEx)
  COM_INTERFACE_ENTRY2(IViewObject2, IViewObjectEx)
  COM_INTERFACE_ENTRY2(IViewObject, IViewObjectEx)
  COM_INTERFACE_ENTRY(IQuickActivate)
  COM_INTERFACE_ENTRY(IPointerInactive)
  COM_INTERFACE_ENTRY(ITestAxProbe)
  END_COM_MAP()

  void FinalRelease() {
    release(inPlaceSite_);
    release(windowlessSite_);
    release(sink_);
    release(site_);
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    if (site) ++record_.setClientSiteCalls;
    setSite(site);
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** site) override {
    *site = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override { return S_OK; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND, LPCRECT) override {
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_SHOW)
      return E_NOTIMPL;
    IOleClientSite* site = active ? active : site_;
    if (!site) return E_UNEXPECTED;
    if (!inPlaceSite_) {
      if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite_))))
        return E_FAIL;
      if (SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                         reinterpret_cast<void**>(&windowlessSite_))) &&
          windowlessSite_->CanWindowlessActivate() == S_OK) {
        BOOL noRedraw = FALSE;
        windowlessSite_->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
        record_.windowless = true;
      } else {
        release(windowlessSite_);
        inPlaceSite_->OnInPlaceActivate();
        record_.windowless = false;
      }
    }
    if (verb != OLEIVERB_UIACTIVATE || record_.uiActive) return S_OK;
    if (windowlessSite_ && windowlessSite_->RequestUIActivate() != S_OK) return S_OK;
    HRESULT hr = inPlaceSite_->OnUIActivate();
    if (FAILED(hr)) return hr;
    record_.uiActive = true;
    ++record_.uiActivations;
    setActiveObject(inPlaceSite_, static_cast<IOleInPlaceActiveObject*>(this));
    if (windowlessSite_) windowlessSite_->SetFocus(TRUE);
    return S_OK;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override {
    *clsid = CLSID_QeboTestAxWindowless;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZE*) override { return S_OK; }
  STDMETHODIMP GetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override {
    if (sink) ++record_.advises;
    if (cookie) *cookie = 3;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD) override { return S_OK; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    *status = OLEMISC_ACTIVATEWHENVISIBLE;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(tagLOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = nullptr;
    return E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }

  // IOleInPlaceObject
  STDMETHODIMP InPlaceDeactivate() override {
    UIDeactivate();
    if (windowlessSite_)
      windowlessSite_->OnInPlaceDeactivateEx(TRUE);
    else if (inPlaceSite_)
      inPlaceSite_->OnInPlaceDeactivate();
    release(windowlessSite_);
    release(inPlaceSite_);
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override {
    if (!record_.uiActive) return S_OK;
    record_.uiActive = false;
    ++record_.uiDeactivations;
    setActiveObject(inPlaceSite_, nullptr);
    inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
  }
  STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
    pos_ = *pos;
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // IOleInPlaceObjectWindowless: a click takes the capture and the focus and repaints in
  // another colour; keys and the mouse while held are used.
  STDMETHODIMP OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override {
    record_.messages.push_back({msg, wp, lp});
    *result = 0;
    switch (msg) {
      case WM_LBUTTONDOWN:
        colour_ = kTestAxClickedColour;
        windowlessSite_->SetCapture(TRUE);
        windowlessSite_->SetFocus(TRUE);
        record_.capture = windowlessSite_->GetCapture();
        record_.focus = windowlessSite_->GetFocus();
        windowlessSite_->InvalidateRect(nullptr, FALSE);
        return S_OK;
      case WM_LBUTTONUP:
        windowlessSite_->SetCapture(FALSE);
        record_.capture = windowlessSite_->GetCapture();
        return S_OK;
      case WM_MOUSEMOVE:
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        return S_OK;
    }
    return S_FALSE;
  }
  STDMETHODIMP GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    record_.translated.push_back({msg->message, msg->wParam, msg->lParam});
    return S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IViewObjectEx
  STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                    QEBO_VIEW_CONTINUE, ULONG_PTR) override {
    if (!bounds) return E_INVALIDARG;
    ++record_.draws;
    RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
    record_.drawn = r;
    HBRUSH brush = ::CreateSolidBrush(colour_);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    return S_OK;
  }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, tagLOGPALETTE**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
    if (sink) ++record_.advises;
    setSink(sink);
    return S_OK;
  }
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink** sink) override {
    if (sink) {
      *sink = sink_;
      if (sink_) sink_->AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL) override { return E_NOTIMPL; }
  STDMETHODIMP GetRect(DWORD, LPRECTL) override { return E_NOTIMPL; }
  STDMETHODIMP GetViewStatus(DWORD* status) override {
    *status = 0;
    return S_OK;
  }
  STDMETHODIMP QueryHitPoint(DWORD, LPCRECT bounds, POINT p, LONG, DWORD* hit) override {
    if (!bounds || !hit) return E_POINTER;
    if (!::PtInRect(bounds, p))
      *hit = HITRESULT_OUTSIDE;
    else if (p.x < bounds->left + kTestAxHoleSize && p.y < bounds->top + kTestAxHoleSize)
      *hit = HITRESULT_TRANSPARENT;
    else
      *hit = HITRESULT_HIT;
    return S_OK;
  }
  STDMETHODIMP QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override {
    return E_NOTIMPL;
  }

  // IQuickActivate: site and view sink in one call.
  STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override {
    if (!container || !control) return E_POINTER;
    record_.quickActivated = true;
    record_.quick = *container;
    setSite(container->pClientSite);
    setSink(container->pAdviseSink);
    control->dwMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE;
    control->dwViewStatus = 0;
    control->dwEventCookie = 0;
    control->dwPropNotifyCookie = 0;
    control->dwPointerActivationPolicy = POINTERINACTIVE_ACTIVATEONENTRY;
    return S_OK;
  }
  STDMETHODIMP SetContentExtent(LPSIZEL) override { return S_OK; }

  // IPointerInactive: the pointer entering it while inactive activates it.
  STDMETHODIMP GetActivationPolicy(DWORD* policy) override {
    *policy = POINTERINACTIVE_ACTIVATEONENTRY;
    return S_OK;
  }
  STDMETHODIMP OnInactiveMouseMove(LPCRECT, LONG, LONG, DWORD) override {
    ++record_.inactiveMoves;
    return S_OK;
  }
  STDMETHODIMP OnInactiveSetCursor(LPCRECT, LONG, LONG, DWORD, BOOL) override { return S_FALSE; }
  STDMETHODIMP GetContentExtent(LPSIZEL) override { return E_NOTIMPL; }

  // ITestAxProbe
  STDMETHODIMP External(IDispatch** disp) override {
    *disp = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP State(HWND* child, BOOL* hasSite, LONG* closes) override {
    *child = nullptr;
    *hasSite = site_ ? TRUE : FALSE;
    *closes = 0;
    return S_OK;
  }
  STDMETHODIMP Record(TestAxRecord** record) override {
    *record = &record_;
    return S_OK;
  }

 private:
  template <class I>
  static void release(I*& p) {
    if (p) p->Release();
    p = nullptr;
  }
  void setSite(IOleClientSite* site) {
    if (site) site->AddRef();
    release(site_);
    site_ = site;
  }
  void setSink(IAdviseSink* sink) {
    if (sink) sink->AddRef();
    release(sink_);
    sink_ = sink;
  }

  IOleClientSite* site_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IOleInPlaceSiteWindowless* windowlessSite_ = nullptr;
  IAdviseSink* sink_ = nullptr;
  RECT pos_{};
  COLORREF colour_ = kTestAxIdleColour;
  TestAxRecord record_;
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestAxWindowless, CQeboTestAxWindowless)

inline constexpr GUID LIBID_QeboTestAxLib = qebo_guid("7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F20");
QEBO_COM_MODULE(&LIBID_QeboTestAxLib, 1, 0, u"QeboTest AxControl 1.0 Type Library")
