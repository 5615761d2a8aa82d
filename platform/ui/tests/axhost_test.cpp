// Hosting a COM control in a dialog: by ProgID and by CLSID from a template entry, activation
// in place with a child window or windowless, resizing, the extended-control object, UI
// activation by focus, clicks, Tab and mnemonics, keys offered to the active control first,
// painting and feeding a windowless control, quick activation, ambient properties and teardown.
#include <gtest/gtest.h>
#include <windows.h>
#include <atlhost.h>
#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "axcontrol/axcontrol.h"

namespace {

class ComApartment : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    qebo::ui::pumpMessages();
    CoUninitialize();
  }
};

class Hosting : public CAxDialogImpl<Hosting> {
 public:
  enum { IDD = 4200 };
  BEGIN_MSG_MAP(Hosting)
  COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  MESSAGE_HANDLER(WM_TIMER, OnTimer)
  END_MSG_MAP()
  LRESULT OnTimer(UINT, WPARAM id, LPARAM, BOOL&) {
    ::KillTimer(m_hWnd, id);
    EndDialog(IDCANCEL);
    return 0;
  }
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&) {
    if (modal) EndDialog(IDCANCEL);
    return 0;
  }
  bool modal = false;
};

// A control in a host window, kept alive by its probe for checks after the host has gone.
struct Hosted {
  CComPtr<ITestAxProbe> probe;
  TestAxRecord* record = nullptr;
  explicit Hosted(HWND host) {
    CAxWindow(host).QueryControl(&probe.p);
    if (probe) probe->Record(&record);
  }
  HWND child() const {
    HWND c = nullptr;
    BOOL site = FALSE;
    LONG closes = 0;
    probe->State(&c, &site, &closes);
    return c;
  }
};

int count(const std::vector<TestAxRecord::Message>& list, UINT msg, WPARAM wp) {
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [&](auto& m) { return m.msg == msg && m.wParam == wp; }));
}
int count(const std::vector<TestAxRecord::Message>& list, UINT msg) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](auto& m) { return m.msg == msg; }));
}

// Runs the waiting messages as a modeless dialog's loop does.
void runDialogLoop(Hosting& dlg) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (dlg.IsWindow() && dlg.IsDialogMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void registerTwoControls(const char16_t* first = u"QeboTest.AxControl",
                         const char16_t* second = u"QeboTest.AxControl") {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 240;
  t.cy = 120;
  t.items = {{u"Edit", 100, u"", 10, 10, 60, 14, WS_TABSTOP | WS_BORDER},
             {CAXWIN_CLASSNAME, 300, first, 10, 30, 100, 30, WS_TABSTOP},
             {CAXWIN_CLASSNAME, 301, second, 120, 30, 100, 30, WS_TABSTOP}};
  qebo::ui::registerDialog(nullptr, Hosting::IDD, t);
}

struct Case {
  const char16_t* name;
};

class AxHost : public ComApartment, public ::testing::WithParamInterface<Case> {};

TEST_P(AxHost, DialogHostsControlFromTemplateEntry) {
  qebo::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 200;
  t.cy = 100;
  t.items = {{CAXWIN_CLASSNAME, 300, GetParam().name, 10, 10, 100, 40, WS_TABSTOP}};
  qebo::ui::registerDialog(nullptr, Hosting::IDD, t);
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  CAxWindow host(dlg.GetDlgItem(300));
  ASSERT_TRUE(host.IsWindow());

  ITestAxProbe* probe = nullptr;
  ASSERT_EQ(host.QueryControl(&probe), S_OK);
  IOleObject* ole = nullptr;
  ASSERT_EQ(host.QueryControl(&ole), S_OK);
  CLSID clsid{};
  EXPECT_EQ(ole->GetUserClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_QeboTestAxControl);
  ole->Release();

  // Activated in place: the control's child window fills the host.
  HWND child = nullptr;
  BOOL hasSite = FALSE;
  LONG closes = -1;
  probe->State(&child, &hasSite, &closes);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), host.m_hWnd);
  EXPECT_TRUE(hasSite);
  EXPECT_EQ(closes, 0);
  RECT hostRc{}, childRc{};
  GetClientRect(host, &hostRc);
  GetClientRect(child, &childRc);
  EXPECT_EQ(childRc.right, hostRc.right);
  EXPECT_EQ(childRc.bottom, hostRc.bottom);
  char16_t text[16]{};
  GetWindowTextW(child, text, 16);
  EXPECT_EQ(std::u16string(text), u"制御");

  // Resizing the host moves the control's rectangles.
  MoveWindow(host, 0, 0, 150, 70, TRUE);
  GetClientRect(child, &childRc);
  EXPECT_EQ(childRc.right, 150);
  EXPECT_EQ(childRc.bottom, 70);

  // The extended control is what the host was given.
  IDispatch* got = nullptr;
  EXPECT_EQ(probe->External(&got), E_NOTIMPL);
  EXPECT_EQ(got, nullptr);
  IDispatch* external = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&external)),
            S_OK);  // any object stands in; only its identity is checked
  EXPECT_EQ(host.SetExternalDispatch(external), S_OK);
  EXPECT_EQ(probe->External(&got), S_OK);
  EXPECT_EQ(got, external);
  if (got) got->Release();
  external->Release();

  // Destroying the dialog deactivates, closes and leaves the control without a site.
  dlg.DestroyWindow();
  probe->State(&child, &hasSite, &closes);
  EXPECT_EQ(child, nullptr);
  EXPECT_FALSE(hasSite);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsWindow(host));
  probe->Release();
}

INSTANTIATE_TEST_SUITE_P(ByName, AxHost,
                         ::testing::Values(Case{u"QeboTest.AxControl"},
                                           Case{u"{7C3E2A41-1B6D-4F8E-9A27-5D0C4E8B1F11}"}));

TEST_F(ComApartment, HostWindowFailsForUnknownControl) {
  AtlAxWinInit();
  HWND parent =
      CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  for (const char16_t* name : {u"QeboTest.NoSuchControl", u"{00000000-0000-0000-0000-0000000000AB}"}) {
    CAxWindow host;
    EXPECT_EQ(host.Create(parent, RECT{0, 0, 50, 20}, name), nullptr);
  }
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
  IUnknown* control = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(AtlAxGetControl(parent, &control), E_FAIL);
  EXPECT_EQ(control, nullptr);
  DestroyWindow(parent);
}

TEST_F(ComApartment, EmptyHostTakesControlLater) {
  HWND parent =
      CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  CAxWindow host;
  ASSERT_NE(host.Create(parent, RECT{0, 0, 80, 30}), nullptr);
  IUnknown* none = nullptr;
  EXPECT_EQ(AtlAxGetControl(host, &none), E_FAIL);
  CComPtr<IOleClientSite> site;
  EXPECT_EQ(host.QueryHost(&site.p), S_OK);

  EXPECT_NE(host.CreateControl(u"QeboTest.NoSuchControl"), S_OK);
  CComPtr<IUnknown> container, control;
  ASSERT_EQ(host.CreateControlEx(u"QeboTest.AxControl", nullptr, &container.p, &control.p), S_OK);
  CComPtr<IUnknown> hosted, hostUnknown;
  ASSERT_EQ(AtlAxGetControl(host, &hosted.p), S_OK);
  EXPECT_EQ(hosted.p, control.p);
  ASSERT_EQ(AtlAxGetHost(host, &hostUnknown.p), S_OK);
  EXPECT_EQ(hostUnknown.p, container.p);
  Hosted first(host);
  ASSERT_NE(first.child(), nullptr);
  EXPECT_EQ(GetParent(first.child()), host.m_hWnd);

  // A second control replaces the first, which is closed and loses its site.
  ASSERT_EQ(host.CreateControl(u"QeboTest.AxWindowless"), S_OK);
  HWND child = nullptr;
  BOOL hasSite = TRUE;
  LONG closes = 0;
  first.probe->State(&child, &hasSite, &closes);
  EXPECT_EQ(child, nullptr);
  EXPECT_FALSE(hasSite);
  EXPECT_EQ(closes, 1);
  Hosted second(host);
  ASSERT_NE(second.record, nullptr);
  EXPECT_TRUE(second.record->windowless);
  DestroyWindow(parent);
}

TEST_F(ComApartment, AttachControlSubclassesAnyWindow) {
  HWND parent =
      CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND plain = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, parent, nullptr,
                               nullptr, nullptr);
  CComPtr<IUnknown> control;
  ASSERT_EQ(CoCreateInstance(CLSID_QeboTestAxControl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&control.p)),
            S_OK);
  CComPtr<IUnknown> container;
  ASSERT_EQ(AtlAxAttachControl(control, plain, &container.p), S_OK);
  EXPECT_NE(container.p, nullptr);
  Hosted hosted(plain);
  ASSERT_NE(hosted.record, nullptr);
  ASSERT_NE(hosted.child(), nullptr);
  EXPECT_EQ(GetParent(hosted.child()), plain);
  RECT rc{};
  GetClientRect(hosted.child(), &rc);
  EXPECT_EQ(rc.right, 60);
  // The window goes on working as before for what the host leaves alone.
  SetWindowTextW(plain, u"元の窓");
  char16_t text[16]{};
  GetWindowTextW(plain, text, 16);
  EXPECT_EQ(std::u16string(text), u"元の窓");
  DestroyWindow(parent);
  BOOL hasSite = TRUE;
  LONG closes = 0;
  HWND child = nullptr;
  hosted.probe->State(&child, &hasSite, &closes);
  EXPECT_FALSE(hasSite);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(AtlAxAttachControl(nullptr, parent, nullptr), E_INVALIDARG);
}

// Takes the windowed control's events.
class EventSink final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != DIID_TestAxEvents) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }  // lives on the test's stack
  ULONG refs = 1;
};

int sinksOn(IUnknown* control, REFIID iid) {
  CComPtr<IConnectionPointContainer> cpc;
  CComPtr<IConnectionPoint> cp;
  CComPtr<IEnumConnections> all;
  if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc.p))) ||
      FAILED(cpc->FindConnectionPoint(iid, &cp.p)) || FAILED(cp->EnumConnections(&all.p)))
    return -1;
  int n = 0;
  CONNECTDATA data{};
  while (all->Next(1, &data, nullptr) == S_OK) {
    data.pUnk->Release();
    ++n;
  }
  return n;
}

TEST_F(ComApartment, ControlIsSetUpInOrderAndLetGoAtTheEnd) {
  AtlAxWinInit();
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  struct {
    bool saved;
    std::vector<std::string> steps;
  } cases[] = {{false, {"site", "init", "advise", "inplace"}}, {true, {"site", "load", "advise", "inplace"}}};
  for (auto& c : cases) {
    CAxWindow host;
    ASSERT_NE(host.Create(top, RECT{0, 0, 60, 30}), nullptr);
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), S_OK);
    DWORD state = 0x51ED;
    stream->Write(&state, sizeof state, nullptr);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    EventSink sink;
    CComPtr<IUnknown> control;
    ASSERT_EQ(host.CreateControlEx(u"QeboTest.AxControl", c.saved ? stream.p : nullptr, nullptr, &control.p,
                                   DIID_TestAxEvents, &sink),
              S_OK);
    Hosted a(host);
    // The control asks for its site first, so it has it before its state.
    EXPECT_EQ(a.record->steps, c.steps);
    EXPECT_EQ(a.record->loaded, c.saved ? state : 0u);
    EXPECT_EQ(sinksOn(control, IID_IPropertyNotifySink), 1);
    EXPECT_EQ(sinksOn(control, DIID_TestAxEvents), 1);
    EXPECT_EQ(sink.refs, 2u);
    host.DestroyWindow();
    EXPECT_EQ(sinksOn(control, IID_IPropertyNotifySink), 0);
    EXPECT_EQ(sinksOn(control, DIID_TestAxEvents), 0);
    EXPECT_EQ(sink.refs, 1u);
    EXPECT_EQ(a.record->steps.back(), "unadvise");
  }
  // A saved state the control cannot read: no control is kept.
  CAxWindow host;
  ASSERT_NE(host.Create(top, RECT{0, 0, 60, 30}), nullptr);
  CComPtr<IStream> empty;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &empty.p), S_OK);
  EXPECT_EQ(host.CreateControl(u"QeboTest.AxControl", empty), E_FAIL);
  CComPtr<IUnknown> none;
  EXPECT_EQ(AtlAxGetControl(host, &none.p), E_FAIL);
  DestroyWindow(top);
}

TEST_F(ComApartment, FocusAndClickUIActivateAndTheOtherControlGivesWay) {
  registerTwoControls();
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  dlg.ShowWindow(SW_SHOW);
  Hosted a(dlg.GetDlgItem(300)), b(dlg.GetDlgItem(301));
  ASSERT_NE(a.record, nullptr);
  ASSERT_NE(b.record, nullptr);
  EXPECT_FALSE(a.record->uiActive);
  EXPECT_FALSE(b.record->uiActive);

  // The host taking the focus UI-activates its control, which takes the focus to its window.
  SetFocus(dlg.GetDlgItem(300));
  EXPECT_TRUE(a.record->uiActive);
  EXPECT_EQ(a.record->uiActivations, 1);
  EXPECT_EQ(GetFocus(), a.child());

  // A click in the other control's window: it becomes UI-active, the first one gives way.
  EXPECT_EQ(SendMessageW(b.child(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(dlg.m_hWnd),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            1 /*MA_ACTIVATE*/);
  EXPECT_TRUE(b.record->uiActive);
  EXPECT_FALSE(a.record->uiActive);
  EXPECT_EQ(a.record->uiDeactivations, 1);
  EXPECT_EQ(GetFocus(), b.child());

  // Keys go to the UI-active control only.
  MSG key{b.child(), WM_KEYDOWN, VK_F5, 1, 0, {0, 0}};
  EXPECT_FALSE(AtlAxTranslateDialogMessage(dlg, &key));
  EXPECT_EQ(count(b.record->translated, WM_KEYDOWN, VK_F5), 1);
  EXPECT_EQ(count(a.record->translated, WM_KEYDOWN, VK_F5), 0);

  // Focus back on the first host: activation moves back.
  SetFocus(dlg.GetDlgItem(300));
  EXPECT_TRUE(a.record->uiActive);
  EXPECT_FALSE(b.record->uiActive);
  EXPECT_EQ(b.record->uiDeactivations, 1);
  dlg.DestroyWindow();
  EXPECT_EQ(a.record->uiDeactivations, 2);
}

TEST_F(ComApartment, ControlInsideAControlLeavesItsHolderActive) {
  registerTwoControls();
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  dlg.ShowWindow(SW_SHOW);
  Hosted outer(dlg.GetDlgItem(300));
  SetFocus(dlg.GetDlgItem(300));
  ASSERT_TRUE(outer.record->uiActive);
  // A host inside the outer control's own window, as a composite control holds its controls.
  CAxWindow inner;
  ASSERT_NE(inner.Create(outer.child(), RECT{0, 0, 40, 20}, u"QeboTest.AxControl"), nullptr);
  Hosted nested(inner);
  SetFocus(inner);
  EXPECT_TRUE(nested.record->uiActive);
  EXPECT_TRUE(outer.record->uiActive);
  EXPECT_EQ(outer.record->uiDeactivations, 0);
  // A sibling of the holder takes over from the holder.
  SendMessageW(dlg.GetDlgItem(301), WM_MOUSEACTIVATE, 0, 0);
  EXPECT_FALSE(outer.record->uiActive);
  dlg.DestroyWindow();
}

TEST_F(ComApartment, TabInModelessDialogMovesUIActivation) {
  registerTwoControls();
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  dlg.ShowWindow(SW_SHOW);
  Hosted a(dlg.GetDlgItem(300)), b(dlg.GetDlgItem(301));
  SetFocus(dlg.GetDlgItem(300));
  ASSERT_EQ(GetFocus(), a.child());

  // The active control sees Tab first, declines it, and the dialog moves on to the next host.
  qebo::ui::pressKey(VK_TAB);
  runDialogLoop(dlg);
  EXPECT_EQ(count(a.record->translated, WM_KEYDOWN, VK_TAB), 1);
  EXPECT_TRUE(b.record->uiActive);
  EXPECT_FALSE(a.record->uiActive);
  EXPECT_EQ(GetFocus(), b.child());
  EXPECT_EQ(count(a.record->childKeys, WM_KEYDOWN, VK_TAB), 0);
  EXPECT_EQ(count(a.record->childKeys, WM_CHAR, u'\t'), 0);

  // Shift+Tab goes back; Tab from the last host goes round to the edit field.
  qebo::ui::pressKey(VK_TAB, true);
  runDialogLoop(dlg);
  EXPECT_TRUE(a.record->uiActive);
  EXPECT_EQ(GetFocus(), a.child());
  for (int i = 0; i < 2; ++i) {
    qebo::ui::pressKey(VK_TAB);
    runDialogLoop(dlg);
  }
  EXPECT_EQ(GetFocus(), dlg.GetDlgItem(100).m_hWnd);
  dlg.DestroyWindow();
}

TEST_F(ComApartment, KeyInAControlsOwnWindowUIActivatesIt) {
  registerTwoControls();
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  dlg.ShowWindow(SW_SHOW);
  Hosted a(dlg.GetDlgItem(300)), b(dlg.GetDlgItem(301));
  SetFocus(a.child());  // straight to the control's window, past its host
  ASSERT_FALSE(a.record->uiActive);
  qebo::ui::pressKey(VK_F3);
  runDialogLoop(dlg);
  EXPECT_TRUE(a.record->uiActive);
  EXPECT_EQ(count(a.record->translated, WM_KEYDOWN, VK_F3), 1);
  EXPECT_EQ(count(a.record->childKeys, WM_KEYDOWN, VK_F3), 1);
  EXPECT_FALSE(b.record->uiActive);
  dlg.DestroyWindow();
}

TEST_F(ComApartment, TabInModalDialogMovesUIActivation) {
  registerTwoControls();
  Hosting dlg;
  dlg.modal = true;
  std::unique_ptr<Hosted> a, b;
  qebo::ui::onNextModal([&](HWND modal) {
    a = std::make_unique<Hosted>(GetDlgItem(modal, 300));
    b = std::make_unique<Hosted>(GetDlgItem(modal, 301));
    SetFocus(GetDlgItem(modal, 300));
    a->record->swallowKey = VK_F2;
    qebo::ui::pressKey(VK_F2);
    qebo::ui::pressKey(VK_TAB);
    SetTimer(modal, 1, 0, nullptr);  // ends the loop once the keys are done
  });
  EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Each key reaches the active control once, though the loop and the dialog handling both look.
  EXPECT_EQ(count(a->record->translated, WM_KEYDOWN, VK_F2), 1);
  EXPECT_EQ(count(a->record->childKeys, WM_KEYDOWN, VK_F2), 0);
  EXPECT_EQ(count(a->record->childKeys, WM_KEYUP, VK_F2), 1);
  EXPECT_EQ(count(a->record->translated, WM_KEYDOWN, VK_TAB), 1);
  EXPECT_EQ(b->record->uiActivations, 1);
  EXPECT_EQ(a->record->uiDeactivations, 1);
}

TEST_F(ComApartment, AcceptedKeyIsSwallowed) {
  registerTwoControls();
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  dlg.ShowWindow(SW_SHOW);
  CAxWindow host(dlg.GetDlgItem(300));
  Hosted a(host);
  SetFocus(host);
  a.record->swallowKey = VK_F2;

  qebo::ui::pressKey(VK_F2);
  qebo::ui::pressKey(VK_F3);
  runDialogLoop(dlg);
  EXPECT_EQ(count(a.record->translated, WM_KEYDOWN, VK_F2), 1);
  EXPECT_EQ(count(a.record->translated, WM_KEYDOWN, VK_F3), 1);
  EXPECT_EQ(count(a.record->childKeys, WM_KEYDOWN, VK_F2), 0);  // taken by the control
  EXPECT_EQ(count(a.record->childKeys, WM_KEYUP, VK_F2), 1);
  EXPECT_EQ(count(a.record->childKeys, WM_KEYDOWN, VK_F3), 1);

  // The host's own helper for message loops.
  MSG f2{a.child(), WM_KEYDOWN, VK_F2, 1, 0, {0, 0}};
  MSG f4{a.child(), WM_KEYDOWN, VK_F4, 1, 0, {0, 0}};
  MSG click{a.child(), WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
  EXPECT_TRUE(host.PreTranslateMessage(&f2));
  EXPECT_FALSE(host.PreTranslateMessage(&f4));
  EXPECT_FALSE(host.PreTranslateMessage(&click));
  EXPECT_EQ(count(a.record->translated, WM_LBUTTONDOWN), 0);

  // Without a UI-active control nothing is offered.
  a.record->translated.clear();
  SetFocus(dlg.GetDlgItem(100));
  SendMessageW(dlg.GetDlgItem(301), WM_MOUSEACTIVATE, 0, 0);  // the other control takes over
  EXPECT_FALSE(host.PreTranslateMessage(&f2));
  EXPECT_TRUE(a.record->translated.empty());
  dlg.DestroyWindow();
}

TEST_F(ComApartment, MnemonicReachesItsControl) {
  registerTwoControls(u"QeboTest.AxControl", u"QeboTest.AxWindowless");
  Hosting dlg;
  ASSERT_NE(dlg.Create(nullptr), nullptr);
  dlg.ShowWindow(SW_SHOW);
  Hosted a(dlg.GetDlgItem(300));
  HWND edit = dlg.GetDlgItem(100);
  SetFocus(edit);

  // Plain M is typed into the edit field; Alt+M is the control's mnemonic.
  qebo::ui::pressKey('M');
  runDialogLoop(dlg);
  EXPECT_EQ(a.record->mnemonics, 0);
  EXPECT_EQ(GetFocus(), edit);
  // Alt is held down before M is pressed, as a typist does.
  keybd_event(VK_MENU, 0x38, 0, 0);
  runDialogLoop(dlg);
  qebo::ui::pressKey('M');
  runDialogLoop(dlg);
  keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
  runDialogLoop(dlg);
  EXPECT_EQ(a.record->mnemonics, 1);
  EXPECT_TRUE(a.record->uiActive);
  EXPECT_EQ(GetFocus(), a.child());
  char16_t text[8]{};
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"m");
  dlg.DestroyWindow();
}

// A windowless control in a host on a plain top-level window.
class Windowless : public ComApartment {
 protected:
  void SetUp() override {
    ComApartment::SetUp();
    AtlAxWinInit();
    top = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr,
                          nullptr);
    other = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 150, 0, 40, 20, top, nullptr, nullptr,
                            nullptr);
    host.Create(top, RECT{10, 10, 90, 50}, u"QeboTest.AxWindowless");
    ASSERT_TRUE(host.IsWindow());
    control = std::make_unique<Hosted>(host);
    ASSERT_NE(control->record, nullptr);
  }
  void TearDown() override {
    control.reset();
    DestroyWindow(top);
    ComApartment::TearDown();
  }
  const TestAxRecord& rec() const { return *control->record; }
  int messages(UINT msg) const { return count(rec().messages, msg); }
  LRESULT send(UINT msg, int x, int y) { return SendMessageW(host, msg, MK_LBUTTON, MAKELPARAM(x, y)); }
  static uint32_t argb(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  uint32_t pixel(int x, int y) {
    auto img = qebo::ui::renderWindow(host);
    return img.pixels.at(static_cast<size_t>(y) * img.width + x);
  }

  HWND top = nullptr, other = nullptr;
  CAxWindow host;
  std::unique_ptr<Hosted> control;
};

TEST_F(Windowless, QuickActivationGivesSiteAndSinksInOneCall) {
  EXPECT_TRUE(rec().quickActivated);
  EXPECT_TRUE(rec().windowless);
  EXPECT_EQ(rec().setClientSiteCalls, 0);
  EXPECT_EQ(rec().advises, 0);
  const QACONTAINER& q = rec().quick;
  EXPECT_EQ(q.cbSize, sizeof(QACONTAINER));
  EXPECT_EQ(q.lcid, 1041);
  EXPECT_TRUE(q.dwAmbientFlags & QACONTAINER_USERMODE);
  EXPECT_TRUE(q.dwAmbientFlags & QACONTAINER_MESSAGEREFLECT);
  EXPECT_FALSE(q.dwAmbientFlags & QACONTAINER_UIDEAD);
  CComPtr<IOleClientSite> site;
  ASSERT_EQ(host.QueryHost(&site.p), S_OK);
  EXPECT_EQ(q.pClientSite, site.p);
  EXPECT_NE(q.pAdviseSink, nullptr);
  EXPECT_NE(q.pPropertyNotifySink, nullptr);

  // Teardown takes back what quick activation gave.
  CComPtr<IViewObject> view;
  ASSERT_EQ(host.QueryControl(&view.p), S_OK);
  DestroyWindow(host);
  CComPtr<IAdviseSink> sink;
  view->GetAdvise(nullptr, nullptr, &sink.p);
  EXPECT_EQ(sink.p, nullptr);
  BOOL hasSite = TRUE;
  HWND child;
  LONG closes;
  control->probe->State(&child, &hasSite, &closes);
  EXPECT_FALSE(hasSite);
}

TEST_F(ComApartment, ControlWithoutQuickActivationGetsSiteAndAdviseSeparately) {
  AtlAxWinInit();
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  CAxWindow host;
  host.Create(top, RECT{0, 0, 50, 20}, u"QeboTest.AxControl");
  Hosted a(host);
  ASSERT_NE(a.record, nullptr);
  EXPECT_FALSE(a.record->quickActivated);
  EXPECT_EQ(a.record->setClientSiteCalls, 1);
  EXPECT_EQ(a.record->advises, 1);
  DestroyWindow(top);
}

TEST_F(Windowless, HostPaintsTheControl) {
  RECT client{};
  GetClientRect(host, &client);
  EXPECT_EQ(pixel(40, 20), argb(kTestAxIdleColour));
  EXPECT_EQ(pixel(1, 1), argb(kTestAxIdleColour));
  EXPECT_GT(rec().draws, 0);
  EXPECT_EQ(rec().drawn.left, 0);
  EXPECT_EQ(rec().drawn.top, 0);
  EXPECT_EQ(rec().drawn.right, client.right);
  EXPECT_EQ(rec().drawn.bottom, client.bottom);
  // Also when the whole window it sits in is drawn.
  auto whole = qebo::ui::renderWindow(top);
  ASSERT_EQ(whole.width, 200);
  EXPECT_EQ(whole.pixels.at(30 * 200 + 50), argb(kTestAxIdleColour));
  EXPECT_NE(whole.pixels.at(5 * 200 + 5), argb(kTestAxIdleColour));

  // A view change from the control repaints the host.
  ValidateRect(host, nullptr);
  RECT dirty{};
  EXPECT_FALSE(GetUpdateRect(host, &dirty, FALSE));
  CComPtr<IAdviseSink> sink;
  ASSERT_EQ(host.QueryHost(&sink.p), S_OK);
  sink->OnViewChange(DVASPECT_CONTENT, -1);
  EXPECT_TRUE(GetUpdateRect(host, &dirty, FALSE));

  // Resizing gives the control its new rectangle to draw in.
  MoveWindow(host, 10, 10, 60, 30, TRUE);
  pixel(0, 0);
  EXPECT_EQ(rec().drawn.right, 60);
  EXPECT_EQ(rec().drawn.bottom, 30);
}

TEST_F(Windowless, ClickTakesCaptureFocusAndRepaints) {
  ValidateRect(host, nullptr);
  send(WM_LBUTTONDOWN, 40, 20);
  EXPECT_EQ(messages(WM_LBUTTONDOWN), 1);
  EXPECT_TRUE(rec().uiActive);  // the click UI-activated it first
  EXPECT_EQ(rec().capture, S_OK);
  EXPECT_EQ(rec().focus, S_OK);
  EXPECT_EQ(GetCapture(), host.m_hWnd);
  EXPECT_EQ(GetFocus(), host.m_hWnd);
  EXPECT_GE(messages(WM_SETFOCUS), 1);
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(host, &dirty, FALSE));  // the control's InvalidateRect
  EXPECT_EQ(pixel(40, 20), argb(kTestAxClickedColour));

  // While it holds the capture, the mouse outside its rectangle is still its.
  send(WM_MOUSEMOVE, -5, -5);
  EXPECT_EQ(messages(WM_MOUSEMOVE), 1);
  send(WM_LBUTTONUP, -5, -5);
  EXPECT_EQ(messages(WM_LBUTTONUP), 1);
  EXPECT_EQ(rec().capture, S_FALSE);
  EXPECT_NE(GetCapture(), host.m_hWnd);
  send(WM_MOUSEMOVE, -5, -5);
  EXPECT_EQ(messages(WM_MOUSEMOVE), 1);

  // Keys go to it while it has the focus.
  SendMessageW(host, WM_KEYDOWN, 'A', 1);
  SendMessageW(host, WM_CHAR, 'a', 1);
  EXPECT_EQ(count(rec().messages, WM_KEYDOWN, 'A'), 1);
  EXPECT_EQ(count(rec().messages, WM_CHAR, 'a'), 1);
  SetFocus(other);
  EXPECT_EQ(messages(WM_KILLFOCUS), 1);
  CComPtr<IOleInPlaceSiteWindowless> site;
  ASSERT_EQ(host.QueryHost(&site.p), S_OK);
  EXPECT_EQ(site->GetFocus(), S_FALSE);
  SendMessageW(host, WM_KEYDOWN, 'B', 1);
  EXPECT_EQ(count(rec().messages, WM_KEYDOWN, 'B'), 0);
}

TEST_F(Windowless, MouseOnlyWhereTheControlIsHit) {
  struct Point {
    int x, y;
    bool hit;
  } points[] = {{40, 20, true},
                {kTestAxHoleSize, kTestAxHoleSize, true},
                {2, 2, false},
                {-3, 5, false},
                {85, 20, false}};
  for (auto& p : points) {
    size_t before = rec().messages.size();
    send(WM_MOUSEMOVE, p.x, p.y);
    EXPECT_EQ(rec().messages.size() - before, p.hit ? 1u : 0u) << p.x << "," << p.y;
  }
  // The transparent corner lets the host be seen through for hit tests.
  POINT screen{2, 2}, inside{40, 20};
  ClientToScreen(host, &screen);
  ClientToScreen(host, &inside);
  EXPECT_EQ(SendMessageW(host, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTTRANSPARENT);
  EXPECT_EQ(SendMessageW(host, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
  // A press in the transparent corner neither reaches nor activates the control.
  send(WM_LBUTTONDOWN, 2, 2);
  EXPECT_EQ(messages(WM_LBUTTONDOWN), 0);
  EXPECT_FALSE(rec().uiActive);
}

TEST_F(Windowless, PointerEnteringAnInactiveControlActivatesIt) {
  CComPtr<IOleInPlaceObject> object;
  ASSERT_EQ(host.QueryControl(&object.p), S_OK);
  ASSERT_EQ(object->InPlaceDeactivate(), S_OK);
  SendMessageW(host, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 20));
  EXPECT_EQ(messages(WM_LBUTTONDOWN), 0);  // nothing reaches an inactive control
  send(WM_MOUSEMOVE, 40, 20);
  EXPECT_EQ(messages(WM_MOUSEMOVE), 1);
  EXPECT_TRUE(rec().windowless);
  EXPECT_EQ(rec().inactiveMoves, 0);
  EXPECT_EQ(pixel(40, 20), argb(kTestAxIdleColour));
}

TEST_F(Windowless, ControlMovedInsideItsHost) {
  CComPtr<IOleInPlaceSite> site;
  ASSERT_EQ(host.QueryHost(&site.p), S_OK);
  RECT moved{20, 10, 60, 30};
  ASSERT_EQ(site->OnPosRectChange(&moved), S_OK);
  EXPECT_EQ(pixel(30, 20), argb(kTestAxIdleColour));
  EXPECT_NE(pixel(10, 5), argb(kTestAxIdleColour));
  EXPECT_EQ(rec().drawn.left, 20);
  EXPECT_EQ(rec().drawn.bottom, 30);
  // The mouse is the control's only over its new rectangle.
  send(WM_MOUSEMOVE, 10, 5);
  EXPECT_EQ(messages(WM_MOUSEMOVE), 0);
  send(WM_MOUSEMOVE, 21 + kTestAxHoleSize, 11 + kTestAxHoleSize);
  EXPECT_EQ(messages(WM_MOUSEMOVE), 1);
  send(WM_MOUSEMOVE, 21, 11);  // its transparent corner has moved with it
  EXPECT_EQ(messages(WM_MOUSEMOVE), 1);
  // The control's invalidations are relative to the host, clipped to the new rectangle.
  CComPtr<IOleInPlaceSiteWindowless> windowless;
  ASSERT_EQ(host.QueryHost(&windowless.p), S_OK);
  ValidateRect(host, nullptr);
  windowless->InvalidateRect(nullptr, FALSE);
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(host, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 20);
  EXPECT_EQ(dirty.top, 10);
  EXPECT_EQ(dirty.right, 60);
  EXPECT_EQ(dirty.bottom, 30);
  ValidateRect(host, nullptr);
  HRGN rgn = CreateRectRgn(0, 0, 30, 15);
  windowless->InvalidateRgn(rgn, FALSE);
  DeleteObject(rgn);
  ASSERT_TRUE(GetUpdateRect(host, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 20);
  EXPECT_EQ(dirty.top, 10);
  EXPECT_EQ(dirty.right, 30);
  EXPECT_EQ(dirty.bottom, 15);
  EXPECT_EQ(site->OnPosRectChange(nullptr), E_POINTER);
}

TEST_F(Windowless, SiteServicesWorkInHostCoordinates) {
  CComPtr<IOleInPlaceSiteWindowless> site;
  ASSERT_EQ(host.QueryHost(&site.p), S_OK);
  EXPECT_EQ(site->CanWindowlessActivate(), S_OK);

  // Invalidation is clipped to the control's rectangle.
  ValidateRect(host, nullptr);
  RECT part{70, 30, 200, 200};
  EXPECT_EQ(site->InvalidateRect(&part, FALSE), S_OK);
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(host, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 70);
  EXPECT_EQ(dirty.top, 30);
  EXPECT_EQ(dirty.right, 80);
  EXPECT_EQ(dirty.bottom, 40);
  ValidateRect(host, nullptr);
  HRGN rgn = CreateRectRgn(5, 5, 15, 15);
  EXPECT_EQ(site->InvalidateRgn(rgn, FALSE), S_OK);
  DeleteObject(rgn);
  ASSERT_TRUE(GetUpdateRect(host, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 5);
  EXPECT_EQ(dirty.right, 15);

  // A DC on the host window, drawing only inside the asked rectangle.
  HDC dc = nullptr;
  RECT area{20, 10, 40, 30};
  ASSERT_EQ(site->GetDC(&area, 0, &dc), S_OK);
  ASSERT_NE(dc, nullptr);
  RECT clip{};
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip.left, 20);
  EXPECT_EQ(clip.top, 10);
  EXPECT_EQ(clip.right, 40);
  EXPECT_EQ(clip.bottom, 30);
  EXPECT_EQ(site->ReleaseDC(dc), S_OK);

  // Capture and focus as the control asks.
  EXPECT_EQ(site->GetCapture(), S_FALSE);
  EXPECT_EQ(site->SetCapture(TRUE), S_OK);
  EXPECT_EQ(site->GetCapture(), S_OK);
  EXPECT_EQ(GetCapture(), host.m_hWnd);
  EXPECT_EQ(site->SetCapture(FALSE), S_OK);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(site->SetFocus(TRUE), S_OK);
  EXPECT_EQ(GetFocus(), host.m_hWnd);
  EXPECT_EQ(site->GetFocus(), S_OK);
  EXPECT_EQ(site->SetFocus(FALSE), S_OK);
  EXPECT_EQ(site->GetFocus(), S_FALSE);

  LRESULT r = -1;
  EXPECT_EQ(site->OnDefWindowMessage(WM_GETDLGCODE, 0, 0, &r), S_OK);
  EXPECT_EQ(r, 0);
  RECT adjust{1, 2, 3, 4};
  EXPECT_EQ(site->AdjustRect(&adjust), S_OK);
  EXPECT_EQ(site->AdjustRect(nullptr), E_INVALIDARG);
}

TEST_F(ComApartment, HostToldOtherwiseActivatesWithAWindow) {
  AtlAxWinInit();
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  CAxWindow host;
  ASSERT_NE(host.Create(top, RECT{0, 0, 60, 30}), nullptr);
  EXPECT_EQ(host.AllowWindowlessActivation(FALSE), S_OK);
  ASSERT_EQ(host.CreateControl(u"QeboTest.AxWindowless"), S_OK);
  Hosted w(host);
  ASSERT_NE(w.record, nullptr);
  EXPECT_FALSE(w.record->windowless);
  qebo::ui::renderWindow(host);
  EXPECT_EQ(w.record->draws, 0);  // not the host's to paint
  SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_TRUE(w.record->messages.empty());
  DestroyWindow(top);
}

TEST_F(ComApartment, AmbientProperties) {
  AtlAxWinInit();
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  CAxWindow host;
  ASSERT_NE(host.Create(top, RECT{0, 0, 60, 30}), nullptr);
  CComPtr<IDispatch> ambient;
  ASSERT_EQ(host.QueryHost(&ambient.p), S_OK);
  struct Ambient {
    DISPID id;
    VARTYPE vt;
    LONG value;
  } cases[] = {
      {DISPID_AMBIENT_USERMODE, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_SUPPORTSMNEMONICS, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_DISPLAYASDEFAULT, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_UIDEAD, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_LOCALEID, VT_I4, 1041},
      {DISPID_AMBIENT_BACKCOLOR, VT_I4, static_cast<LONG>(GetSysColor(COLOR_3DFACE))},
      {DISPID_AMBIENT_FORECOLOR, VT_I4, static_cast<LONG>(GetSysColor(COLOR_BTNTEXT))},
  };
  DISPPARAMS none{};
  for (auto& c : cases) {
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(ambient->Invoke(c.id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr), S_OK)
        << c.id;
    EXPECT_EQ(v.vt, c.vt) << c.id;
    EXPECT_EQ(c.vt == VT_BOOL ? v.boolVal : v.lVal, c.value) << c.id;
  }
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(ambient->Invoke(-799, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(
      ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, 0, DISPATCH_METHOD, &none, &v, nullptr, nullptr),
      DISP_E_MEMBERNOTFOUND);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"usermode"), const_cast<LPOLESTR>(u"LocaleID")};
  DISPID ids[2]{};
  EXPECT_EQ(ambient->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[0], DISPID_AMBIENT_USERMODE);
  EXPECT_EQ(ids[1], DISPID_AMBIENT_LOCALEID);
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Nothing")};
  EXPECT_EQ(ambient->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
  DestroyWindow(top);
}

}  // namespace
