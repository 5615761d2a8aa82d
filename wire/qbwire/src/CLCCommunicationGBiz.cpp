// The business-ID login: a loopback port reserved for the browser's hand-over, the worker that
// waits for it, and the login request that carries it to the service.
#include <comdef.h>
#include <com/text.h>
#include <winapi/winnls.h>

#include <random>
#include <thread>

#include "CLCCommunication.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

// A number drawn from a generator seeded afresh from the system's random source.
ULONG GetRandomNumber(ULONG low, ULONG high) {
  std::random_device source;
  std::mt19937 generator(source());
  return std::uniform_int_distribution<ULONG>(low, high)(generator);
}

HRESULT OutInt(VARIANT* p, int value) {
  VariantClear(p);
  p->vt = VT_INT;
  p->intVal = value;
  return value > 0 ? S_OK : S_FALSE;
}

}  // namespace

STDMETHODIMP CLCCommunication::SetPortNumGBizIdLogin(VARIANT vtPortNum, VARIANT* pVal) {
  constexpr char op[] = "CLCCommunication::SetPortNumGBizIdLogin";
  if (!pVal) return Fail(op, __LINE__, "引数不正(pVal is NULL pointer)", E_POINTER);
  if (m_nGBizIdPort) FreePortNumGBizIdLogin();
  m_bGBizIdLoginRunning = false;
  try {
    LONG port = -1;
    if (vtPortNum.vt != VT_EMPTY && vtPortNum.vt != VT_ERROR) {
      CComVariant number;
      if (FAILED(number.ChangeType(VT_I4, &vtPortNum))) _com_issue_error(E_FAIL);
      port = number.lVal;
    }
    if (port != -1) {
      if (port < 1024 || port > 65535) {
        Fail(op, __LINE__, "引数不正。:" + std::to_string(port), S_FALSE);
        return OutInt(pVal, -1);
      }
      if (int rc = m_WinSock2.SetPortNum(port)) {
        Fail(op, __LINE__, "指定ポート番号(" + std::to_string(port) + ")の確保に失敗。:" + std::to_string(rc),
             S_FALSE);
        return OutInt(pVal, -2);
      }
      m_nGBizIdPort = port;
      return OutInt(pVal, port);
    }
    ULONG running = GetRandomNumber(0, 0xFFFFFFFF) & 0xFFFF;
    for (int attempt = 0; attempt < 100; ++attempt) {
      running += 1 + GetRandomNumber(0, 0xFFFFFFFF) % 500;
      const int candidate = 0xC000 + static_cast<int>(running & 0x3FFF);
      if (m_WinSock2.SetPortNum(candidate) == 0) {
        m_nGBizIdPort = -1;
        return OutInt(pVal, candidate);
      }
    }
    Fail(op, __LINE__, "ポート番号ランダム生成試行回数超過", S_FALSE);
    return OutInt(pVal, -2);
  } catch (...) {
    m_nGBizIdPort = 0;
    return Fail(op, __LINE__, "想定外のエラーが発生", E_FAIL);
  }
}

STDMETHODIMP CLCCommunication::FreePortNumGBizIdLogin() {
  m_nGBizIdPort = 0;
  return m_WinSock2.FreePortNumGBizIdLogin();
}

STDMETHODIMP CLCCommunication::GBizIdLogin(IBindStatusCallback* pCallback) {
  constexpr char op[] = "CLCCommunication::GBizIdLogin";
  if (!m_nGBizIdPort) return Fail(op, __LINE__, "使用するポート番号が確保されていない", E_FAIL);
  if (m_bGBizIdLoginRunning) return Fail(op, __LINE__, "GBizIdLogin関数が既に実行中", E_FAIL);
  m_bGBizIdLoginRunning = true;
  m_bGBizIdLogin = false;
  m_bstrGBizHktgInf.clear();
  m_bstrGBizUserId.clear();
  if (!pCallback) {
    m_bGBizIdLoginRunning = false;
    return Fail(op, __LINE__, "pCallback未指定", E_FAIL);
  }
  try {
    // The caller keeps the session and the callback alive until OnStopBinding.
    std::thread([this, pCallback] {
      CoInitialize(nullptr);
      DWORD flags = 0;
      BINDINFO info{};
      info.cbSize = sizeof info;
      pCallback->GetBindInfo(&flags, &info);
      pCallback->OnStartBinding(0, nullptr);
      std::u16string hktg, user;
      HRESULT status = m_WinSock2.GBizIdLogin(hktg, user, pCallback);
      if (status == S_OK) {
        m_bstrGBizHktgInf = hktg;
        m_bstrGBizUserId = user;
        status = UketsukeGBizIdLoginInner(pCallback);
        if (SUCCEEDED(status)) status = pCallback->OnProgress(100, 100, 0, u"");
      }
      std::u16string text;
      if (status == E_ABORT) {
        text = u"処理は中断されました";
      } else if (status == E_UNEXPECTED) {
        text = u"受付システムから応答がありません。";
      } else if (status == S_OK) {
        text = u"ＧビズＩＤログイン完了";
      } else {
        if (status > 0) status = static_cast<HRESULT>(0x80070000u | (static_cast<ULONG>(status) & 0xFFFF));
        _com_error error(status);
        text = error.ErrorMessage() ? std::u16string(error.ErrorMessage()) : std::u16string();
        if (text.empty()) text = utf8ToWide("Error(" + std::to_string(status) + ")");
      }
      // The caller may release the session once it hears of the end: nothing of the session is
      // touched after OnStopBinding.
      m_bGBizIdLoginRunning = false;
      pCallback->OnStopBinding(status, text.c_str());
      hktg.assign(hktg.size(), u'\0');
      CoUninitialize();
    }).detach();
  } catch (...) {
    m_bGBizIdLoginRunning = false;
    return Fail(op, __LINE__, "スレッドの作成に失敗しました", E_FAIL);
  }
  return S_OK;
}

HRESULT CLCCommunication::UketsukeGBizIdLoginInner(IBindStatusCallback* callback) {
  constexpr char op[] = "CLCCommunication::UketsukeGBizIdLoginInner";
  if (HRESULT hr = callback->OnProgress(50, 100, 0, u"受付システムログイン処理開始"); FAILED(hr)) return hr;
  if (!m_pResponse) return Fail(op, __LINE__, "レスポンス情報の取得に失敗", E_FAIL);
  const std::u16string screen = ReadField(m_pResponse, u"raw画面ＩＤ");
  if (screen != u"SU00S010") {
    Fail(op, __LINE__, "適切な画面で実行されていない。:" + wideToUtf8(screen), E_FAIL);
    return Fail(op, __LINE__, "予期せぬ例外等が発生", E_FAIL);
  }
  CComPtr<IDispatch> dispatch;
  if (HRESULT hr = CreateRequest(CComBSTR(u"XU00S010_1"), CComVariant(), &dispatch); FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(hr));
    Fail(op, __LINE__, std::string("リクエストの作成に失敗。:") + code, hr);
    return Fail(op, __LINE__, "予期せぬ例外等が発生", hr);
  }
  if (HRESULT hr = callback->OnProgress(60, 100, 0, u"認証実行リクエストの送信"); FAILED(hr)) return hr;
  CComQIPtr<CLIHttpRequest>(dispatch)->SetParameter(CComBSTR(u"sHktg"), CComBSTR(m_bstrGBizHktgInf.c_str()));
  CComVariant display;
  if (HRESULT hr = SendInner(&display, nullptr); FAILED(hr))
    return Fail(op, __LINE__, "「認証実行」リクエストの送信に失敗。", hr);
  if (!m_pResponse) return Fail(op, __LINE__, "レスポンス情報の取得に失敗", E_FAIL);
  // One of the four screens a login reaches, compared whole.
  const std::u16string next = ReadField(m_pResponse, u"raw画面ＩＤ");
  if (next == u"SU00S020" || next == u"SU00S030" || next == u"SU00S040" || next == u"SU00S250")
    m_bGBizIdLogin = true;
  return callback->OnProgress(75, 100, 0, u"リクエストの送信終了");
}

}  // namespace qebo::qbwire
