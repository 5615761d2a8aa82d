#pragma once
// The COM object the script benchmarks call: Add(a, b) and the property Text, through the
// dispatch table as every component of ours answers.
#include <atlcom.h>

namespace qebo::bench {

struct IBenchHost : IDispatch {
  STDMETHOD(Add)(LONG a, LONG b, LONG* result) PURE;
  STDMETHOD(get_Text)(BSTR* pVal) PURE;
};
QEBO_DEFINE_IID(IBenchHost, "5E2B7C14-0D3A-4F6B-8E91-2C4D6A8B0F12");

}  // namespace qebo::bench

BEGIN_DISPATCH_TABLE(qebo::bench::IBenchHost)
DISP_METHOD(1, u"Add", &qebo::bench::IBenchHost::Add)
DISP_PROPGET(2, u"Text", &qebo::bench::IBenchHost::get_Text)
END_DISPATCH_TABLE()

namespace qebo::bench {

class ATL_NO_VTABLE BenchHost : public CComObjectRootEx<CComSingleThreadModel>,
                                public IDispatchImpl<IBenchHost> {
 public:
  BEGIN_COM_MAP(BenchHost)
  COM_INTERFACE_ENTRY(IBenchHost)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP Add(LONG a, LONG b, LONG* result) override {
    *result = a + b;
    return S_OK;
  }
  STDMETHODIMP get_Text(BSTR* pVal) override {
    *pVal = SysAllocString(u"申告");
    return S_OK;
  }
};

}  // namespace qebo::bench
