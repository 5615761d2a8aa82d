#pragma once
// What every script engine of this library shares with its host: the error record handed to the
// site (IActiveScriptError), and the events of a named item (its class's default source).
#include <string>
#include <unordered_map>
#include <vector>

#include <atlbase.h>

#include "script/activscp.h"

namespace qebo::script {

// A procedure of an engine's code, as the Script Control's Procedures list it.
struct ProcedureInfo {
  std::u16string name;
  long numArgs = 0;
  bool hasReturnValue = false;
};

// Our engines' list of the procedures their code defines at global level.
struct IScriptProcedures : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ListProcedures(std::vector<ProcedureInfo>* out) = 0;
};
QEBO_DEFINE_IID(IScriptProcedures, "F6E1A6C0-D39C-41E7-BA69-3523E743A67E");

// What a script error carries to the host.
struct ScriptErrorRecord {
  HRESULT scode = S_OK;
  std::u16string source;
  std::u16string description;
  std::u16string lineText;
  ULONG line = 0;  // 0-based, as the host interfaces count
  LONG column = 0;
  DWORD_PTR context = 0;
};

void FillExcepInfo(const ScriptErrorRecord& rec, EXCEPINFO* excep);
// Tells the site of the error. SCRIPT_E_REPORTED when the site took it; otherwise the record goes
// to `excep` and the result is DISP_E_EXCEPTION.
HRESULT ReportScriptError(IActiveScriptSite* site, const ScriptErrorRecord& rec, EXCEPINFO* excep);

// The default source (event) interface of an object's class and the names of its events, from
// the object's class information; false when it has none.
bool SourceInterface(IDispatch* obj, IID& iid, std::unordered_map<DISPID, std::u16string>& names);
// The same, and the object's connection point for that interface.
bool SourceConnectionPoint(IDispatch* obj, IID& iid, std::unordered_map<DISPID, std::u16string>& names,
                           CComPtr<IConnectionPoint>& point);

}  // namespace qebo::script
