#pragma once
// CLCXFCExec: check files read into one script text, each procedure run in a new Script Control
// that sees the session object as "NET".
#include <string>

#include <atlcom.h>

#include "qbvbscriptrun.h"

class ATL_NO_VTABLE CLCXFCExec
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCXFCExec, &CLSID_CLCXFCExec>,
      public IDispatchImpl<CLIXFCExec, &IID_CLIXFCExec, &LIBID_qbvbscriptrunLib, 1, 0, CComTypeInfoHolder>,
      public ISupportErrorInfoImpl<&IID_CLIXFCExec> {
 public:
  DECLARE_REGISTRY(CLCXFCExec, QBVBSCRIPTRUN_PROGID_CLCXFCEXEC, QBVBSCRIPTRUN_PROGID_CLCXFCEXEC_VI,
                   u"CLCXFCExec Class", THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CLCXFCExec)

  BEGIN_COM_MAP(CLCXFCExec)
  COM_INTERFACE_ENTRY(CLIXFCExec)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  void FinalRelease();

  STDMETHODIMP AddXfc(BSTR XftFileName, VARIANT Reserved) override;
  STDMETHODIMP Execute(BSTR MethodName, VARIANT Reserved) override;
  STDMETHODIMP get_XTX(BSTR* pVal) override;
  STDMETHODIMP put_XTX(BSTR newVal) override;
  STDMETHODIMP Initialize(IDispatch* pDispatch) override;
  STDMETHODIMP get_ProcId(BSTR* pVal) override;
  STDMETHODIMP put_ProcId(BSTR newVal) override;
  STDMETHODIMP IsContinue(LONG* lpVal) override;
  STDMETHODIMP ShowError() override;
  STDMETHODIMP AddError(BSTR bstrErrorTitle, BSTR bstrErrorMsg) override;
  STDMETHODIMP StartXfc(LONG lStatus) override;
  STDMETHODIMP get_ProcName(BSTR* pVal) override;
  STDMETHODIMP put_ProcName(BSTR newVal) override;
  STDMETHODIMP ShowError2() override;

  // The error information Execute gives for a failure code: the system's text without its line
  // break, else "IDispatch error #n" or "Unknown error 0x...".
  static std::u16string FailureText(HRESULT hr);

 private:
  // Creates the session object when there is none; `created` tells whether this call did.
  HRESULT NeedSession(const char* method, int line, const char16_t* message = u"", bool* created = nullptr);
  HRESULT SetVolatile(const char16_t* name, const VARIANT& value, const char* method, int line);
  HRESULT ShowCollectedErrors(const char16_t* dialog, const char* method, bool withMessages);

  CComPtr<IDispatch> console_;
  CComPtr<IDispatch> net_;
  std::u16string text_;
  std::u16string procId_;
  std::u16string procName_;
};
