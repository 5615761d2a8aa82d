#pragma once
// CLCXFJExec: script files and named objects handed to a Script Control at the first Exec,
// then one page-event function run per Exec.
#include <map>
#include <string>
#include <vector>

#include <atlcom.h>
#include <script/scriptcontrol.h>

#include "qbjscriptrun.h"

class ATL_NO_VTABLE CLCXFJExec
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCXFJExec, &CLSID_CLCXFJExec>,
      public IDispatchImpl<CLIXFJExec, &IID_CLIXFJExec, &LIBID_qbjscriptrunLib, 1, 0, CComTypeInfoHolder>,
      public ISupportErrorInfoImpl<&IID_CLIXFJExec> {
 public:
  DECLARE_REGISTRY(CLCXFJExec, QBJSCRIPTRUN_PROGID_CLCXFJEXEC, QBJSCRIPTRUN_PROGID_CLCXFJEXEC_VI,
                   u"CLCXFJExec Class", THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CLCXFJExec)

  BEGIN_COM_MAP(CLCXFJExec)
  COM_INTERFACE_ENTRY(CLIXFJExec)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  void FinalRelease();

  STDMETHODIMP AddFile(BSTR bsFileName) override;
  STDMETHODIMP AddObj(CLCXFJExec_OBJECT eType, IDispatch* pDispatch) override;
  STDMETHODIMP Exec(BSTR bsFuncName) override;
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // The name a script sees for each object type; empty for a value outside the enumeration.
  static std::u16string ObjectName(LONG eType);

 private:
  HRESULT SetUpEngine();
  HRESULT ReadFile();

  std::vector<std::u16string> files_;
  std::map<std::u16string, CComPtr<IDispatch>> objects_;  // ordered by UTF-16 code units
  bool codeLoaded_ = false;
  CComPtr<IScriptControl> engine_;
};
