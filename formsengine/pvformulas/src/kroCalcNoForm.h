#pragma once
// The callbacks of a calculation that was given none: no field, property, method or form.
#include "pvformulas.h"

namespace qebo::pvformulas {

class kroCalcNoForm : public ICalculationComponentCB {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == __uuidof(ICalculationComponentCB)
               ? static_cast<ICalculationComponentCB*>(this)
               : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetDispatchCB(BSTR, long, VARIANT_BOOL, IDispatch**, long) override {
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetFormCB(IDispatch**) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetValueCB(VARIANT, long, VARIANT_BOOL, VARIANT*, long) override {
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE SetValueCB(VARIANT, long, VARIANT_BOOL, VARIANT, long) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetPropertyCB(VARIANT, long, VARIANT_BOOL, BSTR, VARIANT*, long) override {
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE SetPropertyCB(VARIANT, long, VARIANT_BOOL, BSTR, VARIANT, long) override {
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ExecuteMethodCB(VARIANT, long, VARIANT_BOOL, BSTR, DISPPARAMS*, VARIANT*,
                                            long) override {
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE CountCB(BSTR, long* count, long) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEventInfoCB(DISPPARAMS**, DWORD*, DWORD*) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE EnumNameSpaceCB(VARIANT*) override { return E_FAIL; }
};

}  // namespace qebo::pvformulas
