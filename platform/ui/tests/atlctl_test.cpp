// ActiveX controls on the control classes: activation windowed and windowless with a site of
// our own, UI activation and focus, property notifications, redraw requests, extents, drawing
// into a memory DC, persistence through streams, property bags and storages, ambient
// properties, quick activation, a composite control on a dialog template, and a control in the
// host window.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <atlctl.h>
#include "uitest.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "atlctl/testctl.h"

namespace {

struct MemoryDC {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp;
  HGDIOBJ old;
  MemoryDC(int w, int h) : bmp(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bmp)) {
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~MemoryDC() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A container's frame: remembers its active object.
class TestFrame final : public IOleInPlaceFrame {
 public:
  CComPtr<IOleInPlaceActiveObject> active;
  int activeCalls = 0, borderCalls = 0;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceUIWindow &&
        iid != IID_IOleInPlaceFrame)
      return E_NOINTERFACE;
    *out = static_cast<IOleInPlaceFrame*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
  STDMETHODIMP GetBorder(LPRECT) override { return E_NOTIMPL; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override {
    ++borderCalls;
    return S_OK;
  }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    ++activeCalls;
    active = object;
    return S_OK;
  }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

// A container's site for one control: client, windowless in-place and control site, and the
// ambient properties through IDispatch. It records what the control asks of it.
class TestSite final : public IOleClientSite,
                       public IOleInPlaceSiteWindowless,
                       public IOleControlSite,
                       public IDispatch {
 public:
  HWND window = nullptr;
  HRESULT windowless = E_FAIL;  // the answer to CanWindowlessActivate
  bool ambient = true;          // whether the site answers ambient properties
  bool userMode = true;
  RECT pos{10, 10, 110, 60};
  IOleInPlaceFrame* frame = nullptr;
  int invalidations = 0;
  std::vector<std::string> log;
  // Where the site sends a windowless control's messages.
  IOleInPlaceObjectWindowless* object = nullptr;

  bool logged(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx ||
             iid == IID_IOleInPlaceSiteWindowless)
      *out = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (iid == IID_IOleControlSite)
      *out = static_cast<IOleControlSite*>(this);
    else if (iid == IID_IDispatch && ambient)
      *out = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;

  // IOleClientSite
  STDMETHODIMP SaveObject() override {
    log.push_back("saveObject");
    return S_OK;
  }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
  STDMETHODIMP ShowObject() override {
    log.push_back("showObject");
    return S_OK;
  }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceSite(Ex, Windowless)
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
  STDMETHODIMP CanInPlaceActivate() override {
    log.push_back("canInPlaceActivate");
    return S_OK;
  }
  STDMETHODIMP OnInPlaceActivate() override {
    log.push_back("onInPlaceActivate");
    return S_OK;
  }
  STDMETHODIMP OnUIActivate() override {
    log.push_back("onUIActivate");
    return S_OK;
  }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT p, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO) override {
    *frame = this->frame;
    if (*frame) (*frame)->AddRef();
    *doc = nullptr;
    *p = pos;
    *clip = pos;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override {
    log.push_back("onUIDeactivate");
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivate() override {
    log.push_back("onInPlaceDeactivate");
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }
  STDMETHODIMP OnInPlaceActivateEx(BOOL*, DWORD flags) override {
    log.push_back("onInPlaceActivateEx:" + std::to_string(flags));
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivateEx(BOOL) override {
    log.push_back("onInPlaceDeactivateEx");
    return S_OK;
  }
  STDMETHODIMP RequestUIActivate() override { return S_OK; }
  STDMETHODIMP CanWindowlessActivate() override { return windowless; }
  STDMETHODIMP GetCapture() override { return S_FALSE; }
  STDMETHODIMP SetCapture(BOOL) override { return S_OK; }
  STDMETHODIMP GetFocus() override { return S_FALSE; }
  // The container gives a windowless control the focus by sending it WM_SETFOCUS.
  STDMETHODIMP SetFocus(BOOL focus) override {
    log.push_back(std::string("setFocus:") + (focus ? "1" : "0"));
    LRESULT r = 0;
    if (object) object->OnWindowMessage(focus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, &r);
    return S_OK;
  }
  STDMETHODIMP GetDC(LPCRECT, DWORD, HDC*) override { return E_NOTIMPL; }
  STDMETHODIMP ReleaseDC(HDC) override { return E_NOTIMPL; }
  STDMETHODIMP InvalidateRect(LPCRECT, BOOL) override {
    ++invalidations;
    return S_OK;
  }
  STDMETHODIMP InvalidateRgn(HRGN, BOOL) override { return S_OK; }
  STDMETHODIMP ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return E_NOTIMPL; }
  STDMETHODIMP AdjustRect(LPRECT) override { return S_OK; }
  STDMETHODIMP OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }

  // IOleControlSite
  STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
  STDMETHODIMP GetExtendedControl(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override {
    log.push_back("siteTranslateAccelerator");
    return S_FALSE;
  }
  STDMETHODIMP OnFocus(BOOL got) override {
    log.push_back(std::string("onFocus:") + (got ? "1" : "0"));
    return S_OK;
  }
  STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDispatch: the ambient properties
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id == DISPID_AMBIENT_USERMODE) {
      result->vt = VT_BOOL;
      result->boolVal = userMode ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    if (id == DISPID_AMBIENT_BACKCOLOR) {
      result->vt = VT_I4;
      result->lVal = RGB(10, 120, 30);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

// Property change notifications, with a veto.
class TestNotifySink final : public IPropertyNotifySink {
 public:
  bool veto = false;
  std::vector<DISPID> requested, changed;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPropertyNotifySink) return E_NOINTERFACE;
    *out = static_cast<IPropertyNotifySink*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP OnChanged(DISPID id) override {
    changed.push_back(id);
    return S_OK;
  }
  STDMETHODIMP OnRequestEdit(DISPID id) override {
    requested.push_back(id);
    return veto ? S_FALSE : S_OK;
  }
  ULONG refs = 1;
};

class TestAdviseSink final : public IAdviseSink {
 public:
  int viewChanges = 0, dataChanges = 0, closes = 0, saves = 0;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IAdviseSink) return E_NOINTERFACE;
    *out = static_cast<IAdviseSink*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++dataChanges; }
  STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { ++viewChanges; }
  STDMETHODIMP_(void) OnRename(IMoniker*) override {}
  STDMETHODIMP_(void) OnSave() override { ++saves; }
  STDMETHODIMP_(void) OnClose() override { ++closes; }
  ULONG refs = 1;
};

class TestBag final : public IPropertyBag {
 public:
  std::map<std::u16string, CComVariant> values;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPropertyBag) return E_NOINTERFACE;
    *out = static_cast<IPropertyBag*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* v, IErrorLog*) override {
    auto it = values.find(name);
    if (it == values.end()) return E_INVALIDARG;
    VARTYPE want = v->vt;
    HRESULT hr = VariantCopy(v, &it->second);
    if (SUCCEEDED(hr) && want != VT_EMPTY && v->vt != want) hr = VariantChangeType(v, v, 0, want);
    return hr;
  }
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* v) override {
    values[name] = *v;
    return S_OK;
  }
};

// Streams by name in memory: as much of a storage as a control's persistence uses.
class TestStorage final : public IStorage {
 public:
  std::map<std::u16string, CComPtr<IStream>> streams;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IStorage) return E_NOINTERFACE;
    *out = static_cast<IStorage*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateStream(const OLECHAR* name, DWORD, DWORD, DWORD, IStream** out) override {
    CComPtr<IStream> s;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &s.p);
    if (FAILED(hr)) return hr;
    streams[name] = s;
    return s.CopyTo(out);
  }
  STDMETHODIMP OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** out) override {
    auto it = streams.find(name);
    if (it == streams.end()) return STG_E_FILENOTFOUND;
    LARGE_INTEGER zero{};
    it->second->Seek(zero, STREAM_SEEK_SET, nullptr);
    return it->second.CopyTo(out);
  }
  STDMETHODIMP CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
  STDMETHODIMP OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
  STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Commit(DWORD) override { return S_OK; }
  STDMETHODIMP Revert() override { return E_NOTIMPL; }
  STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
  STDMETHODIMP DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
  STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP SetClass(REFCLSID) override { return S_OK; }
  STDMETHODIMP SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
};

class Container : public CWindowImpl<Container> {
 public:
  BEGIN_MSG_MAP(Container)
  END_MSG_MAP()
};

template <class I, class T>
CComPtr<I> as(T* object) {
  CComPtr<I> p;
  object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&p.p));
  return p;
}

class AtlCtl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_NE(container.Create(nullptr, RECT{0, 0, 320, 200}, u"容器", WS_OVERLAPPEDWINDOW | WS_VISIBLE),
              nullptr);
    site.window = container;
    ctl = newControl();
  }
  void TearDown() override {
    if (ctl) {
      as<IOleObject>(ctl)->Close(OLECLOSE_NOSAVE);
      as<IOleObject>(ctl)->SetClientSite(nullptr);
      ctl->Release();
    }
    if (container.IsWindow()) container.DestroyWindow();
    CoUninitialize();
  }
  static CComObject<CTestCtl>* newControl() {
    CComObject<CTestCtl>* c = nullptr;
    EXPECT_EQ(CComObject<CTestCtl>::CreateInstance(&c), S_OK);
    c->AddRef();
    return c;
  }
  HRESULT doVerb(LONG verb) {
    CComPtr<IOleObject> ole = as<IOleObject>(ctl);
    ole->SetClientSite(&site);
    return ole->DoVerb(verb, nullptr, &site, 0, container, &site.pos);
  }
  RECT placeInContainer(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(container, &a);
    ScreenToClient(container, &b);
    return RECT{a.x, a.y, b.x, b.y};
  }

  Container container;
  TestSite site;
  CComObject<CTestCtl>* ctl = nullptr;
};

struct ActivationCase {
  const char* name;
  HRESULT windowless;  // the site's answer to CanWindowlessActivate
  bool windowOnly;
  bool expectWindowless;
};

class AtlCtlActivation : public AtlCtl, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(AtlCtlActivation, InPlaceActivationNegotiatesWindowlessOrWindowed) {
  const ActivationCase& c = GetParam();
  site.windowless = c.windowless;
  ctl->m_bWindowOnly = c.windowOnly;
  ASSERT_EQ(doVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
  EXPECT_TRUE(ctl->m_bInPlaceActive);
  EXPECT_FALSE(ctl->m_bUIActive);
  EXPECT_EQ(static_cast<bool>(ctl->m_bWndLess), c.expectWindowless);
  const std::vector<std::string> expected{
      "canInPlaceActivate", std::string("onInPlaceActivateEx:") + (c.expectWindowless ? "1" : "0"),
      "showObject"};
  EXPECT_EQ(site.log, expected);
  EXPECT_FALSE(site.logged("onUIActivate"));

  HWND hwnd = nullptr;
  HRESULT hr = as<IOleInPlaceObject>(ctl)->GetWindow(&hwnd);
  if (c.expectWindowless) {
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(ctl->m_hWnd, nullptr);
  } else {
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(hwnd, ctl->m_hWnd);
    EXPECT_EQ(GetParent(hwnd), container.m_hWnd);
    RECT r = placeInContainer(hwnd);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
  }
  EXPECT_EQ(ctl->m_rcPos.right, 110);

  // Deactivation destroys the window and tells the site.
  site.log.clear();
  EXPECT_EQ(as<IOleInPlaceObject>(ctl)->InPlaceDeactivate(), S_OK);
  EXPECT_FALSE(ctl->m_bInPlaceActive);
  EXPECT_EQ(site.log, std::vector<std::string>{"onInPlaceDeactivateEx"});
  if (!c.expectWindowless) {
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, AtlCtlActivation,
                         ::testing::Values(ActivationCase{"Windowless", S_OK, false, true},
                                           ActivationCase{"WindowedWhenRefused", E_FAIL, false, false},
                                           ActivationCase{"WindowedWhenFalse", S_FALSE, false, false},
                                           ActivationCase{"WindowOnly", S_OK, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtlCtl, UIActivationTakesTheFocusAndTellsTheControlSite) {
  ASSERT_EQ(doVerb(OLEIVERB_UIACTIVATE), S_OK);
  EXPECT_TRUE(ctl->m_bUIActive);
  ASSERT_NE(ctl->m_hWnd, nullptr);
  EXPECT_EQ(GetFocus(), ctl->m_hWnd);
  auto ui = std::find(site.log.begin(), site.log.end(), "onUIActivate");
  auto focus = std::find(site.log.begin(), site.log.end(), "onFocus:1");
  ASSERT_NE(ui, site.log.end());
  ASSERT_NE(focus, site.log.end());
  EXPECT_LT(ui, focus);

  // A second UI activation changes nothing.
  site.log.clear();
  EXPECT_EQ(doVerb(OLEIVERB_UIACTIVATE), S_OK);
  EXPECT_FALSE(site.logged("onUIActivate"));

  ::SetFocus(container);
  EXPECT_TRUE(site.logged("onFocus:0"));
  EXPECT_EQ(as<IOleInPlaceObject>(ctl)->UIDeactivate(), S_OK);
  EXPECT_FALSE(ctl->m_bUIActive);
  EXPECT_TRUE(site.logged("onUIDeactivate"));
  EXPECT_TRUE(ctl->m_bInPlaceActive);
}

TEST_F(AtlCtl, UIActivationMakesTheControlTheFramesActiveObject) {
  TestFrame frame;
  site.frame = &frame;
  ASSERT_EQ(doVerb(OLEIVERB_UIACTIVATE), S_OK);
  EXPECT_EQ(frame.active.p, as<IOleInPlaceActiveObject>(ctl).p);
  EXPECT_EQ(frame.borderCalls, 1);

  // Keys the control does not take go to the container through its control site.
  MSG msg{ctl->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_EQ(as<IOleInPlaceActiveObject>(ctl)->TranslateAccelerator(&msg), S_FALSE);
  EXPECT_TRUE(site.logged("siteTranslateAccelerator"));

  EXPECT_EQ(as<IOleInPlaceObject>(ctl)->UIDeactivate(), S_OK);
  EXPECT_EQ(frame.active.p, nullptr);
  EXPECT_EQ(frame.activeCalls, 2);
  site.frame = nullptr;
}

TEST_F(AtlCtl, WindowlessUIActivationAsksTheSiteForTheFocus) {
  site.windowless = S_OK;
  CComPtr<IOleInPlaceObjectWindowless> object = as<IOleInPlaceObjectWindowless>(ctl);
  site.object = object;
  ASSERT_EQ(doVerb(OLEIVERB_UIACTIVATE), S_OK);
  EXPECT_TRUE(ctl->m_bWndLess);
  EXPECT_TRUE(ctl->m_bUIActive);
  EXPECT_TRUE(site.logged("onUIActivate"));
  EXPECT_TRUE(site.logged("setFocus:1"));
  EXPECT_TRUE(site.logged("onFocus:1"));  // WM_SETFOCUS through the message map

  // Other messages reach the control's message map; unknown ones are left to the site.
  LRESULT r = -1;
  EXPECT_EQ(object->OnWindowMessage(WM_CHAR, u'申', 0, &r), S_OK);
  EXPECT_EQ(ctl->m_typed, u"申");
  EXPECT_EQ(object->OnWindowMessage(WM_APP + 7, 0, 0, &r), S_FALSE);
  site.object = nullptr;
}

TEST_F(AtlCtl, VerbsShowHideAndUnknown) {
  EXPECT_EQ(doVerb(7), OLEOBJ_S_INVALIDVERB);  // an unknown positive verb runs the primary one
  EXPECT_TRUE(ctl->m_bInPlaceActive);
  EXPECT_EQ(doVerb(-20), E_NOTIMPL);
  ASSERT_EQ(doVerb(OLEIVERB_SHOW), S_OK);
  EXPECT_TRUE(ctl->m_bUIActive);
  EXPECT_TRUE(IsWindowVisible(ctl->m_hWnd));
  EXPECT_EQ(doVerb(OLEIVERB_HIDE), S_OK);
  EXPECT_FALSE(ctl->m_bUIActive);
  EXPECT_FALSE(IsWindowVisible(ctl->m_hWnd));
  EXPECT_EQ(doVerb(OLEIVERB_OPEN), S_OK);
}

TEST_F(AtlCtl, NoActivationWithoutASiteThatAllowsIt) {
  // Without a client site there is nothing to activate in.
  EXPECT_EQ(as<IOleObject>(ctl)->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container, &site.pos),
            S_OK);
  EXPECT_FALSE(ctl->m_bInPlaceActive);
}

TEST_F(AtlCtl, RequestEditVetoAndChangedReachTheConnectedSink) {
  TestNotifySink sink;
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(as<IConnectionPointContainer>(ctl)->FindConnectionPoint(IID_IPropertyNotifySink, &point.p), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  CComPtr<ITestCtl> itf = as<ITestCtl>(ctl);

  sink.veto = true;
  EXPECT_EQ(itf->put_Caption(CComBSTR(u"拒否")), S_FALSE);
  EXPECT_EQ(sink.requested, std::vector<DISPID>{1});
  EXPECT_TRUE(sink.changed.empty());
  EXPECT_EQ(ctl->m_caption.str(), u"");
  EXPECT_EQ(as<IPersistStreamInit>(ctl)->IsDirty(), S_FALSE);

  sink.veto = false;
  EXPECT_EQ(itf->put_Caption(CComBSTR(u"申告")), S_OK);
  EXPECT_EQ(sink.changed, std::vector<DISPID>{1});
  EXPECT_EQ(ctl->m_caption.str(), u"申告");
  EXPECT_EQ(as<IPersistStreamInit>(ctl)->IsDirty(), S_OK);

  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  itf->put_Level(3);
  EXPECT_EQ(sink.changed.size(), 1u);
}

TEST_F(AtlCtl, ViewChangeInvalidatesTheWindowOrAsksTheSite) {
  // Not active: the view sink hears of it.
  TestAdviseSink view;
  ASSERT_EQ(as<IViewObject>(ctl)->SetAdvise(DVASPECT_CONTENT, 0, &view), S_OK);
  ctl->FireViewChange();
  EXPECT_EQ(view.viewChanges, 1);

  ASSERT_EQ(doVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
  ASSERT_NE(ctl->m_hWnd, nullptr);
  UpdateWindow(ctl->m_hWnd);
  int drawn = ctl->m_draws;
  EXPECT_GT(drawn, 0);
  RECT dirty{};
  EXPECT_FALSE(GetUpdateRect(ctl->m_hWnd, &dirty, FALSE));
  ctl->FireViewChange();
  EXPECT_TRUE(GetUpdateRect(ctl->m_hWnd, &dirty, FALSE));
  UpdateWindow(ctl->m_hWnd);
  EXPECT_GT(ctl->m_draws, drawn);
  EXPECT_EQ(site.invalidations, 0);
  as<IOleInPlaceObject>(ctl)->InPlaceDeactivate();

  // Windowless: the site invalidates.
  as<IOleObject>(ctl)->Close(OLECLOSE_NOSAVE);
  site.windowless = S_OK;
  ASSERT_EQ(doVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
  ASSERT_TRUE(ctl->m_bWndLess);
  ctl->FireViewChange();
  EXPECT_EQ(site.invalidations, 1);
}

TEST_F(AtlCtl, ExtentInHiMetric) {
  SIZEL pixels{96, 48}, him{};
  AtlPixelToHiMetric(&pixels, &him);
  EXPECT_EQ(him.cx, 2540);
  EXPECT_EQ(him.cy, 1270);
  SIZEL back{};
  AtlHiMetricToPixel(&him, &back);
  EXPECT_EQ(back.cx, 96);
  EXPECT_EQ(back.cy, 48);

  CComPtr<IOleObject> ole = as<IOleObject>(ctl);
  SIZEL size{3000, 1500};
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &size), S_OK);
  SIZEL got{};
  EXPECT_EQ(ole->GetExtent(DVASPECT_CONTENT, &got), S_OK);
  EXPECT_EQ(got.cx, 3000);
  EXPECT_EQ(got.cy, 1500);
  SIZEL viewed{};
  EXPECT_EQ(as<IViewObject2>(ctl)->GetExtent(DVASPECT_CONTENT, -1, nullptr, &viewed), S_OK);
  EXPECT_EQ(viewed.cx, 3000);
  EXPECT_EQ(ole->SetExtent(DVASPECT_ICON, &size), DV_E_DVASPECT);
  EXPECT_EQ(ole->GetExtent(DVASPECT_ICON, &got), E_FAIL);

  // The natural extent stays unless the control resizes it too.
  DVEXTENTINFO info{sizeof info, DVEXTENT_CONTENT, {0, 0}};
  SIZEL natural{};
  EXPECT_EQ(as<IViewObjectEx>(ctl)->GetNaturalExtent(DVASPECT_CONTENT, -1, nullptr, nullptr, &info, &natural),
            S_OK);
  EXPECT_EQ(natural.cx, 5080);

  // An auto-sized control keeps its natural size.
  ctl->m_bAutoSize = TRUE;
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &size), E_FAIL);
  SIZEL own{5080, 5080};
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &own), S_OK);

  // A control that recomposes on resize redraws and tells its data sinks.
  ctl->m_bAutoSize = FALSE;
  ctl->m_bRecomposeOnResize = TRUE;
  TestAdviseSink data, view;
  FORMATETC fmt{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
  DWORD cookie = 0;
  ASSERT_EQ(as<IDataObject>(ctl)->DAdvise(&fmt, ADVF_NODATA, &data, &cookie), S_OK);
  as<IViewObject>(ctl)->SetAdvise(DVASPECT_CONTENT, 0, &view);
  SIZEL bigger{4000, 1500};
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &bigger), S_OK);
  EXPECT_EQ(data.dataChanges, 1);
  EXPECT_EQ(view.viewChanges, 1);
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &bigger), S_OK);  // the same size: no news
  EXPECT_EQ(data.dataChanges, 1);
  EXPECT_EQ(as<IDataObject>(ctl)->DUnadvise(cookie), S_OK);
  EXPECT_EQ(as<IDataObject>(ctl)->DUnadvise(cookie), OLE_E_NOCONNECTION);
  as<IViewObject>(ctl)->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
}

TEST_F(AtlCtl, DrawsIntoAMemoryDC) {
  MemoryDC m(120, 80);
  RECTL bounds{10, 10, 60, 40};
  CComPtr<IViewObject> view = as<IViewObject>(ctl);
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, m.dc, &bounds, nullptr, nullptr, 0),
            S_OK);
  EXPECT_EQ(GetPixel(m.dc, 30, 25), kTestCtlFace);
  EXPECT_EQ(GetPixel(m.dc, 10, 10), RGB(0, 0, 0));  // the frame
  EXPECT_EQ(GetPixel(m.dc, 59, 39), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 60, 40), kWhite);
  EXPECT_EQ(GetPixel(m.dc, 5, 5), kWhite);
  // Drawn smaller than its extent of two inches: zoomed; at its own size: not.
  EXPECT_TRUE(ctl->m_zoomed);
  ctl->m_sizeExtent = SIZE{MulDiv(50, 2540, 96), MulDiv(30, 2540, 96)};
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, m.dc, &bounds, nullptr, nullptr, 0),
            S_OK);
  EXPECT_FALSE(ctl->m_zoomed);

  // Text lands inside the face.
  ctl->m_caption = u"■■■■";
  MemoryDC t(120, 80);
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, t.dc, &bounds, nullptr, nullptr, 0),
            S_OK);
  int other = 0;
  for (int y = 11; y < 39; ++y)
    for (int x = 11; x < 59; ++x) other += GetPixel(t.dc, x, y) != kTestCtlFace;
  EXPECT_GT(other, 0);

  EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, m.dc, &bounds, nullptr, nullptr, 0),
            DV_E_DVASPECT);
  // A windowed control needs the bounds.
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, m.dc, nullptr, nullptr, nullptr, 0),
            E_INVALIDARG);
  DWORD status = 0;
  EXPECT_EQ(as<IViewObjectEx>(ctl)->GetViewStatus(&status), S_OK);
  EXPECT_EQ(status, static_cast<DWORD>(VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE));
  RECT box{0, 0, 50, 30};
  DWORD hit = 0;
  EXPECT_EQ(as<IViewObjectEx>(ctl)->QueryHitPoint(DVASPECT_CONTENT, &box, POINT{10, 10}, 0, &hit), S_OK);
  EXPECT_EQ(hit, static_cast<DWORD>(HITRESULT_HIT));
  EXPECT_EQ(as<IViewObjectEx>(ctl)->QueryHitPoint(DVASPECT_CONTENT, &box, POINT{50, 10}, 0, &hit), S_OK);
  EXPECT_EQ(hit, static_cast<DWORD>(HITRESULT_OUTSIDE));
}

TEST_F(AtlCtl, DrawsOntoAPrinterPage) {
  setenv("QEBO_NO_SYSTEM_PRINTERS", "1", 1);
  std::vector<qebo::ui::PrintedPage> pages;
  qebo::ui::setPrintedPageHandler([&](const qebo::ui::PrintedPage& p) { pages.push_back(p); });
  HDC dc = CreateDCW(u"WINSPOOL", qebo::ui::kPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const std::u16string out = (std::filesystem::temp_directory_path() /
                              ("qebo_atlctl_" + std::to_string(GetCurrentProcessId()) + ".pdf"))
                                 .u16string();
  DOCINFOW doc{sizeof doc, u"控件", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Two inches by one inch, one inch from the printable corner, in the printer's own pixels.
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  RECTL bounds{dpi, dpi, 3 * dpi, 2 * dpi};
  EXPECT_EQ(as<IViewObject>(ctl)->Draw(DVASPECT_DOCPRINT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr,
                                       nullptr, 0),
            S_OK);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  qebo::ui::setPrintedPageHandler({});
  std::filesystem::remove(std::filesystem::path(out));

  ASSERT_EQ(pages.size(), 1u);
  const qebo::ui::PrintedPage& p = pages[0];
  auto rgb = [&](int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x] & 0xFFFFFFu; };
  const uint32_t face = (static_cast<uint32_t>(GetRValue(kTestCtlFace)) << 16) |
                        (static_cast<uint32_t>(GetGValue(kTestCtlFace)) << 8) | GetBValue(kTestCtlFace);
  // The face fills the bounds wherever the printable area starts on the sheet.
  int faced = 0;
  for (int y = 0; y < p.height; y += 4)
    for (int x = 0; x < p.width; x += 4) faced += rgb(x, y) == face;
  const int expected = (2 * dpi / 4) * (dpi / 4);
  EXPECT_GT(faced, expected * 9 / 10);
  EXPECT_LT(faced, expected * 11 / 10);
}

void fill(CComObject<CTestCtl>* c) {
  c->m_caption = u"所得税申告書";
  c->m_level = 7;
  c->m_note = SysAllocString(u"メモ");
  c->m_sizeExtent = SIZE{3000, 2000};
  c->SetDirty(TRUE);
}

void expectFilled(CComObject<CTestCtl>* c) {
  EXPECT_EQ(c->m_caption.str(), u"所得税申告書");
  EXPECT_EQ(c->m_level, 7);
  ASSERT_NE(c->m_note, nullptr);
  EXPECT_EQ(std::u16string(c->m_note), u"メモ");
  EXPECT_EQ(c->m_sizeExtent.cx, 3000);
  EXPECT_EQ(c->m_sizeExtent.cy, 2000);
}

TEST_F(AtlCtl, StreamRoundTrip) {
  fill(ctl);
  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), S_OK);
  CComPtr<IPersistStreamInit> persist = as<IPersistStreamInit>(ctl);
  ASSERT_EQ(persist->Save(stream, TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_QeboTestAtlCtl);

  STATSTG st{};
  ASSERT_EQ(stream->Stat(&st, STATFLAG_NONAME), S_OK);
  const ULONG size = static_cast<ULONG>(st.cbSize.QuadPart);

  CComObject<CTestCtl>* copy = newControl();
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(as<IPersistStreamInit>(copy)->Load(stream), S_OK);
  expectFilled(copy);
  EXPECT_EQ(as<IPersistStreamInit>(copy)->IsDirty(), S_FALSE);
  copy->Release();

  // A stream cut short fails without a crash; so does one of another version.
  HGLOBAL mem = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream, &mem), S_OK);
  std::string bytes(static_cast<const char*>(GlobalLock(mem)), size);
  GlobalUnlock(mem);
  for (size_t cut : {size_t{2}, size_t{10}, bytes.size() - 1}) {
    CComPtr<IStream> shortStream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &shortStream.p), S_OK);
    shortStream->Write(bytes.data(), static_cast<ULONG>(cut), nullptr);
    shortStream->Seek(zero, STREAM_SEEK_SET, nullptr);
    CComObject<CTestCtl>* c = newControl();
    EXPECT_TRUE(FAILED(as<IPersistStreamInit>(c)->Load(shortStream))) << cut;
    c->Release();
  }
  std::string other = bytes;
  other[0] ^= 0x5A;
  CComPtr<IStream> otherStream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &otherStream.p), S_OK);
  otherStream->Write(other.data(), static_cast<ULONG>(other.size()), nullptr);
  otherStream->Seek(zero, STREAM_SEEK_SET, nullptr);
  CComObject<CTestCtl>* c = newControl();
  EXPECT_EQ(as<IPersistStreamInit>(c)->Load(otherStream), E_FAIL);
  EXPECT_EQ(c->m_caption.str(), u"");
  c->Release();
}

TEST_F(AtlCtl, StreamKeepsAnObjectPropertyByItsClass) {
  CComObject<CTestCtl>* inner = newControl();
  inner->m_caption = u"内側";
  inner->m_level = 9;
  ctl->m_inner = static_cast<ITestCtl*>(inner);
  inner->Release();
  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), S_OK);
  ASSERT_EQ(as<IPersistStreamInit>(ctl)->Save(stream, TRUE), S_OK);

  // The inner object is made anew from its registered class and reads its own part.
  CComObject<CTestCtl>* copy = newControl();
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(as<IPersistStreamInit>(copy)->Load(stream), S_OK);
  ASSERT_NE(copy->m_inner.p, nullptr);
  EXPECT_NE(copy->m_inner.p, ctl->m_inner.p);
  CComPtr<ITestCtl> loaded;
  ASSERT_EQ(copy->m_inner->QueryInterface(IID_ITestCtl, reinterpret_cast<void**>(&loaded.p)), S_OK);
  CComBSTR caption;
  loaded->get_Caption(&caption);
  EXPECT_EQ(caption.str(), u"内側");
  LONG level = 0;
  loaded->get_Level(&level);
  EXPECT_EQ(level, 9);
  copy->Release();

  // An object that cannot save itself cannot be saved with the control.
  ctl->m_inner = static_cast<IDispatch*>(&site);
  CComPtr<IStream> other;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &other.p), S_OK);
  EXPECT_EQ(as<IPersistStreamInit>(ctl)->Save(other, TRUE), E_NOINTERFACE);
  ctl->m_inner.Release();
}

TEST_F(AtlCtl, PropertyBagRoundTrip) {
  fill(ctl);
  TestBag bag;
  ASSERT_EQ(as<IPersistPropertyBag>(ctl)->Save(&bag, TRUE, TRUE), S_OK);
  EXPECT_EQ(as<IPersistStreamInit>(ctl)->IsDirty(), S_FALSE);
  ASSERT_EQ(bag.values.size(), 6u);
  EXPECT_EQ(bag.values[u"Caption"].vt, VT_BSTR);
  EXPECT_EQ(bag.values[u"Level"].vt, VT_I4);
  EXPECT_EQ(bag.values[u"Level"].lVal, 7);
  EXPECT_EQ(bag.values[u"_cx"].vt, VT_UI4);
  EXPECT_EQ(bag.values[u"_cx"].ulVal, 3000u);

  CComObject<CTestCtl>* copy = newControl();
  EXPECT_EQ(as<IPersistPropertyBag>(copy)->Load(&bag, nullptr), S_OK);
  expectFilled(copy);
  copy->Release();

  // Missing properties keep their values; text values are converted to the property's type.
  TestBag partial;
  partial.values[u"Level"] = CComVariant(u"12");
  CComObject<CTestCtl>* p = newControl();
  p->m_caption = u"既定";
  EXPECT_EQ(as<IPersistPropertyBag>(p)->Load(&partial, nullptr), S_OK);
  EXPECT_EQ(p->m_level, 12);
  EXPECT_EQ(p->m_caption.str(), u"既定");
  p->Release();
}

TEST_F(AtlCtl, StorageRoundTripThroughContentsStream) {
  fill(ctl);
  TestStorage storage;
  ASSERT_EQ(as<IPersistStorage>(ctl)->Save(&storage, TRUE), S_OK);
  EXPECT_EQ(storage.streams.count(u"Contents"), 1u);
  CComObject<CTestCtl>* copy = newControl();
  EXPECT_EQ(as<IPersistStorage>(copy)->Load(&storage), S_OK);
  expectFilled(copy);
  copy->Release();
  TestStorage empty;
  CComObject<CTestCtl>* none = newControl();
  EXPECT_EQ(as<IPersistStorage>(none)->Load(&empty), STG_E_FILENOTFOUND);
  none->Release();
}

TEST_F(AtlCtl, AmbientUserModeThroughTheSite) {
  as<IOleObject>(ctl)->SetClientSite(&site);
  BOOL user = FALSE;
  EXPECT_EQ(ctl->GetAmbientUserMode(user), S_OK);
  EXPECT_TRUE(user);
  site.userMode = false;
  EXPECT_EQ(ctl->GetAmbientUserMode(user), S_OK);
  EXPECT_FALSE(user);
  OLE_COLOR back = 0;
  EXPECT_EQ(ctl->GetAmbientBackColor(back), S_OK);
  EXPECT_EQ(back, static_cast<OLE_COLOR>(RGB(10, 120, 30)));
  BOOL dead = FALSE;
  EXPECT_EQ(ctl->GetAmbientUIDead(dead), DISP_E_MEMBERNOTFOUND);

  // In design mode a click does not UI-activate the control; in user mode it does.
  ASSERT_EQ(doVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
  SendMessageW(ctl->m_hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(container.m_hWnd), 0);
  EXPECT_FALSE(ctl->m_bUIActive);
  site.userMode = true;
  SendMessageW(ctl->m_hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(container.m_hWnd), 0);
  EXPECT_TRUE(ctl->m_bUIActive);

  // A site without ambient properties: the control cannot tell.
  as<IOleObject>(ctl)->SetClientSite(nullptr);
  site.ambient = false;
  as<IOleObject>(ctl)->SetClientSite(&site);
  EXPECT_EQ(ctl->GetAmbientUserMode(user), E_FAIL);
}

TEST_F(AtlCtl, QuickActivateConnectsTheContainersSinks) {
  TestNotifySink notify;
  TestAdviseSink view;
  QACONTAINER qa{};
  qa.cbSize = sizeof qa;
  qa.pClientSite = &site;
  qa.pAdviseSink = nullptr;
  qa.pPropertyNotifySink = &notify;
  QACONTROL out{};
  out.cbSize = sizeof out;
  ASSERT_EQ(as<IQuickActivate>(ctl)->QuickActivate(&qa, &out), S_OK);
  EXPECT_NE(out.dwPropNotifyCookie, 0u);
  EXPECT_EQ(out.dwEventCookie, 0u);
  EXPECT_EQ(out.dwViewStatus, static_cast<DWORD>(VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE));
  // The registered misc status of the class.
  EXPECT_EQ(out.dwMiscStatus, static_cast<DWORD>(OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST));
  CComPtr<IOleClientSite> got;
  as<IOleObject>(ctl)->GetClientSite(&got.p);
  EXPECT_EQ(got.p, static_cast<IOleClientSite*>(&site));
  as<ITestCtl>(ctl)->put_Level(4);
  EXPECT_EQ(notify.changed, std::vector<DISPID>{2});

  SIZEL size{1234, 567};
  EXPECT_EQ(as<IQuickActivate>(ctl)->SetContentExtent(&size), S_OK);
  SIZEL back{};
  EXPECT_EQ(as<IQuickActivate>(ctl)->GetContentExtent(&back), S_OK);
  EXPECT_EQ(back.cx, 1234);
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(as<IConnectionPointContainer>(ctl)->FindConnectionPoint(IID_IPropertyNotifySink, &point.p), S_OK);
  EXPECT_EQ(point->Unadvise(out.dwPropNotifyCookie), S_OK);
}

TEST_F(AtlCtl, PropertyPagesBrowsingFreezeAndClose) {
  CAUUID pages{};
  ASSERT_EQ(as<ISpecifyPropertyPages>(ctl)->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 2u);
  EXPECT_EQ(pages.pElems[0], CLSID_QeboTestAtlCtlPage);
  EXPECT_EQ(pages.pElems[1], CLSID_QeboTestAtlCtlPage2);
  CoTaskMemFree(pages.pElems);

  CComPtr<IPerPropertyBrowsing> browsing = as<IPerPropertyBrowsing>(ctl);
  CLSID page{};
  EXPECT_EQ(browsing->MapPropertyToPage(2, &page), S_OK);
  EXPECT_EQ(page, CLSID_QeboTestAtlCtlPage);
  EXPECT_EQ(browsing->MapPropertyToPage(0, &page), S_OK);  // the data members come first
  EXPECT_EQ(page, CLSID_NULL);
  EXPECT_EQ(browsing->MapPropertyToPage(99, &page), E_INVALIDARG);
  ctl->m_level = 42;
  CComBSTR shown;
  EXPECT_EQ(browsing->GetDisplayString(2, &shown), S_OK);
  EXPECT_EQ(shown.str(), u"42");

  CComPtr<IOleControl> control = as<IOleControl>(ctl);
  control->FreezeEvents(TRUE);
  control->FreezeEvents(TRUE);
  EXPECT_EQ(ctl->m_nFreezeEvents, 2);
  control->FreezeEvents(FALSE);
  control->FreezeEvents(FALSE);
  control->FreezeEvents(FALSE);
  EXPECT_EQ(ctl->m_nFreezeEvents, 0);

  // Closing a changed control with "save if dirty" asks the site to save it and tells the sinks.
  TestAdviseSink sink;
  DWORD cookie = 0;
  CComPtr<IOleObject> ole = as<IOleObject>(ctl);
  ASSERT_EQ(ole->Advise(&sink, &cookie), S_OK);
  ASSERT_EQ(doVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
  ctl->SetDirty(TRUE);
  EXPECT_EQ(ole->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
  EXPECT_TRUE(site.logged("saveObject"));
  EXPECT_EQ(sink.saves, 1);
  EXPECT_EQ(sink.closes, 1);
  EXPECT_FALSE(ctl->m_bInPlaceActive);
  site.log.clear();
  EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_FALSE(site.logged("saveObject"));
  EXPECT_EQ(ole->Unadvise(cookie), S_OK);
  EXPECT_EQ(ole->Unadvise(cookie), OLE_E_NOCONNECTION);
}

// ---- composite control ----

class Composite : public AtlCtl {
 protected:
  void SetUp() override {
    AtlCtl::SetUp();
    registerTestCompositeTemplate();
    ASSERT_EQ(CComObject<CTestComposite>::CreateInstance(&comp), S_OK);
    comp->AddRef();
  }
  void TearDown() override {
    if (comp) {
      as<IOleObject>(comp)->Close(OLECLOSE_NOSAVE);
      as<IOleObject>(comp)->SetClientSite(nullptr);
      comp->Release();
    }
    AtlCtl::TearDown();
  }
  HRESULT activate(LONG verb) {
    CComPtr<IOleObject> ole = as<IOleObject>(comp);
    ole->SetClientSite(&site);
    return ole->DoVerb(verb, nullptr, &site, 0, container, &site.pos);
  }
  HRESULT key(WPARAM vk) {
    MSG msg{::GetFocus(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
    return as<IOleInPlaceActiveObject>(comp)->TranslateAccelerator(&msg);
  }
  CComObject<CTestComposite>* comp = nullptr;
};

TEST_F(Composite, NaturalExtentComesFromTheTemplate) {
  // 160 x 80 dialog units at 9 points: 240 x 120 pixels.
  EXPECT_EQ(comp->m_sizeNatural.cx, MulDiv(240, 2540, 96));
  EXPECT_EQ(comp->m_sizeNatural.cy, MulDiv(120, 2540, 96));
  SIZEL extent{};
  EXPECT_EQ(as<IOleObject>(comp)->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(extent.cx, 6350);
  EXPECT_EQ(extent.cy, 3175);
  DWORD misc = 0;
  EXPECT_EQ(as<IOleObject>(comp)->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 131473u);
}

TEST_F(Composite, QueryInterfaceInDeclaredOrder) {
  const IID* expected[] = {&IID_ITestComposite,
                           &IID_IDispatch,
                           &IID_IViewObjectEx,
                           &IID_IViewObject2,
                           &IID_IViewObject,
                           &IID_IOleInPlaceObjectWindowless,
                           &IID_IOleInPlaceObject,
                           &IID_IOleWindow,
                           &IID_IOleInPlaceActiveObject,
                           &IID_IOleControl,
                           &IID_IOleObject,
                           &IID_IPersistStreamInit,
                           &IID_IPersist,
                           &IID_ISpecifyPropertyPages,
                           &IID_IQuickActivate,
                           &IID_IPersistStorage,
                           &IID_IDataObject};
  const auto* entries = CTestComposite::_GetEntries();
  size_t n = 0;
  while (entries[n].piid) ++n;
  ASSERT_EQ(n, std::size(expected));
  for (size_t k = 0; k < n; ++k) {
    EXPECT_EQ(*entries[k].piid, *expected[k]) << k;
    CComPtr<IUnknown> itf;
    EXPECT_EQ(comp->QueryInterface(*expected[k], reinterpret_cast<void**>(&itf.p)), S_OK) << k;
  }
  CComPtr<IUnknown> none;
  EXPECT_EQ(comp->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&none.p)),
            E_NOINTERFACE);
}

TEST_F(Composite, WindowOnlyDialogWithFocusOnTheFirstTabStop) {
  site.windowless = S_OK;  // the site would allow it; the composite control never is
  ASSERT_EQ(activate(OLEIVERB_UIACTIVATE), S_OK);
  EXPECT_FALSE(comp->m_bWndLess);
  HWND dlg = comp->m_hWnd;
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(GetParent(dlg), container.m_hWnd);
  EXPECT_TRUE(GetWindowLongW(dlg, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(dlg));
  RECT r = placeInContainer(dlg);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kName));
  EXPECT_TRUE(site.logged("onFocus:1"));

  // Tab moves between the children and leaves the control at its last tab stop.
  EXPECT_EQ(key(VK_TAB), S_OK);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kSend));
  EXPECT_EQ(key(VK_TAB), S_OK);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kCancel));
  site.log.clear();
  EXPECT_EQ(key(VK_TAB), S_FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kCancel));
  // Return and Escape are the container's.
  EXPECT_EQ(key(VK_RETURN), S_FALSE);
  EXPECT_EQ(key(VK_ESCAPE), S_FALSE);

  // A child's command reaches the class's own message map.
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(kSend, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dlg, kSend)));
  EXPECT_EQ(comp->sends, 1);

  // Dialog backgrounds take the container's ambient colour.
  HDC dc = GetDC(dlg);
  LRESULT brush =
      SendMessageW(dlg, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dlg));
  ReleaseDC(dlg, dc);
  EXPECT_NE(brush, 0);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), comp->m_hbrBackground);
  EXPECT_EQ(comp->m_backgroundColor, RGB(10, 120, 30));

  // Hiding gives up the user interface and hides the dialog.
  EXPECT_EQ(activate(OLEIVERB_HIDE), S_OK);
  EXPECT_FALSE(comp->m_bUIActive);
  EXPECT_FALSE(IsWindowVisible(dlg));
}

TEST_F(Composite, DrawsItsBackgroundInTheAmbientColour) {
  MemoryDC m(60, 40);
  RECTL bounds{5, 5, 55, 35};
  CComPtr<IViewObject> view = as<IViewObject>(comp);
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, m.dc, &bounds, nullptr, nullptr, 0),
            S_OK);
  EXPECT_EQ(GetPixel(m.dc, 30, 20), GetSysColor(COLOR_BTNFACE));  // no site yet
  EXPECT_EQ(GetPixel(m.dc, 2, 2), kWhite);
  as<IOleObject>(comp)->SetClientSite(&site);
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, m.dc, &bounds, nullptr, nullptr, 0),
            S_OK);
  EXPECT_EQ(GetPixel(m.dc, 30, 20), RGB(10, 120, 30));
}

TEST_F(Composite, HostsTheControlsOfItsTemplate) {
  ASSERT_EQ(activate(OLEIVERB_INPLACEACTIVATE), S_OK);
  CComPtr<ITestCtl> inner;
  ASSERT_EQ(comp->GetDlgControl(kInner, IID_ITestCtl, reinterpret_cast<void**>(&inner.p)), S_OK);
  EXPECT_EQ(inner->put_Level(5), S_OK);
  EXPECT_EQ(comp->AdviseSinkMap(true), S_OK);
  CComPtr<IUnknown> none;
  EXPECT_TRUE(FAILED(comp->GetDlgControl(kName, IID_IUnknown, reinterpret_cast<void**>(&none.p))));
}

TEST_F(Composite, FocusReturningToTheControlGoesToTheFirstTabStop) {
  ASSERT_EQ(activate(OLEIVERB_INPLACEACTIVATE), S_OK);
  HWND dlg = comp->m_hWnd;
  ASSERT_NE(dlg, nullptr);
  ::SetFocus(container);
  ::SetFocus(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kName));
}

// ---- the host window ----

class AtlCtlHosted : public AtlCtl, public ::testing::WithParamInterface<bool> {};

// The pixel of an image as a COLORREF.
COLORREF imagePixel(const qebo::ui::Image& img, int x, int y) {
  uint32_t argb = img.pixels[static_cast<size_t>(y) * img.width + x];
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

TEST_P(AtlCtlHosted, ByProgIdInTheHostWindow) {
  const bool windowless = GetParam();
  CAxWindow host;
  ASSERT_NE(host.Create(container, RECT{20, 20, 140, 80}, u"", WS_CHILD | WS_VISIBLE), nullptr);
  ASSERT_EQ(AtlAxAllowWindowlessActivation(host, windowless ? TRUE : FALSE), S_OK);
  ASSERT_EQ(host.CreateControl(u"QeboTest.AtlCtl"), S_OK);
  CComPtr<ITestCtl> itf;
  ASSERT_EQ(host.QueryControl(&itf.p), S_OK);
  CComPtr<IOleInPlaceObject> inPlace;
  ASSERT_EQ(host.QueryControl(&inPlace.p), S_OK);
  HWND hwnd = nullptr;
  if (windowless) {
    EXPECT_EQ(inPlace->GetWindow(&hwnd), E_FAIL);
  } else {
    ASSERT_EQ(inPlace->GetWindow(&hwnd), S_OK);
    EXPECT_EQ(GetParent(hwnd), host.m_hWnd);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.bottom, 60);
  }

  // The control's face in the host, painted by its window or by the host through its view.
  UpdateWindow(container);
  qebo::ui::Image img = qebo::ui::renderWindow(host);
  ASSERT_EQ(img.width, 120);
  EXPECT_EQ(imagePixel(img, 60, 30), kTestCtlFace);

  // A new caption is painted; resizing the host resizes the control.
  EXPECT_EQ(itf->put_Caption(CComBSTR(u"■■■■■■")), S_OK);
  host.MoveWindow(20, 20, 200, 100);
  UpdateWindow(container);
  img = qebo::ui::renderWindow(host);
  ASSERT_EQ(img.width, 200);
  EXPECT_EQ(imagePixel(img, 180, 90), kTestCtlFace);
  int text = 0;
  for (int x = 40; x < 160; ++x) text += imagePixel(img, x, 50) != kTestCtlFace;
  EXPECT_GT(text, 0);
  if (!windowless) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(rc.right, 200);
    EXPECT_EQ(rc.bottom, 100);
  }
  itf.Release();
  inPlace.Release();
  host.DestroyWindow();
  if (hwnd) {
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

INSTANTIATE_TEST_SUITE_P(Activation, AtlCtlHosted, ::testing::Values(false, true), [](const auto& info) {
  return std::string(info.param ? "Windowless" : "Windowed");
});

TEST_F(AtlCtl, CompositeHostedByProgIdInTheHostWindow) {
  registerTestCompositeTemplate();
  CAxWindow host;
  ASSERT_NE(host.Create(container, RECT{0, 0, 240, 120}, u"QeboTest.AtlComposite", WS_CHILD | WS_VISIBLE),
            nullptr);
  CComPtr<IOleInPlaceActiveObject> active;
  ASSERT_EQ(host.QueryControl(&active.p), S_OK);
  HWND dlg = nullptr;
  ASSERT_EQ(active->GetWindow(&dlg), S_OK);
  EXPECT_EQ(GetParent(dlg), host.m_hWnd);
  ASSERT_NE(GetDlgItem(dlg, kName), nullptr);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, kSend)));

  // The dialog keys of its children work while the host hands them over.
  ::SetFocus(GetDlgItem(dlg, kName));
  MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_EQ(active->TranslateAccelerator(&msg), S_OK);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kSend));
  active.Release();
  host.DestroyWindow();
  EXPECT_FALSE(IsWindow(dlg));
}

}  // namespace
