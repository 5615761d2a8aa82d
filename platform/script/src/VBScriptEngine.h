#pragma once
// The VBScript interpreter as an Active Scripting engine ("VBScript").
#include <memory>
#include <string>
#include <vector>

#include <atlcom.h>

#include "script/activscp.h"
#include "script/engines.h"

#include "EngineSupport.h"
#include "vbscript/vbscript.h"

namespace qebo::script {

class ATL_NO_VTABLE VBScriptEngine : public CComObjectRootEx<CComSingleThreadModel>,
                                     public CComCoClass<VBScriptEngine, &CLSID_VBScript>,
                                     public IActiveScript,
                                     public IActiveScriptParse,
                                     public IScriptProcedures {
 public:
  static LPCOLESTR WINAPI GetProgID() { return QEBO_PROGID_VBSCRIPT; }
  static LPCOLESTR WINAPI GetVersionIndependentProgID() { return nullptr; }
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister);
  DECLARE_NOT_AGGREGATABLE(VBScriptEngine)

  BEGIN_COM_MAP(VBScriptEngine)
  COM_INTERFACE_ENTRY(IActiveScript)
  COM_INTERFACE_ENTRY(IActiveScriptParse)
  COM_INTERFACE_ENTRY(IScriptProcedures)
  END_COM_MAP()

  VBScriptEngine();
  ~VBScriptEngine();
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

  struct Item {
    std::u16string name;
    DWORD flags;
    CComPtr<IDispatch> disp;  // once bound
  };
  struct Connection {
    std::u16string item;
    CComPtr<IConnectionPoint> point;
    DWORD cookie;
    CComPtr<IDispatch> sink;
  };

  // IScriptProcedures
  STDMETHODIMP ListProcedures(std::vector<ProcedureInfo>* out) override;

 private:
  HRESULT bindItems();
  HRESULT start();
  HRESULT runText(std::u16string_view code, ULONG line, DWORD_PTR context, bool expression, VARIANT* result,
                  EXCEPINFO* excep);
  HRESULT report(const vbscript::ScriptError& err, ULONG startLine, DWORD_PTR context, EXCEPINFO* excep);
  void connectEvents();
  void disconnectEvents();
  bool running() const;
  void reset(bool keepItems);

  std::unique_ptr<vbscript::Engine> engine_;
  CComPtr<IActiveScriptSite> site_;
  SCRIPTSTATE state_ = SCRIPTSTATE_UNINITIALIZED;
  std::vector<Item> items_;
  std::vector<Connection> connections_;
  struct Pending {
    std::u16string code;
    ULONG line;
    DWORD_PTR context;
  };
  std::vector<Pending> pending_;  // text parsed before the engine was started
  DWORD thread_ = 0;
  int depth_ = 0;  // calls of the engine in progress on its thread
};

}  // namespace qebo::script
