// The library server and its download status callback.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <com/latebound.h>
#include <inet/urlmon.h>

#include "qbwizards.h"
#include "uitest.h"

namespace {

struct Module {
  Module() {
    CoInitialize(nullptr);
    handle = dlopen(QEBO_SERVER_PATH, RTLD_NOW);
    if (!handle) return;
    getClassObject = reinterpret_cast<decltype(getClassObject)>(dlsym(handle, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<decltype(canUnloadNow)>(dlsym(handle, "DllCanUnloadNow"));
  }
  void* handle = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;
};

Module& module() {
  static Module m;  // stays loaded for the whole program
  return m;
}

TEST(QbwizardsModule, ClassObjectsAndUnloading) {
  Module& m = module();
  ASSERT_NE(m.handle, nullptr) << dlerror();
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(m.getClassObject(IID_IDispatch, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(m.getClassObject(CLSID_CLCA057_CB, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  CLIA057_CB* callback = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_CLIA057_CB, reinterpret_cast<void**>(&callback)), S_OK);
  factory->Release();
  EXPECT_EQ(m.canUnloadNow(), S_FALSE);
  callback->Release();
  EXPECT_EQ(m.canUnloadNow(), S_OK);
}

TEST(QbwizardsModule, ProgIdsNameTheClass) {
  module();
  for (const char16_t* name : {u"pfj.CLCA057_CB", u"pfj.CLCA057_CB.1"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(name, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CLCA057_CB);
  }
}

class DownloadCallback : public ::testing::Test {
 protected:
  void SetUp() override {
    module();
    ASSERT_EQ(CoCreateInstance(CLSID_CLCA057_CB, nullptr, CLSCTX_INPROC_SERVER, IID_CLIA057_CB,
                               reinterpret_cast<void**>(&callback)),
              S_OK);
    ASSERT_EQ(callback->QueryInterface(IID_IBindStatusCallback, reinterpret_cast<void**>(&binding)), S_OK);
    window = CreateWindowExW(0, u"Static", u"login", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
  }
  void TearDown() override {
    DestroyWindow(window);
    qebo::ui::pumpMessages();
  }
  CComPtr<CLIA057_CB> callback;
  CComPtr<IBindStatusCallback> binding;
  HWND window = nullptr;
};

TEST_F(DownloadCallback, SharedMembers) {
  CComPtr<ISupportErrorInfo> info;
  ASSERT_EQ(callback->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_CLIA057_CB), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IBindStatusCallback), S_FALSE);

  EXPECT_EQ(binding->OnStartBinding(0, nullptr), E_NOTIMPL);
  LONG priority = 0;
  EXPECT_EQ(binding->GetPriority(&priority), E_NOTIMPL);
  EXPECT_EQ(binding->OnLowResource(0), E_NOTIMPL);
  DWORD flags = 0;
  EXPECT_EQ(binding->GetBindInfo(&flags, nullptr), E_NOTIMPL);
  EXPECT_EQ(binding->OnDataAvailable(0, 0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(binding->OnObjectAvailable(IID_IUnknown, nullptr), E_NOTIMPL);

  // The properties, by dispatch as the screens' scripts reach them.
  LONG hwnd = -1;
  SHORT abort = -1;
  EXPECT_EQ(callback->get_hMainWindow(&hwnd), S_OK);
  EXPECT_EQ(hwnd, 0);
  EXPECT_EQ(callback->get_nAbort(&abort), S_OK);
  EXPECT_EQ(abort, 0);
  EXPECT_EQ(callback->put_hMainWindow(12345), E_INVALIDARG);
  LONG handle = static_cast<LONG>(reinterpret_cast<intptr_t>(window));
  CComVariant value(handle);
  ASSERT_EQ(qebo::com::InvokeByName(callback, u"hMainWindow", DISPATCH_PROPERTYPUT, {value}, nullptr), S_OK);
  CComVariant read;
  ASSERT_EQ(qebo::com::GetByName(callback, u"hMainWindow", read), S_OK);
  EXPECT_EQ(read.lVal, handle);
  EXPECT_EQ(callback->Initialize(nullptr), S_OK);
}

TEST_F(DownloadCallback, AbortAndEndOfTheLogin) {
  ASSERT_EQ(callback->put_hMainWindow(static_cast<LONG>(reinterpret_cast<intptr_t>(window))), S_OK);
  EXPECT_EQ(binding->OnProgress(25, 100, 2, u""), S_OK);
  ASSERT_EQ(callback->put_nAbort(1), S_OK);
  EXPECT_EQ(binding->OnProgress(25, 100, 2, u""), E_ABORT);

  struct {
    HRESULT result;
  } ends[] = {{S_OK}, {E_ABORT}, {E_UNEXPECTED}, {E_ACCESSDENIED}};
  for (const auto& e : ends) {
    EXPECT_EQ(binding->OnStopBinding(e.result, u"受付システムから応答がありません。"), S_OK);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, window, WM_NOTIFY_GBIZ_LOGIN_END, WM_NOTIFY_GBIZ_LOGIN_END, PM_REMOVE));
    EXPECT_EQ(static_cast<HRESULT>(static_cast<ULONG>(msg.wParam)), e.result);
    EXPECT_EQ(msg.lParam, 0);
  }
}

}  // namespace
