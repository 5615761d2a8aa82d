#pragma once
// The Script Control: a host of any registered script engine for programs that only want to
// add objects and code and run procedures.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <atlcom.h>
#include <com/out.h>

#include "script/activscp.h"
#include "script/scriptcontrol.h"

namespace qebo::script {

// The last error of the control.
class ATL_NO_VTABLE ScriptErrorObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IScriptError, &IID_IScriptError, &LIBID_MSScriptControl> {
 public:
  BEGIN_COM_MAP(ScriptErrorObject)
  COM_INTERFACE_ENTRY(IScriptError)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP get_Number(LONG* p) override { return qebo::com::Out(p, number); }
  STDMETHODIMP get_Source(BSTR* p) override { return qebo::com::Out(p, source); }
  STDMETHODIMP get_Description(BSTR* p) override { return qebo::com::Out(p, description); }
  STDMETHODIMP get_HelpFile(BSTR* p) override { return qebo::com::Out(p, helpFile); }
  STDMETHODIMP get_HelpContext(LONG* p) override { return qebo::com::Out(p, helpContext); }
  STDMETHODIMP get_Text(BSTR* p) override { return qebo::com::Out(p, text); }
  STDMETHODIMP get_Line(LONG* p) override { return qebo::com::Out(p, line); }
  STDMETHODIMP get_Column(LONG* p) override { return qebo::com::Out(p, column); }
  STDMETHODIMP Clear() override;

  LONG number = 0;
  std::u16string source, description, helpFile, text;
  LONG helpContext = 0, line = 0, column = 0;
};

class ScriptControl;

// The site the control gives its engine: a separate object, so that the engine's reference to
// its site does not keep the control alive.
class ATL_NO_VTABLE ScriptControlSite : public CComObjectRootEx<CComSingleThreadModel>,
                                        public IActiveScriptSite,
                                        public IActiveScriptSiteWindow {
 public:
  BEGIN_COM_MAP(ScriptControlSite)
  COM_INTERFACE_ENTRY(IActiveScriptSite)
  COM_INTERFACE_ENTRY(IActiveScriptSiteWindow)
  END_COM_MAP()

  ScriptControl* owner = nullptr;

  STDMETHODIMP GetLCID(LCID* plcid) override;
  STDMETHODIMP GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem,
                           ITypeInfo** ppti) override;
  STDMETHODIMP GetDocVersionString(BSTR* pbstrVersion) override;
  STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
  STDMETHODIMP OnScriptError(IActiveScriptError* pscripterror) override;
  STDMETHODIMP OnEnterScript() override { return S_OK; }
  STDMETHODIMP OnLeaveScript() override { return S_OK; }
  STDMETHODIMP GetWindow(HWND* phwnd) override;
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
};

class ATL_NO_VTABLE ScriptControl
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ScriptControl, &CLSID_ScriptControl>,
      public IDispatchImpl<IScriptControl, &IID_IScriptControl, &LIBID_MSScriptControl>,
      public ISupportErrorInfoImpl<&IID_IScriptControl> {
 public:
  DECLARE_REGISTRY(ScriptControl, QEBO_PROGID_SCRIPTCONTROL, QEBO_PROGID_SCRIPTCONTROL_VI,
                   u"ScriptControl Object", THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(ScriptControl)

  BEGIN_COM_MAP(ScriptControl)
  COM_INTERFACE_ENTRY(IScriptControl)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  ScriptControl();
  ~ScriptControl();
  HRESULT FinalConstruct();
  void FinalRelease();

  STDMETHODIMP get_Language(BSTR* pVal) override;
  STDMETHODIMP put_Language(BSTR newVal) override;
  STDMETHODIMP get_State(LONG* pVal) override;
  STDMETHODIMP put_State(LONG newVal) override;
  STDMETHODIMP get_SitehWnd(LONG* pVal) override;
  STDMETHODIMP put_SitehWnd(LONG newVal) override;
  STDMETHODIMP get_Timeout(LONG* pVal) override;
  STDMETHODIMP put_Timeout(LONG newVal) override;
  STDMETHODIMP get_AllowUI(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_AllowUI(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_UseSafeSubset(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_UseSafeSubset(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_Error(IScriptError** ppError) override;
  STDMETHODIMP get_CodeObject(IDispatch** ppDisp) override;
  STDMETHODIMP AddObject(BSTR Name, IDispatch* Object, VARIANT_BOOL AddMembers) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP AddCode(BSTR Code) override;
  STDMETHODIMP Eval(BSTR Expression, VARIANT* pvarResult) override;
  STDMETHODIMP ExecuteStatement(BSTR Statement) override;
  STDMETHODIMP Run(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) override;

  // Run takes its parameters as a list through IDispatch; AddObject's last one may be left out.
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // Used by the site.
  HRESULT itemInfo(LPCOLESTR name, DWORD mask, IUnknown** unk, ITypeInfo** ti);
  void recordError(IActiveScriptError* err);
  LONG sitehWnd() const { return sitehWnd_; }
  bool allowUI() const { return allowUI_; }

 private:
  HRESULT createEngine(const std::u16string& language);
  void closeEngine();
  HRESULT needEngine();
  HRESULT parse(BSTR text, DWORD flags, VARIANT* result);
  HRESULT runProcedure(BSTR name, VARIANT* args, UINT count, VARIANT* result);
  HRESULT fail(HRESULT hr);  // the HRESULT a failed script call answers, with error information
  HRESULT fail(HRESULT hr, const std::u16string& description);

  // The time-out: a watcher thread interrupts the engine when a call runs too long.
  class Watch;
  struct CallGuard {
    ScriptControl& sc;
    bool outer;
    explicit CallGuard(ScriptControl& s);
    ~CallGuard();
  };

  std::u16string language_;
  CComPtr<IActiveScript> engine_;
  CComPtr<IActiveScriptParse> parse_;
  CComObject<ScriptControlSite>* site_ = nullptr;
  CComObject<ScriptErrorObject>* error_ = nullptr;
  struct Object {
    std::u16string name;
    CComPtr<IDispatch> disp;
  };
  std::vector<Object> objects_;
  LONG timeout_ = 10000;
  LONG sitehWnd_ = 0;
  bool allowUI_ = true;
  bool useSafeSubset_ = false;
  bool errorRecorded_ = false;
  int depth_ = 0;
  std::unique_ptr<Watch> watch_;
};

}  // namespace qebo::script
