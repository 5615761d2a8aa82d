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

#include "EngineSupport.h"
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

// One procedure of a module, as it stood when the collection was asked.
class ATL_NO_VTABLE ScriptProcedureObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IScriptProcedure, &IID_IScriptProcedure, &LIBID_MSScriptControl> {
 public:
  BEGIN_COM_MAP(ScriptProcedureObject)
  COM_INTERFACE_ENTRY(IScriptProcedure)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP get_Name(BSTR* p) override { return qebo::com::Out(p, info.name); }
  STDMETHODIMP get_NumArgs(LONG* p) override { return qebo::com::Out(p, static_cast<LONG>(info.numArgs)); }
  STDMETHODIMP get_HasReturnValue(VARIANT_BOOL* p) override {
    return qebo::com::Out(p, info.hasReturnValue ? VARIANT_TRUE : VARIANT_FALSE);
  }

  ProcedureInfo info;
};

// A module of the control. It holds no reference to the control: once the control lets its
// modules go (Reset, a new Language, its end), every member fails with E_UNEXPECTED.
class ATL_NO_VTABLE ScriptModuleObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IScriptModule, &IID_IScriptModule, &LIBID_MSScriptControl> {
 public:
  BEGIN_COM_MAP(ScriptModuleObject)
  COM_INTERFACE_ENTRY(IScriptModule)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP get_Name(BSTR* p) override { return qebo::com::Out(p, name); }
  STDMETHODIMP get_CodeObject(IDispatch** ppdispObject) override;
  STDMETHODIMP get_Procedures(IScriptProcedureCollection** ppdispProcedures) override;
  STDMETHODIMP AddCode(BSTR Code) override;
  STDMETHODIMP Eval(BSTR Expression, VARIANT* pvarResult) override;
  STDMETHODIMP ExecuteStatement(BSTR Statement) override;
  STDMETHODIMP Run(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) override;
  // Run takes its parameters as a list through IDispatch.
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  ScriptControl* owner = nullptr;
  std::u16string name;
};

// The procedures of one module, read from its engine at every call.
class ATL_NO_VTABLE ScriptProcedureList
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IScriptProcedureCollection, &IID_IScriptProcedureCollection,
                           &LIBID_MSScriptControl> {
 public:
  BEGIN_COM_MAP(ScriptProcedureList)
  COM_INTERFACE_ENTRY(IScriptProcedureCollection)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP get__NewEnum(IUnknown** ppenum) override;
  STDMETHODIMP get_Item(VARIANT Index, IScriptProcedure** ppdispProcedure) override;
  STDMETHODIMP get_Count(LONG* plCount) override;

  CComPtr<ScriptModuleObject> module;

 private:
  HRESULT list(std::vector<ProcedureInfo>& out);
};

// The modules of a control; it keeps the control alive.
class ATL_NO_VTABLE ScriptModuleList
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IScriptModuleCollection, &IID_IScriptModuleCollection, &LIBID_MSScriptControl> {
 public:
  BEGIN_COM_MAP(ScriptModuleList)
  COM_INTERFACE_ENTRY(IScriptModuleCollection)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP get__NewEnum(IUnknown** ppenum) override;
  STDMETHODIMP get_Item(VARIANT Index, IScriptModule** ppmod) override;
  STDMETHODIMP get_Count(LONG* plCount) override;
  STDMETHODIMP Add(BSTR Name, VARIANT Object, IScriptModule** ppmod) override;

  CComPtr<IScriptControl> keep;
  ScriptControl* control = nullptr;
};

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
  STDMETHODIMP get_Modules(IScriptModuleCollection** ppmods) override;
  STDMETHODIMP get_Error(IScriptError** ppError) override;
  STDMETHODIMP get_CodeObject(IDispatch** ppDisp) override;
  STDMETHODIMP get_Procedures(IScriptProcedureCollection** ppdispProcedures) override;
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

  // Used by the modules and their collection. A module is named; the global one is "Global".
  size_t moduleCount() const { return engine_ ? modules_.size() + 1 : 0; }
  // The module object of the k-th module (0 the global one), or of the one named (ignoring
  // case); null when there is none.
  ScriptModuleObject* moduleAt(size_t k);
  ScriptModuleObject* moduleNamed(std::u16string_view name);
  HRESULT addModule(BSTR name, IScriptModule** out);
  HRESULT moduleCodeObject(const std::u16string& module, IDispatch** out);
  HRESULT moduleProcedures(const std::u16string& module, std::vector<ProcedureInfo>& out);
  HRESULT moduleParse(const std::u16string& module, BSTR text, DWORD flags, VARIANT* result);
  HRESULT moduleRun(const std::u16string& module, BSTR name, SAFEARRAY** params, VARIANT* result);
  // Run called through IDispatch: the procedure name, then its arguments.
  HRESULT invokeRun(const std::u16string& module, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* excep);

 private:
  struct Engine {
    CComPtr<IActiveScript> script;
    CComPtr<IActiveScriptParse> parse;
  };
  // A module other than the global one: code in an engine of its own, which is given the
  // control's objects and, as global members, the global module's code.
  struct Module {
    std::u16string name;
    Engine engine;
    CComObject<ScriptModuleObject>* object = nullptr;  // a reference held
  };

  HRESULT createEngine(const std::u16string& language);
  HRESULT openEngine(const std::u16string& language, Engine& out);
  void closeEngine();
  void dropModules();
  HRESULT needEngine();
  HRESULT engineOf(const std::u16string& module, Engine& out);
  HRESULT parse(const Engine& e, BSTR text, DWORD flags, VARIANT* result);
  HRESULT runProcedure(const Engine& e, BSTR name, VARIANT* args, UINT count, VARIANT* result);
  HRESULT runArray(const Engine& e, BSTR name, SAFEARRAY** params, VARIANT* result);
  HRESULT fail(HRESULT hr);  // the HRESULT a failed script call answers, with error information
  HRESULT fail(HRESULT hr, const std::u16string& description);

  // The time-out: a watcher thread interrupts the engine when a call runs too long.
  class Watch;
  struct CallGuard {
    ScriptControl& sc;
    bool outer;
    CallGuard(ScriptControl& s, IActiveScript* engine);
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
    bool members = false;
  };
  std::vector<Module> modules_;
  // Type information of the global module's code as modules were given it; kept for the
  // control's life, since the information refers to it.
  struct GlobalCodeTable {
    std::vector<ProcedureInfo> procedures;
    std::vector<qebo::com::DispMember> members;
    qebo::com::DispTable table{};
  };
  std::vector<std::unique_ptr<GlobalCodeTable>> globalTables_;
  CComObject<ScriptModuleObject>* global_ = nullptr;  // a reference held, made when first asked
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
