// CLCXFJExec: the JScript page-event runner.
#include "CLCXFJExec.h"

#include <cstdio>
#include <string_view>

#include <com/text.h>
#include <qbcommon.h>
#include <windows.h>
#include <scriptrun/scriptrun.h>
#include <winapi/winnls.h>

namespace {

constexpr char kSource[] = "CLCXFJExec";
constexpr LONG kTimeoutMs = 300000;

using qebo::scriptrun::LastErrorOr;

void LogFailure(int type, int entryCode, int line, const char* method, std::u16string_view message, int code,
                bool show) {
  qebo::scriptrun::LogFailure(kSource, type, entryCode, line, method, message, code, show);
}

}  // namespace

std::u16string CLCXFJExec::ObjectName(LONG eType) {
  static const char16_t* const names[] = {
      u"CLYIDobj", u"CLPROCobj",    u"CLFORWARDobj", u"qbsessionobj",  u"qbinputscopeobj",
      u"CLKVobj",  u"CLKVPRINTobj", u"CLYIDobj2",    u"CLPrePrintobj", u"CLExportEltaxDataobj"};
  return eType >= 0 && eType < 10 ? names[eType] : u"";
}

void CLCXFJExec::FinalRelease() {
  engine_.Release();
  files_.clear();
  objects_.clear();
}

STDMETHODIMP CLCXFJExec::AddFile(BSTR bsFileName) {
  if (!bsFileName || SysStringLen(bsFileName) == 0) {
    LogFailure(CLLOG_ERRTYPE_FAIL, E_FAIL, __LINE__, "CLCXFJExec::AddFile", u"", E_FAIL, true);
    return E_FAIL;
  }
  try {
    files_.push_back(qebo::com::BstrText(bsFileName));
  } catch (...) {
    LogFailure(CLLOG_ERRTYPE_FAIL, E_OUTOFMEMORY, __LINE__, "CLCXFJExec::AddFile", u"", E_OUTOFMEMORY, true);
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CLCXFJExec::AddObj(CLCXFJExec_OBJECT eType, IDispatch* pDispatch) {
  if (!pDispatch) {
    LogFailure(CLLOG_ERRTYPE_POINTER, E_POINTER, __LINE__, "CLCXFJExec::AddObj", u"", E_POINTER, true);
    return E_POINTER;
  }
  // A type without a name could never reach the script: it is refused here.
  std::u16string name = ObjectName(eType);
  if (name.empty()) {
    LogFailure(CLLOG_ERRTYPE_FAIL, E_INVALIDARG, __LINE__, "CLCXFJExec::AddObj", u" ", E_INVALIDARG, true);
    return E_INVALIDARG;
  }
  try {
    objects_[name] = pDispatch;
  } catch (...) {
    LogFailure(CLLOG_ERRTYPE_FAIL, E_OUTOFMEMORY, __LINE__, "CLCXFJExec::AddObj", u" ", E_OUTOFMEMORY, true);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CLCXFJExec::SetUpEngine() {
  HRESULT hr = engine_.CoCreateInstance(QEBO_PROGID_SCRIPTCONTROL_VI, nullptr, CLSCTX_ALL);
  if (SUCCEEDED(hr)) hr = engine_->put_AllowUI(VARIANT_TRUE);
  if (SUCCEEDED(hr)) hr = engine_->put_Timeout(kTimeoutMs);
  if (SUCCEEDED(hr)) hr = engine_->put_Language(CComBSTR(u"JScript"));
  for (auto it = objects_.begin(); SUCCEEDED(hr) && it != objects_.end(); ++it)
    if (it->second) hr = engine_->AddObject(CComBSTR(it->first.c_str()), it->second, VARIANT_TRUE);
  if (FAILED(hr)) {
    LogFailure(CLLOG_ERRTYPE_FAIL, LastErrorOr(hr), __LINE__, "CLCXFJExec::Exec", u" ", hr, true);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CLCXFJExec::ReadFile() {
  if (!engine_ || files_.empty()) {
    LogFailure(CLLOG_ERRTYPE_FAIL, E_FAIL, __LINE__, "CLCXFJExec::ReadFile", u"", E_FAIL, false);
    return E_FAIL;
  }
  std::u16string text;
  for (const std::u16string& path : files_) {
    std::u16string fileText;
    int code = 0;
    qebo::scriptrun::ReadStatus status = qebo::scriptrun::ReadScriptFile(path, fileText, code);
    if (status == qebo::scriptrun::ReadStatus::NotFound) {
      Error(u"ファイルが見つかりません", GUID_NULL, E_FAIL);
      LogFailure(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, __LINE__, "CLCXFJExec::ReadFile", path, E_INVALIDARG,
                 false);
      return E_FAIL;
    }
    if (status == qebo::scriptrun::ReadStatus::CannotOpen) {
      Error(u"ファイルを開けません", GUID_NULL, E_FAIL);
      LogFailure(CLLOG_ERRTYPE_FAIL, code, __LINE__, "CLCXFJExec::ReadFile", path, code, false);
      return E_FAIL;
    }
    if (status == qebo::scriptrun::ReadStatus::CannotRead) {
      Error(u"スクリプトを読み込めません", GUID_NULL, E_FAIL);
      LogFailure(CLLOG_ERRTYPE_FAIL, code, __LINE__, "CLCXFJExec::ReadFile", u"スクリプトを読み込めません",
                 code, false);
      return E_FAIL;
    }
    if (!text.empty()) text += u"\n";
    text += fileText;
  }
  HRESULT hr = engine_->AddCode(CComBSTR(static_cast<int>(text.size()), text.data()));
  if (FAILED(hr)) {
    LogFailure(CLLOG_ERRTYPE_FAIL, LastErrorOr(hr), __LINE__, "CLCXFJExec::ReadFile", u" ", hr, false);
    return E_FAIL;
  }
  codeLoaded_ = true;
  return S_OK;
}

STDMETHODIMP CLCXFJExec::Exec(BSTR bsFuncName) {
  if (!bsFuncName || SysStringLen(bsFuncName) == 0) {
    LogFailure(CLLOG_ERRTYPE_FAIL, E_POINTER, __LINE__, "CLCXFJExec::Exec", u"", E_POINTER, true);
    return E_POINTER;
  }
  // The engine is made and given the objects once; a failure leaves it as far as it got.
  if (!engine_ && FAILED(SetUpEngine())) return E_FAIL;
  if (!codeLoaded_ && FAILED(ReadFile())) return E_FAIL;

  SAFEARRAY* params = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  VARIANT result;
  VariantInit(&result);
  SetLastError(0);
  HRESULT hr = engine_->Run(bsFuncName, &params, &result);
  VariantClear(&result);
  SafeArrayDestroy(params);
  if (SUCCEEDED(hr)) return S_OK;
  // The script has no handler for this event.
  if (hr == DISP_E_UNKNOWNNAME) return S_OK;

  CComPtr<IScriptError> error;
  CComBSTR source, description;
  LONG line = 0, column = 0, number = 0;
  if (SUCCEEDED(engine_->get_Error(&error)) && error) {
    error->get_Source(&source);
    error->get_Description(&description);
    error->get_Line(&line);
    error->get_Column(&column);
    error->get_Number(&number);
  }
  char place[96];
  std::snprintf(place, sizeof place, "Line: %d  Column: %d  Number: %d \n", static_cast<int>(line),
                static_cast<int>(column), static_cast<int>(number));
  std::u16string text =
      qebo::com::BstrText(source) + u"\n" + qebo::com::BstrText(description) + u"\n" + qebo::acpToWide(place);
  int code = LastErrorOr(hr);
  LogFailure(CLLOG_ERRTYPE_FAIL, code, __LINE__, "CLCXFJExec::Exec", text, hr, true);
  return E_FAIL;
}

STDMETHODIMP CLCXFJExec::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* dp,
                                VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (dispIdMember == 2 && (wFlags & DISPATCH_METHOD)) {
    if (!dp || dp->cArgs != 2 || dp->cNamedArgs) return DISP_E_BADPARAMCOUNT;
    CComVariant type, obj;
    if (FAILED(type.ChangeType(VT_I4, &dp->rgvarg[1]))) return DISP_E_TYPEMISMATCH;
    if (FAILED(VariantCopyInd(&obj, &dp->rgvarg[0]))) return DISP_E_TYPEMISMATCH;
    IDispatch* disp = nullptr;
    if (obj.vt == VT_DISPATCH)
      disp = obj.pdispVal;
    else if (obj.vt != VT_EMPTY && obj.vt != VT_NULL)
      return DISP_E_TYPEMISMATCH;
    if (pVarResult) VariantInit(pVarResult);
    return AddObj(static_cast<CLCXFJExec_OBJECT>(type.lVal), disp);
  }
  return IDispatchImpl<CLIXFJExec, &IID_CLIXFJExec, &LIBID_qbjscriptrunLib, 1, 0, CComTypeInfoHolder>::Invoke(
      dispIdMember, riid, lcid, wFlags, dp, pVarResult, pExcepInfo, puArgErr);
}
