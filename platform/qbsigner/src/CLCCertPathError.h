#pragma once
// One finding of a certificate-path check.
#include "signerbase.h"

namespace qebo::qbsigner {

// The Japanese text of a chain policy's finding, and its detail code.
const char16_t* pathErrorText(HRESULT hr);
LONG pathDetailCode(HRESULT hr);

class ATL_NO_VTABLE CLCCertPathError : public CComObjectRootEx<CComSingleThreadModel>,
                                       public CComCoClass<CLCCertPathError, &CLSID_CLCCertPathError>,
                                       public IDispatchImpl<ICLCCertPathError> {
 public:
  DECLARE_REGISTRY(CLCCertPathError, u"pfj.CLCCertPathError.1", u"pfj.CLCCertPathError",
                   u"CLCCertPathError Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCCertPathError)
  COM_INTERFACE_ENTRY(ICLCCertPathError)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  void set(HRESULT code, std::u16string subject) {
    code_ = code;
    subject_ = std::move(subject);
  }
  STDMETHODIMP get_Code(LONG* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = pathDetailCode(code_);
    return S_OK;
  }
  STDMETHODIMP get_Message(BSTR* pVal) override {
    return qebo::com::Out(pVal, code_ ? pathErrorText(code_) : u"");
  }
  STDMETHODIMP get_Subject(BSTR* pVal) override { return qebo::com::Out(pVal, subject_); }

 private:
  HRESULT code_ = 0;
  std::u16string subject_;
};

}  // namespace qebo::qbsigner
