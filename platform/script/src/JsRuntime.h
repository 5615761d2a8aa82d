#pragma once
// The JScript engine's inside: one Duktape heap with its named items, the objects that cross
// between script and COM, and the way errors leave it. Everything runs on the thread that made
// the engine; only the interrupt request may come from another thread.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <atlbase.h>

#include "EngineSupport.h"
#include "duktape.h"
#include "script/activscp.h"

namespace qebo::script {

class JsRuntime;
class ScriptObjectDispatch;

// A COM object seen by the script: the Duktape object keeps one of these.
struct ComHolder {
  JsRuntime* rt;
  CComPtr<IDispatch> disp;
  std::unordered_map<std::u16string, DISPID> ids;  // names already asked for
};

// Error numbers and texts of the engine's own failures.
inline constexpr HRESULT JS_E_OUTOFSTACK = static_cast<HRESULT>(0x800A001C);
inline constexpr HRESULT JS_E_OUTOFMEMORY = static_cast<HRESULT>(0x800A0007);
inline constexpr HRESULT JS_E_CANTCREATEOBJECT = static_cast<HRESULT>(0x800A01AD);
inline constexpr HRESULT JS_E_NOTCOLLECTION = static_cast<HRESULT>(0x800A01C3);
inline constexpr HRESULT JS_E_NOTSUPPORTED = static_cast<HRESULT>(0x800A01B6);
inline constexpr HRESULT JS_E_UNCAUGHT = static_cast<HRESULT>(0x800A139E);
inline constexpr HRESULT JS_E_VBARRAYEXPECTED = static_cast<HRESULT>(0x800A13B2);
inline constexpr HRESULT JS_E_SUBSCRIPT = static_cast<HRESULT>(0x800A0009);
inline constexpr HRESULT JS_E_INTERRUPTED = E_ABORT;

class JsRuntime {
 public:
  struct Item {
    std::u16string name;
    DWORD flags = 0;
    CComPtr<IDispatch> disp;
    bool bound = false;
  };

  JsRuntime();
  ~JsRuntime();
  JsRuntime(const JsRuntime&) = delete;
  JsRuntime& operator=(const JsRuntime&) = delete;

  HRESULT open();  // the heap and the built-in objects
  void close();    // everything goes: heap, items, wrappers
  bool isOpen() const { return ctx_ != nullptr; }
  duk_context* ctx() const { return ctx_; }

  // Host side.
  CComPtr<IActiveScriptSite> site;
  SCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
  std::vector<Item> items;
  HRESULT bindItems();  // makes the visible items global names (once each)

  // Runs text: a program, or an expression whose value goes to `result`.
  HRESULT runText(std::u16string_view code, ULONG startLine, DWORD_PTR context, bool expression,
                  VARIANT* result, EXCEPINFO* excep);
  // Calls the value at `fn` with `thisIdx` (or undefined when DUK_INVALID_INDEX) and the arguments (as given
  // to IDispatch::Invoke, last first). The result is converted into `result`.
  HRESULT callFromHost(duk_idx_t fn, duk_idx_t thisIdx, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excep);

  // The interrupt: from any thread.
  void requestInterrupt(const EXCEPINFO* info);
  bool interruptRequested() const { return interrupt_.load(std::memory_order_relaxed); }
  // A running script past this time is interrupted (for callers without a watcher of their own).
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  bool checkInterrupt();

  // Memory the heap may take (bytes).
  size_t memoryLimit = size_t(256) << 20;
  size_t memoryUsed = 0;
  bool memoryFailed = false;

  // Host calls nested inside a script (script -> COM -> script ...): the limit ends runaway recursion.
  int depth = 0;
  static constexpr int kMaxDepth = 64;

  // Objects that cross to COM: dropped when the engine closes.
  std::unordered_set<ComHolder*> holders;
  std::unordered_set<ScriptObjectDispatch*> dispatches;

  // Event connections of ISSOURCE items: their events call the script's "<item>_<event>".
  struct Connection {
    std::u16string item;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    CComPtr<IDispatch> sink;
  };
  std::vector<Connection> connections;

  // A key for the global stash under which a value is kept while COM holds it.
  unsigned nextRef = 1;

  // Source text by the context given to runText, for the line text of an error.
  std::vector<std::pair<std::u16string, ULONG>> chunks;  // text, first line (0-based)

  ScriptErrorRecord errorFromValue(duk_idx_t idx, bool compile);
  HRESULT report(const ScriptErrorRecord& rec, EXCEPINFO* excep);

  // Native resources that script objects own (safe arrays, enumerators), freed by their
  // finalizers or when the engine closes.
  std::unordered_map<void*, void (*)(void*)> resources;

  // Entering and leaving the script from the host; enter() answers whether it is the outermost.
  bool enter();
  void leave(bool outer);
  HRESULT tooDeep(bool outer, EXCEPINFO* excep);

 private:
  duk_context* ctx_ = nullptr;
  std::atomic<bool> interrupt_{false};
  std::mutex interruptLock_;
  HRESULT interruptCode_ = JS_E_INTERRUPTED;
  std::u16string interruptText_;
};

// The runtime a native function runs in.
JsRuntime& RuntimeOf(duk_context* ctx);

// ---- the bridge (JsBridge.cpp) ----
void InstallBuiltins(JsRuntime& rt);
void PushVariant(JsRuntime& rt, const VARIANT& v);
// Converts the value at idx; may run script code (a Date's methods) but never throws.
HRESULT ToVariant(JsRuntime& rt, duk_idx_t idx, VARIANT* out);
void PushComObject(JsRuntime& rt, IDispatch* disp);
// The value at idx as an IDispatch for COM: a COM object as itself, a script object wrapped.
HRESULT DispatchOfValue(JsRuntime& rt, duk_idx_t idx, IDispatch** out);
// Defines the members of a GLOBALMEMBERS item as global names, from the object's type
// information or else from `given` (the host's, of the item's class or interface).
void DefineGlobalMembers(JsRuntime& rt, IDispatch* disp, ITypeInfo* given);
// The global object as an IDispatch.
HRESULT GlobalDispatch(JsRuntime& rt, IDispatch** out);
// Drops every script object handed out (the engine closes).
void DetachDispatches(JsRuntime& rt);
// Connects the events of the ISSOURCE items not connected yet; drops every connection.
void ConnectEvents(JsRuntime& rt);
void DisconnectEvents(JsRuntime& rt);

// Pushes an Error with JScript's number and description, placed at the calling script's line.
void PushScriptError(duk_context* ctx, HRESULT number, std::u16string_view description);
// Fills an EXCEPINFO from an error record.

std::u16string ToU16(duk_context* ctx, duk_idx_t idx);  // ToString of a plain value, no user code
void PushU16(duk_context* ctx, std::u16string_view s);

}  // namespace qebo::script
