#pragma once
// Active Scripting: the interfaces between a script engine and the program that hosts it.
// An engine is a COM class registered by ProgID ("JScript", "VBScript") and under the script
// engine categories; a host gives it a site, named items and script text.
#include <oleauto.h>
#include <com/typeinfo.h>

typedef enum tagSCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_INITIALIZED = 5,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4
} SCRIPTSTATE;

typedef enum tagSCRIPTTHREADSTATE {
  SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
  SCRIPTTHREADSTATE_RUNNING = 1
} SCRIPTTHREADSTATE;

typedef DWORD SCRIPTTHREADID;
#define SCRIPTTHREADID_CURRENT ((SCRIPTTHREADID)-1)
#define SCRIPTTHREADID_BASE ((SCRIPTTHREADID)-2)
#define SCRIPTTHREADID_ALL ((SCRIPTTHREADID)-3)

// AddNamedItem
#define SCRIPTITEM_ISVISIBLE 0x00000002
#define SCRIPTITEM_ISSOURCE 0x00000004
#define SCRIPTITEM_GLOBALMEMBERS 0x00000008
#define SCRIPTITEM_ISPERSISTENT 0x00000040
#define SCRIPTITEM_CODEONLY 0x00000200
#define SCRIPTITEM_NOCODE 0x00000400

// GetItemInfo
#define SCRIPTINFO_IUNKNOWN 0x00000001
#define SCRIPTINFO_ITYPEINFO 0x00000002

// ParseScriptText
#define SCRIPTTEXT_DELAYEXECUTION 0x00000001
#define SCRIPTTEXT_ISVISIBLE 0x00000002
#define SCRIPTTEXT_ISEXPRESSION 0x00000020
#define SCRIPTTEXT_ISPERSISTENT 0x00000040
#define SCRIPTTEXT_HOSTMANAGESSOURCE 0x00000080

// InterruptScriptThread
#define SCRIPTINTERRUPT_DEBUG 0x00000001
#define SCRIPTINTERRUPT_RAISEEXCEPTION 0x00000002

#define SCRIPT_E_RECORDED _HRESULT_TYPEDEF_(0x86664004L)
#define SCRIPT_E_REPORTED _HRESULT_TYPEDEF_(0x80020101L)
#define SCRIPT_E_PROPAGATE _HRESULT_TYPEDEF_(0x80020102L)

struct IActiveScriptError : IUnknown {
  STDMETHOD(GetExceptionInfo)(EXCEPINFO* pexcepinfo) PURE;
  STDMETHOD(GetSourcePosition)(DWORD* pdwSourceContext, ULONG* pulLineNumber, LONG* plCharacterPosition) PURE;
  STDMETHOD(GetSourceLineText)(BSTR* pbstrSourceLine) PURE;
};
QEBO_DEFINE_IID(IActiveScriptError, "EAE1BA61-A4ED-11CF-8F20-00805F2CD064");

struct IActiveScriptSite : IUnknown {
  STDMETHOD(GetLCID)(LCID* plcid) PURE;
  STDMETHOD(GetItemInfo)
  (LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti) PURE;
  STDMETHOD(GetDocVersionString)(BSTR* pbstrVersion) PURE;
  STDMETHOD(OnScriptTerminate)(const VARIANT* pvarResult, const EXCEPINFO* pexcepinfo) PURE;
  STDMETHOD(OnStateChange)(SCRIPTSTATE ssScriptState) PURE;
  STDMETHOD(OnScriptError)(IActiveScriptError* pscripterror) PURE;
  STDMETHOD(OnEnterScript)() PURE;
  STDMETHOD(OnLeaveScript)() PURE;
};
QEBO_DEFINE_IID(IActiveScriptSite, "DB01A1E3-A42B-11CF-8F20-00805F2CD064");

struct IActiveScriptSiteWindow : IUnknown {
  STDMETHOD(GetWindow)(HWND* phwnd) PURE;
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
};
QEBO_DEFINE_IID(IActiveScriptSiteWindow, "D10F6761-83E9-11CF-8F20-00805F2CD064");

struct IActiveScript : IUnknown {
  STDMETHOD(SetScriptSite)(IActiveScriptSite* pass) PURE;
  STDMETHOD(GetScriptSite)(REFIID riid, void** ppvObject) PURE;
  STDMETHOD(SetScriptState)(SCRIPTSTATE ss) PURE;
  STDMETHOD(GetScriptState)(SCRIPTSTATE* pssState) PURE;
  STDMETHOD(Close)() PURE;
  STDMETHOD(AddNamedItem)(LPCOLESTR pstrName, DWORD dwFlags) PURE;
  STDMETHOD(AddTypeLib)(REFGUID rguidTypeLib, DWORD dwMajor, DWORD dwMinor, DWORD dwFlags) PURE;
  STDMETHOD(GetScriptDispatch)(LPCOLESTR pstrItemName, IDispatch** ppdisp) PURE;
  STDMETHOD(GetCurrentScriptThreadID)(SCRIPTTHREADID* pstidThread) PURE;
  STDMETHOD(GetScriptThreadID)(DWORD dwWin32ThreadId, SCRIPTTHREADID* pstidThread) PURE;
  STDMETHOD(GetScriptThreadState)(SCRIPTTHREADID stidThread, SCRIPTTHREADSTATE* pstsState) PURE;
  // The one member that may be called from any thread: stops the running script with an error.
  STDMETHOD(InterruptScriptThread)
  (SCRIPTTHREADID stidThread, const EXCEPINFO* pexcepinfo, DWORD dwFlags) PURE;
  STDMETHOD(Clone)(IActiveScript** ppscript) PURE;
};
QEBO_DEFINE_IID(IActiveScript, "BB1A2AE1-A4F9-11CF-8F20-00805F2CD064");

struct IActiveScriptParse : IUnknown {
  STDMETHOD(InitNew)() PURE;
  STDMETHOD(AddScriptlet)
  (LPCOLESTR pstrDefaultName, LPCOLESTR pstrCode, LPCOLESTR pstrItemName, LPCOLESTR pstrSubItemName,
   LPCOLESTR pstrEventName, LPCOLESTR pstrDelimiter, DWORD_PTR dwSourceContextCookie,
   ULONG ulStartingLineNumber, DWORD dwFlags, BSTR* pbstrName, EXCEPINFO* pexcepinfo) PURE;
  STDMETHOD(ParseScriptText)
  (LPCOLESTR pstrCode, LPCOLESTR pstrItemName, IUnknown* punkContext, LPCOLESTR pstrDelimiter,
   DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber, DWORD dwFlags, VARIANT* pvarResult,
   EXCEPINFO* pexcepinfo) PURE;
};
QEBO_DEFINE_IID(IActiveScriptParse, "BB1A2AE2-A4F9-11CF-8F20-00805F2CD064");

// Our own addition: a site that implements it decides which classes a script may create with
// ActiveXObject / CreateObject beyond those registered as safe for scripting.
struct IActiveScriptHostPolicy : IUnknown {
  // S_OK: the class may be created; S_FALSE: it may not (the usual rules then apply).
  STDMETHOD(AllowCreate)(REFCLSID clsid, LPCOLESTR progId) PURE;
};
QEBO_DEFINE_IID(IActiveScriptHostPolicy, "6F0C3A52-54B1-4C39-9C1E-2F7A3E0B9D41");

// Component categories of script engines and of classes that scripts may create.
QEBO_DEFINE_CLSID(CATID_ActiveScript, "F0B7A1A1-9847-11CF-8F20-00805F2CD064");
QEBO_DEFINE_CLSID(CATID_ActiveScriptParse, "F0B7A1A2-9847-11CF-8F20-00805F2CD064");
QEBO_DEFINE_CLSID(CATID_SafeForScripting, "7DD95801-9882-11CF-9FA9-00AA006C42C4");
QEBO_DEFINE_CLSID(CATID_SafeForInitializing, "7DD95802-9882-11CF-9FA9-00AA006C42C4");
