// The Duktape heap of one engine: memory cap, interrupt, script text in and errors out.
#include "JsRuntime.h"

#include <cstdlib>
#include <cstring>

#include <atlcom.h>
#include <com/text.h>

#include "ScriptText.h"

namespace qebo::script {

namespace {

// Every block carries its size in front, so the heap's total can be capped.
struct alignas(16) BlockHead {
  size_t size;
};

void* heapAlloc(void* udata, duk_size_t size) {
  auto* rt = static_cast<JsRuntime*>(udata);
  if (size == 0) return nullptr;
  if (rt->memoryUsed + size > rt->memoryLimit) {
    rt->memoryFailed = true;
    return nullptr;
  }
  auto* h = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + size));
  if (!h) {
    rt->memoryFailed = true;
    return nullptr;
  }
  h->size = size;
  rt->memoryUsed += size;
  return h + 1;
}

void heapFree(void* udata, void* ptr) {
  if (!ptr) return;
  auto* rt = static_cast<JsRuntime*>(udata);
  BlockHead* h = static_cast<BlockHead*>(ptr) - 1;
  rt->memoryUsed -= h->size;
  std::free(h);
}

void* heapRealloc(void* udata, void* ptr, duk_size_t size) {
  auto* rt = static_cast<JsRuntime*>(udata);
  if (!ptr) return heapAlloc(udata, size);
  if (size == 0) {
    heapFree(udata, ptr);
    return nullptr;
  }
  BlockHead* h = static_cast<BlockHead*>(ptr) - 1;
  size_t old = h->size;
  if (size > old && rt->memoryUsed + (size - old) > rt->memoryLimit) {
    rt->memoryFailed = true;
    return nullptr;
  }
  auto* n = static_cast<BlockHead*>(std::realloc(h, sizeof(BlockHead) + size));
  if (!n) {
    rt->memoryFailed = true;
    return nullptr;
  }
  n->size = size;
  rt->memoryUsed = rt->memoryUsed - old + size;
  return n + 1;
}

// Reached only by an error outside every protected call: a fault of ours, not of the script.
void heapFatal(void*, const char* msg) {
  std::fprintf(stderr, "script engine: fatal error: %s\n", msg ? msg : "");
  std::abort();
}

// The JScript additions to the language, run once per heap: number and description on every
// error, Error(number, description), and the engine's identity functions.
constexpr char kPrelude[] = R"JS(
(function (g, makeError) {
  var E = g.Error;
  var numbers = { TypeError: -2146827850, ReferenceError: -2146823279, SyntaxError: -2146827286,
                  RangeError: -2146823259 };
  function own(o, k, v) {
    Object.defineProperty(o, k, { value: v, writable: true, configurable: true, enumerable: false });
  }
  Object.defineProperty(E.prototype, 'number', {
    get: function () { var n = numbers[this.name]; return n === undefined ? 0 : n; },
    set: function (v) { own(this, 'number', v); }, configurable: true });
  Object.defineProperty(E.prototype, 'description', {
    get: function () { return this.message; },
    set: function (v) { own(this, 'description', v); own(this, 'message', v); }, configurable: true });
  makeError.prototype = E.prototype;
  own(E.prototype, 'constructor', makeError);
  own(g, 'Error', makeError);
  // Dates as JScript writes them, and its getYear.
  var D = g.Date.prototype;
  var days = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
  var months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  function two(n) { return (n < 10 ? '0' : '') + n; }
  function valid(d) { return !isNaN(d.getTime()); }
  function hms(h, m, s) { return two(h) + ':' + two(m) + ':' + two(s); }
  function zone(d) {
    var o = -d.getTimezoneOffset(), a = Math.abs(o);
    return o === 0 ? 'UTC' : 'UTC' + (o < 0 ? '-' : '+') + two(Math.floor(a / 60)) + two(a % 60);
  }
  function dateText(d) { return days[d.getDay()] + ' ' + months[d.getMonth()] + ' ' + d.getDate(); }
  own(D, 'toString', function toString() {
    if (!valid(this)) return 'NaN';
    return dateText(this) + ' ' + hms(this.getHours(), this.getMinutes(), this.getSeconds()) + ' ' + zone(this) +
           ' ' + this.getFullYear();
  });
  own(D, 'toDateString', function toDateString() {
    return valid(this) ? dateText(this) + ' ' + this.getFullYear() : 'NaN';
  });
  own(D, 'toTimeString', function toTimeString() {
    return valid(this) ? hms(this.getHours(), this.getMinutes(), this.getSeconds()) + ' ' + zone(this) : 'NaN';
  });
  own(D, 'toUTCString', function toUTCString() {
    if (!valid(this)) return 'NaN';
    return days[this.getUTCDay()] + ', ' + this.getUTCDate() + ' ' + months[this.getUTCMonth()] + ' ' +
           this.getUTCFullYear() + ' ' + hms(this.getUTCHours(), this.getUTCMinutes(), this.getUTCSeconds()) + ' UTC';
  });
  own(D, 'toGMTString', D.toUTCString);
  own(D, 'toLocaleDateString', function toLocaleDateString() {
    return valid(this) ? this.getFullYear() + '年' + (this.getMonth() + 1) + '月' + this.getDate() + '日' : 'NaN';
  });
  own(D, 'toLocaleTimeString', function toLocaleTimeString() {
    return valid(this) ? hms(this.getHours(), this.getMinutes(), this.getSeconds()) : 'NaN';
  });
  own(D, 'toLocaleString', function toLocaleString() {
    return valid(this) ? this.toLocaleDateString() + ' ' + this.toLocaleTimeString() : 'NaN';
  });
  own(D, 'getYear', function getYear() {
    var y = this.getFullYear();
    return y >= 1900 && y < 2000 ? y - 1900 : y;
  });
  own(g, 'ScriptEngine', function ScriptEngine() { return 'JScript'; });
  own(g, 'ScriptEngineMajorVersion', function ScriptEngineMajorVersion() { return 5; });
  own(g, 'ScriptEngineMinorVersion', function ScriptEngineMinorVersion() { return 8; });
  own(g, 'ScriptEngineBuildVersion', function ScriptEngineBuildVersion() { return 1; });
})
)JS";

// The caller's position goes onto an error made by native code (Duktape would name ours).
void blameCaller(duk_context* ctx, duk_idx_t err) {
  err = duk_normalize_index(ctx, err);
  for (duk_int_t level = -2; level >= -8; --level) {
    duk_inspect_callstack_entry(ctx, level);
    if (duk_is_undefined(ctx, -1)) {
      duk_pop(ctx);
      return;
    }
    duk_get_prop_string(ctx, -1, "lineNumber");
    duk_int_t line = duk_get_int(ctx, -1);
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, "function");
    bool native = duk_is_c_function(ctx, -1);
    duk_pop_2(ctx);
    if (native || line <= 0) continue;
    duk_push_string(ctx, "lineNumber");
    duk_push_int(ctx, line);
    duk_def_prop(ctx, err, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
    return;
  }
}

// Error(message) and JScript's Error(number, description).
duk_ret_t errorConstructor(duk_context* ctx) {
  duk_idx_t n = duk_get_top(ctx);
  bool numbered = n >= 2 || (n == 1 && duk_is_number(ctx, 0));
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "Error");
  if (n >= 2)
    duk_is_undefined(ctx, 1) ? (void)duk_push_string(ctx, "") : duk_dup(ctx, 1);
  else if (numbered)
    duk_push_string(ctx, "");
  else if (n == 1)
    duk_dup(ctx, 0);
  duk_new(ctx, n >= 1 ? 1 : 0);
  if (numbered) {
    duk_push_string(ctx, "number");
    duk_dup(ctx, 0);
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  }
  blameCaller(ctx, -1);
  return 1;
}

// Reads what a thrown value tells (protected: its getters are script code).
// In: the value. Out: number, description, lineNumber, name, is-error.
duk_ret_t readError(duk_context* ctx, void*) {
  // A safe call works on the caller's frame: the value is the one on top.
  const duk_idx_t v = duk_get_top_index(ctx);
  if (duk_is_object(ctx, v) && !duk_is_function(ctx, v)) {
    duk_get_prop_string(ctx, v, "number");
    duk_get_prop_string(ctx, v, "description");
    if (duk_is_undefined(ctx, -1)) {
      duk_pop(ctx);
      duk_get_prop_string(ctx, v, "message");
    }
    if (!duk_is_undefined(ctx, -1)) duk_safe_to_string(ctx, -1);
    duk_get_prop_string(ctx, v, "lineNumber");
    duk_get_prop_string(ctx, v, "name");
    if (!duk_is_undefined(ctx, -1)) duk_safe_to_string(ctx, -1);
    duk_push_boolean(ctx, duk_is_error(ctx, v));
  } else {
    duk_push_undefined(ctx);
    duk_dup(ctx, v);
    duk_safe_to_string(ctx, -1);
    duk_push_undefined(ctx);
    duk_push_undefined(ctx);
    duk_push_false(ctx);
  }
  return 5;
}

bool contains(const std::u16string& s, const char16_t* part) { return s.find(part) != std::u16string::npos; }

}  // namespace

extern "C" int qebo_duk_exec_timeout(void* udata) {
  return udata && static_cast<JsRuntime*>(udata)->checkInterrupt() ? 1 : 0;
}

bool JsRuntime::checkInterrupt() {
  if (interruptRequested()) return true;
  if (deadline != std::chrono::steady_clock::time_point::max() &&
      std::chrono::steady_clock::now() > deadline) {
    EXCEPINFO ei{};
    ei.scode = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    ei.bstrDescription = SysAllocString(u"スクリプトの実行がタイムアウトしました。");
    requestInterrupt(&ei);
    SysFreeString(ei.bstrDescription);
    return true;
  }
  return false;
}

void PushScriptError(duk_context* ctx, HRESULT number, std::u16string_view description) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "Error");
  duk_remove(ctx, -2);
  PushU16(ctx, description);
  duk_new(ctx, 1);
  duk_push_string(ctx, "number");
  duk_push_int(ctx, static_cast<duk_int_t>(number));
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  blameCaller(ctx, -1);
}

JsRuntime& RuntimeOf(duk_context* ctx) {
  duk_memory_functions f;
  duk_get_memory_functions(ctx, &f);
  return *static_cast<JsRuntime*>(f.udata);
}

std::u16string ToU16(duk_context* ctx, duk_idx_t idx) {
  duk_size_t len = 0;
  const char* p = duk_get_lstring(ctx, idx, &len);
  return p ? FromCesu8(std::string_view(p, len)) : std::u16string();
}

void PushU16(duk_context* ctx, std::u16string_view s) {
  std::string b = ToCesu8(s);
  duk_push_lstring(ctx, b.data(), b.size());
}

JsRuntime::JsRuntime() = default;
JsRuntime::~JsRuntime() { close(); }

HRESULT JsRuntime::open() {
  if (ctx_) return S_OK;
  ctx_ = duk_create_heap(heapAlloc, heapRealloc, heapFree, this, heapFatal);
  if (!ctx_) return E_OUTOFMEMORY;
  duk_push_global_stash(ctx_);
  duk_get_global_string(ctx_, "Error");
  duk_put_prop_string(ctx_, -2, "Error");
  duk_push_object(ctx_);
  duk_put_prop_string(ctx_, -2, "refs");  // values COM holds, by number
  duk_pop(ctx_);
  InstallBuiltins(*this);
  duk_push_string(ctx_, "prelude");
  if (duk_pcompile_string_filename(ctx_, DUK_COMPILE_EVAL, kPrelude) != 0) {
    duk_pop(ctx_);
    close();
    return E_UNEXPECTED;
  }
  int rc = duk_pcall(ctx_, 0);
  if (rc == 0) {
    duk_push_global_object(ctx_);
    duk_push_c_function(ctx_, errorConstructor, DUK_VARARGS);
    duk_push_string(ctx_, "name");
    duk_push_string(ctx_, "Error");
    duk_def_prop(ctx_, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
    rc = duk_pcall(ctx_, 2);
  }
  duk_pop(ctx_);
  if (rc != 0) {
    close();
    return E_UNEXPECTED;
  }
  return S_OK;
}

void JsRuntime::close() {
  DisconnectEvents(*this);
  DetachDispatches(*this);
  if (ctx_) {
    duk_context* c = ctx_;
    ctx_ = nullptr;
    duk_destroy_heap(c);
  }
  // Whatever the heap's finalizers did not release goes now.
  for (ComHolder* h : holders) delete h;
  holders.clear();
  for (auto& [p, del] : resources) del(p);
  resources.clear();
  items.clear();
  chunks.clear();
  depth = 0;
}

HRESULT JsRuntime::bindItems() {
  if (!ctx_) return E_UNEXPECTED;
  for (Item& item : items) {
    if (item.bound) continue;
    if (!(item.flags & (SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS | SCRIPTITEM_ISSOURCE))) continue;
    if (!item.disp) {
      if (!site) return E_UNEXPECTED;
      CComPtr<IUnknown> unk;
      HRESULT hr = site->GetItemInfo(item.name.c_str(), SCRIPTINFO_IUNKNOWN, &unk, nullptr);
      if (FAILED(hr)) return hr;
      if (!unk || FAILED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&item.disp))))
        return E_NOINTERFACE;
    }
    if (item.flags & SCRIPTITEM_ISVISIBLE) {
      duk_push_global_object(ctx_);
      PushU16(ctx_, item.name);
      PushComObject(*this, item.disp);
      duk_def_prop(ctx_, -3,
                   DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                       DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_FORCE);
      duk_pop(ctx_);
    }
    if (item.flags & SCRIPTITEM_GLOBALMEMBERS) {
      CComPtr<ITypeInfo> given;
      if (site && FAILED(site->GetItemInfo(item.name.c_str(), SCRIPTINFO_ITYPEINFO, nullptr, &given)))
        given.Release();
      DefineGlobalMembers(*this, item.disp, given);
    }
    item.bound = true;
  }
  return S_OK;
}

bool JsRuntime::enter() {
  bool outer = depth == 0;
  if (outer) {
    interrupt_.store(false, std::memory_order_relaxed);
    memoryFailed = false;
    if (site) site->OnEnterScript();
  }
  ++depth;
  return outer;
}

void JsRuntime::leave(bool outer) {
  --depth;
  if (outer && site) site->OnLeaveScript();
}

void JsRuntime::requestInterrupt(const EXCEPINFO* info) {
  {
    std::lock_guard<std::mutex> guard(interruptLock_);
    interruptCode_ = info && FAILED(info->scode) ? info->scode : JS_E_INTERRUPTED;
    interruptText_ = info && info->bstrDescription ? qebo::com::BstrText(info->bstrDescription)
                                                   : std::u16string(u"スクリプトの実行が中断されました。");
  }
  interrupt_.store(true, std::memory_order_relaxed);
}

ScriptErrorRecord JsRuntime::errorFromValue(duk_idx_t idx, bool compile) {
  ScriptErrorRecord rec;
  rec.source = compile ? u"JScript コンパイル エラー" : u"JScript 実行時エラー";
  idx = duk_normalize_index(ctx_, idx);
  std::u16string name;
  // Script code (an error's getters) must not run while the script is being stopped.
  bool stopping = interruptRequested();
  duk_dup(ctx_, idx);
  if (stopping || duk_safe_call(ctx_, readError, nullptr, 1, 5) != 0) {
    duk_pop(ctx_);
    rec.scode = JS_E_UNCAUGHT;
    rec.description = u"例外がスローされましたが、キャッチされませんでした。";
    if (duk_is_error(ctx_, idx)) {
      duk_get_prop_string(ctx_, idx, "lineNumber");
      if (duk_is_number(ctx_, -1) && duk_get_int(ctx_, -1) > 0)
        rec.line = static_cast<ULONG>(duk_get_int(ctx_, -1) - 1);
      duk_pop(ctx_);
    }
  } else {
    // [number, description, line, name, isError]
    name = duk_is_string(ctx_, -2) ? ToU16(ctx_, -2) : std::u16string();
    duk_int_t line = duk_is_number(ctx_, -3) ? duk_get_int(ctx_, -3) : 0;
    rec.description = duk_is_string(ctx_, -4) ? ToU16(ctx_, -4) : std::u16string();
    double number = duk_is_number(ctx_, -5) ? duk_get_number(ctx_, -5) : 0;
    duk_pop_n(ctx_, 5);
    rec.scode = static_cast<HRESULT>(static_cast<int32_t>(static_cast<int64_t>(number)));
    // An error without a number of its own is reported as not caught.
    if (rec.scode == 0) rec.scode = JS_E_UNCAUGHT;
    if (line > 0) rec.line = static_cast<ULONG>(line - 1);
  }

  // The engine's own limits end the script with errors of their own.
  if (interruptRequested()) {
    std::lock_guard<std::mutex> guard(interruptLock_);
    rec.scode = interruptCode_;
    rec.description = interruptText_;
  } else if ((contains(rec.description, u"alloc failed") || contains(rec.description, u"string too long") ||
              contains(rec.description, u"buffer too long") ||
              contains(rec.description, u"result too long"))) {
    rec.scode = JS_E_OUTOFMEMORY;
    rec.description = u"メモリが不足しています。";
  } else if (name == u"RangeError" &&
             (contains(rec.description, u"callstack limit") || contains(rec.description, u"C stack depth") ||
              contains(rec.description, u"recursion limit") ||
              contains(rec.description, u"valstack limit"))) {
    rec.scode = JS_E_OUTOFSTACK;
    rec.description = u"スタック領域が不足しています。";
  } else if (name == u"ReferenceError" && rec.description.rfind(u"identifier '", 0) == 0 &&
             rec.description.size() > 23 &&
             rec.description.compare(rec.description.size() - 11, 11, u"' undefined") == 0) {
    // "identifier 'x' undefined" in JScript's words.
    rec.description =
        u"'" + rec.description.substr(12, rec.description.size() - 23) + u"' は定義されていません。";
  } else if (compile && name == u"SyntaxError") {
    // Duktape appends the position to the text; the position travels on its own.
    size_t cut = rec.description.rfind(u" (line ");
    if (cut != std::u16string::npos) rec.description.erase(cut);
  }
  return rec;
}

HRESULT JsRuntime::report(const ScriptErrorRecord& in, EXCEPINFO* excep) {
  ScriptErrorRecord rec = in;
  // The line's text, from the chunk of source the error is in.
  for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
    if (rec.line < it->second) continue;
    ULONG want = rec.line - it->second;
    const std::u16string& text = it->first;
    size_t pos = 0;
    for (ULONG k = 0; k < want && pos != std::u16string::npos; ++k) {
      pos = text.find(u'\n', pos);
      if (pos != std::u16string::npos) ++pos;
    }
    if (pos != std::u16string::npos && pos <= text.size()) {
      size_t end = text.find(u'\n', pos);
      rec.lineText = text.substr(pos, end == std::u16string::npos ? std::u16string::npos : end - pos);
      if (!rec.lineText.empty() && rec.lineText.back() == u'\r') rec.lineText.pop_back();
    }
    break;
  }
  return ReportScriptError(site, rec, excep);
}

// Script -> COM -> script ... nested past the limit: ends with the engine's stack error.
HRESULT JsRuntime::tooDeep(bool outer, EXCEPINFO* excep) {
  leave(outer);
  ScriptErrorRecord rec;
  rec.scode = JS_E_OUTOFSTACK;
  rec.source = u"JScript 実行時エラー";
  rec.description = u"スタック領域が不足しています。";
  return report(rec, excep);
}

HRESULT JsRuntime::runText(std::u16string_view code, ULONG startLine, DWORD_PTR context, bool expression,
                           VARIANT* result, EXCEPINFO* excep) {
  if (!ctx_) return E_UNEXPECTED;
  if (result) VariantInit(result);
  // Lines of this text count from startLine: the chunk starts after the lines of earlier ones.
  ULONG first = startLine;
  if (chunks.empty() || startLine == 0) {
    first = 0;
    for (auto& c : chunks) {
      ULONG lines = 1;
      for (char16_t ch : c.first) lines += ch == u'\n';
      first = std::max(first, c.second + lines);
    }
  }
  chunks.emplace_back(std::u16string(code), first);
  // Earlier lines are kept blank so that Duktape counts the lines of the whole text.
  std::u16string text(first, u'\n');
  text.append(code);

  bool outer = enter();
  if (depth > kMaxDepth) return tooDeep(outer, excep);
  std::string bytes = ToCesu8(text);
  duk_push_string(ctx_, "script");
  int rc = duk_pcompile_lstring_filename(ctx_, DUK_COMPILE_EVAL, bytes.data(), bytes.size());
  HRESULT hr = S_OK;
  if (rc != 0) {
    ScriptErrorRecord rec = errorFromValue(-1, true);
    duk_pop(ctx_);
    rec.context = context;
    hr = report(rec, excep);
  } else if (duk_pcall(ctx_, 0) != 0) {
    ScriptErrorRecord rec = errorFromValue(-1, false);
    duk_pop(ctx_);
    rec.context = context;
    hr = report(rec, excep);
  } else {
    if (expression && result) hr = ToVariant(*this, -1, result);
    duk_pop(ctx_);
  }
  leave(outer);
  return hr;
}

HRESULT JsRuntime::callFromHost(duk_idx_t fn, duk_idx_t thisIdx, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* excep) {
  if (!ctx_) return E_UNEXPECTED;
  fn = duk_normalize_index(ctx_, fn);
  if (thisIdx != DUK_INVALID_INDEX) thisIdx = duk_normalize_index(ctx_, thisIdx);
  bool outer = enter();
  if (depth > kMaxDepth) return tooDeep(outer, excep);
  UINT n = params ? params->cArgs - params->cNamedArgs : 0;
  duk_require_stack(ctx_, static_cast<duk_idx_t>(n) + 4);
  duk_dup(ctx_, fn);
  if (thisIdx != DUK_INVALID_INDEX)
    duk_dup(ctx_, thisIdx);
  else
    duk_push_undefined(ctx_);
  for (UINT k = 0; k < n; ++k) PushVariant(*this, params->rgvarg[params->cArgs - 1 - k]);
  HRESULT hr = S_OK;
  if (duk_pcall_method(ctx_, static_cast<duk_idx_t>(n)) != 0) {
    ScriptErrorRecord rec = errorFromValue(-1, false);
    duk_pop(ctx_);
    // Only the outermost call tells the site; inner ones travel back to the script as exceptions.
    if (outer) report(rec, nullptr);
    FillExcepInfo(rec, excep);
    hr = DISP_E_EXCEPTION;
  } else {
    if (result) hr = ToVariant(*this, -1, result);
    duk_pop(ctx_);
  }
  leave(outer);
  return hr;
}

}  // namespace qebo::script
