#pragma once
// ActiveX controls in the ATL style: the control state (CComControlBase), the control class over
// a window (CComControl), the embedding interfaces as templates over the control class, property
// maps persisted through streams, property bags and storages, and composite controls built on a
// dialog template (CComCompositeControl).
//
//   class ATL_NO_VTABLE CMyCtl : public CComObjectRootEx<CComSingleThreadModel>,
//                                public CComCoClass<CMyCtl, &CLSID_MyCtl>,
//                                public CComControl<CMyCtl>,
//                                public IDispatchImpl<IMyCtl>,
//                                public IOleObjectImpl<CMyCtl>,
//                                public IOleInPlaceObjectWindowlessImpl<CMyCtl>,
//                                public IOleInPlaceActiveObjectImpl<CMyCtl>,
//                                public IViewObjectExImpl<CMyCtl>,
//                                public IOleControlImpl<CMyCtl>,
//                                public IPersistStreamInitImpl<CMyCtl>,
//                                public IConnectionPointContainerImpl<CMyCtl>,
//                                public IPropertyNotifySinkCP<CMyCtl> {
//     BEGIN_COM_MAP(CMyCtl) ... END_COM_MAP()
//     BEGIN_PROP_MAP(CMyCtl)
//       PROP_ENTRY_TYPE(u"Caption", 1, CLSID_NULL, VT_BSTR)
//       PROP_DATA_ENTRY(u"_cx", m_sizeExtent.cx, VT_UI4)
//     END_PROP_MAP()
//     BEGIN_CONNECTION_POINT_MAP(CMyCtl) CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink) ...
//     BEGIN_MSG_MAP(CMyCtl) CHAIN_MSG_MAP(CComControl<CMyCtl>) END_MSG_MAP()
//     HRESULT OnDraw(ATL_DRAWINFO& di);
//   };
//
// Extents are kept in HIMETRIC (0.01 mm); pixels convert at the fixed 96 dots per inch of the
// window layer.
#include <atlcom.h>
#include <atlhost.h>
#include <atlwin.h>
#include <oleidl.h>
#include <qeboui.h>
#include <winapi/diag.h>

#include <concepts>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#define OLEIVERB_PROPERTIES (-7L)
#define HIMETRIC_PER_INCH 2540
#ifndef MA_ACTIVATE
#define MA_ACTIVATE 1
#endif

// ---- HIMETRIC and pixels ---------------------------------------------------------------------

inline void AtlPixelToHiMetric(const SIZEL* lpSizeInPix, LPSIZEL lpSizeInHiMetric) {
  lpSizeInHiMetric->cx = MulDiv(lpSizeInPix->cx, HIMETRIC_PER_INCH, 96);
  lpSizeInHiMetric->cy = MulDiv(lpSizeInPix->cy, HIMETRIC_PER_INCH, 96);
}
inline void AtlHiMetricToPixel(const SIZEL* lpSizeInHiMetric, LPSIZEL lpSizeInPix) {
  lpSizeInPix->cx = MulDiv(lpSizeInHiMetric->cx, 96, HIMETRIC_PER_INCH);
  lpSizeInPix->cy = MulDiv(lpSizeInHiMetric->cy, 96, HIMETRIC_PER_INCH);
}

namespace qebo::ui::atl {

// Advise holders as OLE keeps them for an object: the sinks in order of their cookies.
HRESULT createOleAdviseHolder(IOleAdviseHolder** holder);
HRESULT createDataAdviseHolder(IDataAdviseHolder** holder);
// A VARIANT of a persistable type to and from a stream: its type, then its value; an object
// (VT_UNKNOWN, VT_DISPATCH) as its class and what it saves of itself through IPersistStream(Init).
HRESULT writeVariant(IStream* stream, const VARIANT& value);
HRESULT readVariant(IStream* stream, VARIANT* value);
HRESULT writeBytes(IStream* stream, const void* data, ULONG size);
HRESULT readBytes(IStream* stream, void* data, ULONG size);
// The misc status of a class for an aspect from its registration (MiscStatus\<aspect>, else the
// MiscStatus value; 0 without either).
DWORD registeredMiscStatus(REFCLSID clsid, DWORD aspect);
// Writes the keys of a control class beside its class keys: "Control", "MiscStatus" and
// "MiscStatus\1" with the given status (unregistering removes the class key, and them with it).
HRESULT updateControlRegistry(REFCLSID clsid, BOOL bRegister, DWORD miscStatus);
// An OLE_COLOR as a COLORREF: system colours (top bit set) through GetSysColor.
COLORREF translateColor(OLE_COLOR color);
// The natural size of a dialog template in pixels, from its dialog units and font.
bool dialogTemplateSize(HINSTANCE module, int id, SIZE* pixels);

}  // namespace qebo::ui::atl

// ---- drawing ---------------------------------------------------------------------------------

struct ATL_DRAWINFO {
  UINT cbSize;
  DWORD dwDrawAspect;
  LONG lindex;
  DVTARGETDEVICE* ptd;
  HDC hicTargetDev;
  HDC hdcDraw;
  LPCRECTL prcBounds;   // where to draw, in the coordinates of hdcDraw
  LPCRECTL prcWBounds;  // the window extent when drawing into a metafile
  BOOL bOptimize;
  BOOL bZoomed;
  BOOL bRectInHimetric;
  SIZEL ZoomNum;  // drawn size (pixels)
  SIZEL ZoomDen;  // the control's own size (pixels)
};

// ---- property maps ---------------------------------------------------------------------------

namespace qebo::ui::atl {
inline constexpr GUID kNullGuid{};
// A GUID's address for a map entry: CLSID_NULL and IID_NULL are values, not objects.
inline const GUID* guidAddress(const GUID& g) { return g == kNullGuid ? &kNullGuid : &g; }
}  // namespace qebo::ui::atl

struct ATL_PROPMAP_ENTRY {
  LPCOLESTR szDesc;  // the property's name in a property bag
  DISPID dispid;     // read and written through IDispatch when no data member
  const CLSID* pclsidPropPage;
  const IID* piidDispatch;      // IID_NULL: a property page only
  void* (*pData)(void* pThis);  // a data member of the control, or null
  DWORD dwSizeData;
  VARTYPE vt;  // the type to persist, or VT_EMPTY: the property's own
};

#define BEGIN_PROP_MAP(theClass)                     \
  typedef theClass _PropMapClass;                    \
  static const ATL_PROPMAP_ENTRY* GetPropertyMap() { \
    static const ATL_PROPMAP_ENTRY pPropMap[] = {
#define PROP_ENTRY_INTERFACE_(szDesc, dispid, clsid, iid, vt) \
  {szDesc, dispid, ::qebo::ui::atl::guidAddress(clsid), ::qebo::ui::atl::guidAddress(iid), nullptr, 0, vt},
#define PROP_ENTRY(szDesc, dispid, clsid) \
  PROP_ENTRY_INTERFACE_(szDesc, dispid, clsid, IID_IDispatch, VT_EMPTY)
#define PROP_ENTRY_TYPE(szDesc, dispid, clsid, vt) \
  PROP_ENTRY_INTERFACE_(szDesc, dispid, clsid, IID_IDispatch, vt)
#define PROP_ENTRY_EX(szDesc, dispid, clsid, iidDispatch) \
  PROP_ENTRY_INTERFACE_(szDesc, dispid, clsid, iidDispatch, VT_EMPTY)
#define PROP_ENTRY_TYPE_EX(szDesc, dispid, clsid, iidDispatch, vt) \
  PROP_ENTRY_INTERFACE_(szDesc, dispid, clsid, iidDispatch, vt)
#define PROP_PAGE(clsid) \
  {nullptr, 0, ::qebo::ui::atl::guidAddress(clsid), &::qebo::ui::atl::kNullGuid, nullptr, 0, VT_EMPTY},
#define PROP_DATA_ENTRY(szDesc, member, vt)                                  \
  {szDesc,                                                                   \
   0,                                                                        \
   &::qebo::ui::atl::kNullGuid,                                              \
   &::qebo::ui::atl::kNullGuid,                                              \
   [](void* p) -> void* { return &static_cast<_PropMapClass*>(p)->member; }, \
   static_cast<DWORD>(sizeof(static_cast<_PropMapClass*>(nullptr)->member)), \
   vt},
#define END_PROP_MAP()                                                       \
  { nullptr, 0, nullptr, &::qebo::ui::atl::kNullGuid, nullptr, 0, VT_EMPTY } \
  }                                                                          \
  ;                                                                          \
  return pPropMap;                                                           \
  }

// Misc status and view status a control class declares.
#define DECLARE_OLEMISC_STATUS(x) \
  static DWORD _GetMiscStatus() { return (x); }
#define DECLARE_VIEW_STATUS(x) \
  static DWORD _GetViewStatus() { return (x); }
// The class keys of DECLARE_REGISTRY and the control keys with the misc status.
#define DECLARE_CONTROL_REGISTRY(cls, pid, vpid, desc, flags, misc)                             \
  static LPCOLESTR WINAPI GetProgID() { return pid; }                                           \
  static LPCOLESTR WINAPI GetVersionIndependentProgID() { return vpid; }                        \
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister) {                                        \
    HRESULT hr = ::qebo::com::atl::UpdateClassRegistry<cls>(bRegister, pid, vpid, desc, flags); \
    if (SUCCEEDED(hr) && bRegister)                                                             \
      hr = ::qebo::ui::atl::updateControlRegistry(cls::GetObjectCLSID(), bRegister, misc);      \
    return hr;                                                                                  \
  }

namespace qebo::ui::atl {

template <class T>
concept HasMiscStatus = requires {
  T::_GetMiscStatus();
};
template <class T>
concept HasViewStatus = requires {
  T::_GetViewStatus();
};
template <class T>
concept HasSinkMap = requires {
  T::_GetSinkMap();
};

// Sets, reads and persists the properties of a property map. `self` is the control object.
HRESULT propertyGet(IUnknown* self, const ATL_PROPMAP_ENTRY& e, VARIANT* value);
HRESULT propertyPut(IUnknown* self, const ATL_PROPMAP_ENTRY& e, const VARIANT& value);
HRESULT dataGet(void* object, const ATL_PROPMAP_ENTRY& e, VARIANT* value);
HRESULT dataPut(void* object, const ATL_PROPMAP_ENTRY& e, const VARIANT& value);
HRESULT saveToStream(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IStream* stream);
HRESULT loadFromStream(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IStream* stream);
HRESULT saveToBag(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IPropertyBag* bag);
HRESULT loadFromBag(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IPropertyBag* bag,
                    IErrorLog* log);

}  // namespace qebo::ui::atl

// ---- the control state --------------------------------------------------------------------------

class CComControlBase {
 public:
  explicit CComControlBase(HWND& h) : m_hWndCD(h) {
    m_sizeExtent = SIZE{2 * HIMETRIC_PER_INCH, 2 * HIMETRIC_PER_INCH};
    m_sizeNatural = m_sizeExtent;
  }

  // The control's window when windowed; created by the activation.
  virtual HWND CreateControlWindow(HWND hWndParent, RECT& rcPos) = 0;
  // The control object's own QueryInterface.
  virtual HRESULT ControlQueryInterface(const IID& iid, void** ppv) = 0;
  // Draws with the full draw information; the default calls OnDraw.
  virtual HRESULT OnDrawAdvanced(ATL_DRAWINFO& di) {
    int saved = ::SaveDC(di.hdcDraw);
    GetZoomInfo(di);
    HRESULT hr = OnDraw(di);
    ::RestoreDC(di.hdcDraw, saved);
    return hr;
  }
  // The control's drawing into di.hdcDraw within *di.prcBounds.
  virtual HRESULT OnDraw(ATL_DRAWINFO& di) {
    (void)di;
    return S_OK;
  }

  // ---- notifications to the container ----
  HRESULT SendOnRename(IMoniker* pmk) {
    return m_spOleAdviseHolder ? m_spOleAdviseHolder->SendOnRename(pmk) : S_OK;
  }
  HRESULT SendOnSave() { return m_spOleAdviseHolder ? m_spOleAdviseHolder->SendOnSave() : S_OK; }
  HRESULT SendOnClose() { return m_spOleAdviseHolder ? m_spOleAdviseHolder->SendOnClose() : S_OK; }
  HRESULT SendOnDataChange(DWORD advf = 0) {
    if (!m_spDataAdviseHolder) return S_OK;
    CComPtr<IDataObject> data;
    if (FAILED(ControlQueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data.p)))) return S_OK;
    return m_spDataAdviseHolder->SendOnDataChange(data, 0, advf);
  }
  HRESULT SendOnViewChange(DWORD dwAspect, LONG lindex = -1) {
    if (m_spAdviseSink && (m_dwViewAspects & dwAspect)) m_spAdviseSink->OnViewChange(dwAspect, lindex);
    return S_OK;
  }
  // Redraw: the window is invalidated, or the windowless site asked to invalidate; an inactive
  // control tells its view sink.
  void FireViewChange() {
    if (m_bInPlaceActive) {
      if (m_hWndCD)
        ::InvalidateRect(m_hWndCD, nullptr, TRUE);
      else if (m_bWndLess && m_spInPlaceSite)
        m_spInPlaceSite->InvalidateRect(nullptr, TRUE);
    } else {
      SendOnViewChange(DVASPECT_CONTENT);
    }
  }
  void SetDirty(BOOL bDirty) { m_bRequiresSave = bDirty; }
  BOOL GetDirty() const { return m_bRequiresSave; }

  // ---- ambient properties ----
  HRESULT GetAmbientProperty(DISPID dispid, VARIANT& var) {
    VariantClear(&var);
    if (!m_spAmbientDispatch) return E_FAIL;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return m_spAmbientDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                       &var, nullptr, nullptr);
  }
  HRESULT GetAmbientBool(DISPID dispid, BOOL& value) {
    CComVariant v;
    HRESULT hr = GetAmbientProperty(dispid, v);
    if (SUCCEEDED(hr)) hr = v.ChangeType(VT_BOOL);
    if (SUCCEEDED(hr)) value = v.boolVal != VARIANT_FALSE;
    return hr;
  }
  HRESULT GetAmbientUserMode(BOOL& bUserMode) { return GetAmbientBool(DISPID_AMBIENT_USERMODE, bUserMode); }
  HRESULT GetAmbientUIDead(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_UIDEAD, b); }
  HRESULT GetAmbientShowGrabHandles(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_SHOWGRABHANDLES, b); }
  HRESULT GetAmbientShowHatching(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_SHOWHATCHING, b); }
  HRESULT GetAmbientMessageReflect(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_MESSAGEREFLECT, b); }
  HRESULT GetAmbientAutoClip(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_AUTOCLIP, b); }
  HRESULT GetAmbientDisplayAsDefault(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_DISPLAYASDEFAULT, b); }
  HRESULT GetAmbientSupportsMnemonics(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_SUPPORTSMNEMONICS, b); }
  HRESULT GetAmbientRightToLeft(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_RIGHTTOLEFT, b); }
  HRESULT GetAmbientTopToBottom(BOOL& b) { return GetAmbientBool(DISPID_AMBIENT_TOPTOBOTTOM, b); }
  HRESULT GetAmbientBackColor(OLE_COLOR& color) {
    return GetAmbientInt(DISPID_AMBIENT_BACKCOLOR, VT_UI4, color);
  }
  HRESULT GetAmbientForeColor(OLE_COLOR& color) {
    return GetAmbientInt(DISPID_AMBIENT_FORECOLOR, VT_UI4, color);
  }
  HRESULT GetAmbientLocaleID(LCID& lcid) { return GetAmbientInt(DISPID_AMBIENT_LOCALEID, VT_UI4, lcid); }
  HRESULT GetAmbientAppearance(short& appearance) {
    return GetAmbientInt(DISPID_AMBIENT_APPEARANCE, VT_I2, appearance);
  }
  HRESULT GetAmbientTextAlign(short& align) { return GetAmbientInt(DISPID_AMBIENT_TEXTALIGN, VT_I2, align); }
  HRESULT GetAmbientDisplayName(BSTR& name) { return GetAmbientBstr(DISPID_AMBIENT_DISPLAYNAME, name); }
  HRESULT GetAmbientScaleUnits(BSTR& units) { return GetAmbientBstr(DISPID_AMBIENT_SCALEUNITS, units); }
  HRESULT GetAmbientPalette(HPALETTE& palette) {
    CComVariant v;
    HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_PALETTE, v);
    if (SUCCEEDED(hr)) hr = v.ChangeType(VT_I8);
    if (SUCCEEDED(hr)) palette = reinterpret_cast<HPALETTE>(static_cast<INT_PTR>(v.llVal));
    return hr;
  }
  HRESULT GetAmbientFontDisp(IDispatch** font) {
    if (!font) return E_POINTER;
    *font = nullptr;
    CComVariant v;
    HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_FONT, v);
    if (FAILED(hr)) return hr;
    if ((v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) || !v.punkVal) return E_FAIL;
    return v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(font));
  }

  // ---- activation ----
  static bool DoesVerbUIActivate(LONG iVerb) {
    return iVerb == OLEIVERB_PRIMARY || iVerb == OLEIVERB_SHOW || iVerb == OLEIVERB_UIACTIVATE;
  }
  static bool DoesVerbActivate(LONG iVerb) {
    return DoesVerbUIActivate(iVerb) || iVerb == OLEIVERB_INPLACEACTIVATE;
  }

  // The whole in-place activation with the site; UI activation for the verbs that ask for it.
  HRESULT InPlaceActivate(LONG iVerb, const RECT* prcPosRect = nullptr) {
    (void)prcPosRect;
    if (!m_spClientSite) return S_OK;
    CComPtr<IOleInPlaceObject> inPlaceObject;
    ControlQueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlaceObject.p));
    if (!m_bNegotiatedWnd) {
      m_bWndLess = FALSE;
      m_bInPlaceSiteEx = FALSE;
      m_spInPlaceSite.Release();
      if (!m_bWindowOnly)
        m_spClientSite->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                       reinterpret_cast<void**>(&m_spInPlaceSite.p));
      if (m_spInPlaceSite) {
        m_bInPlaceSiteEx = TRUE;
        if (m_spInPlaceSite->CanWindowlessActivate() == S_OK) {
          m_bWndLess = TRUE;
          m_bWasOnceWindowless = TRUE;
        }
      } else {
        // The site's narrower interfaces are kept in the same pointer; only their methods are used.
        IUnknown* site = nullptr;
        if (SUCCEEDED(
                m_spClientSite->QueryInterface(IID_IOleInPlaceSiteEx, reinterpret_cast<void**>(&site))) &&
            site) {
          m_bInPlaceSiteEx = TRUE;
        } else if (FAILED(m_spClientSite->QueryInterface(IID_IOleInPlaceSite,
                                                         reinterpret_cast<void**>(&site)))) {
          site = nullptr;
        }
        m_spInPlaceSite.Attach(reinterpret_cast<IOleInPlaceSiteWindowless*>(site));
      }
    }
    if (!m_spInPlaceSite) return E_FAIL;
    m_bNegotiatedWnd = TRUE;

    if (!m_bInPlaceActive) {
      HRESULT hr = m_spInPlaceSite->CanInPlaceActivate();
      if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
      BOOL noRedraw = FALSE;
      if (m_bWndLess)
        hr = m_spInPlaceSite->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
      else if (m_bInPlaceSiteEx)
        hr = m_spInPlaceSite->OnInPlaceActivateEx(&noRedraw, 0);
      else
        hr = m_spInPlaceSite->OnInPlaceActivate();
      if (FAILED(hr)) return hr;
      m_bInPlaceActive = TRUE;
    }

    CComPtr<IOleInPlaceFrame> frame;
    CComPtr<IOleInPlaceUIWindow> doc;
    HWND hwndParent = nullptr;
    if (m_spInPlaceSite->GetWindow(&hwndParent) == S_OK) {
      OLEINPLACEFRAMEINFO frameInfo{};
      frameInfo.cb = sizeof frameInfo;
      RECT rcPos{}, rcClip{};
      m_spInPlaceSite->GetWindowContext(&frame.p, &doc.p, &rcPos, &rcClip, &frameInfo);
      if (!m_bWndLess) {
        if (m_hWndCD) {
          ::ShowWindow(m_hWndCD, SW_SHOW);
        } else if (!CreateControlWindow(hwndParent, rcPos)) {
          return E_FAIL;
        }
      }
      if (inPlaceObject) inPlaceObject->SetObjectRects(&rcPos, &rcClip);
    }

    if (DoesVerbUIActivate(iVerb) && !m_bUIActive) {
      m_bUIActive = TRUE;
      HRESULT hr = m_spInPlaceSite->OnUIActivate();
      if (FAILED(hr)) {
        m_bUIActive = FALSE;
        return hr;
      }
      SetControlFocus(TRUE);
      CComPtr<IOleInPlaceActiveObject> active;
      ControlQueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active.p));
      if (active) {
        if (frame) frame->SetActiveObject(active, nullptr);
        if (doc) doc->SetActiveObject(active, nullptr);
      }
      if (frame) frame->SetBorderSpace(nullptr);
      if (doc) doc->SetBorderSpace(nullptr);
    }
    m_spClientSite->ShowObject();
    return S_OK;
  }

  // Takes (or gives up) the keyboard focus: the window's, or through the windowless site.
  BOOL SetControlFocus(BOOL bGrab) {
    if (m_bWndLess) {
      if (!m_spInPlaceSite) return FALSE;
      if (!m_bUIActive && bGrab && FAILED(m_spInPlaceSite->OnUIActivate())) return FALSE;
      return m_spInPlaceSite->SetFocus(bGrab) == S_OK;
    }
    if (!m_hWndCD || !::IsWindow(m_hWndCD)) return FALSE;
    if (bGrab) {
      if (!m_bUIActive) return FALSE;
      ::SetFocus(m_hWndCD);
    } else if (::GetFocus() == m_hWndCD) {
      ::SetFocus(::GetParent(m_hWndCD));
    }
    return TRUE;
  }

  // ---- message handlers for the control's message map ----
  LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    PAINTSTRUCT ps{};
    HDC hdc = reinterpret_cast<HDC>(wParam);
    if (!hdc) hdc = ::BeginPaint(m_hWndCD, &ps);
    if (!hdc) return 0;
    RECT rc{};
    ::GetClientRect(m_hWndCD, &rc);
    RECTL bounds{rc.left, rc.top, rc.right, rc.bottom};
    ATL_DRAWINFO di{};
    di.cbSize = sizeof di;
    di.dwDrawAspect = DVASPECT_CONTENT;
    di.lindex = -1;
    di.hdcDraw = hdc;
    di.prcBounds = &bounds;
    OnDrawAdvanced(di);
    if (!wParam) ::EndPaint(m_hWndCD, &ps);
    return 0;
  }
  LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    CComQIPtr<IOleControlSite> site(m_spClientSite.p);
    if (m_bInPlaceActive && site) site->OnFocus(TRUE);
    bHandled = FALSE;
    return 1;
  }
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    CComQIPtr<IOleControlSite> site(m_spClientSite.p);
    if (m_bInPlaceActive && site && !::IsChild(m_hWndCD, ::GetFocus())) site->OnFocus(FALSE);
    bHandled = FALSE;
    return 1;
  }
  // A click UI-activates the control when the container is in user mode (or cannot say).
  LRESULT OnMouseActivate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    BOOL userMode = TRUE;
    HRESULT hr = GetAmbientUserMode(userMode);
    if ((FAILED(hr) || userMode) && !m_bUIActive) InPlaceActivate(OLEIVERB_UIACTIVATE);
    bHandled = FALSE;
    return MA_ACTIVATE;
  }

  // ---- the bodies shared by the interface implementations ----
  HRESULT IOleObject_SetClientSite(IOleClientSite* pClientSite) {
    m_spClientSite = pClientSite;
    m_spAmbientDispatch.Release();
    if (pClientSite)
      pClientSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_spAmbientDispatch.p));
    return S_OK;
  }
  HRESULT IOleObject_GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite) return E_POINTER;
    *ppClientSite = m_spClientSite;
    if (m_spClientSite) m_spClientSite->AddRef();
    return S_OK;
  }
  HRESULT IOleObject_Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) {
    if (!pdwConnection) return E_POINTER;
    *pdwConnection = 0;
    if (!m_spOleAdviseHolder) {
      HRESULT hr = qebo::ui::atl::createOleAdviseHolder(&m_spOleAdviseHolder.p);
      if (FAILED(hr)) return hr;
    }
    return m_spOleAdviseHolder->Advise(pAdvSink, pdwConnection);
  }
  HRESULT IOleObject_Close(DWORD dwSaveOption);
  HRESULT IOleObject_SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!psizel) return E_POINTER;
    bool matchesNatural = psizel->cx == m_sizeNatural.cx && psizel->cy == m_sizeNatural.cy;
    if (m_bAutoSize) return matchesNatural ? S_OK : E_FAIL;
    bool resized = false;
    if (psizel->cx != m_sizeExtent.cx || psizel->cy != m_sizeExtent.cy) {
      m_sizeExtent = *psizel;
      resized = true;
    }
    if (m_bResizeNatural && !matchesNatural) {
      m_sizeNatural = *psizel;
      resized = true;
    }
    if (m_bRecomposeOnResize && resized) {
      SendOnDataChange();
      FireViewChange();
    }
    return S_OK;
  }
  HRESULT IOleInPlaceObject_InPlaceDeactivate() {
    if (!m_bInPlaceActive) return S_OK;
    IOleInPlaceObject_UIDeactivate();
    m_bInPlaceActive = FALSE;
    if (!m_bWndLess && m_hWndCD && ::IsWindow(m_hWndCD)) {
      ::DestroyWindow(m_hWndCD);
      // Inside the parent's destruction the window goes later, with its parent: from now on it
      // no longer reaches this object.
      DetachControlWindow();
    }
    if (m_spInPlaceSite) {
      if (m_bInPlaceSiteEx)
        m_spInPlaceSite->OnInPlaceDeactivateEx(TRUE);
      else
        m_spInPlaceSite->OnInPlaceDeactivate();
    }
    return S_OK;
  }
  HRESULT IOleInPlaceObject_UIDeactivate() {
    if (!m_bUIActive) return S_OK;
    m_bUIActive = FALSE;
    if (m_spInPlaceSite) {
      HWND hwndParent = nullptr;
      if (m_spInPlaceSite->GetWindow(&hwndParent) == S_OK) {
        CComPtr<IOleInPlaceFrame> frame;
        CComPtr<IOleInPlaceUIWindow> doc;
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof frameInfo;
        RECT rcPos{}, rcClip{};
        m_spInPlaceSite->GetWindowContext(&frame.p, &doc.p, &rcPos, &rcClip, &frameInfo);
        if (doc) doc->SetActiveObject(nullptr, nullptr);
        if (frame) frame->SetActiveObject(nullptr, nullptr);
      }
      m_spInPlaceSite->OnUIDeactivate(FALSE);
    }
    return S_OK;
  }
  HRESULT IOleInPlaceObject_SetObjectRects(LPCRECT prcPos, LPCRECT prcClip) {
    if (!prcPos || !prcClip) return E_POINTER;
    m_rcPos = *prcPos;
    if (m_hWndCD && ::IsWindow(m_hWndCD))
      ::SetWindowPos(m_hWndCD, nullptr, prcPos->left, prcPos->top, prcPos->right - prcPos->left,
                     prcPos->bottom - prcPos->top, SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
  }
  HRESULT IViewObject_Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                           HDC hicTargetDev, HDC hdcDraw, LPCRECTL prcBounds, LPCRECTL prcWBounds) {
    if (dwDrawAspect != DVASPECT_CONTENT && dwDrawAspect != DVASPECT_DOCPRINT &&
        dwDrawAspect != DVASPECT_OPAQUE && dwDrawAspect != DVASPECT_TRANSPARENT)
      return DV_E_DVASPECT;
    if (lindex != -1 && lindex != 0) return DV_E_LINDEX;
    if (!hdcDraw) return E_INVALIDARG;
    RECTL own{};
    if (!prcBounds) {
      // Only a windowless control may be drawn where its site put it.
      if (!m_bWndLess) return E_INVALIDARG;
      own = RECTL{m_rcPos.left, m_rcPos.top, m_rcPos.right, m_rcPos.bottom};
      prcBounds = &own;
    }
    ATL_DRAWINFO di{};
    di.cbSize = sizeof di;
    di.dwDrawAspect = dwDrawAspect;
    di.lindex = lindex;
    di.ptd = ptd;
    di.hicTargetDev = hicTargetDev;
    di.hdcDraw = hdcDraw;
    di.prcBounds = prcBounds;
    di.prcWBounds = prcWBounds;
    di.bOptimize = pvAspect && (static_cast<DVASPECTINFO*>(pvAspect)->dwFlags & DVASPECTINFOFLAG_CANOPTIMIZE);
    return OnDrawAdvanced(di);
  }
  HRESULT IViewObject_SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) {
    m_spAdviseSink = pAdvSink;
    m_dwViewAspects = aspects;
    m_dwViewAdvf = advf;
    return S_OK;
  }
  HRESULT IViewObject_GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
    if (pAspects) *pAspects = m_dwViewAspects;
    if (pAdvf) *pAdvf = m_dwViewAdvf;
    if (ppAdvSink) {
      *ppAdvSink = m_spAdviseSink;
      if (m_spAdviseSink) m_spAdviseSink->AddRef();
    }
    return S_OK;
  }
  // The zoom of a draw: the bounds against the control's own extent (or its natural one) in
  // pixels.
  void GetZoomInfo(ATL_DRAWINFO& di) const {
    const RECTL& r = *di.prcBounds;
    SIZEL own{};
    AtlHiMetricToPixel(m_bDrawFromNatural ? &m_sizeNatural : &m_sizeExtent, &own);
    di.ZoomNum = SIZEL{r.right - r.left, r.bottom - r.top};
    di.ZoomDen = own;
    di.bZoomed = own.cx && own.cy && (di.ZoomNum.cx != own.cx || di.ZoomNum.cy != own.cy);
    if (!own.cx || !own.cy) di.ZoomDen = di.ZoomNum;
  }
  // Lets go of a window that outlives the control's use of it (messages then get default handling).
  void DetachControlWindow() {
    if (m_hWndCD && ::IsWindow(m_hWndCD)) qebo::ui::atl::unbindObject(m_hWndCD);
    m_hWndCD = nullptr;
  }
  // The hook IOleControl::OnAmbientPropertyChange calls; a control may hide it.
  void OnAmbientChanged(DISPID) {}
  // A control translates a key here before its container (TRUE: done, with the answer in hRet).
  BOOL PreTranslateAccelerator(LPMSG, HRESULT&) { return FALSE; }

  CComPtr<IOleInPlaceSiteWindowless> m_spInPlaceSite;
  CComPtr<IDataAdviseHolder> m_spDataAdviseHolder;
  CComPtr<IOleAdviseHolder> m_spOleAdviseHolder;
  CComPtr<IOleClientSite> m_spClientSite;
  CComPtr<IAdviseSink> m_spAdviseSink;
  CComPtr<IDispatch> m_spAmbientDispatch;
  SIZE m_sizeNatural{};  // HIMETRIC
  SIZE m_sizeExtent{};   // HIMETRIC
  RECT m_rcPos{};        // pixels, in the site's window
  HWND& m_hWndCD;
  int m_nFreezeEvents = 0;
  DWORD m_dwViewAspects = 0;
  DWORD m_dwViewAdvf = 0;
  unsigned m_bNegotiatedWnd : 1 = 0;
  unsigned m_bWndLess : 1 = 0;
  unsigned m_bInPlaceActive : 1 = 0;
  unsigned m_bUIActive : 1 = 0;
  unsigned m_bUsingWindowRgn : 1 = 0;
  unsigned m_bInPlaceSiteEx : 1 = 0;
  unsigned m_bWindowOnly : 1 = 0;
  unsigned m_bRequiresSave : 1 = 0;
  unsigned m_bWasOnceWindowless : 1 = 0;
  unsigned m_bAutoSize : 1 = 0;
  unsigned m_bRecomposeOnResize : 1 = 0;
  unsigned m_bResizeNatural : 1 = 0;
  unsigned m_bDrawFromNatural : 1 = 0;
  unsigned m_bDrawGetDataInHimetric : 1 = 0;

 protected:
  // Not deleted through this class: its virtual functions keep their four slots.
  ~CComControlBase() = default;

 private:
  // A text ambient, replacing (and freeing) what out held.
  HRESULT GetAmbientBstr(DISPID dispid, BSTR& out) {
    CComVariant v;
    HRESULT hr = GetAmbientProperty(dispid, v);
    if (SUCCEEDED(hr)) hr = v.ChangeType(VT_BSTR);
    if (SUCCEEDED(hr)) {
      SysFreeString(out);
      out = v.bstrVal;
      v.vt = VT_EMPTY;
    }
    return hr;
  }
  template <class V>
  HRESULT GetAmbientInt(DISPID dispid, VARTYPE vt, V& out) {
    CComVariant v;
    HRESULT hr = GetAmbientProperty(dispid, v);
    if (SUCCEEDED(hr)) hr = v.ChangeType(vt);
    if (SUCCEEDED(hr)) out = vt == VT_I2 ? static_cast<V>(v.iVal) : static_cast<V>(v.ulVal);
    return hr;
  }
};

inline HRESULT CComControlBase::IOleObject_Close(DWORD dwSaveOption) {
  IOleInPlaceObject_InPlaceDeactivate();
  if (m_bRequiresSave && dwSaveOption != OLECLOSE_NOSAVE) {
    if (m_spClientSite) m_spClientSite->SaveObject();
    SendOnSave();
  }
  SendOnClose();
  m_spInPlaceSite.Release();
  m_bNegotiatedWnd = FALSE;
  m_bWndLess = FALSE;
  m_bInPlaceSiteEx = FALSE;
  m_spAdviseSink.Release();
  return S_OK;
}

// ---- the control over a window ----------------------------------------------------------------

template <class T, class WinBase = CWindowImpl<T>>
class ATL_NO_VTABLE CComControl : public CComControlBase, public WinBase {
 public:
  CComControl() : CComControlBase(this->m_hWnd) {}
  // A window the control still has goes with it.
  ~CComControl() {
    HWND h = m_hWndCD;
    DetachControlWindow();
    if (h && ::IsWindow(h)) ::DestroyWindow(h);
  }

  HWND CreateControlWindow(HWND hWndParent, RECT& rcPos) override {
    // A dialog-based control makes its window itself (CComCompositeControl).
    if constexpr (std::is_base_of_v<CDialogImpl<T, CWindow>, WinBase>) {
      (void)hWndParent;
      (void)rcPos;
      return nullptr;
    } else {
      return WinBase::Create(hWndParent, rcPos, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    }
  }
  HRESULT ControlQueryInterface(const IID& iid, void** ppv) override {
    return static_cast<T*>(this)->_InternalQueryInterface(iid, ppv);
  }

  // Asks every connected IPropertyNotifySink whether the property may change: S_FALSE when one
  // refuses.
  HRESULT FireOnRequestEdit(DISPID dispID) {
    HRESULT result = S_OK;
    forEachPropertySink([&](IPropertyNotifySink* sink) {
      if (result == S_OK && sink->OnRequestEdit(dispID) == S_FALSE) result = S_FALSE;
    });
    return result;
  }
  // Tells every connected IPropertyNotifySink that the property changed.
  HRESULT FireOnChanged(DISPID dispID) {
    forEachPropertySink([&](IPropertyNotifySink* sink) { sink->OnChanged(dispID); });
    return S_OK;
  }

  BEGIN_MSG_MAP(CComControl)
  MESSAGE_HANDLER(WM_PAINT, CComControlBase::OnPaint)
  MESSAGE_HANDLER(WM_SETFOCUS, CComControlBase::OnSetFocus)
  MESSAGE_HANDLER(WM_KILLFOCUS, CComControlBase::OnKillFocus)
  MESSAGE_HANDLER(WM_MOUSEACTIVATE, CComControlBase::OnMouseActivate)
  END_MSG_MAP()

 private:
  template <class F>
  void forEachPropertySink(F f) {
    CComPtr<IConnectionPointContainer> container;
    if (FAILED(ControlQueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container.p))))
      return;
    CComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point.p)) || !point) return;
    CComPtr<IEnumConnections> connections;
    if (FAILED(point->EnumConnections(&connections.p)) || !connections) return;
    std::vector<CComPtr<IPropertyNotifySink>> sinks;
    CONNECTDATA cd{};
    while (connections->Next(1, &cd, nullptr) == S_OK) {
      CComPtr<IPropertyNotifySink> sink;
      if (cd.pUnk) {
        cd.pUnk->QueryInterface(IID_IPropertyNotifySink, reinterpret_cast<void**>(&sink.p));
        cd.pUnk->Release();
      }
      if (sink) sinks.push_back(sink);
    }
    for (auto& s : sinks) f(s.p);
  }
};

// ---- IOleObject -------------------------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IOleObjectImpl : public IOleObject {
 public:
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) override {
    return static_cast<T*>(this)->IOleObject_SetClientSite(pClientSite);
  }
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) override {
    return static_cast<T*>(this)->IOleObject_GetClientSite(ppClientSite);
  }
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(Close)(DWORD dwSaveOption) override {
    return static_cast<T*>(this)->IOleObject_Close(dwSaveOption);
  }
  STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** ppDataObject) override {
    if (ppDataObject) *ppDataObject = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHOD(DoVerb)
  (LONG iVerb, LPMSG, IOleClientSite*, LONG, HWND hwndParent, LPCRECT lprcPosRect) override {
    T* pT = static_cast<T*>(this);
    switch (iVerb) {
      case OLEIVERB_PRIMARY:
        return pT->DoVerbPrimary(lprcPosRect, hwndParent);
      case OLEIVERB_SHOW:
        return pT->DoVerbShow(lprcPosRect, hwndParent);
      case OLEIVERB_INPLACEACTIVATE:
        return pT->DoVerbInPlaceActivate(lprcPosRect, hwndParent);
      case OLEIVERB_UIACTIVATE:
        return pT->DoVerbUIActivate(lprcPosRect, hwndParent);
      case OLEIVERB_HIDE:
        return pT->DoVerbHide(lprcPosRect, hwndParent);
      case OLEIVERB_OPEN:
        return pT->DoVerbOpen(lprcPosRect, hwndParent);
      case OLEIVERB_DISCARDUNDOSTATE:
        return pT->DoVerbDiscardUndo(lprcPosRect, hwndParent);
      case OLEIVERB_PROPERTIES:
        return pT->DoVerbProperties(lprcPosRect, hwndParent);
    }
    // An unknown verb of the object's own range runs the primary verb; others are not known.
    if (iVerb > 0) {
      HRESULT hr = pT->DoVerbPrimary(lprcPosRect, hwndParent);
      return SUCCEEDED(hr) ? OLEOBJ_S_INVALIDVERB : hr;
    }
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) override {
    if (!ppEnumOleVerb) return E_POINTER;
    *ppEnumOleVerb = nullptr;
    return OLE_S_USEREG;
  }
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  STDMETHOD(GetUserClassID)(CLSID* pClsid) override {
    if (!pClsid) return E_POINTER;
    *pClsid = T::GetObjectCLSID();
    return S_OK;
  }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* pszUserType) override {
    if (pszUserType) *pszUserType = nullptr;
    return OLE_S_USEREG;
  }
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) override {
    return static_cast<T*>(this)->IOleObject_SetExtent(dwDrawAspect, psizel);
  }
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) override {
    if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
    if (!psizel) return E_POINTER;
    *psizel = static_cast<T*>(this)->m_sizeExtent;
    return S_OK;
  }
  STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) override {
    return static_cast<T*>(this)->IOleObject_Advise(pAdvSink, pdwConnection);
  }
  STDMETHOD(Unadvise)(DWORD dwConnection) override {
    T* pT = static_cast<T*>(this);
    return pT->m_spOleAdviseHolder ? pT->m_spOleAdviseHolder->Unadvise(dwConnection) : OLE_E_NOCONNECTION;
  }
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) override {
    if (!ppenumAdvise) return E_POINTER;
    *ppenumAdvise = nullptr;
    T* pT = static_cast<T*>(this);
    return pT->m_spOleAdviseHolder ? pT->m_spOleAdviseHolder->EnumAdvise(ppenumAdvise) : E_FAIL;
  }
  // The flags the class declares (DECLARE_OLEMISC_STATUS), else those of its registration.
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) override {
    if (!pdwStatus) return E_POINTER;
    if constexpr (qebo::ui::atl::HasMiscStatus<T>)
      *pdwStatus = T::_GetMiscStatus();
    else
      *pdwStatus = qebo::ui::atl::registeredMiscStatus(T::GetObjectCLSID(), dwAspect);
    return S_OK;
  }
  STDMETHOD(SetColorScheme)(tagLOGPALETTE*) override { QEBO_STUB(E_NOTIMPL); }

  // The verbs; a control may hide any of them.
  HRESULT DoVerbPrimary(LPCRECT prcPosRect, HWND hwndParent) {
    return static_cast<T*>(this)->DoVerbInPlaceActivate(prcPosRect, hwndParent);
  }
  HRESULT DoVerbShow(LPCRECT prcPosRect, HWND) {
    T* pT = static_cast<T*>(this);
    HRESULT hr = pT->InPlaceActivate(OLEIVERB_SHOW, prcPosRect);
    if (SUCCEEDED(hr) && pT->m_hWnd) ::ShowWindow(pT->m_hWnd, SW_SHOW);
    return hr;
  }
  HRESULT DoVerbInPlaceActivate(LPCRECT prcPosRect, HWND) {
    return static_cast<T*>(this)->InPlaceActivate(OLEIVERB_INPLACEACTIVATE, prcPosRect);
  }
  HRESULT DoVerbUIActivate(LPCRECT prcPosRect, HWND) {
    T* pT = static_cast<T*>(this);
    return pT->m_bUIActive ? S_OK : pT->InPlaceActivate(OLEIVERB_UIACTIVATE, prcPosRect);
  }
  // Hiding gives up the user interface and hides the window.
  HRESULT DoVerbHide(LPCRECT, HWND) {
    T* pT = static_cast<T*>(this);
    pT->IOleInPlaceObject_UIDeactivate();
    if (pT->m_hWnd) ::ShowWindow(pT->m_hWnd, SW_HIDE);
    return S_OK;
  }
  HRESULT DoVerbOpen(LPCRECT, HWND) { return S_OK; }
  HRESULT DoVerbDiscardUndo(LPCRECT, HWND) { return S_OK; }
  HRESULT DoVerbProperties(LPCRECT, HWND) {
    CComQIPtr<IOleControlSite> site(static_cast<T*>(this)->m_spClientSite.p);
    return site ? site->ShowPropertyFrame() : E_NOTIMPL;
  }
};

// ---- in-place object, windowless ---------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IOleInPlaceObjectWindowlessImpl : public IOleInPlaceObjectWindowless {
 public:
  STDMETHOD(GetWindow)(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    T* pT = static_cast<T*>(this);
    *phwnd = pT->m_bWndLess ? nullptr : pT->m_hWnd;
    return *phwnd ? S_OK : E_FAIL;
  }
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(InPlaceDeactivate)() override {
    return static_cast<T*>(this)->IOleInPlaceObject_InPlaceDeactivate();
  }
  STDMETHOD(UIDeactivate)() override { return static_cast<T*>(this)->IOleInPlaceObject_UIDeactivate(); }
  STDMETHOD(SetObjectRects)(LPCRECT prcPos, LPCRECT prcClip) override {
    return static_cast<T*>(this)->IOleInPlaceObject_SetObjectRects(prcPos, prcClip);
  }
  STDMETHOD(ReactivateAndUndo)() override { QEBO_STUB(E_NOTIMPL); }
  // A windowless control's messages go to its message map.
  STDMETHOD(OnWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override {
    LRESULT result = 0;
    T* pT = static_cast<T*>(this);
    BOOL handled = pT->ProcessWindowMessage(pT->m_hWnd, msg, wParam, lParam, result, 0);
    if (plResult) *plResult = result;
    return handled ? S_OK : S_FALSE;
  }
  STDMETHOD(GetDropTarget)(IDropTarget** ppDropTarget) override {
    if (ppDropTarget) *ppDropTarget = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
};

// ---- in-place active object ---------------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IOleInPlaceActiveObjectImpl : public IOleInPlaceActiveObject {
 public:
  STDMETHOD(GetWindow)(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    T* pT = static_cast<T*>(this);
    *phwnd = pT->m_bWndLess ? nullptr : pT->m_hWnd;
    return *phwnd ? S_OK : E_FAIL;
  }
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { QEBO_STUB(E_NOTIMPL); }
  // The control's own translation first, then the container's through its control site.
  STDMETHOD(TranslateAccelerator)(LPMSG pMsg) override {
    if (!pMsg) return E_POINTER;
    T* pT = static_cast<T*>(this);
    HRESULT hr = S_OK;
    MSG msg = *pMsg;
    if (pT->PreTranslateAccelerator(&msg, hr)) return hr;
    CComQIPtr<IOleControlSite> site(pT->m_spClientSite.p);
    if (!site) return S_FALSE;
    DWORD modifiers = 0;
    if (::GetKeyState(VK_SHIFT) < 0) modifiers |= 1;
    if (::GetKeyState(VK_CONTROL) < 0) modifiers |= 2;
    if (::GetKeyState(VK_MENU) < 0) modifiers |= 4;
    return site->TranslateAccelerator(&msg, modifiers) == S_OK ? S_OK : S_FALSE;
  }
  STDMETHOD(OnFrameWindowActivate)(BOOL) override { return S_OK; }
  STDMETHOD(OnDocWindowActivate)(BOOL) override { return S_OK; }
  STDMETHOD(ResizeBorder)(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHOD(EnableModeless)(BOOL) override { return S_OK; }
};

// ---- view -------------------------------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IViewObjectExImpl : public IViewObjectEx {
 public:
  STDMETHOD(Draw)
  (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hicTargetDev, HDC hdcDraw,
   LPCRECTL prcBounds, LPCRECTL prcWBounds, QEBO_VIEW_CONTINUE, ULONG_PTR) override {
    return static_cast<T*>(this)->IViewObject_Draw(dwDrawAspect, lindex, pvAspect, ptd, hicTargetDev, hdcDraw,
                                                   prcBounds, prcWBounds);
  }
  STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, tagLOGPALETTE** ppColorSet) override {
    if (ppColorSet) *ppColorSet = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(Unfreeze)(DWORD) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override {
    return static_cast<T*>(this)->IViewObject_SetAdvise(aspects, advf, pAdvSink);
  }
  STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override {
    return static_cast<T*>(this)->IViewObject_GetAdvise(pAspects, pAdvf, ppAdvSink);
  }
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) override {
    if (!lpsizel) return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *lpsizel = static_cast<T*>(this)->m_sizeExtent;
    return S_OK;
  }
  STDMETHOD(GetRect)(DWORD, LPRECTL) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(GetViewStatus)(DWORD* pdwStatus) override {
    if (!pdwStatus) return E_POINTER;
    if constexpr (qebo::ui::atl::HasViewStatus<T>)
      *pdwStatus = T::_GetViewStatus();
    else
      *pdwStatus = 0;
    return S_OK;
  }
  STDMETHOD(QueryHitPoint)
  (DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG, DWORD* pHitResult) override {
    if (!pRectBounds || !pHitResult) return E_POINTER;
    if (dwAspect != DVASPECT_CONTENT) return E_FAIL;
    *pHitResult = ::PtInRect(pRectBounds, ptlLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
  }
  STDMETHOD(QueryHitRect)
  (DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc, LONG, DWORD* pHitResult) override {
    if (!pRectBounds || !pRectLoc || !pHitResult) return E_POINTER;
    if (dwAspect != DVASPECT_CONTENT) return E_FAIL;
    RECT overlap{};
    *pHitResult = ::IntersectRect(&overlap, pRectBounds, pRectLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
  }
  STDMETHOD(GetNaturalExtent)
  (DWORD dwAspect, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO* pExtentInfo, LPSIZEL pSizel) override {
    if (!pExtentInfo || !pSizel) return E_POINTER;
    if (dwAspect != DVASPECT_CONTENT || pExtentInfo->dwExtentMode != DVEXTENT_CONTENT) return E_NOTIMPL;
    *pSizel = static_cast<T*>(this)->m_sizeNatural;
    return S_OK;
  }
};

// ---- control ----------------------------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IOleControlImpl : public IOleControl {
 public:
  STDMETHOD(GetControlInfo)(CONTROLINFO*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(OnMnemonic)(MSG*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) override {
    static_cast<T*>(this)->OnAmbientChanged(dispID);
    return S_OK;
  }
  // Events are held while the count is above zero.
  STDMETHOD(FreezeEvents)(BOOL bFreeze) override {
    T* pT = static_cast<T*>(this);
    if (bFreeze)
      ++pT->m_nFreezeEvents;
    else if (pT->m_nFreezeEvents > 0)
      --pT->m_nFreezeEvents;
    return S_OK;
  }
};

// ---- persistence ----------------------------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IPersistStreamInitImpl : public IPersistStreamInit {
 public:
  STDMETHOD(GetClassID)(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = T::GetObjectCLSID();
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return static_cast<T*>(this)->m_bRequiresSave ? S_OK : S_FALSE; }
  STDMETHOD(Load)(LPSTREAM pStm) override {
    if (!pStm) return E_POINTER;
    T* pT = static_cast<T*>(this);
    HRESULT hr = qebo::ui::atl::loadFromStream(pT->GetUnknown(), pT, T::GetPropertyMap(), pStm);
    if (SUCCEEDED(hr)) pT->m_bRequiresSave = FALSE;
    return hr;
  }
  STDMETHOD(Save)(LPSTREAM pStm, BOOL fClearDirty) override {
    if (!pStm) return E_POINTER;
    T* pT = static_cast<T*>(this);
    HRESULT hr = qebo::ui::atl::saveToStream(pT->GetUnknown(), pT, T::GetPropertyMap(), pStm);
    if (SUCCEEDED(hr) && fClearDirty) pT->m_bRequiresSave = FALSE;
    return hr;
  }
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(InitNew)() override { return S_OK; }
};

template <class T>
class ATL_NO_VTABLE IPersistPropertyBagImpl : public IPersistPropertyBag {
 public:
  STDMETHOD(GetClassID)(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = T::GetObjectCLSID();
    return S_OK;
  }
  STDMETHOD(InitNew)() override { return S_OK; }
  // Properties missing from the bag keep their values.
  STDMETHOD(Load)(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override {
    if (!pPropBag) return E_POINTER;
    T* pT = static_cast<T*>(this);
    HRESULT hr = qebo::ui::atl::loadFromBag(pT->GetUnknown(), pT, T::GetPropertyMap(), pPropBag, pErrorLog);
    if (SUCCEEDED(hr)) pT->m_bRequiresSave = FALSE;
    return hr;
  }
  STDMETHOD(Save)(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL) override {
    if (!pPropBag) return E_POINTER;
    T* pT = static_cast<T*>(this);
    HRESULT hr = qebo::ui::atl::saveToBag(pT->GetUnknown(), pT, T::GetPropertyMap(), pPropBag);
    if (SUCCEEDED(hr) && fClearDirty) pT->m_bRequiresSave = FALSE;
    return hr;
  }
};

// The properties go into the storage's stream "Contents", as through IPersistStreamInit.
template <class T>
class ATL_NO_VTABLE IPersistStorageImpl : public IPersistStorage {
 public:
  STDMETHOD(GetClassID)(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = T::GetObjectCLSID();
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return static_cast<T*>(this)->m_bRequiresSave ? S_OK : S_FALSE; }
  STDMETHOD(InitNew)(IStorage* pStg) override { return pStg ? S_OK : E_POINTER; }
  STDMETHOD(Load)(IStorage* pStg) override {
    if (!pStg) return E_POINTER;
    CComPtr<IStream> stream;
    HRESULT hr = pStg->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream.p);
    if (FAILED(hr)) return hr;
    T* pT = static_cast<T*>(this);
    hr = qebo::ui::atl::loadFromStream(pT->GetUnknown(), pT, T::GetPropertyMap(), stream);
    if (SUCCEEDED(hr)) pT->m_bRequiresSave = FALSE;
    return hr;
  }
  STDMETHOD(Save)(IStorage* pStgSave, BOOL) override {
    if (!pStgSave) return E_POINTER;
    CComPtr<IStream> stream;
    HRESULT hr =
        pStgSave->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream.p);
    if (FAILED(hr)) return hr;
    T* pT = static_cast<T*>(this);
    hr = qebo::ui::atl::saveToStream(pT->GetUnknown(), pT, T::GetPropertyMap(), stream);
    if (SUCCEEDED(hr)) pT->m_bRequiresSave = FALSE;
    return hr;
  }
  STDMETHOD(SaveCompleted)(IStorage*) override { return S_OK; }
  STDMETHOD(HandsOffStorage)() override { return S_OK; }
};

// ---- quick activation -------------------------------------------------------------------------------

template <class T>
class ATL_NO_VTABLE IQuickActivateImpl : public IQuickActivate {
 public:
  // The container's site, view sink and property and event sinks in one call.
  STDMETHOD(QuickActivate)(QACONTAINER* pQACont, QACONTROL* pQACtrl) override {
    if (!pQACont || !pQACtrl) return E_POINTER;
    T* pT = static_cast<T*>(this);
    IUnknown* self = pT->GetUnknown();
    pQACtrl->dwEventCookie = pQACtrl->dwPropNotifyCookie = 0;
    if (pQACont->pAdviseSink) pT->IViewObject_SetAdvise(DVASPECT_CONTENT, 0, pQACont->pAdviseSink);
    HRESULT hr = pT->IOleObject_SetClientSite(pQACont->pClientSite);
    if (FAILED(hr)) return hr;
    CComQIPtr<IConnectionPointContainer> container(self);
    if (container && pQACont->pPropertyNotifySink) {
      CComPtr<IConnectionPoint> point;
      if (SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point.p)) && point)
        point->Advise(pQACont->pPropertyNotifySink, &pQACtrl->dwPropNotifyCookie);
    }
    if (container && pQACont->pUnkEventSink) {
      CComQIPtr<IProvideClassInfo2> info(self);
      IID events{};
      CComPtr<IConnectionPoint> point;
      if (info && SUCCEEDED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events)) &&
          SUCCEEDED(container->FindConnectionPoint(events, &point.p)) && point)
        point->Advise(pQACont->pUnkEventSink, &pQACtrl->dwEventCookie);
    }
    CComQIPtr<IOleObject> object(self);
    pQACtrl->dwMiscStatus = 0;
    if (object) object->GetMiscStatus(DVASPECT_CONTENT, &pQACtrl->dwMiscStatus);
    CComQIPtr<IViewObjectEx> view(self);
    pQACtrl->dwViewStatus = 0;
    if (view) view->GetViewStatus(&pQACtrl->dwViewStatus);
    CComQIPtr<IPointerInactive> pointer(self);
    pQACtrl->dwPointerActivationPolicy = 0;
    if (pointer) pointer->GetActivationPolicy(&pQACtrl->dwPointerActivationPolicy);
    return S_OK;
  }
  STDMETHOD(SetContentExtent)(LPSIZEL pSizel) override {
    return static_cast<T*>(this)->IOleObject_SetExtent(DVASPECT_CONTENT, pSizel);
  }
  STDMETHOD(GetContentExtent)(LPSIZEL pSizel) override {
    if (!pSizel) return E_POINTER;
    *pSizel = static_cast<T*>(this)->m_sizeExtent;
    return S_OK;
  }
};

// ---- data object (change notifications only) ---------------------------------------------------

template <class T>
class ATL_NO_VTABLE IDataObjectImpl : public IDataObject {
 public:
  STDMETHOD(GetData)(FORMATETC*, STGMEDIUM*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(QueryGetData)(FORMATETC*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** ppenumFormatEtc) override {
    if (ppenumFormatEtc) *ppenumFormatEtc = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHOD(DAdvise)
  (FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override {
    if (!pdwConnection) return E_POINTER;
    *pdwConnection = 0;
    T* pT = static_cast<T*>(this);
    if (!pT->m_spDataAdviseHolder) {
      HRESULT hr = qebo::ui::atl::createDataAdviseHolder(&pT->m_spDataAdviseHolder.p);
      if (FAILED(hr)) return hr;
    }
    return pT->m_spDataAdviseHolder->Advise(static_cast<IDataObject*>(this), pformatetc, advf, pAdvSink,
                                            pdwConnection);
  }
  STDMETHOD(DUnadvise)(DWORD dwConnection) override {
    T* pT = static_cast<T*>(this);
    return pT->m_spDataAdviseHolder ? pT->m_spDataAdviseHolder->Unadvise(dwConnection) : OLE_E_NOCONNECTION;
  }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) override {
    if (!ppenumAdvise) return E_POINTER;
    *ppenumAdvise = nullptr;
    T* pT = static_cast<T*>(this);
    return pT->m_spDataAdviseHolder ? pT->m_spDataAdviseHolder->EnumAdvise(ppenumAdvise) : E_FAIL;
  }
};

// ---- property pages, property notifications, pointer activation -------------------------------

template <class T>
class ATL_NO_VTABLE ISpecifyPropertyPagesImpl : public ISpecifyPropertyPages {
 public:
  // The distinct property pages of the property map, in map order.
  STDMETHOD(GetPages)(CAUUID* pPages) override {
    if (!pPages) return E_POINTER;
    pPages->cElems = 0;
    pPages->pElems = nullptr;
    std::vector<CLSID> pages;
    for (const ATL_PROPMAP_ENTRY* e = T::GetPropertyMap(); e->pclsidPropPage || e->szDesc; ++e) {
      if (!e->pclsidPropPage || *e->pclsidPropPage == CLSID_NULL) continue;
      bool seen = false;
      for (auto& c : pages) seen = seen || c == *e->pclsidPropPage;
      if (!seen) pages.push_back(*e->pclsidPropPage);
    }
    if (pages.empty()) return S_OK;
    auto* out = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * pages.size()));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(static_cast<void*>(out), pages.data(), sizeof(GUID) * pages.size());
    pPages->cElems = static_cast<ULONG>(pages.size());
    pPages->pElems = out;
    return S_OK;
  }
};

// Property browsing from the property map: the page of a property and its value as text.
template <class T>
class ATL_NO_VTABLE IPerPropertyBrowsingImpl : public IPerPropertyBrowsing {
 public:
  STDMETHOD(GetDisplayString)(DISPID dispID, BSTR* pBstr) override {
    if (!pBstr) return E_POINTER;
    *pBstr = nullptr;
    CComPtr<IDispatch> disp;
    HRESULT hr =
        static_cast<T*>(this)->GetUnknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp.p));
    if (FAILED(hr)) return hr;
    CComVariant value;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = disp->Invoke(dispID, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                      nullptr);
    if (SUCCEEDED(hr)) hr = value.ChangeType(VT_BSTR);
    if (FAILED(hr)) return hr;
    *pBstr = value.bstrVal;
    value.vt = VT_EMPTY;
    return S_OK;
  }
  // The page of the first map entry with the DISPID; E_INVALIDARG for one not in the map.
  STDMETHOD(MapPropertyToPage)(DISPID dispID, CLSID* pClsid) override {
    if (!pClsid) return E_POINTER;
    for (const ATL_PROPMAP_ENTRY* e = T::GetPropertyMap(); e->pclsidPropPage || e->szDesc; ++e) {
      if (!e->szDesc || e->dispid != dispID) continue;
      *pClsid = e->pclsidPropPage ? *e->pclsidPropPage : CLSID_NULL;
      return S_OK;
    }
    *pClsid = CLSID_NULL;
    return E_INVALIDARG;
  }
  STDMETHOD(GetPredefinedStrings)(DISPID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) override {
    if (!pCaStringsOut || !pCaCookiesOut) return E_POINTER;
    *pCaStringsOut = CALPOLESTR{0, nullptr};
    *pCaCookiesOut = CADWORD{0, nullptr};
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHOD(GetPredefinedValue)(DISPID, DWORD, VARIANT*) override { QEBO_STUB(E_NOTIMPL); }
};

template <class T>
class IPropertyNotifySinkCP : public IConnectionPointImpl<T, &IID_IPropertyNotifySink> {};

template <class T>
class ATL_NO_VTABLE IPointerInactiveImpl : public IPointerInactive {
 public:
  STDMETHOD(GetActivationPolicy)(DWORD* pdwPolicy) override {
    if (!pdwPolicy) return E_POINTER;
    *pdwPolicy = 0;
    return S_OK;
  }
  STDMETHOD(OnInactiveMouseMove)(LPCRECT, LONG, LONG, DWORD) override { QEBO_STUB(E_NOTIMPL); }
  STDMETHOD(OnInactiveSetCursor)(LPCRECT, LONG, LONG, DWORD, BOOL) override { QEBO_STUB(E_NOTIMPL); }
};

// ---- composite control ---------------------------------------------------------------------------

// A window-only control whose window is a dialog made from the template T::IDD, whose natural
// extent is the template's size, and which handles the dialog keys of its children.
template <class T>
class ATL_NO_VTABLE CComCompositeControl : public CComControl<T, CAxDialogImpl<T>> {
 public:
  typedef CComControl<T, CAxDialogImpl<T>> baseControl;

  CComCompositeControl() {
    this->m_bWindowOnly = TRUE;
    SIZE natural{};
    if (CalcExtent(natural)) {
      this->m_sizeNatural = natural;
      this->m_sizeExtent = natural;
    }
  }
  ~CComCompositeControl() {
    if (m_hbrBackground) ::DeleteObject(m_hbrBackground);
  }

  // The control drawn as a view: its background in the container's ambient colour (the
  // dialog's face colour without one); the children paint themselves in the window.
  HRESULT OnDraw(ATL_DRAWINFO& di) override {
    RECT rc{di.prcBounds->left, di.prcBounds->top, di.prcBounds->right, di.prcBounds->bottom};
    OLE_COLOR back = 0;
    COLORREF color = SUCCEEDED(this->GetAmbientBackColor(back)) ? qebo::ui::atl::translateColor(back)
                                                                : ::GetSysColor(COLOR_BTNFACE);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(di.hdcDraw, &rc, brush);
    ::DeleteObject(brush);
    return S_OK;
  }

  // The template's size in HIMETRIC.
  BOOL CalcExtent(SIZE& size) {
    SIZE pixels{};
    if (!qebo::ui::atl::dialogTemplateSize(T::GetDialogModule(), T::IDD, &pixels)) return FALSE;
    AtlPixelToHiMetric(&pixels, &size);
    return TRUE;
  }

  // The dialog as a child of the site's window, placed and shown without activation.
  HWND CreateControlWindow(HWND hWndParent, RECT& rcPos) override {
    HWND h = createChildDialog(hWndParent);
    if (!h) return nullptr;
    ::SetWindowPos(h, nullptr, rcPos.left, rcPos.top, rcPos.right - rcPos.left, rcPos.bottom - rcPos.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    AdviseSinkMap(true);
    return h;
  }

  // Connects (or disconnects) the event sinks of the class's sink map to its hosted controls.
  HRESULT AdviseSinkMap(bool bAdvise) {
    if constexpr (qebo::ui::atl::HasSinkMap<T>) {
      if (!bAdvise && !this->m_hWnd) return S_OK;
      return AtlAdviseSinkMap(static_cast<T*>(this), bAdvise);
    } else {
      (void)bAdvise;
      return S_OK;
    }
  }
  // The control hosted in the dialog item `id`.
  HRESULT GetDlgControl(int id, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    CComPtr<IUnknown> control;
    HRESULT hr = AtlAxGetControl(::GetDlgItem(this->m_hWnd, id), &control.p);
    return FAILED(hr) ? hr : control->QueryInterface(iid, ppv);
  }

  // Dialog keys of the children; Tab leaves the control from its last (Shift+Tab: first) tab
  // stop, and Return and Escape are left to the container.
  BOOL PreTranslateAccelerator(LPMSG pMsg, HRESULT& hRet) {
    hRet = S_OK;
    if (!this->m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    HWND focus = ::GetFocus();
    if (focus != this->m_hWnd && !::IsChild(this->m_hWnd, focus)) return FALSE;
    UINT code =
        static_cast<UINT>(::SendMessageW(pMsg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg)));
    if (pMsg->message == WM_KEYDOWN) {
      switch (LOWORD(pMsg->wParam)) {
        case VK_TAB:
          if (!(code & DLGC_WANTTAB)) {
            HWND first = ::GetNextDlgTabItem(this->m_hWnd, nullptr, FALSE);
            HWND last = first ? ::GetNextDlgTabItem(this->m_hWnd, first, TRUE) : nullptr;
            HWND edge = ::GetKeyState(VK_SHIFT) < 0 ? first : last;
            HWND ctl = focus;
            while (ctl && ::GetParent(ctl) != this->m_hWnd) ctl = ::GetParent(ctl);
            if (edge && edge == ctl) {
              hRet = S_FALSE;
              return FALSE;
            }
          }
          break;
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_CANCEL:
          if (!(code & DLGC_WANTALLKEYS)) {
            hRet = S_FALSE;
            return FALSE;
          }
          break;
      }
    }
    return ::IsDialogMessageW(this->m_hWnd, pMsg);
  }

  // Focus entering the control goes to the child that had it, else the first tab stop.
  LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    baseControl::OnSetFocus(uMsg, wParam, lParam, bHandled);
    if (this->m_bInPlaceActive) {
      HWND target = m_hWndFocus && ::IsWindow(m_hWndFocus) && ::IsChild(this->m_hWnd, m_hWndFocus)
                        ? m_hWndFocus
                        : ::GetNextDlgTabItem(this->m_hWnd, nullptr, FALSE);
      if (target) ::SetFocus(target);
    }
    bHandled = TRUE;
    return 0;
  }
  LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    HWND to = reinterpret_cast<HWND>(wParam);
    if (!::IsChild(this->m_hWnd, to)) {
      CComQIPtr<IOleControlSite> site(this->m_spClientSite.p);
      if (this->m_bInPlaceActive && site) site->OnFocus(FALSE);
    }
    (void)uMsg;
    (void)lParam;
    bHandled = FALSE;
    return 0;
  }
  LRESULT OnMouseActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    baseControl::OnMouseActivate(uMsg, wParam, lParam, bHandled);
    bHandled = FALSE;
    return MA_ACTIVATE;
  }
  // Dialog and static backgrounds in the container's ambient back colour.
  LRESULT OnCtlColor(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    OLE_COLOR back = 0;
    if (FAILED(this->GetAmbientBackColor(back))) {
      bHandled = FALSE;
      return 0;
    }
    COLORREF color = qebo::ui::atl::translateColor(back);
    if (!m_hbrBackground || color != m_backgroundColor) {
      if (m_hbrBackground) ::DeleteObject(m_hbrBackground);
      m_hbrBackground = ::CreateSolidBrush(color);
      m_backgroundColor = color;
    }
    ::SetBkColor(reinterpret_cast<HDC>(wParam), color);
    return reinterpret_cast<LRESULT>(m_hbrBackground);
  }
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    AdviseSinkMap(false);
    bHandled = FALSE;
    return 0;
  }

  BEGIN_MSG_MAP(CComCompositeControl)
  MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
  MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
  MESSAGE_HANDLER(WM_MOUSEACTIVATE, OnMouseActivate)
  MESSAGE_HANDLER(WM_CTLCOLORDLG, OnCtlColor)
  MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColor)
  MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
  END_MSG_MAP()

  // The control's background brush for the ambient colour (null until first asked for).
  HBRUSH m_hbrBackground = nullptr;
  COLORREF m_backgroundColor = 0;
  // The child to give the focus to when the control gets it (null: the first tab stop).
  HWND m_hWndFocus = nullptr;

 private:
  HWND createChildDialog(HWND hWndParent) {
    const qebo::ui::DialogTemplate* found = nullptr;
    if (HRSRC r = ::FindResourceW(T::GetDialogModule(), MAKEINTRESOURCEW(T::IDD), RT_DIALOG))
      found = static_cast<const qebo::ui::DialogTemplate*>(
          ::LockResource(::LoadResource(T::GetDialogModule(), r)));
    if (!found) return nullptr;
    // A control's dialog is always a child without a frame of its own.
    qebo::ui::DialogTemplate t = *found;
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE |
                           DS_CENTER)) |
              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.x = t.y = 0;
    AtlAxWinInit();
    qebo::ui::atl::setCreatingObject(static_cast<CDialogImpl<T, CWindow>*>(this));
    HWND h = qebo::ui::createDialogIndirect(T::GetDialogModule(), t, hWndParent,
                                            &CDialogImpl<T, CWindow>::StartDialogProc, 0);
    qebo::ui::atl::setCreatingObject(nullptr);
    return h;
  }
};
