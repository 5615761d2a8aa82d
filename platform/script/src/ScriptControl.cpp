// The Script Control: one engine chosen by Language, the objects and code given to it, the
// procedures run in it, and its last error.
#include "ScriptControl.h"

#include <chrono>

#include "script/engines.h"
#include <com/text.h>

namespace qebo::script {

namespace {
constexpr HRESULT SC_E_TIMEOUT = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
}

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

ScriptControl::CallGuard::CallGuard(ScriptControl& s) : sc(s), outer(s.depth_ == 0) {
  ++sc.depth_;
  if (!outer) return;
  sc.errorRecorded_ = false;
  sc.error_->Clear();
  if (sc.timeout_ >= 0 && sc.engine_) {
    if (!sc.watch_) sc.watch_ = std::make_unique<Watch>();
    sc.watch_->arm(sc.engine_, sc.timeout_);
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

void ScriptControl::closeEngine() {
  if (watch_) watch_->disarm();
  if (engine_) engine_->Close();
  parse_.Release();
  engine_.Release();
}

HRESULT ScriptControl::createEngine(const std::u16string& language) {
  closeEngine();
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
  engine_ = engine;
  parse_ = parse;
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

STDMETHODIMP ScriptControl::AddObject(BSTR Name, IDispatch* Object, VARIANT_BOOL AddMembers) {
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  std::u16string name = qebo::com::BstrText(Name);
  if (name.empty() || !Object) return fail(E_INVALIDARG, u"オブジェクトの名前または値が正しくありません。");
  for (const auto& o : objects_)
    if (o.name == name) return fail(E_INVALIDARG, u"同じ名前のオブジェクトが既に追加されています。");
  objects_.push_back({name, Object});
  CallGuard guard(*this);
  hr =
      engine_->AddNamedItem(name.c_str(), SCRIPTITEM_ISVISIBLE | (AddMembers ? SCRIPTITEM_GLOBALMEMBERS : 0));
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

HRESULT ScriptControl::parse(BSTR text, DWORD flags, VARIANT* result) {
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  CComPtr<IActiveScriptParse> parse = parse_;
  CallGuard guard(*this);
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

STDMETHODIMP ScriptControl::AddCode(BSTR Code) {
  HRESULT hr = parse(Code, SCRIPTTEXT_ISVISIBLE, nullptr);
  return FAILED(hr) ? fail(hr) : S_OK;
}

STDMETHODIMP ScriptControl::Eval(BSTR Expression, VARIANT* pvarResult) {
  if (!pvarResult) return E_POINTER;
  HRESULT hr = parse(Expression, SCRIPTTEXT_ISEXPRESSION, pvarResult);
  return FAILED(hr) ? fail(hr) : S_OK;
}

STDMETHODIMP ScriptControl::ExecuteStatement(BSTR Statement) {
  HRESULT hr = parse(Statement, 0, nullptr);
  return FAILED(hr) ? fail(hr) : S_OK;
}

HRESULT ScriptControl::runProcedure(BSTR name, VARIANT* args, UINT count, VARIANT* result) {
  if (result) VariantInit(result);
  HRESULT hr = needEngine();
  if (FAILED(hr)) return hr;
  std::u16string proc = qebo::com::BstrText(name);
  CComPtr<IDispatch> code;
  hr = engine_->GetScriptDispatch(nullptr, &code);
  if (FAILED(hr)) return fail(hr, u"");
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {proc.data()};
  if (proc.empty() || FAILED(code->GetIDsOfNames(IID_NULL, names, 1, 1041, &id)))
    return fail(DISP_E_UNKNOWNNAME, u"プロシージャ '" + proc + u"' が見つかりません。");
  // DISPPARAMS lists the arguments last first.
  std::vector<CComVariant> reversed(count);
  for (UINT k = 0; k < count; ++k) reversed[count - 1 - k] = args[k];
  DISPPARAMS dp{count ? reversed.data() : nullptr, nullptr, count, 0};
  CallGuard guard(*this);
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

STDMETHODIMP ScriptControl::Run(BSTR ProcedureName, SAFEARRAY** Parameters, VARIANT* pvarResult) {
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
  HRESULT hr = runProcedure(ProcedureName, args.empty() ? nullptr : args.data(),
                            static_cast<UINT>(args.size()), pvarResult);
  if (hr == DISP_E_UNKNOWNNAME) return hr;
  return FAILED(hr) ? fail(hr) : S_OK;
}

STDMETHODIMP ScriptControl::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* dp,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (dp && (wFlags & DISPATCH_METHOD) && dp->cNamedArgs == 0) {
    if (dispIdMember == DISPID_SC_Run && dp->cArgs >= 1) {
      CComVariant name;
      if (FAILED(name.ChangeType(VT_BSTR, &dp->rgvarg[dp->cArgs - 1]))) return DISP_E_TYPEMISMATCH;
      std::vector<CComVariant> args;
      for (UINT k = 1; k < dp->cArgs; ++k) {
        CComVariant v;
        VariantCopyInd(&v, &dp->rgvarg[dp->cArgs - 1 - k]);
        args.push_back(v);
      }
      HRESULT hr = runProcedure(name.bstrVal, args.empty() ? nullptr : args.data(),
                                static_cast<UINT>(args.size()), pVarResult);
      if (SUCCEEDED(hr)) return hr;
      if (hr != DISP_E_UNKNOWNNAME) hr = fail(hr);
      if (pExcepInfo) {
        *pExcepInfo = EXCEPINFO{};
        pExcepInfo->scode = hr;
        pExcepInfo->bstrSource = SysAllocString(QEBO_PROGID_SCRIPTCONTROL);
        pExcepInfo->bstrDescription =
            SysAllocStringLen(error_->description.data(), static_cast<UINT>(error_->description.size()));
      }
      return DISP_E_EXCEPTION;
    }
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

}  // namespace qebo::script
