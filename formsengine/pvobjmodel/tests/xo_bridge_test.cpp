#include <gtest/gtest.h>

#include <atlbase.h>
#include <atlcom.h>
#include <objbase.h>
#include <oleauto.h>

#include <com/text.h>

#include "pvobjmodel.h"
#include "xo_support.h"

namespace {

QEBO_DEFINE_CLSID(CLSID_StreamThing, "6D34CB1F-98BD-11D1-A1D5-080009DF6ADA");

// A control that keeps its state only in a stream: a text of its own.
class ATL_NO_VTABLE StreamThing : public CComObjectRootEx<CComSingleThreadModel>, public IPersistStream {
 public:
  BEGIN_COM_MAP(StreamThing)
  COM_INTERFACE_ENTRY(IPersistStream)
  COM_INTERFACE_ENTRY(IPersist)
  END_COM_MAP()
  STDMETHODIMP GetClassID(CLSID* id) override {
    *id = CLSID_StreamThing;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(IStream* stream) override {
    char buffer[64] = {};
    ULONG got = 0;
    stream->Read(buffer, sizeof buffer, &got);
    state.assign(buffer, got);
    return S_OK;
  }
  STDMETHODIMP Save(IStream* stream, BOOL) override {
    return stream->Write(state.data(), static_cast<ULONG>(state.size()), nullptr);
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  std::string state;
};

CComPtr<IXOPersistPropertyBag> Bridge() {
  CComPtr<IXOPersistPropertyBag> bridge;
  EXPECT_EQ(bridge.CoCreateInstance(CLSID_XoPersistPropertyBag, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  return bridge;
}

class XoBridge : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

}  // namespace

TEST_F(XoBridge, StreamStateKeptAsText) {
  CComObject<StreamThing>* thing = nullptr;
  ASSERT_EQ(CComObject<StreamThing>::CreateInstance(&thing), S_OK);
  CComPtr<IUnknown> keep(thing->GetUnknown());
  thing->state = "state of the control";
  CComPtr<IPropertyBag> bag;
  ASSERT_EQ(bag.CoCreateInstance(CLSID_XoProperty, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComPtr<IXOPersistPropertyBag> bridge = Bridge();
  ASSERT_EQ(bridge->SetObjectDispatch(keep), S_OK);
  ASSERT_EQ(bridge->Save(bag, TRUE, TRUE), S_OK);
  CComVariant stored;
  ASSERT_EQ(bag->Read(u"KROPropertyStream", &stored, nullptr), S_OK);
  ASSERT_EQ(stored.vt, VT_BSTR);
  EXPECT_GT(SysStringLen(stored.bstrVal), 0u);
  CComVariant none;
  EXPECT_EQ(bag->Read(u"KROPropertyStorage", &none, nullptr), E_INVALIDARG);

  CComObject<StreamThing>* other = nullptr;
  ASSERT_EQ(CComObject<StreamThing>::CreateInstance(&other), S_OK);
  CComPtr<IUnknown> keepOther(other->GetUnknown());
  CComPtr<IXOPersistPropertyBag> loader = Bridge();
  loader->SetObjectDispatch(keepOther);
  ASSERT_EQ(loader->Load(bag, nullptr), S_OK);
  EXPECT_EQ(other->state, "state of the control");
  CLSID id{};
  EXPECT_EQ(loader->GetClassID(&id), S_OK);
  EXPECT_EQ(id, CLSID_StreamThing);
  EXPECT_EQ(loader->InitNew(), E_NOTIMPL);
}

TEST_F(XoBridge, WithoutAnObject) {
  CComPtr<IXOPersistPropertyBag> bridge = Bridge();
  EXPECT_EQ(bridge->SetObjectDispatch(nullptr), E_FAIL);
  CComPtr<IUnknown> object;
  EXPECT_EQ(bridge->GetObject(&object), S_FALSE);
  EXPECT_FALSE(object);
  CLSID id;
  EXPECT_EQ(bridge->GetClassID(&id), E_UNEXPECTED);
  CComPtr<IPropertyBag> bag;
  ASSERT_EQ(bag.CoCreateInstance(CLSID_XoProperty, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComVariant x(1);
  bag->Write(u"x", &x);
  EXPECT_EQ(bridge->Load(bag, nullptr), E_FAIL);
  EXPECT_EQ(bridge->Save(bag, TRUE, TRUE), E_UNEXPECTED);
}
