// Hosting a COM control in a dialog: by ProgID and by CLSID from a template entry, activation
// in place with a child window, resizing, the extended-control object and teardown.
#include <gtest/gtest.h>
#include <windows.h>
#include <winui/atlhost.h>
#include <winui/uiextras.h>

#include "axcontrol/axcontrol.h"

namespace {

class ComApartment : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

class Hosting : public CAxDialogImpl<Hosting> {
 public:
  enum { IDD = 4200 };
  BEGIN_MSG_MAP(Hosting)
  END_MSG_MAP()
};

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
  for (const char16_t* name : {u"QeboTest.NoSuchControl", u"{00000000-0000-0000-0000-0000000000AB}", u""}) {
    CAxWindow host;
    EXPECT_EQ(host.Create(parent, RECT{0, 0, 50, 20}, name), nullptr);
  }
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
  IUnknown* control = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(AtlAxGetControl(parent, &control), E_FAIL);
  EXPECT_EQ(control, nullptr);
  DestroyWindow(parent);
}

}  // namespace
