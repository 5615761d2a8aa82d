// CLCXFCExec: the VBScript check-file runner.
#include "CLCXFCExec.h"

#include <cstdio>

#include <com/latebound.h>
#include <com/out.h>
#include <com/text.h>
#include <qbcommon.h>
#include <script/scriptcontrol.h>
#include <scriptrun/scriptrun.h>
#include <winapi/diag.h>
#include <winapi/winformat.h>

namespace {

constexpr char kSource[] = "CLCXFCExec";
constexpr const char16_t* kSessionProgId = u"pfj.CLCNET";
constexpr LONG kTimeoutMs = 300000;

using qebo::scriptrun::LastErrorOr;

void LogFailure(int type, int entryCode, int line, const char* method, std::u16string_view message,
                int code) {
  qebo::scriptrun::LogFailure(kSource, type, entryCode, line, method, message, code, false);
}

// A failure of type 8: the entry's code is the last system error, else the failure code.
void LogFail(HRESULT hr, int line, const char* method, std::u16string_view message = {}) {
  LogFailure(CLLOG_ERRTYPE_FAIL, LastErrorOr(hr), line, method, message, hr);
}

// A failure of the session object or a dialog, logged by its description only.
void LogDescribed(HRESULT hr, int line, const char* method) {
  std::u16string description;
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    CComBSTR text;
    info->GetDescription(&text);
    description = qebo::com::BstrText(text);
    // The information stays for the caller of the member.
    SetErrorInfo(0, info);
  }
  if (description.empty()) description = CLCXFCExec::FailureText(hr);
  LogFailure(0, 0, line, method, description, hr);
}

VARIANT BstrArg(BSTR value) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = value;
  return v;
}

}  // namespace

std::u16string CLCXFCExec::FailureText(HRESULT hr) {
  if (std::optional<std::u16string> text = qebo::systemMessageText(static_cast<DWORD>(hr))) {
    while (!text->empty() && (text->back() == u'\n' || text->back() == u'\r')) text->pop_back();
    return *text;
  }
  char buffer[48];
  uint32_t code = static_cast<uint32_t>(hr);
  if (code >= 0x80040201u && code <= 0x8004FFFFu)
    std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", static_cast<int>(code - 0x80040200u));
  else
    std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

void CLCXFCExec::FinalRelease() {
  if (net_) {
    CComVariant ignored;
    qebo::com::CallByName(net_, u"ClearXtxDom", ignored);
    net_.Release();
  }
  procName_.clear();
  procId_.clear();
  text_.clear();
  console_.Release();
}

HRESULT CLCXFCExec::NeedSession(const char* method, int line, const char16_t* message, bool* created) {
  if (created) *created = false;
  if (net_) return S_OK;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(kSessionProgId, &clsid);
  if (SUCCEEDED(hr)) hr = net_.CoCreateInstance(clsid, nullptr, CLSCTX_ALL);
  if (FAILED(hr)) {
    LogFail(hr, line, method, message);
    return hr;
  }
  if (created) *created = true;
  return S_OK;
}

HRESULT CLCXFCExec::SetVolatile(const char16_t* name, const VARIANT& value, const char* method, int line) {
  CComVariant ignored;
  CComBSTR key(name);
  HRESULT hr = qebo::com::CallByName(net_, u"SetVolatilProperty", ignored, {BstrArg(key), value});
  if (FAILED(hr)) LogFail(hr, line, method);
  return hr;
}

STDMETHODIMP CLCXFCExec::AddXfc(BSTR XftFileName, VARIANT) {
  std::u16string path = qebo::com::BstrText(XftFileName);
  std::u16string fileText;
  int code = 0;
  switch (qebo::scriptrun::ReadScriptFile(path, fileText, code)) {
    case qebo::scriptrun::ReadStatus::NotFound:
      Error(u"ファイルが見つかりません", GUID_NULL, E_INVALIDARG);
      LogFailure(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, __LINE__, "CLCXFCExec::AddXfc", path, E_INVALIDARG);
      return E_INVALIDARG;
    case qebo::scriptrun::ReadStatus::CannotOpen:
      Error(u"ファイルを開けません", GUID_NULL, E_FAIL);
      LogFailure(CLLOG_ERRTYPE_FAIL, code, __LINE__, "CLCXFCExec::AddXfc", path, code);
      return E_FAIL;
    case qebo::scriptrun::ReadStatus::CannotRead:
      Error(u"スクリプトを読み込めません", GUID_NULL, E_FAIL);
      LogFailure(CLLOG_ERRTYPE_FAIL, code, __LINE__, "CLCXFCExec::AddXfc", u"スクリプトを読み込めません",
                 code);
      return E_FAIL;
    case qebo::scriptrun::ReadStatus::Ok:
      break;
  }
  if (!text_.empty()) text_ += u"\n";
  text_ += fileText;
  return S_OK;
}

STDMETHODIMP CLCXFCExec::Execute(BSTR MethodName, VARIANT) {
  if (!net_) {
    Error(u"XTXが設定されていません", GUID_NULL, E_FAIL);
    LogFail(E_FAIL, __LINE__, "CLCXFCExec::Execute");
    return E_FAIL;
  }
  CComBSTR procId(static_cast<int>(procId_.size()), procId_.data());
  HRESULT hr = SetVolatile(u"%proc", BstrArg(procId), "CLCXFCExec::Execute", __LINE__);
  if (FAILED(hr)) return hr;

  // A new engine every time: nothing of an earlier run stays but what it left in the session.
  CComPtr<IScriptControl> engine;
  SAFEARRAY* params = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  hr = params ? engine.CoCreateInstance(QEBO_PROGID_SCRIPTCONTROL_VI, nullptr, CLSCTX_ALL) : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = engine->put_AllowUI(VARIANT_TRUE);
  if (SUCCEEDED(hr)) hr = engine->put_Timeout(kTimeoutMs);
  if (SUCCEEDED(hr)) hr = engine->put_Language(CComBSTR(u"VBScript"));
  if (SUCCEEDED(hr)) hr = engine->AddObject(CComBSTR(u"NET"), net_, VARIANT_TRUE);
  if (SUCCEEDED(hr)) hr = engine->AddCode(CComBSTR(static_cast<int>(text_.size()), text_.data()));
  if (SUCCEEDED(hr)) {
    CComVariant result;
    hr = engine->Run(MethodName, &params, &result);
  }
  if (SUCCEEDED(hr)) {
    SafeArrayDestroy(params);
    return S_OK;
  }

  if (engine) {
    CComPtr<IScriptError> error;
    if (SUCCEEDED(engine->get_Error(&error)) && error) {
      CComBSTR text, description;
      error->get_Text(&text);
      error->get_Description(&description);
      QEBO_TRACE("script", qebo::com::BstrText(text));
      QEBO_TRACE("script", qebo::com::BstrText(description));
    }
  }
  std::u16string message = FailureText(hr);
  Error(message, GUID_NULL, hr);
  LogFailure(0, 0, __LINE__, "CLCXFCExec::Execute", message, hr);
  if (params) SafeArrayDestroy(params);
  return hr;
}

STDMETHODIMP CLCXFCExec::get_XTX(BSTR* pVal) {
  if (!qebo::com::CheckOut(pVal, qebo::com::kNullQuiet)) return E_POINTER;
  *pVal = nullptr;
  if (!net_) {
    *pVal = SysAllocString(u"");
    return S_FALSE;
  }
  CComVariant value;
  HRESULT hr = qebo::com::GetByName(net_, u"Xtx", value);
  if (SUCCEEDED(hr)) hr = value.ChangeType(VT_BSTR);
  if (FAILED(hr)) {
    LogDescribed(hr, __LINE__, "CLCXFCExec::get_XTX");
    return hr;
  }
  *pVal = value.bstrVal;
  value.vt = VT_EMPTY;
  return S_OK;
}

STDMETHODIMP CLCXFCExec::put_XTX(BSTR newVal) {
  bool created = false;
  HRESULT hr = NeedSession("CLCXFCExec::put_XTX", __LINE__, u"", &created);
  if (FAILED(hr)) return hr;
  // Only a session object made here is given the console.
  if (created && console_) {
    CComVariant ignored;
    VARIANT console;
    console.vt = VT_DISPATCH;
    console.pdispVal = console_;
    hr = qebo::com::CallByName(net_, u"Initialize", ignored, {console});
    if (FAILED(hr)) {
      LogFail(hr, __LINE__, "CLCXFCExec::put_XTX");
      return hr;
    }
  }
  hr = qebo::com::PutByName(net_, u"Xtx", BstrArg(newVal));
  if (FAILED(hr)) LogDescribed(hr, __LINE__, "CLCXFCExec::put_XTX");
  return hr;
}

STDMETHODIMP CLCXFCExec::Initialize(IDispatch* pDispatch) {
  console_ = pDispatch;
  return S_OK;
}

STDMETHODIMP CLCXFCExec::get_ProcId(BSTR* pVal) {
  return qebo::com::Out(pVal, procId_, qebo::com::kNullQuiet);
}

STDMETHODIMP CLCXFCExec::put_ProcId(BSTR newVal) {
  procId_ = qebo::com::BstrText(newVal);
  return S_OK;
}

STDMETHODIMP CLCXFCExec::get_ProcName(BSTR* pVal) { return qebo::com::Out(pVal, procName_); }

STDMETHODIMP CLCXFCExec::put_ProcName(BSTR newVal) {
  procName_ = qebo::com::BstrText(newVal);
  return S_OK;
}

STDMETHODIMP CLCXFCExec::IsContinue(LONG* lpVal) {
  if (!qebo::com::CheckOut(lpVal, qebo::com::kNullQuiet)) return E_POINTER;
  HRESULT hr = NeedSession("CLCXFCExec::IsContinue", __LINE__);
  if (FAILED(hr)) return hr;
  CComVariant value;
  CComBSTR name(u"%XFCError");
  hr = qebo::com::CallByName(net_, u"GetVolatilProperty", value, {BstrArg(name)});
  if (SUCCEEDED(hr)) hr = value.ChangeType(VT_I4);
  if (FAILED(hr)) {
    LogDescribed(hr, __LINE__, "CLCXFCExec::IsContinue");
    return hr;
  }
  *lpVal = value.lVal;
  return S_OK;
}

HRESULT CLCXFCExec::ShowCollectedErrors(const char16_t* dialog, const char* method, bool withMessages) {
  HRESULT hr = NeedSession(method, __LINE__, withMessages ? u"NETオブジェクトの生成に失敗しました。" : u"");
  if (FAILED(hr)) return hr;
  CComVariant text;
  hr = qebo::com::CallByName(net_, u"GetError", text);
  if (SUCCEEDED(hr) && text.vt != VT_BSTR) hr = text.ChangeType(VT_BSTR);
  if (FAILED(hr)) {
    LogDescribed(hr, __LINE__, method);
    return hr;
  }
  if (SysStringLen(text.bstrVal) == 0) return S_OK;
  CComVariant result;
  CComBSTR progId(dialog);
  hr = qebo::com::CallByName(net_, u"ShowModalDialog", result, {BstrArg(progId)});
  if (FAILED(hr)) {
    LogDescribed(hr, __LINE__, method);
    return hr;
  }
  CComVariant ignored;
  hr = qebo::com::CallByName(net_, u"ClearError", ignored);
  if (FAILED(hr)) {
    LogFail(hr, __LINE__, method, withMessages ? u"エラーメッセージのクリアに失敗しました。" : u"");
    return hr;
  }
  return S_OK;
}

STDMETHODIMP CLCXFCExec::ShowError() {
  return ShowCollectedErrors(u"pfj.CLCN040Call", "CLCXFCExec::ShowError", false);
}

STDMETHODIMP CLCXFCExec::ShowError2() {
  return ShowCollectedErrors(u"pfj.CLCG030Call", "CLCXFCExec::ShowError2", true);
}

STDMETHODIMP CLCXFCExec::AddError(BSTR bstrErrorTitle, BSTR bstrErrorMsg) {
  HRESULT hr = NeedSession("CLCXFCExec::AddError", __LINE__);
  if (FAILED(hr)) return hr;
  CComVariant ignored;
  hr = qebo::com::CallByName(net_, u"AddError", ignored, {BstrArg(bstrErrorTitle), BstrArg(bstrErrorMsg)});
  if (FAILED(hr)) LogFail(hr, __LINE__, "CLCXFCExec::AddError");
  return hr;
}

STDMETHODIMP CLCXFCExec::StartXfc(LONG lStatus) {
  HRESULT hr = NeedSession("CLCXFCExec::StartXfc", __LINE__);
  if (FAILED(hr)) return hr;
  hr = SetVolatile(u"%XFCError", CComVariant(static_cast<LONG>(lStatus == 1 ? 1 : 0)), "CLCXFCExec::StartXfc",
                   __LINE__);
  if (FAILED(hr)) return hr;
  return SetVolatile(u"%XFCStatus", CComVariant(static_cast<LONG>(0)), "CLCXFCExec::StartXfc", __LINE__);
}
