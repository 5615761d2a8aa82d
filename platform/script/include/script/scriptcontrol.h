#pragma once
// The Script Control: runs script text in any engine registered by ProgID, with host objects,
// a time-out and the last error kept for the caller.
#include <com/dispatch.h>

#include "script/activscp.h"

#define QEBO_PROGID_SCRIPTCONTROL u"MSScriptControl.ScriptControl.1"
#define QEBO_PROGID_SCRIPTCONTROL_VI u"MSScriptControl.ScriptControl"

QEBO_DEFINE_CLSID(CLSID_ScriptControl, "0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC");
QEBO_DEFINE_CLSID(LIBID_MSScriptControl, "0E59F1D2-1FBE-11D0-8FF2-00A0D10038BC");

// The control's State.
#define SC_STATE_INITIALIZED 0
#define SC_STATE_CONNECTED 1

struct IScriptError : IDispatch {
  STDMETHOD(get_Number)(LONG* pVal) PURE;
  STDMETHOD(get_Source)(BSTR* pVal) PURE;
  STDMETHOD(get_Description)(BSTR* pVal) PURE;
  STDMETHOD(get_HelpFile)(BSTR* pVal) PURE;
  STDMETHOD(get_HelpContext)(LONG* pVal) PURE;
  STDMETHOD(get_Text)(BSTR* pVal) PURE;
  STDMETHOD(get_Line)(LONG* pVal) PURE;
  STDMETHOD(get_Column)(LONG* pVal) PURE;
  STDMETHOD(Clear)() PURE;
};
QEBO_DEFINE_IID(IScriptError, "70841C78-067D-11D0-95D8-00A02463AB28");

// A procedure of a module: its name, the number of its parameters and whether it gives a value.
struct IScriptProcedure : IDispatch {
  STDMETHOD(get_Name)(BSTR* pbstrName) PURE;
  STDMETHOD(get_NumArgs)(LONG* pcArgs) PURE;
  STDMETHOD(get_HasReturnValue)(VARIANT_BOOL* pfHasReturnValue) PURE;
};
QEBO_DEFINE_IID(IScriptProcedure, "70841C73-067D-11D0-95D8-00A02463AB28");

// The procedures of a module as they stand when asked; Item by 1-based index or by name.
struct IScriptProcedureCollection : IDispatch {
  STDMETHOD(get__NewEnum)(IUnknown** ppenumProcedures) PURE;
  STDMETHOD(get_Item)(VARIANT Index, IScriptProcedure** ppdispProcedure) PURE;
  STDMETHOD(get_Count)(LONG* plCount) PURE;
};
QEBO_DEFINE_IID(IScriptProcedureCollection, "70841C71-067D-11D0-95D8-00A02463AB28");

// A module: a namespace of code of its own. Its code sees the objects of the control and the
// procedures of the global module; the global module does not see its procedures.
struct IScriptModule : IDispatch {
  STDMETHOD(get_Name)(BSTR* pbstrName) PURE;
  STDMETHOD(get_CodeObject)(IDispatch** ppdispObject) PURE;
  STDMETHOD(get_Procedures)(IScriptProcedureCollection** ppdispProcedures) PURE;
  STDMETHOD(AddCode)(BSTR Code) PURE;
  STDMETHOD(Eval)(BSTR Expression, VARIANT* pvarResult) PURE;
  STDMETHOD(ExecuteStatement)(BSTR Statement) PURE;
  STDMETHOD(Run)(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) PURE;
};
QEBO_DEFINE_IID(IScriptModule, "70841C70-067D-11D0-95D8-00A02463AB28");

// The modules of the control, the global one ("Global") first; Item by 1-based index or by name.
struct IScriptModuleCollection : IDispatch {
  STDMETHOD(get__NewEnum)(IUnknown** ppenumContexts) PURE;
  STDMETHOD(get_Item)(VARIANT Index, IScriptModule** ppmod) PURE;
  STDMETHOD(get_Count)(LONG* plCount) PURE;
  // Object is reserved and may be left out.
  STDMETHOD(Add)(BSTR Name, VARIANT Object, IScriptModule** ppmod) PURE;
};
QEBO_DEFINE_IID(IScriptModuleCollection, "70841C6F-067D-11D0-95D8-00A02463AB28");

#define QEBO_SCRIPT_GLOBAL_MODULE u"Global"

struct IScriptControl : IDispatch {
  STDMETHOD(get_Language)(BSTR* pVal) PURE;
  STDMETHOD(put_Language)(BSTR newVal) PURE;
  STDMETHOD(get_State)(LONG* pVal) PURE;
  STDMETHOD(put_State)(LONG newVal) PURE;
  STDMETHOD(get_SitehWnd)(LONG* pVal) PURE;
  STDMETHOD(put_SitehWnd)(LONG newVal) PURE;
  STDMETHOD(get_Timeout)(LONG* pVal) PURE;
  STDMETHOD(put_Timeout)(LONG newVal) PURE;
  STDMETHOD(get_AllowUI)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(put_AllowUI)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(get_UseSafeSubset)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(put_UseSafeSubset)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(get_Modules)(IScriptModuleCollection** ppmods) PURE;
  STDMETHOD(get_Error)(IScriptError** ppError) PURE;
  STDMETHOD(get_CodeObject)(IDispatch** ppDisp) PURE;
  // The procedures of the global module.
  STDMETHOD(get_Procedures)(IScriptProcedureCollection** ppdispProcedures) PURE;
  // AddMembers: the object's members are also global names of the script.
  STDMETHOD(AddObject)(BSTR Name, IDispatch* Object, VARIANT_BOOL AddMembers) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(AddCode)(BSTR Code) PURE;
  STDMETHOD(Eval)(BSTR Expression, VARIANT* pvarResult) PURE;
  STDMETHOD(ExecuteStatement)(BSTR Statement) PURE;
  // Parameters: a one-dimensional array of VARIANTs (or null for none).
  STDMETHOD(Run)(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) PURE;
};
QEBO_DEFINE_IID(IScriptControl, "0E59F1D3-1FBE-11D0-8FF2-00A0D10038BC");

#define DISPID_SC_Run 2003
#define DISPID_SC_AddObject 2500
#define DISPID_SC_ModuleAdd 2

BEGIN_DISPATCH_TABLE(IScriptError)
DISP_PROPGET(201, u"Number", &IScriptError::get_Number)
DISP_PROPGET(202, u"Source", &IScriptError::get_Source)
DISP_PROPGET(203, u"Description", &IScriptError::get_Description)
DISP_PROPGET(204, u"HelpFile", &IScriptError::get_HelpFile)
DISP_PROPGET(205, u"HelpContext", &IScriptError::get_HelpContext)
DISP_PROPGET(-517, u"Text", &IScriptError::get_Text)
DISP_PROPGET(206, u"Line", &IScriptError::get_Line)
DISP_PROPGET(-529, u"Column", &IScriptError::get_Column)
DISP_METHOD(208, u"Clear", &IScriptError::Clear)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IScriptProcedure)
DISP_PROPGET(DISPID_VALUE, u"Name", &IScriptProcedure::get_Name)
DISP_PROPGET(100, u"NumArgs", &IScriptProcedure::get_NumArgs)
DISP_PROPGET(101, u"HasReturnValue", &IScriptProcedure::get_HasReturnValue, VT_BOOL)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IScriptProcedureCollection)
DISP_PROPGET(DISPID_NEWENUM, u"_NewEnum", &IScriptProcedureCollection::get__NewEnum)
DISP_PROPGET(DISPID_VALUE, u"Item", &IScriptProcedureCollection::get_Item)
DISP_PROPGET(1, u"Count", &IScriptProcedureCollection::get_Count)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IScriptModule)
DISP_PROPGET(DISPID_VALUE, u"Name", &IScriptModule::get_Name)
DISP_PROPGET(1000, u"CodeObject", &IScriptModule::get_CodeObject)
DISP_PROPGET(1001, u"Procedures", &IScriptModule::get_Procedures)
DISP_METHOD(2000, u"AddCode", &IScriptModule::AddCode)
DISP_METHOD(2001, u"Eval", &IScriptModule::Eval)
DISP_METHOD(2002, u"ExecuteStatement", &IScriptModule::ExecuteStatement)
DISP_METHOD(DISPID_SC_Run, u"Run", &IScriptModule::Run)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IScriptModuleCollection)
DISP_PROPGET(DISPID_NEWENUM, u"_NewEnum", &IScriptModuleCollection::get__NewEnum)
DISP_PROPGET(DISPID_VALUE, u"Item", &IScriptModuleCollection::get_Item)
DISP_PROPGET(1, u"Count", &IScriptModuleCollection::get_Count)
DISP_METHOD(DISPID_SC_ModuleAdd, u"Add", &IScriptModuleCollection::Add)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IScriptControl)
DISP_PROPGET(1500, u"Language", &IScriptControl::get_Language)
DISP_PROPPUT(1500, u"Language", &IScriptControl::put_Language)
DISP_PROPGET(1501, u"State", &IScriptControl::get_State)
DISP_PROPPUT(1501, u"State", &IScriptControl::put_State)
DISP_PROPGET(1502, u"SitehWnd", &IScriptControl::get_SitehWnd)
DISP_PROPPUT(1502, u"SitehWnd", &IScriptControl::put_SitehWnd)
DISP_PROPGET(1503, u"Timeout", &IScriptControl::get_Timeout)
DISP_PROPPUT(1503, u"Timeout", &IScriptControl::put_Timeout)
DISP_PROPGET(1504, u"AllowUI", &IScriptControl::get_AllowUI, VT_BOOL)
DISP_PROPPUT(1504, u"AllowUI", &IScriptControl::put_AllowUI, VT_BOOL)
DISP_PROPGET(1505, u"UseSafeSubset", &IScriptControl::get_UseSafeSubset, VT_BOOL)
DISP_PROPPUT(1505, u"UseSafeSubset", &IScriptControl::put_UseSafeSubset, VT_BOOL)
DISP_PROPGET(1506, u"Modules", &IScriptControl::get_Modules)
DISP_PROPGET(1507, u"Error", &IScriptControl::get_Error)
DISP_PROPGET(1000, u"CodeObject", &IScriptControl::get_CodeObject)
DISP_PROPGET(1001, u"Procedures", &IScriptControl::get_Procedures)
DISP_METHOD(DISPID_SC_AddObject, u"AddObject", &IScriptControl::AddObject, VT_BSTR, VT_DISPATCH, VT_BOOL)
DISP_METHOD(2501, u"Reset", &IScriptControl::Reset)
DISP_METHOD(2000, u"AddCode", &IScriptControl::AddCode)
DISP_METHOD(2001, u"Eval", &IScriptControl::Eval)
DISP_METHOD(2002, u"ExecuteStatement", &IScriptControl::ExecuteStatement)
DISP_METHOD(DISPID_SC_Run, u"Run", &IScriptControl::Run)
END_DISPATCH_TABLE()
