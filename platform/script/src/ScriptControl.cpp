// The Script Control: one engine chosen by Language, the objects and code given to it, the
// procedures run in it, and its last error.
#include "ScriptControl.h"

#include <chrono>
#include <optional>

#include "script/engines.h"
#include <com/text.h>

namespace qebo::script {

namespace {
constexpr HRESULT SC_E_TIMEOUT = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
// The named item under which a module's engine sees the global module's code (as global members
// only, so no script can name it).
constexpr char16_t kGlobalCodeItem[] = u"\u0001Global";

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

STDMETHODIMP ScriptErrorObject::Clear() {
  number = 0;
  helpContext = line = column = 0;
  source.clear();
  description.clear();
  helpFile.clear();
  text.clear();
  return S_OK;
}

// ---- site ----

STDMETHODIMP ScriptControlSite::GetLCID(LCID* plcid) {
  if (!plcid) return E_POINTER;
  *plcid = 1041;
  return S_OK;
}

STDMETHODIMP ScriptControlSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unk, ITypeInfo** ti) {
  if (!owner) return TYPE_E_ELEMENTNOTFOUND;
  return owner->itemInfo(name, mask, unk, ti);
}

STDMETHODIMP ScriptControlSite::GetDocVersionString(BSTR* pbstrVersion) {
  if (pbstrVersion) *pbstrVersion = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ScriptControlSite::OnScriptError(IActiveScriptError* err) {
  if (owner && err) owner->recordError(err);
  return S_OK;
}

STDMETHODIMP ScriptControlSite::GetWindow(HWND* phwnd) {
  if (!phwnd) return E_POINTER;
  *phwnd = nullptr;
  if (!owner || !owner->allowUI()) return E_FAIL;
  *phwnd = reinterpret_cast<HWND>(static_cast<intptr_t>(owner->sitehWnd()));
  return S_OK;
}

// ---- time-out ----

class ScriptControl::Watch {
 public:
  ~Watch() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  // The engine stays alive while armed: the control disarms before it lets the engine go.
  void arm(IActiveScript* engine, LONG ms) {
    std::lock_guard<std::mutex> guard(lock_);
    engine_ = engine;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    armed_ = true;
    fired_ = false;
    ++generation_;
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    cv_.notify_all();
  }
  // True when the time ran out during the call.
  bool disarm() {
    std::lock_guard<std::mutex> guard(lock_);
    armed_ = false;
    engine_ = nullptr;
    cv_.notify_all();
    return fired_;
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> lk(lock_);
    while (!quit_) {
      if (!armed_) {
        cv_.wait(lk);
        continue;
      }
      unsigned gen = generation_;
      if (cv_.wait_until(lk, deadline_, [&] { return quit_ || !armed_ || generation_ != gen; })) continue;
      fired_ = true;
      // Asked again every while until the call ends: an engine clears a request that came
      // before it entered the script.
      deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
      EXCEPINFO ei{};
      ei.scode = SC_E_TIMEOUT;
      ei.bstrDescription = SysAllocString(u"スクリプトの実行がタイムアウトしました。");
      engine_->InterruptScriptThread(SCRIPTTHREADID_ALL, &ei, 0);
      SysFreeString(ei.bstrDescription);
    }
  }

  std::mutex lock_;
  std::condition_variable cv_;
  std::thread thread_;
  IActiveScript* engine_ = nullptr;
  std::chrono::steady_clock::time_point deadline_;
  unsigned generation_ = 0;
  bool armed_ = false;
  bool fired_ = false;
  bool quit_ = false;
};

ScriptControl::CallGuard::CallGuard(ScriptControl& s, IActiveScript* engine) : sc(s), outer(s.depth_ == 0) {
  ++sc.depth_;
  if (!outer) return;
  sc.errorRecorded_ = false;
  sc.error_->Clear();
  if (sc.timeout_ >= 0 && engine) {
    if (!sc.watch_) sc.watch_ = std::make_unique<Watch>();
    sc.watch_->arm(engine, sc.timeout_);
  }
}

ScriptControl::CallGuard::~CallGuard() {
  --sc.depth_;
  if (outer && sc.watch_ && sc.watch_->disarm() && sc.errorRecorded_) {
    sc.error_->number = SC_E_TIMEOUT;
    sc.error_->description = u"スクリプトの実行がタイムアウトしました。";
  }
}

// ---- the control ----

ScriptControl::ScriptControl() = default;
ScriptControl::~ScriptControl() = default;

HRESULT ScriptControl::FinalConstruct() {
  HRESULT hr = CComObject<ScriptControlSite>::CreateInstance(&site_);
  if (FAILED(hr)) return hr;
  site_->AddRef();
  site_->owner = this;
  hr = CComObject<ScriptErrorObject>::CreateInstance(&error_);
  if (FAILED(hr)) return hr;
  error_->AddRef();
  return S_OK;
}

void ScriptControl::FinalRelease() {
  closeEngine();
  watch_.reset();
  objects_.clear();
  if (site_) {
    site_->owner = nullptr;
    site_->Release();
    site_ = nullptr;
  }
  if (error_) {
    error_->Release();
    error_ = nullptr;
  }
}

HRESULT ScriptControl::fail(HRESULT hr, const std::u16string& description) {
  error_->Clear();
  error_->number = hr;
  error_->description = description;
  errorRecorded_ = true;
  return Error(description.c_str(), IID_IScriptControl, hr);
}

HRESULT ScriptControl::fail(HRESULT hr) {
  if (errorRecorded_) {
    HRESULT code = FAILED(error_->number) ? error_->number : E_FAIL;
    return Error(error_->description.c_str(), IID_IScriptControl, code);
  }
  return fail(hr, u"");
}

void ScriptControl::dropModules() {
  if (watch_) watch_->disarm();
  // The modules' engines hold the global module's code: they close first.
  for (Module& m : modules_) {
    if (m.engine.script) m.engine.script->Close();
    m.object->owner = nullptr;
    m.object->Release();
  }
  modules_.clear();
  if (global_) {
    global_->owner = nullptr;
    global_->Release();
    global_ = nullptr;
  }
}

void ScriptControl::closeEngine() {
  dropModules();
  if (engine_) engine_->Close();
  parse_.Release();
  engine_.Release();
}

HRESULT ScriptControl::openEngine(const std::u16string& language, Engine& out) {
  CLSID clsid;
  // Only classes registered as script engines: Language names no other class.
  if (FAILED(CLSIDFromProgID(language.c_str(), &clsid)) || !IsScriptEngineClass(clsid))
    return fail(E_INVALIDARG, u"スクリプト言語 '" + language + u"' は使用できません。");
  CComPtr<IActiveScript> engine;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                reinterpret_cast<void**>(&engine));
  if (FAILED(hr)) return fail(hr, u"スクリプト言語 '" + language + u"' のエンジンを作成できません。");
  CComPtr<IActiveScriptParse> parse;
  hr = engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse));
  if (SUCCEEDED(hr)) hr = engine->SetScriptSite(site_);
  if (SUCCEEDED(hr)) hr = parse->InitNew();
  if (SUCCEEDED(hr)) hr = engine->SetScriptState(SCRIPTSTATE_STARTED);
  if (FAILED(hr)) {
    engine->Close();
    return fail(hr, u"スクリプト言語 '" + language + u"' のエンジンを作成できません。");
  }
  out.script = engine;
  out.parse = parse;
  return S_OK;
}

HRESULT ScriptControl::createEngine(const std::u16string& language) {
  closeEngine();
  Engine e;
  HRESULT hr = openEngine(language, e);
  if (FAILED(hr)) return hr;
  engine_ = e.script;
  parse_ = e.parse;
  return S_OK;
}

HRESULT ScriptControl::needEngine() {
  if (engine_) return S_OK;
  return fail(E_UNEXPECTED, u"Language プロパティが設定されていません。");
}

HRESULT ScriptControl::itemInfo(LPCOLESTR name, DWORD mask, IUnknown** unk, ITypeInfo** ti) {
  if (unk) *unk = nullptr;
  if (ti) *ti = nullptr;
  if (!name) return E_INVALIDARG;
  if (std::u16string_view(name) == kGlobalCodeItem) {
    if (!engine_) return TYPE_E_ELEMENTNOTFOUND;
    if ((mask & SCRIPTINFO_IUNKNOWN) && unk) {
      CComPtr<IDispatch> code;
      HRESULT hr = engine_->GetScriptDispatch(nullptr, &code);
      if (FAILED(hr)) return hr;
      *unk = code.Detach();
    }
    // For engines that take global members by their type information: the global module's
    // procedures as they are now.
    if ((mask & SCRIPTINFO_ITYPEINFO) && ti) {
      auto table = std::make_unique<GlobalCodeTable>();
      if (SUCCEEDED(moduleProcedures(QEBO_SCRIPT_GLOBAL_MODULE, table->procedures))) {
        DISPID id = 1;
        for (const ProcedureInfo& p : table->procedures)
          table->members.push_back(
              qebo::com::DispMember{id++, p.name.c_str(), DISPATCH_METHOD, 0, nullptr, nullptr, 0});
        table->table = qebo::com::DispTable{&IID_IDispatch, u"GlobalCode", table->members.data(),
                                            table->members.size(), nullptr};
        if (FAILED(qebo::com::DispTableTypeInfo(table->table, nullptr, 1, 0, ti))) *ti = nullptr;
        globalTables_.push_back(std::move(table));
      }
    }
    return S_OK;
  }
  for (const Object& o : objects_) {
    if (o.name != name) continue;
    if ((mask & SCRIPTINFO_IUNKNOWN) && unk) {
      *unk = o.disp;
      (*unk)->AddRef();
    }
    if ((mask & SCRIPTINFO_ITYPEINFO) && ti && FAILED(o.disp->GetTypeInfo(0, 1041, ti))) *ti = nullptr;
    return S_OK;
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

void ScriptControl::recordError(IActiveScriptError* err) {
  error_->Clear();
  EXCEPINFO ei{};
  if (SUCCEEDED(err->GetExceptionInfo(&ei))) {
    if (ei.pfnDeferredFillIn) ei.pfnDeferredFillIn(&ei);
    error_->number = ei.scode;
    error_->source = qebo::com::BstrText(ei.bstrSource);
    error_->description = qebo::com::BstrText(ei.bstrDescription);
    error_->helpFile = qebo::com::BstrText(ei.bstrHelpFile);
    error_->helpContext = static_cast<LONG>(ei.dwHelpContext);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
  }
  DWORD context = 0;
  ULONG line = 0;
  LONG column = 0;
  if (SUCCEEDED(err->GetSourcePosition(&context, &line, &column))) {
    error_->line = static_cast<LONG>(line) + 1;
    error_->column = column;
  }
  BSTR text = nullptr;
  if (SUCCEEDED(err->GetSourceLineText(&text))) error_->text = qebo::com::BstrText(text);
  SysFreeString(text);
  errorRecorded_ = true;
}

STDMETHODIMP ScriptControl::get_Language(BSTR* pVal) { return qebo::com::Out(pVal, language_); }

STDMETHODIMP ScriptControl::put_Language(BSTR newVal) {
  std::u16string lang = qebo::com::BstrText(newVal);
  if (depth_ > 0) return fail(E_UNEXPECTED, u"スクリプトの実行中は変更できません。");
  // A new language starts afresh: objects and code of the old engine go.
  objects_.clear();
  if (lang.empty()) {
    closeEngine();
    language_.clear();
    return S_OK;
  }
  HRESULT hr = createEngine(lang);
  if (FAILED(hr)) return hr;
  language_ = lang;
  return S_OK;
}

STDMETHODIMP ScriptControl::get_State(LONG* pVal) {
  if (!pVal) return E_POINTER;
  SCRIPTSTATE ss = SCRIPTSTATE_UNINITIALIZED;
  if (engine_) engine_->GetScriptState(&ss);
  *pVal = ss == SCRIPTSTATE_CONNECTED ? SC_STATE_CONNECTED : SC_STATE_INITIALIZED;
  return S_OK;
}

STDMETHODIMP ScriptControl::put_State(LONG newVal) {
  if (newVal != SC_STATE_INITIALIZED && newVal != SC_STATE_CONNECTED)
    return fail(E_INVALIDARG, u"State の値が正しくありません。");
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  return engine_->SetScriptState(newVal == SC_STATE_CONNECTED ? SCRIPTSTATE_CONNECTED : SCRIPTSTATE_STARTED);
}

STDMETHODIMP ScriptControl::get_SitehWnd(LONG* pVal) { return qebo::com::Out(pVal, sitehWnd_); }

STDMETHODIMP ScriptControl::put_SitehWnd(LONG newVal) {
  sitehWnd_ = newVal;
  return S_OK;
}

STDMETHODIMP ScriptControl::get_Timeout(LONG* pVal) { return qebo::com::Out(pVal, timeout_); }

STDMETHODIMP ScriptControl::put_Timeout(LONG newVal) {
  if (newVal < -1) return fail(E_INVALIDARG, u"Timeout の値が正しくありません。");
  timeout_ = newVal;
  return S_OK;
}

STDMETHODIMP ScriptControl::get_AllowUI(VARIANT_BOOL* pVal) {
  return qebo::com::Out(pVal, allowUI_ ? VARIANT_TRUE : VARIANT_FALSE);
}

STDMETHODIMP ScriptControl::put_AllowUI(VARIANT_BOOL newVal) {
  allowUI_ = newVal != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP ScriptControl::get_UseSafeSubset(VARIANT_BOOL* pVal) {
  return qebo::com::Out(pVal, useSafeSubset_ ? VARIANT_TRUE : VARIANT_FALSE);
}

STDMETHODIMP ScriptControl::put_UseSafeSubset(VARIANT_BOOL newVal) {
  useSafeSubset_ = newVal != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP ScriptControl::get_Error(IScriptError** ppError) {
  return qebo::com::Out(ppError, static_cast<IScriptError*>(error_));
}

STDMETHODIMP ScriptControl::get_CodeObject(IDispatch** ppDisp) {
  if (!ppDisp) return E_POINTER;
  *ppDisp = nullptr;
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  return engine_->GetScriptDispatch(nullptr, ppDisp);
}

// ---- modules ----

HRESULT ScriptControl::engineOf(const std::u16string& module, Engine& out) {
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  if (sameName(module, QEBO_SCRIPT_GLOBAL_MODULE)) {
    out.script = engine_;
    out.parse = parse_;
    return S_OK;
  }
  for (const Module& m : modules_) {
    if (m.name == module) {
      out = m.engine;
      return S_OK;
    }
  }
  return fail(E_UNEXPECTED, u"モジュール '" + module + u"' はありません。");
}

ScriptModuleObject* ScriptControl::moduleAt(size_t k) {
  if (!engine_) return nullptr;
  if (k == 0) {
    if (!global_) {
      if (FAILED(CComObject<ScriptModuleObject>::CreateInstance(&global_))) return nullptr;
      global_->AddRef();
      global_->owner = this;
      global_->name = QEBO_SCRIPT_GLOBAL_MODULE;
    }
    return global_;
  }
  return k <= modules_.size() ? modules_[k - 1].object : nullptr;
}

ScriptModuleObject* ScriptControl::moduleNamed(std::u16string_view name) {
  if (sameName(name, QEBO_SCRIPT_GLOBAL_MODULE)) return moduleAt(0);
  for (Module& m : modules_)
    if (sameName(m.name, name)) return m.object;
  return nullptr;
}

HRESULT ScriptControl::addModule(BSTR Name, IScriptModule** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  if (depth_ > 0) return fail(E_UNEXPECTED, u"スクリプトの実行中は変更できません。");
  std::u16string name = qebo::com::BstrText(Name);
  if (name.empty()) return fail(E_INVALIDARG, u"モジュールの名前が正しくありません。");
  if (moduleNamed(name)) return fail(E_INVALIDARG, u"同じ名前のモジュールが既にあります。");
  Module m;
  m.name = name;
  hr = openEngine(language_, m.engine);
  if (FAILED(hr)) return hr;
  // The control's objects, then the global module's code as global names the module's own
  // definitions hide.
  for (const Object& o : objects_) {
    hr = m.engine.script->AddNamedItem(o.name.c_str(),
                                       SCRIPTITEM_ISVISIBLE | (o.members ? SCRIPTITEM_GLOBALMEMBERS : 0));
    if (FAILED(hr)) break;
  }
  if (SUCCEEDED(hr)) hr = m.engine.script->AddNamedItem(kGlobalCodeItem, SCRIPTITEM_GLOBALMEMBERS);
  if (SUCCEEDED(hr)) hr = CComObject<ScriptModuleObject>::CreateInstance(&m.object);
  if (FAILED(hr)) {
    m.engine.script->Close();
    return fail(hr, u"モジュール '" + name + u"' を追加できません。");
  }
  m.object->AddRef();
  m.object->owner = this;
  m.object->name = name;
  modules_.push_back(m);
  return m.object->QueryInterface(IID_IScriptModule, reinterpret_cast<void**>(out));
}

HRESULT ScriptControl::moduleCodeObject(const std::u16string& module, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Engine e;
  HRESULT hr = engineOf(module, e);
  if (FAILED(hr)) return hr;
  return e.script->GetScriptDispatch(nullptr, out);
}

HRESULT ScriptControl::moduleProcedures(const std::u16string& module, std::vector<ProcedureInfo>& out) {
  out.clear();
  Engine e;
  HRESULT hr = engineOf(module, e);
  if (FAILED(hr)) return hr;
  CComPtr<IScriptProcedures> list;
  // An engine that cannot list its procedures has none to show.
  if (FAILED(e.script->QueryInterface(IID_IScriptProcedures, reinterpret_cast<void**>(&list)))) return S_OK;
  return list->ListProcedures(&out);
}

STDMETHODIMP ScriptControl::get_Modules(IScriptModuleCollection** ppmods) {
  if (!ppmods) return E_POINTER;
  *ppmods = nullptr;
  CComObject<ScriptModuleList>* list = nullptr;
  HRESULT hr = CComObject<ScriptModuleList>::CreateInstance(&list);
  if (FAILED(hr)) return hr;
  CComPtr<IScriptModuleCollection> keep(list);
  list->keep = this;
  list->control = this;
  *ppmods = keep.Detach();
  return S_OK;
}

STDMETHODIMP ScriptControl::get_Procedures(IScriptProcedureCollection** ppdispProcedures) {
  if (!ppdispProcedures) return E_POINTER;
  *ppdispProcedures = nullptr;
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  ScriptModuleObject* global = moduleAt(0);
  if (!global) return E_OUTOFMEMORY;
  return global->get_Procedures(ppdispProcedures);
}

STDMETHODIMP ScriptControl::AddObject(BSTR Name, IDispatch* Object, VARIANT_BOOL AddMembers) {
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  std::u16string name = qebo::com::BstrText(Name);
  if (name.empty() || !Object) return fail(E_INVALIDARG, u"オブジェクトの名前または値が正しくありません。");
  for (const auto& o : objects_)
    if (o.name == name) return fail(E_INVALIDARG, u"同じ名前のオブジェクトが既に追加されています。");
  objects_.push_back({name, Object, AddMembers != VARIANT_FALSE});
  CallGuard guard(*this, engine_);
  const DWORD flags = SCRIPTITEM_ISVISIBLE | (AddMembers ? SCRIPTITEM_GLOBALMEMBERS : 0);
  hr = engine_->AddNamedItem(name.c_str(), flags);
  // Every module sees the control's objects.
  for (size_t k = 0; SUCCEEDED(hr) && k < modules_.size(); ++k)
    hr = modules_[k].engine.script->AddNamedItem(name.c_str(), flags);
  if (FAILED(hr)) {
    objects_.pop_back();
    return fail(hr, u"オブジェクト '" + name + u"' を追加できません。");
  }
  return S_OK;
}

STDMETHODIMP ScriptControl::Reset() {
  if (depth_ > 0) return fail(E_UNEXPECTED, u"スクリプトの実行中は変更できません。");
  objects_.clear();
  if (language_.empty()) {
    closeEngine();
    return S_OK;
  }
  return createEngine(language_);
}

HRESULT ScriptControl::parse(const Engine& e, BSTR text, DWORD flags, VARIANT* result) {
  CComPtr<IActiveScriptParse> parse = e.parse;
  CComPtr<IActiveScript> script = e.script;
  CallGuard guard(*this, script);
  HRESULT hr;
  EXCEPINFO ei{};
  hr = parse->ParseScriptText(text ? text : u"", nullptr, nullptr, nullptr, 0, 0, flags, result, &ei);
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
  if (FAILED(hr)) {
    if (!errorRecorded_ && hr == DISP_E_EXCEPTION) {
      error_->number = ei.scode;
      errorRecorded_ = true;
    }
    return hr;
  }
  return S_OK;
}

HRESULT ScriptControl::moduleParse(const std::u16string& module, BSTR text, DWORD flags, VARIANT* result) {
  if (flags == SCRIPTTEXT_ISEXPRESSION && !result) return E_POINTER;
  Engine e;
  HRESULT hr = engineOf(module, e);
  if (FAILED(hr)) return hr;
  hr = parse(e, text, flags, result);
  return FAILED(hr) ? fail(hr) : S_OK;
}

STDMETHODIMP ScriptControl::AddCode(BSTR Code) {
  return moduleParse(QEBO_SCRIPT_GLOBAL_MODULE, Code, SCRIPTTEXT_ISVISIBLE, nullptr);
}

STDMETHODIMP ScriptControl::Eval(BSTR Expression, VARIANT* pvarResult) {
  return moduleParse(QEBO_SCRIPT_GLOBAL_MODULE, Expression, SCRIPTTEXT_ISEXPRESSION, pvarResult);
}

STDMETHODIMP ScriptControl::ExecuteStatement(BSTR Statement) {
  return moduleParse(QEBO_SCRIPT_GLOBAL_MODULE, Statement, 0, nullptr);
}

HRESULT ScriptControl::runProcedure(const Engine& e, BSTR name, VARIANT* args, UINT count, VARIANT* result) {
  if (result) VariantInit(result);
  std::u16string proc = qebo::com::BstrText(name);
  CComPtr<IDispatch> code;
  HRESULT hr = e.script->GetScriptDispatch(nullptr, &code);
  if (FAILED(hr)) return fail(hr, u"");
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {proc.data()};
  if (proc.empty() || FAILED(code->GetIDsOfNames(IID_NULL, names, 1, 1041, &id)))
    return fail(DISP_E_UNKNOWNNAME, u"プロシージャ '" + proc + u"' が見つかりません。");
  // DISPPARAMS lists the arguments last first.
  std::vector<CComVariant> reversed(count);
  for (UINT k = 0; k < count; ++k) reversed[count - 1 - k] = args[k];
  DISPPARAMS dp{count ? reversed.data() : nullptr, nullptr, count, 0};
  CallGuard guard(*this, e.script);
  EXCEPINFO ei{};
  CComVariant out;
  hr = code->Invoke(id, IID_NULL, 1041, DISPATCH_METHOD, &dp, &out, &ei, nullptr);
  if (FAILED(hr) && !errorRecorded_ && hr == DISP_E_EXCEPTION) {
    error_->number = ei.scode;
    error_->source = qebo::com::BstrText(ei.bstrSource);
    error_->description = qebo::com::BstrText(ei.bstrDescription);
    errorRecorded_ = true;
  }
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
  if (FAILED(hr)) return hr;
  if (result) out.Detach(result);
  return S_OK;
}

HRESULT ScriptControl::runArray(const Engine& e, BSTR name, SAFEARRAY** Parameters, VARIANT* pvarResult) {
  std::vector<CComVariant> args;
  SAFEARRAY* sa = Parameters ? *Parameters : nullptr;
  if (sa) {
    if (SafeArrayGetDim(sa) != 1) return fail(E_INVALIDARG, u"引数の配列が正しくありません。");
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(sa, 1, &lo);
    SafeArrayGetUBound(sa, 1, &hi);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(sa, &vt);
    if (vt != VT_VARIANT) return fail(E_INVALIDARG, u"引数の配列が正しくありません。");
    for (LONG k = lo; k <= hi; ++k) {
      CComVariant v;
      SafeArrayGetElement(sa, &k, &v);
      args.push_back(v);
    }
  }
  HRESULT hr =
      runProcedure(e, name, args.empty() ? nullptr : args.data(), static_cast<UINT>(args.size()), pvarResult);
  if (hr == DISP_E_UNKNOWNNAME) return hr;
  return FAILED(hr) ? fail(hr) : S_OK;
}

HRESULT ScriptControl::moduleRun(const std::u16string& module, BSTR name, SAFEARRAY** params,
                                 VARIANT* result) {
  if (result) VariantInit(result);
  Engine e;
  HRESULT hr = engineOf(module, e);
  if (FAILED(hr)) return hr;
  return runArray(e, name, params, result);
}

STDMETHODIMP ScriptControl::Run(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) {
  return moduleRun(QEBO_SCRIPT_GLOBAL_MODULE, ProcedureName, Parameters, pvarResult);
}

HRESULT ScriptControl::invokeRun(const std::u16string& module, DISPPARAMS* dp, VARIANT* result,
                                 EXCEPINFO* excep) {
  CComVariant name;
  if (FAILED(name.ChangeType(VT_BSTR, &dp->rgvarg[dp->cArgs - 1]))) return DISP_E_TYPEMISMATCH;
  std::vector<CComVariant> args;
  for (UINT k = 1; k < dp->cArgs; ++k) {
    CComVariant v;
    VariantCopyInd(&v, &dp->rgvarg[dp->cArgs - 1 - k]);
    args.push_back(v);
  }
  Engine e;
  HRESULT hr = engineOf(module, e);
  if (SUCCEEDED(hr))
    hr = runProcedure(e, name.bstrVal, args.empty() ? nullptr : args.data(), static_cast<UINT>(args.size()),
                      result);
  if (SUCCEEDED(hr)) return hr;
  if (hr != DISP_E_UNKNOWNNAME) hr = fail(hr);
  if (excep) {
    *excep = EXCEPINFO{};
    excep->scode = hr;
    excep->bstrSource = SysAllocString(QEBO_PROGID_SCRIPTCONTROL);
    excep->bstrDescription =
        SysAllocStringLen(error_->description.data(), static_cast<UINT>(error_->description.size()));
  }
  return DISP_E_EXCEPTION;
}

STDMETHODIMP ScriptControl::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* dp,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (dp && (wFlags & DISPATCH_METHOD) && dp->cNamedArgs == 0) {
    if (dispIdMember == DISPID_SC_Run && dp->cArgs >= 1)
      return invokeRun(QEBO_SCRIPT_GLOBAL_MODULE, dp, pVarResult, pExcepInfo);
    if (dispIdMember == DISPID_SC_AddObject && dp->cArgs == 2) {
      CComVariant name, obj;
      if (FAILED(name.ChangeType(VT_BSTR, &dp->rgvarg[1])) ||
          FAILED(obj.ChangeType(VT_DISPATCH, &dp->rgvarg[0])))
        return DISP_E_TYPEMISMATCH;
      HRESULT hr = AddObject(name.bstrVal, obj.pdispVal, VARIANT_FALSE);
      if (SUCCEEDED(hr)) return hr;
      if (pExcepInfo) {
        *pExcepInfo = EXCEPINFO{};
        pExcepInfo->scode = hr;
        pExcepInfo->bstrDescription =
            SysAllocStringLen(error_->description.data(), static_cast<UINT>(error_->description.size()));
      }
      return DISP_E_EXCEPTION;
    }
  }
  return IDispatchImpl<IScriptControl, &IID_IScriptControl, &LIBID_MSScriptControl>::Invoke(
      dispIdMember, riid, lcid, wFlags, dp, pVarResult, pExcepInfo, puArgErr);
}

// ---- module objects ----

namespace {
HRESULT detached() { return E_UNEXPECTED; }
}  // namespace

STDMETHODIMP ScriptModuleObject::get_CodeObject(IDispatch** ppdispObject) {
  if (!ppdispObject) return E_POINTER;
  *ppdispObject = nullptr;
  return owner ? owner->moduleCodeObject(name, ppdispObject) : detached();
}

STDMETHODIMP ScriptModuleObject::get_Procedures(IScriptProcedureCollection** ppdispProcedures) {
  if (!ppdispProcedures) return E_POINTER;
  *ppdispProcedures = nullptr;
  if (!owner) return detached();
  CComObject<ScriptProcedureList>* list = nullptr;
  HRESULT hr = CComObject<ScriptProcedureList>::CreateInstance(&list);
  if (FAILED(hr)) return hr;
  CComPtr<IScriptProcedureCollection> keep(list);
  list->module = this;
  *ppdispProcedures = keep.Detach();
  return S_OK;
}

STDMETHODIMP ScriptModuleObject::AddCode(BSTR Code) {
  return owner ? owner->moduleParse(name, Code, SCRIPTTEXT_ISVISIBLE, nullptr) : detached();
}

STDMETHODIMP ScriptModuleObject::Eval(BSTR Expression, VARIANT* pvarResult) {
  if (!pvarResult) return E_POINTER;
  VariantInit(pvarResult);
  return owner ? owner->moduleParse(name, Expression, SCRIPTTEXT_ISEXPRESSION, pvarResult) : detached();
}

STDMETHODIMP ScriptModuleObject::ExecuteStatement(BSTR Statement) {
  return owner ? owner->moduleParse(name, Statement, 0, nullptr) : detached();
}

STDMETHODIMP ScriptModuleObject::Run(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) {
  if (pvarResult) VariantInit(pvarResult);
  return owner ? owner->moduleRun(name, ProcedureName, Parameters, pvarResult) : detached();
}

STDMETHODIMP ScriptModuleObject::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                        DISPPARAMS* dp, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                        UINT* puArgErr) {
  if (dispIdMember == DISPID_SC_Run && dp && (wFlags & DISPATCH_METHOD) && dp->cNamedArgs == 0 &&
      dp->cArgs >= 1) {
    if (pVarResult) VariantInit(pVarResult);
    return owner ? owner->invokeRun(name, dp, pVarResult, pExcepInfo) : detached();
  }
  return IDispatchImpl<IScriptModule, &IID_IScriptModule, &LIBID_MSScriptControl>::Invoke(
      dispIdMember, riid, lcid, wFlags, dp, pVarResult, pExcepInfo, puArgErr);
}

// ---- collections ----

namespace {

// A 1-based index or a name; nullopt for anything else.
std::optional<size_t> indexOf(const VARIANT& index, std::u16string& name) {
  CComVariant v;
  if (FAILED(VariantCopyInd(&v, &index))) return std::nullopt;
  if (v.vt == VT_BSTR) {
    name = qebo::com::BstrText(v.bstrVal);
    return 0;
  }
  if (FAILED(v.ChangeType(VT_I4))) return std::nullopt;
  if (v.lVal < 1) return std::nullopt;
  return static_cast<size_t>(v.lVal);
}

template <class I, class Obj>
HRESULT enumerate(const std::vector<CComPtr<Obj>>& items, IUnknown** out) {
  std::vector<CComVariant> values;
  for (const auto& item : items) values.emplace_back(static_cast<IDispatch*>(static_cast<I*>(item.p)));
  CComPtr<IEnumVARIANT> e;
  HRESULT hr = qebo::com::CreateVariantEnum(values, &e);
  if (FAILED(hr)) return hr;
  *out = e.Detach();
  return S_OK;
}

}  // namespace

HRESULT ScriptProcedureList::list(std::vector<ProcedureInfo>& out) {
  out.clear();
  if (!module || !module->owner) return detached();
  return module->owner->moduleProcedures(module->name, out);
}

STDMETHODIMP ScriptProcedureList::get_Count(LONG* plCount) {
  if (!plCount) return E_POINTER;
  *plCount = 0;
  std::vector<ProcedureInfo> all;
  HRESULT hr = list(all);
  if (SUCCEEDED(hr)) *plCount = static_cast<LONG>(all.size());
  return hr;
}

namespace {
HRESULT makeProcedure(const ProcedureInfo& info, CComPtr<ScriptProcedureObject>& out) {
  CComObject<ScriptProcedureObject>* p = nullptr;
  HRESULT hr = CComObject<ScriptProcedureObject>::CreateInstance(&p);
  if (FAILED(hr)) return hr;
  out = p;
  p->info = info;
  return S_OK;
}
}  // namespace

STDMETHODIMP ScriptProcedureList::get_Item(VARIANT Index, IScriptProcedure** ppdispProcedure) {
  if (!ppdispProcedure) return E_POINTER;
  *ppdispProcedure = nullptr;
  std::vector<ProcedureInfo> all;
  HRESULT hr = list(all);
  if (FAILED(hr)) return hr;
  std::u16string name;
  std::optional<size_t> k = indexOf(Index, name);
  const ProcedureInfo* found = nullptr;
  if (k && *k == 0) {
    for (const ProcedureInfo& p : all)
      if (sameName(p.name, name)) found = &p;
  } else if (k && *k <= all.size()) {
    found = &all[*k - 1];
  }
  if (!found) return DISP_E_BADINDEX;
  CComPtr<ScriptProcedureObject> p;
  hr = makeProcedure(*found, p);
  if (FAILED(hr)) return hr;
  return p->QueryInterface(IID_IScriptProcedure, reinterpret_cast<void**>(ppdispProcedure));
}

STDMETHODIMP ScriptProcedureList::get__NewEnum(IUnknown** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = nullptr;
  std::vector<ProcedureInfo> all;
  HRESULT hr = list(all);
  if (FAILED(hr)) return hr;
  std::vector<CComPtr<ScriptProcedureObject>> items;
  for (const ProcedureInfo& info : all) {
    CComPtr<ScriptProcedureObject> p;
    hr = makeProcedure(info, p);
    if (FAILED(hr)) return hr;
    items.push_back(p);
  }
  return enumerate<IScriptProcedure>(items, ppenum);
}

STDMETHODIMP ScriptModuleList::get_Count(LONG* plCount) {
  if (!plCount) return E_POINTER;
  *plCount = static_cast<LONG>(control->moduleCount());
  return S_OK;
}

STDMETHODIMP ScriptModuleList::get_Item(VARIANT Index, IScriptModule** ppmod) {
  if (!ppmod) return E_POINTER;
  *ppmod = nullptr;
  std::u16string name;
  std::optional<size_t> k = indexOf(Index, name);
  ScriptModuleObject* m = nullptr;
  if (k && *k == 0)
    m = control->moduleNamed(name);
  else if (k)
    m = control->moduleAt(*k - 1);
  if (!m) return DISP_E_BADINDEX;
  return m->QueryInterface(IID_IScriptModule, reinterpret_cast<void**>(ppmod));
}

STDMETHODIMP ScriptModuleList::get__NewEnum(IUnknown** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = nullptr;
  std::vector<CComPtr<ScriptModuleObject>> items;
  for (size_t k = 0; k < control->moduleCount(); ++k)
    if (ScriptModuleObject* m = control->moduleAt(k)) items.emplace_back(m);
  return enumerate<IScriptModule>(items, ppenum);
}

STDMETHODIMP ScriptModuleList::Add(BSTR Name, VARIANT, IScriptModule** ppmod) {
  return control->addModule(Name, ppmod);
}

}  // namespace qebo::script
