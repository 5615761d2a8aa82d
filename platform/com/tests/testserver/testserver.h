#pragma once
// A COM server for the runtime's tests (not a product class): a calculator with a dual
// interface, events and error information; a singleton counter; an aggregatable counter; and a
// singleton whose construction fails.
#include <atlcom.h>

struct ITestCalc : IDispatch {
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(put_Name)(BSTR newVal) PURE;
  STDMETHOD(Add)(LONG a, LONG b, LONG* result) PURE;
  STDMETHOD(Describe)(BSTR text, VARIANT count, BSTR* result) PURE;
  STDMETHOD(get_Enabled)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(put_Enabled)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(Fail)(LONG code) PURE;
  STDMETHOD(Swap)(BSTR* a, BSTR* b) PURE;
  STDMETHOD(get_When)(DATE* pVal) PURE;
  STDMETHOD(put_When)(DATE newVal) PURE;
  STDMETHOD(Notify)(BSTR message) PURE;
  STDMETHOD(Echo)(VARIANT value, VARIANT* result) PURE;
  STDMETHOD(get_Self)(IDispatch** pVal) PURE;
  STDMETHOD(Bytes)(LONG count, SAFEARRAY** result) PURE;
};
QEBO_DEFINE_IID(ITestCalc, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C01");

// Events: a dispatch-only interface that sinks implement.
struct _ITestCalcEvents : IDispatch {};
QEBO_DEFINE_IID(_ITestCalcEvents, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C02");

struct ITestCounter : IDispatch {
  STDMETHOD(Next)(LONG* value) PURE;
};
QEBO_DEFINE_IID(ITestCounter, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C03");

QEBO_DEFINE_CLSID(CLSID_QeboTestCalc, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C11");
QEBO_DEFINE_CLSID(CLSID_QeboTestSingleton, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C12");
QEBO_DEFINE_CLSID(CLSID_QeboTestAggregatable, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C13");
QEBO_DEFINE_CLSID(CLSID_QeboTestBroken, "5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C14");
inline constexpr GUID LIBID_QeboTestLib = qebo_guid("5B0F7C10-7A51-4C36-9A0B-2F6D7E3A9C20");

BEGIN_DISPATCH_TABLE(ITestCalc)
DISP_PROPGET(1, u"Name", &ITestCalc::get_Name)
DISP_PROPPUT(1, u"Name", &ITestCalc::put_Name)
DISP_METHOD(2, u"Add", &ITestCalc::Add)
DISP_METHOD(3, u"Describe", &ITestCalc::Describe)
DISP_PROPGET(4, u"Enabled", &ITestCalc::get_Enabled, VT_BOOL)
DISP_PROPPUT(4, u"Enabled", &ITestCalc::put_Enabled, VT_BOOL)
DISP_METHOD(5, u"Fail", &ITestCalc::Fail)
DISP_METHOD_NORETVAL(6, u"Swap", &ITestCalc::Swap)
DISP_PROPGET(7, u"When", &ITestCalc::get_When, VT_DATE)
DISP_PROPPUT(7, u"When", &ITestCalc::put_When, VT_DATE)
DISP_METHOD(8, u"Notify", &ITestCalc::Notify)
DISP_METHOD(9, u"Echo", &ITestCalc::Echo)
DISP_PROPGET(10, u"Self", &ITestCalc::get_Self)
DISP_METHOD(11, u"Bytes", &ITestCalc::Bytes)
DISP_PROPGET(DISPID_VALUE, u"Value", &ITestCalc::get_Name)  // the default property
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(_ITestCalcEvents)
DISP_DESCRIBE(1, u"OnNotify", DISPATCH_METHOD)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(ITestCounter)
DISP_METHOD(1, u"Next", &ITestCounter::Next)
END_DISPATCH_TABLE()

// Test-only export: how many times the broken singleton was constructed.
QEBO_API LONG QeboTestBrokenConstructions();
