// The JScript engine's Active Scripting members: state, named items, text and the interrupt.
#include "JScriptEngine.h"

#include "JsRuntime.h"
#include <winapi/diag.h>

namespace qebo::script {

namespace {
DWORD currentThread() { return static_cast<DWORD>(GetCurrentThreadId()); }
}  // namespace

HRESULT WINAPI JScriptEngine::UpdateRegistry(BOOL bRegister) {
  static const GUID* const cats[] = {&CATID_ActiveScript, &CATID_ActiveScriptParse};
  if (!bRegister) RegisterClassCategories(CLSID_JScript, cats, 2, false);
  HRESULT hr = qebo::com::atl::UpdateClassRegistry<JScriptEngine>(bRegister, QEBO_PROGID_JSCRIPT, nullptr,
                                                                  u"JScript Language", THREADFLAGS_APARTMENT);
  if (SUCCEEDED(hr) && bRegister) hr = RegisterClassCategories(CLSID_JScript, cats, 2, true);
  return hr;
}

JScriptEngine::JScriptEngine() = default;
JScriptEngine::~JScriptEngine() = default;

HRESULT JScriptEngine::FinalConstruct() {
  rt_ = std::make_unique<JsRuntime>();
  thread_ = currentThread();
  return S_OK;
}

void JScriptEngine::FinalRelease() {
  if (rt_) rt_->close();
  rt_.reset();
}

void JScriptEngine::SetMemoryLimit(size_t bytes) { rt_->memoryLimit = bytes; }

STDMETHODIMP JScriptEngine::SetScriptSite(IActiveScriptSite* pass) {
  if (!pass) return E_POINTER;
  if (rt_->site) return E_UNEXPECTED;
  rt_->site = pass;
  HRESULT hr = rt_->open();
  if (FAILED(hr)) return hr;
  rt_->state = SCRIPTSTATE_INITIALIZED;
  pass->OnStateChange(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

STDMETHODIMP JScriptEngine::GetScriptSite(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!rt_->site) return S_FALSE;
  return rt_->site->QueryInterface(riid, ppvObject);
}

HRESULT JScriptEngine::start() {
  HRESULT hr = rt_->bindItems();
  if (FAILED(hr)) return hr;
  std::vector<Pending> run;
  run.swap(pending_);
  for (const Pending& p : run) {
    HRESULT h = rt_->runText(p.code, p.line, p.context, false, nullptr, nullptr);
    if (FAILED(h) && SUCCEEDED(hr)) hr = h;
  }
  return hr;
}

STDMETHODIMP JScriptEngine::SetScriptState(SCRIPTSTATE ss) {
  if (rt_->state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  switch (ss) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
      if (!rt_->isOpen()) return E_UNEXPECTED;
      bool wasRunning = rt_->state == SCRIPTSTATE_STARTED || rt_->state == SCRIPTSTATE_CONNECTED;
      rt_->state = ss;
      if (rt_->site) rt_->site->OnStateChange(ss);
      if (!wasRunning) {
        HRESULT hr = start();
        // Errors of the text were told to the site already.
        if (FAILED(hr) && hr != SCRIPT_E_REPORTED && hr != DISP_E_EXCEPTION) return hr;
      }
      if (ss == SCRIPTSTATE_CONNECTED) ConnectEvents(*rt_);
      return S_OK;
    }
    case SCRIPTSTATE_DISCONNECTED:
      if (rt_->state != SCRIPTSTATE_CONNECTED) return E_UNEXPECTED;
      DisconnectEvents(*rt_);
      rt_->state = ss;
      if (rt_->site) rt_->site->OnStateChange(ss);
      return S_OK;
    case SCRIPTSTATE_INITIALIZED:
      if (rt_->state == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
      DisconnectEvents(*rt_);
      rt_->state = ss;
      if (rt_->site) rt_->site->OnStateChange(ss);
      return S_OK;
    case SCRIPTSTATE_UNINITIALIZED: {
      // Back to the beginning: the script's state goes, the site and the item names stay.
      std::vector<JsRuntime::Item> items = rt_->items;
      CComPtr<IActiveScriptSite> site = rt_->site;
      rt_->close();
      for (auto& item : items) {
        item.disp.Release();
        item.bound = false;
      }
      rt_->items = items;
      rt_->site = site;
      pending_.clear();
      HRESULT hr = rt_->open();
      if (FAILED(hr)) return hr;
      rt_->state = SCRIPTSTATE_UNINITIALIZED;
      if (site) site->OnStateChange(SCRIPTSTATE_UNINITIALIZED);
      return S_OK;
    }
    case SCRIPTSTATE_CLOSED:
      return Close();
  }
  return E_INVALIDARG;
}

STDMETHODIMP JScriptEngine::GetScriptState(SCRIPTSTATE* pssState) {
  if (!pssState) return E_POINTER;
  *pssState = rt_->state;
  return S_OK;
}

STDMETHODIMP JScriptEngine::Close() {
  if (rt_->depth > 0) return E_UNEXPECTED;  // not from inside the script
  CComPtr<IActiveScriptSite> site = rt_->site;
  rt_->close();
  pending_.clear();
  rt_->state = SCRIPTSTATE_CLOSED;
  rt_->site.Release();
  if (site) site->OnStateChange(SCRIPTSTATE_CLOSED);
  return S_OK;
}

STDMETHODIMP JScriptEngine::AddNamedItem(LPCOLESTR pstrName, DWORD dwFlags) {
  if (!pstrName || !*pstrName) return E_INVALIDARG;
  if (rt_->state == SCRIPTSTATE_CLOSED || !rt_->isOpen()) return E_UNEXPECTED;
  std::u16string name(pstrName);
  for (const auto& item : rt_->items)
    if (item.name == name) return E_INVALIDARG;
  rt_->items.push_back(JsRuntime::Item{name, dwFlags, nullptr, false});
  // Once the script runs, a new item is a global name at once.
  if (rt_->state == SCRIPTSTATE_STARTED || rt_->state == SCRIPTSTATE_CONNECTED) {
    HRESULT hr = rt_->bindItems();
    if (FAILED(hr)) {
      rt_->items.pop_back();
      return hr;
    }
    if (rt_->state == SCRIPTSTATE_CONNECTED) ConnectEvents(*rt_);
  }
  return S_OK;
}

// Type libraries' constants as global names are not offered.
STDMETHODIMP JScriptEngine::AddTypeLib(REFGUID, DWORD, DWORD, DWORD) { QEBO_STUB(E_NOTIMPL); }

STDMETHODIMP JScriptEngine::GetScriptDispatch(LPCOLESTR, IDispatch** ppdisp) {
  if (!ppdisp) return E_POINTER;
  *ppdisp = nullptr;
  if (!rt_->isOpen()) return E_UNEXPECTED;
  return GlobalDispatch(*rt_, ppdisp);
}

STDMETHODIMP JScriptEngine::GetCurrentScriptThreadID(SCRIPTTHREADID* pstidThread) {
  if (!pstidThread) return E_POINTER;
  *pstidThread = currentThread();
  return S_OK;
}

STDMETHODIMP JScriptEngine::GetScriptThreadID(DWORD dwWin32ThreadId, SCRIPTTHREADID* pstidThread) {
  if (!pstidThread) return E_POINTER;
  *pstidThread = dwWin32ThreadId;
  return S_OK;
}

STDMETHODIMP JScriptEngine::GetScriptThreadState(SCRIPTTHREADID stidThread, SCRIPTTHREADSTATE* pstsState) {
  if (!pstsState) return E_POINTER;
  if (stidThread != SCRIPTTHREADID_CURRENT && stidThread != SCRIPTTHREADID_BASE && stidThread != thread_)
    return E_INVALIDARG;
  *pstsState = rt_->depth > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
  return S_OK;
}

STDMETHODIMP JScriptEngine::InterruptScriptThread(SCRIPTTHREADID stidThread, const EXCEPINFO* pexcepinfo,
                                                  DWORD) {
  if (stidThread != SCRIPTTHREADID_ALL && stidThread != SCRIPTTHREADID_BASE &&
      stidThread != SCRIPTTHREADID_CURRENT && stidThread != thread_)
    return E_INVALIDARG;
  rt_->requestInterrupt(pexcepinfo);
  return S_OK;
}

STDMETHODIMP JScriptEngine::Clone(IActiveScript** ppscript) {
  if (ppscript) *ppscript = nullptr;
  QEBO_STUB(E_NOTIMPL);
}

STDMETHODIMP JScriptEngine::InitNew() {
  if (!rt_->isOpen()) {
    HRESULT hr = rt_->open();
    if (FAILED(hr)) return hr;
  }
  if (rt_->state == SCRIPTSTATE_UNINITIALIZED && rt_->site) {
    rt_->state = SCRIPTSTATE_INITIALIZED;
    rt_->site->OnStateChange(SCRIPTSTATE_INITIALIZED);
  }
  return S_OK;
}

STDMETHODIMP JScriptEngine::AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR,
                                         DWORD_PTR, ULONG, DWORD, BSTR* pbstrName, EXCEPINFO*) {
  if (pbstrName) *pbstrName = nullptr;
  QEBO_STUB(E_NOTIMPL);
}

STDMETHODIMP JScriptEngine::ParseScriptText(LPCOLESTR pstrCode, LPCOLESTR, IUnknown*, LPCOLESTR,
                                            DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber,
                                            DWORD dwFlags, VARIANT* pvarResult, EXCEPINFO* pexcepinfo) {
  if (pvarResult) VariantInit(pvarResult);
  if (!rt_->isOpen() || rt_->state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  std::u16string_view code = pstrCode ? std::u16string_view(pstrCode) : std::u16string_view();
  const bool expression = dwFlags & SCRIPTTEXT_ISEXPRESSION;
  // Disconnected from events, the script still runs.
  const bool running = rt_->state == SCRIPTSTATE_STARTED || rt_->state == SCRIPTSTATE_CONNECTED ||
                       rt_->state == SCRIPTSTATE_DISCONNECTED;
  if (!running && !expression) {
    // Kept until the engine starts, as a host expects of code given before that.
    pending_.push_back(Pending{std::u16string(code), ulStartingLineNumber, dwSourceContextCookie});
    return S_OK;
  }
  if (!running) return E_UNEXPECTED;
  return rt_->runText(code, ulStartingLineNumber, dwSourceContextCookie, expression, pvarResult, pexcepinfo);
}

}  // namespace qebo::script

namespace qebo::script {

namespace {

// The script's own functions on the global object: enumerable data properties holding an
// ECMAScript function (built-ins, host functions and named items are neither). Getters are not run.
duk_ret_t listFunctions(duk_context* ctx, void* udata) {
  auto* out = static_cast<std::vector<ProcedureInfo>*>(udata);
  duk_push_global_object(ctx);
  duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
  while (duk_next(ctx, -1, 0)) {
    duk_dup(ctx, -1);
    duk_get_prop_desc(ctx, -4, 0);
    if (duk_get_prop_string(ctx, -1, "value") && duk_is_ecmascript_function(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "length");
      ProcedureInfo info;
      info.name = ToU16(ctx, -4);
      info.numArgs = static_cast<long>(duk_get_int(ctx, -1));
      info.hasReturnValue = true;  // every function gives a value, undefined at least
      out->push_back(std::move(info));
      duk_pop(ctx);
    }
    duk_pop_3(ctx);
  }
  duk_pop_2(ctx);
  return 0;
}

}  // namespace

STDMETHODIMP JScriptEngine::ListProcedures(std::vector<ProcedureInfo>* out) {
  if (!out) return E_POINTER;
  out->clear();
  if (!rt_->isOpen()) return E_UNEXPECTED;
  if (duk_safe_call(rt_->ctx(), listFunctions, out, 0, 1) != DUK_EXEC_SUCCESS) {
    duk_pop(rt_->ctx());
    out->clear();
    return E_FAIL;
  }
  duk_pop(rt_->ctx());
  return S_OK;
}

}  // namespace qebo::script
