#pragma once
// The JScript engine as an Active Scripting engine ("JScript").
#include <memory>

#include <atlcom.h>

#include "script/activscp.h"
#include "script/engines.h"

#include "EngineSupport.h"

namespace qebo::script {

class JsRuntime;

class ATL_NO_VTABLE JScriptEngine : public CComObjectRootEx<CComSingleThreadModel>,
                                    public CComCoClass<JScriptEngine, &CLSID_JScript>,
                                    public IActiveScript,
                                    public IActiveScriptParse,
                                    public IScriptProcedures {
 public:
  static LPCOLESTR WINAPI GetProgID() { return QEBO_PROGID_JSCRIPT; }
  static LPCOLESTR WINAPI GetVersionIndependentProgID() { return nullptr; }
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister);
  DECLARE_NOT_AGGREGATABLE(JScriptEngine)

  BEGIN_COM_MAP(JScriptEngine)
  COM_INTERFACE_ENTRY(IActiveScript)
  COM_INTERFACE_ENTRY(IActiveScriptParse)
  COM_INTERFACE_ENTRY(IScriptProcedures)
  END_COM_MAP()

  JScriptEngine();
  ~JScriptEngine();
  HRESULT FinalConstruct();
  void FinalRelease();

  // IActiveScript
  STDMETHODIMP SetScriptSite(IActiveScriptSite* pass) override;
  STDMETHODIMP GetScriptSite(REFIID riid, void** ppvObject) override;
  STDMETHODIMP SetScriptState(SCRIPTSTATE ss) override;
  STDMETHODIMP GetScriptState(SCRIPTSTATE* pssState) override;
  STDMETHODIMP Close() override;
  STDMETHODIMP AddNamedItem(LPCOLESTR pstrName, DWORD dwFlags) override;
  STDMETHODIMP AddTypeLib(REFGUID rguidTypeLib, DWORD dwMajor, DWORD dwMinor, DWORD dwFlags) override;
  STDMETHODIMP GetScriptDispatch(LPCOLESTR pstrItemName, IDispatch** ppdisp) override;
  STDMETHODIMP GetCurrentScriptThreadID(SCRIPTTHREADID* pstidThread) override;
  STDMETHODIMP GetScriptThreadID(DWORD dwWin32ThreadId, SCRIPTTHREADID* pstidThread) override;
  STDMETHODIMP GetScriptThreadState(SCRIPTTHREADID stidThread, SCRIPTTHREADSTATE* pstsState) override;
  STDMETHODIMP InterruptScriptThread(SCRIPTTHREADID stidThread, const EXCEPINFO* pexcepinfo,
                                     DWORD dwFlags) override;
  STDMETHODIMP Clone(IActiveScript** ppscript) override;

  // IActiveScriptParse
  STDMETHODIMP InitNew() override;
  STDMETHODIMP AddScriptlet(LPCOLESTR pstrDefaultName, LPCOLESTR pstrCode, LPCOLESTR pstrItemName,
                            LPCOLESTR pstrSubItemName, LPCOLESTR pstrEventName, LPCOLESTR pstrDelimiter,
                            DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber, DWORD dwFlags,
                            BSTR* pbstrName, EXCEPINFO* pexcepinfo) override;
  STDMETHODIMP ParseScriptText(LPCOLESTR pstrCode, LPCOLESTR pstrItemName, IUnknown* punkContext,
                               LPCOLESTR pstrDelimiter, DWORD_PTR dwSourceContextCookie,
                               ULONG ulStartingLineNumber, DWORD dwFlags, VARIANT* pvarResult,
                               EXCEPINFO* pexcepinfo) override;

  // For the host's tests and the fuzz target: the heap's memory cap in bytes.
  void SetMemoryLimit(size_t bytes);

  // IScriptProcedures
  STDMETHODIMP ListProcedures(std::vector<ProcedureInfo>* out) override;

 private:
  HRESULT start();
  std::unique_ptr<JsRuntime> rt_;
  struct Pending {
    std::u16string code;
    ULONG line;
    DWORD_PTR context;
  };
  std::vector<Pending> pending_;  // text parsed before the engine was started
  DWORD thread_ = 0;
};

}  // namespace qebo::script
