#pragma once
// Controls for the control-framework tests (not product classes). CTestCtl: a caption and a level as
// dispatch properties, a note and its extent as data members, all in its property map; it draws
// a filled rectangle with its caption and sends property notifications.
#include <atlctl.h>

struct ITestCtl : IDispatch {
  STDMETHOD(get_Caption)(BSTR* pVal) PURE;
  STDMETHOD(put_Caption)(BSTR newVal) PURE;
  STDMETHOD(get_Level)(LONG* pVal) PURE;
  STDMETHOD(put_Level)(LONG newVal) PURE;
  STDMETHOD(get_Inner)(IDispatch** pVal) PURE;
  STDMETHOD(putref_Inner)(IDispatch* newVal) PURE;
};
QEBO_DEFINE_IID(ITestCtl, "6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F01");
QEBO_DEFINE_CLSID(CLSID_QeboTestAtlCtl, "6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F11");
QEBO_DEFINE_CLSID(CLSID_QeboTestAtlCtlPage, "6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F12");
QEBO_DEFINE_CLSID(CLSID_QeboTestAtlCtlPage2, "6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F13");

BEGIN_DISPATCH_TABLE(ITestCtl)
DISP_PROPGET(1, u"Caption", &ITestCtl::get_Caption)
DISP_PROPPUT(1, u"Caption", &ITestCtl::put_Caption)
DISP_PROPGET(2, u"Level", &ITestCtl::get_Level)
DISP_PROPPUT(2, u"Level", &ITestCtl::put_Level)
DISP_PROPGET(3, u"Inner", &ITestCtl::get_Inner)
DISP_PROPPUTREF(3, u"Inner", &ITestCtl::putref_Inner)
END_DISPATCH_TABLE()

// The fill colour of the control's face.
inline constexpr COLORREF kTestCtlFace = RGB(200, 30, 40);

class ATL_NO_VTABLE CTestCtl : public CComObjectRootEx<CComSingleThreadModel>,
                               public CComCoClass<CTestCtl, &CLSID_QeboTestAtlCtl>,
                               public CComControl<CTestCtl>,
                               public IDispatchImpl<ITestCtl>,
                               public IOleObjectImpl<CTestCtl>,
                               public IOleInPlaceObjectWindowlessImpl<CTestCtl>,
                               public IOleInPlaceActiveObjectImpl<CTestCtl>,
                               public IViewObjectExImpl<CTestCtl>,
                               public IOleControlImpl<CTestCtl>,
                               public IPersistStreamInitImpl<CTestCtl>,
                               public IPersistPropertyBagImpl<CTestCtl>,
                               public IPersistStorageImpl<CTestCtl>,
                               public IQuickActivateImpl<CTestCtl>,
                               public IDataObjectImpl<CTestCtl>,
                               public ISpecifyPropertyPagesImpl<CTestCtl>,
                               public IPerPropertyBrowsingImpl<CTestCtl>,
                               public IConnectionPointContainerImpl<CTestCtl>,
                               public IPropertyNotifySinkCP<CTestCtl> {
 public:
  DECLARE_CONTROL_REGISTRY(CTestCtl, u"QeboTest.AtlCtl.1", u"QeboTest.AtlCtl", u"QeboTest AtlCtl",
                           THREADFLAGS_APARTMENT, OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST)
  DECLARE_NOT_AGGREGATABLE(CTestCtl)
  DECLARE_VIEW_STATUS(VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE)

  BEGIN_COM_MAP(CTestCtl)
  COM_INTERFACE_ENTRY(ITestCtl)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(IViewObjectEx)
  COM_INTERFACE_ENTRY2(IViewObject2, IViewObjectEx)
  COM_INTERFACE_ENTRY2(IViewObject, IViewObjectEx)
  COM_INTERFACE_ENTRY(IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY2(IOleInPlaceObject, IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)
  COM_INTERFACE_ENTRY(IOleControl)
  COM_INTERFACE_ENTRY(IOleObject)
  COM_INTERFACE_ENTRY(IPersistStreamInit)
  COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
  COM_INTERFACE_ENTRY(IPersistPropertyBag)
  COM_INTERFACE_ENTRY(IPersistStorage)
  COM_INTERFACE_ENTRY(IQuickActivate)
  COM_INTERFACE_ENTRY(IDataObject)
  COM_INTERFACE_ENTRY(ISpecifyPropertyPages)
  COM_INTERFACE_ENTRY(IPerPropertyBrowsing)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_PROP_MAP(CTestCtl)
  PROP_DATA_ENTRY(u"_cx", m_sizeExtent.cx, VT_UI4)
  PROP_DATA_ENTRY(u"_cy", m_sizeExtent.cy, VT_UI4)
  PROP_ENTRY_TYPE(u"Caption", 1, CLSID_QeboTestAtlCtlPage, VT_BSTR)
  PROP_ENTRY(u"Level", 2, CLSID_QeboTestAtlCtlPage)
  PROP_DATA_ENTRY(u"Note", m_note, VT_BSTR)
  PROP_ENTRY_TYPE(u"Inner", 3, CLSID_NULL, VT_DISPATCH)
  PROP_PAGE(CLSID_QeboTestAtlCtlPage2)
  END_PROP_MAP()

  BEGIN_CONNECTION_POINT_MAP(CTestCtl)
  CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
  END_CONNECTION_POINT_MAP()

  BEGIN_MSG_MAP(CTestCtl)
  MESSAGE_HANDLER(WM_CHAR, OnChar)
  CHAIN_MSG_MAP(CComControl<CTestCtl>)
  END_MSG_MAP()

  void FinalRelease() {
    SysFreeString(m_note);
    m_inner.Release();
  }

  STDMETHODIMP get_Caption(BSTR* pVal) override { return m_caption.CopyTo(pVal); }
  // A change the container refuses is not made.
  STDMETHODIMP put_Caption(BSTR newVal) override {
    if (FireOnRequestEdit(1) == S_FALSE) return S_FALSE;
    m_caption = newVal;
    SetDirty(TRUE);
    FireOnChanged(1);
    FireViewChange();
    return S_OK;
  }
  STDMETHODIMP get_Level(LONG* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = m_level;
    return S_OK;
  }
  STDMETHODIMP put_Level(LONG newVal) override {
    m_level = newVal;
    SetDirty(TRUE);
    FireOnChanged(2);
    return S_OK;
  }

  // Another object kept with the control (persisted with it).
  STDMETHODIMP get_Inner(IDispatch** pVal) override { return m_inner.CopyTo(pVal); }
  STDMETHODIMP putref_Inner(IDispatch* newVal) override {
    m_inner = newVal;
    return S_OK;
  }

  // The face filled, framed in black, the caption inside.
  HRESULT OnDraw(ATL_DRAWINFO& di) override {
    RECT rc{di.prcBounds->left, di.prcBounds->top, di.prcBounds->right, di.prcBounds->bottom};
    HBRUSH face = ::CreateSolidBrush(kTestCtlFace);
    HGDIOBJ oldBrush = ::SelectObject(di.hdcDraw, face);
    HGDIOBJ oldPen = ::SelectObject(di.hdcDraw, ::GetStockObject(BLACK_PEN));
    ::Rectangle(di.hdcDraw, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(di.hdcDraw, oldPen);
    ::SelectObject(di.hdcDraw, oldBrush);
    ::DeleteObject(face);
    ::SetBkMode(di.hdcDraw, TRANSPARENT);
    if (m_caption.Length())
      ::DrawTextW(di.hdcDraw, m_caption, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ++m_draws;
    m_zoomed = di.bZoomed;
    return S_OK;
  }

  LRESULT OnChar(UINT, WPARAM wParam, LPARAM, BOOL&) {
    m_typed.push_back(static_cast<char16_t>(wParam));
    return 0;
  }

  CComBSTR m_caption;
  LONG m_level = 0;
  BSTR m_note = nullptr;
  CComPtr<IDispatch> m_inner;
  int m_draws = 0;
  BOOL m_zoomed = FALSE;
  std::u16string m_typed;
};

// A composite control on a small dialog template of the process: a label, an edit box, two
// buttons and a hosted CTestCtl, 160 x 80 dialog units; it counts clicks of its send button.
inline constexpr int kCompositeIdd = 4710;
enum { kName = 101, kSend = 102, kCancel = 103, kInner = 104 };

inline void registerTestCompositeTemplate() {
  qebo::ui::DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 160;
  t.cy = 80;
  t.pointSize = 9;
  t.items = {
      {u"Static", 100, u"氏名:", 4, 6, 30, 8, SS_LEFT},
      {u"Edit", kName, u"", 40, 4, 100, 14, WS_TABSTOP | WS_BORDER},
      {u"Button", kSend, u"送信", 40, 30, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
      {u"Button", kCancel, u"取消", 96, 30, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
      {CAXWIN_CLASSNAME, kInner, u"QeboTest.AtlCtl", 4, 50, 60, 24, 0},
  };
  qebo::ui::registerDialog(nullptr, kCompositeIdd, t);
}

struct ITestComposite : IDispatch {
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
};
QEBO_DEFINE_IID(ITestComposite, "6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F31");
QEBO_DEFINE_CLSID(CLSID_QeboTestComposite, "6D2B9E30-4A7C-4E1F-8B35-0C9A1D7E5F32");

BEGIN_DISPATCH_TABLE(ITestComposite)
DISP_PROPGET(1, u"Name", &ITestComposite::get_Name)
END_DISPATCH_TABLE()

class ATL_NO_VTABLE CTestComposite : public CComObjectRootEx<CComSingleThreadModel>,
                                     public IDispatchImpl<ITestComposite>,
                                     public IPersistStreamInitImpl<CTestComposite>,
                                     public IOleControlImpl<CTestComposite>,
                                     public IOleObjectImpl<CTestComposite>,
                                     public IOleInPlaceActiveObjectImpl<CTestComposite>,
                                     public IViewObjectExImpl<CTestComposite>,
                                     public IOleInPlaceObjectWindowlessImpl<CTestComposite>,
                                     public IPersistStorageImpl<CTestComposite>,
                                     public ISpecifyPropertyPagesImpl<CTestComposite>,
                                     public IQuickActivateImpl<CTestComposite>,
                                     public IDataObjectImpl<CTestComposite>,
                                     public CComCoClass<CTestComposite, &CLSID_QeboTestComposite>,
                                     public CComCompositeControl<CTestComposite> {
 public:
  enum { IDD = kCompositeIdd };
  DECLARE_REGISTRY(CTestComposite, u"QeboTest.AtlComposite.1", u"QeboTest.AtlComposite",
                   u"QeboTest AtlComposite", THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CTestComposite)
  DECLARE_OLEMISC_STATUS(OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                         OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST)
  BEGIN_COM_MAP(CTestComposite)
  COM_INTERFACE_ENTRY(ITestComposite)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(IViewObjectEx)
  COM_INTERFACE_ENTRY2(IViewObject2, IViewObjectEx)
  COM_INTERFACE_ENTRY2(IViewObject, IViewObjectEx)
  COM_INTERFACE_ENTRY(IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY2(IOleInPlaceObject, IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObjectWindowless)
  COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)
  COM_INTERFACE_ENTRY(IOleControl)
  COM_INTERFACE_ENTRY(IOleObject)
  COM_INTERFACE_ENTRY(IPersistStreamInit)
  COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
  COM_INTERFACE_ENTRY(ISpecifyPropertyPages)
  COM_INTERFACE_ENTRY(IQuickActivate)
  COM_INTERFACE_ENTRY(IPersistStorage)
  COM_INTERFACE_ENTRY(IDataObject)
  END_COM_MAP()
  BEGIN_PROP_MAP(CTestComposite)
  PROP_DATA_ENTRY(u"_cx", m_sizeExtent.cx, VT_UI4)
  PROP_DATA_ENTRY(u"_cy", m_sizeExtent.cy, VT_UI4)
  END_PROP_MAP()
  BEGIN_MSG_MAP(CTestComposite)
  COMMAND_ID_HANDLER(kSend, OnSend)
  CHAIN_MSG_MAP(CComCompositeControl<CTestComposite>)
  END_MSG_MAP()

  BEGIN_SINK_MAP(CTestComposite)
  SINK_ENTRY(kInner, 1, OnInnerEvent)  // an entry without an event interface is not advised
  END_SINK_MAP()
  void STDMETHODCALLTYPE OnInnerEvent() {}

  STDMETHODIMP get_Name(BSTR* pVal) override { return CComBSTR(u"複合").CopyTo(pVal); }
  LRESULT OnSend(WORD, WORD, HWND, BOOL&) {
    ++sends;
    return 0;
  }
  int sends = 0;
};
