#pragma once
// The script engines and the Script Control of this library: class ids, ProgIDs, and the
// lookups a host needs (is a class a script engine, which engines are installed).
#include <string>
#include <vector>

#include "script/activscp.h"

QEBO_DEFINE_CLSID(CLSID_JScript, "F414C260-6AC0-11CF-B6D1-00AA00BBBB58");
#define QEBO_PROGID_JSCRIPT u"JScript"
QEBO_DEFINE_CLSID(CLSID_VBScript, "B54F3741-5B07-11CF-A4B0-00AA004A55E8");
#define QEBO_PROGID_VBSCRIPT u"VBScript"

namespace qebo::script {

struct EngineInfo {
  CLSID clsid;
  std::u16string progId;
};

// True when the class is registered as a script engine that parses text (the engine category).
bool IsScriptEngineClass(REFCLSID clsid);
// Every class registered under the category `catid`, with its ProgID ("" when it has none).
std::vector<EngineInfo> ClassesOfCategory(REFGUID catid);
// Writes (or removes) "Implemented Categories\{catid}" under the class's key.
HRESULT RegisterClassCategories(REFCLSID clsid, const GUID* const* catids, size_t count, bool reg);
// True when the class is registered as safe for scripting.
bool IsSafeForScripting(REFCLSID clsid);

}  // namespace qebo::script
