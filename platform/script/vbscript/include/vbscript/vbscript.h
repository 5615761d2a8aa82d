#pragma once
// The VBScript interpreter: scripts are compiled once to a tree and run many times. The host adds
// named objects, adds code (run at once at global level), calls procedures by name, evaluates
// expressions, and may stop a running script from another thread.
#include <oleauto.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::vbscript {

// A script failure as the engine reports it: the runtime error number (13 type mismatch, 1002
// syntax error ...) or the failing HRESULT of an object, with its text and position.
struct ScriptError {
  HRESULT hr = S_OK;  // 0x800A0000 | number for the language's own errors
  long number = 0;    // Err.Number
  std::u16string description;
  std::u16string source;  // "Microsoft VBScript runtime error" / "... compilation error" / object's
  unsigned line = 0;      // 1-based, 0 when unknown
  unsigned column = 0;    // 0-based
  std::u16string lineText;
};

// Decides whether a script may create a class (CreateObject). Without one, scripts create only
// the engine's own objects (RegExp, Scripting.Dictionary).
using CreatePolicy = std::function<bool(const CLSID& clsid, std::u16string_view progId)>;

// A global procedure of the script: its name as declared, its parameter count, and whether it
// gives a value (a Function, not a Sub).
struct ProcedureInfo {
  std::u16string name;
  long numArgs = 0;
  bool hasReturnValue = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // An object the script sees under `name` (unless not visible); with globalMembers its members
  // are global names too.
  void AddObject(std::u16string_view name, IDispatch* object, bool globalMembers, bool visible = true);
  // Compiles the code and runs its global statements. Procedures and classes stay defined.
  HRESULT AddCode(std::u16string_view code, ScriptError* error = nullptr);
  // Runs one or more statements at global level (as ExecuteGlobal would).
  HRESULT ExecuteStatement(std::u16string_view code, ScriptError* error = nullptr);
  // Evaluates an expression at global level.
  HRESULT Eval(std::u16string_view expression, VARIANT* result, ScriptError* error = nullptr);
  // Calls a global Sub or Function; DISP_E_UNKNOWNNAME when there is none of that name.
  HRESULT Run(std::u16string_view name, const VARIANT* args, size_t count, VARIANT* result,
              ScriptError* error = nullptr);
  // The script's global procedures and variables as an object (AddRef'd).
  HRESULT GetScriptDispatch(IDispatch** dispatch);
  // The global procedures in the order they were first defined (a later definition of the same
  // name takes that place).
  std::vector<ProcedureInfo> Procedures() const;
  // Drops every procedure, class, variable and object (as a new engine).
  void Reset();

  // A running script stops with an error once this many milliseconds have passed (0: never).
  void SetTimeout(unsigned long milliseconds);
  // Stops the running script with an error (`code` and its text; E_ABORT by default); may be
  // called from any thread. A run that begins afterwards runs.
  void Interrupt(HRESULT code = E_ABORT, std::u16string_view description = {});
  // Told of every error that ends a call the host made into an object of the script (a procedure
  // through the script's dispatch, a member of a class instance) before the call returns it.
  void SetErrorHandler(std::function<void(const ScriptError&)> handler);
  void SetCreatePolicy(CreatePolicy policy);
  // Locale of the conversions and formats; the user's locale by default.
  void SetLocale(LCID lcid);
  // Where MsgBox texts go (the engine shows no window); its result is MsgBox's value.
  void SetMessageHandler(
      std::function<long(std::u16string_view text, long buttons, std::u16string_view title)>);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The runtime error number an HRESULT of an object call becomes in Err.Number.
long ErrorNumberOf(HRESULT hr);

}  // namespace qebo::vbscript
