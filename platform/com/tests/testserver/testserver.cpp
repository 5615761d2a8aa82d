// The test server's classes.
#include "testserver.h"

#include <string>

class ATL_NO_VTABLE CQeboTestCalc
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CQeboTestCalc, &CLSID_QeboTestCalc>,
      public IDispatchImpl<ITestCalc, &IID_ITestCalc, &LIBID_QeboTestLib, 1, 0, CComTypeInfoHolder>,
      public ISupportErrorInfoImpl<&IID_ITestCalc>,
      public IProvideClassInfo2Impl<&CLSID_QeboTestCalc, ITestCalc, _ITestCalcEvents>,
      public IConnectionPointContainerImpl<CQeboTestCalc>,
      public IConnectionPointImpl<CQeboTestCalc, &IID__ITestCalcEvents> {
 public:
  DECLARE_REGISTRY(CQeboTestCalc, u"QeboTest.Calc.1", u"QeboTest.Calc", u"QeboTest Calc Class",
                   THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CQeboTestCalc)

  BEGIN_COM_MAP(CQeboTestCalc)
  COM_INTERFACE_ENTRY(ITestCalc)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IProvideClassInfo)
  COM_INTERFACE_ENTRY(IProvideClassInfo2)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CQeboTestCalc)
  CONNECTION_POINT_ENTRY(IID__ITestCalcEvents)
  END_CONNECTION_POINT_MAP()

  STDMETHODIMP get_Name(BSTR* pVal) override { return name_.CopyTo(pVal); }
  STDMETHODIMP put_Name(BSTR newVal) override {
    name_ = newVal;
    return S_OK;
  }
  STDMETHODIMP Add(LONG a, LONG b, LONG* result) override {
    if (!result) return E_POINTER;
    *result = a + b;
    return S_OK;
  }
  // "text" repeated `count` times (once when count is left out).
  STDMETHODIMP Describe(BSTR text, VARIANT count, BSTR* result) override {
    if (!result) return E_POINTER;
    LONG n = 1;
    if (!(count.vt == VT_ERROR && count.scode == DISP_E_PARAMNOTFOUND)) {
      CComVariant c;
      if (FAILED(c.ChangeType(VT_I4, &count))) return E_INVALIDARG;
      n = c.lVal;
    }
    std::u16string out;
    for (LONG k = 0; k < n; ++k) out += text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    *result = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
    return S_OK;
  }
  STDMETHODIMP get_Enabled(VARIANT_BOOL* pVal) override {
    *pVal = enabled_;
    return S_OK;
  }
  STDMETHODIMP put_Enabled(VARIANT_BOOL newVal) override {
    if (newVal != VARIANT_TRUE && newVal != VARIANT_FALSE) return E_INVALIDARG;
    enabled_ = newVal;
    return S_OK;
  }
  STDMETHODIMP Fail(LONG code) override {
    return Error(u"計算に失敗しました", IID_ITestCalc, code ? static_cast<HRESULT>(code) : E_FAIL);
  }
  STDMETHODIMP Swap(BSTR* a, BSTR* b) override {
    if (!a || !b) return E_POINTER;
    std::swap(*a, *b);
    return S_OK;
  }
  STDMETHODIMP get_When(DATE* pVal) override {
    *pVal = when_;
    return S_OK;
  }
  STDMETHODIMP put_When(DATE newVal) override {
    when_ = newVal;
    return S_OK;
  }
  STDMETHODIMP Notify(BSTR message) override {
    return IConnectionPointImpl<CQeboTestCalc, &IID__ITestCalcEvents>::Fire(1, CComVariant(message));
  }
  STDMETHODIMP Echo(VARIANT value, VARIANT* result) override { return VariantCopyInd(result, &value); }
  STDMETHODIMP get_Self(IDispatch** pVal) override {
    *pVal = static_cast<ITestCalc*>(this);
    (*pVal)->AddRef();
    return S_OK;
  }
  STDMETHODIMP Bytes(LONG count, SAFEARRAY** result) override {
    if (count < 0) return Error(u"個数が負です", IID_ITestCalc, E_INVALIDARG);
    *result = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
    for (LONG k = 0; k < count; ++k) static_cast<BYTE*>((*result)->pvData)[k] = static_cast<BYTE>(k);
    return S_OK;
  }

 private:
  CComBSTR name_;
  VARIANT_BOOL enabled_ = VARIANT_FALSE;
  DATE when_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestCalc, CQeboTestCalc)

class ATL_NO_VTABLE CQeboTestSingleton : public CComObjectRootEx<CComMultiThreadModel>,
                                         public CComCoClass<CQeboTestSingleton, &CLSID_QeboTestSingleton>,
                                         public IDispatchImpl<ITestCounter> {
 public:
  DECLARE_REGISTRY(CQeboTestSingleton, u"QeboTest.Singleton.1", u"QeboTest.Singleton", u"QeboTest Singleton",
                   THREADFLAGS_BOTH)
  DECLARE_CLASSFACTORY_SINGLETON(CQeboTestSingleton)
  BEGIN_COM_MAP(CQeboTestSingleton)
  COM_INTERFACE_ENTRY(ITestCounter)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP Next(LONG* value) override {
    *value = ++count_;
    return S_OK;
  }

 private:
  LONG count_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestSingleton, CQeboTestSingleton)

class ATL_NO_VTABLE CQeboTestAggregatable
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CQeboTestAggregatable, &CLSID_QeboTestAggregatable>,
      public IDispatchImpl<ITestCounter> {
 public:
  DECLARE_REGISTRY(CQeboTestAggregatable, u"QeboTest.Aggregatable.1", u"QeboTest.Aggregatable",
                   u"QeboTest Aggregatable", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CQeboTestAggregatable)
  COM_INTERFACE_ENTRY(ITestCounter)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP Next(LONG* value) override {
    *value = ++count_;
    return S_OK;
  }

 private:
  LONG count_ = 0;
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestAggregatable, CQeboTestAggregatable)

namespace {
LONG g_brokenConstructions = 0;
}

class ATL_NO_VTABLE CQeboTestBroken : public CComObjectRootEx<CComMultiThreadModel>,
                                      public CComCoClass<CQeboTestBroken, &CLSID_QeboTestBroken>,
                                      public IDispatchImpl<ITestCounter> {
 public:
  DECLARE_REGISTRY(CQeboTestBroken, u"QeboTest.Broken.1", u"QeboTest.Broken", u"QeboTest Broken", 0)
  DECLARE_CLASSFACTORY_SINGLETON(CQeboTestBroken)
  BEGIN_COM_MAP(CQeboTestBroken)
  COM_INTERFACE_ENTRY(ITestCounter)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  HRESULT FinalConstruct() {
    ++g_brokenConstructions;
    return E_ACCESSDENIED;
  }
  STDMETHODIMP Next(LONG* value) override {
    *value = 0;
    return S_OK;
  }
};
OBJECT_ENTRY_AUTO(CLSID_QeboTestBroken, CQeboTestBroken)

LONG QeboTestBrokenConstructions() { return g_brokenConstructions; }

QEBO_COM_MODULE(&LIBID_QeboTestLib, 1, 0, u"QeboTest 1.0 Type Library")
