// IObjectSafetyImpl and IObjectWithSiteImpl on a small object of the test.
#include <gtest/gtest.h>

#include "server_support.h"

namespace {

class ATL_NO_VTABLE Scriptable : public CComObjectRootEx<CComSingleThreadModel>,
                                 public IDispatchImpl<ITestCounter>,
                                 public IObjectSafetyImpl<Scriptable, INTERFACESAFE_FOR_UNTRUSTED_CALLER>,
                                 public IObjectWithSiteImpl<Scriptable> {
 public:
  DECLARE_GET_CONTROLLING_UNKNOWN()
  BEGIN_COM_MAP(Scriptable)
  COM_INTERFACE_ENTRY(ITestCounter)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(IObjectSafety)
  COM_INTERFACE_ENTRY(IObjectWithSite)
  COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, marshaler_.p)
  END_COM_MAP()
  HRESULT FinalConstruct() { return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &marshaler_.p); }
  STDMETHODIMP Next(LONG* v) override {
    *v = 1;
    return S_OK;
  }
  CComPtr<IUnknown> marshaler_;
};

TEST(ObjectSafety, OptionsForTheObjectsOwnInterfaces) {
  CComObject<Scriptable>* obj;
  ASSERT_EQ(CComObject<Scriptable>::CreateInstance(&obj), S_OK);
  CComPtr<IUnknown> hold(obj->GetUnknown());
  CComQIPtr<IObjectSafety> safety(hold);
  ASSERT_NE(safety, nullptr);
  DWORD supported, enabled;
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IStream, &supported, &enabled), E_NOINTERFACE);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                              INTERFACESAFE_FOR_UNTRUSTED_DATA),
            E_FAIL);
  ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                              INTERFACESAFE_FOR_UNTRUSTED_CALLER),
            S_OK);
  safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
  EXPECT_EQ(enabled, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));

  CComQIPtr<IObjectWithSite> site(hold);
  CComPtr<IUnknown> got;
  EXPECT_EQ(site->GetSite(IID_IUnknown, reinterpret_cast<void**>(&got)), E_FAIL);
  CComPtr<ITestCalc> calc;
  ASSERT_EQ(calc.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
  ASSERT_EQ(site->SetSite(calc), S_OK);
  CComPtr<ITestCalc> back;
  ASSERT_EQ(site->GetSite(IID_ITestCalc, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back.p, calc.p);
  site->SetSite(nullptr);

  CComPtr<IUnknown> marshal;
  EXPECT_EQ(hold->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshal)), E_NOINTERFACE);
}

}  // namespace
