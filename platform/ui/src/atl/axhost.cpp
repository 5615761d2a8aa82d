// The control host window: creates the control named by the window text (or later through
// AtlAxCreateControlEx / AtlAxAttachControl), is its client, in-place (windowed or windowless),
// control and frame site, paints and feeds a windowless control, UI-activates controls and hands
// keys to the active one, and tears the control down when the window goes.
#include <atlhost.h>

#include <atlbase.h>
#include <com/refcounted.h>
#include <winapi/diag.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr LCID kLocale = 1041;  // Japanese

bool isMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL; }
bool isButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}
bool isKeyMessage(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || msg == WM_MOUSEWHEEL ||
         msg == WM_IME_STARTCOMPOSITION || msg == WM_IME_COMPOSITION || msg == WM_IME_ENDCOMPOSITION ||
         msg == WM_IME_CHAR;
}

RECTL toRectL(const RECT& r) { return RECTL{r.left, r.top, r.right, r.bottom}; }

// Advises `sink` on the connection point `iid` of `object`; 0 when it has none.
DWORD connect(IUnknown* object, REFIID iid, IUnknown* sink) {
  if (!object || !sink) return 0;
  CComPtr<IConnectionPointContainer> cpc;
  if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)))) return 0;
  CComPtr<IConnectionPoint> cp;
  if (FAILED(cpc->FindConnectionPoint(iid, &cp))) return 0;
  DWORD cookie = 0;
  return SUCCEEDED(cp->Advise(sink, &cookie)) ? cookie : 0;
}
void disconnect(IUnknown* object, REFIID iid, DWORD cookie) {
  if (!object || !cookie) return;
  CComPtr<IConnectionPointContainer> cpc;
  if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)))) return;
  CComPtr<IConnectionPoint> cp;
  if (SUCCEEDED(cpc->FindConnectionPoint(iid, &cp))) cp->Unadvise(cookie);
}

class HostSite;

// Sites by host window, and the UI-active site of each top-level window.
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<HWND, HostSite*>& sites() {
  static auto* m = new std::map<HWND, HostSite*>;
  return *m;
}
std::map<HWND, HostSite*>& uiActiveSites() {
  static auto* m = new std::map<HWND, HostSite*>;
  return *m;
}

HostSite* siteOf(HWND hwnd) {
  std::lock_guard l(registryMutex());
  auto it = sites().find(hwnd);
  return it == sites().end() ? nullptr : it->second;
}

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

class HostSite final
    : public qebo::com::RefCounted<HostSite, IOleClientSite, IOleInPlaceSiteWindowless, IOleControlSite,
                                   IOleInPlaceFrame, IAdviseSinkEx, IPropertyNotifySink, IDispatch> {
 public:
  HostSite(HWND hwnd, WNDPROC previous) : hwnd_(hwnd), previous_(previous) {
    ::GetClientRect(hwnd_, &pos_);
    std::lock_guard l(registryMutex());
    sites()[hwnd_] = this;
  }

  // IUnknown: the interfaces the site's interfaces extend answer too.
  void* QueryMore(REFIID iid) {
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx)
      return static_cast<IOleInPlaceSiteWindowless*>(this);
    if (iid == IID_IOleInPlaceUIWindow) return static_cast<IOleInPlaceFrame*>(this);
    if (iid == IID_IAdviseSink) return static_cast<IAdviseSinkEx*>(this);
    return nullptr;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { QEBO_STUB(E_NOTIMPL); }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** mk) override {
    if (mk) *mk = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { QEBO_STUB(E_NOTIMPL); }

  // IOleWindow (site and frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = hwnd_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override {
    inPlace_ = true;
    windowless_ = false;
    return S_OK;
  }
  STDMETHODIMP OnUIActivate() override {
    HWND root = uiScope();
    HostSite* previous = nullptr;
    {
      std::lock_guard l(registryMutex());
      auto it = uiActiveSites().find(root);
      if (it != uiActiveSites().end() && it->second != this) previous = it->second;
    }
    // One UI-active control per window: the one active before gives way.
    if (previous) {
      previous->AddRef();
      previous->deactivateUI();
      previous->Release();
    }
    {
      std::lock_guard l(registryMutex());
      uiActiveSites()[root] = this;
    }
    uiRoot_ = root;
    uiActive_ = true;
    return S_OK;
  }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !doc || !pos || !clip) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    *doc = static_cast<IOleInPlaceUIWindow*>(this);
    AddRef();
    AddRef();
    *pos = pos_;
    *clip = pos_;
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = ::GetParent(hwnd_) ? ::GetParent(hwnd_) : hwnd_;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHODIMP OnUIDeactivate(BOOL) override {
    leaveUI();
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivate() override {
    leaveUI();
    inPlace_ = false;
    windowless_ = false;
    controlFocus_ = false;
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
    if (!rect) return E_POINTER;
    pos_ = *rect;
    if (inPlaceObject_) inPlaceObject_->SetObjectRects(&pos_, &pos_);
    return S_OK;
  }

  // IOleInPlaceSiteEx
  STDMETHODIMP OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override {
    if (noRedraw) *noRedraw = FALSE;
    inPlace_ = true;
    windowless_ = (flags & ACTIVATE_WINDOWLESS) != 0;
    if (windowless_) ::InvalidateRect(hwnd_, &pos_, TRUE);
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivateEx(BOOL noRedraw) override {
    bool wasWindowless = windowless_;
    OnInPlaceDeactivate();
    if (wasWindowless && !noRedraw) ::InvalidateRect(hwnd_, &pos_, TRUE);
    return S_OK;
  }
  STDMETHODIMP RequestUIActivate() override { return S_OK; }

  // IOleInPlaceSiteWindowless
  STDMETHODIMP CanWindowlessActivate() override { return allowWindowless_ ? S_OK : S_FALSE; }
  STDMETHODIMP GetCapture() override { return capture_ && ::GetCapture() == hwnd_ ? S_OK : S_FALSE; }
  STDMETHODIMP SetCapture(BOOL capture) override {
    if (capture) {
      capture_ = true;
      ::SetCapture(hwnd_);
    } else {
      capture_ = false;
      if (::GetCapture() == hwnd_) ::ReleaseCapture();
    }
    return S_OK;
  }
  STDMETHODIMP GetFocus() override { return controlFocus_ && ::GetFocus() == hwnd_ ? S_OK : S_FALSE; }
  STDMETHODIMP SetFocus(BOOL focus) override {
    controlFocus_ = focus != FALSE;
    if (focus && ::GetFocus() != hwnd_) ::SetFocus(hwnd_);
    return S_OK;
  }
  STDMETHODIMP GetDC(LPCRECT rect, DWORD flags, HDC* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    RECT r = pos_;
    if (rect && !::IntersectRect(&r, rect, &pos_)) r = RECT{};
    HDC dc = ::GetDC(hwnd_);
    if (!dc) return E_FAIL;
    ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (flags & OLEDC_PAINTBKGND) ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_3DFACE));
    *out = dc;
    return S_OK;
  }
  STDMETHODIMP ReleaseDC(HDC dc) override { return ::ReleaseDC(hwnd_, dc) ? S_OK : E_FAIL; }
  STDMETHODIMP InvalidateRect(LPCRECT rect, BOOL erase) override {
    RECT r = pos_;
    if (rect && !::IntersectRect(&r, rect, &pos_)) return S_OK;
    ::InvalidateRect(hwnd_, &r, erase);
    return S_OK;
  }
  STDMETHODIMP InvalidateRgn(HRGN rgn, BOOL erase) override {
    if (!rgn) return InvalidateRect(nullptr, erase);
    HRGN part = ::CreateRectRgnIndirect(&pos_);
    if (!part) return E_OUTOFMEMORY;
    if (::CombineRgn(part, part, rgn, RGN_AND) != NULLREGION) ::InvalidateRgn(hwnd_, part, erase);
    ::DeleteObject(part);
    return S_OK;
  }
  STDMETHODIMP ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override {
    RECT s = pos_, c = pos_;
    if (scroll && !::IntersectRect(&s, scroll, &pos_)) return S_OK;
    if (clip && !::IntersectRect(&c, clip, &pos_)) return S_OK;
    ::ScrollWindowEx(hwnd_, dx, dy, &s, &c, nullptr, nullptr, 0x0002 /* SW_INVALIDATE */);
    return S_OK;
  }
  STDMETHODIMP AdjustRect(LPRECT rect) override {
    // Nothing else shares the host's window, so no part of the rectangle is covered.
    return rect ? S_OK : E_INVALIDARG;
  }
  STDMETHODIMP OnDefWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override {
    if (!result) return E_POINTER;
    *result = ::CallWindowProcW(previous_, hwnd_, msg, wp, lp);
    return S_OK;
  }

  // IOleControlSite
  STDMETHODIMP OnControlInfoChanged() override {
    readControlInfo();
    return S_OK;
  }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
  STDMETHODIMP GetExtendedControl(IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = external_;
    if (!external_) return E_NOTIMPL;
    external_->AddRef();
    return S_OK;
  }
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
  STDMETHODIMP ShowPropertyFrame() override { QEBO_STUB(E_NOTIMPL); }

  // IOleInPlaceUIWindow / IOleInPlaceFrame: no menus, tools or status bar to share.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    if (object) object->AddRef();
    if (activeObject_) activeObject_->Release();
    activeObject_ = object;
    return S_OK;
  }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IAdviseSinkEx: a windowless control's new look is painted by the host.
  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {
    if (windowless_) ::InvalidateRect(hwnd_, &pos_, TRUE);
  }
  STDMETHODIMP_(void) OnRename(IMoniker*) override {}
  STDMETHODIMP_(void) OnSave() override {}
  STDMETHODIMP_(void) OnClose() override {}
  STDMETHODIMP_(void) OnViewStatusChange(DWORD status) override {
    viewStatus_ = status;
    OnViewChange(DVASPECT_CONTENT, -1);
  }

  // IPropertyNotifySink
  STDMETHODIMP OnChanged(DISPID) override {
    if (windowless_) ::InvalidateRect(hwnd_, &pos_, TRUE);
    return S_OK;
  }
  STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }

  // IDispatch: the ambient properties.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    static const std::pair<const char16_t*, DISPID> known[] = {
        {u"BackColor", DISPID_AMBIENT_BACKCOLOR},
        {u"ForeColor", DISPID_AMBIENT_FORECOLOR},
        {u"LocaleID", DISPID_AMBIENT_LOCALEID},
        {u"MessageReflect", DISPID_AMBIENT_MESSAGEREFLECT},
        {u"UserMode", DISPID_AMBIENT_USERMODE},
        {u"UIDead", DISPID_AMBIENT_UIDEAD},
        {u"ShowGrabHandles", DISPID_AMBIENT_SHOWGRABHANDLES},
        {u"ShowHatching", DISPID_AMBIENT_SHOWHATCHING},
        {u"DisplayAsDefault", DISPID_AMBIENT_DISPLAYASDEFAULT},
        {u"SupportsMnemonics", DISPID_AMBIENT_SUPPORTSMNEMONICS},
        {u"AutoClip", DISPID_AMBIENT_AUTOCLIP},
        {u"RightToLeft", DISPID_AMBIENT_RIGHTTOLEFT},
        {u"TopToBottom", DISPID_AMBIENT_TOPTOBOTTOM},
    };
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      std::u16string name = names[i] ? names[i] : u"";
      for (auto& [n, id] : known) {
        std::u16string k = n;
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char16_t a, char16_t b) {
              auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
              return lower(a) == lower(b);
            }))
          ids[i] = id;
      }
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!result) return E_POINTER;
    VariantInit(result);
    auto boolean = [&](bool v) {
      result->vt = VT_BOOL;
      result->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    };
    switch (id) {
      case DISPID_AMBIENT_USERMODE:
      case DISPID_AMBIENT_MESSAGEREFLECT:
      case DISPID_AMBIENT_SUPPORTSMNEMONICS:
      case DISPID_AMBIENT_AUTOCLIP:
      case DISPID_AMBIENT_TOPTOBOTTOM:
        return boolean(true);
      case DISPID_AMBIENT_DISPLAYASDEFAULT:
      case DISPID_AMBIENT_UIDEAD:
      case DISPID_AMBIENT_SHOWGRABHANDLES:
      case DISPID_AMBIENT_SHOWHATCHING:
      case DISPID_AMBIENT_RIGHTTOLEFT:
        return boolean(false);
      case DISPID_AMBIENT_LOCALEID:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(kLocale);
        return S_OK;
      case DISPID_AMBIENT_BACKCOLOR:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(::GetSysColor(COLOR_3DFACE));
        return S_OK;
      case DISPID_AMBIENT_FORECOLOR:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(::GetSysColor(COLOR_BTNTEXT));
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  // Creates the control by ProgID or "{CLSID}" and hosts it.
  HRESULT create(const std::u16string& name, IStream* stream, REFIID iidSink, IUnknown* sink) {
    if (name.empty()) return E_INVALIDARG;
    CLSID clsid{};
    HRESULT hr =
        name.front() == u'{' ? CLSIDFromString(name.c_str(), &clsid) : CLSIDFromProgID(name.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    CComPtr<IUnknown> control;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(&control));
    if (FAILED(hr)) return hr;
    return attach(control, stream, true, iidSink, sink);
  }

  // Hosts `control`: quick activation when it offers it, otherwise client site, initialisation
  // and advise sinks one by one; then in-place activation. On failure nothing is kept.
  HRESULT attach(IUnknown* control, IStream* stream, bool initialise, REFIID iidSink, IUnknown* sink) {
    if (!control) return E_INVALIDARG;
    release();
    control->AddRef();
    control_ = control;
    control_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject_));
    if (FAILED(control_->QueryInterface(IID_IViewObjectEx, reinterpret_cast<void**>(&viewObjectEx_))))
      viewObjectEx_ = nullptr;
    control_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&viewObject_));
    control_->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&oleControl_));
    control_->QueryInterface(IID_IPointerInactive, reinterpret_cast<void**>(&pointerInactive_));

    bool quick = false;
    CComPtr<IQuickActivate> qa;
    if (SUCCEEDED(control_->QueryInterface(IID_IQuickActivate, reinterpret_cast<void**>(&qa)))) {
      QACONTAINER c{};
      c.cbSize = sizeof c;
      c.pClientSite = static_cast<IOleClientSite*>(this);
      c.pAdviseSink = static_cast<IAdviseSinkEx*>(this);
      c.pPropertyNotifySink = static_cast<IPropertyNotifySink*>(this);
      c.dwAmbientFlags = QACONTAINER_USERMODE | QACONTAINER_MESSAGEREFLECT | QACONTAINER_SUPPORTSMNEMONICS |
                         QACONTAINER_AUTOCLIP;
      c.colorFore = ::GetSysColor(COLOR_BTNTEXT);
      c.colorBack = ::GetSysColor(COLOR_3DFACE);
      c.lcid = static_cast<LONG>(kLocale);
      QACONTROL q{};
      q.cbSize = sizeof q;
      if (SUCCEEDED(qa->QuickActivate(&c, &q))) {
        quick = true;
        miscStatus_ = q.dwMiscStatus;
        viewStatus_ = q.dwViewStatus;
        propCookie_ = q.dwPropNotifyCookie;
        pointerPolicy_ = q.dwPointerActivationPolicy;
      }
    }
    if (!quick) {
      if (oleObject_) oleObject_->GetMiscStatus(DVASPECT_CONTENT, &miscStatus_);
      if (pointerInactive_) pointerInactive_->GetActivationPolicy(&pointerPolicy_);
      if (viewObjectEx_) viewObjectEx_->GetViewStatus(&viewStatus_);
      if (oleObject_ && (miscStatus_ & OLEMISC_SETCLIENTSITEFIRST))
        oleObject_->SetClientSite(static_cast<IOleClientSite*>(this));
    }
    if (initialise) {
      CComPtr<IPersistStreamInit> persist;
      if (SUCCEEDED(control_->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
        HRESULT hr = stream ? persist->Load(stream) : persist->InitNew();
        if (FAILED(hr)) {
          release();
          return hr;
        }
      }
    }
    if (!quick) {
      if (oleObject_ && !(miscStatus_ & OLEMISC_SETCLIENTSITEFIRST))
        oleObject_->SetClientSite(static_cast<IOleClientSite*>(this));
      if (oleObject_ && FAILED(oleObject_->Advise(static_cast<IAdviseSink*>(this), &adviseCookie_)))
        adviseCookie_ = 0;
      if (viewObject_) viewObject_->SetAdvise(DVASPECT_CONTENT, 0, static_cast<IAdviseSink*>(this));
      propCookie_ = connect(control_, IID_IPropertyNotifySink, static_cast<IPropertyNotifySink*>(this));
    }
    if (sink && iidSink != IID_NULL) {
      eventIid_ = iidSink;
      eventCookie_ = connect(control_, iidSink, sink);
    }
    readControlInfo();
    if (oleObject_) {
      SIZE extent{MulDiv(pos_.right - pos_.left, 2540, 96), MulDiv(pos_.bottom - pos_.top, 2540, 96)};
      oleObject_->SetExtent(DVASPECT_CONTENT, &extent);
      HRESULT hr = activateInPlace();
      if (FAILED(hr)) {
        release();
        return hr;
      }
    }
    return S_OK;
  }

  // Deactivates, disconnects, closes and lets go of the control.
  void release() {
    if (control_) control_->AddRef();  // kept alive while it is taken down
    IUnknown* keep = control_;
    if (inPlaceObject_) {
      if (uiActive_) inPlaceObject_->UIDeactivate();
      inPlaceObject_->InPlaceDeactivate();
    }
    leaveUI();
    if (capture_ && ::GetCapture() == hwnd_) ::ReleaseCapture();
    capture_ = false;
    disconnect(control_, IID_IPropertyNotifySink, propCookie_);
    disconnect(control_, eventIid_, eventCookie_);
    propCookie_ = eventCookie_ = 0;
    if (viewObject_) viewObject_->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
    if (oleObject_) {
      if (adviseCookie_) oleObject_->Unadvise(adviseCookie_);
      adviseCookie_ = 0;
      oleObject_->Close(OLECLOSE_NOSAVE);
      oleObject_->SetClientSite(nullptr);
    }
    auto drop = [](auto*& p) {
      if (p) p->Release();
      p = nullptr;
    };
    drop(activeObject_);
    drop(windowlessObject_);
    drop(inPlaceObject_);
    drop(viewObjectEx_);
    drop(viewObject_);
    drop(oleControl_);
    drop(pointerInactive_);
    drop(oleObject_);
    drop(control_);
    controlInfo_ = CONTROLINFO{};
    inPlace_ = uiActive_ = windowless_ = controlFocus_ = false;
    miscStatus_ = viewStatus_ = pointerPolicy_ = 0;
    if (keep) keep->Release();
  }

  void setExternal(IDispatch* disp) {
    if (disp) disp->AddRef();
    if (external_) external_->Release();
    external_ = disp;
  }
  void allowWindowless(bool allow) { allowWindowless_ = allow; }
  IUnknown* control() const { return control_; }
  WNDPROC previous() const { return previous_; }
  bool subclassed() const { return previous_ != ::DefWindowProcW; }

  // Window messages of the host; true when handled with `result`.
  bool handle(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    result = 0;
    if (probing_ && msg == WM_COMMAND) return true;  // a mnemonic probe's command stays here
    switch (msg) {
      case WM_SIZE:
        pos_ = RECT{0, 0, LOWORD(lp), HIWORD(lp)};
        if (inPlaceObject_) inPlaceObject_->SetObjectRects(&pos_, &pos_);
        if (windowless_) ::InvalidateRect(hwnd_, nullptr, TRUE);
        return false;
      case WM_ERASEBKGND:
        if (!windowless_) return false;
        result = 1;  // painted with the control in WM_PAINT
        return true;
      case WM_PAINT:
        if (!windowless_ || !viewObject_) return false;
        paint();
        return true;
      case WM_SETFOCUS:
        if (!control_) return false;
        if (windowless_) {
          controlFocus_ = true;
          if (!uiActive_) activateUI();
          forward(msg, wp, lp);
        } else {
          if (!uiActive_) activateUI();
          HWND own = controlWindow();
          if (own && ::GetFocus() == hwnd_) ::SetFocus(own);
        }
        return false;
      case WM_KILLFOCUS:
        if (!windowless_) return false;
        controlFocus_ = false;
        forward(msg, wp, lp);
        return false;
      case WM_MOUSEACTIVATE:  // then asks the parent, as for any child window
        if (control_ && !uiActive_ && !(miscStatus_ & OLEMISC_NOUIACTIVATE)) activateUI();
        return false;
      case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) capture_ = false;
        if (windowless_) forward(msg, wp, lp);
        return false;
      case WM_FORWARDMSG: {
        auto* m = reinterpret_cast<MSG*>(lp);
        result = m && activeObject_ && activeObject_->TranslateAccelerator(m) == S_OK ? 1 : 0;
        return true;
      }
      case WM_NCHITTEST:
        if (windowless_) {
          result = ::CallWindowProcW(previous_, hwnd_, msg, wp, lp);
          POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          ::ScreenToClient(hwnd_, &p);
          if (result == HTCLIENT && !hits(p)) result = HTTRANSPARENT;
          return true;
        }
        return false;
      case WM_GETDLGCODE:
        if (windowless_ && controlFocus_) {
          LRESULT r = 0;
          if (windowlessObject_ && windowlessObject_->OnWindowMessage(msg, wp, lp, &r) == S_OK) {
            result = r;
            return true;
          }
        }
        return false;
      case WM_SETCURSOR:
        if (windowless_ && reinterpret_cast<HWND>(wp) == hwnd_) {
          POINT p{};
          ::GetCursorPos(&p);
          ::ScreenToClient(hwnd_, &p);
          if ((capture_ || hits(p)) && forward(msg, wp, lp, &result)) return true;
        } else if (!inPlace_ && pointerInactive_) {
          POINT p{};
          ::GetCursorPos(&p);
          ::ScreenToClient(hwnd_, &p);
          if (::PtInRect(&pos_, p) &&
              pointerInactive_->OnInactiveSetCursor(&pos_, p.x, p.y, HIWORD(lp), FALSE) == S_OK) {
            result = TRUE;
            return true;
          }
        }
        return false;
      case WM_DESTROY:  // the control's windows still exist here
        release();
        return false;
    }
    if (isMouseMessage(msg)) return mouse(msg, wp, lp, result);
    if (windowless_ && controlFocus_ && isKeyMessage(msg)) return forward(msg, wp, lp, &result);
    return false;
  }

  // A keyboard message that a control's mnemonic table holds.
  bool isMnemonic(MSG* msg) {
    if (!oleControl_ || !controlInfo_.hAccel || !controlInfo_.cAccel) return false;
    probing_ = true;
    int matched = ::TranslateAcceleratorW(hwnd_, controlInfo_.hAccel, msg);
    probing_ = false;
    return matched != 0;
  }
  void mnemonic(MSG* msg) {
    if (oleControl_) oleControl_->OnMnemonic(msg);
  }
  // A key typed in the control's own windows: the control is the one in use, so it is made
  // UI-active if it is not yet (as a click in it would have done).
  void keyInside() {
    if (control_ && inPlace_ && !windowless_ && !uiActive_ && !(miscStatus_ & OLEMISC_NOUIACTIVATE))
      activateUI();
  }

  void forgetWindow() {
    std::lock_guard l(registryMutex());
    sites().erase(hwnd_);
  }

 private:
  ~HostSite() {
    setExternal(nullptr);
    forgetWindow();
  }

  HRESULT activateInPlace() {
    RECT rc = pos_;
    HRESULT hr = oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                                    hwnd_, &rc);
    if (FAILED(hr)) return hr;
    afterActivation();
    return hr;
  }
  void afterActivation() {
    if (!inPlaceObject_ && control_)
      control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlaceObject_));
    if (windowless_ && !windowlessObject_ && control_)
      if (FAILED(control_->QueryInterface(IID_IOleInPlaceObjectWindowless,
                                          reinterpret_cast<void**>(&windowlessObject_))))
        windowlessObject_ = nullptr;
  }

  // UI activation, as a click or the focus asks for it.
  void activateUI() {
    if (!oleObject_ || uiActive_ || activating_) return;
    activating_ = true;
    RECT rc = pos_;
    oleObject_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, hwnd_, &rc);
    afterActivation();
    activating_ = false;
  }
  void deactivateUI() {
    if (!uiActive_) return;
    if (inPlaceObject_) inPlaceObject_->UIDeactivate();
    leaveUI();  // also when the control did not say so itself
  }
  void leaveUI() {
    uiActive_ = false;
    std::lock_guard l(registryMutex());
    auto it = uiActiveSites().find(uiRoot_);
    if (it != uiActiveSites().end() && it->second == this) uiActiveSites().erase(it);
  }

  // Where one control at a time is UI-active: the control that holds this host (a composite
  // control's own controls), else the top-level window.
  HWND uiScope() const {
    for (HWND p = ::GetParent(hwnd_); p; p = ::GetParent(p)) {
      if (siteOf(p)) return p;
      if (!(::GetWindowLongW(p, GWL_STYLE) & WS_CHILD)) return p;
    }
    return ::GetAncestor(hwnd_, GA_ROOT);
  }

  HWND controlWindow() {
    HWND own = nullptr;
    if (inPlaceObject_ && SUCCEEDED(inPlaceObject_->GetWindow(&own)) && ::IsWindow(own)) return own;
    return nullptr;
  }

  void readControlInfo() {
    controlInfo_ = CONTROLINFO{};
    controlInfo_.cb = sizeof controlInfo_;
    if (!oleControl_ || FAILED(oleControl_->GetControlInfo(&controlInfo_))) {
      controlInfo_ = CONTROLINFO{};
    }
  }

  // Whether a point of the host's client area falls on the windowless control.
  bool hits(POINT p) {
    if (!::PtInRect(&pos_, p)) return false;
    if (!viewObjectEx_) return true;
    DWORD hit = HITRESULT_OUTSIDE;
    if (FAILED(viewObjectEx_->QueryHitPoint(DVASPECT_CONTENT, &pos_, p, 0, &hit))) return true;
    return hit == HITRESULT_HIT;
  }

  bool forward(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr) {
    if (!windowlessObject_) return false;
    LRESULT r = 0;
    if (windowlessObject_->OnWindowMessage(msg, wp, lp, &r) != S_OK) return false;
    if (result) *result = r;
    return true;
  }

  bool mouse(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (!inPlace_ && pointerInactive_ && msg == WM_MOUSEMOVE && ::PtInRect(&pos_, p)) {
      if (!(pointerPolicy_ & POINTERINACTIVE_ACTIVATEONENTRY)) {
        pointerInactive_->OnInactiveMouseMove(&pos_, p.x, p.y, static_cast<DWORD>(wp));
        return true;
      }
      if (oleObject_) activateInPlace();
    }
    if (!windowless_) return false;
    bool captured = capture_ && ::GetCapture() == hwnd_;
    if (!captured && !hits(p)) return false;
    if (isButtonDown(msg) && !uiActive_ && !(miscStatus_ & OLEMISC_NOUIACTIVATE)) activateUI();
    return forward(msg, wp, lp, &result);
  }

  void paint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hwnd_, &ps);
    if (!(viewStatus_ & VIEWSTATUS_OPAQUE)) ::FillRect(dc, &pos_, ::GetSysColorBrush(COLOR_3DFACE));
    RECTL bounds = toRectL(pos_);
    viewObject_->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    ::EndPaint(hwnd_, &ps);
  }

  HWND hwnd_;
  WNDPROC previous_;
  RECT pos_{};
  HWND uiRoot_ = nullptr;
  IUnknown* control_ = nullptr;
  IOleObject* oleObject_ = nullptr;
  IOleInPlaceObject* inPlaceObject_ = nullptr;
  IOleInPlaceObjectWindowless* windowlessObject_ = nullptr;
  IViewObject* viewObject_ = nullptr;
  IViewObjectEx* viewObjectEx_ = nullptr;
  IOleControl* oleControl_ = nullptr;
  IPointerInactive* pointerInactive_ = nullptr;
  IOleInPlaceActiveObject* activeObject_ = nullptr;
  IDispatch* external_ = nullptr;
  CONTROLINFO controlInfo_{};
  DWORD adviseCookie_ = 0, propCookie_ = 0, eventCookie_ = 0;
  IID eventIid_ = IID_NULL;
  DWORD miscStatus_ = 0, viewStatus_ = 0, pointerPolicy_ = 0;
  bool allowWindowless_ = true;
  bool inPlace_ = false, uiActive_ = false, windowless_ = false;
  bool controlFocus_ = false, capture_ = false;
  bool activating_ = false, probing_ = false;
};

// The host of `hwnd`, made when it has none: a window of another class is subclassed.
HostSite* ensureSite(HWND hwnd) {
  if (!::IsWindow(hwnd)) return nullptr;
  if (HostSite* site = siteOf(hwnd)) return site;
  auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  auto* site = new HostSite(hwnd, previous ? previous : ::DefWindowProcW);
  ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&hostProc));
  return site;
}

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE && !siteOf(hwnd)) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* site = new HostSite(hwnd, ::DefWindowProcW);
    std::u16string name = cs->lpszName ? std::u16string(cs->lpszName) : std::u16string();
    // An empty text makes a host waiting for its control.
    if (!name.empty() && FAILED(site->create(name, nullptr, IID_NULL, nullptr)))
      return -1;  // the window is not created without its control
    return 0;
  }
  HostSite* site = siteOf(hwnd);
  if (!site) return ::DefWindowProcW(hwnd, msg, wp, lp);
  site->AddRef();  // the site outlives this message even when the window goes
  LRESULT result = 0;
  if (!site->handle(msg, wp, lp, result)) result = ::CallWindowProcW(site->previous(), hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    site->release();
    site->setExternal(nullptr);
    if (site->subclassed())
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(site->previous()));
    site->forgetWindow();
    site->Release();  // the window's reference
  }
  site->Release();
  return result;
}

// The message filter of modal dialogs with hosted controls.
struct KeyFilter {
  std::vector<const HWND*> dialogs;
  HHOOK hook = nullptr;
};
thread_local KeyFilter keyFilter;

LRESULT CALLBACK keyFilterProc(int code, WPARAM wp, LPARAM lp) {
  auto& f = keyFilter;
  auto* msg = reinterpret_cast<MSG*>(lp);
  if (code == MSGF_DIALOGBOX && msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    for (auto it = f.dialogs.rbegin(); it != f.dialogs.rend(); ++it) {
      HWND dialog = **it;
      if (!dialog || (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd))) continue;
      if (AtlAxTranslateDialogMessage(dialog, msg)) return 1;
      break;
    }
  }
  return ::CallNextHookEx(f.hook, code, wp, lp);
}

}  // namespace

namespace qebo::ui::atl {

AxDialogKeyScope::AxDialogKeyScope(const HWND* dialog) : dialog_(dialog) {
  auto& f = keyFilter;
  f.dialogs.push_back(dialog_);
  if (!f.hook) f.hook = ::SetWindowsHookExW(WH_MSGFILTER, &keyFilterProc, nullptr, ::GetCurrentThreadId());
}

AxDialogKeyScope::~AxDialogKeyScope() {
  auto& f = keyFilter;
  auto it = std::find(f.dialogs.rbegin(), f.dialogs.rend(), dialog_);
  if (it != f.dialogs.rend()) f.dialogs.erase(std::next(it).base());
  if (f.dialogs.empty() && f.hook) {
    ::UnhookWindowsHookEx(f.hook);
    f.hook = nullptr;
  }
}

}  // namespace qebo::ui::atl

BOOL AtlAxWinInit() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = hostProc;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = CAXWIN_CLASSNAME;
    return ::RegisterClassExW(&wc) != 0;
  }();
  return registered ? TRUE : FALSE;
}

HRESULT AtlAxCreateControlEx(LPCOLESTR name, HWND hwnd, IStream* stream, IUnknown** container,
                             IUnknown** control, REFIID iidSink, IUnknown* sink) {
  if (container) *container = nullptr;
  if (control) *control = nullptr;
  HostSite* site = ensureSite(hwnd);
  if (!site) return E_INVALIDARG;
  std::u16string text = name ? std::u16string(name) : std::u16string();
  HRESULT hr = text.empty() ? S_OK : site->create(text, stream, iidSink, sink);
  if (FAILED(hr)) return hr;
  if (container) site->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(container));
  if (control && site->control()) {
    *control = site->control();
    (*control)->AddRef();
  }
  return hr;
}

HRESULT AtlAxCreateControl(LPCOLESTR name, HWND hwnd, IStream* stream, IUnknown** container) {
  return AtlAxCreateControlEx(name, hwnd, stream, container, nullptr, IID_NULL, nullptr);
}

HRESULT AtlAxAttachControl(IUnknown* control, HWND hwnd, IUnknown** container) {
  if (container) *container = nullptr;
  if (!control) return E_INVALIDARG;
  HostSite* site = ensureSite(hwnd);
  if (!site) return E_INVALIDARG;
  HRESULT hr = site->attach(control, nullptr, false, IID_NULL, nullptr);
  if (SUCCEEDED(hr) && container) site->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(container));
  return hr;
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

HRESULT AtlAxAllowWindowlessActivation(HWND hwnd, BOOL allow) {
  auto* site = ::IsWindow(hwnd) ? siteOf(hwnd) : nullptr;
  if (!site) return E_FAIL;
  site->allowWindowless(allow != FALSE);
  return S_OK;
}

BOOL AtlAxTranslateDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !::IsWindow(dialog) || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd)) return FALSE;
  // The dialog's child that holds the message's window.
  HWND child = msg->hwnd;
  while (child && child != dialog && ::GetParent(child) != dialog) child = ::GetParent(child);
  if (child && child != dialog) {
    if (child != msg->hwnd && msg->message == WM_KEYDOWN)
      if (HostSite* site = siteOf(child)) {
        site->AddRef();
        site->keyInside();
        site->Release();
      }
    if (::SendMessageW(child, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(msg)) == 1) return TRUE;
    // Tab out of a control's own window moves on from its host, as from any dialog control.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && child != msg->hwnd && siteOf(child)) {
      auto code = static_cast<UINT>(
          ::SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
      if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
        HWND next = ::GetNextDlgTabItem(dialog, child, ::GetKeyState(VK_SHIFT) < 0);
        if (next) ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        return TRUE;
      }
    }
  }
  // Mnemonics: with Alt, or where the focused window takes no characters.
  bool sys = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR;
  bool plain = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
  if (sys || plain) {
    if (plain) {
      auto code = static_cast<UINT>(
          ::SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_HASSETSEL)) return FALSE;
    }
    std::vector<HWND> hosts;
    {
      std::lock_guard l(registryMutex());
      for (auto& [h, s] : sites())
        if (s->control()) hosts.push_back(h);
    }
    for (HWND h : hosts) {
      if (!::IsChild(dialog, h) || !::IsWindowVisible(h) || !::IsWindowEnabled(h)) continue;
      HostSite* site = siteOf(h);
      if (!site || !site->isMnemonic(msg)) continue;
      site->AddRef();
      site->mnemonic(msg);
      site->Release();
      return TRUE;
    }
  }
  return FALSE;
}
