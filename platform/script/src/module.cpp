// The script engines and the Script Control as an in-process COM server.
#include <windows.h>

#include <atlcom.h>

#include "JScriptEngine.h"
#include "ScriptControl.h"
#include "VBScriptEngine.h"

QEBO_COM_MODULE(&LIBID_MSScriptControl, 1, 0, u"Script Control")

OBJECT_ENTRY_AUTO(CLSID_JScript, qebo::script::JScriptEngine)
OBJECT_ENTRY_AUTO(CLSID_ScriptControl, qebo::script::ScriptControl)
OBJECT_ENTRY_AUTO(CLSID_VBScript, qebo::script::VBScriptEngine)
