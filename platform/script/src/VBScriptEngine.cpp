// The VBScript engine's Active Scripting members: state, named items (visible, with their members
// global, sources of events), text, errors told to the site, and the interrupt.
#include "VBScriptEngine.h"

#include <com/refcounted.h>
#include <winapi/diag.h>

#include "EngineSupport.h"

namespace qebo::script {

namespace {

DWORD currentThread() { return static_cast<DWORD>(GetCurrentThreadId()); }

// Receives the events of one item and runs the script's Sub <item>_<event>, if there is one.
class VbEventSink final : public qebo::com::RefCounted<VbEventSink, IDispatch> {
 public:
  VbEventSink(vbscript::Engine* engine, std::u16string item, const IID& iid,
              std::unordered_map<DISPID, std::u16string> names,
              std::function<void(const vbscript::ScriptError&)> report)
      : engine_(engine),
        item_(std::move(item)),
        iid_(iid),
        names_(std::move(names)),
        report_(std::move(report)) {}
  // The sink answers for the source interface it was connected with.
  void* QueryMore(REFIID riid) { return riid == iid_ ? static_cast<IDispatch*>(this) : nullptr; }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (result) VariantInit(result);
    auto it = names_.find(id);
    if (!engine_ || it == names_.end()) return S_OK;
    std::vector<VARIANT> args;
    const UINT n = params ? params->cArgs : 0;
    for (UINT k = n; k-- > 0;) args.push_back(params->rgvarg[k]);  // in source order, not owned
    vbscript::ScriptError err;
    HRESULT hr = engine_->Run(item_ + u"_" + it->second, args.data(), args.size(), result, &err);
    // An event the script has no handler for is no error.
    if (hr == DISP_E_UNKNOWNNAME) return S_OK;
    if (FAILED(hr) && report_) report_(err);
    return S_OK;
  }
  void detach() { engine_ = nullptr; }

 private:
  vbscript::Engine* engine_;
  std::u16string item_;
  IID iid_;
  std::unordered_map<DISPID, std::u16string> names_;
  std::function<void(const vbscript::ScriptError&)> report_;
};

}  // namespace

HRESULT WINAPI VBScriptEngine::UpdateRegistry(BOOL bRegister) {
  static const GUID* const cats[] = {&CATID_ActiveScript, &CATID_ActiveScriptParse};
  if (!bRegister) RegisterClassCategories(CLSID_VBScript, cats, 2, false);
  HRESULT hr = qebo::com::atl::UpdateClassRegistry<VBScriptEngine>(
      bRegister, QEBO_PROGID_VBSCRIPT, nullptr, u"VBScript Language", THREADFLAGS_APARTMENT);
  if (SUCCEEDED(hr) && bRegister) hr = RegisterClassCategories(CLSID_VBScript, cats, 2, true);
  return hr;
}

VBScriptEngine::VBScriptEngine() = default;
VBScriptEngine::~VBScriptEngine() = default;

HRESULT VBScriptEngine::FinalConstruct() {
  engine_ = std::make_unique<vbscript::Engine>();
  engine_->SetErrorHandler([this](const vbscript::ScriptError& e) { report(e, 0, 0, nullptr); });
  // Classes registered as safe for scripting, and those the host allows.
  engine_->SetCreatePolicy([this](const CLSID& clsid, std::u16string_view progId) {
    if (IsSafeForScripting(clsid)) return true;
    CComPtr<IActiveScriptHostPolicy> policy;
    if (!site_ ||
        FAILED(site_->QueryInterface(IID_IActiveScriptHostPolicy, reinterpret_cast<void**>(&policy))))
      return false;
    std::u16string id(progId);
    return policy->AllowCreate(clsid, id.c_str()) == S_OK;
  });
  thread_ = currentThread();
  return S_OK;
}

void VBScriptEngine::FinalRelease() {
  disconnectEvents();
  engine_.reset();
  site_.Release();
}

bool VBScriptEngine::running() const {
  return state_ == SCRIPTSTATE_STARTED || state_ == SCRIPTSTATE_CONNECTED ||
         state_ == SCRIPTSTATE_DISCONNECTED;
}

HRESULT VBScriptEngine::report(const vbscript::ScriptError& e, ULONG startLine, DWORD_PTR context,
                               EXCEPINFO* excep) {
  ScriptErrorRecord rec;
  rec.scode = e.hr;
  rec.source = e.source;
  rec.description = e.description;
  rec.lineText = e.lineText;
  rec.line = startLine + (e.line ? e.line - 1 : 0);
  rec.column = static_cast<LONG>(e.column);
  rec.context = context;
  return ReportScriptError(site_, rec, excep);
}

STDMETHODIMP VBScriptEngine::SetScriptSite(IActiveScriptSite* pass) {
  if (!pass) return E_POINTER;
  if (site_) return E_UNEXPECTED;
  site_ = pass;
  LCID lcid = 0;
  if (SUCCEEDED(pass->GetLCID(&lcid)) && lcid) engine_->SetLocale(lcid);
  state_ = SCRIPTSTATE_INITIALIZED;
  pass->OnStateChange(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

STDMETHODIMP VBScriptEngine::GetScriptSite(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!site_) return S_FALSE;
  return site_->QueryInterface(riid, ppvObject);
}

// The site's objects for the items not yet bound.
HRESULT VBScriptEngine::bindItems() {
  for (Item& item : items_) {
    if (item.disp) continue;
    if (!site_) return E_UNEXPECTED;
    CComPtr<IUnknown> unk;
    HRESULT hr = site_->GetItemInfo(item.name.c_str(), SCRIPTINFO_IUNKNOWN, &unk, nullptr);
    if (FAILED(hr)) return hr;
    if (!unk || FAILED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&item.disp))))
      return E_NOINTERFACE;
    engine_->AddObject(item.name, item.disp, item.flags & SCRIPTITEM_GLOBALMEMBERS,
                       item.flags & SCRIPTITEM_ISVISIBLE);
  }
  return S_OK;
}

HRESULT VBScriptEngine::start() {
  HRESULT hr = bindItems();
  if (FAILED(hr)) return hr;
  std::vector<Pending> run;
  run.swap(pending_);
  for (const Pending& p : run) {
    HRESULT h = runText(p.code, p.line, p.context, false, nullptr, nullptr);
    if (FAILED(h) && SUCCEEDED(hr)) hr = h;
  }
  return hr;
}

void VBScriptEngine::connectEvents() {
  for (const Item& item : items_) {
    if (!(item.flags & SCRIPTITEM_ISSOURCE) || !item.disp) continue;
    bool connected = false;
    for (const auto& c : connections_) connected = connected || c.item == item.name;
    if (connected) continue;
    IID iid;
    std::unordered_map<DISPID, std::u16string> names;
    CComPtr<IConnectionPoint> point;
    if (!SourceConnectionPoint(item.disp, iid, names, point)) continue;
    CComPtr<IDispatch> sink;
    sink.Attach(new VbEventSink(engine_.get(), item.name, iid, std::move(names),
                                [this](const vbscript::ScriptError& e) { report(e, 0, 0, nullptr); }));
    DWORD cookie = 0;
    if (SUCCEEDED(point->Advise(sink, &cookie))) connections_.push_back({item.name, point, cookie, sink});
  }
}

void VBScriptEngine::disconnectEvents() {
  std::vector<Connection> all;
  all.swap(connections_);
  for (auto& c : all) {
    static_cast<VbEventSink*>(c.sink.p)->detach();
    c.point->Unadvise(c.cookie);
  }
}

// Back to a new engine; the item names stay when asked (their objects are asked for again).
void VBScriptEngine::reset(bool keepItems) {
  disconnectEvents();
  engine_->Reset();
  pending_.clear();
  if (!keepItems) {
    items_.clear();
    return;
  }
  for (Item& item : items_) item.disp.Release();
}

STDMETHODIMP VBScriptEngine::SetScriptState(SCRIPTSTATE ss) {
  if (state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  switch (ss) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
      if (state_ == SCRIPTSTATE_UNINITIALIZED && !site_) return E_UNEXPECTED;
      const bool wasRunning = state_ == SCRIPTSTATE_STARTED || state_ == SCRIPTSTATE_CONNECTED;
      state_ = ss;
      if (site_) site_->OnStateChange(ss);
      if (!wasRunning) {
        HRESULT hr = start();
        // Errors of the text were told to the site already.
        if (FAILED(hr) && hr != SCRIPT_E_REPORTED && hr != DISP_E_EXCEPTION) return hr;
      }
      if (ss == SCRIPTSTATE_CONNECTED) connectEvents();
      return S_OK;
    }
    case SCRIPTSTATE_DISCONNECTED:
      if (state_ != SCRIPTSTATE_CONNECTED) return E_UNEXPECTED;
      disconnectEvents();
      state_ = ss;
      if (site_) site_->OnStateChange(ss);
      return S_OK;
    case SCRIPTSTATE_INITIALIZED:
      if (state_ == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
      disconnectEvents();
      state_ = ss;
      if (site_) site_->OnStateChange(ss);
      return S_OK;
    case SCRIPTSTATE_UNINITIALIZED:
      reset(true);
      state_ = ss;
      if (site_) site_->OnStateChange(ss);
      return S_OK;
    case SCRIPTSTATE_CLOSED:
      return Close();
  }
  return E_INVALIDARG;
}

STDMETHODIMP VBScriptEngine::GetScriptState(SCRIPTSTATE* pssState) {
  if (!pssState) return E_POINTER;
  *pssState = state_;
  return S_OK;
}

STDMETHODIMP VBScriptEngine::Close() {
  if (depth_ > 0) return E_UNEXPECTED;  // not from inside the script
  CComPtr<IActiveScriptSite> site = site_;
  reset(false);
  state_ = SCRIPTSTATE_CLOSED;
  site_.Release();
  if (site) site->OnStateChange(SCRIPTSTATE_CLOSED);
  return S_OK;
}

STDMETHODIMP VBScriptEngine::AddNamedItem(LPCOLESTR pstrName, DWORD dwFlags) {
  if (!pstrName || !*pstrName) return E_INVALIDARG;
  if (state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  std::u16string name(pstrName);
  for (const auto& item : items_)
    if (item.name == name) return E_INVALIDARG;
  items_.push_back(Item{name, dwFlags, nullptr});
  // Once the script runs, a new item is a global name at once.
  if (state_ == SCRIPTSTATE_STARTED || state_ == SCRIPTSTATE_CONNECTED) {
    HRESULT hr = bindItems();
    if (FAILED(hr)) {
      items_.pop_back();
      return hr;
    }
    if (state_ == SCRIPTSTATE_CONNECTED) connectEvents();
  }
  return S_OK;
}

// Type libraries' constants as global names are not offered.
STDMETHODIMP VBScriptEngine::AddTypeLib(REFGUID, DWORD, DWORD, DWORD) { QEBO_STUB(E_NOTIMPL); }

STDMETHODIMP VBScriptEngine::GetScriptDispatch(LPCOLESTR, IDispatch** ppdisp) {
  if (!ppdisp) return E_POINTER;
  *ppdisp = nullptr;
  if (state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  return engine_->GetScriptDispatch(ppdisp);
}

STDMETHODIMP VBScriptEngine::GetCurrentScriptThreadID(SCRIPTTHREADID* pstidThread) {
  if (!pstidThread) return E_POINTER;
  *pstidThread = currentThread();
  return S_OK;
}

STDMETHODIMP VBScriptEngine::GetScriptThreadID(DWORD dwWin32ThreadId, SCRIPTTHREADID* pstidThread) {
  if (!pstidThread) return E_POINTER;
  *pstidThread = dwWin32ThreadId;
  return S_OK;
}

STDMETHODIMP VBScriptEngine::GetScriptThreadState(SCRIPTTHREADID stidThread, SCRIPTTHREADSTATE* pstsState) {
  if (!pstsState) return E_POINTER;
  if (stidThread != SCRIPTTHREADID_CURRENT && stidThread != SCRIPTTHREADID_BASE && stidThread != thread_)
    return E_INVALIDARG;
  *pstsState = depth_ > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
  return S_OK;
}

STDMETHODIMP VBScriptEngine::InterruptScriptThread(SCRIPTTHREADID stidThread, const EXCEPINFO* pexcepinfo,
                                                   DWORD) {
  if (stidThread != SCRIPTTHREADID_ALL && stidThread != SCRIPTTHREADID_BASE &&
      stidThread != SCRIPTTHREADID_CURRENT && stidThread != thread_)
    return E_INVALIDARG;
  HRESULT code = pexcepinfo && FAILED(pexcepinfo->scode) ? pexcepinfo->scode : E_ABORT;
  std::u16string_view text;
  if (pexcepinfo && pexcepinfo->bstrDescription) text = pexcepinfo->bstrDescription;
  engine_->Interrupt(code, text);
  return S_OK;
}

STDMETHODIMP VBScriptEngine::Clone(IActiveScript** ppscript) {
  if (ppscript) *ppscript = nullptr;
  QEBO_STUB(E_NOTIMPL);
}

STDMETHODIMP VBScriptEngine::InitNew() {
  if (state_ == SCRIPTSTATE_UNINITIALIZED && site_) {
    state_ = SCRIPTSTATE_INITIALIZED;
    site_->OnStateChange(SCRIPTSTATE_INITIALIZED);
  }
  return S_OK;
}

STDMETHODIMP VBScriptEngine::AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR,
                                          DWORD_PTR, ULONG, DWORD, BSTR* pbstrName, EXCEPINFO*) {
  if (pbstrName) *pbstrName = nullptr;
  QEBO_STUB(E_NOTIMPL);
}

HRESULT VBScriptEngine::runText(std::u16string_view code, ULONG line, DWORD_PTR context, bool expression,
                                VARIANT* result, EXCEPINFO* excep) {
  vbscript::ScriptError err;
  ++depth_;
  HRESULT hr = expression ? engine_->Eval(code, result, &err) : engine_->AddCode(code, &err);
  --depth_;
  if (FAILED(hr)) return report(err, line, context, excep);
  return S_OK;
}

STDMETHODIMP VBScriptEngine::ParseScriptText(LPCOLESTR pstrCode, LPCOLESTR, IUnknown*, LPCOLESTR,
                                             DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber,
                                             DWORD dwFlags, VARIANT* pvarResult, EXCEPINFO* pexcepinfo) {
  if (pvarResult) VariantInit(pvarResult);
  if (state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  std::u16string_view code = pstrCode ? std::u16string_view(pstrCode) : std::u16string_view();
  const bool expression = dwFlags & SCRIPTTEXT_ISEXPRESSION;
  if (!running() && !expression) {
    // Kept until the engine starts, as a host expects of code given before that.
    pending_.push_back(Pending{std::u16string(code), ulStartingLineNumber, dwSourceContextCookie});
    return S_OK;
  }
  if (!running()) return E_UNEXPECTED;
  return runText(code, ulStartingLineNumber, dwSourceContextCookie, expression, pvarResult, pexcepinfo);
}

}  // namespace qebo::script

namespace qebo::script {

STDMETHODIMP VBScriptEngine::ListProcedures(std::vector<ProcedureInfo>* out) {
  if (!out) return E_POINTER;
  out->clear();
  if (!engine_) return E_UNEXPECTED;
  for (auto& p : engine_->Procedures()) out->push_back({std::move(p.name), p.numArgs, p.hasReturnValue});
  return S_OK;
}

}  // namespace qebo::script
